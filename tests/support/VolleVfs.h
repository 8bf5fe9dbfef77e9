#pragma once

#include <QtGlobal>

// A disk that fills, for tests of the local database file: a SQLite VFS over
// the system's own that passes every call through, except that writes take
// from a budget of bytes and a write larger than what is left fails with
// SQLITE_FULL, as a full disk makes the system's VFS answer; smaller writes
// that still fit go on. Every write counts (also one that overwrites bytes
// in place), temporary files too.
//
// Installiere() registers it as SQLite's default VFS, so the connections
// Qt's driver opens afterwards run on it. The budget starts unlimited.
// Link the test with SQLite::SQLite3 (the library Qt's driver uses).
namespace VolleVfs {

void Installiere();
// Bytes that may still be written; a negative value: no limit.
void SetzeRest(qint64 bytes);
// The next write fails with SQLITE_FULL, whatever the budget; the ones after
// it go on as before (a disk that was full for a moment).
void ScheitereEinmal();
qint64 Rest();
// Writes that failed for want of space since the last SetzeRest.
int Abgewiesen();

} // namespace VolleVfs
