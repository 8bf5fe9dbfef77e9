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
    : m_engine(engine), m_connectionName(connectionName)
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
    if (!isDisconnected())
        return !m_connectionName.isEmpty();
    if (m_inTransaction || m_workDepth > 0)
        return false;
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
        const bool ausserhalb = !m_inTransaction && m_workDepth == 0;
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

bool Database::run(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    clearError();
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    const bool ausserhalb = !m_inTransaction && m_workDepth == 0;
    if (isDisconnected()) {
        // Broken before: made again first, outside a transaction only.
        if (!ausserhalb) {
            setError(QStringLiteral("The connection to the server was lost."), QString::fromLatin1(kVerbindungWeg));
            return false;
        }
        if (!reconnect())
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
    if (ausserhalb && reconnect() && wiederholbar) {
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
    return run(q, sql, {});
}

bool Database::beginIfNeeded()
{
    if (m_engine != Engine::SQLite)
        return true;
    checkTransaction();
    if (m_inTransaction)
        return true;
    // Writes the engine dropped come first, in their order.
    if (m_gehalten.hasKeptLostWrites()) {
        if (!replay())
            return false;
        if (m_inTransaction)
            return true;
    }
    if (!rawExec(QStringLiteral("BEGIN")))
        return false;
    m_inTransaction = true;
    m_userWrites = false;
    truncateKept(0);
    return true;
}

QSqlQuery Database::select(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!run(q, sql, params)) {
        // Even a read may make SQLite drop the transaction (a full disk
        // while it writes pages out of its cache).
        checkTransaction();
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
    // A unit whose transaction the engine dropped writes nothing more: its
    // writes would reach the file on their own.
    if (m_gehalten.hasVoidUnits()) {
        refuse();
        return false;
    }
    // A write that opens the transaction (nothing pending, nothing dropped
    // to be written again first).
    const bool erste = m_engine == Engine::SQLite && !m_inTransaction && !hasLostWrites();
    if (!beginIfNeeded())
        return false;
    const qint64 vorher = totalChanges();
    QSqlQuery q(connection());
    if (!run(q, sql, params)) {
        const Failure f = failure();
        noteForeignWrites(vorher);
        m_gehalten.seeChanges();
        restore(f);
        checkTransaction();
        // The transaction this write opened holds nothing: ended at once, so
        // that its read lock does not keep another program from committing
        // (after a write that waited for that program's lock in vain).
        if (erste && m_workDepth == 0 && m_inTransaction) {
            q = QSqlQuery();
            rawExec(QStringLiteral("ROLLBACK"));
            m_inTransaction = false;
            truncateKept(0);
            restore(f);
        }
        return false;
    }
    m_rowsAffected = q.numRowsAffected();
    const Change change = m_bookkeepingDepth > 0 ? Change::Bookkeeping
                                                 : (m_kind ? *m_kind : GehalteneSchreibvorgaenge::changeOf(sql));
    if (change != Change::Bookkeeping)
        m_userWrites = true;
    if (m_engine == Engine::SQLite && m_inTransaction) {
        noteForeignWrites(vorher);
        m_gehalten.keep(sql, params, change, m_rowsAffected);
    }
    return true;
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
    if (m_engine == Engine::SQLite && (m_inTransaction || m_gehalten.hasKeptLostWrites())) {
        if (m_workDepth > 0) {
            setError(QStringLiteral("A unit of work is still open."));
            return QSqlQuery(connection());
        }
        if (!commit())
            return QSqlQuery(connection());
    }
    QSqlQuery q(connection());
    if (!run(q, sql, {}))
        return QSqlQuery(connection());
    return q;
}

bool Database::commit()
{
    if (!isOpen())
        return true;
    if (m_workDepth > 0 && (m_inTransaction || m_gehalten.hasKeptLostWrites())) {
        setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    // Writes the engine dropped are not in the file: never report them
    // committed before they are.
    if (m_gehalten.hasKeptLostWrites() && !replay())
        return false;
    if (!m_inTransaction)
        return true;
    if (!rawExec(QStringLiteral("COMMIT"))) {
        const Failure f = failure();
        checkTransaction();
        restore(f);
        return false;
    }
    m_inTransaction = false;
    truncateKept(0);
    return true;
}

void Database::rollback()
{
    if (!isOpen() || m_workDepth > 0)
        return;
    discardLostWrites();
    if (!m_inTransaction)
        return;
    rawExec(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    truncateKept(0);
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    if (isOpen()) {
        if (m_workDepth > 0) {
            rawExec(QStringLiteral("ROLLBACK"));
            m_workDepth = 0;
            m_gehalten.forgetVoidUnits();
            m_inTransaction = false;
            truncateKept(0);
        }
        commit();
        if (m_inTransaction) // the commit failed: nothing more can be done
            rawExec(QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
    }
    truncateKept(0);
    discardLostWrites();
    dropConnection(m_connectionName);
    m_connectionName.clear();
}

// --- the engine's transaction and the writes it dropped -------------------------

bool Database::engineInTransaction() const
{
    if (m_engine != Engine::SQLite)
        return m_inTransaction;
    sqlite3 *h = SqliteFunktionen::Handle(connection());
    return h && isOpen() && sqlite3_get_autocommit(h) == 0;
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

void Database::refuse()
{
    setError(lossErrorText().isEmpty() ? QStringLiteral("The database dropped the transaction.") : lossErrorText(),
             lossErrorCode());
}

qint64 Database::totalChanges() const
{
    sqlite3 *h = m_engine == Engine::SQLite ? SqliteFunktionen::Handle(connection()) : nullptr;
    return h ? sqlite3_total_changes64(h) : 0;
}

void Database::noteForeignWrites(qint64 changes)
{
    if (m_engine == Engine::SQLite && m_inTransaction)
        m_gehalten.noteForeignWrites(changes);
}

bool Database::schreibe(const QString &sql, const QVariantList &params, int &rows)
{
    QSqlQuery q(connection());
    if (!run(q, sql, params))
        return false;
    rows = q.numRowsAffected();
    return true;
}

qint64 Database::dateiStand()
{
    QSqlQuery q(connection());
    if (!run(q, QStringLiteral("PRAGMA data_version"), {}) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool Database::hasPendingUserWrites() const
{
    const bool offen = m_engine == Engine::SQLite ? m_gehalten.userWrites() : m_userWrites;
    return (m_inTransaction && offen) || !lostChanges().isEmpty();
}

QList<Database::Change> Database::pendingChanges() const
{
    QList<Change> alle = lostChanges();
    if (m_inTransaction)
        alle += m_gehalten.keptChanges();
    return GehalteneSchreibvorgaenge::ordered(alle);
}

void Database::checkTransaction()
{
    if (m_engine != Engine::SQLite || !m_inTransaction || !isOpen() || engineInTransaction())
        return;
    dropped();
}

void Database::dropped()
{
    const Failure f = failure();
    noteForeignWrites(totalChanges());
    m_inTransaction = false;
    m_needsIdCheck = true;
    const bool verloren = m_gehalten.dropped(m_workDepth, f);
    // At once: they are pending again before anything else is written.
    if (verloren && m_gehalten.lostWritesRetryable())
        replay();
    m_gehalten.openVoidPeriod(m_inTransaction);
    if (verloren && hasLostWrites() && lossHandler())
        lossHandler()(*this);
    restore(f);
}

void Database::endVoidPeriod()
{
    const Failure f = failure();
    m_gehalten.endVoidPeriod();
    restore(f);
}

bool Database::replay()
{
    if (!hasLostWrites())
        return true;
    if (!m_gehalten.lostWritesRetryable() || m_inTransaction) {
        refuse();
        return false;
    }
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    if (!m_gehalten.replay())
        return false;
    m_inTransaction = true;
    clearError();
    return true;
}

bool Database::retryLostWrites()
{
    if (!hasLostWrites())
        return true;
    if (m_workDepth > 0) {
        setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    return replay();
}

void Database::discardLostWrites()
{
    m_gehalten.discardLostWrites();
}

// --- units of work ---------------------------------------------------------

Database::Work::Work(Database &db) : m_db(db)
{
    if (!db.isOpen())
        return;
    // Within a unit whose transaction the engine dropped nothing begins.
    if (db.m_gehalten.hasVoidUnits()) {
        db.refuse();
        return;
    }
    db.checkTransaction();
    // Writes the engine dropped come first, in their order.
    if (!db.m_inTransaction && db.hasLostWrites() && !db.replay())
        return;
    if (db.m_inTransaction) {
        const QString sp = QStringLiteral("mv_sp_%1").arg(++db.m_savepointCounter);
        if (!db.rawExec(QStringLiteral("SAVEPOINT ") + sp)) {
            const Failure f = db.failure();
            db.checkTransaction();
            db.restore(f);
            return;
        }
        m_savepoint = sp;
        db.noteForeignWrites(db.totalChanges());
    } else {
        // Every unit writes. On a local file it takes the write lock at once,
        // so that the wait for another program's lock applies: a connection
        // that has read and then wants to write is refused at once, without
        // the busy wait, when another one holds the lock.
        if (!db.rawExec(db.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
            return;
        db.m_inTransaction = true;
        db.m_userWrites = false;
        db.truncateKept(0);
    }
    db.m_gehalten.unitBegins(db.m_workDepth == 0);
    m_mark = db.m_gehalten.writeCount();
    m_generation = db.m_gehalten.generation();
    ++db.m_workDepth;
    m_active = true;
}

Database::Work::~Work()
{
    if (m_active)
        rollback();
}

void Database::Work::endVoid()
{
    --m_db.m_workDepth;
    m_active = false;
    if (m_db.m_gehalten.voidUnitEnds())
        m_db.endVoidPeriod();
}

bool Database::Work::commit()
{
    if (!m_active)
        return false;
    if (isVoid()) {
        endVoid();
        m_db.refuse();
        return false;
    }
    // Keep the failure of the last statement visible to the caller.
    if (!m_savepoint.isEmpty()) {
        if (!m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint)) {
            const Failure f = m_db.failure();
            m_db.checkTransaction();
            m_db.restore(f);
            rollback();
            return false;
        }
    } else if (m_db.m_engine == Engine::PostgreSQL) {
        if (!m_db.rawExec(QStringLiteral("COMMIT"))) {
            m_db.m_inTransaction = false; // a failed COMMIT ends the transaction
            --m_db.m_workDepth;
            m_active = false;
            return false;
        }
        m_db.m_inTransaction = false;
    }
    // A local file's outermost unit stays pending until Database::commit().
    --m_db.m_workDepth;
    m_active = false;
    return true;
}

bool Database::Work::commitAll()
{
    if (!m_active)
        return false;
    if (isVoid()) {
        endVoid();
        m_db.refuse();
        return false;
    }
    if (m_db.m_workDepth > 1) {
        rollback();
        m_db.setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    // On the server the outermost unit is the whole transaction.
    if (m_db.m_engine == Engine::PostgreSQL)
        return commit();
    // The local file: COMMIT while this unit's savepoint is still open, so a
    // failure can go back to where the unit began.
    if (m_db.rawExec(QStringLiteral("COMMIT"))) {
        m_db.m_inTransaction = false;
        m_db.truncateKept(0);
        --m_db.m_workDepth;
        m_active = false;
        return true;
    }
    const Failure f = m_db.failure();
    // A failed COMMIT may have ended the transaction: then what was pending
    // before this unit is written again (Database::dropped) and the unit is
    // void.
    m_db.checkTransaction();
    m_db.m_needsIdCheck = true;
    if (isVoid()) {
        endVoid();
        m_db.restore(f);
        return false;
    }
    if (m_savepoint.isEmpty()) {
        // Everything pending was this unit's.
        m_db.rawExec(QStringLiteral("ROLLBACK"));
        m_db.m_inTransaction = false;
        m_db.truncateKept(0);
    } else if (m_db.rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint)) {
        m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        m_db.truncateKept(m_mark);
    } else {
        m_db.checkTransaction();
    }
    if (isVoid()) {
        endVoid();
    } else {
        --m_db.m_workDepth;
        m_active = false;
    }
    m_db.restore(f);
    return false;
}

void Database::Work::rollback()
{
    if (!m_active)
        return;
    if (m_db.m_engine == Engine::SQLite)
        m_db.m_needsIdCheck = true;
    if (isVoid()) {
        // The engine took it back with its transaction.
        endVoid();
        return;
    }
    const Failure f = m_db.failure();
    if (!m_savepoint.isEmpty()) {
        if (m_db.rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint)) {
            m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
            m_db.truncateKept(m_mark);
        } else {
            m_db.checkTransaction();
        }
    } else {
        m_db.rawExec(QStringLiteral("ROLLBACK"));
        m_db.m_inTransaction = false;
        m_db.truncateKept(0);
    }
    if (isVoid()) {
        endVoid();
    } else {
        --m_db.m_workDepth;
        m_active = false;
    }
    // The caller wants to know why the unit failed, not that the rollback worked.
    if (f.error)
        m_db.restore(f);
}

