#include "TagPruefer.h"

#include <cstring>

#include <array>

namespace {

constexpr char kKommentarAnfang[] = "!--";
constexpr char kCdataAnfang[] = "![CDATA[";

// The characters that change the state within a tag; any other one only
// counts.
constexpr std::array<bool, 256> besondereZeichen()
{
    std::array<bool, 256> t{};
    for (const char c : {'"', '\'', '=', '[', ']', '>'})
        t[uchar(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kBesonders = besondereZeichen();

} // namespace

QString TagPruefer::Beschreibung() const
{
    switch (m_verstoss) {
    case Verstoss::Keiner:
        return QString();
    case Verstoss::ZuLang:
        return QStringLiteral("a tag of more than %1 KB").arg(kMaxBytes / 1024);
    case Verstoss::ZuVieleAttribute:
        return QStringLiteral("a tag with more than %1 attributes").arg(kMaxAttribute);
    }
    return QString();
}

QString TagPruefer::Pruefe(const QByteArray &dokument)
{
    TagPruefer p;
    p.Weiter(dokument);
    return p.Beschreibung();
}

bool TagPruefer::Verletzt(Verstoss v)
{
    m_verstoss = v;
    return false;
}

namespace {

bool istLeerzeichen(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What the XML declaration at the start of a document decides, once its
// bytes are there.
enum class Kopf { Offen, Keiner, Erklaert };

// Keiner for a document with a byte order mark, one in UTF-16 and one
// without a declaration: the XML reader keeps the encoding it found. For a
// declaration, its length (up to its "?>") and its encoding (empty when it
// names none or its pseudo-attributes cannot be read).
Kopf leseKopf(const QByteArray &b, qsizetype &laenge, QByteArray &kodierung)
{
    static const QByteArray anfang = "<?xml";
    const qsizetype n = qMin(b.size(), anfang.size());
    if (b.left(n) != anfang.left(n))
        return Kopf::Keiner; // a byte order mark, UTF-16, or no declaration
    if (b.size() <= anfang.size())
        return Kopf::Offen;
    if (!istLeerzeichen(b.at(anfang.size())))
        return Kopf::Keiner;
    const qsizetype ende = b.indexOf("?>", anfang.size());
    if (ende < 0)
        return b.size() > TagPruefer::kMaxBytes + 2 ? Kopf::Keiner : Kopf::Offen;
    laenge = ende + 2;
    // name = "value" (or 'value'), separated by white space.
    qsizetype i = anfang.size();
    while (i < ende) {
        while (i < ende && istLeerzeichen(b.at(i)))
            ++i;
        if (i == ende)
            break;
        const qsizetype name = i;
        while (i < ende && !istLeerzeichen(b.at(i)) && b.at(i) != '=')
            ++i;
        const QByteArray schluessel = b.mid(name, i - name);
        while (i < ende && istLeerzeichen(b.at(i)))
            ++i;
        if (i == ende || b.at(i) != '=')
            return Kopf::Erklaert;
        ++i;
        while (i < ende && istLeerzeichen(b.at(i)))
            ++i;
        if (i == ende || (b.at(i) != '"' && b.at(i) != '\''))
            return Kopf::Erklaert;
        const qsizetype wertEnde = b.indexOf(b.at(i), i + 1);
        if (wertEnde < 0 || wertEnde > ende)
            return Kopf::Erklaert;
        if (schluessel == "encoding")
            kodierung = b.mid(i + 1, wertEnde - i - 1);
        i = wertEnde + 1;
    }
    return Kopf::Erklaert;
}

} // namespace

bool TagPruefer::Weiter(const char *daten, qsizetype anzahl)
{
    if (m_verstoss != Verstoss::Keiner)
        return false;
    if (anzahl <= 0)
        return true;
    if (m_decoder)
        return Einheiten(QString((*m_decoder)(QByteArrayView(daten, anzahl))));
    if (!m_kopfOffen)
        return WeiterRoh(daten, anzahl);
    m_kopf.append(daten, anzahl);
    qsizetype laenge = 0;
    QByteArray kodierung;
    const Kopf kopf = leseKopf(m_kopf, laenge, kodierung);
    if (kopf == Kopf::Offen)
        return WeiterRoh(daten, anzahl); // the declaration goes on
    m_kopfOffen = false;
    const QByteArray alles = std::move(m_kopf);
    m_kopf = QByteArray();
    if (kopf == Kopf::Erklaert && !kodierung.isEmpty() && kodierung.compare("UTF-8", Qt::CaseInsensitive) != 0
        && kodierung.compare("UTF8", Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(kodierung.constData());
        if (decoder.isValid()) {
            // The rest of the declaration as it was read; then the whole
            // document again in its encoding, from the unit where the
            // declaration ended.
            const qsizetype gelesen = alles.size() - anzahl;
            if (!WeiterRoh(alles.constData() + gelesen, laenge - gelesen))
                return false;
            m_decoder.emplace(std::move(decoder));
            m_ueberspringen = laenge;
            return Einheiten(QString((*m_decoder)(alles)));
        }
    }
    return WeiterRoh(daten, anzahl);
}

bool TagPruefer::Einheiten(QStringView text)
{
    const qsizetype weg = qMin(m_ueberspringen, text.size());
    m_ueberspringen -= weg;
    for (const QChar c : text.mid(weg)) {
        if (!Einheit(c.unicode()))
            return false;
    }
    return true;
}

bool TagPruefer::WeiterRoh(const char *daten, qsizetype anzahl)
{
    if (m_verstoss != Verstoss::Keiner)
        return false;
    if (anzahl <= 0)
        return true;

    if (m_kodierung == Kodierung::Offen) {
        // Two bytes tell: a byte order mark, or "<" as a UTF-16 unit.
        const qsizetype nimm = qMin<qsizetype>(anzahl, 2 - m_anfang.size());
        m_anfang.append(daten, nimm);
        daten += nimm;
        anzahl -= nimm;
        if (m_anfang.size() < 2)
            return true;
        const uchar a = uchar(m_anfang.at(0)), b = uchar(m_anfang.at(1));
        if ((a == 0xFF && b == 0xFE) || (a != 0 && b == 0))
            m_kodierung = Kodierung::Utf16Le;
        else if ((a == 0xFE && b == 0xFF) || (a == 0 && b != 0))
            m_kodierung = Kodierung::Utf16Be;
        else
            m_kodierung = Kodierung::Byte;
        const QByteArray anfang = m_anfang;
        m_anfang.clear();
        if (!WeiterRoh(anfang.constData(), anfang.size()))
            return false;
    }

    if (m_kodierung != Kodierung::Byte) {
        const bool le = m_kodierung == Kodierung::Utf16Le;
        for (qsizetype i = 0; i < anzahl; ++i) {
            const uchar b = uchar(daten[i]);
            if (m_halbeEinheit < 0) {
                m_halbeEinheit = b;
                continue;
            }
            const char16_t c = le ? char16_t((b << 8) | m_halbeEinheit) : char16_t((m_halbeEinheit << 8) | b);
            m_halbeEinheit = -1;
            if (!Einheit(c))
                return false;
        }
        return true;
    }

    // One byte a character: the text between tags and quoted values are
    // passed over by memchr and the names within tags by a table, which
    // keeps this far below the XML reader's own cost.
    const char *p = daten;
    const char *const ende = daten + anzahl;
    while (p < ende) {
        switch (m_zustand) {
        case Zustand::Text: {
            const void *lt = std::memchr(p, '<', size_t(ende - p));
            if (!lt)
                return true;
            p = static_cast<const char *>(lt) + 1;
            Oeffne();
            continue;
        }
        case Zustand::Oeffnung:
            if (m_oeffnungLaenge > 0 || *p == '!')
                break;
            m_zustand = Zustand::Tag;
            continue;
        case Zustand::Tag: {
            const char *q = p;
            while (q < ende && !kBesonders[uchar(*q)])
                ++q;
            m_tagBytes += q - p;
            if (m_tagBytes > kMaxBytes)
                return Verletzt(Verstoss::ZuLang);
            p = q;
            if (p == ende)
                return true;
            if (!TagZeichen(char16_t(uchar(*p++))))
                return false;
            continue;
        }
        case Zustand::Wert: {
            const void *q = std::memchr(p, char(m_quote), size_t(ende - p));
            const qsizetype lauf = q ? static_cast<const char *>(q) - p + 1 : ende - p;
            m_tagBytes += lauf;
            if (m_tagBytes > kMaxBytes)
                return Verletzt(Verstoss::ZuLang);
            p += lauf;
            if (q)
                m_zustand = Zustand::Tag;
            continue;
        }
        default:
            break;
        }
        if (!Einheit(char16_t(uchar(*p++))))
            return false;
    }
    return true;
}

void TagPruefer::Oeffne()
{
    m_zustand = Zustand::Oeffnung;
    m_oeffnungLaenge = 0;
    m_tagBytes = 1;
    m_attribute = 0;
    m_klammern = 0;
}

inline bool TagPruefer::TagZeichen(char16_t c)
{
    if (++m_tagBytes > kMaxBytes)
        return Verletzt(Verstoss::ZuLang);
    switch (c) {
    case u'"':
    case u'\'':
        m_quote = c;
        m_zustand = Zustand::Wert;
        break;
    case u'=':
        if (++m_attribute > kMaxAttribute)
            return Verletzt(Verstoss::ZuVieleAttribute);
        break;
    case u'[':
        ++m_klammern;
        break;
    case u']':
        if (m_klammern > 0)
            --m_klammern;
        break;
    case u'>':
        if (m_klammern == 0)
            m_zustand = Zustand::Text;
        break;
    default:
        break;
    }
    return true;
}

void TagPruefer::Ersetze(Zustand z)
{
    m_zustand = z;
    m_endeGesehen = 0;
}

bool TagPruefer::Einheit(char16_t c)
{
    switch (m_zustand) {
    case Zustand::Text:
        if (c == u'<')
            Oeffne();
        return true;

    case Zustand::Oeffnung: {
        if (m_oeffnungLaenge == 0 && c != u'!') {
            // The usual case: a start or end tag or a processing instruction.
            m_zustand = Zustand::Tag;
            return Einheit(c);
        }
        m_oeffnung[m_oeffnungLaenge++] = c < 0x80 ? char(c) : '\x80';
        const auto beginnt = [this](const char *anfang, int laenge) {
            return m_oeffnungLaenge <= laenge && std::memcmp(m_oeffnung, anfang, size_t(m_oeffnungLaenge)) == 0;
        };
        const int kommentar = int(sizeof kKommentarAnfang) - 1, cdata = int(sizeof kCdataAnfang) - 1;
        if (m_oeffnungLaenge == kommentar && beginnt(kKommentarAnfang, kommentar)) {
            Ersetze(Zustand::Kommentar);
            return true;
        }
        if (m_oeffnungLaenge == cdata && beginnt(kCdataAnfang, cdata)) {
            Ersetze(Zustand::Cdata);
            return true;
        }
        if (beginnt(kKommentarAnfang, kommentar) || beginnt(kCdataAnfang, cdata))
            return true;
        // A tag (a declaration): what was held back is its first characters.
        m_zustand = Zustand::Tag;
        const int laenge = m_oeffnungLaenge;
        m_oeffnungLaenge = 0;
        for (int i = 0; i < laenge; ++i) {
            if (!Einheit(char16_t(uchar(m_oeffnung[i]))))
                return false;
        }
        return true;
    }

    case Zustand::Tag:
        return TagZeichen(c);

    case Zustand::Wert:
        if (++m_tagBytes > kMaxBytes)
            return Verletzt(Verstoss::ZuLang);
        if (c == m_quote)
            m_zustand = Zustand::Tag;
        return true;

    case Zustand::Kommentar:
    case Zustand::Cdata: {
        // "-->" ends a comment, "]]>" a CDATA section; more dashes or
        // brackets before the ">" still end it.
        const char16_t zeichen = m_zustand == Zustand::Kommentar ? u'-' : u']';
        if (c == zeichen)
            m_endeGesehen = qMin(m_endeGesehen + 1, 2);
        else if (c == u'>' && m_endeGesehen == 2)
            Ersetze(Zustand::Text);
        else
            m_endeGesehen = 0;
        return true;
    }
    }
    return true;
}
