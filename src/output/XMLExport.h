#pragma once

#include "ExportDatei.h"

#include <QString>

class QIODevice;

// The XML file of a list and the cell encoding that the XML file and the
// HTML page share.
//
// XML file: one line, nothing between the pieces and no line end at the
// end, in this order:
//   <?xml version="1.0" encoding="UTF-8" ?><Mac-Vosket><Liste>
//   for every row, in list order:
//     <Zeile>, then for every column whose cell is not empty
//     <name>encoded text</name>, then </Zeile>
//   </Liste></Mac-Vosket>
// No element has attributes. An empty cell writes nothing, so a row of
// empty cells is <Zeile></Zeile>. A cell's element name is its column's
// heading made a name by ElementName; the import looks for the same names.
// The encoded text is KodierXML(text, false): pure ASCII that an XML reader
// gives back as the cell's text, character for character. The only non-ASCII
// bytes a file can hold are the UTF-8 letters of an element name.
//
// Cell encoding, KodierXML(text, html): every character of the text, one
// Unicode code point at a time (a pair of UTF-16 halves is one character):
//   &  ->  &#38;        <  ->  &#60;        >  ->  &#62;
//   blank and the other characters 32 to 127 stay as they are;
//   every other character becomes "&#", its code point in decimal, ";":
//     TAB &#9;, LF &#10;, CR &#13;, ä &#228;, © &#169;, ≠ &#8800;,
//     € &#8364;, 😀 &#128512; (the characters of the old reference set,
//     ‡ † ‰ Œ ‘ ’ “ ” • – — ™ œ Ÿ, ¡ to ÿ and √, read the same);
//   characters that XML 1.0 cannot hold even as a reference (the control
//   characters below 32 other than TAB, LF and CR, unpaired UTF-16 halves,
//   U+FFFE and U+FFFF) are left out.
// With html on, the page's way of showing text comes first:
//   a line end (CR LF, LF or a lone CR) -> <br>
//   ≠ -> &#60;&#62;      … -> ...      ﬁ -> fi      ﬂ -> fl
// and TAB becomes &#9; like any other character.
namespace Exportieren {

QString KodierXML(const QString &text, bool html);

// The element name of a column (from 0) with that heading:
// StringUtils::EntferneXMLSonder(heading, column + 1), so a heading that
// leaves nothing is named Column1, Column2 ... by its column number from 1.
QString ElementName(const QString &ueberschrift, int spalte);

// "<" + the name made an element name + ">", and "</" ... ">"; spalte (from
// 1) names a name that leaves nothing, as in StringUtils::EntferneXMLSonder.
QString SetzeStartTag(const QString &name, int spalte = 0);
QString SetzeEndeTag(const QString &name, int spalte = 0);

// The XML file's bytes.
void SchreibeXML(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile = {});

} // namespace Exportieren
