#include "TestDb.h"

#include "core/DBSchema.h"

#include <QDir>
#include <QSqlQuery>

namespace TestDb {

ServerParams serverParams(bool *ok)
{
    ServerParams p;
    p.host = qEnvironmentVariable("MV_PG_HOST");
    p.port = qEnvironmentVariableIntValue("MV_PG_PORT");
    p.name = qEnvironmentVariable("MV_PG_DB");
    p.user = qEnvironmentVariable("MV_PG_USER");
    p.password = qEnvironmentVariable("MV_PG_PASSWORD");
    if (ok)
        *ok = !p.name.isEmpty() && !p.user.isEmpty();
    return p;
}

bool clearServer(Database &db)
{
    QSqlQuery q = db.select(QStringLiteral(
        "select tablename from pg_tables where schemaname = current_schema()"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q = QSqlQuery();
    for (const QString &n : names) {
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
        QFile::remove(path);
        return Database::createLocal(path, error);
    }
    bool ok = false;
    const ServerParams p = serverParams(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("No server: set MV_PG_HOST, MV_PG_PORT, MV_PG_DB, MV_PG_USER, MV_PG_PASSWORD");
        return nullptr;
    }
    std::unique_ptr<Database> db = Database::connectServer(p, error);
    if (!db)
        return nullptr;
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
    for (const QString &s : DBSchema::Anweisungen(engine)) {
        if (!db->exec(s)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(s, db->errorText());
            return nullptr;
        }
    }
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

QStringList names(const std::optional<DBInterface::Kategorien> &k)
{
    QStringList out;
    if (!k)
        return {QStringLiteral("<failed>")};
    for (const auto &c : *k)
        out << c.Wert;
    return out;
}

} // namespace TestDb
