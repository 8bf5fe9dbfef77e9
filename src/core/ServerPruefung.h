#pragma once

#include "Database.h"

#include <QString>

// Why a connection to a database server fails, found from what libpq and
// the system tell in codes, never from their texts: libpq translates its
// own messages into the user's language, and the server its messages into
// its lc_messages. Qt's driver hands over only the text of a failed
// connection (its PGconn is gone by then), so the connection is tried once
// more here, through libpq itself:
//  - the password: PQconnectionNeedsPassword;
//  - a refusal of the server: its SQLSTATE (libpq's error verbosity
//    PQERRORS_SQLSTATE puts the bare code after the severity);
//  - the connection status (PQstatus) while the attempt runs: a connection
//    that never got past being made found nothing at host and port, or
//    nothing answered in time; the resolver's code tells an unknown host
//    name apart.
namespace ServerPruefung {

enum class Ergebnis {
    Verbunden,     // it connects now
    PasswortFehlt, // the server wants a password and none was given
    Abgewiesen,    // the server refused: its SQLSTATE in Befund::code
    HostUnbekannt, // the host name has no address
    KeinServer,    // no connection was made: nothing takes it at host and port, or nothing answered in time
    Sonstiges,     // the connection was made and failed without a code
};

struct Befund
{
    Ergebnis ergebnis = Ergebnis::Sonstiges;
    QString code; // Abgewiesen: the server's SQLSTATE
};

// Tries a connection with the values (as Database::connectServer makes
// it) and tells how it ends. Waits at most wartezeitMs for the server.
Befund Pruefe(const ServerParams &params, int wartezeitMs = 5000);

} // namespace ServerPruefung
