#include "Transaktion.h"

#include <algorithm>
#include <utility>

namespace {

std::function<void()> &nachAbbruch()
{
    static std::function<void()> haken;
    return haken;
}

const char *const kEinheitOffen = "A unit of work is still open.";

} // namespace

void Transaktion::setzeNachAbbruch(std::function<void()> haken)
{
    nachAbbruch() = std::move(haken);
}

QList<Transaktion::Change> Transaktion::pendingChanges() const
{
    QList<Change> alle = m_gehalten.lostChanges();
    if (offen())
        alle += m_gehalten.keptChanges();
    return GehalteneSchreibvorgaenge::ordered(alle);
}

void Transaktion::fehler(const QString &text)
{
    m_v.setzeFehler({true, text, QString()});
}

// The error of a write refused because its unit's transaction was dropped,
// or because lost writes cannot be written again.
void Transaktion::verweigere()
{
    const QString text = m_gehalten.lossText();
    m_v.setzeFehler({true, text.isEmpty() ? QStringLiteral("The database dropped the transaction.") : text,
                     m_gehalten.lossCode()});
}

bool Transaktion::keineEinheitOffen()
{
    if (m_einheiten == 0)
        return true;
    fehler(QString::fromLatin1(kEinheitOffen));
    return false;
}

void Transaktion::verwirf(int marke)
{
    m_gehalten.truncate(marke);
    m_zeilenGesehen = m_v.geaenderteZeilen();
}

void Transaktion::notiereFremde(qint64 zeilen)
{
    if (zeilen == m_zeilenGesehen)
        return;
    m_zeilenGesehen = zeilen;
    m_gehalten.foreignWrites();
}

// --- opening and ending ----------------------------------------------------------

bool Transaktion::beginne()
{
    // Every unit writes, and so does the pending transaction of a local
    // file: the write lock is taken when it begins, so that the wait for
    // another program's lock applies (a connection that has read and then
    // wants to write is refused at once, without the busy wait, when
    // another one holds the lock). Under that lock the file's version is
    // the file as this transaction found it.
    if (!m_v.anweisung(m_lokal ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return false;
    m_offen = Offen::Ja;
    verwirf(0);
    if (m_lokal)
        m_stand = m_v.dateiStand();
    return true;
}

bool Transaktion::schreibe(const QString &sql, const QVariantList &params, int &rows)
{
    rows = -1;
    // A unit whose transaction the engine dropped writes nothing more, nor
    // does one that could not begin: their writes would reach the file on
    // their own.
    if (m_nichtige > 0) {
        verweigere();
        return false;
    }
    if (m_gescheiterte > 0) {
        m_v.setzeFehler(m_beginnFehler);
        return false;
    }
    bool eroeffnet = false;
    if (m_lokal) {
        pruefe();
        // Writes the engine dropped come first, in their order.
        if (!offen() && hasLostWrites() && !wiederholen())
            return false;
        if (!offen()) {
            if (!beginne())
                return false;
            eroeffnet = true;
        }
    }
    const qint64 vorher = m_v.geaenderteZeilen();
    if (!m_v.schreibe(sql, params, ausserhalb(), rows)) {
        const Fehler f = m_v.fehler();
        if (m_lokal && offen())
            notiereFremde(vorher);
        m_zeilenGesehen = m_v.geaenderteZeilen();
        pruefe();
        // The transaction this write opened holds nothing: ended at once, so
        // that its lock does not keep another program from committing
        // (after a write that waited for that program's lock in vain).
        if (eroeffnet && m_einheiten == 0 && offen()) {
            m_v.anweisung(QStringLiteral("ROLLBACK"));
            m_offen = Offen::Nein;
            verwirf(0);
        }
        m_v.setzeFehler(f);
        rows = -1;
        return false;
    }
    if (m_lokal && offen()) {
        notiereFremde(vorher);
        const Change change = m_verwaltung > 0 ? Change::Bookkeeping
                                               : (m_art ? *m_art : GehalteneSchreibvorgaenge::changeOf(sql));
        m_gehalten.keep(sql, params, change, rows);
        m_zeilenGesehen = m_v.geaenderteZeilen();
    }
    return true;
}

bool Transaktion::commit()
{
    if (!m_v.offen())
        return true;
    if (hasPendingWrites() && !keineEinheitOffen())
        return false;
    // Writes the engine dropped are not in the file: never report them
    // committed before they are.
    if (hasLostWrites() && !wiederholen())
        return false;
    if (!offen())
        return true;
    if (!m_v.anweisung(QStringLiteral("COMMIT"))) {
        gibCommitAuf();
        return false;
    }
    m_offen = Offen::Nein;
    verwirf(0);
    return true;
}

void Transaktion::gibCommitAuf()
{
    const Fehler f = m_v.fehler();
    m_idPruefung = true;
    // A COMMIT refused while another program reads the file (it waited for
    // that read to end, in vain) leaves the transaction open, and with it
    // the lock it took to commit, which refuses every other program's new
    // read of the file until this transaction ends; a later COMMIT would
    // write everything in it. So it ends here, and what it held is handled
    // as when the engine drops a transaction itself (a full disk, an I/O
    // error): the writes pending before the open units are written again
    // at once, those of the units are gone.
    if (m_lokal && m_v.inTransaktion())
        m_v.anweisung(QStringLiteral("ROLLBACK"));
    m_v.setzeFehler(f);
    // A drop found here keeps that failure as the connection's last.
    pruefe();
}

void Transaktion::rollback()
{
    if (!m_v.offen() || m_einheiten > 0)
        return;
    discardLostWrites();
    if (!offen())
        return;
    m_v.anweisung(QStringLiteral("ROLLBACK"));
    m_offen = Offen::Nein;
    verwirf(0);
}

bool Transaktion::beendeFuerAnweisungAusserhalb()
{
    if (!m_lokal || !hasPendingWrites())
        return true;
    return keineEinheitOffen() && commit();
}

bool Transaktion::schliesse()
{
    bool ok = true;
    Fehler f;
    if (m_v.offen()) {
        if (m_einheiten > 0) {
            // Units still open: theirs is taken back with them.
            m_v.anweisung(QStringLiteral("ROLLBACK"));
            m_einheiten = 0;
            m_nichtige = 0;
            m_offen = Offen::Nein;
            verwirf(0);
            ok = false;
            fehler(QString::fromLatin1(kEinheitOffen));
            f = m_v.fehler();
        }
        if (!commit()) {
            ok = false;
            f = m_v.fehler();
        }
        // The commit failed: nothing more can be done.
        if (offen() || (m_lokal && m_v.inTransaktion()))
            m_v.anweisung(QStringLiteral("ROLLBACK"));
        m_offen = Offen::Nein;
    }
    if (hasLostWrites()) {
        ok = false;
        if (!f.error)
            f = {true, m_gehalten.lossText(), m_gehalten.lossCode()};
    }
    m_gehalten.truncate(0);
    discardLostWrites();
    if (!ok)
        m_v.setzeFehler(f);
    return ok;
}

// --- a dropped transaction ---------------------------------------------------------

void Transaktion::pruefe(bool jetztWiederholen)
{
    if (m_lokal && offen() && m_v.offen() && !m_v.inTransaktion())
        abgebrochen(jetztWiederholen);
}

void Transaktion::pruefeNachLesen()
{
    pruefe(false);
}

void Transaktion::abgebrochen(bool jetztWiederholen)
{
    const Fehler f = m_v.fehler();
    if (nachAbbruch())
        nachAbbruch()();
    notiereFremde(m_v.geaenderteZeilen());
    m_offen = Offen::Nein;
    m_idPruefung = true;
    ++m_generation;
    // The writes made before the outermost open unit began were pending;
    // those of the units are their own failure. Units that failed before
    // (void ones) write nothing: all that is kept was pending before them.
    const int marke = m_einheiten > 0 && m_nichtige == 0 ? m_aussenMarke : m_gehalten.writeCount();
    // Every open unit belonged to the dropped transaction: it has failed.
    m_nichtige = m_einheiten;
    m_aussenMarke = 0;
    const bool verloren = m_gehalten.lose(marke, f);
    m_zeilenGesehen = m_v.geaenderteZeilen();
    // Without the file's version from when the transaction began, nobody
    // can tell whether another program committed since: never written again.
    if (verloren && m_stand < 0)
        m_gehalten.notRetryable();
    // At once: they are pending again before anything else is written.
    // Not from a read, which would take the write lock for them (and wait
    // for another program's): the next write, unit or commit writes them
    // first, and the connection hears of them only if that fails.
    const bool wiederholbar = verloren && m_gehalten.lostWritesRetryable();
    if (wiederholbar && jetztWiederholen)
        wiederholen();
    oeffneNichtige();
    if (wiederholbar && !jetztWiederholen) {
        m_verlustUngemeldet = true;
    } else if (verloren && hasLostWrites()) {
        m_verlustUngemeldet = false;
        m_v.verloren();
    }
    m_v.setzeFehler(f);
}

void Transaktion::oeffneNichtige()
{
    // Statements a failed unit still runs past the database layer (a
    // caller's own prepared statements) must not reach the file on their
    // own: they run in a savepoint or transaction that is taken back when
    // the last void unit ends.
    if (m_nichtige == 0)
        return;
    if (offen()) {
        if (m_v.anweisung(QStringLiteral("SAVEPOINT mv_nichtig")))
            m_offen = Offen::JaMitNichtigen;
    } else if (m_v.anweisung(QStringLiteral("BEGIN"))) {
        m_offen = Offen::NurNichtige;
    }
}

void Transaktion::endeNichtige()
{
    const Fehler f = m_v.fehler();
    if (m_offen == Offen::JaMitNichtigen) {
        if (!m_v.inTransaktion()) {
            // Dropped once more meanwhile.
            abgebrochen();
        } else {
            m_v.anweisung(QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"));
            m_v.anweisung(QStringLiteral("RELEASE SAVEPOINT mv_nichtig"));
            m_offen = Offen::Ja;
        }
    } else if (m_offen == Offen::NurNichtige) {
        if (m_v.inTransaktion())
            m_v.anweisung(QStringLiteral("ROLLBACK"));
        m_offen = Offen::Nein;
    }
    m_zeilenGesehen = m_v.geaenderteZeilen();
    m_v.setzeFehler(f);
}

// --- writing lost writes again -------------------------------------------------

bool Transaktion::retryLostWrites()
{
    if (!hasLostWrites())
        return true;
    return keineEinheitOffen() && wiederholen();
}

bool Transaktion::wiederholen()
{
    if (!hasLostWrites())
        return true;
    if (!m_gehalten.lostWritesRetryable() || m_offen != Offen::Nein) {
        verweigere();
        return false;
    }
    if (!m_v.offen()) {
        fehler(QStringLiteral("The database is not open."));
        return false;
    }
    // The write lock first: from here on no other program commits until
    // this transaction ends, so what is checked below stays true.
    if (!m_v.anweisung(QStringLiteral("BEGIN IMMEDIATE")))
        return wiederholenGescheitert();
    // Only onto the file as the dropped transaction found it: another
    // program that committed since may have changed what the writes'
    // units checked.
    const qint64 stand = m_v.dateiStand();
    if (stand < 0 || m_stand < 0)
        return wiederholenVerweigert(false);
    if (stand != m_stand)
        return wiederholenVerweigert(true);
    for (const GehalteneSchreibvorgaenge::Write &w : m_gehalten.lostWrites()) {
        int rows = -1;
        if (!m_v.schreibe(w.sql, w.params, false, rows))
            return wiederholenGescheitert();
        // Each changes the rows it changed the first time.
        if (w.rows >= 0 && rows != w.rows)
            return wiederholenVerweigert(true);
    }
    m_gehalten.rewritten();
    m_offen = Offen::Ja;
    m_zeilenGesehen = m_v.geaenderteZeilen();
    m_verlustUngemeldet = false;
    m_v.setzeFehler({});
    return true;
}

void Transaktion::meldeVerlust()
{
    if (!m_verlustUngemeldet)
        return;
    m_verlustUngemeldet = false;
    m_v.verloren();
}

bool Transaktion::wiederholenGescheitert()
{
    // Nothing written; while this connection held the write lock nobody
    // else committed, so they may be tried again later.
    const Fehler f = m_v.fehler();
    if (m_v.inTransaktion())
        m_v.anweisung(QStringLiteral("ROLLBACK"));
    m_gehalten.rewriteFailed(f);
    m_zeilenGesehen = m_v.geaenderteZeilen();
    meldeVerlust();
    m_v.setzeFehler(f);
    return false;
}

bool Transaktion::wiederholenVerweigert(bool konflikt)
{
    if (m_v.inTransaktion())
        m_v.anweisung(QStringLiteral("ROLLBACK"));
    if (konflikt)
        m_gehalten.conflicted();
    else
        m_gehalten.notRetryable();
    m_zeilenGesehen = m_v.geaenderteZeilen();
    meldeVerlust();
    verweigere();
    return false;
}

// --- units of work -------------------------------------------------------------

Transaktion::Einheit::Einheit(Transaktion &t) : m_t(t)
{
    if (!t.m_v.offen()) {
        t.fehler(QStringLiteral("The database is not open."));
        scheitert();
        return;
    }
    // Within a unit whose transaction the engine dropped nothing begins,
    // nor within one that could not begin.
    if (t.m_nichtige > 0) {
        t.verweigere();
        scheitert();
        return;
    }
    if (t.m_gescheiterte > 0) {
        t.m_v.setzeFehler(t.m_beginnFehler);
        scheitert();
        return;
    }
    t.pruefe();
    // Writes the engine dropped come first, in their order.
    if (!t.offen() && t.hasLostWrites() && !t.wiederholen()) {
        scheitert();
        return;
    }
    if (t.offen()) {
        const QString sp = QStringLiteral("mv_sp_%1").arg(++t.m_punktZaehler);
        if (!t.m_v.anweisung(QStringLiteral("SAVEPOINT ") + sp)) {
            const Fehler f = t.m_v.fehler();
            t.pruefe();
            t.m_v.setzeFehler(f);
            scheitert();
            return;
        }
        m_savepoint = sp;
        if (t.m_lokal)
            t.notiereFremde(t.m_v.geaenderteZeilen());
    } else if (!t.beginne()) {
        scheitert();
        return;
    }
    if (t.m_einheiten == 0)
        t.m_aussenMarke = t.m_gehalten.writeCount();
    m_mark = t.m_gehalten.writeCount();
    m_generation = t.m_generation;
    m_tiefe = ++t.m_einheiten;
    m_active = true;
}

Transaktion::Einheit::~Einheit()
{
    if (m_active)
        rollback();
    if (m_gescheitert)
        --m_t.m_gescheiterte;
}

void Transaktion::Einheit::scheitert()
{
    m_gescheitert = true;
    ++m_t.m_gescheiterte;
    m_t.m_beginnFehler = m_t.m_v.fehler();
}

void Transaktion::Einheit::ende()
{
    m_t.m_einheiten = std::max(0, m_t.m_einheiten - 1);
    m_active = false;
}

void Transaktion::Einheit::endeNichtig()
{
    ende();
    m_t.m_nichtige = std::max(0, m_t.m_nichtige - 1);
    if (m_t.m_nichtige == 0)
        m_t.endeNichtige();
}

bool Transaktion::Einheit::kannEnden()
{
    if (!m_active)
        return false;
    if (istNichtig()) {
        endeNichtig();
        m_t.verweigere();
        return false;
    }
    return true;
}

bool Transaktion::Einheit::commit()
{
    if (!kannEnden())
        return false;
    // Keep the failure of the last statement visible to the caller.
    if (!m_savepoint.isEmpty()) {
        if (!m_t.m_v.anweisung(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint)) {
            const Fehler f = m_t.m_v.fehler();
            m_t.pruefe();
            m_t.m_v.setzeFehler(f);
            rollback();
            return false;
        }
    } else if (!m_t.m_lokal) {
        const bool ok = m_t.m_v.anweisung(QStringLiteral("COMMIT"));
        // A failed COMMIT ends the transaction too.
        m_t.m_offen = Offen::Nein;
        ende();
        return ok;
    }
    // A local file's outermost unit stays pending until Transaktion::commit().
    ende();
    return true;
}

bool Transaktion::Einheit::commitAll()
{
    if (!kannEnden())
        return false;
    // Within another unit it is part of that one's action.
    if (m_tiefe > 1)
        return commit();
    if (m_t.m_einheiten > 1) {
        rollback();
        m_t.fehler(QString::fromLatin1(kEinheitOffen));
        return false;
    }
    // On the server the outermost unit is the whole transaction.
    if (!m_t.m_lokal)
        return commit();
    // The local file: COMMIT while this unit is still open, so that a
    // failure takes back its writes only.
    if (m_t.m_v.anweisung(QStringLiteral("COMMIT"))) {
        m_t.m_offen = Offen::Nein;
        m_t.verwirf(0);
        ende();
        return true;
    }
    // The transaction is ended whatever the engine left of it: the unit is
    // void then, what was pending before it written again.
    m_t.gibCommitAuf();
    const Fehler f = m_t.m_v.fehler();
    if (istNichtig())
        endeNichtig();
    else
        rollback(); // the transaction could not even be rolled back
    m_t.m_v.setzeFehler(f);
    return false;
}

void Transaktion::Einheit::rollback()
{
    if (!m_active)
        return;
    if (m_t.m_lokal)
        m_t.m_idPruefung = true;
    if (istNichtig()) {
        // The engine took it back with its transaction.
        endeNichtig();
        return;
    }
    const Fehler f = m_t.m_v.fehler();
    if (!m_savepoint.isEmpty()) {
        if (m_t.m_v.anweisung(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint)) {
            m_t.m_v.anweisung(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
            m_t.verwirf(m_mark);
        } else {
            m_t.pruefe();
        }
    } else {
        m_t.m_v.anweisung(QStringLiteral("ROLLBACK"));
        m_t.m_offen = Offen::Nein;
        m_t.verwirf(0);
    }
    if (istNichtig())
        endeNichtig();
    else
        ende();
    // The caller wants to know why the unit failed, not that the rollback worked.
    if (f.error)
        m_t.m_v.setzeFehler(f);
}
