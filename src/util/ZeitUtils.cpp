/*
 * Turns date texts typed by the user into naive QDateTime values and does small date arithmetic.
 * LeseDatum makes a DatumLeser, which captures the preferred field order, the separator and the
 * current time once. Lese then rejects stray characters with FalschDatumZeichen, splits the fields
 * with ZerlegeDatum (each read by feldZahl), widens short years and checks that the day exists.
 * ParseDatum and Date2Seconds build on LeseDatum and accept only Gueltig. The preferences come
 * from GlobaleDaten::VorEin, with format 0 and "." while it is null.
 */
#include "ZeitUtils.h"

#include "Clock.h"
#include "StringUtils.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"

#include <QStringList>

#include <limits>

namespace {

// The whole number of a field of digits; false when it is none or does not
// fit an int.
bool feldZahl(QStringView feld, int &wert)
{
    if (feld.isEmpty())
        return false;
    // Accumulates in 64 bits and checks after every digit, so the product cannot overflow before
    // the test: "2147483648" is rejected at its last digit.
    qint64 v = 0;
    for (const QChar c : feld) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (v > std::numeric_limits<int>::max())
            return false;
    }
    // wert is written only on success, so a rejected field leaves the caller's variable as it was.
    wert = int(v);
    return true;
}

} // namespace

namespace ZeitUtils {

int DatumFormat()
{
    if (!GlobaleDaten::VorEin)
        return 0;
    const int f = GlobaleDaten::VorEin->GetDatumFormat();
    // Values outside 0..2 fall back to 0; formats 0 and 1 both read the day first, and only 2
    // reads the month first.
    return (f >= 0 && f <= 2) ? f : 0;
}

QString DatumTrenn()
{
    if (!GlobaleDaten::VorEin)
        return QStringLiteral(".");
    return GlobaleDaten::VorEin->GetDatumTrenn();
}

DatumLesen LeseDatum(const QString &eingabe, QDateTime &datum)
{
    if (eingabe.isEmpty())
        return DatumLesen::Leer;
    return DatumLeser().Lese(eingabe, datum);
}

DatumLeser::DatumLeser() : m_format(DatumFormat()), m_trenn(DatumTrenn()), m_jetzt(Clock::now()) {}

DatumLesen DatumLeser::Lese(const QString &eingabe, QDateTime &datum) const
{
    if (eingabe.isEmpty())
        return DatumLesen::Leer;
    QString text = eingabe;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (FalschDatumZeichen(text, m_trenn))
        return DatumLesen::FalschesZeichen;

    // Today's fields are the defaults: with format 0, the text "5" sets day 5 and keeps the
    // current month and year.
    int tag = m_jetzt.date().day();
    int monat = m_jetzt.date().month();
    int jahr = m_jetzt.date().year();
    bool ok = true;
    switch (m_format) {
    case 2:
        ok = ZerlegeDatum(text, m_trenn, monat, tag, jahr);
        break;
    default:
        ok = ZerlegeDatum(text, m_trenn, tag, monat, jahr);
        break;
    }

    // Short years are widened even when a field failed: if today's year were 2024, 7 would become
    // 2027, 30 would become 2030 and 75 would become 1975; 100 and above stay as typed.
    if (jahr >= 0 && jahr <= 9)
        jahr += (m_jetzt.date().year() / 10) * 10;
    else if (jahr >= 10 && jahr <= 50)
        jahr += 2000;
    else if (jahr >= 51 && jahr <= 99)
        jahr += 1900;

    // Both engines store the years 1 to 9999 only.
    if (!ok || jahr < Clock::ErstesJahr || jahr > Clock::LetztesJahr || !QDate::isValid(jahr, monat, tag)) {
        // Any failure, including a field that was no number, gives 1715-01-01, the empty date, and
        // keeps the reader's time of day.
        datum = Clock::naive(QDate(1715, 1, 1), m_jetzt.time());
        return DatumLesen::KeinTag;
    }
    datum = Clock::naive(QDate(jahr, monat, tag), m_jetzt.time());
    return DatumLesen::Gueltig;
}

bool ParseDatum(const QString &text, QDateTime &datum)
{
    // Reads into a copy so that datum stays unchanged on every failure, including KeinTag, where
    // LeseDatum would write 1715-01-01.
    QDateTime gelesen = datum;
    if (LeseDatum(text, gelesen) != DatumLesen::Gueltig)
        return false;
    datum = gelesen;
    return true;
}

bool ZerlegeDatum(const QString &text, const QString &trenn, int &a, int &b, int &c)
{
    int *ziele[3] = {&a, &b, &c};
    bool ok = true;
    // The fields one after the other, without making a list of them.
    QStringView rest(text);
    for (int k = 0; k < 3; ++k) {
        // An empty separator makes the whole text one field; an empty field, as in "..2024",
        // leaves its variable alone but still uses up its position.
        const qsizetype bis = trenn.isEmpty() ? -1 : rest.indexOf(trenn);
        const QStringView feld = bis < 0 ? rest : rest.left(bis);
        if (!feld.isEmpty() && !feldZahl(feld, *ziele[k]))
            ok = false;
        if (bis < 0)
            break;
        rest = rest.mid(bis + trenn.size());
    }
    return ok;
}

bool FalschDatumZeichen(const QString &text, const QString &trenn)
{
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (trenn.size() == 1 && c == trenn.at(0))
            continue;
        return true;
    }
    return false;
}

qint64 Date2Seconds(const QString &text)
{
    QDateTime datum;
    if (!ParseDatum(text, datum))
        return 0;
    return Clock::toSeconds1904(Clock::naive(datum.date()));
}

QString Seconds2Date(qint64 seconds)
{
    return StringUtils::Date2Text(Clock::fromSeconds1904(seconds));
}

void TagesAnfang(QDateTime &datum)
{
    if (datum.isValid())
        datum = Clock::naive(datum.date(), QTime(0, 0));
}

int LetztTagVonMonat(int monat, int jahr)
{
    switch (monat) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        const bool schalt = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
        return schalt ? 29 : 28;
    }
    default:
        return 0;
    }
}

} // namespace ZeitUtils
