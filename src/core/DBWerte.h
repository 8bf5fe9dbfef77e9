#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Column values as the program reads and writes them, on either engine and
// without a connection: the shared pair of date functions and whole numbers
// as SQLite's CAST reads them.
namespace DBWerte {

// The shared pair that writes and reads every date column. Dates are naive
// wall-clock values (see Clock). The empty date is 1715-01-01 00:00:00; an
// invalid date is written as the empty date, and a NULL, an unreadable
// value or a year of 1715 or less reads as the empty date.
QDateTime readDate(const QVariant &value);
// The calendar day of readDate(value), invalid for the empty date, without
// building the date where the value is in the stored text form (for
// reading many rows).
QDate readDay(const QVariant &value);
QDateTime emptyDate();
bool isEmptyDate(const QDateTime &date);
// The stored text form of a date on a local file ("yyyy-MM-dd HH:mm:ss").
QString dateText(const QDateTime &date);

// SQLite's CAST(text AS INTEGER): optional blanks and sign, then leading
// digits; 0 when there are none; saturates instead of overflowing.
qint64 leadingInteger(const QString &text);
// leadingInteger clamped to the range of int ("12.5" 12, "7px" 7, "x" 0).
int leadingInt(const QString &text);
// A whole-number column (Art, Ersteller) as the program reads it: an
// integer as stored, narrowed to int; any other value (a real, a text, a
// blob, NULL) by leadingInteger of its text, so a real 2.7 reads as 2.
int readInteger(const QVariant &value);

} // namespace DBWerte
