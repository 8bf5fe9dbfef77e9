#pragma once

#include <QString>

class Database;

// Why a change the user asked for failed, where the user can do something
// about it: another user held what it needed, or the server connection
// broke. The messages say what happened, that nothing (or what) was written,
// and what to do.
namespace DBAusfall {

enum class Art {
    Keiner,       // any other failure: the caller's own message
    Gesperrt,     // another user's lock: the wait ran out (Database::lockTimedOut)
    ServerWeg,    // the server connection broke and cannot be made again now
    Unterbrochen, // it broke during the change (nothing written) and is made again
    Ungewiss,     // it broke while the change was committed: stored or not is unknown
};

// What the last failure of db was. Call it right after the failed unit of
// work has ended. A connection that broke within a unit of work and was not
// tried again since is tried once now, so that the answer says whether the
// server can be reached.
Art Von(Database &db);

// The message for the edit window's item that could not be stored; the
// window keeps the user's entries. Empty for Keiner.
QString EintragText(Art art);
// The message for any other change; was names it ("the delete", "the
// import", "this change"). Empty for Keiner.
QString Text(Art art, const QString &was);

// The message for a change of the user's that failed on db (call it right
// after the failed unit of work has ended): Text where another user's lock
// or the server connection stopped it, else ersteZeile with the database's
// reason below it (FehlerGrund::Meldung: a full disk, a read-only file ...).
QString Meldung(Database &db, const QString &ersteZeile, const QString &was);

} // namespace DBAusfall
