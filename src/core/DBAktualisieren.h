#pragma once

#include "Database.h"

#include <QString>

// Opening checks, version rows and schema upgrades, and the launch of the
// converter for databases of the previous generation.
//
// The version rows ("Schema", 1) and ("Version", 1) of table Voreinstellung
// are read and written here directly, past the preference buffer.
namespace DBAktualisieren {

// --- the check of a local file before it is opened -----------------------

// Checks the local file before it is opened:
//  1. a write-protected file, or one in a folder this user cannot write
//     (OrdnerSchreibgeschuetzt): message, GlobaleDaten::ForceQuit, the end
//     of the program is asked for (ProgrammBeenden) and false comes back;
//  2. a file that is no database of the current format goes to the
//     converter (WandleVDB); path becomes the converted file's path;
//  3. a database last used by a newer program version ends the program
//     (TesteNeuer, false comes back) before anything is written; otherwise
//     the program's version is stamped;
//  4. the schema upgrade (AktualisiereDB with the path).
// Returns true when path now names a database of the program at the current
// schema, ready to be opened; false when it is missing, not a database, has
// not the program's tables, or could not be brought up to date. Nothing is
// created or deleted on the way.
bool Versionspruefung(QString &path);

// What the check of a local file found.
enum class Pruefung {
    Bereit,      // Versionspruefung's true
    Ungueltig,   // Versionspruefung's false, for any reason but the next
    InBenutzung, // another program holds the file locked: nothing was written
};
// Versionspruefung, telling a file in use by another program apart: its
// version stamp or upgrade could not be committed because another
// program's connection holds the file locked or reads it. The stamp waits
// for another program no longer than Database::kOpeningLockWait, so such a
// file is told within a second. No message is shown for that case; the
// caller shows InBenutzungText. Bereit only when the stamp and the upgrade
// were committed.
Pruefung PruefeDatei(QString &path);
// The message for a database file in use by another program.
QString InBenutzungText();

// Whether the file is write protected: its write permission bits are off, or
// this user may not write it.
bool IstSchreibgeschuetzt(const QString &path);
// Whether this user may not make files in the folder of the file: SQLite
// makes its journal file there whenever the database is changed. Checked
// right after the write protection, with the same end of the program.
bool OrdnerSchreibgeschuetzt(const QString &path);
// The message for that case; it names the folder.
QString OrdnerSchreibgeschuetztText(const QString &path);

// --- upgrades ------------------------------------------------------------

// Upgrades the local file on a connection of its own (closed afterwards).
// False when the file cannot be written or opened, or the upgrade failed
// (its COMMIT included: the file is then as it was).
bool AktualisiereDB(const QString &path);

// Brings a connected database up to schema 5, each step on its own (a
// savepoint within one unit of work), deciding by the tables and columns
// that are really there:
//  - below schema 3, categories with an empty MotherNummer get "Top";
//  - Projekte without Ersteller gets the column, 0 in every row;
//  - a missing table Dokumente or missing index of it is created.
// A failed step is logged and shown with its reason (FehlerGrund::Text). The
// indexes DBSchema::ZusatzIndexe are created where missing; failing that is
// only logged. The schema row says 5 only when the database then really is
// at schema 5; the program's version is stamped.
// A database without Projekte, Kategorien and Voreinstellung is not touched.
// True when the database is at schema 5 afterwards.
bool AktualisiereDB(Database &db);

// The stored schema version; 1 when there is not exactly one row.
int GetDBSchema(Database &db);
// Makes the row ("Schema", 1, "5"). False when it could not be written.
bool SetDBSchema(Database &db);
// The stored program version; "1.0" when there is not exactly one row.
QString GetDBVersion(Database &db);
// Makes the row ("Version", 1, version).
bool SetDBVersion(Database &db, const QString &version);

// Whether the stored version is newer than the program's: major, minor and
// fix level compared as numbers ("1.9" is older than "1.10"); missing parts
// count as 0.
bool IstNeuer(const QString &gespeichert, const QString &programm);
// Ends the program with its message (GlobaleDaten::ForceQuit set, the end
// asked for) and returns false when the stored version is newer than the
// program's; true otherwise.
bool TesteNeuer(const QString &programm, const QString &gespeichert);

// The program's version as stamped into the "Version" row.
QString ProgrammVersion();

// --- the converter ---------------------------------------------------------

// Returns path unchanged when it is a database of the current format, is
// missing, or the conversion failed (with a message); otherwise the path of
// the new file the converter made. The converter runs with the file's path
// as its one argument (no shell), under the progress window; its answer is
// one line of standard output. An empty answer, a file that does not exist,
// a status other than 0, an answer beginning "Error:", "Fehler:" or
// "sh: line 1:", a converter that cannot be started, and the time-out (which
// ends the converter) are failures.
QString WandleVDB(const QString &path);
// The converter's executable: "Umtrax X/Umtrax X" in the program's folder.
QString GetUmtraxPfad();
bool UmtraxVorhanden();
// The file is given and exists.
bool ValDBVorhanden(const QString &path);

// How long the converter may run (100 minutes); tests shorten it, a count
// of 0 or less restores the default.
void SetzeUmtraxZeitlimit(int millisekunden);

// --- messages ----------------------------------------------------------------

// The server connection-error message for the values of a connection that
// was tried; the password is shown masked. The reason (a sentence of
// FehlerGrund::VerbindungsText), when given, follows below the values.
QString ServerFehlerText(const ServerParams &params, const QString &grund = QString());
// The server connection values from the connection globals.
ServerParams ServerAusGlobalen();

} // namespace DBAktualisieren
