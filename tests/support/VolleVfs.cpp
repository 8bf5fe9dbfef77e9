/*
 * A SQLite VFS that wraps the default one. Each file it opens is a Datei header followed by the
 * system VFS's own file in one block, and every I/O call is passed through to that inner file.
 * Each write first asks nimm, which draws on a process-wide atomic budget and turns the write down
 * with SQLITE_FULL when too little is left or a one-time failure is pending. Installiere must run
 * before connections open. SetzeRest resets the budget, the pending failure and the refusal count
 * together.
 */
#include "VolleVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace {

// -1 means no limit; nimm counts down only while this is 0 or more.
std::atomic<qint64> g_rest{-1};
std::atomic<int> g_abgewiesen{0};
sqlite3_vfs *g_unten = nullptr;
// A copy of the system VFS with only xOpen replaced, so every other VFS call goes straight to the
// system's.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methoden;

// Our file: the header SQLite sees, followed by the system VFS's file.
struct Datei
{
    // Must stay the first member, so the sqlite3_file pointer SQLite passes can be cast to Datei.
    sqlite3_file basis;
    sqlite3_file *echt;
};

sqlite3_file *echt(sqlite3_file *f)
{
    return reinterpret_cast<Datei *>(f)->echt;
}

std::atomic<int> g_einmal{0};

// Whether a write of menge bytes fits; takes them from the budget.
bool nimm(int menge)
{
    // exchange also clears the flag, so only one write fails, whatever the budget.
    if (g_einmal.exchange(0) > 0) {
        ++g_abgewiesen;
        return false;
    }
    qint64 rest = g_rest.load();
    // compare_exchange_weak reloads rest when another thread took from it, and the check repeats.
    // Example: rest 100 and a write of 60 leave 40; a second write of 60 is refused and rest stays
    // 40.
    while (rest >= 0) {
        if (rest < menge) {
            ++g_abgewiesen;
            return false;
        }
        if (g_rest.compare_exchange_weak(rest, rest - menge))
            return true;
    }
    return true;
}

int dClose(sqlite3_file *f)
{
    sqlite3_file *e = echt(f);
    // The inner file has no methods when its open failed; then there is nothing to close.
    const int rc = e->pMethods ? e->pMethods->xClose(e) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int dRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) { return echt(f)->pMethods->xRead(echt(f), p, n, o); }
int dWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    if (!nimm(n))
        return SQLITE_FULL;
    return echt(f)->pMethods->xWrite(echt(f), p, n, o);
}
int dTruncate(sqlite3_file *f, sqlite3_int64 n) { return echt(f)->pMethods->xTruncate(echt(f), n); }
int dSync(sqlite3_file *f, int flags) { return echt(f)->pMethods->xSync(echt(f), flags); }
int dFileSize(sqlite3_file *f, sqlite3_int64 *n) { return echt(f)->pMethods->xFileSize(echt(f), n); }
int dLock(sqlite3_file *f, int l) { return echt(f)->pMethods->xLock(echt(f), l); }
int dUnlock(sqlite3_file *f, int l) { return echt(f)->pMethods->xUnlock(echt(f), l); }
int dCheckReservedLock(sqlite3_file *f, int *r) { return echt(f)->pMethods->xCheckReservedLock(echt(f), r); }
int dFileControl(sqlite3_file *f, int op, void *a) { return echt(f)->pMethods->xFileControl(echt(f), op, a); }
int dSectorSize(sqlite3_file *f) { return echt(f)->pMethods->xSectorSize(echt(f)); }
int dDeviceCharacteristics(sqlite3_file *f) { return echt(f)->pMethods->xDeviceCharacteristics(echt(f)); }
int dShmMap(sqlite3_file *f, int i, int s, int b, void volatile **p)
{
    return echt(f)->pMethods->xShmMap(echt(f), i, s, b, p);
}
int dShmLock(sqlite3_file *f, int o, int n, int fl) { return echt(f)->pMethods->xShmLock(echt(f), o, n, fl); }
void dShmBarrier(sqlite3_file *f) { echt(f)->pMethods->xShmBarrier(echt(f)); }
int dShmUnmap(sqlite3_file *f, int d) { return echt(f)->pMethods->xShmUnmap(echt(f), d); }
int dFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return echt(f)->pMethods->xFetch(echt(f), o, n, p); }
int dUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return echt(f)->pMethods->xUnfetch(echt(f), o, p); }

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *d = reinterpret_cast<Datei *>(f);
    // The inner file sits right after the header, in the block of szOsFile bytes set in
    // Installiere.
    d->echt = reinterpret_cast<sqlite3_file *>(d + 1);
    std::memset(d->echt, 0, size_t(g_unten->szOsFile));
    f->pMethods = nullptr;
    const int rc = g_unten->xOpen(g_unten, name, d->echt, flags, outFlags);
    // Our methods are set only when the inner file opened, so calls never reach an inner file
    // without methods.
    if (d->echt->pMethods)
        f->pMethods = &g_methoden;
    return rc;
}

} // namespace

namespace VolleVfs {

void Installiere()
{
    // A second call does nothing, so g_unten keeps pointing at the system VFS and never at this
    // wrapper.
    if (g_unten)
        return;
    g_unten = sqlite3_vfs_find(nullptr);
    g_vfs = *g_unten;
    g_vfs.zName = "mv-volle-platte";
    g_vfs.szOsFile = int(sizeof(Datei)) + g_unten->szOsFile;
    g_vfs.xOpen = vOpen;
    g_vfs.pNext = nullptr;
    g_methoden = sqlite3_io_methods{};
    // Version 3, so the shared-memory and fetch calls, which are passed through, are offered to
    // SQLite.
    g_methoden.iVersion = 3;
    g_methoden.xClose = dClose;
    g_methoden.xRead = dRead;
    g_methoden.xWrite = dWrite;
    g_methoden.xTruncate = dTruncate;
    g_methoden.xSync = dSync;
    g_methoden.xFileSize = dFileSize;
    g_methoden.xLock = dLock;
    g_methoden.xUnlock = dUnlock;
    g_methoden.xCheckReservedLock = dCheckReservedLock;
    g_methoden.xFileControl = dFileControl;
    g_methoden.xSectorSize = dSectorSize;
    g_methoden.xDeviceCharacteristics = dDeviceCharacteristics;
    g_methoden.xShmMap = dShmMap;
    g_methoden.xShmLock = dShmLock;
    g_methoden.xShmBarrier = dShmBarrier;
    g_methoden.xShmUnmap = dShmUnmap;
    g_methoden.xFetch = dFetch;
    g_methoden.xUnfetch = dUnfetch;
    // The 1 makes it the default VFS for connections opened afterwards.
    sqlite3_vfs_register(&g_vfs, 1);
}

void SetzeRest(qint64 bytes)
{
    g_rest = bytes < 0 ? -1 : bytes;
    g_einmal = 0;
    g_abgewiesen = 0;
}

void ScheitereEinmal()
{
    g_einmal = 1;
}

qint64 Rest()
{
    return g_rest.load();
}

int Abgewiesen()
{
    return g_abgewiesen.load();
}

} // namespace VolleVfs
