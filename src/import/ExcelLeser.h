#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// Reading .xlsx workbooks for the spreadsheet import (the writer is
// ExcelTabelle, ExcelTabelle.h, which also holds the cell references).
//
//   - The workbook's first worksheet in the workbook's order.
//   - A string cell (shared or inline, rich text runs joined, phonetic runs
//     left out) gives its text with the _xHHHH_ escapes undone; a formula
//     giving text gives its stored result. A number, a date, a formula's
//     number gives the value as the cell stores it (for example "42" or
//     "3.5"; no number format is applied); a boolean gives "TRUE" or
//     "FALSE"; an error value its text ("#DIV/0!").
//   - An empty cell, a missing cell, a cell outside the used range, a cell
//     right of the read columns and a reference that names no cell give the
//     empty text.
//   - LetzteZeile and LetzteSpalte give the last row and column (from 1)
//     that hold a non-empty read cell: a reader stops there even when no
//     empty row follows.
//
// Bounds: a workbook is data from elsewhere, and a small file can unpack to
// gigabytes. The sheet is read as a stream; only what an import can use is
// kept, what is kept and the work of reading are bounded, and a workbook
// beyond a bound is refused (Oeffne false) with the bound it passed. Reading
// or refusing one costs at most about two seconds and 200 MiB
// (bench/import/bench_excelleser):
//   - only the columns A to M (Excel::GeleseneSpalten) are kept: the import
//     maps no other;
//   - a cell keeps at most Excel::MaxZellZeichen characters: one more than
//     any item field takes, so a longer cell still shows as too long;
//   - at most 50,000 rows: the first filled cell (in the columns read)
//     below row 50,000 refuses the workbook, however few cells the rows
//     hold, and the reading stops there;
//   - at most 650,000 filled cells (50,000 full rows) and as many shared
//     strings are kept, of at most 40,000,000 characters together;
//   - the sheet and the shared strings may hold at most 8,000,000 XML tags
//     and texts, and at most 48 MiB of XML besides the kept texts (the
//     markup, cells right of M, formats ...): this bounds the time;
//   - every part is read by XmlStrom (XmlStrom.h), whose bounds are
//     counted as it reads: no part may declare a document type (DTD): no
//     workbook needs one, and its entities expand without bound; elements
//     nest at most 64 deep; no tag holds more than 256 attributes or 64 KB;
//     no single text or comment is longer than 1 MiB (a cell holds at most
//     32,767 characters); no part holds more than 10,000 different names
//     of elements and attributes, or more than 1 MiB of them (a part of a
//     workbook uses a few dozen, the parser keeps each till the part's
//     end);
//   - a part refused is unpacked 4 MiB further: where that fails, the
//     workbook is told damaged rather than beyond the bound that its
//     damaged bytes passed;
//   - the zip holds at most 10,000 entries, each part is looked up once,
//     and a relationship part or the workbook part unpacks to at most
//     4 MiB.
class ExcelLeser
{
public:
    ExcelLeser();
    ~ExcelLeser();

    // Reads the first sheet of the workbook. False (and Fehler) when the
    // file cannot be read, is not a workbook, is damaged or goes beyond the
    // bounds; the reader is then empty.
    bool Oeffne(const QString &pfad);

    // The text of the named cell; "" for an empty cell or a reference that
    // names no cell.
    QString LeseExcelWert(const QString &bezug) const;
    // The same by list row and column (from 0).
    QString Wert(int zeile, int spalte) const;
    // Last row and column (from 1) holding a non-empty cell; 0 for a sheet
    // without one.
    int LetzteZeile() const { return m_letzteZeile; }
    int LetzteSpalte() const { return m_letzteSpalte; }

    // Why the last Oeffne failed, in a sentence or two for the user: the
    // bound the workbook passed, or what is wrong with the file.
    QString Fehler() const { return m_fehler; }

    // A kept cell in eight bytes: where its text stands in the kept texts,
    // its key (row and column), its length in UTF-16 units and whether it
    // is kept a byte a character.
    struct Zelle
    {
        quint32 anfang;
        quint32 schluessel : 20;
        quint32 laenge : 11;
        quint32 schmal : 1;
    };

    // The bytes of one buffer of kept texts: the size of a huge page, which
    // the buffer takes where the system gives one (ExcelLeser.cpp).
    static constexpr quint32 TextStueck = 1 << 21;
    struct PufferFrei
    {
        void operator()(char *puffer) const;
    };
    using Puffer = std::unique_ptr<char[], PufferFrei>;

private:
    // The kept cells in their keys' order, and their texts one after the
    // other in buffers of TextStueck bytes (a cell showing a shared string
    // points at its text); a cell's anfang counts through them.
    QList<Zelle> m_zellen;
    std::vector<Puffer> m_texte;
    int m_letzteZeile = 0;
    int m_letzteSpalte = 0;
    QString m_fehler;
};

namespace Excel {

// Reads one cell of the first sheet of the workbook at pfad: the whole file
// is read for it, so a reader of many cells keeps an ExcelLeser instead.
// "" also when the file cannot be read.
QString LeseExcelWert(const QString &pfad, const QString &bezug);

// The columns a reader keeps: A to M, the main list's 13.
constexpr int GeleseneSpalten = 13;
// The characters (code points) a reader keeps of one cell.
constexpr int MaxZellZeichen = 1001;

// The format's escape of a character: "_x", four hexadecimal digits, "_"
// at position i of the text.
bool IstEscape(const QString &text, qsizetype i);

} // namespace Excel
