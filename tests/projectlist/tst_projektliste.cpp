// Which items the main list shows, in which order, with which cells.
#include "ProjektDaten.h"

#include "core/DBWerte.h"
#include "core/Projekt.h"
#include "projectlist/ListenAbfrage.h"
#include "projectlist/ProjektListe.h"
#include "util/Hilfsroutinen.h"
#include "util/ListenFilter.h"

using namespace ProjektDaten;

// Registers ListenFilter with the meta-type system so that it can be a QTest data column.
Q_DECLARE_METATYPE(ListenFilter)

class TestProjektListe : public QObject
{
    Q_OBJECT

private:
    // All tests share the one database opened in initTestCase, in declaration order.
    // sonderbareZeilen adds rows that the later tests also see, obergrenze clears the table, and
    // keineTabelle drops it, so it has to come last.
    QTemporaryDir m_dir;
    // The rows of sonderbareZeilen are in the table.
    bool m_sonderbar = false;

    // The rows' tags as strings, in list order.
    static QStringList ids(const ProjektListe::Aufbau &a)
    {
        QStringList out;
        for (const ListenModell::Zeile &z : a.zeilen)
            out << z.tag.toString();
        return out;
    }

    // Every item in ID order that the filter keeps, decided item by item.
    static QStringList erwartet(const ListenFilter &f)
    {
        QStringList out;
        // Reads every row and applies the filter in C++, item by item, as the reference for the
        // rows Lese selects.
        QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select * from Projekte order by ID"));
        while (q.next()) {
            const Projekt p = Projekt::ausZeile(q);
            if (f.passt(p))
                out << p.ID;
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Oeffne(m_dir));
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        // Format 0 gives the dd.mm.yyyy dates seen in the cells.
        v.SetDatumFormat(0);
        // Creator names 1 and 3; 2 left empty (a gap).
        v.SetErstellerText(1, QStringLiteral("Anna"));
        v.SetErstellerText(3, QStringLiteral("Chris"));
        // Categories k1 "Kernel" and k2 "UI" are top level, and k21 "Dialogs" is at level 2 under
        // k2.
        QVERIFY(Kategorie("c1", "k1", "Top", 1, "Kernel"));
        QVERIFY(Kategorie("c2", "k2", "Top", 1, "UI"));
        QVERIFY(Kategorie("c3", "k21", "k2", 2, "Dialogs"));

        const QDateTime d = Tag(2021, 3, 4);
        auto e = [](const char *id, int art, int ersteller, std::array<QDateTime, 3> stufen,
                    std::array<QString, 5> kat, const char *titel) {
            Eintrag x;
            x.id = QLatin1String(id);
            x.art = art;
            x.ersteller = ersteller;
            x.stufen = stufen;
            x.kategorie = kat;
            x.titel = QLatin1String(titel);
            return x;
        };
        // The empty-date value is stored as a value, while a default QDateTime is stored as NULL.
        const QDateTime leer = DBWerte::emptyDate();
        const QDateTime fehlt; // NULL in the table
        // 3003's "K2" differs from k2 only in letter case. 3004 uses "Top" as its number, and
        // 3005's k9 is no category.
        QVERIFY(Fuege(e("3001", 1, 2, {d, d, d}, {"k1", "", "", "", ""}, "all done")));
        QVERIFY(Fuege(e("3002", 2, 4, {d, leer, leer}, {"k2", "k21", "", "", ""}, "implemented")));
        QVERIFY(Fuege(e("3003", 1, 3, {leer, leer, leer}, {"K2", "", "", "", ""}, "open, other case")));
        QVERIFY(Fuege(e("3004", 0, 0, {fehlt, fehlt, fehlt}, {"Top", "", "", "", ""}, "missing dates")));
        QVERIFY(Fuege(e("3005", 2, 1, {d, d, leer}, {"k9", "", "", "", ""}, "unknown category")));
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    void filter_data()
    {
        QTest::addColumn<ListenFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        auto f = [] { return ListenFilter(); };
        ListenFilter alle = f();
        QTest::newRow("no filter") << alle << QStringList{"3001", "3002", "3003", "3004", "3005"};
        ListenFilter art = f();
        art.art = 1;
        // Type 1 is Error: only 3001 and 3003 have it.
        QTest::newRow("type Error") << art << QStringList{"3001", "3003"};
        // The creator pop-up's row 2 is name 3 (name 2 is empty): its tag,
        // not its position, chooses the items.
        ListenFilter ersteller = f();
        ersteller.ersteller = Hilfsroutinen::ErstellerZeilen(true).at(2).tag.toInt();
        QTest::newRow("creator gap") << ersteller << QStringList{"3002"};
        ListenFilter offen = f();
        // stufe[0] is Implementiert.
        offen.stufe[0] = ListenFilter::Stufe::Offen;
        // A missing date is no date: the stage is open.
        QTest::newRow("implemented open, missing date") << offen << QStringList{"3003", "3004"};
        ListenFilter fertig = f();
        fertig.stufe[1] = ListenFilter::Stufe::Erledigt;
        // stufe[1] is Dokumentiert, dated only in 3001 and 3005.
        QTest::newRow("documented done") << fertig << QStringList{"3001", "3005"};
        ListenFilter kat = f();
        kat.kategorie[0] = QStringLiteral("k2");
        // The filter's k2 matches both "k2" and "K2".
        QTest::newRow("category, letter case ignored") << kat << QStringList{"3002", "3003"};
        ListenFilter zwei = kat;
        zwei.kategorie[1] = QStringLiteral("k21");
        QTest::newRow("two category levels") << zwei << QStringList{"3002"};
        ListenFilter keins = f();
        keins.art = 2;
        keins.stufe[2] = ListenFilter::Stufe::Erledigt;
        // The type 2 items 3002 and 3005 both have an empty Getestet date.
        QTest::newRow("nothing passes") << keins << QStringList{};
    }

    void filter()
    {
        QFETCH(ListenFilter, filter);
        QFETCH(QStringList, ids);
        const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, filter);
        QVERIFY(a.ok);
        // Five items are far below the limit, so the list is never cut here.
        QVERIFY(!a.abgeschnitten);
        QCOMPARE(this->ids(a), ids);
        // Lese must agree with the item-by-item reference, not just with the fixed list.
        QCOMPARE(this->ids(a), erwartet(filter));
    }

    void zellen()
    {
        const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, ListenFilter());
        QCOMPARE(a.zeilen.size(), 5);
        // There are 13 cells: five category levels, type, creator, Erstellt, the three stages, the
        // title and one more. Creator value 2 shows name 1, "Anna".
        QCOMPARE(a.zeilen.at(0).zellen,
                 QStringList({"Kernel", "", "", "", "", "Error", "Anna", "01.01.2020", "04.03.2021", "04.03.2021",
                              "04.03.2021", "all done", ""}));
        // Ersteller 4 is creator name 3.
        QCOMPARE(a.zeilen.at(1).zellen.mid(0, 7), QStringList({"UI", "Dialogs", "", "", "", "Function", "Chris"}));
        // Ersteller 3 is name 2, which is empty; "K2" is no category's number.
        QCOMPARE(a.zeilen.at(2).zellen.mid(0, 7), QStringList({"", "", "", "", "", "Error", ""}));
        // "Top", type 0, creator 0 and missing dates: empty cells.
        QCOMPARE(a.zeilen.at(3).zellen.mid(0, 7), QStringList(7, QString()));
        // Column 7, Erstellt, is skipped. The three NULL stage dates give empty cells.
        QCOMPARE(a.zeilen.at(3).zellen.mid(8, 3), QStringList(3, QString()));
        // 3005's unknown category k9 and its empty Getestet date both give empty cells.
        QCOMPARE(a.zeilen.at(4).zellen.at(0), QString());
        QCOMPARE(a.zeilen.at(4).zellen.at(10), QString());
        for (const ListenModell::Zeile &z : a.zeilen) {
            QCOMPARE(z.zellen.size(), int(ProjektListe::SpaltenAnzahl));
            // No "..." row, since the list is not cut.
            QVERIFY(!z.punktzeile);
        }
    }

    void zellTexte_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("ersteller");
        QTest::addColumn<QString>("artText");
        QTest::addColumn<QString>("erstellerText");
        // Type 1 is "Error", type 2 is "Function", and other types are empty. Creator value n
        // shows name n − 1, so 1 shows nothing, 2 shows "Anna", and 3 shows the unset name 2.
        // Values 10 and 11 give empty text.
        QTest::newRow("none") << 0 << 0 << "" << "";
        QTest::newRow("creator 1 is none") << 1 << 1 << "Error" << "";
        QTest::newRow("first name") << 2 << 2 << "Function" << "Anna";
        QTest::newRow("unset name") << 3 << 3 << "" << "";
        QTest::newRow("last number") << -1 << 10 << "" << "";
        QTest::newRow("beyond") << 1 << 11 << "Error" << "";
    }

    // IDs that a server's array literal must quote, an ID on two rows, and
    // dates the server's driver reads as none or with a fraction of a
    // second: the list shows each row that passes, with the cells of the
    // row read item by item.
    void sonderbareZeilen_data()
    {
        QTest::addColumn<ListenFilter>("filter");
        QTest::newRow("no filter") << ListenFilter();
        ListenFilter art;
        art.art = 2;
        QTest::newRow("type Function") << art;
        art.stufe[0] = ListenFilter::Stufe::Erledigt;
        QTest::newRow("Function, implemented") << art;
    }

    void sonderbareZeilen()
    {
        QFETCH(ListenFilter, filter);
        Database &db = *GlobaleDaten::Datenbank;
        // The rows are inserted once for all three data rows, because the database is shared.
        if (!m_sonderbar) {
            // The IDs have a quote, a backslash, a comma, braces, outer spaces, the text NULL, and
            // 3106 twice.
            for (const char *id : {"3101\"x", "3102\\y", "3103,z", "{3104}", " 3105 ", "NULL", "3106", "3106"}) {
                Eintrag e;
                e.id = QString::fromUtf8(id);
                e.art = 2;
                e.stufen[0] = Tag(2021, 5, 6);
                e.titel = e.id;
                QVERIFY(Fuege(e));
            }
            if (db.isServer()) {
                QVERIFY(db.exec(QStringLiteral("update Projekte set Erstellt = '12000-05-01 10:00:00' where ID = '3103,z'")));
                QVERIFY(db.exec(QStringLiteral("update Projekte set Implementiert = '2021-03-04 23:59:59.75' where ID = 'NULL'")));
            }
            QVERIFY(db.commit());
            m_sonderbar = true;
        }
        QList<ListenModell::Zeile> soll;
        // The expected cells are built by the same per-item text routine the list uses.
        ProjektListe::ZeilenKontext kontext;
        QSqlQuery q = db.select(QStringLiteral("select * from Projekte order by ID"));
        while (q.next()) {
            const Projekt p = Projekt::ausZeile(q);
            if (filter.passt(p)) {
                ListenModell::Zeile z;
                z.zellen = kontext.Texte(p);
                z.tag = p.ID;
                soll.append(z);
            }
        }
        // All eight special rows have type 2 and a dated Implementiert, so they pass each of the
        // three filters.
        QVERIFY(soll.size() >= 8);
        const ProjektListe::Aufbau a = ProjektListe::Lese(db, filter);
        QVERIFY(a.ok);
        QCOMPARE(a.zeilen.size(), soll.size());
        for (int i = 0; i < soll.size(); ++i) {
            // Comparing index by index checks the order and that the duplicate 3106 shows twice.
            QCOMPARE(a.zeilen.at(i).tag.toString(), soll.at(i).tag.toString());
            QCOMPARE(a.zeilen.at(i).zellen, soll.at(i).zellen);
        }
    }

    void zellTexte()
    {
        QFETCH(int, art);
        QFETCH(int, ersteller);
        QFETCH(QString, artText);
        QFETCH(QString, erstellerText);
        // The names are read from the preferences set in initTestCase.
        const ProjektListe::ErstellerNamen namen = ProjektListe::LeseErstellerNamen();
        QCOMPARE(ProjektListe::ArtText(art), artText);
        QCOMPARE(ProjektListe::ErstellerText(ersteller, namen), erstellerText);
    }

    // 1000 items that pass fill the list; the 1001st closes it with "...".
    void obergrenze_data()
    {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<bool>("gefiltert");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("abgeschnitten");
        // The limit counts items that pass the filter, not items read. 1000 give no "..." row,
        // while 1001 or more give 1000 rows plus the "..." row.
        QTest::newRow("1000") << 1000 << false << 1000 << false;
        QTest::newRow("1001") << 1001 << false << 1001 << true;
        QTest::newRow("1500") << 1500 << false << 1001 << true;
        QTest::newRow("filtered 2000") << 4000 << true << 1001 << true;
        QTest::newRow("filtered 1000") << 2000 << true << 1000 << false;
    }

    void obergrenze()
    {
        QFETCH(int, anzahl);
        QFETCH(bool, gefiltert);
        QFETCH(int, zeilen);
        QFETCH(bool, abgeschnitten);
        // Removes every earlier row so that only FuegeViele's items are counted.
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("delete from Projekte")));
        QVERIFY(FuegeViele(anzahl));
        ListenFilter f;
        if (gefiltert)
            f.art = 2;
        const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, f);
        QVERIFY(a.ok);
        QCOMPARE(int(a.zeilen.size()), zeilen);
        QCOMPARE(a.abgeschnitten, abgeschnitten);
        // The first items in ID order, and the rest is not read.
        const QStringList alle = erwartet(f);
        QCOMPARE(ids(a), alle.mid(0, zeilen));
        // Without a filter every row read is shown, so reading stopped right at row 1001. With a
        // filter, more rows may be read than shown.
        if (abgeschnitten && !gefiltert)
            QCOMPARE(a.gelesen, zeilen);
    }

    // A category whose spellings are too many for the select's condition:
    // the database hands over items the filter does not keep, so the list
    // must not stop at the first 1,001 of them.
    void kategorieOhneSchreibweisen()
    {
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("delete from Projekte")));
        QVERIFY(FuegeViele(1500));
        QStringList soll;
        // The ten items have category Kategorie9 and IDs 2000000001 to 2000000010.
        for (int i = 1; i <= 10; ++i) {
            Eintrag e;
            e.id = QString::number(2000000000 + i);
            e.kategorie[0] = QStringLiteral("Kategorie9");
            QVERIFY(Fuege(e));
            soll << e.id;
        }
        QVERIFY(GlobaleDaten::Datenbank->commit());
        ListenFilter f;
        f.kategorie[0] = QStringLiteral("kategorie9");
        // With the limit 256, no list of spellings comes back for this category, so the select
        // cannot narrow by it. The nine letters of "kategorie9" in upper or lower case give 2^9 =
        // 512 spellings, more than 256.
        QVERIFY(ListenAbfrage::Schreibweisen(f.kategorie[0], 256).isEmpty());
        const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, f);
        QVERIFY(a.ok);
        QCOMPARE(ids(a), soll);
        QCOMPARE(ids(a), erwartet(f));
    }

    void keineTabelle()
    {
        // Lese must report the failure both without a filter and with one.
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("drop table Projekte")));
        GlobaleDaten::Datenbank->commit();
        ListenFilter f;
        QVERIFY(!ProjektListe::Lese(*GlobaleDaten::Datenbank, f).ok);
        f.art = 1;
        const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, f);
        QVERIFY(!a.ok);
        // A failed read gives no rows.
        QVERIFY(a.zeilen.isEmpty());
    }

    void cleanupTestCase()
    {
        // Resets the shared global data after the last test.
        GlobaleDaten::Zuruecksetzen();
    }
};

QTEST_GUILESS_MAIN(TestProjektListe)
#include "tst_projektliste.moc"
