#pragma once

#include "ExportDatei.h"

#include <QString>

class QIODevice;

// The HTML page of a list. Every line ends with LF; "encoded" is
// KodierXML(text, true) (XMLExport.h), so the page is pure ASCII. In order:
//
//   <HTML>
//   <HEAD>
//   <META NAME="generator" CONTENT="Created by Mac-Vosket">
//   <TITLE>Mac-Vosket</TITLE>
//   </HEAD>
//   <h1><DIV align=center>encoded title</DIV></h1>
//   <TABLE border=0>
//   the heading row, without a line end:
//     <TR>, <TD><B>encoded heading</B></TD> per column, </TR>
//   for every row r (from 0):
//     <TR bgColor=#eeeeee >  (r even: rows 0, 2, 4 ... are shaded) or <TR>
//     per column one line: <TD>, the cell piece, </TD>
//     </TR> without a line end
//   </TABLE>
//   <br>
//   <b>encoded "Diese Liste wurde am <date> mit Mac-Vosket erstellt."</b>
//   </HTML>
//
// So "<TR" follows the heading row's "</TR>" directly and each "</TR>"
// stands at the start of the next row's line or of the "</TABLE>" line.
// The cell piece by the cell's own alignment: none, left or any other
// horizontal alignment but centre and right gives
// <DIV align=left>encoded text</DIV>, centre <DIV align=center>...</DIV>,
// right <DIV align=right>...</DIV>; an empty cell keeps its DIV. The footer's
// date is the day of the export in the preferred date format.
namespace Exportieren {

// The head (the first five lines).
void HTMLKopfZeile(QIODevice &ziel);
// The heading row.
void HTMLTitelZeile(const QAbstractItemModel &liste, QIODevice &ziel);
// The lines of one row.
void HTMLInhaltZeile(QIODevice &ziel, const QAbstractItemModel &liste, int zeile);
// From "<br>" to the end.
void HTMLFussZeile(QIODevice &ziel);

// The whole page, under the title (the list window's).
void SchreibeHTML(QIODevice &ziel, const QAbstractItemModel &liste, const QString &titel,
                  const JeZeile &jeZeile = {});

} // namespace Exportieren
