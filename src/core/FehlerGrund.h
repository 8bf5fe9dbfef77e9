#pragma once

#include "Database.h"

#include <QList>
#include <QString>

// Why a database write failed, in words for the user: every message of a
// failed write names the reason with these.
namespace FehlerGrund {

// The reason of the last failure of db (error(), errorCode(), errorText())
// in one sentence: a full disk, a read-only file, a folder the journal file
// cannot be made in, another program or user holding the data, a lost
// connection to the server, a damaged file; else the engine's own text.
// Empty when db reports no failure.
QString Text(const Database &db);
// The same for a failure kept apart (Database::lossErrorCode/Text). path:
// the local file (empty on the server).
QString Text(Database::Engine engine, const QString &code, const QString &text, const QString &path = QString());
// The reason for the writes db keeps as lost (Database::hasLostWrites).
QString VerlustText(const Database &db);

// The first line, a blank line and the reason of db's last failure; the
// first line alone when db reports none.
QString Meldung(const QString &ersteZeile, const Database &db);

// The kinds of change as the user names them: "category names", "creator
// names", "settings", "documents", "items", "other changes"; several joined
// as "a, b and c".
QString Name(Database::Change aenderung);
QString Namen(const QList<Database::Change> &aenderungen);

} // namespace FehlerGrund
