#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QFontMetricsF;

// Small text helpers every window uses: date text in the preferred format,
// message templates, Mac Roman text, shortening to a width, spreadsheet
// column letters, XML element names, titles from URLs. No state.
namespace StringUtils {

// --- dates (naive dates, see util/Clock.h) ---

// The date as text in the preferred format (0 "dd.mm.yyyy", 1 "dd/mm/yyyy",
// 2 "mm/dd/yyyy"; format 0 while no preferences object exists). An invalid
// date and every date in 1715 or earlier (the empty date) give "".
QString Date2Text(const QDateTime &date);
// The same in the given format (as ZeitUtils::DatumFormat gives it; any
// other number is format 0), for callers that write many dates.
QString Date2Text(const QDateTime &date, int format);
// "" gives the empty date 1715-01-01 (time of day of the call). A text with
// a character other than digits and the separator gives an invalid date; a
// text of such characters that names no real day gives the empty date.
// Callers that need a valid date check the text with ZeitUtils::ParseDatum.
QDateTime Text2Date(const QString &text);
// The text rewritten in the preferred format when it reads as a date ("3,4"
// becomes "03.04.2026"), otherwise unchanged.
QString DatumTrennKorrekt(const QString &text);

// --- message templates ---

// Replaces "^1".."^n" by the values and "^P" by the program name in one
// pass: text that a value brings in is never replaced again, and a
// placeholder the form does not know stays as it is.
QString ErsetzeText(const QString &vorlage);
QString ErsetzeText(const QString &vorlage, const QString &wert1);
QString ErsetzeText(const QString &vorlage, const QString &wert1, const QString &wert2);
QString ErsetzeText(const QString &vorlage, const QString &wert1, const QString &wert2,
                    const QString &wert3, const QString &wert4, const QString &wert5);

// The program's name as message templates put it in for "^P".
QString ProgrammName();

// --- Mac Roman ---

// The text as Mac Roman bytes; a character Mac Roman lacks becomes "?".
QByteArray TextEncode(const QString &text);
// The text as Mac Roman can hold it (characters it lacks become "?").
QString TextEncodeText(const QString &text);

// --- shortening to a width ---

// The text when its width (fraction dropped) is at most the limit, else the
// longest start of it, at least one character shorter, followed by "..."
// that fits; "..." alone when none fits; "" for a limit of 0 or less. A
// character is a code point: a surrogate pair is never split. Takes a
// logarithmic number of measures, never of the whole of a long text.
QString TextKuerzen(const std::function<qreal(const QString &)> &breite, const QString &text,
                    int grenze);
QString TextKuerzen(const QFontMetricsF &metrics, const QString &text, int grenze);

// The start of a text that a list shows in a cell of the given width (in
// pixels; breiteVon tells a text's width), for a view that draws only the
// first line and shortens it with its own "…": laying out a text of
// megabytes for that would cost seconds at every paint. The view shows the
// start the same as the whole text:
//  - a first line (up to LF or U+2028, the line ends of Qt's item views)
//    wider than the cell: a start of it wider than the cell, at most about
//    twice as long as one just wider (and at least 32 characters);
//  - a first line that fits, with more after it: the line, its end and the
//    next character, so that the view still marks that more follows;
//  - else the whole text.
// A surrogate pair is never split.
QString AnzeigeAnfang(const QString &text, int breite, const std::function<qreal(const QString &)> &breiteVon);

// A hash of a text for tables of texts that the program fills from files
// and rows: Qt's qHash of a text of fewer than eight characters costs some
// thirty times that of a longer one on some processors (about 130 ns
// against 4), and most such keys are that short. Keyed from Qt's seed, so
// that no file can make its texts meet in one place; seed is mixed in as
// qHash's.
size_t TextStreuung(QStringView text, size_t seed = 0);

// --- small helpers ---

// Spreadsheet column letters of a column number from 1: 1 "A", 26 "Z",
// 27 "AA", 702 "ZZ", 703 "AAA". "" below 1.
QString GetSpaltenName(int spalte);
// True when every character is a digit or "-" (also for "").
bool IstZahl(const QString &text);
// An XML element name made from a column heading: removes "<>:/;,.() " and
// the characters U+00A1..U+00FF; a heading that is then a valid name stays
// so, any other result is made one ("_" for characters a name cannot hold, a
// leading "_" when the first cannot start a name, "Column<spalte>" when
// nothing is left).
QString EntferneXMLSonder(const QString &text, int spalte = 0);
// The code point may stand in an element name the XML import reads, as
// its first character (amAnfang) or after it (XmlNamensZeichen.cpp).
bool IstXmlNamensZeichen(char32_t zeichen, bool amAnfang);
// Proposes a document title from a URL: without "http://" or "https://",
// the part before the first "/", when the rest has 8 characters or more.
// Otherwise the title stays.
void URL2Titel(const QString &url, QString &titel);
// The text without carriage returns and line feeds.
QString EntferneZeilenumbruch(const QString &text);
// "major.minor", or "major.minor.fix" when the fix level is 1 or more.
QString GetProgVersion();

} // namespace StringUtils
