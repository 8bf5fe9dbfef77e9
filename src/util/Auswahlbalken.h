#pragma once

#include <QColor>
#include <QVector>

// The shaded selection bar of the lists: blue while the list has the focus,
// grey when it has not, brightening by 2 per channel and pixel line from the
// bottom up, with the base colour on the top and bottom line. Channels stop at
// 255, however tall the row.
namespace Auswahlbalken {

QColor Grundfarbe(bool fokus);

// One colour per pixel line of a row of the given height, top line first.
QVector<QColor> Linien(bool fokus, int hoehe);

} // namespace Auswahlbalken
