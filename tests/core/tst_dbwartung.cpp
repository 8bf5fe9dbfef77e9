/*
 * Checks the maintenance routines in Hilfsroutinen: reorganising the database, checking its
 * integrity and copying an item's documents to another item. Each test runs on a new database for
 * the engine TestDb::engine selects, with an Anzeige installed in place of the progress display so
 * the order of its calls can be compared. ScriptedPrompts records the messages the routines show,
 * and Clock pins the time when copied IDs must be known in advance. Checks of file size, the
 * freelist and a damaged schema only run on SQLite.
 */
#include "core/DBAnlegen.h"
#include "core/DBWartung.h"
#include "core/GlobaleDaten.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "util/Clock.h"
#include "util/Fortschritt.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Reorganisation, the integrity check and copying documents.
namespace {

// Records each start text and each "close", in call order, across the progress display's calls;
// init clears it.
QStringList g_fortschritt;

// Records progress calls instead of showing them, and ignores the int passed to SetzeStart.
class Anzeige : public Fortschritt::Anzeige
{
public:
    void SetzeStart(const QString &text, int) override { g_fortschritt << text; }
    void Schliesse() override { g_fortschritt << QStringLiteral("close"); }
};

// The exact message the damage test expects; it must match the text shown by the code under test
// character for character.
const QString kBeschaedigt = QStringLiteral(
    "While checking the database errors occured.\n\nThis can lead to a lostof al data. Please create a new "
    "database or restore a backup file.");

} // namespace

class TestDBWartung : public QObject
{
    Q_OBJECT

private:
    // Created again in each init, so each test writes its database into its own new directory, and
    // the old one is removed when the pointer is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    Anzeige m_anzeige;

    bool local() const { return TestDb::engine() == Database::Engine::SQLite; }
    Database &db() { return *GlobaleDaten::Datenbank; }

    // Reads the first column of the first row, or -1 when there is none.
    qint64 number(Database &d, const QString &sql)
    {
        QSqlQuery q = d.select(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // URL, paths and text are all derived from the ID, so a copy can be compared with its source
    // column by column.
    void document(const QString &id, const QString &mother, int art, const QString &titel)
    {
        QVERIFY(db().insert(QStringLiteral("Dokumente"),
                            {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("MotherID"),
                             QStringLiteral("Titel"), QStringLiteral("URL"), QStringLiteral("DateiPfadAbs"),
                             QStringLiteral("DateiPfadShell"), QStringLiteral("Textfeld")},
                            {id, art, mother, titel, QStringLiteral("u") + id, QStringLiteral("/a/") + id,
                             QStringLiteral("/s/") + id, QStringLiteral("text ") + id}));
    }

    // Gives one string per document, ordered by ID, with the 7 columns joined by '|' and the ID
    // first, so a test can swap only the ID.
    QStringList documents(const QString &mother)
    {
        QSqlQuery q = db().select(QStringLiteral("select ID, Art, Titel, URL, DateiPfadAbs, DateiPfadShell, Textfeld "
                                                 "from Dokumente where MotherID = ? order by ID"),
                                  {mother});
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        GlobaleDaten::Datenbank = TestDb::fresh(TestDb::engine(), m_dir->path(), QStringLiteral("Projects.rsd"), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        QVERIFY(DBAnlegen::MitDatenbank(db()));
        Fortschritt::Installiere(&m_anzeige);
        g_fortschritt.clear();
    }

    // The display is uninstalled first, and a null QDateTime goes to Clock::setNow, so a time
    // pinned by one test does not carry into the next.
    void cleanup()
    {
        Fortschritt::Installiere(nullptr);
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
    }

    void reorganisingKeepsPendingWritesAndCompacts()
    {
        // 200 rows of 3000 characters are about 600 KB, enough for the file to shrink visibly once
        // the rows are gone.
        const QString text(3000, QLatin1Char('x'));
        for (int i = 0; i < 200; ++i)
            QVERIFY(db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Textfeld")},
                                {QStringLiteral("old%1").arg(i), text}));
        QVERIFY(db().commit());
        // Pending: the old rows deleted, one new row.
        QVERIFY(db().exec(QStringLiteral("delete from Projekte")));
        QVERIFY(db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID")}, {QStringLiteral("new")}));
        // A stale cache entry that reorganising must clear.
        GlobaleDaten::KategorienPuffer.insert(QStringLiteral("10000"), QStringLiteral("stale"));
        // File size is only meaningful for a local SQLite file; for a server the value stays 0 and
        // is not checked.
        const qint64 sizeBefore = local() ? QFileInfo(db().path()).size() : 0;

        ScriptedPrompts prompts;
        Hilfsroutinen::Reorganisieren(db(), true);
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
        QCOMPARE(g_fortschritt, QStringList({"Reorganize", "close"}));
        QVERIFY(!db().hasPendingWrites());

        // Another connection sees the writes: they were committed, not lost.
        std::unique_ptr<Database> other =
            local() ? Database::openLocal(db().path()) : Database::connectServer(TestDb::serverParams());
        QVERIFY(other);
        QSqlQuery q = other->select(QStringLiteral("select ID from Projekte"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("new"));
        QVERIFY(!q.next());
        if (local()) {
            // A freelist count of 0 and a smaller file show that the pages freed by the deletes
            // were reclaimed.
            QCOMPARE(number(db(), QStringLiteral("PRAGMA freelist_count")), 0);
            QVERIFY(QFileInfo(db().path()).size() < sizeBefore);
        }
    }

    void aSoundDatabaseShowsNothing()
    {
        ScriptedPrompts prompts;
        QVERIFY(Hilfsroutinen::DBIntegrity());
        QVERIFY(prompts.messages().isEmpty());
    }

    void damageIsReportedOnce()
    {
        // Editing sqlite_master only works on a local SQLite file.
        if (!local())
            QSKIP("local files only");
        // Two indexes that point at each other's pages: every row is missing
        // from its index, the check names many problems.
        QVERIFY(db().exec(QStringLiteral("create table A (x integer)")));
        QVERIFY(db().exec(QStringLiteral("create index AX on A (x)")));
        QVERIFY(db().exec(QStringLiteral("create table B (y varchar)")));
        QVERIFY(db().exec(QStringLiteral("create index BY on B (y)")));
        for (int i = 0; i < 20; ++i) {
            QVERIFY(db().exec(QStringLiteral("insert into A values (?)"), {i}));
            QVERIFY(db().exec(QStringLiteral("insert into B values (?)"), {QStringLiteral("b%1").arg(i)}));
        }
        QVERIFY(db().commit());
        // The root pages of the two indexes are swapped by writing the schema directly, so each
        // index points at the other's pages.
        const qint64 ax = number(db(), QStringLiteral("select rootpage from sqlite_master where name = 'AX'"));
        const qint64 by = number(db(), QStringLiteral("select rootpage from sqlite_master where name = 'BY'"));
        QVERIFY(db().exec(QStringLiteral("PRAGMA writable_schema = ON")));
        QVERIFY(db().exec(QStringLiteral("update sqlite_master set rootpage = ? where name = 'AX'"), {by}));
        QVERIFY(db().exec(QStringLiteral("update sqlite_master set rootpage = ? where name = 'BY'"), {ax}));
        QVERIFY(db().commit());
        const QString path = db().path();
        // Reopening makes the connection read the altered schema; the old connection would keep
        // using the schema it had already loaded.
        GlobaleDaten::Datenbank = Database::openLocal(path);
        QVERIFY(GlobaleDaten::Datenbank);
        // Each row returned by integrity_check is one problem found, and more than one is needed
        // to show the message is not repeated per problem.
        QSqlQuery check = db().execOutsideTransaction(QStringLiteral("PRAGMA integrity_check"));
        int problems = 0;
        while (check.next())
            ++problems;
        // Releases the statement so no query is still open on the connection while reorganising.
        check = QSqlQuery();
        QVERIFY(problems > 1);

        ScriptedPrompts prompts;
        Hilfsroutinen::Reorganisieren(db(), true);
        // Many problems must still give exactly one message.
        QCOMPARE(prompts.messages(), QStringList{kBeschaedigt});
        // The progress window stayed open until the message was dismissed.
        QCOMPARE(g_fortschritt, QStringList({"Reorganize", "close"}));
    }

    void copyingDocumentsKeepsTheirOrder()
    {
        // The clock is pinned so the IDs given to the copies can be computed below.
        Clock::setNow(Clock::naive(QDate(2030, 1, 1)));
        // Inserted out of ID order (5, 3, 4), so the copies must follow ID order and not insertion
        // order.
        document(QStringLiteral("3000000005"), QStringLiteral("1"), 3, QStringLiteral("O'Brien's notice"));
        document(QStringLiteral("3000000003"), QStringLiteral("1"), 1, QStringLiteral("a URL"));
        document(QStringLiteral("3000000004"), QStringLiteral("1"), 2, QStringLiteral("a file"));
        document(QStringLiteral("3000000006"), QStringLiteral("2"), 1, QStringLiteral("other item"));
        const QStringList source = documents(QStringLiteral("1"));

        QVERIFY(Hilfsroutinen::KopiereDokumente(QStringLiteral("1"), QStringLiteral("O'Target")));
        QCOMPARE(documents(QStringLiteral("1")), source);
        const QStringList copies = documents(QStringLiteral("O'Target"));
        QCOMPARE(copies.size(), 3);
        // The copies get IDs counting up from the pinned time in seconds since 1904, plus one: the
        // copy of 3000000003 gets first, that of 3000000004 gets first + 1, and that of 3000000005
        // gets first + 2.
        const qint64 first = Clock::toSeconds1904(Clock::now()) + 1;
        for (int i = 0; i < 3; ++i) {
            QStringList expected = source.at(i).split(QLatin1Char('|'));
            expected[0] = QString::number(first + i);
            QCOMPARE(copies.at(i), expected.join(QLatin1Char('|')));
        }
        // Copying from an item with no documents still succeeds and adds nothing, so the total
        // stays at 4 originals plus 3 copies, which is 7.
        QVERIFY(Hilfsroutinen::KopiereDokumente(QStringLiteral("no documents"), QStringLiteral("x")));
        QCOMPARE(number(db(), QStringLiteral("select count(*) from Dokumente")), 7);
    }
};

QTEST_GUILESS_MAIN(TestDBWartung)
#include "tst_dbwartung.moc"
