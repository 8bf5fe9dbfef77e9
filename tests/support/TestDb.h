#pragma once

#include "core/DBInterface.h"
#include "core/Database.h"

#include <memory>

// Databases for tests. A test registered with BOTH_ENGINES
// (tests/CMakeLists.txt) runs once against a local file and once, as
// <name>_server with MV_TEST_ENGINE=server in its environment, against the
// PostgreSQL server named by MV_PG_HOST, MV_PG_PORT, MV_PG_DB, MV_PG_USER and
// MV_PG_PASSWORD.
//
// Each server test process works in a database of its own: the first call
// of serverParams() creates "<MV_PG_DB>_<pid>_<random>" on that server, and
// it is dropped when the process ends. Server tests therefore run in
// parallel. Child processes inherit that database through the environment
// (MV_PG_DB names it, MV_TEST_PG_OWN=1 marks it as made), so a test that
// starts copies of a program shares its database with them.
namespace TestDb {

// The engine of this run: PostgreSQL when MV_TEST_ENGINE is "server".
Database::Engine engine();
inline bool isServer() { return engine() == Database::Engine::PostgreSQL; }

// The server database of this process (created at the first call); ok is
// false when the environment names no server or the database could not be
// made (the reason in *error).
ServerParams serverParams(bool *ok = nullptr, QString *error = nullptr);

// A fresh, empty database: a new file "<folder>/<name>" for SQLite, or the
// server database with every table dropped. Null (and *error set) on failure;
// a server test fails then, it never skips.
std::unique_ptr<Database> fresh(Database::Engine engine, const QString &folder,
                                const QString &name = QStringLiteral("Test.rsd"),
                                QString *error = nullptr);
inline std::unique_ptr<Database> fresh(const QString &folder, QString *error = nullptr)
{
    return fresh(engine(), folder, QStringLiteral("Test.rsd"), error);
}

// A fresh database (as fresh()) with the program's tables and indexes,
// committed. Null (and *error set) when a statement failed.
std::unique_ptr<Database> freshWithSchema(Database::Engine engine, const QString &folder,
                                          const QString &name = QStringLiteral("Test.rsd"),
                                          QString *error = nullptr);
inline std::unique_ptr<Database> freshWithSchema(const QString &folder, QString *error = nullptr)
{
    return freshWithSchema(engine(), folder, QStringLiteral("Test.rsd"), error);
}

// Drops every table, view and sequence of the server database's schema.
bool clearServer(Database &db);

// Names of the user tables and indexes, lower case, sorted.
QStringList tables(Database &db);
QStringList indexes(Database &db);

// Makes the next commit of a local file fail, at once and for real: a row
// that breaks a foreign key checked only at the commit, written as the
// program's bookkeeping so that it alone is no change of the user's. The
// pending writes stay pending (a close rolls them back). False when it could
// not be set up.
bool ScheiterndeFestschreibung(Database &db);

// The first value of the select on the local file at path, read through a
// connection of its own (read-only): what the file holds, committed. ""
// when the select gives no row, "<no database>" when the file cannot be
// opened.
QString valueInFile(const QString &path, const QString &sql, const QVariantList &values = {});

// The names of a category list in its order; "<failed>" when it failed.
QStringList names(const std::optional<DBInterface::Kategorien> &k);

} // namespace TestDb
