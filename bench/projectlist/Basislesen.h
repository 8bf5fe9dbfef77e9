#pragma once

#include "core/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The yardsticks of the benchmarks: plain reads of a statement's rows through
// the engines' own C libraries (SQLite's library for the local file, libpq
// for the server); and the loading of a generated item table into a server
// database.
//
// The server's is there only when the benchmark was built with libpq's
// headers (libpq-dev); otherwise it reports that it is not.
namespace Basislesen {

// A read of a statement's rows: every value read once in the type the
// engine holds it in (a text or a blob with its bytes).
struct Gelesen
{
    qint64 zeilen = -1; // -1: the statement failed
    qint64 bytes = 0;   // of the texts and blobs
};

// Reads on a local file through SQLite's C library.
class SqliteLeser
{
public:
    // On the program's own connection to the file (whose SQL functions it
    // can call).
    explicit SqliteLeser(const Database &db);
    ~SqliteLeser();
    SqliteLeser(const SqliteLeser &) = delete;
    SqliteLeser &operator=(const SqliteLeser &) = delete;
    // Any statement, with the values it binds (integers, reals, texts).
    // With erste, the text of every row's first column as well.
    Gelesen Lies(const QString &sql, const QVariantList &werte, QStringList *erste = nullptr);

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

// Statements on the server through libpq (one result, every value touched).
class PgLeser
{
public:
    explicit PgLeser(const ServerParams &server);
    ~PgLeser();
    PgLeser(const PgLeser &) = delete;
    PgLeser &operator=(const PgLeser &) = delete;
    bool Verbunden() const;
    QString Fehler() const;
    // Any statement with "?" placeholders and the values they bind (as
    // texts); erste as SqliteLeser::Lies.
    Gelesen Lies(const QString &sql, const QVariantList &werte, QStringList *erste = nullptr);
    // Copies every row of Projekte of the local file into the server's
    // empty table Projekte (COPY). False with Fehler() on failure.
    bool KopiereProjekte(const QString &sqlitePfad);
    // A statement that gives no rows (a SET); false with Fehler() on
    // failure.
    bool Befehl(const QString &sql);
    // The process id of the server process that serves this connection.
    qint64 ServerProzess() const;

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

bool MitLibpq();

// The processor time of steps on a server of this machine: this thread's
// and that of the two server processes that serve the program's connection
// and the reader's (PostgreSQL serves each connection by a process of its
// own), so that a step on the server is judged by the work it costs, as on
// the local file, and not by the time on the clock, which other programs
// on shared processors stretch. The server may hand parts of a statement to
// worker processes of its own, whose time could not be read: Setze turns
// that off for both connections (max_parallel_workers_per_gather), so that
// each statement's whole work is done in the process that serves it. It
// also makes every walk through a table start at its first page
// (synchronize_seqscans off): a walk that starts where the last one stood
// cost up to 1.4 times one from the start, and a read and a build taken in
// turns then met the two kinds in turns (ratios of 0.72 and 1.5 for the same
// search through 1,000,000 items).
class ServerZeit
{
public:
    // False with fehler when a server process's time cannot be read (a
    // server on another machine) or the setting failed.
    bool Setze(Database &db, PgLeser &pg, QString *fehler);
    // Milliseconds of processor time up to now.
    double Jetzt() const;

private:
    qint64 m_programm = -1;
    qint64 m_leser = -1;
};

} // namespace Basislesen
