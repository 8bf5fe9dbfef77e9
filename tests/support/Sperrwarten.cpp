/*
 * Records which SQL statements of a local SQLite connection had to wait for a lock. The
 * constructor takes the raw sqlite3 handle from Qt's driver and installs two callbacks: a
 * statement trace that keeps the text of the latest statement, and a busy handler that notes that
 * text once per wait and sleeps until Database::lockWait() milliseconds have passed. The
 * destructor removes the trace and sets the busy time-out again, which replaces the handler.
 * BeiGehaltenerSperre has a second connection write without committing while the action runs, so
 * that each of the action's writes must wait.
 */
#include "Sperrwarten.h"

#include "ZweiterNutzer.h"

#include "core/Database.h"

#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

Sperrwarten::Sperrwarten(const Database &db) : m_ms(Database::lockWait())
{
    const QVariant handle = db.connection().driver()->handle();
    // The driver's handle is a QVariant holding a sqlite3 pointer, so its data is read as a
    // pointer to that pointer.
    m_h = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_trace_v2(m_h, SQLITE_TRACE_STMT, &Sperrwarten::anweisung, this);
    sqlite3_busy_handler(m_h, &Sperrwarten::warte, this);
}

Sperrwarten::~Sperrwarten()
{
    sqlite3_trace_v2(m_h, 0, nullptr, nullptr);
    sqlite3_busy_timeout(m_h, m_ms);
}

int Sperrwarten::anweisung(unsigned, void *selbst, void *, void *sql)
{
    static_cast<Sperrwarten *>(selbst)->m_letzte = QString::fromUtf8(static_cast<const char *>(sql));
    return 0;
}

int Sperrwarten::warte(void *selbst, int versuch)
{
    auto *s = static_cast<Sperrwarten *>(selbst);
    // SQLite passes 0 on the first call for each new lock wait, so one wait adds exactly one
    // statement and restarts the clock.
    if (versuch == 0) {
        s->wartende << s->m_letzte;
        s->m_uhr.start();
    }
    // Returning 0 makes SQLite give up with SQLITE_BUSY, as its busy time-out would; with a
    // lockWait of 2000 ms that is after about 400 sleeps of 5 ms.
    if (s->m_uhr.elapsed() >= s->m_ms)
        return 0;
    QThread::msleep(5);
    return 1;
}

QStringList Sperrwarten::BeiGehaltenerSperre(const Database &db, const std::function<void()> &aktion)
{
    ZweiterNutzer anderer(ZweiterNutzer::Wie(db), [](Database &zweite) {
        return zweite.insert(QStringLiteral("Voreinstellung"),
                             {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                             {QStringLiteral("DesAnderen"), 1, QStringLiteral("1")});
    });
    anderer.HalteFest();
    anderer.SetzeWartezeit(Frist::Ms());
    if (!anderer.Beginne())
        return {QStringLiteral("(the other program could not write)")};
    QStringList wartende;
    {
        // The inner scope copies the list and ends the recording before the other connection
        // commits, so that commit's waits are not counted.
        Sperrwarten warten(db);
        aktion();
        wartende = warten.wartende;
    }
    if (!anderer.Ende())
        wartende << QStringLiteral("(the other program could not commit)");
    return wartende;
}
