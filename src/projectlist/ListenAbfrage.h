#pragma once

#include "util/ListenFilter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

class Database;

// The select that reads the candidates of a list filter from table
// Projekte, in the order of the items' IDs.
//
// The database answers what it can: the type, the creator and the chosen
// category numbers are compared in the WHERE with bound values (so that an
// index finds the categories), and the stage filters narrow by the date
// conditions of the database layer. Every condition keeps each row that
// ListenFilter::passt keeps, as the program reads the row; the program
// applies that rule to every candidate, and it alone decides.
namespace ListenAbfrage {

struct Abfrage
{
    QString sql;
    QVariantList werte;
    // The positions of the filtered columns in the result (ID is 0); -1
    // where the filter does not look. A stage's column holds the database's
    // answer to whether its date is empty (Database::isEmptyDateAnswer).
    int art = -1;
    int ersteller = -1;
    std::array<int, 3> stufe{-1, -1, -1};
    std::array<int, 5> kategorie{-1, -1, -1, -1, -1};
};

// hoechstens: the most rows the caller will take; a filter that chooses
// nothing reads no more.
Abfrage Kandidaten(Database &db, const ListenFilter &filter, int hoechstens);

// On a local file, the category index is used while the chosen categories
// hold at most this many items (20,000); beyond it the items are walked in
// ID order. Tests set 0 to walk always; a negative count restores the default.
int IndexGrenze();
void SetzeIndexGrenze(int anzahl);

// Every text that equals text when letter case is ignored (as QString's
// case-insensitive comparison does it), text itself first; empty when there
// are more than hoechstens of them, or text holds characters outside the
// basic multilingual plane.
QStringList Schreibweisen(const QString &text, int hoechstens);

} // namespace ListenAbfrage
