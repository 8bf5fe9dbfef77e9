/*
 * Opens a read-only SQLite connection of its own. The constructor starts a transaction and reads
 * the schema, so the read lock stays held until ende() rolls back and closes. ende() clears the
 * handle, so calling it again, or from the destructor, does nothing.
 */
#include "FremderLeser.h"

#include <QFile>

#include <sqlite3.h>

namespace {

sqlite3 *oeffne(const QString &pfad, int wartezeitMs)
{
    sqlite3 *h = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed before
    // null is returned.
    if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_busy_timeout(h, wartezeitMs);
    return h;
}

// Reads every row of the schema; true when the read went through.
bool lies(sqlite3 *h)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(h, "select count(*) from sqlite_master", -1, &s, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return ok;
}

} // namespace

FremderLeser::FremderLeser(const QString &pfad) : m_h(oeffne(pfad, 0))
{
    // The busy timeout of 0 makes BEGIN or the read fail at once, rather than wait, if the file is
    // locked; m_liest then stays false.
    m_liest = m_h && sqlite3_exec(m_h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK && lies(m_h);
}

FremderLeser::~FremderLeser()
{
    ende();
}

void FremderLeser::ende()
{
    if (!m_h)
        return;
    sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_h);
    m_h = nullptr;
    m_liest = false;
}

bool FremderLeser::KannLesen(const QString &pfad, int wartezeitMs)
{
    sqlite3 *h = oeffne(pfad, wartezeitMs);
    const bool ok = h && lies(h);
    sqlite3_close(h);
    return ok;
}
