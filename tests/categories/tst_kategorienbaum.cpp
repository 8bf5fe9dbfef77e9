#include "BaumFixture.h"
#include "categories/KategorienBaum.h"
#include "editor/ProjektSpeicher.h"
#include "projectlist/ProjektDaten.h"
#include "support/Sperrwarten.h"
#include "support/ZweiterNutzer.h"
#include "util/Debug.h"

#include <QFile>
#include <QSet>

using namespace KategorienBaum;

// The category tree's changes, on a local file and (tst_kategorienbaum_server)
// on the server.
class TestKategorienBaum : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    BaumFixture m_f;

    // Names of the subtree below a number, depth first, each indented by its
    // depth: "C", " D", "  E", "C2".
    static QStringList teilbaum(const QString &nummer, int tiefe = 0)
    {
        QStringList out;
        for (const auto &k : BaumFixture::kinder(nummer)) {
            out << QString(tiefe, QLatin1Char(' ')) + k.Wert;
            out << teilbaum(k.Nummer, tiefe + 1);
        }
        return out;
    }

    static QSet<QString> nummernUnter(const QString &nummer)
    {
        QSet<QString> out;
        for (const auto &k : BaumFixture::kinder(nummer)) {
            out << k.Nummer;
            out += nummernUnter(k.Nummer);
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.starte(m_dir.path()));
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
    }

    void ordnungNachZahl()
    {
        for (const char *w : {"10", "9", "New", "2"})
            QVERIFY(BaumFixture::kategorie(QStringLiteral("n") + QLatin1String(w), QStringLiteral("Top"), 1,
                                           QLatin1String(w)));
        QCOMPARE(TestDb::names(Ebene(1, Wurzel())), QStringList({"New", "2", "9", "10"}));
    }

    void einfuegenAufEbene1()
    {
        const auto nummer = EinfuegeKategorie(1, Wurzel());
        QVERIFY(nummer);
        const auto z = BaumFixture::zeilen();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z[0].Nummer, *nummer);
        QCOMPARE(z[0].MotherNummer, QStringLiteral("Top"));
        QCOMPARE(z[0].Ebene, 1);
        QCOMPARE(z[0].Wert, QStringLiteral("New"));
        QVERIFY(z[0].ID != z[0].Nummer);
    }

    void einfuegenKopiertTeilbaum()
    {
        QVERIFY(BaumFixture::baum());
        const QSet<QString> vorher = nummernUnter(QStringLiteral("b")) << QStringLiteral("b");
        const auto nummer = EinfuegeKategorie(2, QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(nummer);

        const auto neu = BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {*nummer});
        QCOMPARE(neu.size(), 1);
        QCOMPARE(neu[0].MotherNummer, QStringLiteral("a"));
        QCOMPARE(neu[0].Ebene, 2);
        QCOMPARE(neu[0].Wert, QStringLiteral("New"));

        // Same names and shape as the original subtree ...
        QCOMPARE(teilbaum(*nummer), teilbaum(QStringLiteral("b")));
        QCOMPARE(teilbaum(*nummer), QStringList({"C", " D", "  E", "C2"}));
        // ... on the same levels, with new numbers and IDs throughout.
        const QSet<QString> kopien = nummernUnter(*nummer);
        QCOMPARE(kopien.size(), 4);
        QVERIFY(!kopien.intersects(vorher));
        QSet<QString> ids;
        for (const auto &z : BaumFixture::zeilen())
            ids << z.ID;
        QCOMPARE(ids.size(), BaumFixture::anzahl());
        for (const auto &k : BaumFixture::kinder(*nummer))
            QCOMPARE(k.Ebene, 3);
        // The originals are untouched.
        QCOMPARE(teilbaum(QStringLiteral("b")), QStringList({"C", " D", "  E", "C2"}));
        QCOMPARE(BaumFixture::anzahl(), 8 + 1 + 4);
    }

    void einfuegenAufEbene5OhneKopien()
    {
        QVERIFY(BaumFixture::baum());
        // A damaged row below level 5 is not copied.
        QVERIFY(BaumFixture::kategorie(QStringLiteral("f"), QStringLiteral("e"), 6, QStringLiteral("F")));
        const auto nummer = EinfuegeKategorie(5, QStringLiteral("d"), QStringLiteral("e"));
        QVERIFY(nummer);
        QVERIFY(BaumFixture::kinder(*nummer).isEmpty());
        QCOMPARE(BaumFixture::anzahl(), 10);
    }

    void fehlgeschlagenesEinfuegenLaesstNichtsZurueck()
    {
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::db().commit());
        // Every insert of a category named "New" fails.
        QVERIFY2(ProjektDaten::LassScheitern(QStringLiteral("Kategorien"), QStringLiteral("insert"),
                                             QStringLiteral("new.Wert = 'New'")),
                 qPrintable(BaumFixture::db().errorText()));
        QVERIFY(BaumFixture::db().commit());
        // A pending write made before survives the failed unit.
        QVERIFY(BaumFixture::kategorie(QStringLiteral("y"), QStringLiteral("Top"), 1, QStringLiteral("Y")));

        QVERIFY(!EinfuegeKategorie(2, QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(BaumFixture::anzahl(), 9);
        QCOMPARE(BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {QStringLiteral("y")}).size(), 1);
        // The database goes on working.
        QVERIFY(BaumUmbenennen());
        QVERIFY(BaumFixture::db().commit());
    }

    // Another program holds the local file's write lock past the insert's
    // wait: the insert waits for it once, when its unit begins (the IDs of
    // the new category and of the copies below it are drawn within the
    // unit), then gives up and writes nothing.
    void einfuegenWartetEinmal_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::newRow("a new category") << QString();
        QTest::newRow("with copies of a subtree") << "b";
    }

    void einfuegenWartetEinmal()
    {
        QFETCH(QString, vorlage);
        if (BaumFixture::server())
            QSKIP("the local file's one write lock");
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::db().commit());
        std::optional<QString> nummer;
        bool gesperrt = false;
        const QStringList wartende = Sperrwarten::BeiGehaltenerSperre(BaumFixture::db(), [&] {
            nummer = EinfuegeKategorie(2, QStringLiteral("a"), vorlage);
            gesperrt = BaumFixture::db().lockTimedOut();
        });

        QCOMPARE(wartende.join(QStringLiteral(" | ")), QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(!nummer);
        QVERIFY(gesperrt);
        QVERIFY(!BaumFixture::db().hasPendingWrites());
        QCOMPARE(BaumFixture::anzahl(), 8);
    }

    void teilbaumBenutzt_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<int>("ebene");
        QTest::addColumn<QStringList>("projekt");
        QTest::addColumn<bool>("benutzt");
        QTest::addColumn<int>("ergebnis");

        const int frei = int(LoeschErgebnis::Geloescht);
        const int selbst = int(LoeschErgebnis::Benutzt);
        const int darunter = int(LoeschErgebnis::UnterBenutzt);
        QTest::newRow("unused") << "b" << 2 << QStringList{"z"} << false << frei;
        QTest::newRow("itself") << "b" << 2 << QStringList{"a", "b"} << true << selbst;
        QTest::newRow("child") << "b" << 2 << QStringList{"a", "b2", "c"} << true << darunter;
        QTest::newRow("level 5 below") << "a" << 1 << QStringList{"", "", "", "", "e"} << true << darunter;
        QTest::newRow("itself and below") << "a" << 1 << QStringList{"a", "b", "c"} << true << selbst;
        QTest::newRow("parent is not below") << "c" << 3 << QStringList{"a", "b"} << false << frei;
        QTest::newRow("sibling") << "b" << 2 << QStringList{"a", "b2"} << false << frei;
        QTest::newRow("empty levels") << "b" << 2 << QStringList{"", "", "", "", ""} << false << frei;
    }

    void teilbaumBenutzt()
    {
        QFETCH(QString, nummer);
        QFETCH(int, ebene);
        QFETCH(QStringList, projekt);
        QFETCH(bool, benutzt);
        QFETCH(int, ergebnis);
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::projekt(QStringLiteral("p1"), projekt));
        const auto teilbaum = TeilbaumBenutzt(nummer, ebene);
        QVERIFY(teilbaum);
        QCOMPARE(*teilbaum, benutzt);
        // A used category is never deleted, neither is anything below it;
        // the result tells whether the category itself or one below it is used.
        const int vorher = BaumFixture::anzahl();
        QCOMPARE(int(LoescheKategorie(nummer, ebene)), ergebnis);
        if (benutzt)
            QCOMPARE(BaumFixture::anzahl(), vorher);
    }

    void loeschenEntferntTeilbaum()
    {
        QVERIFY(BaumFixture::baum());
        QCOMPARE(LoescheKategorie(QStringLiteral("b"), 2), LoeschErgebnis::Geloescht);
        QStringList uebrig;
        for (const auto &z : BaumFixture::zeilen())
            uebrig << z.Nummer;
        uebrig.sort();
        QCOMPARE(uebrig, QStringList({"a", "b2", "z"}));
    }

    // Another user stores an item filed under a category while this user
    // deletes that category: the item is written, not yet committed, when
    // the delete runs. The category is never deleted from under the item:
    // on the server the delete waits for the other's commit and then finds
    // the category used; on a local file the other program's lock makes the
    // delete fail.
    void loeschenWaehrendEinAndererSpeichert()
    {
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::db().commit());
        ZweiterNutzer zweiter(ZweiterNutzer::Wie(BaumFixture::db()), [](Database &db) {
            return db.insert(QStringLiteral("Projekte"),
                             {QStringLiteral("ID"), QStringLiteral("Kategorie1"), QStringLiteral("Kategorie2")},
                             {QStringLiteral("p9"), QStringLiteral("a"), QStringLiteral("b2")});
        });
        QVERIFY(zweiter.Beginne());
        const LoeschErgebnis ergebnis = LoescheKategorie(QStringLiteral("b2"), 2);
        zweiter.Fertig();
        QVERIFY(zweiter.Ende());
        QVERIFY(BaumFixture::db().commit());

        QSqlQuery q = BaumFixture::db().select(QStringLiteral("select count(*) from Projekte"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {QStringLiteral("b2")}).size(), 1);
        if (BaumFixture::server()) {
            QVERIFY(zweiter.SperreGesehen());
            QCOMPARE(ergebnis, LoeschErgebnis::Benutzt);
        } else {
            QCOMPARE(ergebnis, LoeschErgebnis::Fehler);
        }
    }

    // Another user stores an item filed under the category after the
    // delete has checked that no item uses it and before the delete goes
    // on, the store as the editor makes it: insert, then the check that its
    // categories still exist, within its unit. Whatever happens, no item is
    // left under a deleted category: the delete's check holds the others
    // off until it ends (on the server the store waits, then finds its
    // category gone; on a local file the other program cannot commit while
    // the delete's read lasts).
    void einAndererSpeichertNachDerPruefung()
    {
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::db().commit());
        std::atomic<int> fehlt{-1};
        ZweiterNutzer anderer(
            ZweiterNutzer::Wie(BaumFixture::db()),
            [](Database &db) {
                // A local file's lock is waited for in SQLite: not long here.
                return db.isServer() || db.select(QStringLiteral("PRAGMA busy_timeout = 200")).isActive();
            },
            [&fehlt](Database &db) {
                Projekt p;
                p.ID = QStringLiteral("p9");
                p.Kategorie = {QStringLiteral("a"), QStringLiteral("b2"), QString(), QString(), QString()};
                if (!db.insert(QStringLiteral("Projekte"),
                               {QStringLiteral("ID"), QStringLiteral("Kategorie1"), QStringLiteral("Kategorie2")},
                               {p.ID, p.Kategorie[0], p.Kategorie[1]}))
                    return false;
                fehlt = ProjektSpeicher::FehlendeKategorie(db, p).value_or(-1);
                return fehlt == 0;
            });
        // On a local file the delete holds the write lock from its start:
        // the other user begins only after the check and cannot store before
        // the delete is committed. On the server it has stored its item,
        // uncommitted, before the delete begins.
        const bool lokal = !BaumFixture::server();
        if (!lokal)
            QVERIFY(anderer.Beginne());
        bool gelaufen = false;
        bool andererGeschrieben = false;
        KategorienBaum::SetzeNachPruefung([&] {
            gelaufen = true;
            if (lokal) {
                andererGeschrieben = anderer.Beginne();
                return;
            }
            anderer.Fertig();
            anderer.WarteEndeOderSperre();
        });
        const LoeschErgebnis ergebnis = LoescheKategorie(QStringLiteral("b2"), 2);
        KategorienBaum::SetzeNachPruefung({});
        const bool gespeichert = anderer.Ende();
        QVERIFY(gelaufen);
        QVERIFY(!andererGeschrieben);
        QVERIFY(BaumFixture::db().commit());

        const int items = ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte"));
        const int kategorie =
            BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {QStringLiteral("b2")}).size();
        QCOMPARE(items, gespeichert ? 1 : 0);
        QVERIFY2(items == 0 || kategorie == 1, "an item is filed under a deleted category");
        // The delete went on: the other's item was not stored.
        QCOMPARE(ergebnis, LoeschErgebnis::Geloescht);
        QCOMPARE(kategorie, 0);
        if (BaumFixture::server())
            QCOMPARE(int(fehlt), 2); // it waited, then found its category gone
    }

    void zyklusEndet()
    {
        // Damaged data: a level-2 row with its parent's number, so the
        // parent's children include a row whose children are the same again.
        QVERIFY(BaumFixture::kategorie(QStringLiteral("r"), QStringLiteral("Top"), 1, QStringLiteral("R")));
        QVERIFY(BaumFixture::kategorie(QStringLiteral("r"), QStringLiteral("r"), 2, QStringLiteral("S"),
                                       QStringLiteral("id-s")));

        const auto nummer = EinfuegeKategorie(1, Wurzel(), QStringLiteral("r"));
        QVERIFY(nummer);
        // Copies on levels 2 to 5, then the walk stops.
        QCOMPARE(teilbaum(*nummer), QStringList({"S", " S", "  S", "   S"}));

        QVERIFY(BaumFixture::projekt(QStringLiteral("p1"), {QStringLiteral("x")}));
        const auto benutzt = TeilbaumBenutzt(QStringLiteral("r"), 1);
        QVERIFY(benutzt);
        QVERIFY(!*benutzt);
        QCOMPARE(LoescheKategorie(QStringLiteral("r"), 1), LoeschErgebnis::Geloescht);
        QCOMPARE(LoescheKategorie(*nummer, 1), LoeschErgebnis::Geloescht);
        QCOMPARE(BaumFixture::anzahl(), 0);
    }

    void umbenennen()
    {
        QVERIFY(BaumUmbenennen());
        // A number that no row has changes nothing and says so.
        QVERIFY(!BenenneUm(QStringLiteral("gibt es nicht"), QStringLiteral("X")));
    }

private:
    bool BaumUmbenennen()
    {
        if (!BaumFixture::kategorie(QStringLiteral("o"), QStringLiteral("Top"), 1, QStringLiteral("Old")))
            return false;
        if (!BenenneUm(QStringLiteral("o"), QStringLiteral("O'Brien")))
            return false;
        const auto z = BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {QStringLiteral("o")});
        return z.size() == 1 && z[0].Wert == QLatin1String("O'Brien");
    }
};

QTEST_GUILESS_MAIN(TestKategorienBaum)
#include "tst_kategorienbaum.moc"
