#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

class Database;

// The shared statements on tables Projekte, Kategorien and Dokumente, on the
// open database GlobaleDaten::Datenbank. Every value is a bound parameter, so
// any text (an apostrophe, "Top", the empty text) is simply a value. Nothing
// here commits.
//
// Results:
//  - items and documents: the query, active and positioned before the first
//    row (step with next(), read fields by column name); inactive when the
//    select failed. Nothing is logged for a failed select.
//  - categories: a list of rows; no value (std::nullopt) when the select
//    failed.
//  - the existence tests: no value when the select failed, so a failure is
//    never taken for "not used".
//  - deletes: false when the statement failed (the error is logged).
namespace DBInterface {

// One row of table Kategorien.
struct Kategorie
{
    QString ID;
    QString Nummer;
    QString MotherNummer;
    int Ebene = 0;
    QString Wert;
};
using Kategorien = QList<Kategorie>;

// --- items ---
// All items ordered by ID.
QSqlQuery DBSelProjekte();
QSqlQuery DBSelProjekteID(const QString &id);
// Items that use the category number on any of the five levels.
QSqlQuery DBSelProjekteKategorie(const QString &nummer);
bool DBDelProjekteID(const QString &id);

// --- categories ---
// The categories of one parent on one level, ordered by the integer their
// name begins with (no digits: 0), ties by ID: "Alpha", "9", "10".
std::optional<Kategorien> DBSelKategorienLevelMother(int ebene, const QString &motherNummer);
// Ordered by ID.
std::optional<Kategorien> DBSelKategorienNummer(const QString &nummer);
std::optional<Kategorien> DBSelKategorienMotherNummer(const QString &motherNummer);
std::optional<Kategorien> DBSelKategorienWertLevel(const QString &wert, int ebene);
std::optional<Kategorien> DBSelKategorienWertMother(const QString &wert, const QString &motherNummer);
bool DBDelKategorienNummer(const QString &nummer);
bool DBDelKategorienMotherNummer(const QString &motherNummer);

// --- documents ---
// The documents of one item, ordered by ID.
QSqlQuery DBSelDokuMotherID(const QString &motherId);
QSqlQuery DBSelDokuID(const QString &id);
bool DBDelDokuMotherID(const QString &motherId);
bool DBDelDokuID(const QString &id);

// --- existence tests ---
// Whether any item uses the category number. The empty number is used by
// no category, so it gives false.
std::optional<bool> DBAvailProjekteKategorie(const QString &nummer);
std::optional<bool> DBAvailKategorieWertLevel(const QString &wert, int ebene);
// True when the query is active and has a row (it is moved onto the first row).
bool DBAvailAbstract(QSqlQuery &query);

// --- the category order ---
// Sorts as DBSelKategorienLevelMother delivers: leading integer of Wert,
// then ID.
void SortiereNachWert(Kategorien &kategorien);


} // namespace DBInterface
