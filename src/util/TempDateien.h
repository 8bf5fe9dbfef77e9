#pragma once

#include <QDateTime>
#include <QString>

// Temporary files written beside a target and renamed over it when
// complete: ".<target name>.<hex digits>.tmp", with SQLite's "-journal"
// beside it. A run that is killed half-way leaves them behind; the next run
// of the same kind removes them.
namespace TempDateien {

// A new name beside the target that nothing has yet (neither the file nor
// its journal), with that many hex digits; empty when none was found.
QString NeuerName(const QString &ziel, int ziffern);

// Removes what earlier runs left beside the target under that naming
// pattern (the file, its "-journal" and any other "-" suffix of it): only
// files last changed before laufStart that no process holds open or locked.
// Returns how many were removed.
int RaeumeAuf(const QString &ziel, int ziffern, const QDateTime &laufStart);

// Whether any process holds the file open, or holds a lock on it.
bool InBenutzung(const QString &pfad);

} // namespace TempDateien
