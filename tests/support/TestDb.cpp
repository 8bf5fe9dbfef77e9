/*
 * Provides test databases for either engine, chosen by MV_TEST_ENGINE. For the server,
 * serverParams reads the MV_PG_* variables and, on its first call in a process tree, creates a
 * database of its own through an admin connection to the shared one. It then rewrites the
 * environment so that later calls and child processes reuse that database, and registers dropOwn
 * to drop it at the end. fresh gives an empty database: a newly made file for SQLite, or the
 * server database with its tables dropped. freshWithSchema adds the schema and commits it, and the
 * other helpers read back names and values for comparison.
 */
#include "TestDb.h"

#include "core/DBSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>

namespace TestDb {

Database::Engine engine()
{
    // Anything other than exactly "server", an unset variable included, selects SQLite.
    return qEnvironmentVariable("MV_TEST_ENGINE") == QLatin1String("server") ? Database::Engine::PostgreSQL
                                                                              : Database::Engine::SQLite;
}

namespace {

ServerParams fromEnvironment()
{
    ServerParams p;
    p.host = qEnvironmentVariable("MV_PG_HOST");
    // An unset or non-numeric port reads as 0, which execOnShared treats as "leave the driver's
    // default port".
    p.port = qEnvironmentVariableIntValue("MV_PG_PORT");
    p.name = qEnvironmentVariable("MV_PG_DB");
    p.user = qEnvironmentVariable("MV_PG_USER");
    p.password = qEnvironmentVariable("MV_PG_PASSWORD");
    return p;
}

// A statement on the server's shared database (MV_PG_DB), outside any
// transaction, through a connection of its own.
bool execOnShared(const ServerParams &shared, const QString &sql, QString *error)
{
    // The connection lives only inside the block, so no handle is still open when removeDatabase
    // drops the name, which Qt requires.
    const QString conn = QStringLiteral("mv-testdb-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        db.setHostName(shared.host);
        if (shared.port > 0)
            db.setPort(shared.port);
        db.setDatabaseName(shared.name);
        db.setUserName(shared.user);
        db.setPassword(shared.password);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// Empty means this process made no database, so dropOwn does nothing.
QString g_ownName;

void dropOwn()
{
    if (g_ownName.isEmpty())
        return;
    ServerParams shared = fromEnvironment();
    // PostgreSQL cannot drop the database a connection is using, and MV_PG_DB now names the
    // process's own, so the drop runs on the shared database saved in MV_TEST_PG_SHARED.
    shared.name = qEnvironmentVariable("MV_TEST_PG_SHARED");
    QString error;
    // FORCE ends the connections the test left open.
    if (!execOnShared(shared, QStringLiteral("drop database if exists \"%1\" with (force)").arg(g_ownName), &error))
        qWarning("TestDb: could not drop %s: %s", qPrintable(g_ownName), qPrintable(error));
    // Clearing the name makes a second call a no-op.
    g_ownName.clear();
}

} // namespace

ServerParams serverParams(bool *ok, QString *error)
{
    ServerParams p = fromEnvironment();
    // Only the database name and the user are required; host, port and password may be left unset.
    bool good = !p.name.isEmpty() && !p.user.isEmpty();
    if (!good && error)
        *error = QStringLiteral("No server: set MV_PG_HOST, MV_PG_PORT, MV_PG_DB, MV_PG_USER, MV_PG_PASSWORD");
    // For example, with MV_PG_DB "mv", pid 4321 and random 57, the new database is "mv_4321_57".
    if (good && qEnvironmentVariable("MV_TEST_PG_OWN") != QLatin1String("1")) {
        // The first call of this process: make the database of its own.
        const QString own = QStringLiteral("%1_%2_%3")
                                .arg(p.name)
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::global()->bounded(1000000));
        QString why;
        if (execOnShared(p, QStringLiteral("create database \"%1\"").arg(own), &why)) {
            g_ownName = own;
            // After this, fromEnvironment returns the process's own database and the
            // MV_TEST_PG_OWN check skips creation, both in this process and in its children.
            qputenv("MV_TEST_PG_SHARED", p.name.toUtf8());
            qputenv("MV_PG_DB", own.toUtf8());
            qputenv("MV_TEST_PG_OWN", "1");
            // Dropped while the application object still exists (the SQL
            // driver is loaded through it), or at exit for tests without one.
            if (QCoreApplication::instance())
                qAddPostRoutine(dropOwn);
            else
                std::atexit(dropOwn);
            p.name = own;
        } else {
            good = false;
            if (error)
                *error = QStringLiteral("Cannot create a test database on the server: %1").arg(why);
        }
    }
    if (ok)
        *ok = good;
    return p;
}

bool clearServer(Database &db)
{
    QSqlQuery q = db.select(QStringLiteral(
        "select tablename from pg_tables where schemaname = current_schema()"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // Releasing the select before the drops keeps its result from staying open while the tables
    // go.
    q = QSqlQuery();
    for (const QString &n : names) {
        // CASCADE also removes objects that depend on the table; the first failing drop stops the
        // loop and returns false.
        if (!db.exec(QStringLiteral("drop table if exists \"%1\" cascade").arg(n)))
            return false;
    }
    return true;
}

std::unique_ptr<Database> fresh(Database::Engine engine, const QString &folder, const QString &name,
                                QString *error)
{
    if (engine == Database::Engine::SQLite) {
        const QString path = QDir(folder).filePath(name);
        // Removing any old file lets createLocal start empty; a missing file is not an error.
        QFile::remove(path);
        return Database::createLocal(path, error);
    }
    bool ok = false;
    const ServerParams p = serverParams(&ok, error);
    if (!ok)
        return nullptr;
    std::unique_ptr<Database> db = Database::connectServer(p, error);
    if (!db)
        return nullptr;
    // The server database is shared by every test in the process, so it is emptied rather than
    // recreated.
    if (!clearServer(*db)) {
        if (error)
            *error = db->errorText();
        return nullptr;
    }
    return db;
}

std::unique_ptr<Database> freshWithSchema(Database::Engine engine, const QString &folder, const QString &name,
                                          QString *error)
{
    std::unique_ptr<Database> db = fresh(engine, folder, name, error);
    if (!db)
        return nullptr;
    // The statements run in order; on the first failure the database is discarded uncommitted and
    // the error names the statement.
    for (const QString &s : DBSchema::Anweisungen(engine)) {
        if (!db->exec(s)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(s, db->errorText());
            return nullptr;
        }
    }
    // Committing makes the schema visible to other connections, such as valueInFile's.
    if (!db->commit()) {
        if (error)
            *error = db->errorText();
        return nullptr;
    }
    return db;
}

static QStringList names(Database &db, const QString &sqlite, const QString &pg)
{
    QSqlQuery q = db.select(db.isServer() ? pg : sqlite);
    QStringList out;
    while (q.next())
        out << q.value(0).toString().toLower();
    out.sort();
    return out;
}

QStringList tables(Database &db)
{
    return names(db,
                 QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'"),
                 QStringLiteral("select tablename from pg_tables where schemaname = current_schema()"));
}

QStringList indexes(Database &db)
{
    return names(db,
                 QStringLiteral("select name from sqlite_master where type = 'index' and name not like 'sqlite_%'"),
                 QStringLiteral("select indexname from pg_indexes where schemaname = current_schema()"));
}

QString valueInFile(const QString &path, const QString &sql, const QVariantList &values)
{
    auto db = Database::openLocal(path, nullptr, true);
    if (!db)
        return QStringLiteral("<no database>");
    QSqlQuery q = db->select(sql, values);
    // A select that yields no row gives an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

QStringList names(const std::optional<DBInterface::Kategorien> &k)
{
    QStringList out;
    // A failed list gives the single entry "<failed>", so it cannot be mistaken for an empty list.
    if (!k)
        return {QStringLiteral("<failed>")};
    for (const auto &c : *k)
        out << c.Wert;
    return out;
}

bool ScheiterndeFestschreibung(Database &db)
{
    db.execOutsideTransaction(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (db.error())
        return false;
    // Committing the two tables first means the only pending write left is the row that breaks the
    // key.
    if (!db.exec(QStringLiteral("create table Eltern (ID varchar primary key)"))
        || !db.exec(QStringLiteral("create table Kind (Mutter varchar references Eltern (ID) "
                                   "deferrable initially deferred)"))
        || !db.commit())
        return false;
    Database::Bookkeeping verwaltung(db);
    // The deferred reference is checked only at commit, so this insert succeeds and the next
    // commit fails.
    return db.exec(QStringLiteral("insert into Kind (Mutter) values ('niemand')"));
}

} // namespace TestDb
