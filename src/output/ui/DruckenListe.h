#pragma once

#include <QString>

class dclistbox;

// Printing a list and writing it as PDF: its rows in their current order,
// the cells of its shown columns, with the headings, the title on the first
// page and a footer on every page (output/Drucken.h lays the pages out).
namespace Drucken {

// Prints the list: as a PDF file when the preference "DruckenPDF" is set
// (as ExportiereListePDF), through the CUPS commands when "DruckenCUPS"
// is set (Linux), else through Qt's print dialog on the stored page setup,
// at most 600 dpi, in the printed list's font, once per copy. mitAuswahl is
// passed on unchanged; every caller passes false.
void DruckeListe(dclistbox *liste, bool mitAuswahl, const QString &titel);
// Writes the list as a PDF file: asks for the settings ("Export to PDF"),
// lays the pages out, asks for the file ("Mac-Vosket.pdf" proposed), writes
// it and opens it.
void ExportiereListePDF(dclistbox *liste, bool mitAuswahl, const QString &titel);
// The PDF path of both: pdfLauf is true when the export command started it.
void DruckeListePDF(dclistbox *liste, bool mitAuswahl, const QString &titel, bool pdfLauf);

} // namespace Drucken
