#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

struct sqlite3;

// The program's SQL functions on a local file's connection (mv_day), defined
// through the sqlite3 handle of Qt's SQLite driver with the SQLite library
// the program is linked with.
namespace SqliteFunktionen {

// The SQLite connection under Qt's driver; nullptr for any other.
sqlite3 *Handle(const QSqlDatabase &c);
// Defines the functions on an open connection, after checking that the
// driver runs on the program's SQLite library; false with the reason.
bool Definiere(const QSqlDatabase &c, QString *text);
// Tests: the source id the program's library is taken to have (empty: its
// real one).
void SetzeBibliothekFuerTest(const QString &sourceId);
// A driver's failure in one line (the server's come with line breaks).
QString FehlerText(const QSqlError &e);

} // namespace SqliteFunktionen
