#pragma once

#include <QByteArray>

// The text behind the glyphs of a PDF that QPdfWriter wrote.
//
// QPdfWriter (Qt 6.4) gives each embedded font a map from glyphs back to
// text (ToUnicode) by asking the font which of the first 65,536 characters
// each glyph draws, taking the lowest: where a font draws TAB with the
// blank's glyph, every blank reads back as a TAB (viewers then run words
// together), and a glyph of a character beyond (an emoji) reads back as
// nothing. Copying and searching the PDF then lose those characters.
//
// Ergaenze mends the maps of a finished file: a glyph read as a control
// character or as nothing gets the character of the installed font whose
// glyph it is (the blank for an empty glyph). The mended maps are appended
// as an incremental update, so nothing Qt wrote moves. A file without such
// glyphs, or one this does not understand, comes back unchanged.
namespace PdfTextKarte {

QByteArray Ergaenze(const QByteArray &pdf);

} // namespace PdfTextKarte
