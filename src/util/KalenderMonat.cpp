/*
 * Builds the calendar pop-up's month layout from clamped values, and decides where the pop-up
 * opens when there is one screen.
 */
#include "KalenderMonat.h"

#include "ZeitUtils.h"

#include <QDate>

namespace Kalender {

KalenderMonat LegeMonatAn(int tag, int monat, int jahr)
{
    KalenderMonat m;
    m.jahr = qBound(ErstesJahr, jahr, LetztesJahr);
    m.monat = qBound(1, monat, 12);
    m.offset = QDate(m.jahr, m.monat, 1).dayOfWeek();
    m.letzterTag = ZeitUtils::LetztTagVonMonat(m.monat, m.jahr);
    // The day is clamped only after letzterTag is known, so day 31 in a 30-day month becomes 30.
    m.tag = qBound(1, tag, m.letzterTag);
    return m;
}

QPoint Platz(const QPoint &ecke, const QSize &groesse, const QList<QRect> &bildschirme)
{
    if (bildschirme.size() != 1)
        return ecke;
    const QRect s = bildschirme.first();
    QPoint p = ecke;
    // The sums are 64-bit so a corner near the int limit cannot overflow; a pop-up that exactly
    // reaches the edge is already flipped.
    if (qint64(s.y()) + s.height() <= qint64(ecke.y()) + groesse.height())
        p.setY(ecke.y() - groesse.height());
    if (qint64(s.x()) + s.width() <= qint64(ecke.x()) + groesse.width())
        p.setX(ecke.x() - groesse.width());
    return p;
}

} // namespace Kalender
