#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

// What the program's database consists of, and how to look at what a given
// database really holds. Used by creation, the upgrades and their tests.
//
// Names are compared without regard to letter case: PostgreSQL folds the
// unquoted names of the statements to lower case.
namespace DBSchema {

// The newest schema version; a new database is made at it.
constexpr int AktuelleVersion = 5;

// The statements that create the four tables and twelve indexes, in order.
// On the server the Date columns are TIMESTAMP.
QStringList Anweisungen(Database::Engine engine);

// The five statements of table Dokumente and its four indexes.
QStringList DokumenteAnweisungen(Database::Engine engine);

// The four table names.
QStringList Tabellen();
// The indexes of table Dokumente.
QStringList DokumenteIndexe();
// The columns of table Projekte in the order a whole item is written: ID,
// Art, Ersteller, the four dates, the five category levels, Textfeld, Titel.
QStringList ProjekteSpalten();

// Indexes the program adds when it opens a database, beyond those a new
// database is made with: ProjekteEI (Ersteller, ID) lets the main list walk
// one creator's items in ID order.
QStringList ZusatzIndexe();
QStringList ZusatzIndexAnweisungen();

// Inspection. A failed query counts as "not there" and leaves the error in
// db.error().
bool TabelleVorhanden(Database &db, const QString &tabelle);
bool SpalteVorhanden(Database &db, const QString &tabelle, const QString &spalte);
bool IndexVorhanden(Database &db, const QString &index);

// Projekte, Kategorien and Voreinstellung exist: the database is one of ours.
bool KernTabellenVorhanden(Database &db);
// Any of the four tables exists.
bool IrgendeineTabelleVorhanden(Database &db);
// The structure of schema 5 is there: the four tables, Projekte's column
// Ersteller and the four indexes of Dokumente.
bool IstAktuell(Database &db);

} // namespace DBSchema
