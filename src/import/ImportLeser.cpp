#include "ImportLeser.h"

#include "output/ExcelTabelle.h"
#include "util/StringUtils.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

namespace ImportLeser {

namespace {

bool nurAscii(const QByteArray &bytes)
{
    // Eight bytes at a time: none has its high bit set.
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 acht;
        std::memcpy(&acht, d + i, sizeof acht);
        if (acht & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(d[i]) >= 0x80)
            return false;
    }
    return true;
}

bool istZeilenende(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Short cells (category names, types, creators, dates) repeat from row to
// row: each text is made once and shared by every cell that holds it. The
// pool stops taking new texts once it holds MaxAnzahl. It hashes with
// StringUtils::TextStreuung, which no file can make all its cells meet in.
class Zellpool
{
public:
    static constexpr qsizetype MaxLaenge = 32;

    QString Zelle(QStringView text)
    {
        if (text.isEmpty())
            return QStringLiteral("");
        if (text.size() > MaxLaenge)
            return text.toString();
        std::size_t i = Platz(text);
        if (!m_plaetze[i].isNull())
            return m_plaetze[i];
        QString neu = text.toString();
        if (m_anzahl < MaxAnzahl) {
            // At most three quarters of the places are taken, so that a
            // search ends soon.
            if (4 * (m_anzahl + 1) > 3 * qsizetype(m_plaetze.size())) {
                Wachse();
                i = Platz(text);
            }
            m_plaetze[i] = neu;
            ++m_anzahl;
        }
        return neu;
    }

private:
    static constexpr qsizetype MaxAnzahl = qsizetype(1) << 16;

    // The place that holds the text, or the free place where it belongs.
    std::size_t Platz(QStringView text) const
    {
        const std::size_t maske = m_plaetze.size() - 1;
        std::size_t i = StringUtils::TextStreuung(text) & maske;
        while (!m_plaetze[i].isNull() && !Gleich(m_plaetze[i], text))
            i = (i + 1) & maske;
        return i;
    }

    static bool Gleich(const QString &a, QStringView b)
    {
        return a.size() == b.size()
            && std::memcmp(a.constData(), b.data(), std::size_t(b.size()) * sizeof(QChar)) == 0;
    }

    void Wachse()
    {
        std::vector<QString> alt(m_plaetze.size() * 2);
        alt.swap(m_plaetze);
        for (QString &t : alt) {
            if (!t.isNull())
                m_plaetze[Platz(t)] = std::move(t);
        }
    }

    std::vector<QString> m_plaetze = std::vector<QString>(256);
    qsizetype m_anzahl = 0;
};

class Zerleger
{
public:
    Zerleger(const QString &text, const QString &trenn) : m_trenn(trenn), m_text(text) {}

    // The end of the cell that begins at i: a quoted cell runs to the next
    // quote that is not doubled (or the end of the text), then on up to the
    // next separator or line end, as any other cell does.
    qsizetype ZellEnde(qsizetype i) const
    {
        const QChar *d = m_text.constData();
        const qsizetype n = m_text.size();
        if (i < n && d[i] == QLatin1Char('"')) {
            qsizetype p = i + 1;
            while (p < n) {
                if (d[p] == QLatin1Char('"')) {
                    if (p + 1 < n && d[p + 1] == QLatin1Char('"')) {
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                ++p;
            }
            i = p;
        }
        if (m_trenn.size() == 1) {
            const char16_t t = m_trenn.at(0).unicode();
            const char16_t *z = reinterpret_cast<const char16_t *>(d);
#ifdef __SSE2__
            // Eight characters at a time while none of them ends the cell.
            const __m128i trenn = _mm_set1_epi16(short(t));
            const __m128i lf = _mm_set1_epi16('\n');
            const __m128i cr = _mm_set1_epi16('\r');
            for (; i + 8 <= n; i += 8) {
                const __m128i acht = _mm_loadu_si128(reinterpret_cast<const __m128i *>(z + i));
                const __m128i ende = _mm_or_si128(_mm_cmpeq_epi16(acht, trenn),
                                                  _mm_or_si128(_mm_cmpeq_epi16(acht, lf), _mm_cmpeq_epi16(acht, cr)));
                if (_mm_movemask_epi8(ende) != 0)
                    break;
            }
#endif
            // Most characters lie above CR and are no separator.
            for (; i < n; ++i) {
                const char16_t c = z[i];
                if (c > u'\r' && c != t)
                    continue;
                if (c == t || c == u'\n' || c == u'\r')
                    break;
            }
            return i;
        }
        while (i < n && !istZeilenende(d[i]) && !IstTrenn(i))
            ++i;
        return i;
    }

    // Walks the row that begins at i, calls zelle(start, ende) for each of
    // its cells, and returns where the next row begins (behind the line
    // end: CR LF, LF or a lone CR).
    template<typename F>
    qsizetype LeseZeile(qsizetype i, F &&zelle) const
    {
        const QChar *d = m_text.constData();
        const qsizetype n = m_text.size();
        for (;;) {
            const qsizetype ende = ZellEnde(i);
            zelle(i, ende);
            i = ende;
            if (i < n && !istZeilenende(d[i])) {
                i += m_trenn.size(); // the separator
                continue;
            }
            break;
        }
        if (i < n && d[i] == QLatin1Char('\r')) {
            ++i;
            if (i < n && d[i] == QLatin1Char('\n'))
                ++i;
        } else if (i < n && d[i] == QLatin1Char('\n')) {
            ++i;
        }
        return i;
    }

    // The cell text of [start, ende): a quoted cell without its quotes,
    // each doubled quote inside as one, with what follows the closing quote;
    // any other cell as it stands.
    QString Zelle(qsizetype start, qsizetype ende)
    {
        const QChar *d = m_text.constData();
        if (start >= ende || d[start] != QLatin1Char('"'))
            return m_pool.Zelle(QStringView(d + start, ende - start));
        QString zelle;
        zelle.reserve(ende - start);
        qsizetype p = start + 1;
        while (p < ende) {
            if (d[p] == QLatin1Char('"')) {
                if (p + 1 < ende && d[p + 1] == QLatin1Char('"')) {
                    zelle += d[p];
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            zelle += d[p++];
        }
        zelle.append(d + p, ende - p);
        zelle.squeeze();
        return zelle;
    }

private:
    bool IstTrenn(qsizetype p) const
    {
        return !m_trenn.isEmpty() && QStringView(m_text).mid(p, m_trenn.size()) == m_trenn;
    }

    const QString m_trenn;
    const QString &m_text;
    Zellpool m_pool;
};

// The rows of text. They are found first (where each begins, how many
// cells it has), then made from the last to the first: when the text is
// this function's alone, it gives its memory back behind the rows already
// made, so that a large file's text and its cells are not held whole at
// once.
Zeilen Zerlege(QString &&text, const QString &trenn)
{
    struct Kopf
    {
        qsizetype start = 0;
        qsizetype zellen = 0;
        bool leer = false;
    };
    Zerleger zerleger(text, trenn);
    QVector<Kopf> koepfe;
    const qsizetype n = text.size();
    qsizetype i = 0;
    do {
        Kopf k;
        k.start = i;
        k.leer = i >= n || istZeilenende(text.at(i));
        i = zerleger.LeseZeile(i, [&k](qsizetype, qsizetype) { ++k.zellen; });
        koepfe.append(k);
    } while (i < n);

    // Freed in steps of at least a megabyte.
    constexpr qsizetype Stueck = qsizetype(1) << 19;
    const bool freigeben = text.isDetached();
    Zeilen zeilen(koepfe.size());
    for (qsizetype r = koepfe.size() - 1; r >= 0; --r) {
        const Kopf &k = koepfe.at(r);
        Zeile &zeile = zeilen[r];
        zeile.leer = k.leer;
        zeile.zellen.reserve(k.zellen);
        zerleger.LeseZeile(k.start, [&](qsizetype start, qsizetype ende) {
            zeile.zellen.append(zerleger.Zelle(start, ende));
        });
        if (freigeben && text.size() - k.start >= Stueck) {
            text.truncate(k.start);
            text.squeeze();
        }
    }
    return zeilen;
}

} // namespace

namespace {

// Whether bytes that begin FF FE 00 00 are UTF-32 (little endian): every
// four bytes after the mark a character of the planes that hold characters
// (0 to 3, 14 to 16). The same bytes also begin UTF-16 whose first
// character is U+0000; read as UTF-32, such text gives characters of the
// planes 4 to 13, which hold none, unless every second character of it is
// one of U+0000 to U+0003 and U+000E to U+0010 (a TAB, a line end or any
// letter rules it out).
bool istUtf32LE(const QByteArray &bytes)
{
    if (bytes.size() % 4 != 0)
        return false;
    for (qsizetype i = 4; i < bytes.size(); i += 4) {
        const quint32 c = quint32(uchar(bytes.at(i))) | quint32(uchar(bytes.at(i + 1))) << 8
                          | quint32(uchar(bytes.at(i + 2))) << 16 | quint32(uchar(bytes.at(i + 3))) << 24;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0x40000 && c <= 0xDFFFF))
            return false;
    }
    return true;
}

} // namespace

TextForm ErkenneForm(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextForm::Utf8Marke;
    if ((bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) && istUtf32LE(bytes))
        || bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return TextForm::Utf32;
    if (bytes.startsWith("\xFF\xFE"))
        return TextForm::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TextForm::Utf16BE;
    if (nurAscii(bytes))
        return TextForm::Ascii;
    return bytes.isValidUtf8() ? TextForm::Utf8 : TextForm::MacRoman;
}

bool Dekodiere(const QByteArray &bytes, QString &text, QString &fehler)
{
    // The decoders keep a U+FEFF at the start of what they are given: the
    // file's own mark is taken off here, anything after it is text.
    const auto ohneMarke = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    text.clear();
    fehler.clear();
    const TextForm form = ErkenneForm(bytes);
    switch (form) {
    case TextForm::Utf8Marke:
    case TextForm::Utf8: {
        QStringDecoder utf8(QStringConverter::Utf8, ohneMarke);
        text = utf8.decode(QByteArrayView(bytes).sliced(form == TextForm::Utf8Marke ? 3 : 0));
        return true;
    }
    case TextForm::Utf32:
        fehler = QStringLiteral("The file holds UTF-32 text, which the import does not read.");
        return false;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
        if (bytes.size() % 2 != 0) {
            fehler = QStringLiteral("The file's UTF-16 text is damaged: it ends in half a character.");
            return false;
        }
        QStringDecoder utf16(form == TextForm::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             ohneMarke);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
        // Every half of a surrogate pair must have its other half.
        if (!text.isValidUtf16()) {
            text.clear();
            fehler = QStringLiteral("The file's UTF-16 text is damaged: it holds half of a character pair alone.");
            return false;
        }
        return true;
    }
    case TextForm::Ascii:
        text = QString::fromLatin1(bytes);
        return true;
    case TextForm::MacRoman:
        break;
    }
    QStringDecoder macRoman("macintosh");
    text = macRoman.isValid() ? macRoman.decode(bytes) : QString::fromLatin1(bytes);
    return true;
}

QString Dekodiere(const QByteArray &bytes)
{
    QString text;
    QString fehler;
    Dekodiere(bytes, text, fehler);
    return text;
}

Zeilen ZerlegeText(const QString &text, const QString &trenn)
{
    return Zerlege(QString(text), trenn);
}

int SpaltenAnzahl(const Zeilen &zeilen)
{
    return zeilen.isEmpty() ? 0 : int(zeilen.first().zellen.size());
}

namespace {

// The whole file, or false with the reason in fehler.
bool LeseBytes(const QString &pfad, QByteArray &bytes, QString &fehler)
{
    QFile f(pfad);
    if (f.open(QIODevice::ReadOnly)) {
        bytes = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
    }
    fehler = f.errorString();
    return false;
}

} // namespace

Ergebnis LeseDatei(const QString &pfad, const QString &trenn)
{
    Ergebnis e;
    QByteArray bytes;
    if (!LeseBytes(pfad, bytes, e.fehler)) {
        e.ok = false;
        return e;
    }
    QString text;
    if (!Dekodiere(bytes, text, e.fehler)) {
        e.ok = false;
        e.keinText = true;
        return e;
    }
    bytes = QByteArray();
    e.zeilen = Zerlege(std::move(text), trenn);
    return e;
}

Zeilen LeseClipboard(const QString &text)
{
    Zeilen alle = ZerlegeText(text, QStringLiteral("\t"));
    Zeilen zeilen;
    for (Zeile &z : alle) {
        if (z.leer)
            break;
        zeilen << std::move(z);
    }
    return zeilen;
}

namespace {

// Reads the current element's content when it is text only; false (and the
// element skipped) when it holds elements.
bool leseText(QXmlStreamReader &r, QString &text, bool &hatInhalt)
{
    text.clear();
    hatInhalt = false;
    bool nurText = true;
    while (!r.atEnd()) {
        r.readNext();
        switch (r.tokenType()) {
        case QXmlStreamReader::Characters:
            text += r.text();
            hatInhalt = true;
            break;
        case QXmlStreamReader::StartElement:
            nurText = false;
            r.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            return nurText;
        case QXmlStreamReader::EntityReference:
            r.raiseError(QStringLiteral("Entity references are not read."));
            return false;
        default:
            break;
        }
    }
    return false;
}

void leseListe(QXmlStreamReader &r, const QStringList &namen, Zeilen &zeilen)
{
    while (r.readNextStartElement()) {
        Zeile z;
        for (int c = 0; c < namen.size(); ++c)
            z.zellen << QString();
        while (r.readNextStartElement()) {
            const QString name = r.name().toString();
            QString text;
            bool hatInhalt = false;
            const bool nurText = leseText(r, text, hatInhalt);
            if (r.hasError())
                return;
            if (!nurText || !hatInhalt)
                continue;
            for (int c = 0; c < namen.size(); ++c) {
                if (name.compare(namen.at(c), Qt::CaseInsensitive) == 0) {
                    z.zellen[c] = text;
                    break;
                }
            }
        }
        if (r.hasError())
            return;
        zeilen << z;
    }
}

} // namespace

Ergebnis LeseXML(const QByteArray &daten, const QStringList &namen)
{
    Ergebnis e;
    bool dtd = false;
    QXmlStreamReader r(daten);
    // Nothing outside the file is ever read, and no declared entity is used.
    r.setEntityResolver(nullptr);
    while (!r.atEnd() && !r.hasError()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) {
            dtd = true;
            r.raiseError(QStringLiteral("Document type declarations are not read."));
            break;
        }
        if (r.tokenType() != QXmlStreamReader::StartElement)
            continue;
        // The root: its name plays no part.
        while (r.readNextStartElement()) {
            if (r.name().compare(QLatin1String("Liste"), Qt::CaseInsensitive) == 0)
                leseListe(r, namen, e.zeilen);
            else
                r.skipCurrentElement();
            if (r.hasError())
                break;
        }
    }
    if (r.hasError()) {
        e.ok = false;
        // Said to the user below the import's own first line.
        e.fehler = dtd ? QStringLiteral("The file holds a document type declaration, which the XML import does not "
                                        "read (line %1).")
                             .arg(r.lineNumber())
                       : QStringLiteral("The file is not well-formed XML (line %1, column %2): %3")
                             .arg(r.lineNumber())
                             .arg(r.columnNumber())
                             .arg(r.errorString());
        e.zeilen.clear();
    }
    return e;
}

Ergebnis LeseXMLDatei(const QString &pfad, const QStringList &namen)
{
    Ergebnis e;
    QByteArray daten;
    if (!LeseBytes(pfad, daten, e.fehler)) {
        e.ok = false;
        return e;
    }
    return LeseXML(daten, namen);
}

Ergebnis LeseBlatt(const ZellLeser &lese, int letzteZeile, const QList<int> &gelesen, int spaltenAnzahl)
{
    Ergebnis e;
    if (gelesen.isEmpty())
        return e;
    for (int r = 1; r <= letzteZeile; ++r) {
        Zeile z;
        for (int c = 0; c < spaltenAnzahl; ++c)
            z.zellen << QString();
        bool inhalt = false;
        for (int spalte : gelesen) {
            if (spalte < 1 || spalte > spaltenAnzahl)
                continue;
            const QString referenz = Excel::ZellBezug(r - 1, spalte - 1);
            QString text;
            if (!lese(referenz, text)) {
                e.ok = false;
                e.fehler = QStringLiteral("The cell %1 cannot be read.").arg(referenz);
                e.zeilen.clear();
                return e;
            }
            z.zellen[spalte - 1] = text;
            inhalt = inhalt || !text.isEmpty();
        }
        if (!inhalt)
            break;
        e.zeilen << z;
    }
    return e;
}

} // namespace ImportLeser
