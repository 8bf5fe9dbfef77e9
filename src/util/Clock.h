#pragma once

#include <QDateTime>

// The program's one clock. Every "today" and "now" comes from here, so that a
// test can set the time.
//
// Dates are naive wall-clock values: a QDateTime in Qt::UTC holding the local
// date and time fields as the user's clock shows them. No time-zone or
// daylight-saving conversion ever happens on them; adding days or seconds is
// plain calendar arithmetic.
//
// Seconds on the 1904 scale (IDs, date totals) count from 1904-01-01 00:00 of
// that wall clock: days * 86400 + seconds of the day.
namespace Clock {

// The years a date may have: both database engines store 1 to 9999.
constexpr int ErstesJahr = 1;
constexpr int LetztesJahr = 9999;

// The current local wall-clock time, whole seconds, as a naive date.
QDateTime now();
QDate today();

// Test seam: a fixed "now". An invalid value goes back to the system clock.
void setNow(const QDateTime &fixed);
// Moves a fixed clock on (does nothing while the system clock is used).
void advance(qint64 seconds);

// A naive date from its fields (invalid when the fields are).
QDateTime naive(const QDate &date, const QTime &time = QTime(0, 0));
// Any QDateTime reduced to its wall-clock fields as a naive date.
QDateTime toNaive(const QDateTime &any);

// 1904-scale seconds of a naive date, by plain arithmetic.
qint64 toSeconds1904(const QDateTime &naiveDate);
// The naive date of a count of 1904-scale seconds (negative counts allowed);
// invalid (the empty date to every reader) outside the years 1 to 9999.
QDateTime fromSeconds1904(qint64 seconds);

// The current time on the 1904 scale.
qint64 nowSeconds1904();

} // namespace Clock
