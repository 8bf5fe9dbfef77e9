#pragma once

#include "PopupZeile.h"

#include <QString>
#include <QStringList>

class Database;

// General helpers shared by every window: unique record IDs, the category
// name cache, the rows of the shared pop-ups and a few small helpers.
namespace Hilfsroutinen {

// --- unique IDs ---------------------------------------------------------------
//
// One counter of seconds on the 1904 scale (GlobaleDaten::LastUniqueID) for
// the IDs of items, categories and documents. The stored counter is the
// preference "LastUniqueID".
//  - Local file: consecutive IDs; each ID is also written to the stored
//    counter (pending with the records that use it), so after a crash the
//    next start never hands out an ID again.
//  - Server: each ID is one statement that advances the stored counter and
//    hands the new value back, so programs sharing the database never draw
//    the same ID; it is never below the current time + 1. A missing counter
//    row is made first; a serialization failure or deadlock is retried.
//    When the server cannot be used there is no ID (an empty text): the
//    clock alone could repeat another program's ID.
// An ID drawn before the counter is loaded (while a database is created at
// start) comes from the clock. Each ID is larger than the one before.

// The next ID as decimal text; empty when a server database gave none.
QString GetUniqueID();
// The next anzahl IDs at once, in ascending order, with one write of the
// counter (an import of many rows); empty when a server database
// gave none.
QStringList GetUniqueIDs(int anzahl);
// The next ID for a database being created, from the counter in memory (at
// least the current time + 1), without reading or writing the open
// database; the creation stores the counter in the new database.
QString GetUniqueIDNeueDatenbank();
// Sets the counter from the stored one, at least to the current time, and
// at least to the largest ID stored in a local file (PruefeUniqueID).
void LadeUniqueID();
// Raises the counter in memory to the largest ID stored in the local file
// (an item's, a document's, a category's ID or Nummer, of up to 18
// digits), so that no stored ID is handed out again; the next ID writes
// the stored counter. Done before the first ID from each newly opened
// local file and after a unit of work failed on it (Database::
// needsIdCheck); a server's counter is kept by the server.
void PruefeUniqueID(Database &db);
// Stores the counter (on a server only when that raises the stored one).
void SpeichereUniqueID();

// --- category name cache ------------------------------------------------------

// The name (Wert) of the category with that Nummer, through the cache
// GlobaleDaten::KategorienPuffer: the first lookup of a number reads table
// Kategorien and caches the result, also "" for an unknown number. A failed
// select gives "" and caches nothing.
QString Nummer2Kategorie(const QString &nummer);

// --- small helpers ------------------------------------------------------------

// The number of the platform the program is built for (2); stored with the
// page setup so that one saved elsewhere is not used.
int GetTargetOS();
// Whether the help volume "Help.vv" is beside the program.
bool GetHelpAvailable();
// Number of decimal digits of n (0 for 0; the sign does not count).
int Absstellen(qint64 n);
// 10 to the power n; 1 for n <= 0; the largest 64-bit value beyond 10^18.
qint64 Faktorisieren(int n);

// --- rows of the shared pop-ups -------------------------------------------------

// Tag of the creator pop-ups' last row "Change menu".
constexpr int ErstellerAendernTag = -1;

// The creator pop-up: an empty row (tag 0), then each creator name n = 1..9
// that is set (tag n: items of that creator store Ersteller n + 1); with
// mitAendern a separator (only after at least one name) and "Change menu".
PopupZeilen ErstellerZeilen(bool mitAendern);

// The font pop-up: "System", a separator, the font names sorted. Tags are
// the names.
PopupZeilen SchriftArtZeilen(QStringList schriften);
// Row to select for a font: the first whose text equals it (letter case
// ignored), else 0 ("System").
int SchriftArtAuswahl(const PopupZeilen &zeilen, const QString &schrift);

// The size pop-up: with mitSystem "System" (tag 0) and a separator, then
// the sizes 8 .. 72 (tag the size).
PopupZeilen SchriftGroessenZeilen(bool mitSystem);
// Row to select for a size: the size's row, else "System" (with it) or "12".
int SchriftGroesseAuswahl(const PopupZeilen &zeilen, int groesse, bool mitSystem);

} // namespace Hilfsroutinen
