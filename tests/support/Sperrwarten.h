#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
struct sqlite3;

// The lock waits of the program's connection to a local file, each with the
// statement that waited, while one lives: SQLite's busy handler, set in
// place of the busy time-out, waits as that would (up to
// Database::lockWait() each time) and notes every wait that begins. The
// busy time-out is set again when it ends.
//
//     Sperrwarten warten(*GlobaleDaten::Datenbank);
//     ... the action ...
//     QCOMPARE(warten.wartende, QStringList{"BEGIN IMMEDIATE"});
//
// Compile Sperrwarten.cpp into the test and link it with SQLite::SQLite3
// (the library Qt's driver uses).
class Sperrwarten
{
public:
    explicit Sperrwarten(const Database &db);
    ~Sperrwarten();
    Sperrwarten(const Sperrwarten &) = delete;
    Sperrwarten &operator=(const Sperrwarten &) = delete;

    // The statements that waited, one per wait.
    QStringList wartende;

    // The statements that waited while aktion ran, another program holding
    // the write lock of the local file of db all the while (a row of its
    // own written, not committed; committed once aktion has returned,
    // however long it waited). When the other program could not write or
    // commit, a line that says so stands last.
    static QStringList BeiGehaltenerSperre(const Database &db, const std::function<void()> &aktion);

private:
    static int anweisung(unsigned, void *selbst, void *, void *sql);
    static int warte(void *selbst, int versuch);

    sqlite3 *m_h = nullptr;
    int m_ms;
    QString m_letzte;
    QElapsedTimer m_uhr;
};
