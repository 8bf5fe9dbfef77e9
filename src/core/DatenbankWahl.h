#pragma once

#include <QString>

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

// Commits the open database before it is closed or replaced (quit, switch).
// A commit that fails is logged as every database error (Debug::
// DBErrorDebug); when what it loses holds changes of the user's (category
// changes, creator names, settings that no edit committed; not the window
// places, open flags and the ID counter the program keeps for itself,
// Database::hasPendingUserWrites), the user is told. False when the commit
// failed.
bool Sichere();
// Sichere, then closes the open database and clears the global.
void Schliesse();

// The message that tells the user of the loss.
QString VerlorenText();

} // namespace DatenbankWahl
