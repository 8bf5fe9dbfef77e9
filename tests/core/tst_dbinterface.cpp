/*
 * Checks the DBInterface query and delete helpers against a fresh database that
 * DBAnlegen::MitDatenbank fills before each test. Small private helpers insert categories, items
 * and documents straight through Database::insert, and the tests then read them back through
 * DBInterface. The helpers nummern and ids turn a failed query into the single entry "<failed>",
 * so a failure can never compare equal to an empty answer. Every test starts from the reset
 * globals and new database set up in init, so rows added in one test are never seen by another.
 */
#include "core/DBAnlegen.h"
#include "core/DBInterface.h"
#include "core/GlobaleDaten.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Debug.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The shared SQL helpers on a new database with its default tree.
class TestDBInterface : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test case, and each init creates a new database
    // inside it.
    QTemporaryDir m_dir;

    // Valid only after init has stored a database in the global; every helper below goes through
    // it.
    Database &db() { return *GlobaleDaten::Datenbank; }

    // Adds one Kategorien row: ebene is the level, wert the shown name and mother the Nummer of
    // its parent.
    void category(const QString &id, const QString &nummer, const QString &mother, int ebene, const QString &wert)
    {
        QVERIFY(db().insert(QStringLiteral("Kategorien"),
                            {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                             QStringLiteral("Ebene"), QStringLiteral("Wert")},
                            {id, nummer, mother, ebene, wert}));
    }

    // Fills Kategorie1 to KategorieN in list order, so {"", "", n1} puts n1 in Kategorie3 and
    // leaves the other columns unset.
    void item(const QString &id, const QStringList &kategorien)
    {
        QStringList columns{QStringLiteral("ID")};
        QVariantList values{id};
        for (int i = 0; i < kategorien.size(); ++i) {
            columns << QStringLiteral("Kategorie%1").arg(i + 1);
            values << kategorien.at(i);
        }
        QVERIFY(db().insert(QStringLiteral("Projekte"), columns, values));
    }

    // Art is always 3 here, since these tests only look at IDs and mothers.
    void document(const QString &id, const QString &mother)
    {
        QVERIFY(db().insert(QStringLiteral("Dokumente"),
                            {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("MotherID")}, {id, 3, mother}));
    }

    // Gives -1 when the query returns no row, which no real count can equal.
    qint64 count(const QString &table)
    {
        QSqlQuery q = db().select(QStringLiteral("select count(*) from ") + table);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    static QStringList nummern(const std::optional<DBInterface::Kategorien> &k)
    {
        QStringList out;
        if (!k)
            return {QStringLiteral("<failed>")};
        for (const auto &c : *k)
            out << c.Nummer;
        return out;
    }

    static QStringList ids(QSqlQuery q)
    {
        QStringList out;
        if (!q.isActive())
            return {QStringLiteral("<failed>")};
        while (q.next())
            out << q.value(QStringLiteral("ID")).toString();
        return out;
    }

    // Counts the newlines in the debug log file, so a test can see whether a call wrote to the
    // log.
    static int logLines()
    {
        return int(TestFiles::read(Debug::LogPfad()).count('\n'));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Globals are reset before the new database is stored, and the log is set up after the tree
    // exists, so logLines starts from this test's state.
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        QString error;
        GlobaleDaten::Datenbank = TestDb::fresh(m_dir.path(), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        QVERIFY(DBAnlegen::MitDatenbank(db()));
        Debug::ErstelleDebug();
    }

    void cleanup() { GlobaleDaten::Zuruecksetzen(); }

    // The query matches both level and mother: 11000 has children on level 3, so asking for level
    // 2 under it must give an empty list.
    void theDefaultTreeInListOrder()
    {
        QCOMPARE(TestDb::names(DBInterface::DBSelKategorienLevelMother(1, QStringLiteral("Top"))),
                 QStringList({"Program 1", "Program 2"}));
        QCOMPARE(TestDb::names(DBInterface::DBSelKategorienLevelMother(3, QStringLiteral("11000"))),
                 QStringList({"0", "1", "2", "3"}));
        QCOMPARE(nummern(DBInterface::DBSelKategorienLevelMother(5, QStringLiteral("24440"))),
                 QStringList({"24441", "24442"}));
        QCOMPARE(TestDb::names(DBInterface::DBSelKategorienLevelMother(2, QStringLiteral("11000"))), QStringList());
    }

    // The expected order sorts by the number a name starts with. A name with no number counts as
    // 0, and ties keep ID order, so "Alpha" comes before 9 and 10, and "2b" comes before "2a".
    void categoriesInTheOrderOfTheirLeadingNumber_data()
    {
        // Names in the order of their IDs, and the order they are listed in.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("Alpha, 9, 10") << QStringList({"10", "9", "Alpha"}) << QStringList({"Alpha", "9", "10"});
        QTest::newRow("ties by ID") << QStringList({"German", "English", "0"})
                                    << QStringList({"German", "English", "0"});
        QTest::newRow("digits then text") << QStringList({"10a", "2b", "2a"}) << QStringList({"2b", "2a", "10a"});
        QTest::newRow("sign") << QStringList({"1", "-3 minus", "+2"}) << QStringList({"-3 minus", "1", "+2"});
    }

    void categoriesInTheOrderOfTheirLeadingNumber()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, listed);
        // Row i gets ID 90000000i and Nummer 9i under mother 90 on level 4, so ID order is the
        // order of the names list.
        for (int i = 0; i < names.size(); ++i)
            category(QStringLiteral("90000000%1").arg(i), QStringLiteral("9%1").arg(i), QStringLiteral("90"), 4,
                     names.at(i));
        QCOMPARE(TestDb::names(DBInterface::DBSelKategorienLevelMother(4, QStringLiteral("90"))), listed);
    }

    // Every value here contains an apostrophe, so each helper must pass it as a bound value and
    // not as SQL text.
    void apostrophesAreValuesInEveryHelper()
    {
        const QString a = QStringLiteral("O'Brien"), n1 = QStringLiteral("O'1"), n2 = QStringLiteral("O'2");
        category(QStringLiteral("8000000001"), n1, QStringLiteral("Top"), 1, a);
        category(QStringLiteral("8000000002"), n2, n1, 2, a);
        item(QStringLiteral("O'Item"), {QString(), QString(), n1});
        document(QStringLiteral("O'Doc"), QStringLiteral("O'Item"));

        QVERIFY(TestDb::names(DBInterface::DBSelKategorienLevelMother(1, QStringLiteral("Top"))).contains(a));
        QCOMPARE(nummern(DBInterface::DBSelKategorienLevelMother(2, n1)), QStringList{n2});
        QCOMPARE(nummern(DBInterface::DBSelKategorienNummer(n1)), QStringList{n1});
        QCOMPARE(nummern(DBInterface::DBSelKategorienMotherNummer(n1)), QStringList{n2});
        QCOMPARE(nummern(DBInterface::DBSelKategorienWertLevel(a, 2)), QStringList{n2});
        QCOMPARE(nummern(DBInterface::DBSelKategorienWertMother(a, n1)), QStringList{n2});
        QCOMPARE(DBInterface::DBAvailKategorieWertLevel(a, 1), std::optional<bool>(true));
        // O'Brien exists on levels 1 and 2 only, so level 3 must answer false, not fail.
        QCOMPARE(DBInterface::DBAvailKategorieWertLevel(a, 3), std::optional<bool>(false));
        QCOMPARE(ids(DBInterface::DBSelProjekteKategorie(n1)), QStringList{QStringLiteral("O'Item")});
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(n1), std::optional<bool>(true));
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(n2), std::optional<bool>(false));
        QCOMPARE(ids(DBInterface::DBSelProjekteID(QStringLiteral("O'Item"))), QStringList{QStringLiteral("O'Item")});
        QCOMPARE(ids(DBInterface::DBSelDokuMotherID(QStringLiteral("O'Item"))), QStringList{QStringLiteral("O'Doc")});
        QCOMPARE(ids(DBInterface::DBSelDokuID(QStringLiteral("O'Doc"))), QStringList{QStringLiteral("O'Doc")});

        // A value shaped like SQL deletes nothing.
        const QString evil = QStringLiteral("x') or ('1'='1");
        // Each delete succeeds and removes nothing, which the counts below prove.
        QVERIFY(DBInterface::DBDelProjekteID(evil));
        QVERIFY(DBInterface::DBDelKategorienNummer(evil));
        QVERIFY(DBInterface::DBDelKategorienMotherNummer(evil));
        QVERIFY(DBInterface::DBDelDokuMotherID(evil));
        QVERIFY(DBInterface::DBDelDokuID(evil));
        // 428 is the 426 rows of the default tree plus the two added above, and the two deletes
        // further down bring it back to 426.
        QCOMPARE(count(QStringLiteral("Kategorien")), 428);
        QCOMPARE(count(QStringLiteral("Projekte")), 1);
        QCOMPARE(count(QStringLiteral("Dokumente")), 1);

        // Deleting by mother n1 removes its child n2 but keeps n1 itself, so the count drops by
        // one.
        QVERIFY(DBInterface::DBDelKategorienMotherNummer(n1));
        QCOMPARE(nummern(DBInterface::DBSelKategorienNummer(n2)), QStringList());
        QCOMPARE(count(QStringLiteral("Kategorien")), 427);
        QVERIFY(DBInterface::DBDelKategorienNummer(n1));
        QCOMPARE(count(QStringLiteral("Kategorien")), 426);
        QVERIFY(DBInterface::DBDelDokuID(QStringLiteral("O'Doc")));
        QCOMPARE(count(QStringLiteral("Dokumente")), 0);
        QVERIFY(DBInterface::DBDelProjekteID(QStringLiteral("O'Item")));
        QCOMPARE(count(QStringLiteral("Projekte")), 0);
    }

    void anItemUsesACategoryOnAnyLevel_data()
    {
        // One data row per category column, levels 1 to 5.
        QTest::addColumn<int>("level");
        for (int l = 1; l <= 5; ++l)
            QTest::newRow(qPrintable(QStringLiteral("level %1").arg(l))) << l;
    }

    void anItemUsesACategoryOnAnyLevel()
    {
        QFETCH(int, level);
        // For level 3, k is 11111, 11111, 24442, 11111, 11111, so only Kategorie3 holds the number
        // searched for.
        QStringList k(5, QStringLiteral("11111"));
        k[level - 1] = QStringLiteral("24442");
        item(QStringLiteral("1"), k);
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(QStringLiteral("24442")), std::optional<bool>(true));
        // 24441 is a sibling of 24442 that no item uses, so the search must not match on a shared
        // prefix or mother.
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(QStringLiteral("24441")), std::optional<bool>(false));
    }

    void theEmptyNumberIsUsedByNoCategory()
    {
        item(QStringLiteral("1"), {QStringLiteral("10000"), QString(), QString(), QString(), QString()});
        // Levels 2 to 5 of item 1 are empty, yet asking for the empty number must answer false.
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(QString()), std::optional<bool>(false));
        // Items that name "Top" do use it (imports leave empty levels so).
        item(QStringLiteral("2"), {QStringLiteral("Top")});
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(QStringLiteral("Top")), std::optional<bool>(true));
    }

    // After the tables are dropped, each helper must report failure: an empty optional, an
    // inactive query or false, never "no" or an empty list.
    void aFailedSelectIsAnErrorNotAnAnswer()
    {
        const int before = logLines();
        QVERIFY(db().exec(QStringLiteral("drop table Projekte")));
        QVERIFY(db().exec(QStringLiteral("drop table Kategorien")));
        QCOMPARE(DBInterface::DBAvailProjekteKategorie(QStringLiteral("10000")), std::optional<bool>());
        QCOMPARE(DBInterface::DBAvailKategorieWertLevel(QStringLiteral("German"), 5), std::optional<bool>());
        QVERIFY(!DBInterface::DBSelKategorienLevelMother(1, QStringLiteral("Top")));
        QVERIFY(!DBInterface::DBSelKategorienNummer(QStringLiteral("10000")));
        QVERIFY(!DBInterface::DBSelProjekte().isActive());
        QCOMPARE(logLines(), before); // selects log nothing
        QVERIFY(!DBInterface::DBDelProjekteID(QStringLiteral("1")));
        QCOMPARE(logLines(), before + 1); // a failed delete logs its error
    }

    // Document 6 belongs to mother 11, which must not match mother 1 by prefix.
    void deletingAnItemsDocumentsLeavesOthers()
    {
        document(QStringLiteral("3"), QStringLiteral("1"));
        document(QStringLiteral("4"), QStringLiteral("2"));
        document(QStringLiteral("5"), QStringLiteral("1"));
        document(QStringLiteral("6"), QStringLiteral("11"));
        QCOMPARE(ids(DBInterface::DBSelDokuMotherID(QStringLiteral("1"))), QStringList({"3", "5"}));
        QVERIFY(DBInterface::DBDelDokuMotherID(QStringLiteral("1")));
        QCOMPARE(ids(db().select(QStringLiteral("select ID from Dokumente order by ID"))), QStringList({"4", "6"}));
    }

    void itemsAreListedByID()
    {
        // Inserted out of order so that the listing order must come from sorting by ID.
        item(QStringLiteral("3000000002"), {});
        item(QStringLiteral("3000000001"), {});
        item(QStringLiteral("3000000003"), {});
        QCOMPARE(ids(DBInterface::DBSelProjekte()), QStringList({"3000000001", "3000000002", "3000000003"}));
    }

    // A query that never ran and a query with no rows both give false. A query with one row gives
    // true and leaves the query on that row, so value() reads it.
    void availAbstract()
    {
        QSqlQuery none;
        QVERIFY(!DBInterface::DBAvailAbstract(none));
        QSqlQuery empty = DBInterface::DBSelProjekteID(QStringLiteral("nothing"));
        QVERIFY(!DBInterface::DBAvailAbstract(empty));
        item(QStringLiteral("1"), {});
        QSqlQuery one = DBInterface::DBSelProjekteID(QStringLiteral("1"));
        QVERIFY(DBInterface::DBAvailAbstract(one));
        QCOMPARE(one.value(QStringLiteral("ID")).toString(), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestDBInterface)
#include "tst_dbinterface.moc"
