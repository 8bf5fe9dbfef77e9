/*
 * Puts the program's global state in place for one test on a fresh database of the engine the test
 * runs against, then lets tests write category and item rows straight into the tables and read
 * category rows back. starte has to succeed before any other helper, since each of them goes
 * through db(), which dereferences GlobaleDaten::Datenbank. Each starte call makes a new database
 * file name from a counter, so tests in one run never share rows. baum builds an eight-row tree
 * with fixed IDs "1" to "8" that the tests check their results against.
 */
#pragma once

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The program as after start-up on a fresh database of the test's engine
// with the program's tables, and helpers to put categories and items in.
class BaumFixture
{
public:
    // True only for PostgreSQL. starte picks DatenbankTyp from it, and tests use it to skip or
    // split cases that only hold for a local file.
    static bool server() { return TestDb::engine() == Database::Engine::PostgreSQL; }

    // Call from init(): every test function starts on empty tables.
    bool starte(const QString &ordner)
    {
        // The reset comes first, so the colours, the window flag and the new database below are
        // set on a state that nothing from the previous test still holds.
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        GlobaleDaten::FensterStatusSpeichern = true;
        QString fehler;
        // ++m_zaehler makes the names T1.rsd, T2.rsd, … in order, one per call, all in the same
        // folder.
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(TestDb::engine(), ordner,
                                                          QStringLiteral("T%1.rsd").arg(++m_zaehler), &fehler);
        // The error text goes to the log, and the false return makes QVERIFY in init fail the
        // test.
        if (!GlobaleDaten::Datenbank) {
            qWarning("%s", qPrintable(fehler));
            return false;
        }
        GlobaleDaten::DatenbankTyp = server() ? DatenbankArt::Server : DatenbankArt::Lokal;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        return true;
    }

    // Needs a successful starte first; before that the pointer it dereferences is not set.
    static Database &db() { return *GlobaleDaten::Datenbank; }

    static bool kategorie(const QString &nummer, const QString &mother, int ebene, const QString &wert,
                          const QString &id = QString())
    {
        // An empty id gives the ID "id-" + nummer, e.g. nummer "b" gives "id-b". Two rows with the
        // same number therefore need an explicit id.
        return db().insert(QStringLiteral("Kategorien"),
                           {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                            QStringLiteral("Ebene"), QStringLiteral("Wert")},
                           {id.isEmpty() ? QStringLiteral("id-") + nummer : id, nummer, mother, ebene, wert});
    }

    // An item filed under the numbers (level 1 first).
    static bool projekt(const QString &id, const QStringList &kategorien)
    {
        QStringList spalten{QStringLiteral("ID")};
        QVariantList werte{id};
        // QStringList::value gives an empty string past the list's end, so {"a", "b"} files the
        // item with Kategorie1 "a", Kategorie2 "b" and Kategorie3 to 5 empty. Entries past the
        // fifth are ignored.
        for (int i = 0; i < 5; ++i) {
            spalten << QStringLiteral("Kategorie%1").arg(i + 1);
            werte << kategorien.value(i);
        }
        return db().insert(QStringLiteral("Projekte"), spalten, werte);
    }

    // One category row.
    struct Zeile
    {
        QString ID, Nummer, MotherNummer, Wert;
        int Ebene = 0;
    };

    static QList<Zeile> zeilen(const QString &where = QString(), const QVariantList &werte = {})
    {
        QList<Zeile> out;
        // where is pasted in as raw SQL, and werte are bound to its "?" placeholders in order.
        QSqlQuery q = db().select(QStringLiteral("select ID, Nummer, MotherNummer, Ebene, Wert from Kategorien ")
                                      + where + QStringLiteral(" order by ID"),
                                  werte);
        // Columns are read by position: Ebene is column 3 and Wert column 4, reordered to match
        // Zeile's fields.
        while (q.next())
            out << Zeile{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                         q.value(3).toInt()};
        return out;
    }

    static QList<Zeile> kinder(const QString &mother)
    {
        return zeilen(QStringLiteral("where MotherNummer = ?"), {mother});
    }

    static int anzahl()
    {
        QSqlQuery q = db().select(QStringLiteral("select count(*) from Kategorien"));
        // -1 when no row comes back, so a failed query stays apart from an empty table's 0.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A small tree:
    //   level 1: "A" (a), "Z" (z)
    //   level 2 under a: "B" (b), "B2" (b2)
    //   level 3 under b: "C" (c), "C2" (c2)
    //   level 4 under c: "D" (d)
    //   level 5 under d: "E" (e)
    static bool baum()
    {
        // && stops at the first failed insert; the rows inserted before it stay. Level-1 rows take
        // the mother number "Top".
        return kategorie(QStringLiteral("a"), QStringLiteral("Top"), 1, QStringLiteral("A"), QStringLiteral("1"))
               && kategorie(QStringLiteral("z"), QStringLiteral("Top"), 1, QStringLiteral("Z"), QStringLiteral("2"))
               && kategorie(QStringLiteral("b"), QStringLiteral("a"), 2, QStringLiteral("B"), QStringLiteral("3"))
               && kategorie(QStringLiteral("b2"), QStringLiteral("a"), 2, QStringLiteral("B2"), QStringLiteral("4"))
               && kategorie(QStringLiteral("c"), QStringLiteral("b"), 3, QStringLiteral("C"), QStringLiteral("5"))
               && kategorie(QStringLiteral("c2"), QStringLiteral("b"), 3, QStringLiteral("C2"), QStringLiteral("6"))
               && kategorie(QStringLiteral("d"), QStringLiteral("c"), 4, QStringLiteral("D"), QStringLiteral("7"))
               && kategorie(QStringLiteral("e"), QStringLiteral("d"), 5, QStringLiteral("E"), QStringLiteral("8"));
    }

private:
    // Counts starte calls on this fixture, for the file names.
    int m_zaehler = 0;
};
