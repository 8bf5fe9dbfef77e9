/*
 * Builds, on an open Database, the tables, indexes and rows of a freshly converted file by running
 * fixed SQL statements in order and committing them at the end; the date column type follows
 * db.isServer().
 */
#pragma once

#include "core/Database.h"

#include <QStringList>
#include <QtTest>

namespace ConvertedDb {

// A database as the converter writes it: schema 2, "Version" 1.2, level-1
// categories without mother, items without Ersteller, no Dokumente. Holds
// "ListFarbe" 1,2,3, the categories "Program 1" (10000) and "O'Brien"
// (11000 below it), and the items 3000000001 "first" and 3000000002
// "second". Committed.
inline bool make(Database &db, const QString &version = QStringLiteral("1.2"))
{
    // The server gets TIMESTAMP, a local file Date; the text fills each %1 in the Projekte table's
    // four date columns below.
    const QString date = db.isServer() ? QStringLiteral("TIMESTAMP") : QStringLiteral("Date");
    // Tables and indexes come before the inserts that fill them. 'O''Brien' is a doubled quote
    // inside SQL text and is stored as O'Brien. The Version value comes from the argument, so a
    // test can make a file that claims another version.
    const QStringList sql = {
        QStringLiteral("Create Table Kategorien (ID VarChar, Nummer VarChar, MotherNummer VarChar, Ebene SmallInt, Wert VarChar)"),
        QStringLiteral("Create Index KategorienEMW on Kategorien (Ebene, MotherNummer, Wert)"),
        QStringLiteral("Create Index KategorienEW on Kategorien (Ebene, Wert)"),
        QStringLiteral("Create Index KategorienNI on Kategorien (Nummer, ID)"),
        QStringLiteral("Create Index KategorienM on Kategorien (MotherNummer)"),
        QStringLiteral("Create Index KategorienMW on Kategorien (MotherNummer, Wert)"),
        QStringLiteral("Create Table Projekte (ID VarChar, Art SmallInt, Erstellt %1, Implementiert %1, "
                       "Dokumentiert %1, Getestet %1, Kategorie1 VarChar, Kategorie2 VarChar, Kategorie3 VarChar, "
                       "Kategorie4 VarChar, Kategorie5 VarChar, Textfeld VarChar, Titel VarChar)").arg(date),
        QStringLiteral("Create Index ProjekteI on Projekte (ID)"),
        QStringLiteral("Create Index ProjekteKKKKK on Projekte (Kategorie1, Kategorie2, Kategorie3, Kategorie4, Kategorie5)"),
        QStringLiteral("Create Table Voreinstellung (Feld VarChar, Nummer Integer, Wert VarChar)"),
        QStringLiteral("Create Index VoreinstellungFN on Voreinstellung (Feld, Nummer)"),
        QStringLiteral("insert into Voreinstellung (Feld, Nummer, Wert) values ('Schema', 1, '2')"),
        QStringLiteral("insert into Voreinstellung (Feld, Nummer, Wert) values ('Version', 1, '%1')").arg(version),
        QStringLiteral("insert into Voreinstellung (Feld, Nummer, Wert) values ('ListFarbe', 1, '1,2,3')"),
        QStringLiteral("insert into Kategorien values ('1', '10000', '', 1, 'Program 1')"),
        QStringLiteral("insert into Kategorien values ('2', '11000', '10000', 2, 'O''Brien')"),
        QStringLiteral("insert into Projekte (ID, Art, Kategorie1, Titel) values ('3000000001', 1, '10000', 'first')"),
        QStringLiteral("insert into Projekte (ID, Art, Kategorie1, Titel) values ('3000000002', 2, '10000', 'second')"),
    };
    // The statements run in list order. Each insert needs its table to exist already.
    for (const QString &s : sql) {
        // The first failing statement stops the build: it is logged with the engine's error text,
        // and the function returns false without reaching the commit.
        if (!db.exec(s)) {
            qWarning("%s: %s", qPrintable(s), qPrintable(db.errorText()));
            return false;
        }
    }
    // The result is the commit's own. Only after it can another connection read the rows.
    return db.commit();
}

} // namespace ConvertedDb
