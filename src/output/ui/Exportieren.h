#pragma once

class dclistbox;

// Exporting a list: its rows in their current order, the cells of its
// shown columns.
namespace Exportieren {

void ExportiereDatei(dclistbox *liste);
void ExportiereExcel(dclistbox *liste);
void ExportiereClipboard(dclistbox *liste);
void ExportiereXML(dclistbox *liste);
void ExportiereHTML(dclistbox *liste);

} // namespace Exportieren
