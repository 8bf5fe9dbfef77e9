/*
 * Builds a Projekt from one row of a Qt SQL result, looking each column up by name, so a missing
 * column leaves text empty and numbers 0, and gives dates DBWerte::readDate's answer for a null
 * value.
 */
#include "Projekt.h"

#include "Database.h"
#include "DBWerte.h"

#include <QSqlQuery>
#include <QSqlRecord>

Projekt Projekt::ausZeile(const QSqlRecord &r)
{
    Projekt p;
    // indexOf gives a negative index for an absent column, which each lambda checks before
    // reading.
    auto text = [&](const char *name) {
        const int i = r.indexOf(QLatin1String(name));
        return i < 0 ? QString() : r.value(i).toString();
    };
    auto date = [&](const char *name) {
        const int i = r.indexOf(QLatin1String(name));
        return DBWerte::readDate(i < 0 ? QVariant() : r.value(i));
    };
    auto number = [&](const char *name) {
        const int i = r.indexOf(QLatin1String(name));
        return i < 0 ? 0 : DBWerte::readInteger(r.value(i));
    };
    p.ID = text("ID");
    p.Art = number("Art");
    p.Ersteller = number("Ersteller");
    p.Erstellt = date("Erstellt");
    p.Implementiert = date("Implementiert");
    p.Dokumentiert = date("Dokumentiert");
    p.Getestet = date("Getestet");
    // Column KategorieN lands at index N-1.
    p.Kategorie[0] = text("Kategorie1");
    p.Kategorie[1] = text("Kategorie2");
    p.Kategorie[2] = text("Kategorie3");
    p.Kategorie[3] = text("Kategorie4");
    p.Kategorie[4] = text("Kategorie5");
    p.Textfeld = text("Textfeld");
    p.Titel = text("Titel");
    return p;
}

Projekt Projekt::ausZeile(const QSqlQuery &query)
{
    // Uses the record of the query's current row.
    return ausZeile(query.record());
}
