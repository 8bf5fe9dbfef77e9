#pragma once

#include <QString>

class dclistbox;

// Printing a list: its rows in their current order, the cells of its shown
// columns, with the headings.
namespace Drucken {

// Prints the list with the title on the first page (or writes it as PDF
// when the preferences ask for PDF output).
void DruckeListe(dclistbox *liste, bool mitAuswahl, const QString &titel);
// Writes the list as a PDF file with the title.
void ExportiereListePDF(dclistbox *liste, bool mitAuswahl, const QString &titel);

} // namespace Drucken
