#include "Database.h"

#include "SqliteFunktionen.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

using SqliteFunktionen::FehlerText;

// The SQLSTATEs of a broken server connection: nothing of the failed
// operation was stored, or it cannot be told whether it was.
const char *const kVerbindungWeg = "08006";
const char *const kVerbindungUngewiss = "08007";

// Whether the statement starts with the word (letter case ignored).
bool beginntMit(const QString &sql, QLatin1String wort)
{
    const QStringView t = QStringView(sql).trimmed();
    return t.startsWith(wort, Qt::CaseInsensitive)
           && (t.size() == wort.size() || !t.at(wort.size()).isLetterOrNumber());
}

std::function<void(Database &)> &lossHandler()
{
    static std::function<void(Database &)> handler;
    return handler;
}

std::function<void(const QString &)> &statementHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

void Database::dropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Database::Database(Engine engine, const QString &connectionName)
    : m_engine(engine), m_connectionName(connectionName),
      m_tx(*this, engine == Engine::SQLite ? Transaktion::Art::Lokal : Transaktion::Art::Server)
{
}

Database::~Database()
{
    close();
}

bool Database::isDisconnected() const
{
    if (m_engine != Engine::PostgreSQL || m_connectionName.isEmpty())
        return false;
    const QSqlDatabase c = connection();
    return c.isValid() && !c.isOpen();
}

bool Database::reconnect()
{
    if (isDisconnected() && !m_tx.ausserhalb())
        return false;
    return verbindeNeu();
}

bool Database::verbindeNeu()
{
    if (!isDisconnected())
        return !m_connectionName.isEmpty();
    m_reconnectTried = true;
    QSqlDatabase c = connection();
    c.close();
    QString text;
    if (!c.open())
        text = FehlerText(c.lastError());
    else if (!setUpSession(&text))
        c.close();
    if (!c.isOpen()) {
        setError(QStringLiteral("The server cannot be reached: ") + text, QString::fromLatin1(kVerbindungWeg));
        return false;
    }
    m_reconnectTried = false;
    return true;
}

bool Database::brokeNow()
{
    if (m_engine != Engine::PostgreSQL || m_connectionName.isEmpty())
        return false;
    QSqlDatabase c = connection();
    if (!c.isValid())
        return false;
    // Qt's driver marks a broken connection closed on some of its paths
    // only (not on a forward-only select). After a failure that may come
    // from a broken connection (no SQLSTATE, a connection exception, the
    // server shutting the session down), a plain statement tells: on a
    // broken connection it fails and the driver marks it closed.
    const bool verdacht = m_errorCode.isEmpty() || m_errorCode.startsWith(QLatin1String("08"))
                          || m_errorCode.startsWith(QLatin1String("57P"));
    if (c.isOpen() && verdacht) {
        QSqlQuery probe(c);
        probe.exec(QStringLiteral("select 1"));
    }
    return !c.isOpen();
}

void Database::noteFailure(const QSqlError &failure)
{
    setError(FehlerText(failure), failure.nativeErrorCode());
    if (brokeNow()) {
        // As run() tells a broken connection: within a unit of work nothing
        // of it is stored; outside one, a write may have been.
        m_reconnectTried = false;
        const bool ausserhalb = m_tx.ausserhalb();
        setError(QStringLiteral("The connection to the server was lost: ") + FehlerText(failure),
                 QString::fromLatin1(ausserhalb ? kVerbindungUngewiss : kVerbindungWeg));
    }
}

bool Database::connectionLost() const
{
    return m_error && m_engine == Engine::PostgreSQL
           && (m_errorCode == QLatin1String(kVerbindungWeg) || m_errorCode == QLatin1String(kVerbindungUngewiss));
}

bool Database::connectionOutcomeUnknown() const
{
    return connectionLost() && m_errorCode == QLatin1String(kVerbindungUngewiss);
}

bool Database::lockTimedOut() const
{
    if (!m_error)
        return false;
    if (m_engine == Engine::SQLite)
        return isLocked();
    // lock_not_available (the lock time-out), deadlock_detected.
    return m_errorCode == QLatin1String("55P03") || m_errorCode == QLatin1String("40P01");
}

bool Database::isOpen() const
{
    const QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
    return c.isValid() && (c.isOpen() || isDisconnected());
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::setError(const QString &text, const QString &code)
{
    m_error = true;
    m_errorText = text;
    m_errorCode = code;
}

bool Database::isLocked() const
{
    if (m_engine != Engine::SQLite || !m_error)
        return false;
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), also as extended codes.
    bool ok = false;
    const int code = m_errorCode.toInt(&ok) & 0xff;
    return ok && (code == 5 || code == 6);
}

void Database::clearError()
{
    m_error = false;
    m_errorText.clear();
    m_errorCode.clear();
}

bool Database::run(QSqlQuery &query, const QString &sql, const QVariantList &params, bool ausserhalb)
{
    clearError();
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    if (isDisconnected()) {
        // Broken before: made again first, outside a transaction only.
        if (!ausserhalb) {
            setError(QStringLiteral("The connection to the server was lost."), QString::fromLatin1(kVerbindungWeg));
            return false;
        }
        if (!verbindeNeu())
            return false;
    }
    if (statementHook())
        statementHook()(sql);
    if (execute(query, sql, params))
        return true;
    if (!brokeNow())
        return false;

    // The connection broke on this statement.
    m_reconnectTried = false;
    const QString grund = QStringLiteral("The connection to the server was lost: ") + m_errorText;
    const bool wiederholbar = ausserhalb
                              && (beginntMit(sql, QLatin1String("begin")) || beginntMit(sql, QLatin1String("select")));
    const bool ungewiss = beginntMit(sql, QLatin1String("commit")) || (ausserhalb && !wiederholbar);
    if (ausserhalb && verbindeNeu() && wiederholbar) {
        clearError();
        return execute(query, sql, params);
    }
    setError(grund, QString::fromLatin1(ungewiss ? kVerbindungUngewiss : kVerbindungWeg));
    return false;
}

bool Database::execute(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    if (params.isEmpty()) {
        if (!query.exec(sql)) {
            setError(FehlerText(query.lastError()), query.lastError().nativeErrorCode());
            return false;
        }
        return true;
    }
    if (!query.prepare(sql)) {
        setError(FehlerText(query.lastError()), query.lastError().nativeErrorCode());
        return false;
    }
    for (const QVariant &v : params) {
        // Qt binds a null QString as SQL NULL, so "Feld = ?" with an empty
        // key would never match. Text is text: a null string binds as the
        // empty text. An invalid QVariant still binds NULL.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(v);
    }
    if (!query.exec()) {
        setError(FehlerText(query.lastError()), query.lastError().nativeErrorCode());
        return false;
    }
    return true;
}

bool Database::rawExec(const QString &sql)
{
    QSqlQuery q(connection());
    return run(q, sql, {}, m_tx.ausserhalb());
}

QSqlQuery Database::select(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!run(q, sql, params, m_tx.ausserhalb())) {
        // Even a read may make SQLite drop the transaction (a full disk
        // while it writes pages out of its cache).
        m_tx.pruefeNachLesen();
        return QSqlQuery(connection()); // inactive
    }
    return q;
}

bool Database::exec(const QString &sql, const QVariantList &params)
{
    m_rowsAffected = -1;
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    int rows = -1;
    const bool ok = m_tx.schreibe(sql, params, rows);
    m_rowsAffected = rows;
    return ok;
}

bool Database::insert(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (columns.size() != values.size() || columns.isEmpty()) {
        setError(QStringLiteral("insert into %1: columns and values do not match").arg(table));
        return false;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return exec(sql, values);
}

QSqlQuery Database::execOutsideTransaction(const QString &sql)
{
    if (!m_tx.beendeFuerAnweisungAusserhalb())
        return QSqlQuery(connection());
    QSqlQuery q(connection());
    if (!run(q, sql, {}, m_tx.ausserhalb()))
        return QSqlQuery(connection());
    return q;
}

bool Database::commit()
{
    return m_tx.commit();
}

void Database::rollback()
{
    m_tx.rollback();
}

bool Database::close()
{
    if (m_connectionName.isEmpty())
        return true;
    const bool ok = m_tx.schliesse();
    dropConnection(m_connectionName);
    m_connectionName.clear();
    return ok;
}

void Database::setLossHandler(std::function<void(Database &)> handler)
{
    lossHandler() = std::move(handler);
}

void Database::setStatementHook(std::function<void(const QString &)> hook)
{
    statementHook() = std::move(hook);
}

void Database::restore(const Failure &f)
{
    m_error = f.error;
    m_errorText = f.text;
    m_errorCode = f.code;
}

// --- what the transaction runs on this connection ------------------------------------

bool Database::engineInTransaction() const
{
    return m_engine == Engine::SQLite ? sqliteInTransaction() : m_tx.offen();
}

bool Database::sqliteInTransaction() const
{
    sqlite3 *h = m_engine == Engine::SQLite ? SqliteFunktionen::Handle(connection()) : nullptr;
    return h && isOpen() && sqlite3_get_autocommit(h) == 0;
}

qint64 Database::totalChanges() const
{
    sqlite3 *h = m_engine == Engine::SQLite ? SqliteFunktionen::Handle(connection()) : nullptr;
    return h ? sqlite3_total_changes64(h) : 0;
}

bool Database::anweisung(const QString &sql)
{
    // BEGIN is the one statement of the transaction's that runs outside it.
    QSqlQuery q(connection());
    return run(q, sql, {}, beginntMit(sql, QLatin1String("begin")));
}

bool Database::schreibe(const QString &sql, const QVariantList &params, bool ausserhalb, int &rows)
{
    QSqlQuery q(connection());
    if (!run(q, sql, params, ausserhalb))
        return false;
    rows = q.numRowsAffected();
    return true;
}

qint64 Database::dateiStand()
{
    // The file change counter of the database header (bytes 24 to 27),
    // read through SQLite's own handle of the file: every transaction that
    // commits a change increments it, and a transaction that is rolled back
    // leaves it as it was (PRAGMA data_version would count this
    // connection's own rollback of a dropped transaction as a change too).
    // In WAL mode (bytes 18 and 19 are 2) commits do not reach the header:
    // the version cannot be told there.
    sqlite3 *h = m_engine == Engine::SQLite ? SqliteFunktionen::Handle(connection()) : nullptr;
    sqlite3_file *datei = nullptr;
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &datei) != SQLITE_OK || !datei
        || !datei->pMethods)
        return -1;
    unsigned char kopf[28];
    if (datei->pMethods->xRead(datei, kopf, int(sizeof kopf), 0) != SQLITE_OK || kopf[18] != 1 || kopf[19] != 1)
        return -1;
    return (qint64(kopf[24]) << 24) | (qint64(kopf[25]) << 16) | (qint64(kopf[26]) << 8) | qint64(kopf[27]);
}

void Database::verloren()
{
    if (lossHandler())
        lossHandler()(*this);
}
