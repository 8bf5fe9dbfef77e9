#pragma once

#include <QString>

class QPainter;

// One line of text at a point, for printed and PDF pages and for pictures
// that are printed: on any QPainter (a printer page, a QImage, a PdfDokument
// page). Coordinates are whole numbers in the painter's units (device
// pixels; points on a PDF page), from the top-left corner, y the baseline.
//
// The painter's font (family, size) is the font of the text, and the
// painter's device is its one measure: every width is the text's width on
// that device, made whole by dropping the fraction. Each call draws its text
// bold or not as asked and leaves the painter's font not bold.
//
// TAB, CR and LF are drawn as blanks, so a text always stays on its line.
// With kuerzen the text is shortened to the width with "..." (TextKuerzen).
namespace StringUtils {

// x is the text's left end.
void PrintStringLeft(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett);
void PrintStringLeft(QPainter &g, const QString &text, int x, int y, int breite, bool fett); // shortened
void PrintStringLeft(QPainter &g, const QString &text, int x, int y, bool fett);             // never shortened

// x is the text's right end: the text starts at x minus its whole width.
void PrintStringRight(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett);
void PrintStringRight(QPainter &g, const QString &text, int x, int y, int breite, bool fett);
void PrintStringRight(QPainter &g, const QString &text, int x, int y, bool fett);

// x is the text's centre: the text starts at x minus half its whole width,
// made whole on a raster device and kept with its half unit on a PDF page.
void PrintStringCenter(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett);
void PrintStringCenter(QPainter &g, const QString &text, int x, int y, int breite, bool fett);
void PrintStringCenter(QPainter &g, const QString &text, int x, int y, bool fett);

// The text as one printed line: TAB, CR and LF become blanks.
QString DruckZeile(const QString &text);
// TextKuerzen (util/StringUtils.h) with the painter's font on its device.
QString TextKuerzen(QPainter &g, const QString &text, int breite);
// The text's width with the painter's font on its device, fraction dropped.
int StringWidth(QPainter &g, const QString &text);
// The line height of the painter's font on its device.
int TextHeight(QPainter &g);

} // namespace StringUtils
