#pragma once

#include <QString>

class Database;

// Maintenance of the open database and copying an item's documents.
namespace Hilfsroutinen {

// Commits, rebuilds the indexes of Kategorien, Projekte and Voreinstellung,
// compacts the file, empties the category name cache, commits and runs the
// integrity check. Index rebuilding, compacting and the check run only on a
// local file and outside any transaction (pending writes are committed
// first); a server database keeps these to its administrator. A failing
// statement is logged and the sequence goes on; at its end the user is told
// that the database could not be reorganized, with the first failure's
// reason. With zeigeFortschritt the progress window "Reorganize" is open
// until any message is dismissed.
void Reorganisieren(Database &db, bool zeigeFortschritt);

// The engine's integrity check of the open local database. Anything but one
// row "ok" (rows naming problems, no row at all, a check that cannot run)
// counts as damage: the damage message is shown once and false returned.
// True for a sound database, and on a server (not checked there).
bool DBIntegrity();
bool DBIntegrity(Database &db);

// Copies every document of item quelleId to item zielId: new IDs (Hilfsroutinen::GetUniqueID) in
// the order of the source rows' IDs, the other columns as they are. The
// source rows stay as they are. Nothing is committed. False when the select
// or an insert failed (logged; the other rows are still copied).
bool KopiereDokumente(const QString &quelleId, const QString &zielId);

} // namespace Hilfsroutinen
