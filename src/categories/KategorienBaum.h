#pragma once

#include "core/DBInterface.h"

#include <QString>

#include <functional>
#include <optional>

// The category tree in table Kategorien as the tree editor changes it: five
// levels, level 1 under the root "Top", every category of level L under one
// of level L - 1 (its MotherNummer is the parent's Nummer). Items store a
// category's Nummer in Kategorie1 .. Kategorie5.
//
// Everything works on the open database GlobaleDaten::Datenbank with bound
// values. Each change (insert, delete, rename) is one unit of work that
// ends with the COMMIT of everything pending (Database::Work::commitAll):
// told done, it is in the database; told failed (its COMMIT included), the
// table is as it was and nothing of the change reaches it later. Walking
// the tree never goes deeper than the five levels allow, whatever the
// stored rows say (a cycle in damaged data ends there too).
namespace KategorienBaum {

constexpr int MaxEbene = 5;

// The MotherNummer of the categories of level 1.
QString Wurzel();
// The name of a category made by "+".
QString NeuName();

// The categories of one parent on one level, in list order (leading integer
// of the name, then ID). No value when the select failed.
std::optional<DBInterface::Kategorien> Ebene(int ebene, const QString &motherNummer);

// Makes a category "New" on level ebene under motherNummer. With a
// vorlageNummer (the category selected on that level) the new category
// first gets a copy of the vorlage's whole subtree: same names and levels,
// new Nummer and ID for every copy. Returns the new category's Nummer, no
// value when anything failed (then nothing of it stays in the table; the
// error is logged).
std::optional<QString> EinfuegeKategorie(int ebene, const QString &motherNummer,
                                         const QString &vorlageNummer = QString());

// Copies the subtree below quelleNummer under zielNummer, a category of
// level zielEbene: each copy is inserted before its own copied children.
// False at the first failure (the caller's unit of work undoes the rest).
bool KopiereKategorie(const QString &quelleNummer, const QString &zielNummer, int zielEbene);

// Whether an item uses the category of that level or any category below it,
// in one query over the subtree. No value when the query failed.
std::optional<bool> TeilbaumBenutzt(const QString &nummer, int ebene);

enum class LoeschErgebnis {
    Geloescht,
    // The category itself is used by an item: nothing deleted.
    Benutzt,
    // A category below it is used by an item: nothing deleted.
    UnterBenutzt,
    // The database failed: nothing deleted (logged).
    Fehler,
};

// The text shown when a category cannot be deleted because it is used.
QString BenutztMeldung();
// The text shown when a category cannot be deleted because a category below
// it is used.
QString UnterBenutztMeldung();

// Deletes the category of that level with everything below it, unless an
// item uses any of them. The check and the delete are one atomic step: an
// item another user stores at the same time is either seen by the check or
// stored after the delete (and then refused by the item store).
LoeschErgebnis LoescheKategorie(const QString &nummer, int ebene);

// Test seam: run by LoescheKategorie between its check that no item uses
// the categories and their delete; an empty function for none.
void SetzeNachPruefung(std::function<void()> haken);

// Deletes every category below the category of that level, the deepest
// first. False when a statement failed.
bool LoescheUnterKat(const QString &nummer, int ebene);

// Gives the category with that Nummer the name. False when the statement
// failed or no row has the Nummer (logged).
bool BenenneUm(const QString &nummer, const QString &wert);

} // namespace KategorienBaum
