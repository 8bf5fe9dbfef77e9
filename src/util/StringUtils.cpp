#include "StringUtils.h"

#include "Clock.h"
#include "Version.h"
#include "ZeitUtils.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Replaces "^<key>" in one pass; keys maps the character after "^" to its
// value. Inserted values are never scanned again.
QString ersetze(const QString &vorlage, const QHash<QChar, QString> &keys)
{
    QString out;
    out.reserve(vorlage.size());
    const int n = vorlage.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = vorlage.at(i);
        if (c == QLatin1Char('^') && i + 1 < n) {
            const auto it = keys.constFind(vorlage.at(i + 1));
            if (it != keys.constEnd()) {
                out += it.value();
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

int ganzeBreite(const std::function<qreal(const QString &)> &breite, const QString &text)
{
    return int(std::floor(breite(text)));
}

} // namespace

namespace StringUtils {

// --- dates -------------------------------------------------------------------

QString Date2Text(const QDateTime &date)
{
    return Date2Text(date, ZeitUtils::DatumFormat());
}

QString Date2Text(const QDateTime &date, int format)
{
    if (!date.isValid() || date.date().year() <= 1715)
        return QString();
    const QDate d = date.date();
    // Day and month in two digits, the year in at least four, written digit
    // by digit: a list shows four dates on every row.
    const QString jahr = QString::number(d.year());
    const QChar trenn = format == 1 || format == 2 ? QLatin1Char('/') : QLatin1Char('.');
    const int erstes = format == 2 ? d.month() : d.day();
    const int zweites = format == 2 ? d.day() : d.month();
    QString text(6 + std::max<qsizetype>(4, jahr.size()), Qt::Uninitialized);
    QChar *z = text.data();
    *z++ = QChar(u'0' + erstes / 10);
    *z++ = QChar(u'0' + erstes % 10);
    *z++ = trenn;
    *z++ = QChar(u'0' + zweites / 10);
    *z++ = QChar(u'0' + zweites % 10);
    *z++ = trenn;
    for (qsizetype i = jahr.size(); i < 4; ++i)
        *z++ = QLatin1Char('0');
    for (const QChar c : jahr)
        *z++ = c;
    return text;
}

QDateTime Text2Date(const QString &text)
{
    QDateTime datum;
    switch (ZeitUtils::LeseDatum(text, datum)) {
    case ZeitUtils::DatumLesen::Leer:
        return Clock::naive(QDate(1715, 1, 1), Clock::now().time());
    case ZeitUtils::DatumLesen::FalschesZeichen:
        return QDateTime();
    case ZeitUtils::DatumLesen::KeinTag:
    case ZeitUtils::DatumLesen::Gueltig:
        break;
    }
    return datum;
}

QString DatumTrennKorrekt(const QString &text)
{
    QDateTime datum;
    if (ZeitUtils::ParseDatum(text, datum))
        return Date2Text(datum);
    return text;
}

// --- message templates --------------------------------------------------------

QString ProgrammName()
{
    return QStringLiteral("Mac-Vosket");
}

QString ErsetzeText(const QString &vorlage)
{
    return ersetze(vorlage, {{QLatin1Char('P'), ProgrammName()}});
}

QString ErsetzeText(const QString &vorlage, const QString &wert1)
{
    return ersetze(vorlage, {{QLatin1Char('1'), wert1}, {QLatin1Char('P'), ProgrammName()}});
}

QString ErsetzeText(const QString &vorlage, const QString &wert1, const QString &wert2)
{
    return ersetze(vorlage, {{QLatin1Char('1'), wert1},
                             {QLatin1Char('2'), wert2},
                             {QLatin1Char('P'), ProgrammName()}});
}

QString ErsetzeText(const QString &vorlage, const QString &wert1, const QString &wert2,
                    const QString &wert3, const QString &wert4, const QString &wert5)
{
    return ersetze(vorlage, {{QLatin1Char('1'), wert1},
                             {QLatin1Char('2'), wert2},
                             {QLatin1Char('3'), wert3},
                             {QLatin1Char('4'), wert4},
                             {QLatin1Char('5'), wert5},
                             {QLatin1Char('P'), ProgrammName()}});
}

// --- Mac Roman -----------------------------------------------------------------

QByteArray TextEncode(const QString &text)
{
    QStringEncoder enc("macintosh");
    if (!enc.isValid()) {
        // Without the converter keep ASCII and mark the rest as unknown.
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text)
            out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
        return out;
    }
    return enc.encode(text);
}

QString TextEncodeText(const QString &text)
{
    QStringDecoder dec("macintosh");
    if (!dec.isValid())
        return QString::fromLatin1(TextEncode(text));
    return dec.decode(TextEncode(text));
}

// --- shortening ----------------------------------------------------------------

QString TextKuerzen(const std::function<qreal(const QString &)> &breite, const QString &text,
                    int grenze)
{
    if (grenze <= 0)
        return QString();
    const int n = int(text.size());
    const auto passt = [&](const QString &t) { return ganzeBreite(breite, t) <= grenze; };
    // A cut never splits a surrogate pair: a cut inside one moves behind it.
    const auto schnitt = [&text, n](int k) {
        return (k > 0 && k < n && text.at(k - 1).isHighSurrogate() && text.at(k).isLowSurrogate()) ? k + 1 : k;
    };

    // Widths grow with the length, so a start of the text that is too wide
    // settles that the text does not fit and bounds the search below, without
    // measuring a long text whole.
    int zuBreit = -1; // a length whose start is too wide
    for (int k = 64; k < n; k *= 2) {
        if (!passt(text.left(schnitt(k)))) {
            zuBreit = schnitt(k);
            break;
        }
    }
    if (zuBreit < 0) {
        if (passt(text))
            return text;
        zuBreit = n;
    }

    // The longest start, at least one character shorter than the text, that
    // fits with "...": a binary search over the start's length.
    const QString punkte = QStringLiteral("...");
    const int ohneLetztes = (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate()) ? n - 2 : n - 1;
    int lo = 1;
    int hi = std::min(zuBreit - 1, ohneLetztes);
    int best = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int k = schnitt(mid);
        if (passt(text.left(k) + punkte)) {
            best = k;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best > 0 ? text.left(best) + punkte : punkte;
}

QString TextKuerzen(const QFontMetricsF &metrics, const QString &text, int grenze)
{
    return TextKuerzen([&metrics](const QString &t) { return metrics.horizontalAdvance(t); }, text,
                       grenze);
}

QString AnzeigeAnfang(const QString &text, int breite, const std::function<qreal(const QString &)> &breiteVon)
{
    // The prefix grows by doubling, so that a text of megabytes is neither
    // searched for its line end nor measured beyond what shows.
    qsizetype gesucht = 0;
    for (qsizetype laenge = 32;; laenge *= 2) {
        qsizetype n = std::min(laenge, text.size());
        // Never half of a surrogate pair.
        if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
            ++n;
        qsizetype zeilenEnde = -1;
        for (qsizetype i = gesucht; i < n && zeilenEnde < 0; ++i) {
            if (text.at(i) == QLatin1Char('\n') || text.at(i) == QChar::LineSeparator)
                zeilenEnde = i;
        }
        gesucht = n;
        if (zeilenEnde >= 0) {
            const QString zeile = text.left(zeilenEnde);
            if (breiteVon(zeile) > breite)
                return AnzeigeAnfang(zeile, breite, breiteVon);
            // The line, its end and the next character: the view shows the
            // line and marks that more follows.
            qsizetype bis = zeilenEnde + 1;
            if (bis < text.size())
                bis += text.at(bis).isHighSurrogate() && bis + 1 < text.size() && text.at(bis + 1).isLowSurrogate() ? 2 : 1;
            return text.left(bis);
        }
        if (n == text.size())
            return text;
        if (breiteVon(text.left(n)) > breite)
            return text.left(n);
    }
}

namespace {

constexpr qsizetype kStreuungZeichen = 32;
constexpr std::size_t kStreuungWorte = kStreuungZeichen * sizeof(char16_t) / sizeof(quint64);

quint64 splitMix(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

quint64 mische(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

} // namespace

size_t TextStreuung(QStringView text, size_t seed)
{
    // Longer texts take Qt's hash, which is quick for them.
    if (text.size() > kStreuungZeichen)
        return qHash(text, seed);
    // The NH hash of UMAC: the text's words, two at a time, each plus a key
    // of its own, multiplied and summed; which texts meet depends on the
    // keys alone.
    static const std::array<quint64, kStreuungWorte + 2> schluessel = [] {
        std::array<quint64, kStreuungWorte + 2> k{};
        for (std::size_t i = 0; i < k.size(); ++i)
            k[i] = splitMix(QHashSeed::globalSeed() + (i + 1) * 0x9e3779b97f4a7c15ULL);
        return k;
    }();
    quint64 w[kStreuungWorte] = {};
    const std::size_t bytes = std::size_t(text.size()) * sizeof(char16_t);
    if (bytes > 0)
        std::memcpy(w, text.utf16(), bytes);
    const std::size_t n = (bytes + 15) / 16 * 2;
    unsigned __int128 summe = static_cast<unsigned __int128>(quint64(text.size()) + schluessel[kStreuungWorte])
                            * schluessel[kStreuungWorte + 1];
    for (std::size_t i = 0; i < n; i += 2)
        summe += static_cast<unsigned __int128>(w[i] + schluessel[i]) * (w[i + 1] + schluessel[i + 1]);
    return size_t(mische(quint64(summe) ^ quint64(summe >> 64) ^ mische(seed)));
}

// --- small helpers ---------------------------------------------------------------

QString GetSpaltenName(int spalte)
{
    QString name;
    qint64 n = spalte;
    while (n > 0) {
        const int r = int((n - 1) % 26);
        name.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return name;
}

bool IstZahl(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')))
            return false;
    }
    return true;
}

QString EntferneXMLSonder(const QString &text, int spalte)
{
    QString rest;
    rest.reserve(text.size());
    static const QString weg = QStringLiteral("<>:/;,. ()");
    for (const QChar c : text) {
        if (weg.contains(c))
            continue;
        if (c.unicode() >= 0xA1 && c.unicode() <= 0xFF)
            continue;
        rest += c;
    }

    // Make it a name the reader takes.
    QString name;
    const QList<uint> punkte = rest.toUcs4();
    for (uint u : punkte) {
        const char32_t cp = char32_t(u);
        const QString zeichen = QString::fromUcs4(&cp, 1);
        if (IstXmlNamensZeichen(cp, name.isEmpty()))
            name += zeichen;
        else if (name.isEmpty() && IstXmlNamensZeichen(cp, false))
            name += QLatin1Char('_') + zeichen;
        else
            name += QLatin1Char('_');
    }
    if (name.isEmpty())
        return QStringLiteral("Column") + QString::number(spalte);
    return name;
}

void URL2Titel(const QString &url, QString &titel)
{
    QString rest = url;
    if (rest.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0)
        rest = rest.mid(7);
    if (rest.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0)
        rest = rest.mid(8);
    if (rest.size() > 7) {
        const int slash = int(rest.indexOf(QLatin1Char('/')));
        titel = slash < 0 ? rest : rest.left(slash);
    }
}

QString EntferneZeilenumbruch(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QString GetProgVersion()
{
    return Version::text();
}

} // namespace StringUtils
