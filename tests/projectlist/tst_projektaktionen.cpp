// Delete, Copy and Set stage dates on the database.
#include "ProjektDaten.h"

#include "core/DBWerte.h"
#include "core/Projekt.h"
#include "projectlist/ProjektAktionen.h"
#include "support/Sperrwarten.h"

using namespace ProjektDaten;
using ProjektAktionen::KopieErgebnis;

// Each test gets its own database file opened by init, holding the three items that drei writes.
// The fixed clock lets the test compare the "now" that an action writes with an exact value.
class TestProjektAktionen : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run. Each init opens a new file in it (A1.rsd, A2.rsd, …), so no
    // test sees another test's writes.
    QTemporaryDir m_dir;
    // It is incremented before use, so the first test's file is A1.rsd.
    int m_nr = 0;

    // Reads one item by ID. When no row matches it returns a default Projekt, so a missing row
    // fails the field comparisons instead of stopping the test.
    static Projekt lese(const QString &id)
    {
        QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select * from Projekte where ID = ?"), {id});
        return q.next() ? Projekt::ausZeile(q) : Projekt();
    }

    // Gives the document titles under one item in ID order. An item without documents gives an
    // empty list.
    static QStringList dokumente(const QString &mutter)
    {
        QStringList out;
        QSqlQuery q = GlobaleDaten::Datenbank->select(
            QStringLiteral("select Titel from Dokumente where MotherID = ? order by ID"), {mutter});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Three items with two, one and no documents; nothing pending.
    void drei()
    {
        // i runs 1 to 3, giving IDs 5001 to 5003. Only 5002 has type 2, and the creators are 2, 3
        // and 4. The stage dates are Implementiert January i 2022, Dokumentiert empty and Getestet
        // March i 2022.
        for (int i = 1; i <= 3; ++i) {
            Eintrag e;
            e.id = QString::number(5000 + i);
            e.art = i == 2 ? 2 : 1;
            e.ersteller = i + 1;
            e.stufen = {Tag(2022, 1, i), DBWerte::emptyDate(), Tag(2022, 3, i)};
            e.kategorie = {QStringLiteral("k1"), QStringLiteral("Top"), QString(), QString(), QString()};
            e.titel = QStringLiteral("Item %1").arg(i);
            // The text holds an apostrophe and double quotes, so kopieren checks that quoting
            // characters survive a copy.
            e.text = QStringLiteral("It's \"%1\"").arg(i);
            QVERIFY(Fuege(e));
        }
        // Item 5001 gets documents a and b, 5002 gets c, and 5003 gets none.
        QVERIFY(Dokument(QStringLiteral("6001"), QStringLiteral("5001"), QStringLiteral("a")));
        QVERIFY(Dokument(QStringLiteral("6002"), QStringLiteral("5001"), QStringLiteral("b")));
        QVERIFY(Dokument(QStringLiteral("6003"), QStringLiteral("5002"), QStringLiteral("c")));
        // The fixture is committed so that each test starts with no pending writes, and a test's
        // check of hasPendingWrites concerns the action alone.
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

private Q_SLOTS:
    void init()
    {
        // A fresh file is opened for each test, and the clock is fixed at 2024-05-06 07:08:09.
        QVERIFY(Oeffne(m_dir, QStringLiteral("A%1.rsd").arg(++m_nr)));
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        drei();
    }

    void cleanup()
    {
        // Clears the fixed time and drops the database, so the next init starts from its own file.
        Clock::setNow(QDateTime());
        GlobaleDaten::Datenbank.reset();
    }

    // A stage s fills each of the first s dates that is empty with now, keeps those already dated,
    // and empties the ones after s. For example, stage 3 on "d--" keeps the first date and fills
    // the other two, giving "dnn". Stage 0 empties all three, while -1 and 4 leave the dates as
    // they were.
    void stufenTabelle_data()
    {
        QTest::addColumn<int>("stufe");
        QTest::addColumn<QString>("vorher");  // three flags: d = dated, - = empty
        QTest::addColumn<QString>("nachher"); // d = the old date kept, n = now, - = empty
        QTest::newRow("created empties all") << 0 << "ddd" << "---";
        QTest::newRow("implemented fills, empties the rest") << 1 << "-dd" << "n--";
        QTest::newRow("implemented keeps its date") << 1 << "d-d" << "d--";
        QTest::newRow("documented") << 2 << "---" << "nn-";
        QTest::newRow("tested keeps, fills") << 3 << "d--" << "dnn";
        QTest::newRow("tested all dated") << 3 << "ddd" << "ddd";
        QTest::newRow("no row chosen") << -1 << "d-d" << "d-d";
        QTest::newRow("beyond") << 4 << "-d-" << "-d-";
    }

    void stufenTabelle()
    {
        QFETCH(int, stufe);
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        // This old date differs from the clock's time, so 'd' and 'n' in the table can be told
        // apart.
        const QDateTime alt = Tag(2001, 2, 3);
        const QDateTime jetzt = Clock::now();
        std::array<QDateTime, 3> daten;
        for (int i = 0; i < 3; ++i)
            daten[std::size_t(i)] = vorher.at(i) == QLatin1Char('d') ? alt : DBWerte::emptyDate();
        const std::array<QDateTime, 3> neu = ProjektAktionen::StufenDaten(daten, stufe, jetzt);
        for (int i = 0; i < 3; ++i) {
            const QDateTime &d = neu[std::size_t(i)];
            switch (nachher.at(i).toLatin1()) {
            case 'd':
                QCOMPARE(d, alt);
                break;
            case 'n':
                QCOMPARE(d, jetzt);
                break;
            default:
                QVERIFY(DBWerte::isEmptyDate(d));
            }
        }
    }

    void stufeSetzen()
    {
        // Item 1: Implementiert and Getestet dated. "Tested" keeps them and
        // fills Dokumentiert; "Implemented" on item 3 empties the later two.
        QVERIFY(ProjektAktionen::SetzeStufe({QStringLiteral("5001"), QStringLiteral("nope")}, ProjektAktionen::Getestet,
                                            Clock::now()));
        // The action leaves nothing pending, and the unknown ID "nope" does not make it fail.
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        Projekt p = lese(QStringLiteral("5001"));
        QCOMPARE(p.Implementiert, Tag(2022, 1, 1));
        QCOMPARE(p.Dokumentiert, Clock::now());
        QCOMPARE(p.Getestet, Tag(2022, 3, 1));
        // Erstellt is not one of the three stages and keeps the value it was inserted with.
        QCOMPARE(p.Erstellt, Clock::naive(QDate(2020, 1, 1), QTime(10, 0)));

        QVERIFY(ProjektAktionen::SetzeStufe({QStringLiteral("5003")}, ProjektAktionen::Implementiert, Clock::now()));
        p = lese(QStringLiteral("5003"));
        QCOMPARE(p.Implementiert, Tag(2022, 1, 3));
        QVERIFY(DBWerte::isEmptyDate(p.Dokumentiert));
        QVERIFY(DBWerte::isEmptyDate(p.Getestet));

        // Stage Erstellt empties all three dates; 5002's two dated stages are checked here.
        QVERIFY(ProjektAktionen::SetzeStufe({QStringLiteral("5002")}, ProjektAktionen::Erstellt, Clock::now()));
        p = lese(QStringLiteral("5002"));
        QVERIFY(DBWerte::isEmptyDate(p.Implementiert));
        QVERIFY(DBWerte::isEmptyDate(p.Getestet));
    }

    void loeschen()
    {
        // The null ID in the list does not make the delete fail. The documents of 5001 go with it,
        // so only 5002's document c remains.
        QVERIFY(ProjektAktionen::Loesche({QStringLiteral("5003"), QStringLiteral("5001"), QString()}));
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        QCOMPARE(Titel(), QStringList{"Item 2"});
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente")), 1);
        QCOMPARE(dokumente(QStringLiteral("5002")), QStringList{"c"});
    }

    // A statement that fails undoes the whole delete.
    void loeschenScheitert()
    {
        // Deletes on Projekte now fail. The two items' three documents are all still present
        // afterwards, so whatever the action did before the failing statement was undone.
        QVERIFY(LassScheitern(QStringLiteral("Projekte"), QStringLiteral("delete")));
        QVERIFY(!ProjektAktionen::Loesche({QStringLiteral("5001"), QStringLiteral("5002")}));
        QCOMPARE(Titel().size(), 3);
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente")), 3);
        // Committing after the failure still finds three documents, so the failed delete left
        // nothing pending that a later commit could write.
        GlobaleDaten::Datenbank->commit();
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente")), 3);
    }

    void kopieren()
    {
        QString neu;
        // The copy's new ID is handed back through the pointer.
        QCOMPARE(ProjektAktionen::Kopiere(QStringLiteral("5001"), &neu), KopieErgebnis::Kopiert);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        QVERIFY(!neu.isEmpty());
        QVERIFY(neu != QLatin1String("5001"));
        const Projekt a = lese(QStringLiteral("5001"));
        const Projekt b = lese(neu);
        QCOMPARE(b.ID, neu);
        QCOMPARE(b.Art, a.Art);
        QCOMPARE(b.Ersteller, a.Ersteller);
        QCOMPARE(b.Erstellt, a.Erstellt);
        QCOMPARE(b.Implementiert, a.Implementiert);
        QCOMPARE(b.Dokumentiert, a.Dokumentiert);
        QCOMPARE(b.Getestet, a.Getestet);
        QCOMPARE(b.Kategorie, a.Kategorie);
        QCOMPARE(b.Titel, a.Titel);
        QCOMPARE(b.Textfeld, a.Textfeld);
        // The copy gets the documents a and b under new document IDs while 5001 keeps its own, so
        // there are 3 + 2 = 5 distinct IDs.
        QCOMPARE(dokumente(neu), QStringList({"a", "b"}));
        QCOMPARE(dokumente(QStringLiteral("5001")), QStringList({"a", "b"}));
        QCOMPARE(Zaehle(QStringLiteral("select count(distinct ID) from Dokumente")), 5);

        // Unknown and empty IDs insert nothing. The four items are the three from drei plus the
        // one copy.
        QCOMPARE(ProjektAktionen::Kopiere(QStringLiteral("nope")), KopieErgebnis::NichtGefunden);
        QCOMPARE(ProjektAktionen::Kopiere(QString()), KopieErgebnis::NichtGefunden);
        QCOMPARE(Titel().size(), 4);
    }

    // The item cannot be inserted, or one of its documents cannot: nothing
    // of the copy stays, no document without its item.
    void kopierenScheitert_data()
    {
        QTest::addColumn<QString>("tabelle");
        QTest::newRow("item") << "Projekte";
        QTest::newRow("document") << "Dokumente";
    }

    void kopierenScheitert()
    {
        QFETCH(QString, tabelle);
        // Inserts into the chosen table fail, either for the item itself or for one of its
        // documents.
        QVERIFY(LassScheitern(tabelle, QStringLiteral("insert")));
        QCOMPARE(ProjektAktionen::Kopiere(QStringLiteral("5001")), KopieErgebnis::Fehler);
        // The commit would store any half-written copy, so the counts below show that none was
        // left pending.
        GlobaleDaten::Datenbank->commit();
        QCOMPARE(Titel().size(), 3);
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente")), 3);
        // No document points at an item that does not exist.
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente where MotherID not in (select ID from Projekte)")),
                 0);
    }

    // Another program holds the local file's write lock past the copy's
    // wait: the copy waits for it once, when its unit begins (the new IDs
    // are drawn within the unit, not written on their own before it with a
    // wait of their own), then gives up and writes nothing.
    void kopierenWartetEinmal()
    {
        // The lock test needs the local file; a server database skips it.
        if (TestDb::isServer())
            QSKIP("the local file's one write lock");
        KopieErgebnis k = KopieErgebnis::Kopiert;
        bool gesperrt = false;
        // The lambda runs while another connection holds the write lock, and the statements that
        // had to wait for the lock are returned.
        const QStringList wartende = Sperrwarten::BeiGehaltenerSperre(*GlobaleDaten::Datenbank, [&] {
            k = ProjektAktionen::Kopiere(QStringLiteral("5001"));
            gesperrt = GlobaleDaten::Datenbank->lockTimedOut();
        });

        // Exactly one statement waited, the one that opens the unit.
        QCOMPARE(wartende.join(QStringLiteral(" | ")), QStringLiteral("BEGIN IMMEDIATE"));
        QCOMPARE(k, KopieErgebnis::Fehler);
        // The failure was the lock wait running out, not a failed statement.
        QVERIFY(gesperrt);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        QCOMPARE(Titel().size(), 3);
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Dokumente")), 3);
        // The Voreinstellung row with Feld 'DesAnderen' still counts once after the failed copy.
        QCOMPARE(Zaehle(QStringLiteral("select count(*) from Voreinstellung where Feld = 'DesAnderen'")), 1);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestProjektAktionen)
#include "tst_projektaktionen.moc"
