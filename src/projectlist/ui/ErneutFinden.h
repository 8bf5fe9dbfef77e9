#pragma once

#include <QString>

class dclistbox;

// "Find next": goes on with a search of the find dialog.
namespace ErneutFinden {

// Searches the list from the row after the one in the parameters and
// returns the parameters with the row found. Past the last row (or with no
// parameters) it beeps; the row then reads -1, so the next call starts at
// the top. A stored column the list does not have searches every column.
QString ErneutFinden(dclistbox *liste, const QString &parameter);

// The search over a list control (the "..." row is never searched). The
// row found becomes the list's current row and only selection (deselected
// again without markieren) and is scrolled into view.
int SucheUndZeige(dclistbox *liste, int spaltePosition, int vergleich, const QString &text, int ab,
                  bool markieren);

} // namespace ErneutFinden
