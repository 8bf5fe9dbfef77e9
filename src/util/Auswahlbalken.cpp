#include "Auswahlbalken.h"

#include <QtGlobal>

namespace Auswahlbalken {

QColor Grundfarbe(bool fokus)
{
    return fokus ? QColor(61, 128, 223) : QColor(102, 102, 102);
}

QVector<QColor> Linien(bool fokus, int hoehe)
{
    QVector<QColor> linien;
    if (hoehe <= 0)
        return linien;
    const QColor c = Grundfarbe(fokus);
    linien.fill(c, hoehe);
    // Line i (1 .. hoehe - 2) counted from the bottom line up.
    for (int i = 1; i <= hoehe - 2; ++i) {
        const int plus = 2 * i;
        linien[hoehe - 1 - i] = QColor(qMin(255, c.red() + plus), qMin(255, c.green() + plus),
                                       qMin(255, c.blue() + plus));
    }
    return linien;
}

} // namespace Auswahlbalken
