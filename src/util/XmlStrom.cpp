#include "XmlStrom.h"

#include <expat.h>

#include <QSet>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The bytes expat gets at a time: what it holds of a piece of markup not yet
// whole is looked at after each slice.
constexpr int kScheibe = 64 * 1024;

QString zahl(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

// A size in bytes as the messages write it: "64 KB", "1 MiB".
QString groesse(qint64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

} // namespace

// --- the names of a document -------------------------------------------------

namespace {

// What expat allocated in this thread: its memory comes from these
// functions (XML_ParserCreate_MM).
thread_local quint64 t_allokationen = 0;

void *allokiere(size_t bytes)
{
    ++t_allokationen;
    return std::malloc(bytes);
}

void *allokiereNeu(void *alt, size_t bytes)
{
    ++t_allokationen;
    return std::realloc(alt, bytes);
}

void gibFrei(void *speicher)
{
    std::free(speicher);
}

const XML_Memory_Handling_Suite kSpeicher = {allokiere, allokiereNeu, gibFrei};

} // namespace

// The different names of a document, counted as expat keeps them: the
// names of elements, of attributes and of namespace prefixes, each kind
// apart, by the name as written (expat keeps "p:x" and "q:x" apart even
// where both prefixes stand for one namespace, and "x" in a namespace or in
// none alike).
struct XmlStrom::Namen
{
    enum class Art { Element, Attribut, Praefix };

    // A name as expat gives it, counted when it is new: false past a bound
    // (the parser stopped).
    bool Name(XmlStrom &strom, const char *name, Art art)
    {
        const char *lokal = std::strchr(name, kNamensraumTrenner);
        lokal = lokal ? lokal + 1 : name;
        const char *praefix = std::strchr(lokal, kNamensraumTrenner);
        schluessel.resize(0);
        if (praefix) {
            schluessel.append(praefix + 1);
            schluessel.append(':');
            schluessel.append(lokal, praefix - lokal);
        } else {
            schluessel.append(lokal);
        }
        QSet<QByteArray> &namen = gesehen[size_t(art)];
        if (namen.contains(schluessel))
            return true;
        bytes += schluessel.size();
        if (++anzahl > strom.m_grenzen.namen)
            return strom.Endet(Ausgang::Grenze, Grenze::Namen);
        if (bytes > strom.m_grenzen.namenBytes)
            return strom.Endet(Ausgang::Grenze, Grenze::NamenBytes);
        namen.insert(schluessel);
        return true;
    }

    // The names of a start tag: false past a bound.
    bool Tag(XmlStrom &strom, const char *element, const char **attribute)
    {
        if (!Name(strom, element, Art::Element))
            return false;
        for (; *attribute; attribute += 2) {
            if (!Name(strom, *attribute, Art::Attribut))
                return false;
        }
        return true;
    }

    std::array<QSet<QByteArray>, 3> gesehen;
    int anzahl = 0;
    qint64 bytes = 0;
    QByteArray schluessel;
};

// expat's callbacks: each passes what it reports through the bounds, then
// to the reader. After a bound or Halt expat may still report an event or
// two (the end of an empty element stopped at its start); they are dropped.
struct XmlStrom::Expat
{
    static XmlStrom &x(void *daten) { return *static_cast<XmlStrom *>(daten); }

    static void beginn(void *daten, const XML_Char *name, const XML_Char **attribute)
    {
        XmlStrom &s = x(daten);
        if (!s.Ereignis() || !s.Zaehle())
            return;
        int anzahl = s.m_namensraeume;
        s.m_namensraeume = 0;
        for (const XML_Char **a = attribute; *a; a += 2)
            ++anzahl;
        if (anzahl > s.m_grenzen.attribute) {
            s.Endet(Ausgang::Grenze, Grenze::Attribute);
            return;
        }
        if (s.m_grenzen.attributeAlsTokens && !s.Zaehle(anzahl))
            return;
        if (!s.Markup(XML_GetCurrentByteCount(s.m_parser)))
            return;
        if (++s.m_tiefe > s.m_grenzen.tiefe) {
            s.Endet(Ausgang::Grenze, Grenze::Tiefe);
            return;
        }
        // Its names. expat keeps a name it has not met before in memory it
        // allocates then: a tag after which expat allocated nothing holds no
        // new name, and its names are not looked up.
        if (t_allokationen != s.m_allokationen) {
            if (!s.m_namen->Tag(s, name, attribute))
                return;
            s.m_allokationen = t_allokationen;
        }
        s.Beginn(name, attribute);
    }

    static void ende(void *daten, const XML_Char *name)
    {
        XmlStrom &s = x(daten);
        if (!s.Ereignis() || !s.Zaehle() || !s.Markup(XML_GetCurrentByteCount(s.m_parser)))
            return;
        --s.m_tiefe;
        s.Ende(name);
    }

    // A piece of text, counted into the text it belongs to: false once a
    // bound is passed.
    static bool textStueck(XmlStrom &s, int laenge)
    {
        if (s.m_ausgang != Ausgang::Offen)
            return false;
        s.m_begonnen = true;
        if (!s.m_imText) {
            s.m_imText = true;
            s.m_textBytes = 0;
            if (!s.Zaehle())
                return false;
        }
        s.m_textBytes += laenge;
        if (s.m_textBytes > s.m_grenzen.textBytes)
            return s.Endet(Ausgang::Grenze, Grenze::TextBytes);
        return true;
    }

    static void text(void *daten, const XML_Char *text, int laenge)
    {
        XmlStrom &s = x(daten);
        if (textStueck(s, laenge))
            s.Text(text, laenge);
    }

    // What expat reports to no other handler: white space before and after
    // the root element (and the marks of CDATA sections). It is counted as
    // text, without being handed on: a document of nothing but white space
    // would be read without end.
    static void sonst(void *daten, const XML_Char *, int laenge)
    {
        textStueck(x(daten), laenge);
    }

    static void kommentar(void *daten, const XML_Char *)
    {
        XmlStrom &s = x(daten);
        if (!s.Ereignis() || !s.Zaehle())
            return;
        if (XML_GetCurrentByteCount(s.m_parser) > s.m_grenzen.textBytes)
            s.Endet(Ausgang::Grenze, Grenze::TextBytes);
    }

    static void anweisung(void *daten, const XML_Char *, const XML_Char *)
    {
        XmlStrom &s = x(daten);
        if (s.Ereignis() && s.Zaehle())
            s.Markup(XML_GetCurrentByteCount(s.m_parser));
    }

    static void deklaration(void *daten, const XML_Char *, const XML_Char *, int)
    {
        XmlStrom &s = x(daten);
        if (s.Ereignis() && s.Zaehle())
            s.Markup(XML_GetCurrentByteCount(s.m_parser));
    }

    static void dokumenttyp(void *daten, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        XmlStrom &s = x(daten);
        if (s.Ereignis())
            s.Endet(Ausgang::Dtd);
    }

    // A namespace declaration: an attribute of the tag it is in, and its
    // prefix a name.
    static void namensraum(void *daten, const XML_Char *praefix, const XML_Char *)
    {
        XmlStrom &s = x(daten);
        if (s.m_ausgang != Ausgang::Offen)
            return;
        ++s.m_namensraeume;
        if (praefix)
            s.m_namen->Name(s, praefix, Namen::Art::Praefix);
    }

    // An encoding expat does not read itself: its name is kept, and the
    // reading starts again decoded (XmlStrom::Gib).
    static int kodierung(void *daten, const XML_Char *name, XML_Encoding *)
    {
        x(daten).m_unbekannt = QByteArray(name);
        return XML_STATUS_ERROR;
    }
};

XmlStrom::XmlStrom(const Grenzen &grenzen)
    : m_grenzen(grenzen)
{
}

XmlStrom::~XmlStrom()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

void XmlStrom::Beginn(const char *, const char **) {}
void XmlStrom::Ende(const char *) {}
void XmlStrom::Text(const char *, int) {}

void XmlStrom::Halt()
{
    Endet(Ausgang::Halt);
}

const char *XmlStrom::Lokal(const char *name)
{
    const char *trenner = std::strchr(name, kNamensraumTrenner);
    if (!trenner)
        return name;
    // The local name, short as a rule, up to its end or a prefix.
    const char *lokal = trenner + 1;
    const char *praefix = lokal;
    while (*praefix != 0 && *praefix != kNamensraumTrenner)
        ++praefix;
    if (*praefix == 0)
        return lokal;
    static thread_local QByteArray ohnePraefix;
    ohnePraefix.resize(0);
    ohnePraefix.append(lokal, praefix - lokal);
    return ohnePraefix.constData();
}

bool XmlStrom::MitNamensraum(const char *name)
{
    return std::strchr(name, kNamensraumTrenner) != nullptr;
}

const char *XmlStrom::Wert(const char **attribute, const char *name)
{
    for (const char **a = attribute; *a; a += 2) {
        if (std::strcmp(*a, name) == 0)
            return a[1];
    }
    return nullptr;
}

QString XmlStrom::Zeichen(const char *utf8, qsizetype laenge)
{
    if (laenge < 0)
        laenge = qsizetype(std::strlen(utf8));
    if (laenge >= 3 && std::memcmp(utf8, "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(utf8 + 3, laenge - 3);
    return QString::fromUtf8(utf8, laenge);
}

qint64 XmlStrom::Position() const
{
    return m_parser ? qMax<qint64>(0, XML_GetCurrentByteIndex(m_parser)) : 0;
}

bool XmlStrom::ZuFrueh() const
{
    switch (m_fehlerCode) {
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
        return m_ausgang == Ausgang::Fehler;
    default:
        return false;
    }
}

qint64 XmlStrom::Zeile() const
{
    return m_parser ? qint64(XML_GetCurrentLineNumber(m_parser)) : 0;
}

qint64 XmlStrom::Spalte() const
{
    return m_parser ? qint64(XML_GetCurrentColumnNumber(m_parser)) : 0;
}

QString XmlStrom::GrenzText() const
{
    switch (m_grenze) {
    case Grenze::Keine:
        break;
    case Grenze::Attribute:
        return QStringLiteral("a tag with more than %1 attributes").arg(m_grenzen.attribute);
    case Grenze::TagBytes:
        return QStringLiteral("a tag of more than %1").arg(groesse(m_grenzen.tagBytes));
    case Grenze::Tiefe:
        return QStringLiteral("elements nested more than %1 deep").arg(m_grenzen.tiefe);
    case Grenze::Namen:
        return QStringLiteral("more than %1 different names of elements and attributes").arg(zahl(m_grenzen.namen));
    case Grenze::NamenBytes:
        return QStringLiteral("more than %1 of different names of elements and attributes")
            .arg(groesse(m_grenzen.namenBytes));
    case Grenze::TextBytes:
        return QStringLiteral("a text or comment of more than %1").arg(groesse(m_grenzen.textBytes));
    case Grenze::Uebrig:
        return QStringLiteral("more than %1 of XML besides what is read").arg(groesse(m_grenzen.uebrigBytes));
    case Grenze::Tokens:
        return (m_grenzen.attributeAlsTokens ? QStringLiteral("more than %1 XML tags, attributes and texts")
                                             : QStringLiteral("more than %1 XML tags and texts"))
            .arg(zahl(m_grenzen.tokens));
    }
    return QString();
}

bool XmlStrom::Endet(Ausgang ausgang, Grenze grenze)
{
    if (m_ausgang == Ausgang::Offen) {
        m_ausgang = ausgang;
        m_grenze = grenze;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }
    return false;
}

// Every event but a piece of text: whatever text came before has ended.
bool XmlStrom::Ereignis()
{
    if (m_ausgang != Ausgang::Offen)
        return false;
    m_begonnen = true;
    m_imText = false;
    return true;
}

bool XmlStrom::Zaehle(qint64 anzahl)
{
    m_tokens += anzahl;
    if (m_tokens > m_grenzen.tokens && m_grenzen.tokens > 0)
        return Endet(Ausgang::Grenze, Grenze::Tokens);
    return true;
}

bool XmlStrom::Markup(qint64 bytes)
{
    if (bytes > m_grenzen.tagBytes)
        return Endet(Ausgang::Grenze, Grenze::TagBytes);
    return true;
}

bool XmlStrom::Erzeuge(const char *kodierung)
{
    if (m_parser)
        XML_ParserFree(m_parser);
    const XML_Char trenner[] = {kNamensraumTrenner, 0};
    m_parser = XML_ParserCreate_MM(kodierung, &kSpeicher, trenner);
    if (!m_parser) {
        m_fehlertext = QStringLiteral("out of memory");
        return Endet(Ausgang::Fehler);
    }
    m_gegeben = 0;
    m_behalten = 0;
    m_vorrat.clear();
    // The names from the start: the new parser keeps none yet, and the
    // first tag's are looked up.
    m_namen = std::make_unique<Namen>();
    m_allokationen = t_allokationen - 1;
    XML_SetReturnNSTriplet(m_parser, XML_TRUE);
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, Expat::beginn, Expat::ende);
    XML_SetCharacterDataHandler(m_parser, Expat::text);
    XML_SetDefaultHandlerExpand(m_parser, Expat::sonst);
    XML_SetCommentHandler(m_parser, Expat::kommentar);
    XML_SetProcessingInstructionHandler(m_parser, Expat::anweisung);
    XML_SetXmlDeclHandler(m_parser, Expat::deklaration);
    XML_SetStartDoctypeDeclHandler(m_parser, Expat::dokumenttyp);
    XML_SetStartNamespaceDeclHandler(m_parser, Expat::namensraum);
    XML_SetUnknownEncodingHandler(m_parser, Expat::kodierung, this);
    return true;
}

bool XmlStrom::Lese(const char *daten, qsizetype anzahl, bool letzte)
{
    if (m_ausgang != Ausgang::Offen)
        return false;
    if (m_parser)
        return Weiter(daten, anzahl, letzte);
    // The document's form is told from its first four bytes, as Qt's
    // decoders tell it: UTF-32 is decoded, any other form goes to expat.
    m_kopf.append(daten, anzahl);
    if (m_kopf.size() < 4 && !letzte)
        return true;
    const auto form = QStringConverter::encodingForData(m_kopf, u'<');
    const bool utf32 = form
                       && (*form == QStringConverter::Utf32 || *form == QStringConverter::Utf32LE
                           || *form == QStringConverter::Utf32BE);
    if (!Erzeuge(utf32 ? "UTF-8" : nullptr))
        return false;
    if (utf32)
        m_decoder.emplace(*form);
    const QByteArray kopf = std::exchange(m_kopf, QByteArray());
    return Weiter(kopf.constData(), kopf.size(), letzte);
}

// The document's bytes, decoded where expat does not read them itself.
bool XmlStrom::Weiter(const char *daten, qsizetype anzahl, bool letzte)
{
    if (!m_decoder)
        return Gib(daten, anzahl, letzte);
    const QByteArray utf8 = QString(m_decoder->decode(QByteArrayView(daten, anzahl))).toUtf8();
    return Gib(utf8.constData(), utf8.size(), letzte);
}

bool XmlStrom::Gib(const char *daten, qsizetype anzahl, bool letzte)
{
    // Small pieces are gathered into a slice first: expat scans a piece of
    // markup not yet whole again with every call.
    if (!m_vorrat.isEmpty() || (anzahl < kScheibe && !letzte)) {
        m_vorrat.append(daten, anzahl);
        if (m_vorrat.size() < kScheibe && !letzte)
            return true;
        const QByteArray vorrat = std::exchange(m_vorrat, QByteArray());
        return Gib(vorrat.constData(), vorrat.size(), letzte);
    }
    for (;;) {
        const int stueck = int(qMin<qsizetype>(anzahl, kScheibe));
        const bool ende = letzte && stueck == anzahl;
        // Until expat reports its first event, what it was given is kept:
        // the XML declaration, the document's first piece of markup, may
        // name an encoding that expat hands back. The declaration is whole
        // within the bound of markup not yet whole (OffenesMarkup).
        if (!m_begonnen && !m_decoder && m_anfang.size() < kScheibe + qMax(m_grenzen.textBytes, m_grenzen.tagBytes))
            m_anfang.append(daten, stueck);
        m_gegeben += stueck;
        const bool ok = XML_Parse(m_parser, daten, stueck, ende ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        if (m_ausgang != Ausgang::Offen)
            return false;
        if (!ok) {
            if (!m_unbekannt.isEmpty() && XML_GetErrorCode(m_parser) == XML_ERROR_UNKNOWN_ENCODING)
                return Umkodieren(daten + stueck, anzahl - stueck, letzte);
            m_fehlerCode = int(XML_GetErrorCode(m_parser));
            m_fehlertext = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser)));
            return Endet(Ausgang::Fehler);
        }
        if (m_begonnen && !m_anfang.isNull())
            m_anfang = QByteArray();
        if (ende) {
            m_ausgang = Ausgang::Gelesen;
            return true;
        }
        if (!OffenesMarkup())
            return false;
        if (m_grenzen.uebrigBytes > 0 && XML_GetCurrentByteIndex(m_parser) - m_behalten > m_grenzen.uebrigBytes)
            return Endet(Ausgang::Grenze, Grenze::Uebrig);
        daten += stueck;
        anzahl -= stueck;
        if (anzahl == 0)
            return true;
    }
}

// expat handed back the encoding the document declares: the reading starts
// again from the document's first byte with Qt's decoder of it, and expat
// reads UTF-8, whatever the declaration says; then the rest of the bytes
// at hand.
bool XmlStrom::Umkodieren(const char *rest, qsizetype anzahl, bool letzte)
{
    QStringDecoder decoder(m_unbekannt.constData());
    if (!decoder.isValid()) {
        m_kodierung = QString::fromUtf8(m_unbekannt);
        return Endet(Ausgang::Kodierung);
    }
    const QByteArray anfang = std::exchange(m_anfang, QByteArray());
    if (!Erzeuge("UTF-8"))
        return false;
    // The XML declaration was reported before expat handed the encoding
    // back.
    m_tokens = 0;
    m_begonnen = false;
    m_unbekannt.clear();
    m_decoder.emplace(std::move(decoder));
    return Weiter(anfang.constData(), anfang.size(), false) && Weiter(rest, anzahl, letzte);
}

// What expat holds of markup not yet whole, from the end of the last event:
// a text is reported as it comes, so this is a tag (or the document's
// declaration, a processing instruction) or a comment.
bool XmlStrom::OffenesMarkup()
{
    const qint64 offen = m_gegeben - XML_GetCurrentByteIndex(m_parser);
    if (offen <= qMax(m_grenzen.textBytes, m_grenzen.tagBytes))
        return true;
    int anfang = 0;
    int groesse = 0;
    const char *puffer = XML_GetInputContext(m_parser, &anfang, &groesse);
    // Its first characters, UTF-16 as UTF-8 (the zero bytes left out).
    QByteArray zeichen;
    for (int i = anfang; puffer && i < groesse && i < anfang + 8; ++i) {
        if (puffer[i] != 0)
            zeichen += puffer[i];
    }
    const bool tag = zeichen.startsWith('<') && !zeichen.startsWith("<!--");
    return Endet(Ausgang::Grenze, tag ? Grenze::TagBytes : Grenze::TextBytes);
}
