#pragma once

#include "Clock.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// How the calendar pop-up lays out a month: 42 day buttons in six rows of
// seven (Monday to Sunday), button k (1..42) in column (k - 1) % 7 and row
// (k - 1) / 7. Gregorian calendar; years 1 to 9999.
struct KalenderMonat
{
    int jahr = 1;
    int monat = 1;
    int offset = 1;     // the weekday of day 1 (Monday 1 .. Sunday 7): its button
    int letzterTag = 31; // days of the month
    int tag = 1;        // the selected day, never beyond the month's end

    // The button that shows the day.
    int Knopf(int t) const { return offset + t - 1; }
    // The day a button shows, 0 for a hidden button.
    int TagAuf(int knopf) const
    {
        const int t = knopf - offset + 1;
        return (t >= 1 && t <= letzterTag) ? t : 0;
    }
    int GewaehlterKnopf() const { return Knopf(tag); }
};

namespace Kalender {

constexpr int ErstesJahr = Clock::ErstesJahr;
constexpr int LetztesJahr = Clock::LetztesJahr;

// The layout of the month; the year is kept within 1..9999, the month within
// 1..12, the day within 1 and the month's last day.
KalenderMonat LegeMonatAn(int tag, int monat, int jahr);

// Where the pop-up of the given size opens for the corner (the calendar
// button's top-left on the screen). With one screen it opens upwards when it
// would reach the screen's bottom and to the left when it would reach the
// right edge; with several screens it opens at the corner.
QPoint Platz(const QPoint &ecke, const QSize &groesse, const QList<QRect> &bildschirme);

} // namespace Kalender
