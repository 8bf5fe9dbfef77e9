// Making Database's connections: a local file opened or created, a server
// connected, and the settings of every server session.
#include "Database.h"

#include "SqliteFunktionen.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

namespace {

using SqliteFunktionen::FehlerText;

QAtomicInteger<int> g_connectionCounter;

QString nextConnectionName()
{
    return QStringLiteral("mv-db-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1);
}

bool hasSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

int g_sperrWartezeit = 5000;

// What the three ways of opening answer when they fail.
std::unique_ptr<Database> failed(QString *error, const QString &text, QString *errorCode = nullptr,
                                 const QString &code = QString())
{
    if (error)
        *error = text;
    if (errorCode)
        *errorCode = code;
    return nullptr;
}

// Adds and opens the SQLite connection name on the file path; false with
// the driver's error text and code.
bool openSqlite(const QString &name, const QString &path, const QString &options, QString *text,
                QString *code = nullptr)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    c.setDatabaseName(path);
    c.setConnectOptions(options);
    if (!c.open()) {
        *text = FehlerText(c.lastError());
        if (code)
            *code = c.lastError().nativeErrorCode();
        return false;
    }
    return SqliteFunktionen::Definiere(c, text);
}

} // namespace

QString Database::sqliteLibraryMismatch()
{
    const QString name = nextConnectionName();
    QString text;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(QStringLiteral(":memory:"));
        if (!c.open())
            text = FehlerText(c.lastError());
        else if (SqliteFunktionen::Definiere(c, &text))
            text.clear();
    }
    dropConnection(name);
    return text;
}

void Database::setSqliteLibraryForTest(const QString &sourceId)
{
    SqliteFunktionen::SetzeBibliothekFuerTest(sourceId);
}

int Database::lockWait()
{
    return g_sperrWartezeit;
}

void Database::setLockWait(int milliseconds)
{
    g_sperrWartezeit = std::max(0, milliseconds);
}

std::unique_ptr<Database> Database::openLocal(const QString &path, QString *error, bool readOnly, int lockWaitMs,
                                              QString *errorCode)
{
    if (path.isEmpty())
        return failed(error, QStringLiteral("No database file given."));
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return failed(error, QStringLiteral("The database file does not exist: %1").arg(path));
    if (!hasSqliteHeader(path))
        return failed(error, QStringLiteral("The file is not a database: %1").arg(path));

    const QString name = nextConnectionName();
    std::unique_ptr<Database> db(new Database(Engine::SQLite, name));
    db->m_path = fi.absoluteFilePath();
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs < 0 ? lockWait() : lockWaitMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    QString text, code;
    if (!openSqlite(name, db->m_path, options, &text, &code)) {
        db.reset();
        return failed(error, text, errorCode, code);
    }
    // The driver "opens" anything; only a query tells.
    QSqlQuery probe = db->select(QStringLiteral("select count(*) from sqlite_master"));
    if (!probe.isActive() || !probe.next()) {
        text = db->errorText();
        code = db->errorCode();
        probe = QSqlQuery();
        db.reset();
        return failed(error, text.isEmpty() ? QStringLiteral("The file is not a database: %1").arg(path) : text,
                      errorCode, code);
    }
    probe = QSqlQuery();
    db->clearError();
    return db;
}

std::unique_ptr<Database> Database::createLocal(const QString &path, QString *error, QString *errorCode)
{
    if (path.isEmpty())
        return failed(error, QStringLiteral("No database file given."));
    const QFileInfo fi(path);
    if (fi.exists())
        return failed(error, QStringLiteral("The file exists already: %1").arg(path));

    const QString name = nextConnectionName();
    std::unique_ptr<Database> db(new Database(Engine::SQLite, name));
    db->m_path = fi.absoluteFilePath();
    QString text, code;
    // Writing the header makes the new file a database from now on. On
    // failure the text is the driver's (open) or the statement's.
    if (!openSqlite(name, db->m_path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWait()), &text, &code)
        || !db->rawExec(QStringLiteral("PRAGMA user_version = 0"))) {
        if (text.isEmpty()) {
            text = db->errorText();
            code = db->errorCode();
        }
        db.reset();
        QFile::remove(fi.absoluteFilePath());
        return failed(error, text, errorCode, code);
    }
    return db;
}

std::unique_ptr<Database> Database::connectServer(const ServerParams &params, QString *error)
{
    const QString name = nextConnectionName();
    std::unique_ptr<Database> db(new Database(Engine::PostgreSQL, name));
    db->m_server = params;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setDatabaseName(params.name);
        c.setHostName(params.host);
        if (params.port > 0)
            c.setPort(params.port);
        c.setUserName(params.user);
        c.setPassword(params.password);
        // A server that does not answer is given up after a few seconds,
        // also when the connection is made again; a server that stops
        // answering in the middle of the run is noticed by the keepalives
        // instead of the system's TCP time-outs (hours).
        c.setConnectOptions(QStringLiteral(
            "connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;keepalives_count=3"));
        if (!c.open()) {
            const QString text = FehlerText(c.lastError());
            db.reset();
            return failed(error, text);
        }
    }
    QString text;
    if (!db->setUpSession(&text)) {
        db.reset();
        return failed(error, text);
    }
    return db;
}

// The settings of every server session, also of one made again.
bool Database::setUpSession(QString *text)
{
    QSqlQuery q(connection());
    // lock_timeout: no statement waits longer than lockWait() for another
    // session's lock. idle_in_transaction_session_timeout: the server ends
    // a session whose program stopped in the middle of a unit of work (a
    // frozen or cut-off machine), so that its locks do not keep every
    // other user waiting; the program's units never pause that long.
    const std::pair<const char *, QString> werte[] = {
        {"client_min_messages", QStringLiteral("warning")},
        {"lock_timeout", QString::number(lockWait())},
        {"idle_in_transaction_session_timeout", QStringLiteral("60000")},
    };
    for (const auto &[name, wert] : werte) {
        if (!q.prepare(QStringLiteral("select set_config(?, ?, false)"))) {
            *text = FehlerText(q.lastError());
            return false;
        }
        q.addBindValue(QString::fromLatin1(name));
        q.addBindValue(wert);
        if (!q.exec()) {
            *text = FehlerText(q.lastError());
            return false;
        }
    }
    return true;
}

