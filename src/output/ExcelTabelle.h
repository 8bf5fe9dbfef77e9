#pragma once

#include "import/ExcelLeser.h"

#include <QString>

#include <memory>

// The spreadsheet layer: a sheet is made, its cells are set one by one, and
// the cells of a sheet are read back, on real .xlsx workbooks (Office Open
// XML spreadsheets). The list exports write with ExcelTabelle, the
// spreadsheet import reads with ExcelLeser (ExcelLeser.h).
//
// Cell reference
//   The column letters of the column number counted from 1
//   (StringUtils::GetSpaltenName: 1 "A", 26 "Z", 27 "AA") followed directly
//   by the row number counted from 1 in decimal digits, nothing between or
//   around them: list row r and column c (both from 0) are the cell of column
//   c + 1 and row r + 1, so A1 is row 0, column 0, M1 row 0, column 12 and
//   A2 row 1, column 0. Letters may be given in either case; a reference
//   with anything else ("$A$1", "A0", "1A", a blank) names no cell. The
//   workbook's limits hold: columns A to XFD (16,384), rows 1 to 1,048,576.
//
// Workbook as ExcelTabelle writes it
//   - One new workbook per ErstelleExcelTabelle, holding one worksheet
//     ("Sheet1") and nothing else: no heading row, no formats, no widths.
//   - Every cell set to a non-empty text is a string cell (an inline string,
//     t="inlineStr"): never a number, a date, a boolean or a formula, also
//     when the text begins with "=", "+", "-" or "@" or reads as a number.
//     A cell set to the empty text is left out: it reads back as empty.
//   - The text is stored whole, in UTF-8: blanks at either end are kept
//     (xml:space="preserve"), TAB and LF stand as they are; CR, NUL and the
//     other characters below code 32, U+FFFE, U+FFFF and a half of a UTF-16
//     surrogate pair that stands alone (none of which sheet XML may hold)
//     are written as _xHHHH_ (the character's code as four hexadecimal
//     digits: NUL _x0000_, U+FFFF _xFFFF_), and a text that itself holds
//     "_x", four hexadecimal digits and "_" has its "_" written as
//     "_x005F_", so that it reads back unchanged. These are the format's own
//     escapes; a reader that does not undo them shows them as they stand.
//   - A cell holds at most 32,767 characters (the format's limit); a longer
//     text is refused with an error rather than cut.
//   - The workbook reaches its target only complete: it is made in the
//     temporary folder (as ".mac-vosket.xlsx.<hex digits>.tmp"; what an
//     export killed half-way left there is removed by the next one),
//     checked at Schliesse (its sheet must unpack whole and hold every row
//     written) and then replaces the target in one step. Nothing is left at the target
//     or in the temporary folder when any step fails or the workbook is
//     dropped without Schliesse. A failure names the system's reason where
//     it gave one ("No space left on device", "File too large" ...).
//   - Cells are set row by row (rows in ascending order; within a row any
//     column order): a cell above the row being written is refused.
class ExcelTabelle
{
public:
    ExcelTabelle();
    // Drops an unfinished workbook: nothing reaches the target.
    ~ExcelTabelle();
    ExcelTabelle(const ExcelTabelle &) = delete;
    ExcelTabelle &operator=(const ExcelTabelle &) = delete;

    // Starts a new, empty workbook of one sheet that Schliesse writes to
    // pfad. False (and Fehler) when the target cannot be created.
    bool ErstelleExcelTabelle(const QString &pfad);
    // Sets the cell to the text (see above). False (and Fehler) for a
    // reference that names no cell, a cell above the current row, a text
    // too long for a cell, or no workbook started.
    bool SetzeExcelWert(const QString &bezug, const QString &wert);
    bool SetzeExcelWert(int zeile, int spalte, const QString &wert);
    // Writes the workbook to the target. False (and Fehler) when it could
    // not be written; the target is then as it was before.
    bool Schliesse();

    QString Fehler() const { return m_fehler; }

private:
    struct Offen;
    bool fehler(const QString &text);

    std::unique_ptr<Offen> m_offen;
    QString m_fehler;
};

namespace Excel {

// The reference of list row and column (from 0): 0, 0 gives "A1". "" for a
// cell outside the workbook's limits.
QString ZellBezug(int zeile, int spalte);
// Reads a reference into list row and column (from 0); false when it names
// no cell.
bool LeseZellBezug(QStringView bezug, int &zeile, int &spalte);

// The rows of the first sheet of the workbook at pfad, as the check after
// every export counts them: the sheet's part unpacked with its checksum and
// its row tags counted; -1 when the part does not unpack whole or does not
// end with the sheet's end tag. (The library writes its data to files of its
// own first and does not notice when the disk refuses some of it.)
qint64 BlattZeilen(const QString &pfad);

// The limits of a workbook.
constexpr int MaxZeilen = 1048576;
constexpr int MaxSpalten = 16384;
constexpr int MaxZellText = 32767;

} // namespace Excel
