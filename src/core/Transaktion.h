#pragma once

#include "GehalteneSchreibvorgaenge.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The transaction of one database connection, and its units of work. This
// class alone opens, ends and opens again the connection's transaction; the
// connection (Database) runs the statements it asks for through Verbindung
// and asks it before and after every write.
//
// Local file: a transaction opens at the first write (or unit) and stays
// pending until commit(). It begins with BEGIN IMMEDIATE, which takes the
// write lock at once (waiting for another program's lock as every write
// does), and the file's version is read right then: while the lock is held
// nobody else can commit, so the version is the file as the transaction
// found it.
// Server: a write outside a unit commits at once; a unit is a transaction.
//
// A unit of work (Einheit) is atomic on both engines: the outermost runs in
// the transaction (on the server it opens and commits it; on a local file
// it opens the pending transaction, or joins it, and is released into it),
// nested ones in savepoints. A unit that could not begin writes nothing
// while it lives: its writes are refused, so that none runs on its own.
//
// The road of a write on a local file whose disk fills (SQLite may drop
// the whole transaction on "database or disk is full", on an I/O error and
// on every failed COMMIT):
//  1. Every write goes through schreibe(): refused within a unit that failed
//     (or whose transaction was dropped); lost writes are written again
//     first; the transaction is opened if none is; the write runs; a
//     successful one is kept (GehalteneSchreibvorgaenge).
//  2. After every failed statement (schreibe, a select, a COMMIT, a
//     savepoint) pruefe() asks the engine whether the transaction is still
//     open. When it is not, the drop is handled (abgebrochen): the writes
//     made before the outermost open unit began become lost writes; the
//     open units are void (each reports failure when it ends, and what
//     they still run past the database layer goes into a savepoint or
//     transaction of its own that is taken back when the last ends).
//     A COMMIT that fails and leaves the transaction open (refused while
//     another program reads the file: the engine then keeps the lock it
//     took to commit, which refuses every other program's new read) is
//     ended here with a ROLLBACK and handled as such a drop (gibCommitAuf):
//     nothing of a unit that ended with it reaches the file later.
//  3. The lost writes are written again at once (wiederholen) into a new
//     transaction (after a drop a read found, at the next write, unit or
//     commit instead), only onto the file as the dropped transaction found it:
//     its version must be the one read when that transaction began, and
//     each write must change as many rows as the first time. Otherwise
//     nothing is written and they can only be discarded (a conflict, or a
//     version that could not be read).
//  4. What cannot be written again now stays lost: the connection is told
//     (Verbindung::verloren), every later write, unit and commit first tries
//     them again, and the program asks the user to try again or discard.
class Transaktion
{
public:
    using Change = GehalteneSchreibvorgaenge::Change;
    using Fehler = GehalteneSchreibvorgaenge::Fehler;

    // What the transaction needs of its connection. None of these calls
    // the transaction back.
    class Verbindung
    {
    public:
        virtual ~Verbindung() = default;
        // Whether the connection is open.
        virtual bool offen() const = 0;
        // Runs a statement of the transaction (BEGIN, COMMIT, ROLLBACK,
        // SAVEPOINT ...); false with the failure as the last one.
        virtual bool anweisung(const QString &sql) = 0;
        // Runs a write (the program's or a lost one written again);
        // ausserhalb: no transaction of ours is open and no unit. rows gets
        // the rows it changed.
        virtual bool schreibe(const QString &sql, const QVariantList &params, bool ausserhalb, int &rows) = 0;
        // Whether the engine holds an open transaction (local file).
        virtual bool inTransaktion() const = 0;
        // The engine's count of rows this connection changed (local file).
        virtual qint64 geaenderteZeilen() const = 0;
        // The file's version: a number that every commit of another
        // connection changes and nothing of this connection's own
        // transaction does; -1 when it cannot be told. Read while this
        // connection holds the write lock.
        virtual qint64 dateiStand() = 0;
        virtual Fehler fehler() const = 0;
        virtual void setzeFehler(const Fehler &f) = 0;
        // Writes have become lost writes (after the failing statement,
        // before it returns). Must not write.
        virtual void verloren() = 0;
    };

    enum class Art { Lokal, Server };

    Transaktion(Verbindung &verbindung, Art art) : m_v(verbindung), m_lokal(art == Art::Lokal) {}
    Transaktion(const Transaktion &) = delete;
    Transaktion &operator=(const Transaktion &) = delete;

    // --- state ---
    // A transaction of ours is open (pending writes, or a unit's).
    bool offen() const { return m_offen == Offen::Ja || m_offen == Offen::JaMitNichtigen; }
    // No transaction of ours is open and no unit (a server connection may
    // then be made again).
    bool ausserhalb() const { return !offen() && m_einheiten == 0; }
    bool hasPendingWrites() const { return offen() || hasLostWrites(); }
    // The kinds of change of the user's among the pending writes, lost
    // writes included, in the order of Change.
    QList<Change> pendingChanges() const;
    // Units of a transaction the engine dropped are still open.
    bool hasVoidUnits() const { return m_nichtige > 0; }
    // Transactions the engine dropped so far.
    quint64 generation() const { return m_generation; }
    // Whether the unique-ID counter must be checked against the stored IDs
    // (at the start, after a unit failed or a transaction was dropped).
    bool needsIdCheck() const { return m_idPruefung; }
    void idCheckDone() { m_idPruefung = false; }

    // --- the program's writes ---
    // Runs a write (see the road above); rows gets the rows it changed, -1
    // when it failed.
    bool schreibe(const QString &sql, const QVariantList &params, int &rows);
    // After a failed statement the transaction did not run itself (a
    // select): handles a drop of the transaction. The writes it held are
    // written again at the next write, unit or commit, not by the read: a
    // read takes no write lock.
    void pruefeNachLesen();
    // Commits the pending writes (lost ones written again first). Refused
    // while a unit is open. When the COMMIT fails, the transaction is ended
    // (see gibCommitAuf) and its writes are written again at once.
    bool commit();
    // Drops the pending writes and the lost ones. Nothing while a unit is
    // open.
    void rollback();
    // Before a statement that must run outside a transaction: commits what
    // is pending. Refused while a unit is open.
    bool beendeFuerAnweisungAusserhalb();
    // The connection closes: open units are taken back, the rest committed
    // (or dropped when the commit fails). False when anything pending was
    // not committed (a unit open, the COMMIT failed, lost writes given up);
    // the failure stays the connection's last one.
    bool schliesse();

    // What the writes made are, as the user names them when a failure loses
    // them: by their table unless set here; Bookkeeping wins.
    std::optional<Change> art() const { return m_art; }
    void setzeArt(std::optional<Change> art) { m_art = art; }
    void beginneVerwaltung() { ++m_verwaltung; }
    void endeVerwaltung() { --m_verwaltung; }

    // --- lost writes ---
    bool hasLostWrites() const { return m_gehalten.hasLostWrites(); }
    QList<Change> lostChanges() const { return m_gehalten.lostChanges(); }
    bool lostWritesRetryable() const { return m_gehalten.lostWritesRetryable(); }
    bool lostWritesConflict() const { return m_gehalten.conflict(); }
    QString lossErrorText() const { return m_gehalten.lossText(); }
    QString lossErrorCode() const { return m_gehalten.lossCode(); }
    // Writes them again; refused while a unit is open.
    bool retryLostWrites();
    void discardLostWrites()
    {
        m_gehalten.discardLostWrites();
        m_verlustUngemeldet = false;
    }
    // The writes kept and lost.
    const GehalteneSchreibvorgaenge &gehalten() const { return m_gehalten; }

    // Tests: called when a drop of the transaction is noticed, before it is
    // handled (another program may commit right after the engine's
    // rollback). Empty: none.
    static void setzeNachAbbruch(std::function<void()> haken);

    // A unit of work. Rolls back on destruction unless commit() succeeded.
    class Einheit
    {
    public:
        explicit Einheit(Transaktion &t);
        ~Einheit();
        Einheit(const Einheit &) = delete;
        Einheit &operator=(const Einheit &) = delete;
        bool isActive() const { return m_active; }
        // Releases the unit: on the server the outermost commits; on a
        // local file it stays pending until Transaktion::commit().
        bool commit();
        void rollback();
        // The end of an action: the outermost unit is committed with
        // everything pending on the local file, and the result is the
        // COMMIT's. When that COMMIT fails, exactly this unit's writes are
        // gone and nothing of them reaches the file later; what was pending
        // before the unit began is written again at once (or kept as lost
        // writes, and the connection told), and no lock is left held beyond
        // what those writes need. A unit within another is released into
        // it: the outer unit's end decides. False, and the unit undone,
        // while a unit begun within this one is still open.
        bool commitAll();

    private:
        // The engine dropped the transaction this unit was part of.
        bool istNichtig() const { return m_generation != m_t.m_generation; }
        void endeNichtig();
        // Whether the unit can go on to its commit: false when it is not
        // active, or void (then it ends here and its writes are refused).
        bool kannEnden();
        void ende();
        void scheitert();

        Transaktion &m_t;
        QString m_savepoint; // empty: this unit opened the transaction itself
        int m_tiefe = 0;     // 1: the outermost open unit
        bool m_active = false;
        bool m_gescheitert = false; // it could not begin
        int m_mark = 0;             // the kept writes' writeCount() when it began
        quint64 m_generation = 0;
    };

private:
    // Whether a transaction is open on the engine, and whose.
    enum class Offen {
        Nein,
        Ja,             // ours: the pending writes and the units
        JaMitNichtigen, // ours, and savepoint "mv_nichtig" in it holds what void units run
        NurNichtige,    // one of its own holds only what void units run
    };

    bool beginne();
    // After a failed statement: handles a drop of the transaction; the
    // writes pending before the open units are written again at once
    // unless jetztWiederholen is false.
    void pruefe(bool jetztWiederholen = true);
    void abgebrochen(bool jetztWiederholen = true);
    // A COMMIT failed: the transaction is ended, whatever the engine left.
    void gibCommitAuf();
    bool wiederholen();
    bool wiederholenGescheitert();
    bool wiederholenVerweigert(bool konflikt);
    void oeffneNichtige();
    void endeNichtige();
    void verweigere();
    // False, with the failure set, while a unit is open.
    bool keineEinheitOffen();
    void verwirf(int marke);
    // Tells the connection of lost writes a read left unreported.
    void meldeVerlust();
    void notiereFremde(qint64 zeilen);
    void fehler(const QString &text);

    Verbindung &m_v;
    const bool m_lokal;
    Offen m_offen = Offen::Nein;
    int m_einheiten = 0;    // open units, void ones included
    int m_nichtige = 0;     // open units of a dropped transaction
    int m_gescheiterte = 0; // units alive that could not begin
    Fehler m_beginnFehler;  // why the last of them could not
    int m_punktZaehler = 0;
    int m_aussenMarke = 0;     // writeCount() when the outermost open unit began
    quint64 m_generation = 0;  // transactions the engine dropped
    qint64 m_zeilenGesehen = 0; // the engine's count of changed rows after our last write
    qint64 m_stand = -1;       // the file's version when our transaction began
    bool m_idPruefung = true;
    // Lost writes a read found dropped, of which the connection has not
    // been told yet: told when writing them again first fails.
    bool m_verlustUngemeldet = false;
    std::optional<Change> m_art;
    int m_verwaltung = 0;
    GehalteneSchreibvorgaenge m_gehalten;
};
