#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;

// The exports of a list without windows. A list is any table model: the
// exports read its row count, its column count, the heading of each column
// (headerData, horizontal, display role), the text of each cell (display
// role) and, for the HTML page, each cell's alignment (Qt::TextAlignmentRole).
// Nothing else: a row's tag (the main list's item ID) is never written.
//
// The formats are told in TextExport.h (text file and clipboard), XMLExport.h
// (XML file and the cell encoding), HTMLExport.h (HTML page) and
// ExcelTabelle.h (spreadsheet).
namespace Exportieren {

// Called once after each row is written (progress, events).
using JeZeile = std::function<void()>;

// The cell's text and the column's heading as the exports take them.
QString Zelle(const QAbstractItemModel &liste, int zeile, int spalte);
QString Ueberschrift(const QAbstractItemModel &liste, int spalte);

// The four file exports, each writing the whole file or none through
// util/SichereDatei.h, which every file writer of the program shares: the
// target stays as it was when the file could not be written completely, and
// fehler says why, in the system's words wherever it gave a reason.
bool SchreibeTextDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile = {},
                       QString *fehler = nullptr);
bool SchreibeXMLDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile = {},
                      QString *fehler = nullptr);
bool SchreibeHTMLDatei(const QString &pfad, const QAbstractItemModel &liste, const QString &titel,
                       const JeZeile &jeZeile = {}, QString *fehler = nullptr);
// A new workbook (ExcelTabelle.h): list row r, column c in the cell of row
// r + 1, column c + 1 (A1 = row 0, column 0), every cell as a string, no
// heading row.
bool SchreibeExcelDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile = {},
                        QString *fehler = nullptr);

} // namespace Exportieren
