#pragma once

#include "ExportDatei.h"

#include <QString>
#include <QStringList>

class QIODevice;

// The text file and the clipboard text of a list, and the reading of such
// text.
//
// Text of a list (the same for the file and the clipboard)
//   - One record per list row, in list order; nothing before the first
//     record; no header line. An empty list gives no text at all.
//   - A record: the cells of columns 0 to the last column, a TAB (9) between
//     each two neighbours (so always column count - 1 TABs besides those in
//     quoted cells), then the line end.
//   - The line end is LF (10), after every record, the last one too.
//   - A cell is written as it stands, except a cell that holds a TAB, a CR
//     (13) or an LF, or that begins with a double quote (") or with U+FEFF:
//     that cell is written in double quotes, every double quote inside it
//     doubled. An empty cell is no characters, so two TABs meet. (A text
//     that begins with U+FEFF loses it on many ways between programs, the
//     clipboard's among them: quoted, no text begins with it.)
//     Examples: Error -> Error; say "hi" -> say "hi"; a<TAB>b -> "a<TAB>b";
//     line 1<CR><LF>line 2 -> "line 1<CR><LF>line 2"; "x" -> """x""".
//
// The file's bytes
//   - Mac Roman, one byte per character (ä is 8A, € is DB), with no mark,
//     when every character of the text fits Mac Roman and the import
//     (ImportLeser::Dekodiere) reads those bytes back as the same text.
//   - Otherwise the whole file is UTF-8 and begins with the byte-order mark
//     EF BB BF: text with characters beyond Mac Roman (Chinese, emoji,
//     U+FEFF ...), and text whose Mac Roman bytes would read otherwise:
//     bytes that form valid UTF-8 ("Price √© ok" is C3 A9 in Mac Roman, which
//     reads as "é") or that begin like a mark ("Ôªø" is EF BB BF, "ˇ˛" is
//     FF FE). The import takes the mark off and reads the rest as UTF-8, a
//     U+FEFF at the start of the first cell included.
//   So every text the list holds comes back unchanged, except the halves of
//   a UTF-16 surrogate pair that stand alone (no character; UTF-8 cannot
//   hold them): each becomes "?".
//
// The clipboard text is the text itself: the program reads back from the
// clipboard what it put there, unchanged. Another program (or a second copy
// of this one) gets the clipboard's text as UTF-8, the form in which the
// system's clipboard carries text between programs: there, as in the file,
// each half of a UTF-16 surrogate pair that stands alone has become "?".
//
// Reading back (ImportLeser::ZerlegeText): the text is cut into records at LF, CR LF or a
// lone CR outside quotes, and each record into cells at the separator
// outside quotes. A cell that begins with a double quote is quoted: it runs
// to the next double quote that is not doubled, "" inside standing for one
// double quote; what follows the closing quote up to the next separator or
// line end is kept as it stands. Any other cell is taken as it stands. A
// line end after the last record adds no record.
namespace Exportieren {

constexpr char ZeilenEnde = '\n';

// Whether the cell is written in quotes.
bool BrauchtQuotes(const QString &zelle);
// The cell as the text formats write it.
QString QuoteZelle(const QString &zelle);

// The text of the whole list (the clipboard text).
QString ClipboardText(const QAbstractItemModel &liste);

// The text file's bytes.
void SchreibeText(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile = {});

} // namespace Exportieren
