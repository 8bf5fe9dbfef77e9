#include "Drucken.h"

#include "NichtVerfuegbar.h"

// Printing is not part of this version.
namespace Drucken {

void DruckeListe(dclistbox *, bool, const QString &)
{
    NichtVerfuegbar::Melde();
}

void ExportiereListePDF(dclistbox *, bool, const QString &)
{
    NichtVerfuegbar::Melde();
}

} // namespace Drucken
