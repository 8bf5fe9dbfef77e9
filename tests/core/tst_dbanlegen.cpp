/*
 * Tests database creation through DBAnlegen in its three forms: MitDatei builds a local file,
 * MitDatenbank fills an already open database, and MitDialog asks for a file name first. Each test
 * starts in a fresh temporary folder with the globals reset in init, and cleanup unpins the clock.
 * Tests pin the clock with Clock::setNow so that the IDs the categories draw are known in advance.
 * The helpers below read the results back. Tests that only make sense for one engine skip
 * themselves depending on TestDb::engine().
 */
#include "core/DBAnlegen.h"
#include "core/DBSchema.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Clock.h"
#include "util/Hilfsroutinen.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Creating a database: tables, indexes, the default category tree, the
// schema row; all or nothing.
class TestDBAnlegen : public QObject
{
    Q_OBJECT

private:
    // Replaced in init, so every test gets its own empty folder, which is deleted with the object.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The whole run uses one engine chosen by TestDb; file tests skip on a server and server tests
    // skip on SQLite.
    bool local() const { return TestDb::engine() == Database::Engine::SQLite; }

    // A new database of the test's engine, made the way the program makes it.
    std::unique_ptr<Database> created()
    {
        // Locally, MitDatei writes the file and it is then opened again; on a server,
        // TestDb::fresh supplies an empty database and MitDatenbank fills it. Either failure
        // returns null, which callers check with QVERIFY.
        if (local()) {
            const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
            if (!DBAnlegen::MitDatei(path))
                return nullptr;
            return Database::openLocal(path);
        }
        QString error;
        auto db = TestDb::fresh(m_dir->path(), &error);
        if (!db || !DBAnlegen::MitDatenbank(*db))
            return nullptr;
        return db;
    }

    // Returns -1 when the query gives no row, so a failed select shows up as a mismatch rather
    // than as zero rows.
    static qint64 count(Database &db, const QString &table)
    {
        QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + table);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Takes the list by value and returns it lower-cased and sorted, so expected names can be
    // written in their mixed-case spelling and in any order.
    static QStringList lower(QStringList l)
    {
        for (QString &s : l)
            s = s.toLower();
        l.sort();
        return l;
    }

    // Categories in writing order: "Nummer MotherNummer Ebene Wert".
    static QStringList tree(Database &db, QList<qint64> *ids = nullptr)
    {
        // IDs are read as strings and then converted, so the numeric sort works whatever column
        // type the engine reports.
        QSqlQuery q = db.select(QStringLiteral("select ID, Nummer, MotherNummer, Ebene, Wert from Kategorien"));
        QList<QPair<qint64, QString>> rows;
        while (q.next())
            rows << qMakePair(q.value(0).toString().toLongLong(),
                              QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                          q.value(4).toString()}
                                  .join(QLatin1Char(' ')));
        // Pairs compare by ID first, so rows come out in ascending ID order; the test below checks
        // that this is also the order in which they were written.
        std::sort(rows.begin(), rows.end());
        QStringList out;
        for (const auto &r : rows) {
            out << r.second;
            // When given, ids is filled in the same order as the returned lines, so ids.at(i)
            // belongs to out.at(i).
            if (ids)
                *ids << r.first;
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Clears Datenbank, VorEin, DatenbankPfad and the other globals left over from an earlier
        // test.
        GlobaleDaten::Zuruecksetzen();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // Clears the time pinned by a test, then resets the globals a test may have set.
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
    }

    void aNewDatabaseHasTheSchemaAndTheDefaultTree()
    {
        // Captures every message box; a successful creation must show none.
        ScriptedPrompts prompts;
        const QDateTime now = Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9));
        // Pinning the time fixes the counter's start: start is the pinned moment in seconds since
        // 1904, and the categories take start + 1 onward.
        Clock::setNow(now);
        auto db = created();
        QVERIFY(db);
        QVERIFY(prompts.messages().isEmpty());

        QCOMPARE(TestDb::tables(*db), lower(DBSchema::Tabellen()));
        QCOMPARE(TestDb::indexes(*db),
                 lower({"KategorienEMW", "KategorienEW", "KategorienNI", "KategorienM", "KategorienMW", "DokumenteID",
                        "DokumenteI", "DokumenteMD", "DokumenteM", "ProjekteI", "ProjekteKKKKK", "VoreinstellungFN"}));
        QCOMPARE(count(*db, QStringLiteral("Projekte")), 0);
        QCOMPARE(count(*db, QStringLiteral("Dokumente")), 0);

        QSqlQuery v = db->select(QStringLiteral("select Feld, Nummer, Wert from Voreinstellung"));
        QStringList rows;
        while (v.next())
            rows << QStringLiteral("%1 %2 %3").arg(v.value(0).toString(), v.value(1).toString(), v.value(2).toString());
        // The counter is stored with the categories that drew from it.
        rows.sort();
        // Worked example: 426 categories use the IDs start + 1 up to start + 426, so LastUniqueID
        // holds start + 426; the schema row holds 5.
        const qint64 start = Clock::toSeconds1904(now);
        QCOMPARE(rows, (QStringList{QStringLiteral("LastUniqueID 1 %1").arg(start + 426), QStringLiteral("Schema 1 5")}));

        QList<qint64> ids;
        const QStringList t = tree(*db, &ids);
        QCOMPARE(t.size(), 426);
        // Each line reads "Nummer MotherNummer Ebene Wert"; top-level entries have "Top" as mother
        // and level 1.
        const QStringList first = {
            QStringLiteral("10000 Top 1 Program 1"), QStringLiteral("11000 10000 2 1"),
            QStringLiteral("11100 11000 3 0"),       QStringLiteral("11110 11100 4 0"),
            QStringLiteral("11111 11110 5 German"),  QStringLiteral("11112 11110 5 English"),
            QStringLiteral("11120 11100 4 1")};
        QCOMPARE(t.mid(0, 7), first);
        QCOMPARE(t.last(), QStringLiteral("24442 24440 5 English"));
        QVERIFY(t.contains(QStringLiteral("11400 11000 3 3")));
        QVERIFY(t.contains(QStringLiteral("20000 Top 1 Program 2")));
        // Level-5 entries whose Nummer ends in 1 are German and those ending in 2 are English, 128
        // of each.
        QCOMPARE(t.filter(QRegularExpression(QStringLiteral("^\\d{4}1 \\d{5} 5 German$"))).size(), 128);
        QCOMPARE(t.filter(QRegularExpression(QStringLiteral("^\\d{4}2 \\d{5} 5 English$"))).size(), 128);

        // Fresh IDs in writing order, from the clock on.
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), start + 1 + i);
    }

    void projekteHasItsColumnsInOrder()
    {
        auto db = created();
        QVERIFY(db);
        // A select * gives a record whose fields follow the table's column order, which is what
        // the comparison checks.
        QSqlQuery q = db->select(QStringLiteral("select * from Projekte"));
        QVERIFY(q.isActive());
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i).toLower();
        QCOMPARE(columns, QStringList({"id", "art", "ersteller", "erstellt", "implementiert", "dokumentiert",
                                        "getestet", "kategorie1", "kategorie2", "kategorie3", "kategorie4",
                                        "kategorie5", "textfeld", "titel"}));
        // On a server the Erstellt column must be a timestamp without time zone;
        // information_schema stores names lower-cased, hence 'projekte'.
        if (db->isServer()) {
            QSqlQuery t = db->select(QStringLiteral(
                "select data_type from information_schema.columns where table_name = 'projekte' and column_name = 'erstellt'"));
            QVERIFY(t.next());
            QCOMPARE(t.value(0).toString(), QStringLiteral("timestamp without time zone"));
        }
    }

    void aDatabaseWithTablesIsRefusedAndKeepsItsData()
    {
        auto db = created();
        QVERIFY(db);
        // The row is committed so that it is stored before the refused call; the counts afterwards
        // show that the refusal left the categories, the project row and both Voreinstellung rows
        // untouched.
        QVERIFY(db->insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                           {QStringLiteral("1"), QStringLiteral("keep me")}));
        QVERIFY(db->commit());
        ScriptedPrompts prompts;
        QVERIFY(!DBAnlegen::MitDatenbank(*db));
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("Imposible to create database.\n\n"
                                                                "The database already holds tables.")});
        QCOMPARE(count(*db, QStringLiteral("Kategorien")), 426);
        QCOMPARE(count(*db, QStringLiteral("Projekte")), 1);
        QCOMPARE(count(*db, QStringLiteral("Voreinstellung")), 2);
    }

    void aFailedStatementLeavesNothingBehind()
    {
        QString error;
        // This overload takes the engine, folder and file name and yields a database with no
        // tables.
        auto db = TestDb::fresh(TestDb::engine(), m_dir->path(), QStringLiteral("Half.rsd"), &error);
        QVERIFY2(db, qPrintable(error));
        // An index of that name makes the thirteenth statement fail.
        QVERIFY(db->exec(QStringLiteral("create table Other (ID varchar)")));
        // ProjekteI is one of the indexes creation makes, so that step collides with this existing
        // index.
        QVERIFY(db->exec(QStringLiteral("create index ProjekteI on Other (ID)")));
        QVERIFY(db->commit());
        ScriptedPrompts prompts;
        QVERIFY(!DBAnlegen::MitDatenbank(*db));
        // The reason below: the engine's own words, naming the index.
        QCOMPARE(prompts.messages().size(), 1);
        const QString meldung = prompts.messages().first();
        QVERIFY2(meldung.startsWith(QStringLiteral("Imposible to create database.\n\n")), qPrintable(meldung));
        QVERIFY2(meldung.contains(QStringLiteral("ProjekteI"), Qt::CaseInsensitive), qPrintable(meldung));
        // After the failure only the pre-made table "other" remains, so the tables created before
        // the failing statement were undone.
        QVERIFY(db->commit());
        QCOMPARE(TestDb::tables(*db), QStringList{QStringLiteral("other")});
    }

    // The program dies right after creating a database and starts again in
    // the same second: the next ID is none of the categories' IDs.
    void noCategoryIdAgainAfterACrash()
    {
        // The same pinned second is used at creation and at the simulated restart, so the clock
        // alone would give IDs the categories already hold.
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        std::unique_ptr<Database> db = created();
        QVERIFY(db);
        QList<qint64> ids;
        tree(*db, &ids);
        QCOMPARE(ids.size(), 426);

        // The next start: nothing was saved at quit.
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::DatenbankTyp = local() ? DatenbankArt::Lokal : DatenbankArt::Server;
        GlobaleDaten::Datenbank = std::move(db);
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Hilfsroutinen::LadeUniqueID();
        const qint64 naechste = Hilfsroutinen::GetUniqueID().toLongLong();
        // With the clock still at start, the next ID must still be above start + 426, the last
        // category ID.
        QVERIFY2(naechste > ids.last(), qPrintable(QStringLiteral("%1 <= %2").arg(naechste).arg(ids.last())));
    }

    // A new local file made while a server database is open draws its IDs
    // without the server, and keeps its own counter.
    void aNewFileDrawsNoIdFromTheOpenServer()
    {
        if (local())
            QSKIP("server only");
        QString error;
        // A server database with the schema whose counter is set to 5, then loaded as the
        // program's counter.
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(m_dir->path(), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        QVERIFY(GlobaleDaten::Datenbank->insert(QStringLiteral("Voreinstellung"),
                                                {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                                {QStringLiteral("LastUniqueID"), 1, QStringLiteral("5")}));
        GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        Hilfsroutinen::LadeUniqueID();

        const QString path = m_dir->filePath(QStringLiteral("Local.rsd"));
        QVERIFY(DBAnlegen::MitDatei(path));
        // After the local creation the server still holds exactly one LastUniqueID row, with the
        // value 5, so it drew no IDs for the file.
        QSqlQuery q = GlobaleDaten::Datenbank->select(
            QStringLiteral("select Wert from Voreinstellung where Feld = 'LastUniqueID'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("5"));
        QVERIFY(!q.next());

        auto neu = Database::openLocal(path);
        QVERIFY(neu);
        QList<qint64> ids;
        tree(*neu, &ids);
        QCOMPARE(ids.size(), 426);
        // All 426 IDs are distinct, and the file's own counter ends at its last category ID.
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 426);
        QSqlQuery z = neu->select(QStringLiteral("select Wert from Voreinstellung where Feld = 'LastUniqueID'"));
        QVERIFY(z.next());
        QCOMPARE(z.value(0).toString().toLongLong(), ids.last());
    }

    // --- the file forms --------------------------------------------------------

    void anExistingFileIsReplacedWhole()
    {
        if (!local())
            QSKIP("local files only");
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        // A leftover journal beside the target, 4096 bytes of junk; after creation it must be gone
        // rather than applied to the new file.
        QFile journal(path + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(4096, 'j'));
        journal.close();

        QVERIFY(DBAnlegen::MitDatei(path));
        // On success MitDatei records the absolute path of the new file.
        QCOMPARE(GlobaleDaten::DatenbankPfad, QFileInfo(path).absoluteFilePath());
        auto db = Database::openLocal(path);
        QVERIFY(db);
        QCOMPARE(count(*db, QStringLiteral("Kategorien")), 426);
        // Only the new database is left: no temporary file, no old journal.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Projects.rsd")});
    }

    void aFailedReplaceKeepsTheOldOne()
    {
        if (!local())
            QSKIP("local files only");
        // A folder where the file should go cannot be replaced by a file.
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        // A directory sits at the target path, with a file inside it, so the replace step must
        // fail.
        QVERIFY(QDir().mkpath(path));
        QFile inside(QDir(path).filePath(QStringLiteral("keep")));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        // A sentinel path that shows whether a failed creation touches DatenbankPfad.
        GlobaleDaten::DatenbankPfad = QStringLiteral("/before");

        QVERIFY(!DBAnlegen::MitDatei(path));
        QCOMPARE(GlobaleDaten::DatenbankPfad, QStringLiteral("/before"));
        QVERIFY(QFile::exists(QDir(path).filePath(QStringLiteral("keep"))));
        // No file is left at the top level; the directory itself is not listed because of
        // QDir::Files.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A missing parent folder also fails, again without changing the recorded path.
        QVERIFY(!DBAnlegen::MitDatei(m_dir->filePath(QStringLiteral("no such folder/Projects.rsd"))));
        QCOMPARE(GlobaleDaten::DatenbankPfad, QStringLiteral("/before"));
    }

    // A creation killed half-way left its temporary file and journal; the
    // next creation removes them, but nothing newer than it, nothing a
    // process holds open, and nothing of another name.
    void staleTemporariesGo()
    {
        if (!local())
            QSKIP("local files only");
        const QDir ordner(m_dir->path());
        // Writes "half" into a file aged by the given seconds; positive ages are older than the
        // run, the negative one newer.
        auto lege = [&](const QString &name, int alterSekunden) {
            return TestFiles::writeAged(ordner.filePath(name), "half", alterSekunden);
        };
        // These three, a temporary of the target's name, its journal and an old journal with
        // another twelve-character tag, are the stale leftovers expected to go.
        QVERIFY(lege(QStringLiteral(".Projects.rsd.0123456789ab.tmp"), 600));
        QVERIFY(lege(QStringLiteral(".Projects.rsd.0123456789ab.tmp-journal"), 600));
        QVERIFY(lege(QStringLiteral(".Projects.rsd.ba9876543210.tmp-old-journal"), 600));
        QVERIFY(lege(QStringLiteral(".Projects.rsd.aaaaaaaaaaaa.tmp"), 600));       // held open
        QVERIFY(lege(QStringLiteral(".Projects.rsd.bbbbbbbbbbbb.tmp"), -600));      // newer than the run
        QVERIFY(lege(QStringLiteral(".Other.rsd.cccccccccccc.tmp"), 600));          // another target
        QVERIFY(lege(QStringLiteral(".Projects.rsd.notatemp.tmp"), 600));           // not the pattern
        // Holds that temporary open during the creation so that it must survive.
        QFile offen(ordner.filePath(QStringLiteral(".Projects.rsd.aaaaaaaaaaaa.tmp")));
        QVERIFY(offen.open(QIODevice::ReadOnly));

        QVERIFY(DBAnlegen::MitDatei(ordner.filePath(QStringLiteral("Projects.rsd"))));
        // Sorted by name, the listing keeps every file except the three stale ones.
        QCOMPARE(ordner.entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral(".Other.rsd.cccccccccccc.tmp"),
                              QStringLiteral(".Projects.rsd.aaaaaaaaaaaa.tmp"),
                              QStringLiteral(".Projects.rsd.bbbbbbbbbbbb.tmp"),
                              QStringLiteral(".Projects.rsd.notatemp.tmp"), QStringLiteral("Projects.rsd")}));
    }

    void creatingOntoTheOpenFileClosesItFirst()
    {
        if (!local())
            QSKIP("local files only");
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        QVERIFY(DBAnlegen::MitDatei(path));
        // The new file becomes the program's database and gets a project row before the second
        // creation on the same path.
        GlobaleDaten::Datenbank = Database::openLocal(path);
        QVERIFY(GlobaleDaten::Datenbank);
        QVERIFY(GlobaleDaten::Datenbank->insert(QStringLiteral("Projekte"), {QStringLiteral("ID")},
                                                {QStringLiteral("1")}));

        QVERIFY(DBAnlegen::MitDatei(path));
        // Creating onto the open file closes the program's database and leaves it null; the new
        // file has no project rows.
        QVERIFY(!GlobaleDaten::Datenbank);
        auto db = Database::openLocal(path);
        QVERIFY(db);
        QCOMPARE(count(*db, QStringLiteral("Projekte")), 0);
        QCOMPARE(count(*db, QStringLiteral("Kategorien")), 426);
    }

    void theDialogFormOpensTheNewFile()
    {
        if (!local())
            QSKIP("local files only");
        // Points the XDG config folder into the test folder before the preferences are created, so
        // their file is written there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        ScriptedPrompts prompts;
        // An empty answer acts as a cancelled dialog: MitDialog returns false and opens nothing.
        prompts.answerSaveFile(QString());
        QVERIFY(!DBAnlegen::MitDialog());
        QVERIFY(!GlobaleDaten::Datenbank);

        const QString path = m_dir->filePath(QStringLiteral("Mine.rsd"));
        prompts.answerSaveFile(path);
        QVERIFY(DBAnlegen::MitDialog());
        QVERIFY(GlobaleDaten::Datenbank);
        QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(count(*GlobaleDaten::Datenbank, QStringLiteral("Kategorien")), 426);
        // Each call asked once; the second prompt was a save-file dialog suggesting
        // "Projects.rsd".
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).kind, QStringLiteral("saveFile"));
        QCOMPARE(prompts.asked().at(1).text, QStringLiteral("Projects.rsd"));
        QVERIFY(prompts.unexpected().isEmpty());
        // The database form wrote the preference file, as the preferences exist.
        QVERIFY(QFile::exists(GlobaleDaten::VorEin->PrefDateiPfad()));
    }

    // A name typed without an extension gets ".rsd", so that the Open
    // dialog lists the file.
    void theDialogFormAddsTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        // typed is relative to the test folder; file is the path expected to be created.
        QTest::newRow("no extension") << "Mine" << "Mine.rsd";
        QTest::newRow("with .rsd") << "Mine.rsd" << "Mine.rsd";
        QTest::newRow("another extension") << "Mine.db" << "Mine.db";
        // The dot in the folder name is not taken as an extension, so ".rsd" is still added.
        QTest::newRow("dot in a folder name") << "v1.2/Mine" << "v1.2/Mine.rsd";
    }

    void theDialogFormAddsTheExtension()
    {
        if (!local())
            QSKIP("local files only");
        QFETCH(QString, typed);
        QFETCH(QString, file);
        // The folder for the last data row.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("v1.2")));
        ScriptedPrompts prompts;
        prompts.answerSaveFile(m_dir->filePath(typed));
        QVERIFY(DBAnlegen::MitDialog());
        QCOMPARE(GlobaleDaten::Datenbank->path(), m_dir->filePath(file));
        QCOMPARE(GlobaleDaten::DatenbankPfad, m_dir->filePath(file));
        // When an extension was added, nothing is created under the name as typed.
        if (typed != file)
            QVERIFY(!QFileInfo::exists(m_dir->filePath(typed)));
        QVERIFY(prompts.unexpected().isEmpty());
    }

    // The dialog asked about the name as typed; a file that has the name
    // with the extension is replaced only when the user says so.
    void theAddedExtensionNamesAnExistingFile()
    {
        if (!local())
            QSKIP("local files only");
        const QString vorhanden = m_dir->filePath(QStringLiteral("Mine.rsd"));
        QVERIFY(DBAnlegen::MitDatei(vorhanden));
        {
            auto db = Database::openLocal(vorhanden);
            QVERIFY(db && db->insert(QStringLiteral("Projekte"), {QStringLiteral("ID")}, {QStringLiteral("1")}));
        }
        ScriptedPrompts prompts;
        prompts.answerSaveFile(m_dir->filePath(QStringLiteral("Mine")));
        // Refusing the caution prompt, which names Mine.rsd, makes MitDialog fail and leaves the
        // existing file with its project row.
        prompts.answerCaution(false);
        QVERIFY(!DBAnlegen::MitDialog());
        QVERIFY(!GlobaleDaten::Datenbank);
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).kind, QStringLiteral("caution"));
        QVERIFY(prompts.asked().at(1).text.contains(QStringLiteral("Mine.rsd")));
        {
            auto db = Database::openLocal(vorhanden);
            QVERIFY(db);
            QCOMPARE(count(*db, QStringLiteral("Projekte")), 1);
        }

        prompts.answerSaveFile(m_dir->filePath(QStringLiteral("Mine")));
        // Accepting the prompt replaces the file, so the new database has no project rows.
        prompts.answerCaution(true);
        QVERIFY(DBAnlegen::MitDialog());
        QCOMPARE(count(*GlobaleDaten::Datenbank, QStringLiteral("Projekte")), 0);
        QVERIFY(prompts.unexpected().isEmpty());
    }
};

// Runs the tests with a core application and no GUI; dialogs and message boxes go through
// ScriptedPrompts.
QTEST_GUILESS_MAIN(TestDBAnlegen)
#include "tst_dbanlegen.moc"
