#include "Exportieren.h"

#include "NichtVerfuegbar.h"

// Exporting is not part of this version.
namespace Exportieren {

void ExportiereDatei(dclistbox *)
{
    NichtVerfuegbar::Melde();
}

void ExportiereExcel(dclistbox *)
{
    NichtVerfuegbar::Melde();
}

void ExportiereClipboard(dclistbox *)
{
    NichtVerfuegbar::Melde();
}

void ExportiereXML(dclistbox *)
{
    NichtVerfuegbar::Melde();
}

void ExportiereHTML(dclistbox *)
{
    NichtVerfuegbar::Melde();
}

} // namespace Exportieren
