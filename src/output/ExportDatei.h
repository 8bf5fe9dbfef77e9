#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;
class QIODevice;
class QSaveFile;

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

// Writes a whole file through schreibe (util/SichereDatei.h, which every
// file writer of the program shares): the bytes go to a temporary file
// beside the target, which replaces the target only when every byte was
// written. False (and the reason in fehler) when the file could not be
// created or written; the target is then as it was. The reason is the
// system's ("No space left on device", "File too large", "Permission
// denied" ...) wherever the system gave one.
bool SchreibeDatei(const QString &pfad, const std::function<void(QIODevice &)> &schreibe,
                   QString *fehler = nullptr);
// The same for a writer that can fail on its own: it returns false with its
// reason in grund (a reason of the disk's comes first).
bool SchreibeDatei(const QString &pfad, const std::function<bool(QIODevice &, QString &grund)> &schreibe,
                   QString *fehler = nullptr);
// The same into a save file already opened for writing (the caller found
// out early that the target can be made).
bool SchreibeDatei(QSaveFile &datei, const std::function<bool(QIODevice &, QString &grund)> &schreibe,
                   QString *fehler = nullptr);

// The system's words for the error number of a write the disk refused (no
// space left, a size or quota limit, no permission, a read-only disk, an
// I/O error); "" for any other number.
QString SystemGrund(int nummer);

// The four file exports, each writing the whole file or none.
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
