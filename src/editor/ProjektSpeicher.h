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

// The fields of an item one by one, as the edit window compares them, takes
// them in and stores them: the five categories together (one path of the
// tree), type, creator, the three dates (by their text), title and text.
enum class Feld { Kategorien, Art, Ersteller, Implementiert, Dokumentiert, Getestet, Titel, Text };
inline constexpr std::array<Feld, 8> AlleFelder{Feld::Kategorien,   Feld::Art,          Feld::Ersteller,
                                                Feld::Implementiert, Feld::Dokumentiert, Feld::Getestet,
                                                Feld::Titel,         Feld::Text};
using FeldListe = QList<Feld>;
// Whether a and b hold the same value in the field, letter case included.
bool GleichesFeld(const ProjektFelder &a, const ProjektFelder &b, Feld feld);
// Gives ziel the value that quelle holds in the field.
void KopiereFeld(ProjektFelder &ziel, const ProjektFelder &quelle, Feld feld);
void KopiereFeld(Projekt &ziel, const Projekt &quelle, Feld feld);
// The fields in which b differs from a, in the order of AlleFelder.
FeldListe Geaendert(const ProjektFelder &a, const ProjektFelder &b);
// Whether b differs from a in any field. With a the fields of a stored row
// (ProjektFelder::aus), whether storing b would change the row: a date
// matches only its date text in the preferred format, an empty date only
// the empty text. ID, Erstellt and the documents play no part.
bool IstGeaendert(const ProjektFelder &a, const ProjektFelder &b);

// The outcome of a store.
enum class Aenderung {
    Gespeichert,
    Fehlt,          // the row is gone
    Fehler,         // a statement or the commit failed, or the ID is not unique
    Konflikt,       // the stored item is no longer what the window last showed of it
    KategorieFehlt, // a category of the item no longer exists
};

// An item as stored: its row and its documents. As the edit window keeps
// one (Bearbeitung), what it last showed of its item, field by field and
// document column by column: what it last took in from the table for each
// (when it loaded the item, took in a refresh, was answered Keep Mine, or
// stored), the base of the user's change. Such a base need not have been
// stored as a whole at any one time.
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
// Whether the item as stored now (gespeichert) is what the edit window last
// showed of it (basis): every field as the window shows it (a date by its
// date text in the preferred format) and every document. ID and Erstellt
// play no part.
bool WieGezeigt(const Stand &gespeichert, const Stand &basis);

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

// What the user changed of an item in the edit window (what the user
// claims, Bearbeitung::Eigene): the fields, with the window's values, and
// the documents added, changed (column by column) or deleted.
struct Eigenes
{
    ProjektFelder werte; // the window's values; those of the fields in felder count
    FeldListe felder;
    DokuSpeicher::Aenderungen dokumente;

    bool leer() const { return felder.isEmpty() && dokumente.leer(); }
};

// What a store writes over the item as stored now (gespeichert): the
// fields the user changed, with the window's values; where that writes a
// date, the date-order rule on the item as the store leaves it (an empty
// "Documented:" takes "Tested:", then an empty "Implemented:" takes
// "Documented:") and what it fills. A store that writes no date leaves the
// dates as stored.
struct Schreiben
{
    ProjektFelder werte; // the item as the store leaves it
    FeldListe felder;    // the fields whose value the store changes
};
Schreiben ZuSchreiben(const ProjektFelder &gespeichert, const Eigenes &eigenes);

// Writes the user's change of item id within the caller's unit of work:
// only when exactly one row has the ID and only while the stored item is
// what the window last showed of it (basis; read as LeseZumSpeichern does).
// The row gets the fields ZuSchreiben names (its dates made from their texts
// at this moment), nothing else; the documents are the caller's. Otherwise
// nothing is written; on Konflikt gespeichert holds the item as stored now.
Aenderung Aendere(Database &db, const QString &id, const Eigenes &eigenes, const Stand &basis, Stand &gespeichert);

// What a store of the edit window came to.
struct Speicherung
{
    Aenderung ergebnis = Aenderung::Fehler;
    // Gespeichert: the item as this store left it, read within its unit;
    // Konflikt: the item as stored now, which the store left alone; a
    // commit whose outcome is unknown (the server connection broke while
    // it ran): the item as the store would have left it.
    Stand stand;
    // Gespeichert: an earlier store whose outcome was unknown had gone
    // through (its item was found as it would have left it).
    bool schonGespeichert = false;
};

// The edit window's store of an item with its documents, in one unit of
// work: the row and the documents together or neither, the categories it
// writes checked again within the unit (a category deleted meanwhile gives
// KategorieFehlt), then committed with what is pending on a local file. On
// any other outcome than Gespeichert nothing of the store stays; a failed
// commit undoes only this store, so earlier pending writes stay pending.
// Failures are written to the debug log; nothing is shown.
//
// ungewiss: the item as an earlier store of the same window would have left
// it, when that store's commit was cut (the outcome unknown); nullptr
// otherwise. A store finds out whether it went through.
//
// SpeichereNeu inserts the item as a new row, with its documents list (rows
// to write and the IDs deleted from it, as DokuSpeicher::Schreibe takes
// them). After an unknown outcome, an item found stored as that store would
// have left it gets what the window holds now beyond that (schonGespeichert).
Speicherung SpeichereNeu(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                         const QStringList &loeschListe, const Stand *ungewiss = nullptr);
// SpeichereAenderung writes the user's change of item id as Aendere does,
// with the documents the user added, changed or deleted: only while the
// item is what the window last showed of it (basis; else Konflikt, with the
// item as stored now), or, after an unknown outcome, as that store would
// have left it (schonGespeichert).
Speicherung SpeichereAenderung(Database &db, const QString &id, const Eigenes &eigenes, const Stand &basis,
                               const Stand *ungewiss = nullptr);
// Writes the documents the user added, changed or deleted of item id alone,
// when the item's row is not stored: only while its documents are still
// what the window last showed of them (basis; else Konflikt). Released into
// what is pending on a local file, not committed.
Speicherung SpeichereDokumente(Database &db, const QString &id, const DokuSpeicher::Aenderungen &dokumente,
                               const Stand &basis);

// The level (1 to 5) of the first category of the item that table
// Kategorien no longer has (deleted after the pop-ups were filled); 0 when
// all are there; no value when the select failed. An empty level and "Top"
// name no category. Within the unit of work that wrote the item, this
// closes the race with a category delete of another user (see
// KategorienBaum::LoescheKategorie).
std::optional<int> FehlendeKategorie(Database &db, const Projekt &projekt);

// The fields the user claims: those claimed before (ansprueche) and those
// whose value in the window (fenster) differs from what the controls showed
// when their bases were taken (gezeigt), in the order of AlleFelder.
FeldListe EigeneFelder(const ProjektFelder &gezeigt, const FeldListe &ansprueche, const ProjektFelder &fenster);

// The edit window taking in its item as stored now (jetzt), field by field.
// A field the user does not claim (EigeneFelder) shows the stored value,
// which becomes its base. A field the user claims keeps the window's value
// and stays the user's: a claim lasts until a store writes it or the user
// takes the stored version. Its base becomes the stored value where that is
// the window's value as well or where the user has been asked and keeps
// their version over it (ueberEigene); otherwise its base stays, so that the
// next store asks.
struct Aufnahme
{
    ProjektFelder felder; // what the window shows afterwards
    Projekt basis;        // the bases afterwards
    FeldListe eigene;     // the fields the user claims (all claimed before)
};
Aufnahme Nimm(const Projekt &basis, const ProjektFelder &gezeigt, const FeldListe &ansprueche,
              const ProjektFelder &fenster, const Projekt &jetzt, bool ueberEigene);

} // namespace ProjektSpeicher
