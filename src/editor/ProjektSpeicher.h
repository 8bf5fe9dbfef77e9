#pragma once

#include "core/Projekt.h"

#include <QDateTime>
#include <QString>

#include <array>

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

// Reading, inserting and changing one row of table Projekte for the edit
// window. All values are bound; nothing here commits.
namespace ProjektSpeicher {

enum class Status {
    Gefunden, // at least one row
    Fehlt,    // no row with that ID
    Fehler,   // the select failed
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

enum class Aenderung {
    Gespeichert,
    Fehlt,  // the row is gone
    Fehler, // the select or update failed, or the ID is not unique
};
// Updates the item's row: every column but ID and Erstellt, and only when
// exactly one row has the ID.
Aenderung Aendere(Database &db, const Projekt &projekt);

// Whether storing the fields would change the stored row: categories, type,
// creator, the three dates (by their text in the preferred format), title
// and text, letter case included. ID, Erstellt and the documents play no part.
bool IstGeaendert(const Projekt &gespeichert, const ProjektFelder &felder);
// A date field against its stored date: an empty stored date (1715 or
// earlier) matches only the empty text, any other only its date text.
bool IstGeaendertDatum(const QDateTime &gespeichert, const QString &feld);

} // namespace ProjektSpeicher
