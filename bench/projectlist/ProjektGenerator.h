#pragma once

#include <QString>

// Fills a database with generated items for benchmarks and trials: realistic
// titles and texts, creators, stage dates, and a category tree of three
// levels that the items use.
namespace ProjektGenerator {

// Creates a new local database file with the program's schema, the three
// level category tree and anzahl items, and makes it the open database with
// a new preferences object (no preference file is written). Sets creator
// names and level names; name 9, "Nobody", is used by no item. False on
// failure.
bool ErzeugeUndOeffne(const QString &pfad, int anzahl, QString *fehler = nullptr);

// Opens the file at pfad when it holds anzahl items (a database this
// generator wrote before), else writes it anew as ErzeugeUndOeffne does
// (ErzeugeUndOeffneFuenfEbenen with ebenen 5; a file of either kind is
// told by its name alone). The generator is seeded, so the same count gives
// the same items.
bool OeffneOderErzeuge(const QString &pfad, int anzahl, QString *fehler = nullptr, int ebenen = 3);

// Sets the creator and level names the generated items use.
void SetzeNamen();

// As ErzeugeUndOeffne, with a category tree of five levels: below the three
// levels above, platforms on level 4 and versions on level 5, and every item
// names a category on each of the five levels. Level names 4 and 5 are set
// too.
bool ErzeugeUndOeffneFuenfEbenen(const QString &pfad, int anzahl, QString *fehler = nullptr);

} // namespace ProjektGenerator
