#pragma once

#include <QString>

struct sqlite3;

// Another program that reads a local database file, as a backup or sync
// tool does: a connection of its own through SQLite's C library (the one
// Qt's driver runs on) that holds a read transaction open while it lives
// (BEGIN and a select, not ended). While it holds it, no other connection
// can commit: a COMMIT waits for it and then fails as busy.
//
//     FremderLeser leser(pfad);
//     QVERIFY(leser.liest());
//     ... the program acts ...
//     leser.ende();     // the read transaction ends
//
// Compile FremderLeser.cpp into the test and link it with SQLite::SQLite3.
class FremderLeser
{
public:
    explicit FremderLeser(const QString &pfad);
    ~FremderLeser();
    FremderLeser(const FremderLeser &) = delete;
    FremderLeser &operator=(const FremderLeser &) = delete;

    // Whether the read transaction is held.
    bool liest() const { return m_liest; }
    // Ends the read transaction and the connection.
    void ende();

    // Whether yet another program can read the file now: a new connection
    // whose reads wait at most wartezeitMs for a lock, reading every row of
    // the schema.
    static bool KannLesen(const QString &pfad, int wartezeitMs = 1000);

private:
    sqlite3 *m_h = nullptr;
    bool m_liest = false;
};
