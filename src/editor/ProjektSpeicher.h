#pragma once

#include "core/Projekt.h"
#include "editor/DokuZeile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Database;

// An item as the edit window's controls hold it.
struct ProjektFelder
{
    // The Nummer of the chosen category per level; "" when none is chosen.
    std::array<QString, 5> kategorie;
    // The chosen type row + 1 (1 "Error", 2 "Function"); 0 with none chosen.
    int art = 0;
    // 0 with no creator row chosen, 1 for the empty row, n + 1 for the row
    // of creator number n.
    int ersteller = 0;
    // The texts of the three date fields.
    QString implementiert;
    QString dokumentiert;
    QString getestet;
    QString titel;
    QString text;

    // The fields of a stored item (dates as date text; "" for the empty date).
    static ProjektFelder aus(const Projekt &projekt);
};

// Reading, inserting and changing one row of table Projekte, and the edit
// window's whole store of an item with its documents. All values are bound;
// only the Speichere functions end a unit of work of their own.
namespace ProjektSpeicher {

// The outcome of a read.
enum class Status {
    Gefunden, // at least one row (LeseStand: exactly one, and its documents)
    Fehlt,    // no row with that ID
    Fehler,   // the select failed (LeseStand: also an ID that is not unique)
};

struct Geladen
{
    Status status = Status::Fehler;
    int anzahl = 0;  // rows with that ID
    Projekt projekt; // the first of them
};

Geladen Lade(Database &db, const QString &id);

// The row the window stores: the fields' values, the dates made from the
// texts at this moment, the item's ID and its created date.
Projekt AusFeldern(const ProjektFelder &felder, const QString &id, const QDateTime &erstellt);

// Inserts the item as a new row (every column). False when the database
// refused it.
bool Einfuegen(Database &db, const Projekt &projekt);

// The outcome of a store.
enum class Aenderung {
    Gespeichert,
    Fehlt,          // the row is gone
    Fehler,         // a statement or the commit failed, or the ID is not unique
    Konflikt,       // the stored item is no longer the one that was loaded
    KategorieFehlt, // a category of the item no longer exists
};

// An item as the edit window loaded it: its row and its documents.
struct Stand
{
    Projekt projekt;
    DokuZeilen dokumente;
};

// Whether two rows hold the same values in every column, letter case and
// the time of day of the dates included.
bool GleicheZeile(const Projekt &a, const Projekt &b);
// Whether two lists hold the same documents, in any order: every column
// compared (the change marks of the list play no part).
bool GleicheDokumente(const DokuZeilen &a, const DokuZeilen &b);

// Reads the item's row and documents as they are stored now. Fehlt without
// a row, Fehler when a select failed or the ID is not unique; stand is set
// only on Gefunden.
Status LeseStand(Database &db, const QString &id, Stand &stand);
// LeseStand for a store within the caller's unit of work: no other store
// can come between this read and the unit's end (on the server the row
// stays locked until then; on a local file the read keeps other programs
// from committing, and the write fails while another program holds the
// file).
Status LeseZumSpeichern(Database &db, const QString &id, Stand &gespeichert);

// Updates the item's row (every column but ID and Erstellt), only when
// exactly one row has the ID and only while the stored row and documents
// are still those that were loaded (read as LeseZumSpeichern does, within
// the caller's unit of work). Otherwise nothing is written; on Konflikt
// gespeichert holds the item as stored now.
Aenderung Aendere(Database &db, const Projekt &projekt, const Stand &geladen, Stand &gespeichert);

// What a store of the edit window came to.
struct Speicherung
{
    Aenderung ergebnis = Aenderung::Fehler;
    // Gespeichert: the item as this store left it, read within its unit;
    // Konflikt: the item as stored now, which the store left alone.
    Stand stand;
};

// The edit window's store of an item with its documents list (rows to
// write and the IDs deleted from it, as DokuSpeicher::Schreibe takes them),
// in one unit of work: the row and the documents together or neither, the
// item's categories checked again within the unit (a category deleted
// meanwhile gives KategorieFehlt), then committed with what is pending on a
// local file. On any other outcome than Gespeichert nothing of the store
// stays; a failed commit undoes only this store, so earlier pending writes
// stay pending. Failures are written to the debug log; nothing is shown.
//
// SpeichereNeu inserts the item as a new row.
Speicherung SpeichereNeu(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                         const QStringList &loeschListe);
// SpeichereAenderung updates the item's row as Aendere does: only while the
// item is still as geladen holds it (else Konflikt, with the item as stored
// now).
Speicherung SpeichereAenderung(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                               const QStringList &loeschListe, const Stand &geladen);
// Writes the documents list of item id alone, when the item's row is not
// stored: only while its documents are still as geladen holds them (else
// Konflikt). Released into what is pending on a local file, not committed.
Speicherung SpeichereDokumente(Database &db, const QString &id, const DokuZeilen &dokumente,
                               const QStringList &loeschListe, const Stand &geladen);

// The level (1 to 5) of the first category of the item that table
// Kategorien no longer has (deleted after the pop-ups were filled); 0 when
// all are there; no value when the select failed. An empty level and "Top"
// name no category. Within the unit of work that wrote the item, this
// closes the race with a category delete of another user (see
// KategorienBaum::LoescheKategorie).
std::optional<int> FehlendeKategorie(Database &db, const Projekt &projekt);

// The fields of an item one by one, as the edit window compares them and
// takes them in: the five categories together (one path of the tree), type,
// creator, the three dates (by their text), title and text.
enum class Feld { Kategorien, Art, Ersteller, Implementiert, Dokumentiert, Getestet, Titel, Text };
inline constexpr std::array<Feld, 8> AlleFelder{Feld::Kategorien,   Feld::Art,          Feld::Ersteller,
                                                Feld::Implementiert, Feld::Dokumentiert, Feld::Getestet,
                                                Feld::Titel,         Feld::Text};
// Whether a and b hold the same value in the field, letter case included.
bool GleichesFeld(const ProjektFelder &a, const ProjektFelder &b, Feld feld);
// Gives ziel the value that quelle holds in the field.
void KopiereFeld(ProjektFelder &ziel, const ProjektFelder &quelle, Feld feld);
// The fields of the edit window after taking in the item as stored now
// (jetzt), field by field: a field the user changed (fenster differs from
// geladen, what the window showed when it loaded the item) keeps the
// window's value; every other takes the value stored now.
struct Uebernahme
{
    ProjektFelder felder;
    // A field the user changed was changed in the table as well between two
    // reads of the item (vorher, jetzt), to another value than the window's.
    bool ueberschneidung = false;
};
Uebernahme Uebernommen(const ProjektFelder &geladen, const ProjektFelder &fenster, const Projekt &vorher,
                       const Projekt &jetzt);
// Whether b differs from a in any field. With a the fields of a stored row
// (ProjektFelder::aus), whether storing b would change the row: a date
// matches only its date text in the preferred format, an empty date only
// the empty text. ID, Erstellt and the documents play no part.
bool IstGeaendert(const ProjektFelder &a, const ProjektFelder &b);

} // namespace ProjektSpeicher
