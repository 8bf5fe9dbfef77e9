#pragma once

#include "core/Database.h"

#include <QString>

#include <memory>

// The yardsticks of the list benchmark: a plain read of every column of
// every row of Projekte, in ID order, through the engines' own C libraries
// (SQLite's library for the local file, libpq for the server), and the
// loading of a generated item table into a server database.
//
// Each is there only when the benchmark was built with the library's
// headers (libsqlite3-dev, libpq-dev); otherwise it reports that it is not.
namespace Basislesen {

// "select * from Projekte order by ID" on the local file through SQLite's
// C library, every value read as text. Returns the bytes read; -1 when it
// could not be read or the library is not built in.
class SqliteLeser
{
public:
    explicit SqliteLeser(const QString &pfad);
    ~SqliteLeser();
    SqliteLeser(const SqliteLeser &) = delete;
    SqliteLeser &operator=(const SqliteLeser &) = delete;
    qint64 Lies();

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

// The same statement on the server through libpq (one result, every value
// touched). Lies returns the bytes read, -1 on failure.
class PgLeser
{
public:
    explicit PgLeser(const ServerParams &server);
    ~PgLeser();
    PgLeser(const PgLeser &) = delete;
    PgLeser &operator=(const PgLeser &) = delete;
    bool Verbunden() const;
    QString Fehler() const;
    qint64 Lies();
    // Copies every row of Projekte of the local file into the server's
    // empty table Projekte (COPY). False with Fehler() on failure.
    bool KopiereProjekte(const QString &sqlitePfad);

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

bool MitSqlite();
bool MitLibpq();

} // namespace Basislesen
