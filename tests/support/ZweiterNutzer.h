#pragma once

#include "core/Database.h"
#include "support/Frist.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A second user of the test's database, working at the same moment as the
// program: a connection of its own in a thread of its own. It runs its work
// in one transaction and holds that open (its writes not yet committed)
// while the program acts; it goes on once the program's connection waits
// for one of its locks (server), once the program is done or at the point
// in question (Fertig), or after the wait time (ten seconds unless set),
// whichever comes first. Then it runs its second step, when it has one, and
// commits, or rolls back when a step failed. A local file does not show who
// waits for a lock: a short wait time there lets the program, which waits
// for the file inside SQLite, go on after the commit.
//
//     ZweiterNutzer zweiter(verbinde, [](Database &db) { return db.exec(...); });
//     QVERIFY(zweiter.Beginne());   // its work is written, not committed
//     ... the program acts ...
//     QVERIFY(zweiter.Ende());      // committed
//
// With a second step the test drives two users' steps in the order it
// names instead of leaving it to chance:
//
//     ZweiterNutzer anderer(ZweiterNutzer::Wie(db), pruefe, loesche);
//     QVERIFY(anderer.Beginne());   // the first step has run
//     ... the program acts; at the point in question: ...
//     anderer.Fertig();
//     anderer.WarteNachher();       // the second step has run, not committed
//     ... the program goes on ...
//     anderer.Ende();               // committed?
class ZweiterNutzer : public QThread
{
public:
    using Verbinde = std::function<std::unique_ptr<Database>()>;
    using Arbeit = std::function<bool(Database &)>;

    // How another user's program connects to the database of db: a
    // connection of its own, made wherever the function is called.
    static Verbinde Wie(const Database &db)
    {
        if (db.isServer()) {
            const ServerParams p = db.server();
            return [p] { return Database::connectServer(p); };
        }
        const QString pfad = db.path();
        return [pfad] { return Database::openLocal(pfad); };
    }

    // Another user's work, done and committed at once on a connection of
    // its own; false when it could not connect, the work failed or the
    // commit did (the database's reason as a warning).
    static bool Sofort(const Database &db, const Arbeit &arbeit)
    {
        std::unique_ptr<Database> zweite = Wie(db)();
        if (!zweite)
            return false;
        const bool ok = arbeit(*zweite) && zweite->commit();
        if (!ok)
            qWarning("another user's work failed: %s", qPrintable(zweite->errorText()));
        zweite->close();
        return ok;
    }

    ZweiterNutzer(Verbinde verbinde, Arbeit arbeit, Arbeit nachher = {})
        : m_verbinde(std::move(verbinde)), m_arbeit(std::move(arbeit)), m_nachher(std::move(nachher))
    {
    }
    ~ZweiterNutzer() override
    {
        Fertig();
        wait();
    }

    // Starts the thread and waits until its work (the first step) is
    // written; false when it could not connect or the work failed.
    bool Beginne()
    {
        start();
        m_geschrieben.acquire();
        return m_arbeitOk;
    }

    // Call before Beginne.
    void SetzeWartezeit(int millisekunden) { m_wartezeit = millisekunden; }
    // Call before Beginne: the work is held for the whole wait time (or
    // until Fertig), also while the program waits for its locks, as by a
    // program that stopped in the middle of its work.
    void HalteFest() { m_nachgeben = false; }

    // The program has done what it was to do meanwhile: the other user
    // goes on.
    void Fertig() { m_fertig = true; }

    // Waits until the second step has run (its unit not yet committed) or
    // the thread has ended; whether the step succeeded.
    bool WarteNachher()
    {
        while (!m_nachherGelaufen.tryAcquire(1, 10)) {
            if (isFinished())
                break;
        }
        return m_nachherOk;
    }

    // Waits until the thread has ended or, on the server, another session
    // (the work's own) waits for a lock the program holds; true when it
    // ended. At most the deadline of a wait (support/Frist.h).
    bool WarteEndeOderSperre()
    {
        std::unique_ptr<Database> waechter;
        QElapsedTimer uhr;
        uhr.start();
        while (!wait(10) && uhr.elapsed() < Frist::Ms()) {
            if (!waechter)
                waechter = m_verbinde();
            if (waechter && AndereWarten(*waechter))
                return false;
        }
        return isFinished();
    }

    // Lets the other user go on and waits for the thread; true when its
    // transaction was committed.
    bool Ende()
    {
        Fertig();
        wait();
        return m_commitOk;
    }

    // Whether the program's connection was seen waiting for a lock of ours.
    bool SperreGesehen() const { return m_sperreGesehen; }

    // Whether another session of the server database of db waits for a
    // lock (never on a local file). The server keeps what a transaction
    // reads of the sessions until it ends: the look is taken anew each time.
    static bool AndereWarten(Database &db)
    {
        if (!db.isServer())
            return false;
        db.select(QStringLiteral("select pg_stat_clear_snapshot()"));
        QSqlQuery q = db.select(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                               "current_database() and pid <> pg_backend_pid() and "
                                               "wait_event_type = 'Lock'"));
        return q.next() && q.value(0).toInt() > 0;
    }

protected:
    void run() override
    {
        std::unique_ptr<Database> db = m_verbinde();
        if (!db) {
            m_geschrieben.release();
            m_nachherGelaufen.release();
            return;
        }
        {
            Database::Work arbeit(*db);
            m_arbeitOk = arbeit.isActive() && m_arbeit(*db);
            m_geschrieben.release();
            QElapsedTimer uhr;
            uhr.start();
            while (m_arbeitOk && !m_fertig && uhr.elapsed() < m_wartezeit) {
                if (m_nachgeben && AndereWarten(*db)) {
                    m_sperreGesehen = true;
                    break;
                }
                QThread::msleep(10);
            }
            m_nachherOk = m_arbeitOk && (!m_nachher || m_nachher(*db));
            m_nachherGelaufen.release();
            if (m_nachherOk)
                m_commitOk = arbeit.commit() && db->commit();
            else
                arbeit.rollback();
        }
        db->close();
    }

private:
    Verbinde m_verbinde;
    Arbeit m_arbeit;
    Arbeit m_nachher;
    QSemaphore m_geschrieben;
    QSemaphore m_nachherGelaufen;
    std::atomic<bool> m_fertig{false};
    std::atomic<bool> m_arbeitOk{false};
    std::atomic<bool> m_nachherOk{false};
    std::atomic<bool> m_commitOk{false};
    std::atomic<bool> m_sperreGesehen{false};
    int m_wartezeit = 10000;
    bool m_nachgeben = true;
};
