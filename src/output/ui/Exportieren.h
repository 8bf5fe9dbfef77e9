#pragma once

class dclistbox;

// The export commands of a list window: each asks for the file (the
// clipboard export asks nothing), shows the progress window while it writes
// and tells the user when the file could not be written. What they write is
// the list's model, exactly as shown (output/ExportDatei.h and the format
// headers beside it).
namespace Exportieren {

// A text file ("Exportfile.txt").
void ExportiereDatei(dclistbox *liste);
// A new workbook ("Exportfile.xlsx"), opened afterwards in the desktop's
// program for such files.
void ExportiereExcel(dclistbox *liste);
// The same text as the text file, on the clipboard.
void ExportiereClipboard(dclistbox *liste);
// An XML file ("Exportfile.xml").
void ExportiereXML(dclistbox *liste);
// An HTML page named after the list's window ("Projects.html").
void ExportiereHTML(dclistbox *liste);

} // namespace Exportieren
