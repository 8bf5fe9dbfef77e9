#pragma once

#include "core/Database.h"

#include <QString>

#include <memory>

// The yardsticks of the benchmarks: plain reads through the engines' own C
// libraries (SQLite's library for the local file, libpq for the server) of
// every column of every row of Projekte in ID order, or of any statement;
// and the loading of a generated item table into a server database.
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
    // On a read-only connection of its own.
    explicit SqliteLeser(const QString &pfad);
    // On the program's own connection to the file (whose SQL functions it
    // can call).
    explicit SqliteLeser(const Database &db);
    ~SqliteLeser();
    SqliteLeser(const SqliteLeser &) = delete;
    SqliteLeser &operator=(const SqliteLeser &) = delete;
    // "select * from Projekte order by ID"; the bytes read, -1 on failure.
    qint64 Lies();
    // Any statement, with the values it binds (integers, reals, texts).
    Gelesen Lies(const QString &sql, const QVariantList &werte);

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
    // Any statement with "?" placeholders and the values they bind.
    Gelesen Lies(const QString &sql, const QVariantList &werte);
    // Copies every row of Projekte of the local file into the server's
    // empty table Projekte (COPY). False with Fehler() on failure.
    bool KopiereProjekte(const QString &sqlitePfad);

private:
    struct Daten;
    std::unique_ptr<Daten> d;
};

bool MitLibpq();

} // namespace Basislesen
