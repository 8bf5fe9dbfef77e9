#include "Database.h"

#include "util/Clock.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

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

// The SQLite connection under Qt's driver; nullptr for any other.
sqlite3 *sqliteHandle(const QSqlDatabase &c)
{
    if (!c.isValid() || !c.driver())
        return nullptr;
    const QVariant handle = c.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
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
    sqlite3 *db = sqliteHandle(c);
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
        *text = lastErrorText(c.lastError());
        if (code)
            *code = c.lastError().nativeErrorCode();
        return false;
    }
    return defineSqlFunctions(c, text);
}

// The writes of an open transaction are kept (to be written again when the
// engine drops the transaction) up to this many bytes, about.
constexpr qint64 kKeepLimit = 16 * 1024 * 1024;

qint64 sizeOf(const QString &sql, const QVariantList &params)
{
    Q_UNUSED(sql) // shared with the caller's text
    qint64 n = 64;
    for (const QVariant &v : params) {
        n += 32;
        if (v.typeId() == QMetaType::QString)
            n += 2 * static_cast<const QString *>(v.constData())->size();
        else if (v.typeId() == QMetaType::QByteArray)
            n += static_cast<const QByteArray *>(v.constData())->size();
    }
    return n;
}

std::function<void(Database &)> &lossHandler()
{
    static std::function<void(Database &)> handler;
    return handler;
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
    if (m_engine != Engine::SQLite)
        return true;
    checkTransaction();
    if (m_inTransaction)
        return true;
    // Writes the engine dropped come first, in their order.
    if (!m_lost.isEmpty()) {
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
    if (m_voidUnits > 0) {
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
        m_changesSeen = totalChanges();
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
    const Change change = m_bookkeepingDepth > 0 ? Change::Bookkeeping : (m_kind ? *m_kind : changeOf(sql));
    if (change != Change::Bookkeeping)
        m_userWrites = true;
    if (m_engine == Engine::SQLite && m_inTransaction)
        keep(sql, params, change, vorher);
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
    if (m_engine == Engine::SQLite && (m_inTransaction || !m_lost.isEmpty())) {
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
    if (m_workDepth > 0 && (m_inTransaction || !m_lost.isEmpty())) {
        setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    // Writes the engine dropped are not in the file: never report them
    // committed before they are.
    if (!m_lost.isEmpty() && !replay())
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
            m_voidUnits = 0;
            m_voidSavepoint = false;
            m_voidTransaction = false;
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
    sqlite3 *h = sqliteHandle(connection());
    return h && isOpen() && sqlite3_get_autocommit(h) == 0;
}

void Database::setLossHandler(std::function<void(Database &)> handler)
{
    lossHandler() = std::move(handler);
}

void Database::restore(const Failure &f)
{
    m_error = f.error;
    m_errorText = f.text;
    m_errorCode = f.code;
}

void Database::refuse()
{
    setError(m_lossText.isEmpty() ? QStringLiteral("The database dropped the transaction.") : m_lossText,
             m_lossCode);
}

Database::Change Database::changeOf(const QString &sql) const
{
    // The table a write names: insert [or ...] into T, replace into T,
    // update [or ...] T, delete from T.
    static const QRegularExpression tabelle(
        QStringLiteral("^\\s*(?:insert\\b.*?\\binto|replace\\s+into|update(?:\\s+or\\s+\\w+)?|delete\\s+from)"
                       "\\s+[\"`\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = tabelle.match(sql);
    if (!m.hasMatch())
        return Change::Other;
    const QStringView name = m.capturedView(1);
    const struct
    {
        const char *name;
        Change change;
    } tabellen[] = {{"Kategorien", Change::Categories},
                    {"Dokumente", Change::Documents},
                    {"Projekte", Change::Items},
                    {"Voreinstellung", Change::Settings}};
    for (const auto &t : tabellen) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.change;
    }
    return Change::Other;
}

qint64 Database::totalChanges() const
{
    sqlite3 *h = m_engine == Engine::SQLite ? sqliteHandle(connection()) : nullptr;
    return h ? sqlite3_total_changes64(h) : 0;
}

void Database::noteForeignWrites(qint64 changes)
{
    if (m_engine != Engine::SQLite || !m_inTransaction || changes == m_changesSeen)
        return;
    // Rows changed past exec() (a prepared statement of the caller's own)
    // cannot be written again: from here on the writes are not all kept.
    m_changesSeen = changes;
    if (m_keptUntil < 0)
        m_keptUntil = int(m_kept.size());
    if (!m_unkeptChanges.contains(Change::Other))
        m_unkeptChanges << Change::Other;
    ++m_writeCount;
    m_userWrites = true;
}

void Database::keep(const QString &sql, const QVariantList &params, Change change, qint64 changesBefore)
{
    noteForeignWrites(changesBefore);
    m_changesSeen = totalChanges();
    ++m_writeCount;
    if (m_keptUntil < 0) {
        const qint64 size = sizeOf(sql, params);
        if (m_keptSize + size <= kKeepLimit) {
            m_kept.append({sql, params, change, size});
            m_keptSize += size;
            return;
        }
        m_keptUntil = int(m_kept.size());
    }
    if (!m_unkeptChanges.contains(change))
        m_unkeptChanges << change;
}

void Database::truncateKept(int mark)
{
    if (mark < m_writeCount)
        m_writeCount = mark;
    while (m_kept.size() > mark) {
        m_keptSize -= m_kept.constLast().size;
        m_kept.removeLast();
    }
    if (m_keptUntil >= 0 && mark <= m_keptUntil) {
        m_keptUntil = -1;
        m_unkeptChanges.clear();
    }
    if (mark == 0) {
        m_kept.clear();
        m_keptSize = 0;
    }
    m_changesSeen = totalChanges();
    recomputeUserWrites();
}

void Database::recomputeUserWrites()
{
    if (m_engine != Engine::SQLite)
        return;
    m_userWrites = false;
    for (const Write &w : std::as_const(m_kept))
        m_userWrites = m_userWrites || w.change != Change::Bookkeeping;
    for (Change c : std::as_const(m_unkeptChanges))
        m_userWrites = m_userWrites || c != Change::Bookkeeping;
}

namespace {
QList<Database::Change> geordnet(const QList<Database::Change> &aenderungen)
{
    QList<Database::Change> out;
    for (int i = int(Database::Change::Categories); i <= int(Database::Change::Other); ++i) {
        if (aenderungen.contains(Database::Change(i)))
            out << Database::Change(i);
    }
    return out;
}
} // namespace

QList<Database::Change> Database::lostChanges() const
{
    QList<Change> alle = m_lostUnkept;
    for (const Write &w : m_lost)
        alle << w.change;
    return geordnet(alle);
}

QList<Database::Change> Database::pendingChanges() const
{
    QList<Change> alle = lostChanges();
    if (m_inTransaction) {
        alle += m_unkeptChanges;
        for (const Write &w : m_kept)
            alle << w.change;
    }
    return geordnet(alle);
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
    ++m_generation;
    // The writes made before the outermost open unit began were pending;
    // those of the units are their own failure. Units that failed before
    // (void ones) write nothing: all that is kept was pending before them.
    const int mark = m_workDepth > 0 && m_voidUnits == 0 ? m_outerMark : m_writeCount;
    // Every open unit belonged to the dropped transaction: it has failed.
    m_voidUnits = m_workDepth;
    m_voidSavepoint = false;
    m_needsIdCheck = true;
    m_lossText = f.text;
    m_lossCode = f.code;
    const bool complete = m_keptUntil < 0 || m_keptUntil >= mark;
    QList<Write> earlier = m_kept.mid(0, std::min(qsizetype(mark), m_kept.size()));
    const QList<Change> unkept = complete ? QList<Change>() : m_unkeptChanges;
    m_kept.clear();
    m_keptSize = 0;
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_writeCount = 0;
    m_outerMark = 0;
    m_userWrites = false;
    m_changesSeen = totalChanges();
    const bool verloren = !earlier.isEmpty() || !unkept.isEmpty();
    if (verloren) {
        m_lost += earlier;
        m_lostUnkept += unkept;
        if (!complete)
            m_lostRetryable = false;
        // At once: they are pending again before anything else is written.
        if (m_lostRetryable)
            replay();
    }
    // Statements a failed unit still runs past exec() (a caller's own
    // prepared statements) must not reach the file on their own: they run
    // in a transaction that is taken back when the last void unit ends.
    if (m_voidUnits > 0) {
        if (m_inTransaction)
            m_voidSavepoint = rawExec(QStringLiteral("SAVEPOINT mv_nichtig"));
        else
            m_voidTransaction = rawExec(QStringLiteral("BEGIN"));
    }
    if (verloren && hasLostWrites() && lossHandler())
        lossHandler()(*this);
    restore(f);
}

void Database::endVoidPeriod()
{
    const Failure f = failure();
    if (m_voidSavepoint) {
        m_voidSavepoint = false;
        if (!engineInTransaction()) {
            // Dropped once more meanwhile.
            checkTransaction();
        } else {
            rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"));
            rawExec(QStringLiteral("RELEASE SAVEPOINT mv_nichtig"));
        }
    }
    if (m_voidTransaction) {
        m_voidTransaction = false;
        if (engineInTransaction())
            rawExec(QStringLiteral("ROLLBACK"));
    }
    m_changesSeen = totalChanges();
    restore(f);
}

bool Database::replay()
{
    if (m_lost.isEmpty() && m_lostUnkept.isEmpty())
        return true;
    if (!m_lostRetryable || m_inTransaction) {
        refuse();
        return false;
    }
    if (!isOpen()) {
        setError(QStringLiteral("The database is not open."));
        return false;
    }
    auto gescheitert = [this] {
        const Failure f = failure();
        if (engineInTransaction())
            rawExec(QStringLiteral("ROLLBACK"));
        restore(f);
        m_lossText = f.text;
        m_lossCode = f.code;
        m_changesSeen = totalChanges();
        return false;
    };
    if (!rawExec(QStringLiteral("BEGIN")))
        return gescheitert();
    for (const Write &w : std::as_const(m_lost)) {
        QSqlQuery q(connection());
        if (!run(q, w.sql, w.params))
            return gescheitert();
    }
    m_inTransaction = true;
    m_kept = std::exchange(m_lost, {});
    m_keptSize = 0;
    for (const Write &w : std::as_const(m_kept))
        m_keptSize += w.size;
    m_writeCount = int(m_kept.size());
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_lostUnkept.clear();
    m_changesSeen = totalChanges();
    recomputeUserWrites();
    clearError();
    return true;
}

bool Database::retryLostWrites()
{
    if (m_lost.isEmpty() && m_lostUnkept.isEmpty())
        return true;
    if (m_workDepth > 0) {
        setError(QStringLiteral("A unit of work is still open."));
        return false;
    }
    return replay();
}

void Database::discardLostWrites()
{
    m_lost.clear();
    m_lostUnkept.clear();
    m_lostRetryable = true;
}

// --- units of work ---------------------------------------------------------

Database::Work::Work(Database &db) : m_db(db)
{
    if (!db.isOpen())
        return;
    // Within a unit whose transaction the engine dropped nothing begins.
    if (db.m_voidUnits > 0) {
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
        if (!db.rawExec(QStringLiteral("BEGIN")))
            return;
        db.m_inTransaction = true;
        db.m_userWrites = false;
        db.truncateKept(0);
    }
    if (db.m_workDepth == 0)
        db.m_outerMark = db.m_writeCount;
    m_mark = db.m_writeCount;
    m_generation = db.m_generation;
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
    --m_db.m_voidUnits;
    m_active = false;
    if (m_db.m_voidUnits == 0)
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
