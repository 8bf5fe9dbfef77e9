#pragma once

#include <QDateTime>
#include <QString>

// Reading date texts and date arithmetic. Dates are naive wall-clock values
// (util/Clock.h); "today" comes from Clock. The date format is the
// preference "DatumFormat" (0 "dd.mm.yyyy", 1 "dd/mm/yyyy",
// 2 "mm/dd/yyyy"); format 0 while no preferences object exists.
namespace ZeitUtils {

// The preferred format (0..2) and its separator ("." or "/").
int DatumFormat();
QString DatumTrenn();

// How a date text reads.
enum class DatumLesen {
    Leer,            // the empty text
    FalschesZeichen, // a character other than a digit or the separator
    KeinTag,         // the fields name no real day (31.4., 29.2.2023, a too large field)
    Gueltig,
};

// Reads a date text ("," counts as "."): up to three fields in the order of
// the format, a missing or empty field keeps today's value, fields after
// the third are ignored. Years 0-9 fall in the current decade, 10-50 in
// 2010-2050, 51-99 in 1951-1999; 100 and above stay. The time of day is
// the time of the call.
//  - Leer, FalschesZeichen: datum is not touched.
//  - KeinTag: datum becomes the empty date 1715-01-01.
//  - Gueltig: datum becomes the date read.
DatumLesen LeseDatum(const QString &text, QDateTime &datum);
// True when LeseDatum gives Gueltig.
bool ParseDatum(const QString &text, QDateTime &datum);

// Reads date texts as LeseDatum does, with the preferred format and the
// time of the call taken once, when the reader is made: for reading many
// texts (an import's dates).
class DatumLeser
{
public:
    DatumLeser();
    DatumLesen Lese(const QString &text, QDateTime &datum) const;

private:
    int m_format;
    QString m_trenn;
    QDateTime m_jetzt;
};

// Cuts the text at the separator and sets a, b, c from the first three
// fields that are not empty. Returns false when a field is no whole number
// of digits or does not fit 32 bits; its variable then stays.
bool ZerlegeDatum(const QString &text, const QString &trenn, int &a, int &b, int &c);
// True when the text holds a character that is neither a digit nor the
// separator.
bool FalschDatumZeichen(const QString &text, const QString &trenn);

// 1904-scale seconds of the start of the day the text names (the time of
// the call plays no part), 0 when the text is no valid date.
qint64 Date2Seconds(const QString &text);
// The date text of a count of 1904-scale seconds ("" in 1715 or earlier).
QString Seconds2Date(qint64 seconds);
// Sets the time of day to 00:00:00; the day stays.
void TagesAnfang(QDateTime &datum);
// Days of the month (Gregorian: 1900 and 2100 are no leap years); 0 for a
// month outside 1..12.
int LetztTagVonMonat(int monat, int jahr);

} // namespace ZeitUtils
