#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Readers of the import sources. Each gives rows of source cells; the
// dialogs map them onto the item fields. No widgets, no database.
//
// Delimited text (a text file, the clipboard):
//  - a row ends at LF, CR LF or a lone CR;
//  - cells are split at the separator;
//  - a cell that begins with a double quote is quoted: it runs to the next
//    quote that is not doubled, a doubled quote inside stands for one, and
//    separators, TABs and line breaks inside are part of the cell (the
//    quoting the text export writes). A quote that never closes takes the
//    rest of the text; text between a closing quote and the next separator
//    is kept as it stands;
//  - a final line end adds no row; an empty text is one empty row.
//
// Bounds: a file or the clipboard comes from elsewhere, and what the import
// keeps of it costs memory and time. It keeps what the workbook reader keeps
// at most (ExcelLeser.h), and refuses a source beyond a bound with the bound
// it passed, counting while it reads and stopping at the first row, cell or
// character past the bound, before the rest is read or kept:
//  - a text file or the clipboard: at most MaxZeilen rows (the clipboard's
//    up to the first empty line, which ends its data), MaxZellen cells in
//    all (empty cells count) and MaxZeichen characters of text (separators
//    and line ends included); a text file larger than MaxTextBytes is
//    refused by its size, before it is read (no character takes more than
//    three bytes), and its bytes are counted against it as they are read;
//  - an XML file: at most MaxZeilen rows and MaxZeichen characters in its
//    cells, MaxXMLTokens tags, attributes and texts and MaxXMLBytes bytes,
//    read by XmlStrom (XmlStrom.h) within its bounds of the markup
//    (attributes and bytes of a tag, nesting, one text or comment, 10,000
//    different names of elements and attributes and 1 MiB of them), all
//    counted as the parser reports what it read;
//  - a file (text or XML) must be a regular file: a device, a pipe or a
//    socket is refused as it is opened, without waiting for a writer.
namespace ImportLeser {

// The rows of the main list's own export of 50,000 items.
constexpr int MaxZeilen = 50000;
// 50,000 rows of the main list's 13 columns.
constexpr qint64 MaxZellen = qint64(MaxZeilen) * 13;
constexpr qint64 MaxZeichen = 40000000;
constexpr qint64 MaxTextBytes = 3 * MaxZeichen;
constexpr qint64 MaxXMLTokens = 8000000;
constexpr qint64 MaxXMLBytes = 3 * MaxZeichen;

// One row: its cells, and whether its line was empty (no character at all).
struct Zeile
{
    QStringList zellen;
    bool leer = false;
};
using Zeilen = QVector<Zeile>;

// The text of a text file's bytes, told by how they begin:
//  - EF BB BF (the UTF-8 mark): the rest is UTF-8;
//  - FF FE or FE FF (the UTF-16 marks): the rest is UTF-16, little or big
//    endian;
//  - no mark: ASCII as it stands; else UTF-8 when the bytes are valid UTF-8
//    (a file of another program), else Mac Roman, one byte per character.
// Only the file's first mark is a mark: a U+FEFF after it is text, also at
// the very start of the first cell. The text export writes Mac Roman only
// where these rules read it back unchanged (TextExport.h).
// False, with why in fehler, for bytes that are no text the import reads:
// UTF-32 (its marks 00 00 FE FF and FF FE 00 00; the latter also begins
// UTF-16 whose first character is U+0000, and is taken for UTF-32 only when
// every four bytes after it read as a character of the planes that hold
// characters), UTF-16 with an odd number of bytes or with half of a
// surrogate pair alone.
bool Dekodiere(const QByteArray &bytes, QString &text, QString &fehler);
// The same; "" for bytes that are no such text.
QString Dekodiere(const QByteArray &bytes);

// How Dekodiere reads the bytes, by the rules above.
enum class TextForm { Utf8Marke, Utf16LE, Utf16BE, Utf32, Ascii, Utf8, MacRoman };
TextForm ErkenneForm(const QByteArray &bytes);

// The rows of a delimited text. An empty separator splits nothing: each
// line is one cell.
Zeilen ZerlegeText(const QString &text, const QString &trenn);

// Number of cells of the first row (0 without rows).
int SpaltenAnzahl(const Zeilen &zeilen);

struct Ergebnis
{
    bool ok = true;
    // Why it failed, for the debug log (the dialogs show their own message).
    QString fehler;
    // The file's bytes are no text the import reads (Dekodiere, or an XML
    // file's encoding that no decoder knows), or it is no regular file;
    // fehler tells the user which.
    bool keinText = false;
    // The source holds more than the import reads; fehler names the bound
    // for the user.
    bool zuGross = false;
    Zeilen zeilen;
};

// Reads the whole text file and splits it; fails for a file that cannot
// be read, for bytes Dekodiere does not take and past a bound.
Ergebnis LeseDatei(const QString &pfad, const QString &trenn);

// The rows of clipboard text: TAB-separated, read up to the first empty
// line (which ends the data; a final line end adds no row); fails past a
// bound.
Ergebnis LeseClipboardText(const QString &text);
// The same rows; none past a bound.
Zeilen LeseClipboard(const QString &text);

// The rows of an XML file as the XML export writes it: for every element
// "Liste" under the root, each child element is a row, and each child
// element of a row that holds text only fills the column whose name equals
// its element name (letter case ignored; the first such column; a later
// element of the same name wins). The cells of a row are as many as there
// are names; text is kept as it stands, white space included. The file is
// read in the encoding it declares (XmlStrom.h). A file that is not
// well-formed, that has a document type declaration (entities are never
// resolved), that declares an encoding no decoder knows or that passes a
// bound fails with no rows.
Ergebnis LeseXML(const QByteArray &daten, const QStringList &namen);
Ergebnis LeseXMLDatei(const QString &pfad, const QStringList &namen);

// Reads one cell of a sheet by its reference ("C12"): true and the cell's
// text (empty for an empty cell), or false when it cannot be read.
using ZellLeser = std::function<bool(const QString &referenz, QString &text)>;

// The rows of a sheet without heading row, sheet row 1 first: each row has
// spaltenAnzahl cells, of which only the sheet columns in gelesen (counted
// from 1) are read, the others stay empty. Reading ends before the first
// row whose read cells are all empty, and after row letzteZeile (the
// sheet's last used row). A cell that cannot be read fails the whole read.
Ergebnis LeseBlatt(const ZellLeser &lese, int letzteZeile, const QList<int> &gelesen, int spaltenAnzahl);

} // namespace ImportLeser
