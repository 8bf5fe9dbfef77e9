#pragma once

#include "core/DBInterface.h"
#include "core/Database.h"

#include <memory>

// Databases for tests. A test built with BOTH_ENGINES (tests/CMakeLists.txt)
// runs once against a local file and once, as <name>_server, against the
// PostgreSQL server named by MV_PG_HOST, MV_PG_PORT, MV_PG_DB, MV_PG_USER and
// MV_PG_PASSWORD.
namespace TestDb {

inline Database::Engine engine()
{
#ifdef MV_TEST_SERVER
    return Database::Engine::PostgreSQL;
#else
    return Database::Engine::SQLite;
#endif
}

// The server from the environment; ok is false when it names none.
ServerParams serverParams(bool *ok = nullptr);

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

// The names of a category list in its order; "<failed>" when it failed.
QStringList names(const std::optional<DBInterface::Kategorien> &k);

} // namespace TestDb
