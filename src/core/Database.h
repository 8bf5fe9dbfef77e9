#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "Transaktion.h"

#include <functional>
#include <memory>
#include <optional>

// Connection values of a database server.
struct ServerParams
{
    QString name;     // database name
    QString host;
    int port = 0;     // 0: the driver's default port
    QString user;
    QString password; // kept in memory only; never logged or shown
};

// The open database: a local SQLite file or a PostgreSQL server database.
//
// All SQL takes values as bound parameters ("?" placeholders); text columns
// are bound as QString so that "ID = ?" behaves alike on both engines. A null
// QString binds as the empty text; bind an invalid QVariant for NULL.
//
// Transactions: the connection's transaction and its units of work belong to
// Transaktion (see there): on a local file writes stay pending until
// commit() (close() commits first), on the server a write outside a unit
// commits at once; a unit of work (Work) is all or nothing on both engines.
// When a local file's engine drops the pending transaction (a full disk),
// nothing is lost silently: the writes pending before are written again at
// once where the file is still as the transaction found it, or kept as lost
// writes (hasLostWrites) until they are written again or the user gives
// them up.
//
// Every statement sets the error flag and text of the last operation
// (error(), errorText()); Debug::DBErrorDebug reads them.
class Database : private Transaktion::Verbindung
{
public:
    enum class Engine { SQLite, PostgreSQL };

    // What a write changes, as the user names it when a failure loses it.
    // Bookkeeping: the program's own rows (see Bookkeeping).
    using Change = Transaktion::Change;

    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing local database file. Only a file that exists, starts
    // with the SQLite header and answers a query counts; nothing is ever
    // created. readOnly opens without write access. lockWaitMs bounds how
    // long a statement waits for another connection's lock on the file;
    // below 0, lockWait(). errorCode gets the engine's code of a failure
    // (SQLite's extended result code; empty when the engine gave none).
    static std::unique_ptr<Database> openLocal(const QString &path, QString *error = nullptr,
                                               bool readOnly = false, int lockWaitMs = -1,
                                               QString *errorCode = nullptr);
    // Creates a new, empty local database file. Refuses when the path exists.
    static std::unique_ptr<Database> createLocal(const QString &path, QString *error = nullptr,
                                                 QString *errorCode = nullptr);
    // Connects to a PostgreSQL server database.
    static std::unique_ptr<Database> connectServer(const ServerParams &params,
                                                   QString *error = nullptr);

    // How long a statement waits for a lock another connection holds (the
    // busy time-out of a local file, the server session's lock_timeout)
    // before it fails with lockTimedOut(): 5000 ms. A new value applies to
    // connections made from then on.
    static int lockWait();
    static void setLockWait(int milliseconds);
    // The wait when a local file is checked before it is opened
    // (DBAktualisieren::PruefeDatei): short, so that a file another program
    // holds is told at once, but long enough for another program's commit.
    static constexpr int kOpeningLockWait = 750;

    // Local files: the program defines its SQL functions through the
    // sqlite3 handle of Qt's SQLite driver with the SQLite library it is
    // linked with, which is right only while the driver runs on that same
    // library. openLocal and createLocal refuse a file when the driver's
    // connection names another library (sqlite_source_id()) or the
    // functions do not answer there. This tells why (empty when the two
    // agree), without a file.
    static QString sqliteLibraryMismatch();
    // Tests: the source id the program's library is taken to have (empty:
    // its real one).
    static void setSqliteLibraryForTest(const QString &sourceId);

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::PostgreSQL; }
    // From a successful open until close(); a server connection that broke
    // and is not made again yet still counts (see reconnect()).
    bool isOpen() const;
    // The local file's absolute path (empty on a server).
    QString path() const { return m_path; }
    const ServerParams &server() const { return m_server; }

    // A select. The query is active and positioned before the first row, or
    // inactive when the statement failed (error() is then set).
    QSqlQuery select(const QString &sql, const QVariantList &params = {});
    // A statement that writes (insert, update, delete, create ...).
    bool exec(const QString &sql, const QVariantList &params = {});
    // Inserts one row: the columns and their values in the same order.
    bool insert(const QString &table, const QStringList &columns, const QVariantList &values);
    // Runs a statement that SQLite refuses inside a transaction (VACUUM,
    // REINDEX, PRAGMA integrity_check): pending writes are committed first.
    QSqlQuery execOutsideTransaction(const QString &sql);

    // The last operation's outcome.
    bool error() const { return m_error; }
    QString errorText() const { return m_errorText; }
    // The engine's code of the last failure (PostgreSQL's SQLSTATE, such as
    // "40P01" for a deadlock); empty when it gave none.
    QString errorCode() const { return m_errorCode; }
    // Whether the last operation failed because another connection holds
    // the local file locked (SQLite's "database is locked", after the wait
    // of the busy time-out). Never on the server.
    bool isLocked() const;
    // Whether the last operation failed because another user held what it
    // needed: the wait of lockWait() ran out (a local file held by another
    // program, or the server's lock time-out), or the server ended a
    // deadlock with another session by failing this one. A unit of work
    // that fails so leaves nothing behind; trying again later may succeed.
    bool lockTimedOut() const;

    // The server connection. Qt's driver never connects again by itself:
    // once a statement finds the connection broken (the server restarted or
    // went away), the connection is made again with the same connection
    // values (the password kept in memory; no question) before the next
    // statement that runs while no transaction of ours is open.
    //  - A BEGIN or a select that found the connection broken outside a
    //    transaction is run once more on the new connection: nothing of it
    //    had reached the server, or it changed nothing.
    //  - Within a unit of work nothing is made again: the server dropped
    //    the unit's transaction with the connection, so every further
    //    statement of the unit fails until the unit has ended.
    //  - A write outside a unit or a COMMIT is never run again: it may have
    //    reached the server before the connection broke.
    // connectionLost() tells that the last operation failed because the
    // connection broke; errorCode() is then "08006" (nothing of it stored)
    // or "08007" (a COMMIT or a write outside a unit: it may or may not
    // have been stored). isDisconnected() tells that the connection is
    // broken now (it could not be made again yet).
    bool connectionLost() const;
    bool connectionOutcomeUnknown() const;
    bool isDisconnected() const;
    // Makes a broken server connection again, unless a unit of work is
    // open. True when the connection is usable (also when it was not
    // broken); on failure the error says that the server cannot be
    // reached. The error of the last operation is kept on success.
    bool reconnect();
    // Whether reconnect() was tried since the connection was last found
    // broken (it failed when isDisconnected() is still true).
    bool reconnectTried() const { return m_reconnectTried; }
    // The failure of a statement the caller ran on connection() itself (a
    // prepared statement run for many rows) becomes the last operation's:
    // error(), lockTimedOut() and connectionLost() then tell of it.
    void noteFailure(const QSqlError &failure);
    // Rows the last successful exec() or insert() changed; -1 when unknown.
    int rowsAffected() const { return m_rowsAffected; }
    void clearError();

    // Commits pending writes. Harmless when nothing is pending or the
    // database is closed. Returns false when a commit failed.
    bool commit();
    // Drops pending writes of the local file.
    void rollback();
    // Commits and closes. Harmless when already closed. False when anything
    // pending could not be committed (it is gone with the connection; the
    // failure is the last operation's).
    bool close();
    // True while the local file has uncommitted writes (or a server unit of
    // work is open), lost writes included.
    bool hasPendingWrites() const { return m_tx.hasPendingWrites(); }
    // The kinds of change among the pending writes of the user's, in the
    // order of Change (Bookkeeping never), lost writes included.
    QList<Change> pendingChanges() const { return m_tx.pendingChanges(); }

    // Whether the engine itself holds an open transaction on this
    // connection (sqlite3_get_autocommit); on the server, whether a unit of
    // work is open.
    bool engineInTransaction() const;

    // --- writes the engine dropped ---
    // True while writes that were pending when the engine dropped its
    // transaction have not been written again.
    bool hasLostWrites() const { return m_tx.hasLostWrites(); }
    // The kinds of change among them that are the user's (order of Change).
    QList<Change> lostChanges() const { return m_tx.lostChanges(); }
    // False when they cannot be written again (too many to keep them all,
    // some were made past exec(), or the file's state cannot be told); they
    // can then only be discarded.
    bool lostWritesRetryable() const { return m_tx.lostWritesRetryable(); }
    // The failure that made the engine drop them (as error()/errorCode()
    // were right after it).
    QString lossErrorText() const { return m_tx.lossErrorText(); }
    QString lossErrorCode() const { return m_tx.lossErrorCode(); }
    // They were not written again because another program changed the file
    // since the transaction that held them began (lostWritesRetryable() is
    // then false).
    bool lostWritesConflict() const { return m_tx.lostWritesConflict(); }
    // Writes them again, into a new transaction, pending as before. True
    // when none are left; false with the failure in error() otherwise.
    bool retryLostWrites() { return m_tx.retryLostWrites(); }
    // Gives them up: the file keeps what it had.
    void discardLostWrites() { m_tx.discardLostWrites(); }
    // Called (with this database) each time writes become lost writes,
    // after the failing statement and before it returns. The handler must
    // not write; it may ask later (a queued call). One for the process.
    static void setLossHandler(std::function<void(Database &)> handler);
    // Tests: called with each statement right before it is sent to the
    // engine (a test stops the server there). One for the process; empty:
    // none.
    static void setStatementHook(std::function<void(const QString &sql)> hook);

    // Whether the unique-ID counter must be checked against the IDs stored
    // in this database before the next ID is drawn: after it was opened and
    // after a unit of work failed (another program may have stored IDs the
    // counter does not know; a dropped transaction may have taken the
    // counter's row back). idCheckDone() clears it.
    bool needsIdCheck() const { return m_tx.needsIdCheck(); }
    void idCheckDone() { m_tx.idCheckDone(); }

    // While one lives, the writes made are the given kind of change (for
    // writes whose table does not tell it, such as the rows of settings
    // that hold creator names). Bookkeeping has the last word.
    class Kind
    {
    public:
        Kind(Database &db, Change change) : m_tx(db.m_tx), m_before(m_tx.art()) { m_tx.setzeArt(change); }
        ~Kind() { m_tx.setzeArt(m_before); }
        Kind(const Kind &) = delete;
        Kind &operator=(const Kind &) = delete;

    private:
        Transaktion &m_tx;
        std::optional<Change> m_before;
    };

    // While one lives, the writes made are the program's bookkeeping
    // (window places, open flags, the ID counter), no changes of the user.
    class Bookkeeping
    {
    public:
        explicit Bookkeeping(Database &db) : m_tx(db.m_tx) { m_tx.beginneVerwaltung(); }
        ~Bookkeeping() { m_tx.endeVerwaltung(); }
        Bookkeeping(const Bookkeeping &) = delete;
        Bookkeeping &operator=(const Bookkeeping &) = delete;

    private:
        Transaktion &m_tx;
    };

    // A unit of work (Transaktion::Einheit): rolls back on destruction
    // unless commit() succeeded; commitAll() ends an action (an edit, a
    // delete, an import ...), told done or failed by its COMMIT. A unit
    // that did not begin (isActive() false) refuses every write while it
    // lives.
    class Work : public Transaktion::Einheit
    {
    public:
        explicit Work(Database &db) : Transaktion::Einheit(db.m_tx) {}
    };

    // The written form of a date column (the read side and the date
    // helpers are DBWerte's): the stored text on both engines.
    QVariant dateValue(const QDateTime &date) const;

    // Asking the engine about many dates (as DBWerte::readDate reads them), so that
    // rows need not be read nor dates built to tell. Each returns SQL over
    // the date column (a name of the program's tables) and appends the
    // values it binds. The server answers from its time stamps; a local
    // file through the SQL function mv_day, which the connection defines:
    // DBWerte::readDay of the value as the driver would hand it over.
    //  - dateMayBeEmpty / dateMayBeSet: a condition that keeps exactly the
    //    rows whose date reads as empty / as set.
    //  - emptyDateTest: a select expression; isEmptyDateAnswer of its value
    //    is whether the date reads as empty.
    //  - dayNumber: a select expression of readDay as its Julian day number
    //    (QDate::toJulianDay), NULL where the date reads as empty.
    //  - dayBetween: a condition that keeps exactly the rows whose date
    //    reads as a day from firstDay to lastDay (Julian day numbers).
    QString dateMayBeEmpty(const QString &column, QVariantList &values) const;
    QString dateMayBeSet(const QString &column, QVariantList &values) const;
    QString emptyDateTest(const QString &column, QVariantList &values) const;
    bool isEmptyDateAnswer(const QVariant &answer) const;
    QString dayNumber(const QString &column, QVariantList &values) const;
    QString dayBetween(const QString &column, qint64 firstDay, qint64 lastDay, QVariantList &values) const;

    // For the few places that need the connection itself.
    QSqlDatabase connection() const;
    QString connectionName() const { return m_connectionName; }

private:
    Database(Engine engine, const QString &connectionName);
    // The engine's count of rows this connection changed (SQLite).
    qint64 totalChanges() const;
    // Whether SQLite holds an open transaction on this connection.
    bool sqliteInTransaction() const;
    using Failure = Transaktion::Fehler;
    Failure failure() const { return {m_error, m_errorText, m_errorCode}; }
    void restore(const Failure &f);
    // Runs a statement; ausserhalb: no transaction of ours is open (on the
    // server a broken connection is then made again first, and a BEGIN or
    // a select that found it broken is run once more).
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &params, bool ausserhalb);
    void setError(const QString &text, const QString &code = QString());
    bool rawExec(const QString &sql);
    bool execute(QSqlQuery &query, const QString &sql, const QVariantList &params);
    bool setUpSession(QString *text);
    // Makes a broken server connection again (reconnect() without asking
    // the transaction).
    bool verbindeNeu();
    // Closes and removes Qt's connection of that name.
    static void dropConnection(const QString &name);
    bool brokeNow();

    // What the transaction runs on this connection.
    bool offen() const override { return isOpen(); }
    bool anweisung(const QString &sql) override;
    bool schreibe(const QString &sql, const QVariantList &params, bool ausserhalb, int &rows) override;
    bool inTransaktion() const override { return sqliteInTransaction(); }
    qint64 geaenderteZeilen() const override { return totalChanges(); }
    qint64 dateiStand() override;
    Failure fehler() const override { return failure(); }
    void setzeFehler(const Failure &f) override { restore(f); }
    void verloren() override;

    Engine m_engine;
    QString m_connectionName;
    QString m_path;
    ServerParams m_server;
    // The transaction of this connection and its units of work.
    Transaktion m_tx;
    bool m_error = false;
    QString m_errorText;
    QString m_errorCode;
    int m_rowsAffected = -1;
    bool m_reconnectTried = false;
};
