#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The writes of a local file's open transaction, kept so that they can be
// written again when the engine drops the transaction (SQLite may roll it
// back whole on "database or disk is full", on an I/O error and on every
// failed COMMIT), and the writes it dropped until they are written again
// or given up. Database owns one and drives it; the statements it needs
// (BEGIN IMMEDIATE, the writes again, ROLLBACK ...) it runs through
// Verbindung.
//
//  - keep(): every successful write of the open transaction, in order,
//    while they fit in about 16 MB and all went through Database::exec().
//    Rows changed past exec() (noteForeignWrites) or writes beyond the
//    limit are counted by their kinds only: from there on the writes cannot
//    be written again.
//  - truncate(): a unit of work taken back drops its writes.
//  - dropped(): the engine dropped the transaction. The writes made before
//    the outermost open unit began were pending: they become lost writes.
//    The open units have failed (void units): what they still run past
//    exec() goes into a transaction or savepoint of its own that is taken
//    back when the last of them ends (openVoidPeriod, endVoidPeriod).
//  - replay(): writes the lost writes again into a new transaction, only
//    onto the file as the drop left it: its PRAGMA data_version is the one
//    read at the drop (another program that committed since may have
//    changed what the writes' units checked), and each write changes as
//    many rows as it did the first time. Otherwise nothing is written and
//    the lost writes can only be discarded (conflict()).
class GehalteneSchreibvorgaenge
{
public:
    // What a write changes, as the user names it when a failure loses it.
    // Bookkeeping: the program's own rows (window places, open flags, the
    // ID counter).
    enum class Change { Bookkeeping, Categories, Creators, Settings, Documents, Items, Other };

    // The last failure of the connection.
    struct Fehler
    {
        bool error = false;
        QString text, code;
    };

    // What the kept writes need of their connection.
    class Verbindung
    {
    public:
        virtual ~Verbindung() = default;
        // Runs a statement without values (BEGIN IMMEDIATE, ROLLBACK,
        // SAVEPOINT ...); false with the failure as the last one.
        virtual bool anweisung(const QString &sql) = 0;
        // Runs a kept write again; rows gets the rows it changed.
        virtual bool schreibe(const QString &sql, const QVariantList &params, int &rows) = 0;
        // Whether the engine holds an open transaction.
        virtual bool inTransaktion() const = 0;
        // The engine's count of rows this connection changed.
        virtual qint64 geaenderteZeilen() const = 0;
        // PRAGMA data_version of the file; -1 when it cannot be read.
        virtual qint64 dateiStand() = 0;
        virtual Fehler fehler() const = 0;
        virtual void setzeFehler(const Fehler &f) = 0;
        // Handles a transaction the engine dropped meanwhile (the
        // connection's own check, which calls dropped()).
        virtual void pruefeTransaktion() = 0;
    };

    // The failure's text when lost writes were not written again because
    // the file changed since they were dropped.
    static QString konfliktText();

    explicit GehalteneSchreibvorgaenge(Verbindung &db) : m_db(db) {}
    GehalteneSchreibvorgaenge(const GehalteneSchreibvorgaenge &) = delete;
    GehalteneSchreibvorgaenge &operator=(const GehalteneSchreibvorgaenge &) = delete;

    // The kind of change a write is, by the table it names.
    static Change changeOf(const QString &sql);

    // --- the open transaction ---
    // Keeps a successful write (the rows it changed, -1 when unknown).
    void keep(const QString &sql, const QVariantList &params, Change change, int rows);
    // Notes rows changed past exec() since the last write seen (changes:
    // the engine's count now). Call only while a transaction is open.
    void noteForeignWrites(qint64 changes);
    // The engine's count of changed rows is the one seen from now on.
    void seeChanges() { m_changesSeen = m_db.geaenderteZeilen(); }
    // Drops the kept writes from mark on (a unit taken back; 0: the
    // transaction ended or a new one began).
    void truncate(int mark);
    // Writes of the open transaction, kept or not: the mark of a unit.
    int writeCount() const { return m_writeCount; }
    // A unit begins; outermost: no other unit is open.
    void unitBegins(bool outermost);
    // Whether the open transaction holds writes that are not Bookkeeping.
    bool userWrites() const { return m_userWrites; }
    // The kinds among the kept writes of the open transaction.
    QList<Change> keptChanges() const;

    // --- a dropped transaction ---
    // The engine dropped the open transaction while workDepth units were
    // open, with the failure f. True when writes pending before the units
    // became lost writes.
    bool dropped(int workDepth, const Fehler &f);
    // Transactions the engine dropped: a unit begun before the last drop is
    // void.
    quint64 generation() const { return m_generation; }
    // Open units of a dropped transaction.
    bool hasVoidUnits() const { return m_voidUnits > 0; }
    // After dropped() (and a replay, inTransaction telling whether it opened
    // a transaction): what the void units still run is held apart.
    void openVoidPeriod(bool inTransaction);
    // A void unit ends; true when it was the last (endVoidPeriod is due).
    bool voidUnitEnds();
    // Takes back what ran within the void units.
    void endVoidPeriod();
    // The connection closes: no unit is open any more.
    void forgetVoidUnits();

    // --- lost writes ---
    bool hasLostWrites() const { return !m_lost.isEmpty() || !m_lostUnkept.isEmpty(); }
    // Whether lost writes are kept to be written again (not only counted).
    bool hasKeptLostWrites() const { return !m_lost.isEmpty(); }
    QList<Change> lostChanges() const;
    bool lostWritesRetryable() const { return m_lostRetryable; }
    // They were not written again because the file changed since the drop.
    bool conflict() const { return m_conflict; }
    QString lossText() const { return m_lossText; }
    QString lossCode() const { return m_lossCode; }
    // Writes the lost writes again (see above). True: they are the kept
    // writes of the new open transaction. False: nothing was written, the
    // failure is the connection's last one and the loss's.
    bool replay();
    void discardLostWrites();

    // The kinds in the order of Change, each once, Bookkeeping never.
    static QList<Change> ordered(const QList<Change> &changes);

private:
    struct Write
    {
        QString sql;
        QVariantList params;
        Change change;
        qint64 size;
        int rows; // rows it changed; -1: not compared (not an insert, update or delete)
    };

    bool replayFailed(bool fileWasHeld);
    bool replayConflict();
    void recomputeUserWrites();

    Verbindung &m_db;
    // From index m_keptUntil on (when set) the writes were not kept, only
    // their kinds (m_unkeptChanges).
    QList<Write> m_kept;
    qint64 m_keptSize = 0;
    int m_keptUntil = -1;
    int m_writeCount = 0;     // writes of the open transaction, kept or not
    qint64 m_changesSeen = 0; // the engine's count of changed rows after our last write
    QList<Change> m_unkeptChanges;
    bool m_userWrites = false;
    int m_outerMark = 0;      // m_writeCount when the outermost open unit began
    quint64 m_generation = 0; // transactions the engine dropped
    int m_voidUnits = 0;      // open units of a dropped transaction
    bool m_voidSavepoint = false;   // "mv_nichtig" holds what they still run
    bool m_voidTransaction = false; // a transaction of its own holds it

    QList<Write> m_lost;
    QList<Change> m_lostUnkept; // kinds of lost writes that were not kept
    bool m_lostRetryable = true;
    bool m_conflict = false;
    qint64 m_dropVersion = -1; // PRAGMA data_version as the drop left the file
    QString m_lossText;
    QString m_lossCode;
};
