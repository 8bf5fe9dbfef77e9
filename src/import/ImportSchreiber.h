#pragma once

#include "ImportPruefung.h"
#include "core/FehlerGrund.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Database;

// Writes checked import rows (the 13 cells of the main list's columns) as
// new items of table Projekte.
//
// The rows are one unit of work with one prepared insert for all of them.
// A row the database refuses is rolled back alone (its reason goes to the
// debug log) and the others are stored: on the server each row is a unit
// of its own within the import's (a savepoint), on the local file SQLite
// takes back a failed statement by itself. The import ends with the COMMIT
// of everything pending (Database::Work::commitAll), and the counts are
// that COMMIT's: when it fails, every row counts as failed and none reaches
// the file later, so importing the rows again doubles nothing.
//
// The categories are read again within the unit, and a row whose category
// cells no longer name one category each (another user deleted or renamed
// it since the rows were checked) is not written. No category delete of
// another user comes between that read and the unit's end: on the server
// the unit locks out the delete's check first (the delete waits for the
// import, or the import for the delete and then reads what it left); on a
// local file the read keeps other programs from committing until the unit
// ends. So no item is ever stored under a category that no longer exists.
//
// On a local file the import waits for another program's lock once, when
// its unit begins: the IDs are drawn within the unit.
//
// A row that waited for another user's lock until the wait ran out, or lost
// the server connection, ends the import at once with nothing stored: every
// further row would wait or fail alike. So does a row after which the local
// file's engine no longer holds the transaction (SQLite drops it whole on a
// full disk): a further row would be stored on its own, outside the unit.
namespace ImportSchreiber {

struct Ergebnis
{
    int zeilen = 0;
    // Rows that were not stored (all of them when the unit failed).
    int fehlgeschlagen = 0;
    // Of those, the rows not written because a category they name no
    // longer exists, and the first of them (counted from 1; 0 for none).
    int kategorieFehlt = 0;
    int ersteOhneKategorie = 0;
    // Nothing was stored because another user held what the import needed
    // or the server connection broke (Meldung says which); Keiner otherwise.
    FehlerGrund::Ausfall ausfall = FehlerGrund::Ausfall::Keiner;
    // The import was ended with nothing stored (not row by row).
    bool abgebrochen = false;
    // Why, where ausfall does not say it: the database's reason for the
    // user (FehlerGrund), such as a full disk; empty otherwise.
    QString grund;
};

// The item values of one row with its new ID, in the order of
// DBSchema::ProjekteSpalten(): type (1 when no name matches), creator (n + 1
// for creator text n, 0 for none), dates the day of the date text at the
// time of day jetzt (the empty date for an empty cell), categories as Nummer
// ("Top" for an empty level), text and title unchanged.
struct Kontext
{
    ImportPruefung::KategorieSuche kategorien;
    ImportPruefung::DatumSuche daten;
    ProjektListe::ErstellerNamen ersteller;
    QDateTime jetzt;
    // The stored value of each date text (its day at the time jetzt).
    QHash<QString, QVariant> werte;
};
// With kategorien, it tells whether every non-empty category cell names one
// category (false: the row's values hold an empty Nummer from that level on).
QVariantList Werte(const Database &db, const QString &id, const QStringList &zeile, Kontext &kontext,
                   bool *kategorien = nullptr);

Ergebnis Importiere(Database &db, const QVector<QStringList> &zeilen,
                    const ProjektListe::ErstellerNamen &ersteller);

// The message after an import with failed rows ("" when none failed).
QString Meldung(const Ergebnis &ergebnis);

// Test seam: run within the import's unit of work right after it has read
// the categories, before the first row is written; an empty function for
// none.
void SetzeNachKategorien(std::function<void()> haken);

} // namespace ImportSchreiber
