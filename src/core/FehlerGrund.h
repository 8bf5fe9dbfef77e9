#pragma once

#include "Database.h"
#include "ServerPruefung.h"

#include <QList>
#include <QString>

// Why a database operation failed, in words for the user. One
// classification (Klasse) reads the engine's code of a failure; every text
// the program shows about a failed database operation is made here from it:
// the reason in one sentence, below a message's first line (Text, Meldung),
// and the whole message where the user can do something about the failure
// (another user's lock, the server connection: Ausfall).
//
// Nothing is classified by the engines' texts: libpq and the server
// translate theirs (LC_MESSAGES of the program, lc_messages of the server).
// The codes read are SQLite's extended result code, PostgreSQL's SQLSTATE,
// the state of the server connection (Database::isDisconnected) and, for a
// connection that could not be made, what ServerPruefung found. Where no
// code tells more, the engine's own text is shown as it came.
namespace FehlerGrund {

// What a failure was, read from the engine's code (SQLite's extended result
// code, PostgreSQL's SQLSTATE) and the state of the server connection.
enum class Art {
    Keiner,             // no failure
    Gesperrt,           // another program or user held what was needed and the lock wait
                        // ran out, or the server ended a deadlock (Database::lockTimedOut)
    Belegt,             // the server refused because another user works on the same data
    VerbindungWeg,      // the server connection broke, nothing of the operation was stored
    VerbindungUngewiss, // it broke during a COMMIT or a write outside a unit of work: stored
                        // or not is unknown (Database::connectionOutcomeUnknown)
    VerbindungVerloren, // any other sign of a broken server connection
    PlatteVoll,         // the disk of the local file is full
    OrdnerNurLesen,     // the folder of the local file cannot be written (no journal file)
    NurLesen,           // the local file is read-only
    IoFehler,           // the disk could not read or write
    Beschaedigt,        // the local file is damaged or no database
    NichtGeoeffnet,     // the local file could not be opened
    ServerPlatteVoll,   // the server's disk is full
    ServerRessourcen,   // the server ran out of memory or other resources
    ServerNurLesen,     // the server accepts no changes
    Zeitueberschreitung,// the server did not answer in time
    KeinRecht,          // the server does not let this user change the database
    Sonstiger,          // anything else: the engine's own text
};

// The kind of a failure kept apart (Database::lossErrorCode/Text, or the
// last one), from its code alone. path: the local file (empty on the
// server).
Art Klasse(Database::Engine engine, const QString &code, const QString &text, const QString &path = QString());
// The kind of the last failure of db; Keiner when it reports none. A server
// failure without a SQLSTATE on a connection that is broken now counts as
// a lost connection.
Art Klasse(const Database &db);

// The reason of the last failure of db (error(), errorCode(), errorText())
// in one sentence: a full disk, a read-only file, a folder the journal file
// cannot be made in, another program or user holding the data, a lost
// connection to the server, a damaged file; else the engine's own text.
// Empty when db reports no failure.
QString Text(const Database &db);
// The same for a failure kept apart.
QString Text(Database::Engine engine, const QString &code, const QString &text, const QString &path = QString());
// The reason for the writes db keeps as lost (Database::hasLostWrites).
QString VerlustText(const Database &db);

// The first line, a blank line and the reason of db's last failure; the
// first line alone when db reports none.
QString Meldung(const QString &ersteZeile, const Database &db);
// The first line, a blank line and the reason; the first line alone when
// the reason is empty.
QString Meldung(const QString &ersteZeile, const QString &grund);

// Why a connection to the server could not be made, in one sentence, from
// what ServerPruefung found: the login refused, no database of that name, a
// host name that cannot be found, no server answering at that host and
// port, a password that is needed; where no code tells more, the driver's
// text of the failure (text) as the server's answer. Empty for an empty
// text and nothing found.
QString VerbindungsText(const ServerPruefung::Befund &befund, const QString &text);

// Why a file operation of the system failed (errno), in one sentence: a
// full disk, a folder that cannot be written; else the system's own words.
QString DateiText(int fehlerNummer);

// The kinds of change as the user names them: "category names", "deleted
// categories", "creator names", "settings", "documents", "deleted
// documents", "items", "deleted items", "other changes"; several joined as
// "a, b and c".
QString Name(Database::Change aenderung);
QString Namen(const QList<Database::Change> &aenderungen);

// --- failures the user can do something about ------------------------------

// A change the user asked for that failed because another user held what it
// needed, or because the server connection broke. Its messages say what
// happened, that nothing (or what) was written, and what to do.
enum class Ausfall {
    Keiner,       // any other failure: the caller's own message
    Gesperrt,     // another user's lock: the wait ran out (Art::Gesperrt)
    ServerWeg,    // the server connection broke and cannot be made again now
    Unterbrochen, // it broke during the change (nothing written) and is made again
    Ungewiss,     // it broke while the change was committed: stored or not is unknown
};

// What the last failure of db was. Call it right after the failed unit of
// work has ended. A connection that broke within a unit of work and was not
// tried again since is tried once now, so that the answer says whether the
// server can be reached.
Ausfall AusfallVon(Database &db);

// The message for the edit window's item that could not be stored; the
// window keeps the user's entries, and knopf names its button that stores
// them ("Insert", "Change"). Empty for Keiner.
QString EintragText(Ausfall ausfall, const QString &knopf);
// The message for any other change; was names it ("the delete", "the
// import", "this change"). Empty for Keiner.
QString AusfallText(Ausfall ausfall, const QString &was);

// The message for a change of the user's that failed on db (call it right
// after the failed unit of work has ended): AusfallText where another user's
// lock or the server connection stopped it, else ersteZeile with the
// database's reason below it (Meldung above: a full disk, a read-only file
// ...).
QString Meldung(Database &db, const QString &ersteZeile, const QString &was);

} // namespace FehlerGrund
