#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the File menu's database commands, the choose-database window and the
// quit share: opening a local database file the user picks, and committing
// the open database before it is closed or replaced.
namespace DatenbankWahl {

enum class Ausgang {
    Abgebrochen, // no file chosen
    Geoeffnet,   // the file is the open database
    Ungueltig,   // the file could not be opened (the message was shown)
    Beendet,     // the version check asked for the end of the program
};

// The one road to open a local database file:
//  1. the open dialog with the current and the version-1 database types;
//     nothing chosen: Abgebrochen, nothing else happens;
//  2. vorDemOeffnen (the caller closes what the new database replaces);
//  3. the version check (write protection, conversion of a version-1 file,
//     a database last used by a newer version, the upgrade), which may end
//     the program: Beendet;
//  4. the file opened;
//  5. not opened: the message that the database is in use by another
//     program (DBAktualisieren::InBenutzungText) or "You selected no valid
//     database.", followed by nachsatz; Ungueltig;
//  6. opened: it becomes GlobaleDaten::Datenbank, DatenbankPfad its absolute
//     path (the converted file's after a conversion) and DatenbankTyp
//     DatenbankArt::Lokal; Geoeffnet.
Ausgang OeffneLokal(const std::function<void()> &vorDemOeffnen, const QString &nachsatz = QString());

// Why the open database is committed before it goes.
enum class Anlass {
    Wechsel, // it is closed or replaced by another (File menu)
    Beenden, // the program quits
};

// Commits the open database before it is closed or replaced (quit, switch).
// A commit that fails is logged as every database error (Debug::
// DBErrorDebug). When what it would lose holds changes of the user's
// (category changes, creator names, settings, documents that no edit
// committed; not the window places, open flags and the ID counter the
// program keeps for itself, Database::pendingChanges), the user is asked
// through Prompts::choose, with the reason and those kinds named: "Try
// Again" commits once more (after the user freed space, or the other
// program let go of the file), as often as the user asks; the other answer
// goes on without them (they are taken back). False when they were not
// committed.
bool Sichere(Anlass anlass = Anlass::Wechsel);
// Sichere, then closes the open database and clears the global.
void Schliesse();

// The first line of the question of Sichere.
QString VerlorenText();
// The question of Sichere for db's last failure and the kinds of change.
QString NichtGespeichertText(const Database &db, const QList<Database::Change> &aenderungen, Anlass anlass);
// Its answers.
QStringList NichtGespeichertKnoepfe(Anlass anlass);

// Writes the engine of the open database dropped before they were saved
// (Database::hasLostWrites): written again at once when that works now;
// otherwise, when they hold changes of the user's, the user is told which
// kinds and why (VerloreneMeldungText when they cannot be written again, also
// when that is found at a Try Again) and asked through Prompts::choose whether to try again
// ("Try Again", as often as asked) or to discard them ("Discard Changes");
// the program's own rows are discarded without a word (logged). True when
// writes were discarded: the preference buffer and the category name cache
// are then emptied, and the caller rebuilds the windows.
bool KlaereVerlorene();
// The question of KlaereVerlorene, and the message when they cannot be
// written again (too many were pending to keep them, or another program
// changed the file since they were dropped).
QString VerloreneFrageText(const Database &db);
QString VerloreneMeldungText(const Database &db);
QStringList VerloreneKnoepfe();

// Makes the open database tell of dropped writes at once: each time its
// engine drops writes that cannot be written again right away, nachher
// is queued to run once the current event is handled (Ereignisse::
// Spaeter); it calls KlaereVerlorene and gets its result.
void MeldeVerlorene(std::function<void(bool verworfen)> nachher);

} // namespace DatenbankWahl
