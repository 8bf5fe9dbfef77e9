#pragma once

#include "Database.h"

#include <QString>

// Creating a new database: the four tables, twelve indexes, the default
// category tree and the schema row. The application's three DBAnlegen forms
// forward here. None of them sets GlobaleDaten::DatenbankTyp, clears caches
// or refreshes windows: the callers do.
namespace DBAnlegen {

// The save dialog (file type "Datenbank", default name "Projects.rsd"), then
// MitDatei, then the new file is opened and becomes GlobaleDaten::Datenbank.
// A name without an extension gets ".rsd"; when a file has that name, the
// user is asked whether to replace it.
// False when cancelled or when creation or opening failed; the open database
// is then unchanged (unless it was the file that was replaced).
bool MitDialog();

// Creates a new database file at path. It is built under a temporary name
// beside the target and renamed over it only when complete, so a failure
// leaves any old file as it was. When the target is the open database, that
// is committed and closed first (GlobaleDaten::Datenbank becomes empty).
// Temporary files that an earlier creation killed half-way left beside the
// target are removed first. Sets GlobaleDaten::DatenbankPfad on success.
bool MitDatei(const QString &path);

// Creates the tables, indexes, default categories, the ID counter row
// ("LastUniqueID") and the schema row in a connected database, as one unit
// of work: all of it or nothing. The categories' IDs come from the counter
// in memory, never from the open database (which may be a server). A database
// that already holds any of the four tables is refused and nothing is added.
// Writes the preference file when the preferences object exists. On failure
// shows "Imposible to create database." and returns false.
bool MitDatenbank(Database &db);

// The 426 rows of the default category tree.
bool KategorienInit(Database &db);
// One row of Kategorien with a fresh ID
// (Hilfsroutinen::GetUniqueIDNeueDatenbank).
bool SchreibeKategorieWert(Database &db, const QString &nummer, const QString &motherNummer, int ebene,
                           const QString &wert);

} // namespace DBAnlegen
