#include "ImportLeser.h"

#include "output/ExcelTabelle.h"
#include "util/StringUtils.h"
#include "util/XmlStrom.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <vector>

namespace ImportLeser {

namespace {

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

// A number as the messages write it: 50,000.
QString zahl(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

enum class Quelle { Datei, Clipboard };

// The source holds more than was (a number and what it counts).
QString zuViel(Quelle quelle, const QString &was)
{
    return quelle == Quelle::Datei
               ? StringUtils::ErsetzeText(
                     QStringLiteral("The file holds more than ^1, more than the import reads. Split it into smaller "
                                    "files."),
                     was)
               : StringUtils::ErsetzeText(
                     QStringLiteral("The clipboard holds more than ^1, more than the import reads. Copy fewer rows "
                                    "at a time."),
                     was);
}

QString zuVieleZeilen(Quelle quelle)
{
    return zuViel(quelle, zahl(MaxZeilen) + QStringLiteral(" rows"));
}

QString zuVieleZellen(Quelle quelle)
{
    return zuViel(quelle, StringUtils::ErsetzeText(QStringLiteral("^1 cells (^2 rows of 13)"), zahl(MaxZellen),
                                                   zahl(MaxZeilen)));
}

QString zuVieleZeichen(Quelle quelle)
{
    return zuViel(quelle, zahl(MaxZeichen) + QStringLiteral(" characters"));
}

QString zuGrosseDatei(qint64 bytes)
{
    return StringUtils::ErsetzeText(QStringLiteral("The file is larger than ^1 MB, more than the import reads. "
                                                   "Split it into smaller files."),
                                    zahl(bytes / 1000000));
}

// The bounds of one reading: counted while the rows are found, and fehler
// set at the first row past one.
struct Grenzen
{
    Quelle quelle = Quelle::Datei;
    // The data end before the first empty line (the clipboard's).
    bool bisLeereZeile = false;
    QString fehler;
};

// The rows of text. They are found first (where each begins, how many
// cells it has), then made from the last to the first: when the text is
// this function's alone, it gives its memory back behind the rows already
// made, so that a large file's text and its cells are not held whole at
// once. With bounds, finding the rows stops at the first row past one of
// them, before any cell is made: no rows then, and grenzen->fehler says
// which bound.
Zeilen Zerlege(QString &&text, const QString &trenn, Grenzen *grenzen = nullptr)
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
    qint64 zellen = 0;
    do {
        Kopf k;
        k.start = i;
        k.leer = i >= n || istZeilenende(text.at(i));
        if (grenzen) {
            if (k.leer && grenzen->bisLeereZeile)
                break;
            if (koepfe.size() >= MaxZeilen) {
                grenzen->fehler = zuVieleZeilen(grenzen->quelle);
                return Zeilen();
            }
        }
        i = zerleger.LeseZeile(i, [&k](qsizetype, qsizetype) { ++k.zellen; });
        if (grenzen) {
            zellen += k.zellen;
            if (zellen > MaxZellen) {
                grenzen->fehler = zuVieleZellen(grenzen->quelle);
                return Zeilen();
            }
            if (i > MaxZeichen) {
                grenzen->fehler = zuVieleZeichen(grenzen->quelle);
                return Zeilen();
            }
        }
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

// Where the last whole UTF-8 character of the bytes ends: before a
// character that begins in the last three bytes and needs more than are
// there.
qsizetype utf8Ende(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype p = n - 1; p >= 0 && p >= n - 3; --p) {
        const uchar b = uchar(bytes.at(p));
        if ((b & 0xC0) == 0x80)
            continue;
        const int laenge = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return p + laenge > n ? p : n;
    }
    return n;
}

// Decodes valid UTF-8 (isValidUtf8) to out, as Qt's decoder does (a
// U+FEFF stays text), several times faster for text beyond ASCII; returns
// where the text ends.
QChar *utf8NachUtf16(QByteArrayView bytes, QChar *out)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const ende = p + bytes.size();
    char16_t *o = reinterpret_cast<char16_t *>(out);
    while (p < ende) {
        // ASCII eight bytes at a time.
        while (ende - p >= 8) {
            quint64 acht;
            std::memcpy(&acht, p, sizeof acht);
            if (acht & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = p[i];
            p += 8;
            o += 8;
        }
        if (p >= ende)
            break;
        const uchar b = *p;
        if (b < 0x80) {
            *o++ = b;
            p += 1;
        } else if (b < 0xE0) {
            *o++ = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            *o++ = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t c =
                (char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F))
                - 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
            p += 4;
        }
    }
    return reinterpret_cast<QChar *>(o);
}

// Tells the form of a text's bytes (ErkenneForm) from its slices in order,
// so that a file need not be held whole for it. The marks are told by the
// first four bytes. Bytes that begin FF FE 00 00 are UTF-32 (little
// endian) when every four bytes after the mark are a character of the
// planes that hold characters (0 to 3, 14 to 16). The same bytes also begin
// UTF-16 whose first character is U+0000; read as UTF-32, such text gives
// characters of the planes 4 to 13, which hold none, unless every second
// character of it is one of U+0000 to U+0003 and U+000E to U+0010 (a TAB, a
// line end or any letter rules it out).
class FormLeser
{
public:
    void Weiter(QByteArrayView stueck)
    {
        if (stueck.isEmpty())
            return;
        if (m_anfang.size() < 4)
            m_anfang += stueck.first(std::min<qsizetype>(4 - m_anfang.size(), stueck.size()));
        const qint64 vorher = m_gesamt;
        m_gesamt += stueck.size();
        if (m_anfang.size() == 4 && !m_anfang.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
            m_utf32 = false;
        if (m_utf32) {
            // The four bytes of a character may lie in two slices.
            qsizetype i = 0;
            for (; i < stueck.size() && m_utf32; ++i) {
                if (vorher + i < 4)
                    continue;
                m_zeichen[m_zeichenLaenge++] = uchar(stueck.at(i));
                if (m_zeichenLaenge < 4)
                    continue;
                m_zeichenLaenge = 0;
                const quint32 c = quint32(m_zeichen[0]) | quint32(m_zeichen[1]) << 8 | quint32(m_zeichen[2]) << 16
                                  | quint32(m_zeichen[3]) << 24;
                if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0x40000 && c <= 0xDFFFF))
                    m_utf32 = false;
            }
        }
        // Text after a mark is read as the mark tells.
        if (m_anfang.startsWith("\xEF\xBB\xBF") || m_anfang.startsWith("\xFF\xFE")
            || m_anfang.startsWith("\xFE\xFF"))
            return;
        if (m_ascii) {
            if (nurAscii(stueck))
                return;
            m_ascii = false;
        }
        if (!m_utf8)
            return;
        // A character's bytes may lie in two slices: the bytes of one that
        // begins in the last three are kept for the next slice.
        if (!m_utf8Rest.isEmpty()) {
            const uchar b = uchar(m_utf8Rest.at(0));
            const qsizetype laenge = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            const qsizetype dazu = std::min(laenge - m_utf8Rest.size(), stueck.size());
            m_utf8Rest += stueck.first(dazu);
            stueck = stueck.sliced(dazu);
            if (m_utf8Rest.size() < laenge)
                return;
            m_utf8 = QByteArrayView(m_utf8Rest).isValidUtf8();
            m_utf8Rest.clear();
            if (!m_utf8)
                return;
        }
        const qsizetype ende = utf8Ende(stueck);
        m_utf8Rest = stueck.sliced(ende).toByteArray();
        m_utf8 = stueck.first(ende).isValidUtf8();
    }

    TextForm Form() const
    {
        if (m_anfang.startsWith("\xEF\xBB\xBF"))
            return TextForm::Utf8Marke;
        if ((m_anfang.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) && m_utf32 && m_gesamt % 4 == 0)
            || m_anfang.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
            return TextForm::Utf32;
        if (m_anfang.startsWith("\xFF\xFE"))
            return TextForm::Utf16LE;
        if (m_anfang.startsWith("\xFE\xFF"))
            return TextForm::Utf16BE;
        if (m_ascii)
            return TextForm::Ascii;
        return m_utf8 && m_utf8Rest.isEmpty() ? TextForm::Utf8 : TextForm::MacRoman;
    }

private:
    static bool nurAscii(QByteArrayView bytes)
    {
        // Eight bytes at a time: none has its high bit set.
        const char *d = bytes.data();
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

    QByteArray m_anfang;
    qint64 m_gesamt = 0;
    bool m_ascii = true;
    bool m_utf8 = true;
    QByteArray m_utf8Rest;
    bool m_utf32 = true;
    uchar m_zeichen[4] = {};
    int m_zeichenLaenge = 0;
};

// How the text of the bytes in this form begins: the bytes of its mark,
// which are no text.
qsizetype markenLaenge(TextForm form)
{
    switch (form) {
    case TextForm::Utf8Marke:
        return 3;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE:
        return 2;
    default:
        return 0;
    }
}

QString utf32Fehler()
{
    return QStringLiteral("The file holds UTF-32 text, which the import does not read.");
}

QString utf16HalbFehler()
{
    return QStringLiteral("The file's UTF-16 text is damaged: it ends in half a character.");
}

QString utf16PaarFehler()
{
    return QStringLiteral("The file's UTF-16 text is damaged: it holds half of a character pair alone.");
}

} // namespace

TextForm ErkenneForm(const QByteArray &bytes)
{
    FormLeser form;
    form.Weiter(bytes);
    return form.Form();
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
        fehler = utf32Fehler();
        return false;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
        if (bytes.size() % 2 != 0) {
            fehler = utf16HalbFehler();
            return false;
        }
        QStringDecoder utf16(form == TextForm::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             ohneMarke);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
        // Every half of a surrogate pair must have its other half.
        if (!text.isValidUtf16()) {
            text.clear();
            fehler = utf16PaarFehler();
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

// Reads the file in slices of this many bytes.
constexpr qint64 kStueck = qint64(1) << 20;

// Opens the file at pfad for reading, when it is a regular file. A device
// (/dev/zero), a pipe or a socket may never end, and opening a pipe waits
// for its writer: such a source is refused as it is opened, without
// waiting, and before a byte is read. False, with why in e, else.
bool oeffneDatei(QFile &f, const QString &pfad, Ergebnis &e)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        e.fehler = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        e.keinText = true;
        e.fehler = QStringLiteral("It is not a regular file but a folder, a device or a pipe.");
        return false;
    }
    // A regular file is read as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        e.fehler = f.isOpen() ? f.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    return true;
}

// The text of the file at pfad, read as Dekodiere reads bytes, in slices:
// the file is looked through once for its form, then read again and
// decoded slice by slice, up to MaxZeichen characters. False, with why in e,
// for a file that cannot be read, whose bytes are no text the import reads,
// that is no regular file (oeffneDatei), that is larger than MaxTextBytes
// (before it is read, and counted while it is read) or whose text passes
// MaxZeichen (before more is read).
bool LeseText(const QString &pfad, QString &text, Ergebnis &e)
{
    QFile f;
    if (!oeffneDatei(f, pfad, e))
        return false;
    qint64 groesse = f.size();
    const auto zuGross = [&e]() {
        e.zuGross = true;
        e.fehler = zuGrosseDatei(MaxTextBytes);
        return false;
    };
    if (groesse > MaxTextBytes)
        return zuGross();
    QByteArray stueck;
    const auto lese = [&]() {
        stueck.resize(kStueck);
        const qint64 n = f.read(stueck.data(), kStueck);
        stueck.resize(qMax(n, qint64(0)));
        if (n >= 0)
            return true;
        e.fehler = f.errorString();
        return false;
    };
    // A file that grows while it is read is read up to the bound.
    FormLeser formLeser;
    groesse = 0;
    do {
        if (!lese())
            return false;
        groesse += stueck.size();
        if (groesse > MaxTextBytes)
            return zuGross();
        formLeser.Weiter(stueck);
    } while (!stueck.isEmpty());
    const TextForm form = formLeser.Form();
    if (form == TextForm::Utf32 || ((form == TextForm::Utf16LE || form == TextForm::Utf16BE) && groesse % 2 != 0)) {
        e.keinText = true;
        e.fehler = form == TextForm::Utf32 ? utf32Fehler() : utf16HalbFehler();
        return false;
    }
    if (!f.seek(0)) {
        e.fehler = f.errorString();
        return false;
    }
    // Each slice is decoded on its own (as the start of a text: a U+FEFF
    // stays text); a UTF-8 character cut by the slice's end goes on with
    // the next one.
    const auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    std::optional<QStringDecoder> decoder;
    switch (form) {
    case TextForm::Utf8Marke:
    case TextForm::Utf8:
        decoder.emplace(QStringConverter::Utf8, flags);
        break;
    case TextForm::Utf16LE:
        decoder.emplace(QStringConverter::Utf16LE, flags);
        break;
    case TextForm::Utf16BE:
        decoder.emplace(QStringConverter::Utf16BE, flags);
        break;
    case TextForm::MacRoman:
        decoder.emplace("macintosh", flags);
        if (!decoder->isValid())
            decoder.reset();
        break;
    default:
        break;
    }
    const bool utf8 = form == TextForm::Utf8Marke || form == TextForm::Utf8;
    text.clear();
    // Pages of the reserve that are never written take no memory.
    text.reserve(qMin(groesse + 16, MaxZeichen + 4 * kStueck));
    qint64 marke = markenLaenge(form);
    QByteArray rest;
    for (;;) {
        if (!lese())
            return false;
        const bool ende = stueck.isEmpty();
        QByteArrayView teil(stueck);
        if (marke > 0) {
            const qint64 weg = qMin(marke, qint64(teil.size()));
            teil = teil.sliced(weg);
            marke -= weg;
        }
        if (!rest.isEmpty()) {
            rest += teil;
            teil = rest;
        }
        const qsizetype bis = utf8 && !ende ? utf8Ende(teil) : teil.size();
        if (utf8 && teil.first(bis).isValidUtf8()) {
            // Valid UTF-8 takes at most a character a byte.
            const qsizetype vorher = text.size();
            if (vorher + bis > text.capacity())
                text.reserve(qMax(vorher + bis, text.capacity() + text.capacity() / 2));
            text.resize(vorher + bis);
            QChar *hinter = utf8NachUtf16(teil.first(bis), text.data() + vorher);
            text.resize(hinter - text.constData());
        } else if (decoder) {
            // Decoded straight into the text's reserve.
            const qsizetype vorher = text.size();
            const qsizetype platz = vorher + decoder->requiredSpace(bis);
            if (platz > text.capacity())
                text.reserve(qMax(platz, text.capacity() + text.capacity() / 2));
            text.resize(platz);
            QChar *hinter = decoder->appendToBuffer(text.data() + vorher, teil.first(bis));
            text.resize(hinter - text.constData());
        } else {
            text += QLatin1StringView(teil.first(bis));
        }
        rest = teil.sliced(bis).toByteArray();
        if (text.size() > MaxZeichen) {
            text.clear();
            text.squeeze();
            e.zuGross = true;
            e.fehler = zuVieleZeichen(Quelle::Datei);
            return false;
        }
        if (ende)
            break;
    }
    // Every half of a surrogate pair must have its other half.
    if ((form == TextForm::Utf16LE || form == TextForm::Utf16BE) && !text.isValidUtf16()) {
        text.clear();
        e.keinText = true;
        e.fehler = utf16PaarFehler();
        return false;
    }
    return true;
}

} // namespace

Ergebnis LeseDatei(const QString &pfad, const QString &trenn)
{
    Ergebnis e;
    QString text;
    if (!LeseText(pfad, text, e)) {
        e.ok = false;
        return e;
    }
    Grenzen grenzen;
    e.zeilen = Zerlege(std::move(text), trenn, &grenzen);
    if (!grenzen.fehler.isEmpty()) {
        e.ok = false;
        e.zuGross = true;
        e.fehler = grenzen.fehler;
    }
    return e;
}

Ergebnis LeseClipboardText(const QString &text)
{
    Ergebnis e;
    Grenzen grenzen;
    grenzen.quelle = Quelle::Clipboard;
    grenzen.bisLeereZeile = true;
    e.zeilen = Zerlege(QString(text), QStringLiteral("\t"), &grenzen);
    if (!grenzen.fehler.isEmpty()) {
        e.ok = false;
        e.zuGross = true;
        e.fehler = grenzen.fehler;
    }
    return e;
}

Zeilen LeseClipboard(const QString &text)
{
    return LeseClipboardText(text).zeilen;
}

namespace {

// The bounds of an XML file's markup: those XmlStrom counts by itself (a
// tag of at most 256 attributes and 64 KB, elements nested at most 64 deep,
// a text or comment of at most 1 MiB, 10,000 different names of elements and
// attributes, 1 MiB of them) and its tokens, attributes among
// them: a list holds none, and they are what costs the parser most (a
// file of 120 MB of tags of many attributes holds some 18 million).
XmlStrom::Grenzen xmlGrenzen()
{
    XmlStrom::Grenzen g;
    g.tokens = MaxXMLTokens;
    g.attributeAlsTokens = true;
    return g;
}

bool gleich(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rows of an XML file as the parser reports them: every element of the
// root's children named "Liste" is a row (depth 3), and every element of a
// row (depth 4) that holds text only fills the first column of its name. The
// rows and the characters kept are counted; the first one past a bound halts
// the parser.
class ListenLeser : public XmlStrom
{
public:
    ListenLeser(const QStringList &namen, Zeilen &zeilen)
        : XmlStrom(xmlGrenzen())
        , m_namen(namen)
        , m_zeilen(zeilen)
    {
    }

    // The bound of this reader the file passed, for the user.
    QString Ueberschritten() const { return m_ueberschritten; }

protected:
    void Beginn(const char *name, const char **) override
    {
        switch (Tiefe()) {
        case 1:
            // The root: its name plays no part.
            return;
        case 2:
            m_inListe = gleich(QString::fromUtf8(Lokal(name)), QStringLiteral("Liste"));
            return;
        case 3:
            if (!m_inListe)
                return;
            if (m_zeilen.size() >= MaxZeilen)
                return halt(zuVieleZeilen(Quelle::Datei));
            m_zeilen.append(ImportLeser::Zeile());
            m_zeilen.last().zellen.resize(m_namen.size());
            return;
        case 4:
            m_text.clear();
            m_hatInhalt = false;
            m_nurText = true;
            return;
        default:
            m_nurText = false;
            return;
        }
    }

    void Text(const char *text, int laenge) override
    {
        if (!m_inListe || Tiefe() != 4)
            return;
        // Decoded onto the text so far (a U+FEFF stays text).
        const qsizetype vorher = m_text.size();
        m_text.resize(vorher + laenge);
        const QChar *ende = m_utf8.appendToBuffer(m_text.data() + vorher, QByteArrayView(text, laenge));
        m_text.resize(ende - m_text.constData());
        m_zeichen += m_text.size() - vorher;
        if (m_zeichen > MaxZeichen)
            return halt(zuViel(Quelle::Datei, zahl(MaxZeichen) + QStringLiteral(" characters in its cells")));
        m_hatInhalt = true;
    }

    void Ende(const char *name) override
    {
        const int tiefe = Tiefe() + 1;
        if (tiefe == 2) {
            m_inListe = false;
        } else if (tiefe == 4 && m_inListe && m_nurText && m_hatInhalt) {
            const int c = spalte(Lokal(name));
            if (c >= 0)
                m_zeilen.last().zellen[c] = m_text;
        }
    }

private:
    // The first column whose name equals the element's (letter case
    // ignored), -1 for none. The answers for the names met first are kept:
    // a list repeats the same names in every row.
    int spalte(const char *lokal)
    {
        for (const auto &[name, c] : m_spalten) {
            if (std::strcmp(name.constData(), lokal) == 0)
                return c;
        }
        const QString n = QString::fromUtf8(lokal);
        int c = -1;
        for (qsizetype i = 0; i < m_namen.size() && c < 0; ++i) {
            if (gleich(n, m_namen.at(i)))
                c = int(i);
        }
        if (m_spalten.size() < 64)
            m_spalten.emplace_back(QByteArray(lokal), c);
        return c;
    }

    void halt(const QString &grund)
    {
        m_ueberschritten = grund;
        Halt();
    }

    const QStringList &m_namen;
    Zeilen &m_zeilen;
    std::vector<std::pair<QByteArray, int>> m_spalten;
    bool m_inListe = false;
    // The element of a row being read: its text so far, whether it has any
    // and whether it holds nothing else.
    QStringDecoder m_utf8{QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QString m_text;
    bool m_hatInhalt = false;
    bool m_nurText = true;
    qint64 m_zeichen = 0;
    QString m_ueberschritten;
};

// Reads the XML from the source slice by slice, counting its bytes against
// MaxXMLBytes.
Ergebnis LeseXML(QIODevice &quelle, const QStringList &namen)
{
    Ergebnis e;
    ListenLeser leser(namen, e.zeilen);
    QByteArray stueck(kStueck, Qt::Uninitialized);
    qint64 gesamt = 0;
    for (;;) {
        const qint64 n = quelle.read(stueck.data(), kStueck);
        if (n < 0) {
            e.fehler = quelle.errorString();
            break;
        }
        gesamt += n;
        if (gesamt > MaxXMLBytes) {
            e.zuGross = true;
            e.fehler = zuGrosseDatei(MaxXMLBytes);
            break;
        }
        if (!leser.Lese(stueck.constData(), n, n == 0) || n == 0)
            break;
    }
    if (e.fehler.isEmpty()) {
        switch (leser.ausgang()) {
        case XmlStrom::Ausgang::Gelesen:
            return e;
        case XmlStrom::Ausgang::Halt:
            e.zuGross = true;
            e.fehler = leser.Ueberschritten();
            break;
        case XmlStrom::Ausgang::Grenze:
            e.zuGross = true;
            e.fehler = leser.grenze() == XmlStrom::Grenze::Tokens
                           ? zuViel(Quelle::Datei,
                                    zahl(MaxXMLTokens) + QStringLiteral(" XML tags, attributes and texts"))
                           : StringUtils::ErsetzeText(QStringLiteral("The file holds ^1, more than any list needs."),
                                                      leser.GrenzText());
            break;
        case XmlStrom::Ausgang::Dtd:
            e.fehler = QStringLiteral("The file holds a document type declaration, which the XML import does not "
                                      "read (line %1).")
                           .arg(leser.Zeile());
            break;
        case XmlStrom::Ausgang::Kodierung:
            e.keinText = true;
            e.fehler = StringUtils::ErsetzeText(
                QStringLiteral("The file is written in the encoding \"^1\", which the XML import does not read."),
                leser.Kodierung());
            break;
        case XmlStrom::Ausgang::Fehler:
        case XmlStrom::Ausgang::Offen:
            e.fehler = QStringLiteral("The file is not well-formed XML (line %1, column %2): %3")
                           .arg(leser.Zeile())
                           .arg(leser.Spalte())
                           .arg(leser.Fehlertext());
            break;
        }
    }
    e.ok = false;
    e.zeilen.clear();
    return e;
}

} // namespace

Ergebnis LeseXML(const QByteArray &daten, const QStringList &namen)
{
    QBuffer puffer;
    puffer.setData(daten);
    if (!puffer.open(QIODevice::ReadOnly)) {
        Ergebnis e;
        e.ok = false;
        e.fehler = puffer.errorString();
        return e;
    }
    return LeseXML(puffer, namen);
}

Ergebnis LeseXMLDatei(const QString &pfad, const QStringList &namen)
{
    Ergebnis e;
    QFile f;
    if (!oeffneDatei(f, pfad, e)) {
        e.ok = false;
        return e;
    }
    if (f.size() > MaxXMLBytes) {
        e.ok = false;
        e.zuGross = true;
        e.fehler = zuGrosseDatei(MaxXMLBytes);
        return e;
    }
    return LeseXML(f, namen);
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
