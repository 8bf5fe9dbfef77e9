#include "Database.h"

#include "util/Clock.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {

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

QString lastErrorText(const QSqlError &e)
{
    // One line: the server's messages come with line breaks.
    QString t = e.text().simplified();
    if (t.isEmpty())
        t = QStringLiteral("unknown database error");
    return t;
}

// Reads the count digits of s at from as a number; false on any other
// character. s holds UTF-16 or UTF-8 code units.
template<typename C>
bool digits(const C *s, int from, int count, int &value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const auto c = s[i];
        if (c < C('0') || c > C('9'))
            return false;
        value = value * 10 + int(c - C('0'));
    }
    return true;
}

// The fields of a date and time.
struct Felder
{
    int y, m, d, h, mi, se;
};

// The stored text form "yyyy-MM-dd HH:mm:ss" read field by field from its n
// code units. QDateTime's parser looks up the local time zone for every
// value, which costs more than the rest of reading a row. False for any
// other form and for fields that make no valid date or time.
template<typename C>
bool storedDateForm(const C *s, qsizetype n, Felder &f)
{
    return n == 19 && s[4] == C('-') && s[7] == C('-') && s[10] == C(' ') && s[13] == C(':') && s[16] == C(':')
        && digits(s, 0, 4, f.y) && digits(s, 5, 2, f.m) && digits(s, 8, 2, f.d) && digits(s, 11, 2, f.h)
        && digits(s, 14, 2, f.mi) && digits(s, 17, 2, f.se) && QDate::isValid(f.y, f.m, f.d)
        && QTime::isValid(f.h, f.mi, f.se);
}

bool storedDateText(const QVariant &value, QDate &date, QTime &time)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString s = value.toString();
    Felder f;
    if (!storedDateForm(s.utf16(), s.size(), f))
        return false;
    date = QDate(f.y, f.m, f.d);
    time = QTime(f.h, f.mi, f.se);
    return true;
}

// The SQL function mv_day(value) of every local connection: readDay of the
// value as its Julian day number, NULL where readDay gives no day. The value
// is taken as Qt's driver hands a column over (a text as UTF-16, an integer
// as qint64, a real as double, a blob as bytes), so the engine answers what
// the program would read from the row; the stored text form is read from
// its bytes at once.
void sqlDay(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *v = arguments[0];
    QDate day;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        day = Database::readDay(QVariant(qint64(sqlite3_value_int64(v))));
        break;
    case SQLITE_FLOAT:
        day = Database::readDay(QVariant(sqlite3_value_double(v)));
        break;
    case SQLITE_BLOB: {
        const char *data = static_cast<const char *>(sqlite3_value_blob(v));
        day = Database::readDay(QVariant(QByteArray(data, sqlite3_value_bytes(v))));
        break;
    }
    default: {
        const unsigned char *bytes = sqlite3_value_text(v);
        Felder f;
        if (bytes && storedDateForm(bytes, sqlite3_value_bytes(v), f)) {
            if (f.y > 1715)
                day = QDate(f.y, f.m, f.d);
        } else {
            const QChar *text = static_cast<const QChar *>(sqlite3_value_text16(v));
            day = Database::readDay(QVariant(QString(text, sqlite3_value_bytes16(v) / int(sizeof(QChar)))));
        }
        break;
    }
    }
    if (day.isValid())
        sqlite3_result_int64(context, day.toJulianDay());
    else
        sqlite3_result_null(context);
}

// The source id the program's SQLite library is taken to have; tests set
// another (Database::setSqliteLibraryForTest).
QString g_sqliteQuelle;

QString programmSqliteQuelle()
{
    return g_sqliteQuelle.isEmpty() ? QString::fromLatin1(sqlite3_sourceid()) : g_sqliteQuelle;
}

// The program's SQL functions are defined through the driver's sqlite3
// handle by the SQLite library the program is linked with. That is right
// only while Qt's SQLite driver runs on that very library: a handle of
// another SQLite build has another layout. The driver's connection names
// its library (sqlite_source_id(): version, date and check-in), which must
// be the program's before the handle is touched.
bool pruefeSqliteBibliothek(const QSqlDatabase &c, QString *text)
{
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("select sqlite_source_id()")) || !q.next()) {
        *text = QStringLiteral("Qt's SQLite driver did not name its SQLite library: ") + lastErrorText(q.lastError());
        return false;
    }
    const QString treiber = q.value(0).toString();
    const QString programm = programmSqliteQuelle();
    if (treiber == programm)
        return true;
    *text = QStringLiteral("Qt's SQLite driver runs on another SQLite library (%1) than the program (%2), so the "
                           "program cannot work with local database files. Install the program and Qt's SQLite "
                           "driver built for the same SQLite library.")
                .arg(treiber, programm);
    return false;
}

// Defines the program's SQL functions on an open SQLite connection.
bool defineSqlFunctions(const QSqlDatabase &c, QString *text)
{
    if (!pruefeSqliteBibliothek(c, text))
        return false;
    const QVariant handle = c.driver()->handle();
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.constData())
                      : nullptr;
    if (!db) {
        *text = QStringLiteral("The SQLite driver gave no connection handle.");
        return false;
    }
    if (sqlite3_create_function_v2(db, "mv_day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   sqlDay, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        *text = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // The driver's connection answers through the function: it reached the
    // connection the driver uses.
    QSqlQuery probe(c);
    if (!probe.exec(QStringLiteral("select mv_day('2000-01-01 00:00:00')")) || !probe.next()
        || probe.value(0).toLongLong() != 2451545) {
        *text = QStringLiteral("The program's SQL functions do not work on Qt's SQLite driver: ")
                + lastErrorText(probe.lastError());
        return false;
    }
    return true;
}

// The SQLSTATEs of a broken server connection: nothing of the failed
// operation was stored, or it cannot be told whether it was.
const char *const kVerbindungWeg = "08006";
const char *const kVerbindungUngewiss = "08007";

int g_sperrWartezeit = 5000;

// Whether the statement starts with the word (letter case ignored).
bool beginntMit(const QString &sql, QLatin1String wort)
{
    const QStringView t = QStringView(sql).trimmed();
    return t.startsWith(wort, Qt::CaseInsensitive)
           && (t.size() == wort.size() || !t.at(wort.size()).isLetterOrNumber());
}

// What the three ways of opening answer when they fail.
std::unique_ptr<Database> failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return nullptr;
}

// Adds and opens the SQLite connection name on the file path; false with
// the driver's error text.
bool openSqlite(const QString &name, const QString &path, const QString &options, QString *text)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    c.setDatabaseName(path);
    c.setConnectOptions(options);
    if (!c.open()) {
        *text = lastErrorText(c.lastError());
        return false;
    }
    return defineSqlFunctions(c, text);
}

void dropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

Database::Database(Engine engine, const QString &connectionName)
    : m_engine(engine), m_connectionName(connectionName)
{
}

Database::~Database()
{
    close();
}

QString Database::sqliteLibraryMismatch()
{
    const QString name = nextConnectionName();
    QString text;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(QStringLiteral(":memory:"));
        if (!c.open())
            text = lastErrorText(c.lastError());
        else if (defineSqlFunctions(c, &text))
            text.clear();
    }
    dropConnection(name);
    return text;
}

void Database::setSqliteLibraryForTest(const QString &sourceId)
{
    g_sqliteQuelle = sourceId;
}

int Database::lockWait()
{
    return g_sperrWartezeit;
}

void Database::setLockWait(int milliseconds)
{
    g_sperrWartezeit = std::max(0, milliseconds);
}

std::unique_ptr<Database> Database::openLocal(const QString &path, QString *error, bool readOnly, int lockWaitMs)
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
    QString text;
    if (!openSqlite(name, db->m_path, options, &text)) {
        db.reset();
        return failed(error, text);
    }
    // The driver "opens" anything; only a query tells.
    QSqlQuery probe = db->select(QStringLiteral("select count(*) from sqlite_master"));
    if (!probe.isActive() || !probe.next()) {
        text = db->errorText();
        probe = QSqlQuery();
        db.reset();
        return failed(error, text.isEmpty() ? QStringLiteral("The file is not a database: %1").arg(path) : text);
    }
    probe = QSqlQuery();
    db->clearError();
    return db;
}

std::unique_ptr<Database> Database::createLocal(const QString &path, QString *error)
{
    if (path.isEmpty())
        return failed(error, QStringLiteral("No database file given."));
    const QFileInfo fi(path);
    if (fi.exists())
        return failed(error, QStringLiteral("The file exists already: %1").arg(path));

    const QString name = nextConnectionName();
    std::unique_ptr<Database> db(new Database(Engine::SQLite, name));
    db->m_path = fi.absoluteFilePath();
    QString text;
    // Writing the header makes the new file a database from now on. On
    // failure the text is the driver's (open) or the statement's.
    if (!openSqlite(name, db->m_path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWait()), &text)
        || !db->rawExec(QStringLiteral("PRAGMA user_version = 0"))) {
        if (text.isEmpty())
            text = db->errorText();
        db.reset();
        QFile::remove(fi.absoluteFilePath());
        return failed(error, text);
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
            const QString text = lastErrorText(c.lastError());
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
            *text = lastErrorText(q.lastError());
            return false;
        }
        q.addBindValue(QString::fromLatin1(name));
        q.addBindValue(wert);
        if (!q.exec()) {
            *text = lastErrorText(q.lastError());
            return false;
        }
    }
    return true;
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
        text = lastErrorText(c.lastError());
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
    setError(lastErrorText(failure), failure.nativeErrorCode());
    if (brokeNow()) {
        // As run() tells a broken connection: within a unit of work nothing
        // of it is stored; outside one, a write may have been.
        m_reconnectTried = false;
        const bool ausserhalb = !m_inTransaction && m_workDepth == 0;
        setError(QStringLiteral("The connection to the server was lost: ") + lastErrorText(failure),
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
            setError(lastErrorText(query.lastError()), query.lastError().nativeErrorCode());
            return false;
        }
        return true;
    }
    if (!query.prepare(sql)) {
        setError(lastErrorText(query.lastError()), query.lastError().nativeErrorCode());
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
        setError(lastErrorText(query.lastError()), query.lastError().nativeErrorCode());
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
    if (m_engine != Engine::SQLite || m_inTransaction)
        return true;
    if (!rawExec(QStringLiteral("BEGIN")))
        return false;
    m_inTransaction = true;
    m_userWrites = false;
    return true;
}

QSqlQuery Database::select(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!run(q, sql, params))
        return QSqlQuery(connection()); // inactive
    return q;
}

bool Database::exec(const QString &sql, const QVariantList &params)
{
    m_rowsAffected = -1;
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    const bool erste = m_engine == Engine::SQLite && !m_inTransaction;
    if (!beginIfNeeded())
        return false;
    QSqlQuery q(connection());
    if (!run(q, sql, params)) {
        // The transaction this write opened holds nothing: ended at once, so
        // that its read lock does not keep another program from committing
        // (after a write that waited for that program's lock in vain).
        if (erste && m_workDepth == 0 && m_inTransaction) {
            q = QSqlQuery();
            const QString text = m_errorText;
            const QString code = m_errorCode;
            rawExec(QStringLiteral("ROLLBACK"));
            m_inTransaction = false;
            setError(text, code);
        }
        return false;
    }
    m_rowsAffected = q.numRowsAffected();
    if (m_bookkeepingDepth == 0)
        m_userWrites = true;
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
    if (m_engine == Engine::SQLite && m_inTransaction) {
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
    if (!isOpen() || !m_inTransaction)
        return true;
    if (m_workDepth > 0) {
        setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    if (!rawExec(QStringLiteral("COMMIT")))
        return false;
    m_inTransaction = false;
    return true;
}

void Database::rollback()
{
    if (!isOpen() || !m_inTransaction || m_workDepth > 0)
        return;
    rawExec(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    if (isOpen()) {
        if (m_workDepth > 0) {
            rawExec(QStringLiteral("ROLLBACK"));
            m_workDepth = 0;
            m_inTransaction = false;
        }
        commit();
        if (m_inTransaction) // the commit failed: nothing more can be done
            rawExec(QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
    }
    dropConnection(m_connectionName);
    m_connectionName.clear();
}

// --- units of work ---------------------------------------------------------

Database::Work::Work(Database &db) : m_db(db)
{
    if (!db.isOpen())
        return;
    if (db.m_inTransaction) {
        const QString sp = QStringLiteral("mv_sp_%1").arg(++db.m_savepointCounter);
        if (!db.rawExec(QStringLiteral("SAVEPOINT ") + sp))
            return;
        m_savepoint = sp;
    } else {
        if (!db.rawExec(QStringLiteral("BEGIN")))
            return;
        db.m_inTransaction = true;
        db.m_userWrites = false;
    }
    ++db.m_workDepth;
    m_active = true;
}

Database::Work::~Work()
{
    if (m_active)
        rollback();
}

bool Database::Work::commit()
{
    if (!m_active)
        return false;
    // Keep the failure of the last statement visible to the caller.
    if (!m_savepoint.isEmpty()) {
        if (!m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint)) {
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
        --m_db.m_workDepth;
        m_active = false;
        return true;
    }
    const QString errorText = m_db.m_errorText;
    const QString errorCode = m_db.m_errorCode;
    if (m_savepoint.isEmpty()) {
        // Everything pending was this unit's.
        m_db.rawExec(QStringLiteral("ROLLBACK"));
        m_db.m_inTransaction = false;
    } else if (m_db.rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint)) {
        m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    } else {
        // The failed commit ended the transaction: nothing is pending now.
        m_db.m_inTransaction = false;
    }
    --m_db.m_workDepth;
    m_active = false;
    m_db.setError(errorText, errorCode);
    return false;
}

void Database::Work::rollback()
{
    if (!m_active)
        return;
    const bool hadError = m_db.m_error;
    const QString errorText = m_db.m_errorText;
    const QString errorCode = m_db.m_errorCode;
    if (!m_savepoint.isEmpty()) {
        m_db.rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        m_db.rawExec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    } else {
        m_db.rawExec(QStringLiteral("ROLLBACK"));
        m_db.m_inTransaction = false;
    }
    --m_db.m_workDepth;
    m_active = false;
    // The caller wants to know why the unit failed, not that the rollback worked.
    if (hadError)
        m_db.setError(errorText, errorCode);
}

// --- dates -----------------------------------------------------------------

QDateTime Database::emptyDate()
{
    return Clock::naive(QDate(1715, 1, 1), QTime(0, 0));
}

bool Database::isEmptyDate(const QDateTime &date)
{
    return !date.isValid() || date.date().year() <= 1715;
}

QString Database::dateText(const QDateTime &date)
{
    const QDateTime d = isEmptyDate(date) ? emptyDate() : date;
    const QDate tag = d.date();
    if (tag.year() < 1 || tag.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The text toString gives for these years, written digit by digit: the
    // locale's formatting costs some thousand instructions a date, which an
    // import of many rows pays for every date it writes.
    const QTime zeit = d.time();
    const int felder[6] = {tag.year(), tag.month(), tag.day(), zeit.hour(), zeit.minute(), zeit.second()};
    const char *const trenner = "-- ::";
    QString text(19, Qt::Uninitialized);
    QChar *z = text.data();
    for (int f = 0; f < 6; ++f) {
        const int stellen = f == 0 ? 4 : 2;
        for (int i = stellen - 1, wert = felder[f]; i >= 0; --i, wert /= 10)
            z[i] = QChar(u'0' + wert % 10);
        z += stellen;
        if (f < 5)
            *z++ = QLatin1Char(trenner[f]);
    }
    return text;
}

QVariant Database::dateValue(const QDateTime &date) const
{
    // Bound as text on both engines; the server casts it to TIMESTAMP.
    return dateText(date);
}

// On the server, the first time stamp readDate does not read as empty and
// the first one the driver no longer reads as a date (five-digit years). A
// local file asks mv_day, which reads each value as the program does.
static const char *const kErsterTag = "1716-01-01 00:00:00";
static const char *const kNachDemLetzten = "10000-01-01 00:00:00";

QString Database::dateMayBeEmpty(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(%1 is null or %1 < ? or %1 >= ?)").arg(column);
    }
    return QStringLiteral("(mv_day(%1) is null)").arg(column);
}

QString Database::dateMayBeSet(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(%1 >= ? and %1 < ?)").arg(column);
    }
    return QStringLiteral("(mv_day(%1) is not null)").arg(column);
}

QString Database::emptyDateTest(const QString &column, QVariantList &values) const
{
    return dateMayBeEmpty(column, values);
}

bool Database::isEmptyDateAnswer(const QVariant &answer) const
{
    return answer.toBool();
}

QString Database::dayNumber(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        // Julian day 2451545 is 2000-01-01.
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(case when %1 >= ? and %1 < ? then cast(%1 as date) - date '2000-01-01' + 2451545 end)")
            .arg(column);
    }
    return QStringLiteral("mv_day(%1)").arg(column);
}

QString Database::dayBetween(const QString &column, qint64 firstDay, qint64 lastDay, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        // The server compares its time stamps: from the first day's
        // midnight to the midnight after the last day, within the years the
        // program reads as dates.
        const qint64 erster = std::max(firstDay, QDate(1716, 1, 1).toJulianDay());
        const qint64 nachDemLetzten = std::min(lastDay + 1, QDate(10000, 1, 1).toJulianDay());
        auto mitternacht = [](qint64 tag) {
            return tag >= QDate(10000, 1, 1).toJulianDay()
                       ? QString::fromLatin1(kNachDemLetzten)
                       : QDate::fromJulianDay(tag).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        };
        values << mitternacht(erster) << mitternacht(std::max(erster, nachDemLetzten));
        return QStringLiteral("(%1 >= ? and %1 < ?)").arg(column);
    }
    values << firstDay << lastDay;
    return QStringLiteral("(mv_day(%1) between ? and ?)").arg(column);
}

QDateTime Database::readDate(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return emptyDate();
    QDate storedDay;
    QTime storedTime;
    if (storedDateText(value, storedDay, storedTime))
        return storedDay.year() <= 1715 ? emptyDate() : Clock::naive(storedDay, storedTime);
    QDateTime d;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        d = Clock::toNaive(value.toDateTime());
        break;
    case QMetaType::QDate:
        d = Clock::naive(value.toDate());
        break;
    default: {
        const QString text = value.toString().trimmed();
        d = Clock::toNaive(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!d.isValid())
            d = Clock::toNaive(QDateTime::fromString(text, Qt::ISODate));
        if (!d.isValid())
            d = Clock::naive(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        break;
    }
    }
    if (isEmptyDate(d))
        return emptyDate();
    return d;
}

bool Database::isEmptyDateValue(const QVariant &value)
{
    return !readDay(value).isValid();
}

QDate Database::readDay(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QDate();
    QDate storedDay;
    QTime storedTime;
    if (storedDateText(value, storedDay, storedTime))
        return storedDay.year() <= 1715 ? QDate() : storedDay;
    const QDateTime d = readDate(value);
    return isEmptyDate(d) ? QDate() : d.date();
}

qint64 Database::leadingInteger(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    const qint64 limit = std::numeric_limits<qint64>::max();
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        const int digit = text.at(i).unicode() - '0';
        if (value > (limit - digit) / 10) {
            return negative ? std::numeric_limits<qint64>::min() : limit;
        }
        value = value * 10 + digit;
        ++i;
    }
    return negative ? -value : value;
}

int Database::leadingInt(const QString &text)
{
    const qint64 v = leadingInteger(text);
    return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
}

int Database::readInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return value.toInt();
    default:
        return int(leadingInteger(value.toString()));
    }
}
