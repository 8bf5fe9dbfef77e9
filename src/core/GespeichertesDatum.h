#pragma once

// The stored text form of a date on a local file ("yyyy-MM-dd HH:mm:ss"),
// read field by field: shared by Database's date readers and the SQL
// function mv_day.
#include <QDate>
#include <QTime>

namespace GespeichertesDatum {

// Reads the count digits of s at from as a number; false on any other
// character. s holds UTF-16 or UTF-8 code units.
template<typename C>
inline bool digits(const C *s, int from, int count, int &value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const auto c = s[i];
        if (c < C('0') || c > C('9'))
            return false;
        value = value * 10 + int(c - C('0'));
    }
    return true;
}

// The fields of a date and time.
struct Felder
{
    int y, m, d, h, mi, se;
};

// The stored text form "yyyy-MM-dd HH:mm:ss" read field by field from its n
// code units. QDateTime's parser looks up the local time zone for every
// value, which costs more than the rest of reading a row. False for any
// other form and for fields that make no valid date or time.
template<typename C>
inline bool storedDateForm(const C *s, qsizetype n, Felder &f)
{
    return n == 19 && s[4] == C('-') && s[7] == C('-') && s[10] == C(' ') && s[13] == C(':') && s[16] == C(':')
        && digits(s, 0, 4, f.y) && digits(s, 5, 2, f.m) && digits(s, 8, 2, f.d) && digits(s, 11, 2, f.h)
        && digits(s, 14, 2, f.mi) && digits(s, 17, 2, f.se) && QDate::isValid(f.y, f.m, f.d)
        && QTime::isValid(f.h, f.mi, f.se);
}

} // namespace GespeichertesDatum
