// The writes kept for a replay, on a connection of the test's own that
// records the statements it is asked to run and answers as the test says:
// which writes become lost at a drop, and when they are written again.
#include "core/GehalteneSchreibvorgaenge.h"

#include <QtTest>

using Change = GehalteneSchreibvorgaenge::Change;
Q_DECLARE_METATYPE(Change)

namespace {

class Verbindung : public GehalteneSchreibvorgaenge::Verbindung
{
public:
    QStringList lauf;          // statements run, in order
    bool offen = false;        // the engine's transaction
    qint64 zeilen = 0;         // the engine's count of changed rows
    qint64 stand = 7;          // PRAGMA data_version
    QHash<QString, int> treffer; // rows a write changes now (default 1)
    QString scheitertBei;      // a write that fails
    GehalteneSchreibvorgaenge::Fehler letzter;

    bool anweisung(const QString &sql) override
    {
        lauf << sql;
        if (sql.startsWith(QLatin1String("BEGIN")))
            offen = true;
        else if (sql == QLatin1String("ROLLBACK") || sql == QLatin1String("COMMIT"))
            offen = false;
        letzter = {};
        return true;
    }
    bool schreibe(const QString &sql, const QVariantList &, int &rows) override
    {
        lauf << sql;
        if (sql == scheitertBei) {
            letzter = {true, QStringLiteral("database or disk is full"), QStringLiteral("13")};
            offen = false; // the engine drops the transaction
            return false;
        }
        rows = treffer.value(sql, 1);
        zeilen += rows;
        return true;
    }
    bool inTransaktion() const override { return offen; }
    qint64 geaenderteZeilen() const override { return zeilen; }
    qint64 dateiStand() override { return stand; }
    GehalteneSchreibvorgaenge::Fehler fehler() const override { return letzter; }
    void setzeFehler(const GehalteneSchreibvorgaenge::Fehler &f) override { letzter = f; }
    void pruefeTransaktion() override {}
};

const GehalteneSchreibvorgaenge::Fehler kVoll{true, QStringLiteral("database or disk is full"), QStringLiteral("13")};

// A write the program made through exec(): the engine counted its rows.
void schreibe(Verbindung &v, GehalteneSchreibvorgaenge &g, const QString &sql, Change change, int rows = 1)
{
    v.zeilen += rows;
    g.keep(sql, {}, change, rows);
}

const QString kUmbenennen = QStringLiteral("update Kategorien set Wert = 'Neu'");
const QString kErsteller = QStringLiteral("insert into Voreinstellung values ('ErstellerText', 1, 'Anna')");
const QString kProjekt = QStringLiteral("insert into Projekte (ID) values ('1')");

} // namespace

class TestGehalteneSchreibvorgaenge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // At a drop the writes pending before the outermost open unit become
    // lost writes; the unit's own are its failure. Rows changed past exec()
    // before the drop make them impossible to write again.
    void verlorenBeimAbbruch_data()
    {
        QTest::addColumn<bool>("einheit");
        QTest::addColumn<bool>("fremde");
        QTest::addColumn<QList<Change>>("verloren");
        QTest::addColumn<bool>("wiederholbar");
        QTest::newRow("no unit open: all") << false << false
                                           << QList<Change>{Change::Categories, Change::Creators, Change::Items}
                                           << true;
        QTest::newRow("within a unit: those before it") << true << false
                                                        << QList<Change>{Change::Categories, Change::Creators}
                                                        << true;
        // Writes after those rows are counted by their kinds only, the
        // unit's among them.
        QTest::newRow("rows changed past exec() before the unit")
            << true << true
            << QList<Change>{Change::Categories, Change::Creators, Change::Items, Change::Other} << false;
    }

    void verlorenBeimAbbruch()
    {
        QFETCH(bool, einheit);
        QFETCH(bool, fremde);
        QFETCH(QList<Change>, verloren);
        QFETCH(bool, wiederholbar);
        Verbindung v;
        GehalteneSchreibvorgaenge g(v);
        g.truncate(0);
        schreibe(v, g, kUmbenennen, Change::Categories);
        schreibe(v, g, QStringLiteral("update Voreinstellung set Wert = '3' where Feld = 'Fenster'"),
                 Change::Bookkeeping);
        schreibe(v, g, kErsteller, Change::Creators);
        if (fremde) {
            v.zeilen += 5;
            g.noteForeignWrites(v.zeilen);
        }
        g.unitBegins(true);
        schreibe(v, g, kProjekt, Change::Items);
        QVERIFY(g.userWrites());

        const quint64 vorher = g.generation();
        QVERIFY(g.dropped(einheit ? 1 : 0, kVoll));
        QCOMPARE(g.generation(), vorher + 1);
        QCOMPARE(g.hasVoidUnits(), einheit);
        QCOMPARE(g.lostChanges(), verloren);
        QCOMPARE(g.lostWritesRetryable(), wiederholbar);
        QCOMPARE(g.lossText(), kVoll.text);
        QCOMPARE(g.lossCode(), kVoll.code);
        QCOMPARE(g.writeCount(), 0);
        QVERIFY(!g.userWrites());
    }

    // A unit taken back drops its writes and only those.
    void einheitZurueck()
    {
        Verbindung v;
        GehalteneSchreibvorgaenge g(v);
        schreibe(v, g, kUmbenennen, Change::Categories);
        const int marke = g.writeCount();
        schreibe(v, g, kErsteller, Change::Creators);
        schreibe(v, g, kProjekt, Change::Items);
        g.truncate(marke);
        QCOMPARE(g.keptChanges(), QList<Change>{Change::Categories});
        QVERIFY(g.dropped(0, kVoll));
        QVERIFY(g.replay());
        QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen}));
    }

    // The lost writes go again only onto the file as the drop left it and
    // each changes the rows it changed the first time; otherwise nothing is
    // written, the failure says why, and they can only be discarded. A
    // write that fails (the disk still full) leaves them to be tried again.
    void wiederholen_data()
    {
        QTest::addColumn<QString>("anders");
        QTest::addColumn<bool>("geschrieben");
        QTest::addColumn<bool>("konflikt");
        QTest::addColumn<QStringList>("lauf");
        const QString begin = QStringLiteral("BEGIN IMMEDIATE"), zurueck = QStringLiteral("ROLLBACK");
        QTest::newRow("the file as the drop left it") << QString() << true << false
                                                      << QStringList{begin, kUmbenennen, kErsteller};
        QTest::newRow("another program committed") << QStringLiteral("stand") << false << true
                                                    << QStringList{begin, zurueck};
        QTest::newRow("a write changes other rows") << QStringLiteral("zeilen") << false << true
                                                    << QStringList{begin, kUmbenennen, zurueck};
        QTest::newRow("a write fails (the engine drops it)") << QStringLiteral("fehler") << false << false
                                                             << QStringList{begin, kUmbenennen, kErsteller};
    }

    void wiederholen()
    {
        QFETCH(QString, anders);
        QFETCH(bool, geschrieben);
        QFETCH(bool, konflikt);
        QFETCH(QStringList, lauf);
        Verbindung v;
        GehalteneSchreibvorgaenge g(v);
        schreibe(v, g, kUmbenennen, Change::Categories, 1);
        schreibe(v, g, kErsteller, Change::Creators, 1);
        QVERIFY(g.dropped(0, kVoll));
        v.lauf.clear();
        if (anders == QLatin1String("stand"))
            ++v.stand;
        else if (anders == QLatin1String("zeilen"))
            v.treffer[kUmbenennen] = 0;
        else if (anders == QLatin1String("fehler"))
            v.scheitertBei = kErsteller;

        QCOMPARE(g.replay(), geschrieben);
        QCOMPARE(g.hasLostWrites(), !geschrieben);
        QCOMPARE(g.conflict(), konflikt);
        QCOMPARE(g.lostWritesRetryable(), !konflikt);
        QCOMPARE(v.offen, geschrieben);
        QCOMPARE(v.lauf, lauf);
        if (geschrieben) {
            QCOMPARE(g.keptChanges(), (QList<Change>{Change::Categories, Change::Creators}));
            QVERIFY(g.userWrites());
            return;
        }
        QCOMPARE(g.lostChanges(), (QList<Change>{Change::Categories, Change::Creators}));
        QVERIFY(v.letzter.error);
        QCOMPARE(v.letzter.text, g.lossText());
        if (konflikt) {
            QCOMPARE(g.lossText(), GehalteneSchreibvorgaenge::konfliktText());
            g.discardLostWrites();
            QVERIFY(!g.hasLostWrites());
            QVERIFY(!g.conflict());
            QVERIFY(g.lostWritesRetryable());
        } else {
            QCOMPARE(g.lossText(), kVoll.text);
            // Space again, nobody else wrote: written now.
            v.scheitertBei.clear();
            v.lauf.clear();
            QVERIFY(g.replay());
            QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen, kErsteller}));
        }
    }

    // Writes beyond what is kept are counted by their kinds: lost, they can
    // only be discarded.
    void zuVieleZumBehalten()
    {
        Verbindung v;
        GehalteneSchreibvorgaenge g(v);
        const QString gross(9 * 1024 * 1024, QLatin1Char('x'));
        g.keep(kUmbenennen, {gross}, Change::Categories, 1);
        g.keep(kErsteller, {gross}, Change::Creators, 1);
        QCOMPARE(g.keptChanges(), (QList<Change>{Change::Categories, Change::Creators}));
        QVERIFY(g.dropped(0, kVoll));
        QVERIFY(!g.lostWritesRetryable());
        QCOMPARE(g.lostChanges(), (QList<Change>{Change::Categories, Change::Creators}));
    }

    // The kind of a write by the table it names.
    void artDerAenderung_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Change>("art");
        QTest::newRow("insert") << QStringLiteral("insert into Projekte (ID) values (?)") << Change::Items;
        QTest::newRow("insert or replace") << QStringLiteral("INSERT OR REPLACE INTO \"Dokumente\" values (?)")
                                           << Change::Documents;
        QTest::newRow("update") << QStringLiteral("update Kategorien set Wert = ?") << Change::Categories;
        QTest::newRow("delete") << QStringLiteral("  delete from Voreinstellung where Feld = ?") << Change::Settings;
        QTest::newRow("another table") << QStringLiteral("delete from Fremd") << Change::Other;
        QTest::newRow("not a change of rows") << QStringLiteral("create table Kategorien (x)") << Change::Other;
    }

    void artDerAenderung()
    {
        QFETCH(QString, sql);
        QFETCH(Change, art);
        QCOMPARE(GehalteneSchreibvorgaenge::changeOf(sql), art);
    }
};

QTEST_GUILESS_MAIN(TestGehalteneSchreibvorgaenge)
#include "tst_gehalteneschreibvorgaenge.moc"
