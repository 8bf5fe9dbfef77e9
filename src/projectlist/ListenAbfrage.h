#pragma once

#include "util/ListenFilter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

class Database;
class QSqlQuery;
struct Projekt;

// The select that reads the candidates of a list filter from table
// Projekte: for the main list in the order of the items' IDs, for a chart's
// count in any order.
//
// The database answers what it can: the type, the creator and the chosen
// category numbers are compared in the WHERE with bound values (so that an
// index finds the categories), and the stage filters are answered by the
// date conditions of the database layer. Every condition keeps each row that
// ListenFilter::passt keeps, as the program reads the row; the program
// applies that rule to every candidate, and it alone decides.
namespace ListenAbfrage {

struct Abfrage
{
    QString sql;
    QVariantList werte;
    // The positions of the filtered columns in the result (the first
    // column, Form::spalte, is 0); -1 where the filter does not look. A
    // stage's column holds the database's answer to whether its date is
    // empty (Database::isEmptyDateAnswer).
    int art = -1;
    int ersteller = -1;
    std::array<int, 3> stufe{-1, -1, -1};
    std::array<int, 5> kategorie{-1, -1, -1, -1, -1};
    // The number of equal rows (Form::gezaehlt); -1 when each row is one.
    int anzahl = -1;
    // Where the whole row's columns begin (Form::ganzeZeilen); -1 none.
    int ganzeZeile = -1;
    // The conditions keep exactly the rows that ListenFilter::passt keeps
    // (on the server, whose integer columns hold integers only and whose
    // date conditions are exact, when the spellings of every chosen category
    // are in them, and no further condition is given): in ID order, the
    // first hoechstens rows are the first that pass.
    bool genau = false;
};

// What a select reads besides the filtered columns, and how.
struct Form
{
    // The first column of the result, with the values it binds.
    QString spalte = QStringLiteral("ID");
    QVariantList spaltenWerte;
    // One more condition with its values ("" none), tested after the cheap
    // comparisons of the filter and before its stage conditions.
    QString bedingung;
    QVariantList bedingungsWerte;
    // In the order of the IDs; else in the engine's own order.
    bool nachId = true;
    // Not in the order of the IDs: equal rows as one, with their number in
    // a last column (Abfrage::anzahl).
    bool gezaehlt = false;
    // In the order of the IDs, without a further condition: the most rows
    // the caller will take (0: all). The select takes no more where no
    // filter is chosen or its conditions keep exactly what the filter keeps
    // (Abfrage::genau).
    int hoechstens = 0;
    // In the order of the IDs: every column of the item (GanzeSpalten) from
    // Abfrage::ganzeZeile on (ID first, in place of spalte), and the
    // filtered columns that are none of them.
    bool ganzeZeilen = false;
    // Not in the order of the IDs and not counted: every column becomes an
    // argument of this aggregate function ("" none), in the same positions,
    // so that the statement gives one row.
    QString funktion;
};

Abfrage Kandidaten(Database &db, const ListenFilter &filter, const Form &form);
// The main list's candidates: ID first, in ID order; hoechstens as in Form.
Abfrage Kandidaten(Database &db, const ListenFilter &filter, int hoechstens);

// The select expressions of every column of an item, in the order of
// DBSchema::ProjekteSpalten, each named as its column. The server hands its
// time stamps over as text in the stored form, which DBWerte::readDate
// reads as it reads a local file's dates (Qt's driver would make each a
// local QDateTime, looking up the time zone for every one); years from
// 10000 on, which the driver reads as no date, come as NULL.
QStringList GanzeSpalten(const Database &db);

// Sets the columns of p that the filter looks at from the current row of a
// select of a (the stages to an empty or a reached date), for
// ListenFilter::passt.
void LeseGefilterte(const Database &db, const QSqlQuery &q, const Abfrage &a, Projekt &p);
// The same from the values of the row's columns by position (werte[i] for
// column i), each as Qt's driver hands it over.
void LeseGefilterte(const Database &db, const QVariant *werte, const Abfrage &a, Projekt &p);

// On a local file, the category index is used while the chosen categories
// hold at most this many items (20,000); beyond it the items are walked in
// ID order. Tests set 0 to walk always; a negative count restores the default.
void SetzeIndexGrenze(int anzahl);

// Every text that equals text when letter case is ignored (as QString's
// case-insensitive comparison does it), text itself first; empty when there
// are more than hoechstens of them, or text holds characters outside the
// basic multilingual plane.
QStringList Schreibweisen(const QString &text, int hoechstens);

} // namespace ListenAbfrage
