// The writes kept for a replay, reached through the transaction that keeps
// them, on a connection of the test's own that records the statements it is
// asked to run and answers as the test says: which writes become lost at a
// drop, and when they are written again.
#include "core/Transaktion.h"

#include <QtTest>

#include <optional>

using Change = GehalteneSchreibvorgaenge::Change;
Q_DECLARE_METATYPE(Change)

namespace {

const GehalteneSchreibvorgaenge::Fehler kVoll{true, QStringLiteral("database or disk is full"), QStringLiteral("13")};

class Verbindung : public Transaktion::Verbindung
{
public:
    QStringList lauf;          // statements run, in order
    bool transaktion = false;  // the engine's transaction
    qint64 zeilen = 0;         // the engine's count of changed rows
    qint64 stand = 7;          // the file's version
    QHash<QString, int> treffer; // rows a write changes now (default 1)
    QString scheitertBei;      // a statement that fails (the engine drops the transaction)
    bool brichtAb = false;     // the next write fails on a full disk and the engine drops the transaction
    GehalteneSchreibvorgaenge::Fehler letzter;

    bool offen() const override { return true; }
    bool anweisung(const QString &sql) override
    {
        lauf << sql;
        if (sql == scheitertBei) {
            letzter = kVoll;
            return false;
        }
        if (sql.startsWith(QLatin1String("BEGIN")))
            transaktion = true;
        else if (sql == QLatin1String("ROLLBACK") || sql == QLatin1String("COMMIT"))
            transaktion = false;
        letzter = {};
        return true;
    }
    bool schreibe(const QString &sql, const QVariantList &, bool, int &rows) override
    {
        if (brichtAb) {
            brichtAb = false;
            letzter = kVoll;
            transaktion = false;
            return false;
        }
        lauf << sql;
        if (sql == scheitertBei) {
            letzter = kVoll;
            transaktion = false; // the engine drops the transaction
            return false;
        }
        rows = treffer.value(sql, 1);
        zeilen += rows;
        letzter = {};
        return true;
    }
    bool inTransaktion() const override { return transaktion; }
    qint64 geaenderteZeilen() const override { return zeilen; }
    qint64 dateiStand() override { return stand; }
    GehalteneSchreibvorgaenge::Fehler fehler() const override { return letzter; }
    void setzeFehler(const GehalteneSchreibvorgaenge::Fehler &f) override { letzter = f; }
    void verloren() override {}
};

// A write the program makes, of the given kind.
void schreibe(Transaktion &t, const QString &sql, Change change, const QVariantList &werte = {})
{
    t.setzeArt(change);
    int rows = -1;
    QVERIFY(t.schreibe(sql, werte, rows));
    t.setzeArt(std::nullopt);
}

// The engine drops the transaction on a full disk, at a write that fails
// (not run, not recorded).
void abbruch(Verbindung &v, Transaktion &t)
{
    v.brichtAb = true;
    int rows = -1;
    QVERIFY(!t.schreibe(QStringLiteral("insert into Projekte (ID) values ('voll')"), {}, rows));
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
        Transaktion t(v, Transaktion::Art::Lokal);
        schreibe(t, kUmbenennen, Change::Categories);
        schreibe(t, QStringLiteral("update Voreinstellung set Wert = '3' where Feld = 'Fenster'"),
                 Change::Bookkeeping);
        schreibe(t, kErsteller, Change::Creators);
        if (fremde)
            v.zeilen += 5;
        std::optional<Transaktion::Einheit> unit;
        if (einheit)
            unit.emplace(t);
        schreibe(t, kProjekt, Change::Items);
        QVERIFY(!t.pendingChanges().isEmpty());

        const quint64 vorher = t.generation();
        // No write can be made again now: the disk stays full.
        v.scheitertBei = QStringLiteral("BEGIN IMMEDIATE");
        abbruch(v, t);
        QVERIFY(t.hasLostWrites());
        QCOMPARE(t.generation(), vorher + 1);
        QCOMPARE(t.hasVoidUnits(), einheit);
        QCOMPARE(t.lostChanges(), verloren);
        QCOMPARE(t.lostWritesRetryable(), wiederholbar);
        QCOMPARE(t.lossErrorText(), kVoll.text);
        QCOMPARE(t.lossErrorCode(), kVoll.code);
        QCOMPARE(t.gehalten().writeCount(), 0);
        QVERIFY(t.gehalten().keptChanges().isEmpty());
    }

    // A unit taken back drops its writes and only those.
    void einheitZurueck()
    {
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        schreibe(t, kUmbenennen, Change::Categories);
        {
            Transaktion::Einheit einheit(t);
            schreibe(t, kErsteller, Change::Creators);
            schreibe(t, kProjekt, Change::Items);
            einheit.rollback();
        }
        QCOMPARE(t.pendingChanges(), QList<Change>{Change::Categories});
        v.lauf.clear();
        abbruch(v, t);
        QVERIFY(!t.hasLostWrites()); // written again at once
        QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen}));
    }

    // The lost writes go again only onto the file as the dropped
    // transaction found it and each changes the rows it changed the first
    // time; otherwise nothing is written, the failure says why, and they
    // can only be discarded. A write that fails (the disk still full)
    // leaves them to be tried again.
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
        Transaktion t(v, Transaktion::Art::Lokal);
        schreibe(t, kUmbenennen, Change::Categories);
        schreibe(t, kErsteller, Change::Creators);
        // Dropped while the disk is full: not written again yet.
        v.scheitertBei = QStringLiteral("BEGIN IMMEDIATE");
        abbruch(v, t);
        QVERIFY(t.hasLostWrites());
        v.scheitertBei.clear();
        v.lauf.clear();
        if (anders == QLatin1String("stand"))
            ++v.stand;
        else if (anders == QLatin1String("zeilen"))
            v.treffer[kUmbenennen] = 0;
        else if (anders == QLatin1String("fehler"))
            v.scheitertBei = kErsteller;

        QCOMPARE(t.retryLostWrites(), geschrieben);
        QCOMPARE(t.hasLostWrites(), !geschrieben);
        QCOMPARE(t.lostWritesConflict(), konflikt);
        QCOMPARE(t.lostWritesRetryable(), !konflikt);
        QCOMPARE(v.transaktion, geschrieben);
        QCOMPARE(v.lauf, lauf);
        if (geschrieben) {
            QCOMPARE(t.pendingChanges(), (QList<Change>{Change::Categories, Change::Creators}));
            QVERIFY(!t.gehalten().keptChanges().isEmpty());
            return;
        }
        QCOMPARE(t.lostChanges(), (QList<Change>{Change::Categories, Change::Creators}));
        QVERIFY(v.letzter.error);
        QCOMPARE(v.letzter.text, t.lossErrorText());
        if (konflikt) {
            QCOMPARE(t.lossErrorText(), GehalteneSchreibvorgaenge::konfliktText());
            t.discardLostWrites();
            QVERIFY(!t.hasLostWrites());
            QVERIFY(!t.lostWritesConflict());
            QVERIFY(t.lostWritesRetryable());
        } else {
            QCOMPARE(t.lossErrorText(), kVoll.text);
            // Space again, nobody else wrote: written now.
            v.scheitertBei.clear();
            v.lauf.clear();
            QVERIFY(t.retryLostWrites());
            QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen, kErsteller}));
        }
    }

    // Writes beyond what is kept are counted by their kinds: lost, they can
    // only be discarded.
    void zuVieleZumBehalten()
    {
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        const QString gross(9 * 1024 * 1024, QLatin1Char('x'));
        schreibe(t, kUmbenennen, Change::Categories, {gross});
        schreibe(t, kErsteller, Change::Creators, {gross});
        QCOMPARE(t.pendingChanges(), (QList<Change>{Change::Categories, Change::Creators}));
        abbruch(v, t);
        QVERIFY(t.hasLostWrites());
        QVERIFY(!t.lostWritesRetryable());
        QCOMPARE(t.lostChanges(), (QList<Change>{Change::Categories, Change::Creators}));
    }

    // The kind of a write by the table it names; a delete is named apart.
    void artDerAenderung_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Change>("art");
        QTest::newRow("insert") << QStringLiteral("insert into Projekte (ID) values (?)") << Change::Items;
        QTest::newRow("insert or replace") << QStringLiteral("INSERT OR REPLACE INTO \"Dokumente\" values (?)")
                                           << Change::Documents;
        QTest::newRow("update") << QStringLiteral("update Kategorien set Wert = ?") << Change::Categories;
        QTest::newRow("delete") << QStringLiteral("  delete from Voreinstellung where Feld = ?") << Change::Settings;
        QTest::newRow("a category delete") << QStringLiteral("Delete From Kategorien where (Nummer = ?)")
                                           << Change::DeletedCategories;
        QTest::newRow("a document delete") << QStringLiteral("Delete From Dokumente where (MotherID= ?)")
                                           << Change::DeletedDocuments;
        QTest::newRow("an item delete") << QStringLiteral("Delete From Projekte where (ID = ?)")
                                        << Change::DeletedItems;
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
