/*
 * Exercises the opening of a project database: its version rows, the test for a newer stored
 * version, the schema upgrades, and the start-up path that opens a stored file or server or falls
 * back to the choose-database window. Each test runs against the engine that TestDb::engine()
 * names. Tests that handle files, permissions or locks directly skip on a server, and server tests
 * skip locally. init() resets the globals and gives every test, and every data row, a new
 * temporary folder as application folder and config home. Helpers build databases (fresh,
 * convertedFile), read them back as plain strings (values, versionRow, columns) and check a fully
 * upgraded state (verifyUpgraded). A ScriptedPrompts object is made before each call under test.
 * It collects the messages and windows that are shown and answers chooser and login windows from
 * the scripts it was given, in order.
 */
#include "ConvertedDb.h"
#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/DBSchema.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/SqliteFunktionen.h"
#include "core/Voreinstellungen.h"
#include "support/FremderLeser.h"
#include "support/KleinesDateisystem.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "support/VolleVfs.h"
#include "util/Paths.h"
#include "util/ProgrammEnde.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QtTest>

#include <sqlite3.h>

// Opening a database: version rows, the newer-version test, the schema
// upgrades and the start-up road.
class TestDBAktualisieren : public QObject
{
    Q_OBJECT

private:
    // Temporary folder for the current test, replaced in every init(). Databases, the application
    // folder and the config home all lie in it, and QTemporaryDir removes it when it is replaced
    // or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;

    // True only for the SQLite engine. Tests that read bytes, change permissions or take locks on
    // the file use it to skip on a server.
    bool local() const { return TestDb::engine() == Database::Engine::SQLite; }

    // Makes a new, empty database of the engine under test in the temporary folder. On failure it
    // logs the reason and returns null, so every caller QVERIFYs the result before using it.
    std::unique_ptr<Database> fresh(const QString &name = QStringLiteral("Test.rsd"))
    {
        QString error;
        auto db = TestDb::fresh(TestDb::engine(), m_dir->path(), name, &error);
        if (!db)
            qWarning("%s", qPrintable(error));
        return db;
    }

    // The test's server named by the connection globals, as the preference
    // file would name it.
    static ServerParams serverInGlobals()
    {
        // Sets the database kind to server, so that the start-up code takes the server path with
        // these values. The returned params let a test spoil one value and build the expected
        // message from the same values.
        const ServerParams p = TestDb::serverParams();
        GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        GlobaleDaten::DatenbankName = p.name;
        GlobaleDaten::DatenbankHost = p.host;
        GlobaleDaten::DatenbankPort = p.port;
        GlobaleDaten::DatenbankUserName = p.user;
        GlobaleDaten::DatenbankPassword = p.password;
        return p;
    }

    // Runs a select and turns each row into the text of its columns joined by '|'. For example,
    // the row (3000000001, 0, first) becomes "3000000001|0|first", and a result without rows gives
    // an empty list.
    static QStringList values(Database &db, const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = db.select(sql, params);
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    // Reads Wert from every Voreinstellung row with the given Feld and joins the values with
    // commas. With exactly one row this is that row's value. With two Schema rows holding 5 and 4
    // it would read "5,4", so duplicate rows show up in a comparison.
    static QString versionRow(Database &db, const QString &feld)
    {
        return values(db, QStringLiteral("select Wert from Voreinstellung where Feld = ?"), {feld}).join(QLatin1Char(','));
    }

    // Takes the field names of a whole-table select, in table order. They are lower-cased, so a
    // name compares the same whichever case the engine reports, and verifyUpgraded can use last()
    // to see where a new column was appended.
    static QStringList columns(Database &db, const QString &table)
    {
        QSqlQuery q = db.select(QStringLiteral("select * from ") + table);
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i)
            out << q.record().fieldName(i).toLower();
        return out;
    }

    // A committed database file as the converter writes it (schema 2);
    // its path, empty when it could not be made.
    QString convertedFile(const QString &name = QStringLiteral("Test.rsd"))
    {
        // The schema-2 content is committed before the connection goes out of scope, so a test
        // that reopens the file by path finds it on disk. A null database, a failed make or a
        // failed commit all give an empty path.
        auto db = fresh(name);
        if (!db || !ConvertedDb::make(*db) || !db->commit())
            return QString();
        return db->path();
    }

    // Checks a converted database after the upgrade.
    void verifyUpgraded(Database &db)
    {
        // Ersteller must have been appended as the last column of Projekte, and both converted
        // rows must carry 0 in it.
        QCOMPARE(columns(db, QStringLiteral("Projekte")).last(), QStringLiteral("ersteller"));
        QCOMPARE(values(db, QStringLiteral("select ID, Ersteller, Titel from Projekte order by ID")),
                 QStringList({QStringLiteral("3000000001|0|first"), QStringLiteral("3000000002|0|second")}));
        // Table Dokumente and each index that DBSchema lists for it must exist. The index name is
        // the failure text, so a missing one is named.
        QVERIFY(DBSchema::TabelleVorhanden(db, QStringLiteral("Dokumente")));
        for (const QString &i : DBSchema::DokumenteIndexe())
            QVERIFY2(DBSchema::IndexVorhanden(db, i), qPrintable(i));
        // The Kategorien rows must come through the upgrade unchanged, including the single quote
        // in O'Brien.
        QCOMPARE(values(db, QStringLiteral("select Nummer, MotherNummer, Wert from Kategorien order by ID")),
                 QStringList({QStringLiteral("10000|Top|Program 1"), QStringLiteral("11000|10000|O'Brien")}));
        // After the upgrade the schema row reads 5 and the version row reads the running program's
        // version. ListFarbe reads back as 1,2,3, untouched by the upgrade.
        QCOMPARE(versionRow(db, QStringLiteral("Schema")), QStringLiteral("5"));
        QCOMPARE(versionRow(db, QStringLiteral("Version")), DBAktualisieren::ProgrammVersion());
        QCOMPARE(versionRow(db, QStringLiteral("ListFarbe")), QStringLiteral("1,2,3"));
    }

private Q_SLOTS:
    // A disk that may fill where a test says (VolleVfs, unlimited unless
    // told).
    void initTestCase() { VolleVfs::Installiere(); }

    // Runs before every test function, and before each data row of a data-driven test.
    void init()
    {
        // Resets the globals, so that an open database, a quit request or connection values set by
        // an earlier test do not carry over.
        GlobaleDaten::Zuruecksetzen();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // No converter here unless a test puts one.
        Paths::setApplicationFolder(m_dir->path());
        // XDG_CONFIG_HOME points into the temporary folder, so a preference file found through the
        // standard config location lies there and not in the user's configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    }

    // Clears the application folder again, because it names a folder that goes away when the next
    // init() replaces m_dir.
    void cleanup()
    {
        Paths::setApplicationFolder(QString());
        GlobaleDaten::Zuruecksetzen();
    }

    // --- version rows and the version test --------------------------------------

    void newerVersion_data()
    {
        // Versions compare part by part as numbers, not as text. By these rows, 1.10 is newer than
        // 1.9 and 2.0.10 newer than 2.0.9. With an equal prefix the longer version is newer, so
        // 2.0.1 beats 2.0, and a bare 3 beats 2.9. A stored value that is empty or not a number is
        // taken as not newer.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("newer");
        // Stored 1.2 is the version of a converted database and 1.0 that of a new one. Neither may
        // be refused by a 2.0 program.
        QTest::newRow("converted 1.2 vs 2.0") << "1.2" << "2.0" << false;
        QTest::newRow("new database 1.0 vs 2.0") << "1.0" << "2.0" << false;
        QTest::newRow("1.9 vs 1.10") << "1.9" << "1.10" << false;
        QTest::newRow("1.10 vs 1.9") << "1.10" << "1.9" << true;
        QTest::newRow("2.0 vs 1.9") << "2.0" << "1.9" << true;
        QTest::newRow("10.0 vs 9.9") << "10.0" << "9.9" << true;
        QTest::newRow("same") << "2.0" << "2.0" << false;
        QTest::newRow("fix level newer") << "2.0.1" << "2.0" << true;
        QTest::newRow("fix level older") << "2.0" << "2.0.1" << false;
        QTest::newRow("fix level as number") << "2.0.10" << "2.0.9" << true;
        QTest::newRow("major only") << "3" << "2.9" << true;
        QTest::newRow("empty") << "" << "2.0" << false;
        QTest::newRow("not a version") << "abc" << "2.0" << false;
    }

    void newerVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, program);
        QFETCH(bool, newer);
        // IstNeuer(stored, program) must be true only when the stored version is above the
        // program's version.
        QCOMPARE(DBAktualisieren::IstNeuer(stored, program), newer);
    }

    void theProgramVersionAcceptsConvertedAndNewDatabases()
    {
        // The same two stored values checked against the real program version, whatever it is, so
        // a release can never start refusing converted or new databases.
        QVERIFY(!DBAktualisieren::IstNeuer(QStringLiteral("1.2"), DBAktualisieren::ProgrammVersion()));
        QVERIFY(!DBAktualisieren::IstNeuer(QStringLiteral("1.0"), DBAktualisieren::ProgrammVersion()));
    }

    void versionRowsNeedExactlyOneRow()
    {
        auto db = fresh();
        QVERIFY(db);
        // Starts with an empty Voreinstellung table. Without rows, GetDBSchema falls back to 1 and
        // GetDBVersion to 1.0.
        QVERIFY(db->exec(QStringLiteral("Create Table Voreinstellung (Feld VarChar, Nummer Integer, Wert VarChar)")));
        QCOMPARE(DBAktualisieren::GetDBSchema(*db), 1);
        QCOMPARE(DBAktualisieren::GetDBVersion(*db), QStringLiteral("1.0"));
        // SetDBSchema takes no number: it writes the current schema, which the read afterwards
        // shows to be 5.
        QVERIFY(DBAktualisieren::SetDBSchema(*db));
        QVERIFY(DBAktualisieren::SetDBVersion(*db, QStringLiteral("2.3.4")));
        // Setting the version a second time must replace the row, not add one, because two rows
        // would make the reads fall back to their defaults.
        QVERIFY(DBAktualisieren::SetDBVersion(*db, QStringLiteral("2.3.5")));
        QCOMPARE(DBAktualisieren::GetDBSchema(*db), 5);
        QCOMPARE(DBAktualisieren::GetDBVersion(*db), QStringLiteral("2.3.5"));
        // Adding a second Schema row and a second Version row makes each read fall back, to 1 and
        // 1.0, rather than pick one of the two values.
        QVERIFY(db->exec(QStringLiteral("insert into Voreinstellung values ('Schema', 1, '4')")));
        QVERIFY(db->exec(QStringLiteral("insert into Voreinstellung values ('Version', 1, '9.9')")));
        QCOMPARE(DBAktualisieren::GetDBSchema(*db), 1);
        QCOMPARE(DBAktualisieren::GetDBVersion(*db), QStringLiteral("1.0"));
        // The first connection is closed before a second file is made. The second file has no
        // tables at all, not even Voreinstellung, and reads as schema 1.
        db.reset();
        auto empty = fresh(QStringLiteral("Other.rsd"));
        QVERIFY(empty);
        QCOMPARE(DBAktualisieren::GetDBSchema(*empty), 1); // no table at all
    }

    // --- upgrades ------------------------------------------------------------------

    void aSchema2DatabaseIsUpgradedToFive()
    {
        auto db = fresh();
        QVERIFY(db);
        // The schema-2 content is left uncommitted here, and AktualisiereDB runs on the same open
        // connection. The commit after the upgrade makes its result durable before it is checked.
        QVERIFY(ConvertedDb::make(*db));
        ScriptedPrompts prompts;
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        // A successful upgrade shows no message at all.
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY(db->commit());
        verifyUpgraded(*db);
        // A second run changes nothing but the version rows.
        QVERIFY(db->exec(QStringLiteral("update Projekte set Ersteller = 4")));
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        QCOMPARE(values(*db, QStringLiteral("select distinct Ersteller from Projekte")), QStringList{QStringLiteral("4")});
    }

    void withoutSchemaRowExistingColumnsAreKept()
    {
        auto db = fresh();
        QVERIFY(db);
        // MitDatenbank makes the current layout, Ersteller included. Deleting every Voreinstellung
        // row then makes GetDBSchema read 1, so every upgrade step runs over tables that already
        // hold its changes.
        QVERIFY(DBAnlegen::MitDatenbank(*db));
        QVERIFY(db->exec(QStringLiteral("delete from Voreinstellung")));
        // A row with Ersteller 3 marks the existing column. If the upgrade dropped and re-made the
        // column, the value would be lost.
        QVERIFY(db->insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Ersteller")},
                           {QStringLiteral("7"), 3}));
        ScriptedPrompts prompts;
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        QVERIFY(prompts.messages().isEmpty());
        QCOMPARE(values(*db, QStringLiteral("select Ersteller from Projekte")), QStringList{QStringLiteral("3")});
        // The missing schema row is written again, as 5.
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("5"));
    }

    void aStampedDatabaseMissingPartsIsMended()
    {
        auto db = fresh();
        QVERIFY(db);
        QVERIFY(DBAnlegen::MitDatenbank(*db));
        // The stamp still says the schema is current, yet Dokumente is dropped. IstAktuell
        // afterwards shows that the upgrade makes the table again, so the structure is checked and
        // not only the stamp.
        QVERIFY(db->exec(QStringLiteral("drop table Dokumente")));
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        QVERIFY(DBSchema::IstAktuell(*db));
    }

    void aFailedStepIsShownAndTheSchemaRowStays()
    {
        auto db = fresh();
        QVERIFY(db);
        QVERIFY(ConvertedDb::make(*db));
        // An index of that name keeps table Dokumente from being made.
        QVERIFY(db->exec(QStringLiteral("create index DokumenteM on Projekte (Titel)")));
        // The converted content and the blocking index are committed first, so the state from
        // before the upgrade is on disk.
        QVERIFY(db->commit());
        ScriptedPrompts prompts;
        // The upgrade reports failure and shows exactly one message, which begins with the fixed
        // opening sentence.
        QVERIFY(!DBAktualisieren::AktualisiereDB(*db));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().first().startsWith(QStringLiteral("The database could not be brought up to date.")));
        // The commit here keeps whatever the upgrade left, so the checks below see what would
        // persist.
        QVERIFY(db->commit());
        // The other steps went through; the failed one left nothing.
        QCOMPARE(columns(*db, QStringLiteral("Projekte")).last(), QStringLiteral("ersteller"));
        QVERIFY(!DBSchema::TabelleVorhanden(*db, QStringLiteral("Dokumente")));
        // The Dokumente indexes are absent as well, so the failed step's table and index work were
        // undone together.
        QVERIFY(!DBSchema::IndexVorhanden(*db, QStringLiteral("DokumenteID")));
        // The schema row stays at 2, as before the upgrade, while the version row already holds
        // the program's version.
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("2"));
        QCOMPARE(versionRow(*db, QStringLiteral("Version")), DBAktualisieren::ProgrammVersion());
    }

    // An upgrade on a disk that is full (a small filesystem the test
    // mounts; skipped where it may not): the message says why, not the
    // engine's lines.
    void aFailedUpgradeSaysWhy()
    {
        if (!local())
            QSKIP("local files only");
        // Asks for a filesystem of 2 MiB, i.e. 2 × 1024 × 1024 bytes. Where it cannot be made, the
        // test skips with the reason the object gives.
        KleinesDateisystem platte(2 * 1024 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        QString path;
        {
            QString error;
            // The database is made inside the small filesystem and closed at the end of this
            // block. Only its path is kept for the path overload of AktualisiereDB.
            auto db = TestDb::fresh(Database::Engine::SQLite, platte.pfad(), QStringLiteral("Alt.rsd"), &error);
            QVERIFY2(db, qPrintable(error));
            QVERIFY(ConvertedDb::make(*db));
            QVERIFY(db->commit());
            path = db->path();
        }
        // LasseFrei(0) is called before the upgrade, so the disk is full by the time the upgrade
        // writes.
        QVERIFY(platte.LasseFrei(0));
        ScriptedPrompts prompts;
        // The path overload opens the file itself, and it fails on the full disk.
        QVERIFY(!DBAktualisieren::AktualisiereDB(path));
        // The message is the fixed opening, a blank line and the cause in plain words. For a full
        // disk it contains no engine error text.
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The database could not be brought up to date. Mac-Vosket cannot work "
                                            "with it.\n\nThe disk that holds the database is full.")});
        // After GibFrei the file is opened again, and its schema row still reads 2.
        platte.GibFrei();
        auto db = Database::openLocal(path);
        QVERIFY(db);
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("2"));
    }

    // An upgrade while another program holds the file's write lock: its
    // unit cannot begin (the wait ran out), and the upgrade gives up there,
    // says why and writes nothing, also when the other program lets go
    // right after that wait: no step and no version row is written on its
    // own, to be committed when the upgrade's connection closes.
    void anUpgradeThatCannotBeginWritesNothing()
    {
        if (!local())
            QSKIP("local files only");
        const QString path = convertedFile();
        QVERIFY(!path.isEmpty());
        // A byte copy of the file is taken before either connection touches it, for the comparison
        // at the end.
        const QByteArray vorher = TestFiles::read(path);
        auto anderes = Database::openLocal(path);
        QVERIFY(anderes);
        // The other connection writes and does not commit, so it keeps the file's write lock while
        // the upgrade runs.
        QVERIFY(anderes->exec(QStringLiteral("update Projekte set Titel = ?"), {QStringLiteral("anderes")}));
        auto db = Database::openLocal(path);
        QVERIFY(db);
        // The upgrade's wait for the lock: the first time it is asked to
        // wait, the other program lets go and the wait is given up at once.
        struct Warten
        {
            Database *anderes;
            int mal = 0;
        } warten{anderes.get()};
        // Installed on the upgrade's own sqlite3 handle, where it replaces any busy timeout set
        // there. A return of 0 tells SQLite to stop waiting, so the statement that hit the lock
        // fails as busy.
        sqlite3_busy_handler(
            SqliteFunktionen::Handle(db->connection()),
            [](void *z, int) {
                auto *w = static_cast<Warten *>(z);
                // Only the first call rolls the other connection back, so the lock is free right
                // after that wait fails. A retry by the upgrade would call the handler again or
                // succeed, and the count of 1 checked below rules this out.
                if (++w->mal == 1)
                    w->anderes->rollback();
                return 0;
            },
            &warten);
        ScriptedPrompts prompts;
        QVERIFY(!DBAktualisieren::AktualisiereDB(*db));
        // Exactly one wait, so the upgrade gave up at the first busy lock and did not try again.
        QCOMPARE(warten.mal, 1);
        // Both connections are closed before the bytes are compared. Anything left pending on the
        // upgrade's connection would reach the file at that close, and then the comparison would
        // fail.
        db->close();
        anderes->close();
        QCOMPARE(TestFiles::read(path), vorher);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The database could not be brought up to date. Mac-Vosket cannot work "
                                            "with it.\n\nAnother program is using the database file.")});
    }

    // An upgrade whose COMMIT fails, all its steps written: another program
    // reads the file all the while (as a backup or sync tool does), or the
    // disk fills at the COMMIT. Told that the database could not be
    // brought up to date, and why; the file is as it was, then and after
    // the other program let go.
    void anUpgradeWhoseCommitFailsLeavesTheFileAsItWas_data()
    {
        // With leser true, a FremderLeser holds a read on the file throughout. With leser false,
        // the statement hook makes the disk fill at the COMMIT. grund is the cause that the
        // message must end with.
        QTest::addColumn<bool>("leser");
        QTest::addColumn<QString>("grund");
        QTest::newRow("another program reads the file")
            << true << QStringLiteral("Another program is using the database file.");
        QTest::newRow("the disk fills at the commit")
            << false << QStringLiteral("The disk that holds the database is full.");
    }

    void anUpgradeWhoseCommitFailsLeavesTheFileAsItWas()
    {
        if (!local())
            QSKIP("local files only");
        QFETCH(bool, leser);
        QFETCH(QString, grund);
        const QString path = convertedFile();
        QVERIFY(!path.isEmpty());
        const QByteArray vorher = TestFiles::read(path);
        // The lock wait is cut to 300 ms so the reader case gives up quickly. The scope guard
        // restores the old wait and clears the hook even when a QVERIFY leaves the function early.
        const int sperrWartezeit = Database::lockWait();
        Database::setLockWait(300);
        const auto zurueck = qScopeGuard([sperrWartezeit] {
            Database::setLockWait(sperrWartezeit);
            Database::setStatementHook({});
        });
        std::unique_ptr<FremderLeser> anderer;
        if (leser) {
            anderer = std::make_unique<FremderLeser>(path);
            // The reader must actually be reading before the upgrade starts, or the case would
            // test nothing.
            QVERIFY(anderer->liest());
        } else {
            // The hook sees each statement's text before it runs. Only on the exact text COMMIT
            // does it call VolleVfs::ScheitereEinmal, so all the upgrade steps are written and
            // only the commit meets the full disk.
            Database::setStatementHook([](const QString &sql) {
                if (sql == QLatin1String("COMMIT"))
                    VolleVfs::ScheitereEinmal();
            });
        }
        ScriptedPrompts prompts;
        QVERIFY(!DBAktualisieren::AktualisiereDB(path));
        // The hook is cleared as soon as the upgrade returns, so it cannot affect the reads that
        // follow.
        Database::setStatementHook({});
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The database could not be brought up to date. Mac-Vosket cannot work "
                                            "with it.\n\n")
                             + grund});
        // The file must match the earlier bytes while the reader still holds it, and again once
        // the reader has been destroyed and its hold on the file is gone.
        QCOMPARE(TestFiles::read(path), vorher);
        anderer.reset();
        QCOMPARE(TestFiles::read(path), vorher);
    }

    // Opening a file while another program reads it: the version stamp,
    // the first write, cannot be committed (nor could the upgrade be): the
    // file is in use, and nothing in it changed. Not told ready.
    void anOpeningWhileAnotherProgramReadsIsInUse_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::newRow("a file to upgrade") << true;
        QTest::newRow("a file of the current schema") << false;
    }

    void anOpeningWhileAnotherProgramReadsIsInUse()
    {
        if (!local())
            QSKIP("local files only");
        QFETCH(bool, alt);
        // Both rows use the same path. convertedFile must return exactly this path, and MitDatei
        // makes a file of the current schema there.
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        if (alt)
            QCOMPARE(convertedFile(QStringLiteral("Projects.rsd")), path);
        else
            QVERIFY(DBAnlegen::MitDatei(path));
        const QByteArray vorher = TestFiles::read(path);
        FremderLeser anderer(path);
        QVERIFY(anderer.liest());
        ScriptedPrompts prompts;
        QString p = path;
        // PruefeDatei takes the path by reference. Under the reader it answers InBenutzung, and it
        // shows neither a message nor a window, since asked() counts both.
        QCOMPARE(DBAktualisieren::PruefeDatei(p), DBAktualisieren::Pruefung::InBenutzung);
        QCOMPARE(prompts.asked().size(), 0);
        // The reader ends before the bytes are compared, so the file is checked as it was left for
        // good.
        anderer.ende();
        QCOMPARE(TestFiles::read(path), vorher);
    }

    // The creator index of the main list is added where it is missing; a
    // database where it cannot be made opens all the same.
    void theListIndexIsAddedWhenMissing_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("missing") << false;
        QTest::newRow("a table holds its name") << true;
    }

    void theListIndexIsAddedWhenMissing()
    {
        QFETCH(bool, blocked);
        auto db = fresh();
        QVERIFY(db);
        QVERIFY(DBAnlegen::MitDatenbank(*db));
        // A database made by MitDatenbank lacks ProjekteEI, so only the upgrade can add it.
        QVERIFY(!DBSchema::IndexVorhanden(*db, QStringLiteral("ProjekteEI")));
        if (blocked) {
            // A table holding the name ProjekteEI keeps the index from being made. The upgrade
            // must still succeed without a message and stamp schema 5.
            QVERIFY(db->exec(QStringLiteral("create table ProjekteEI (ID varchar)")));
            QVERIFY(db->commit());
        }
        ScriptedPrompts prompts;
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY(db->commit());
        // The index exists only in the unblocked row. In the blocked row the table remains and no
        // index was made.
        QCOMPARE(DBSchema::IndexVorhanden(*db, QStringLiteral("ProjekteEI")), !blocked);
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("5"));
        // Made once: opening again changes nothing.
        QVERIFY(DBAktualisieren::AktualisiereDB(*db));
        QVERIFY(prompts.messages().isEmpty());
    }

    void withoutTheCoreTablesNothingIsTouched()
    {
        auto db = fresh();
        QVERIFY(db);
        QVERIFY(db->exec(QStringLiteral("create table Other (ID varchar)")));
        QVERIFY(db->commit());
        ScriptedPrompts prompts;
        // Without the core tables the upgrade fails rather than build a schema into a foreign
        // database.
        QVERIFY(!DBAktualisieren::AktualisiereDB(*db));
        QVERIFY(db->commit());
        // The table list is still just Other, so nothing was created, not even Voreinstellung.
        QCOMPARE(TestDb::tables(*db), QStringList{QStringLiteral("other")});
    }

    // --- the check of a local file ---------------------------------------------------

    void aConvertedFileIsCheckedAndUpgraded()
    {
        if (!local())
            QSKIP("local files only");
        QString path;
        {
            // There is no explicit commit here. Closing the connection at the end of the block
            // leaves the converted content in the file before Versionspruefung reopens it by path.
            auto db = fresh(QStringLiteral("Old Projects.rsd"));
            QVERIFY(db);
            QVERIFY(ConvertedDb::make(*db));
            path = db->path();
        }
        ScriptedPrompts prompts;
        // Versionspruefung opens the file by its path, upgrades it, closes it again and reports
        // success without a message. The reopened file must pass the full upgrade check.
        QVERIFY(DBAktualisieren::Versionspruefung(path));
        QVERIFY(prompts.messages().isEmpty());
        auto db = Database::openLocal(path);
        QVERIFY(db);
        verifyUpgraded(*db);
    }

    void filesThatAreNoDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("converterAsked");
        // exists tells whether a file lies at the path. converterAsked tells whether one message
        // about the missing converter is expected. Empty and text files lead to that message,
        // since init() made the empty temporary folder the application folder. No path, a missing
        // file and a SQLite file with only a foreign table lead to no message.
        QTest::newRow("no path") << QString() << QByteArray() << false << false;
        QTest::newRow("missing") << "missing.rsd" << QByteArray() << false << false;
        QTest::newRow("empty") << "empty.rsd" << QByteArray() << true << true;
        QTest::newRow("text") << "text.rsd" << QByteArray("just some text\n") << true << true;
        QTest::newRow("sqlite without tables") << "bare.rsd" << QByteArray() << true << false;
    }

    void filesThatAreNoDatabase()
    {
        if (!local())
            QSKIP("local files only");
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, converterAsked);
        QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
        // bare.rsd is a real SQLite file whose only table is Other. Every other existing row
        // writes its bytes as given, an empty array included.
        if (name == QLatin1String("bare.rsd")) {
            auto db = Database::createLocal(path);
            QVERIFY(db && db->exec(QStringLiteral("create table Other (ID varchar)")));
        } else if (exists) {
            QVERIFY(TestFiles::write(path, content));
        }
        // The bytes are read only for files that exist, and they are compared after the check.
        const QByteArray before = exists ? TestFiles::read(path) : QByteArray();
        ScriptedPrompts prompts;
        // Versionspruefung takes the path by reference. It must come back unchanged in every row,
        // so the caller can still name the file the user had chosen.
        const QString asked = path;
        QVERIFY(!DBAktualisieren::Versionspruefung(path));
        QCOMPARE(path, asked);
        // No file is created for a missing path, and an existing file keeps its bytes.
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(TestFiles::read(path), before);
        // Nothing but the converter's absence is reported here; the caller
        // goes on to the choose-database window.
        QCOMPARE(prompts.messages().size(), converterAsked ? 1 : 0);
        if (converterAsked)
            QVERIFY(prompts.messages().first().startsWith(QStringLiteral("The Umtrax is not available.")));
        // None of these cases asks the program to quit.
        QCOMPARE(GlobaleDaten::ForceQuit, false);
    }

    void aWriteProtectedFileEndsTheProgram()
    {
        if (!local())
            QSKIP("local files only");
        QString path;
        {
            auto db = fresh();
            QVERIFY(db);
            QVERIFY(ConvertedDb::make(*db));
            path = db->path();
        }
        // Read-only for owner, group and others, so IstSchreibgeschuetzt reports the file as
        // protected.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(DBAktualisieren::IstSchreibgeschuetzt(path));
        ScriptedPrompts prompts;
        // Versionspruefung fails, asks the program to end, sets ForceQuit and shows only the
        // write-protection message.
        QVERIFY(!DBAktualisieren::Versionspruefung(path));
        QVERIFY(ProgrammEnde::Angefordert());
        QVERIFY(GlobaleDaten::ForceQuit);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The database is write protected.\n\nMac-Vosket cannot use it therefore. "
                                            "Please remove the write protection and start Mac-Vosket again.")});
        // Write permission is given back only so the file can be reopened. Its version rows, 2 and
        // 1.2, show the file was not touched.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto db = Database::openLocal(path);
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("2"));
        QCOMPARE(versionRow(*db, QStringLiteral("Version")), QStringLiteral("1.2"));
    }

    // A database the user may write, in a folder the user may not: SQLite
    // cannot make its journal beside it, so no write would succeed. The
    // user is told so (the folder named, what to do), as for a write-
    // protected file, before anything is tried; the file stays as it was.
    // Run as user nobody where the tests run as root.
    void aFolderThatCannotBeWrittenEndsTheProgram()
    {
        if (!local())
            QSKIP("local files only");
        // Root would be able to write into the folder whatever its mode, hence the switch to user
        // nobody. The test stops with the reason when that switch cannot be made.
        TestFiles::AsNobody nobody(m_dir->path());
        QVERIFY2(nobody.ok(), qPrintable(nobody.error()));
        const QString ordner = m_dir->filePath(QStringLiteral("Nur lesen"));
        QVERIFY(QDir().mkdir(ordner));
        QString path;
        {
            QString error;
            auto db = TestDb::fresh(Database::Engine::SQLite, ordner, QStringLiteral("Test.rsd"), &error);
            QVERIFY2(db, qPrintable(error));
            QVERIFY(ConvertedDb::make(*db));
            path = db->path();
        }
        // The owner may list and enter the folder but cannot create files in it, while the file
        // itself stays writable.
        QVERIFY(QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The two checks tell the cases apart: the file is not write-protected, but its folder is.
        QVERIFY(!DBAktualisieren::IstSchreibgeschuetzt(path));
        QVERIFY(DBAktualisieren::OrdnerSchreibgeschuetzt(path));
        {
            // What the engine answers a write there is read the same way.
            auto db = Database::openLocal(path);
            QVERIFY(db);
            // A direct insert fails because the journal cannot be created, and FehlerGrund::Text
            // turns that engine error into the folder sentence.
            QVERIFY(!db->insert(QStringLiteral("Voreinstellung"),
                                {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                {QStringLiteral("Probe"), 1, QStringLiteral("x")}));
            QCOMPARE(FehlerGrund::Text(*db),
                     QStringLiteral("The folder that holds the database cannot be written: the database needs to "
                                    "create its journal file beside the database file."));
        }
        ScriptedPrompts prompts;
        // Versionspruefung must fail, ask the program to end and set ForceQuit, as for a
        // write-protected file.
        QVERIFY(!DBAktualisieren::Versionspruefung(path));
        QVERIFY(ProgrammEnde::Angefordert());
        QVERIFY(GlobaleDaten::ForceQuit);
        // The expected message puts the full folder path between the fixed sentences.
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The folder of the database cannot be written:\n\n") + ordner
                             + QStringLiteral("\n\nThe database needs to create its journal file beside the "
                                              "database file whenever it is changed, so Mac-Vosket cannot use it "
                                              "there. Please allow writing in this folder, or move the database "
                                              "into a folder you can write, and start Mac-Vosket again.")});
        // Full owner rights are given back, so the file can be reopened, and so the temporary
        // folder, which needs write access to the folder, can be removed after the test.
        QVERIFY(QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        auto db = Database::openLocal(path);
        QCOMPARE(versionRow(*db, QStringLiteral("Schema")), QStringLiteral("2"));
        QCOMPARE(versionRow(*db, QStringLiteral("Version")), QStringLiteral("1.2"));
    }

    void aNewerDatabaseEndsTheProgramUntouched()
    {
        if (!local())
            QSKIP("local files only");
        QString path;
        {
            auto db = fresh();
            QVERIFY(db);
            // Stamps the stored version as 99.0, which Versionspruefung must take as newer than
            // the program.
            QVERIFY(ConvertedDb::make(*db, QStringLiteral("99.0")));
            path = db->path();
        }
        ScriptedPrompts prompts;
        QVERIFY(!DBAktualisieren::Versionspruefung(path));
        QVERIFY(ProgrammEnde::Angefordert());
        QVERIFY(GlobaleDaten::ForceQuit);
        // The message for this case is expected in German, unlike the other messages in this file.
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("Die Datenbank wurde zuletzt mit einer neueren Version von Mac-Vosket "
                                            "benutzt.\n\nSie kann mit dieser Version nicht bearbeitet werden. "
                                            "Mac-Vosket wird deshalb sofort beendet.")});
        auto db = Database::openLocal(path);
        // Both the version row and the missing Ersteller column show that the upgrade never ran.
        QCOMPARE(versionRow(*db, QStringLiteral("Version")), QStringLiteral("99.0"));
        QVERIFY(!DBSchema::SpalteVorhanden(*db, QStringLiteral("Projekte"), QStringLiteral("Ersteller")));
    }

    void aStaleJournalIsRolledBackNotDeleted()
    {
        if (!local())
            QSKIP("local files only");
        const QString original = m_dir->filePath(QStringLiteral("Projects.rsd"));
        QVERIFY(DBAnlegen::MitDatei(original));
        const QString crashed = m_dir->filePath(QStringLiteral("Crashed.rsd"));
        {
            auto db = Database::openLocal(original);
            // 500 rows of 2000 characters each, about 1,000,000 characters in all, far more than
            // the small page cache set below can hold.
            const QString text(2000, QLatin1Char('a'));
            for (int i = 0; i < 500; ++i)
                QVERIFY(db->insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Textfeld")},
                                   {QString::number(i), text}));
            QVERIFY(db->commit());
            // A change big enough to reach the file, copied as a crash would
            // leave it: the file half written, the journal beside it.
            QVERIFY(db->exec(QStringLiteral("PRAGMA cache_size = 10")));
            QVERIFY(db->exec(QStringLiteral("update Projekte set Textfeld = ?"), {QString(2000, QLatin1Char('b'))}));
            // The journal exists only while the update is uncommitted. Both files are copied in
            // that state, and the original is then rolled back.
            QVERIFY(QFile::exists(original + QStringLiteral("-journal")));
            QVERIFY(QFile::copy(original, crashed));
            QVERIFY(QFile::copy(original + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
            db->rollback();
        }
        // Without its journal the copy would not be the database as it was.
        QVERIFY(TestFiles::read(crashed) != TestFiles::read(original));
        // The journal is far older than the file.
        QFile journal(crashed + QStringLiteral("-journal"));
        // Sets the journal's modification time 3600 seconds before the crashed file's, so the
        // journal looks left over from long ago.
        QVERIFY(journal.open(QIODevice::ReadWrite));
        QVERIFY(journal.setFileTime(QFileInfo(crashed).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
        journal.close();

        ScriptedPrompts prompts;
        // OeffneDBLokal opens the file named by DatenbankPfad. Only a rollback from the journal
        // gives back the committed rows, so the checks below tell a rollback apart from a deleted
        // journal.
        Voreinstellungen v(false);
        GlobaleDaten::DatenbankPfad = crashed;
        QVERIFY(v.OeffneDBLokal());
        QVERIFY(prompts.messages().isEmpty());
        Database &db = *GlobaleDaten::Datenbank;
        // All 500 rows carry their old 'a' text again, the integrity check passes, and Kategorien
        // holds the count expected of a file made by MitDatei.
        QCOMPARE(values(db, QStringLiteral("select count(*) from Projekte where Textfeld like 'a%'")),
                 QStringList{QStringLiteral("500")});
        QCOMPARE(values(db, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        QCOMPARE(values(db, QStringLiteral("select count(*) from Kategorien")), QStringList{QStringLiteral("426")});
    }

    // --- the start-up road -------------------------------------------------------------

    void theStartOpensTheStoredFileAndRemembersIt()
    {
        if (!local())
            QSKIP("local files only");
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        QVERIFY(DBAnlegen::MitDatei(path));
        // The local kind and path are set as the preference file would set them.
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::DatenbankPfad = path;
        ScriptedPrompts prompts;
        Voreinstellungen v(false);
        // OeffneDB opens the stored file without any message or window, and it stamps the
        // program's version into the file.
        v.OeffneDB();
        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen());
        QCOMPARE(GlobaleDaten::Datenbank->path(), path);
        QCOMPARE(versionRow(*GlobaleDaten::Datenbank, QStringLiteral("Version")), DBAktualisieren::ProgrammVersion());
        // The preference file names the database.
        GlobaleDaten::DatenbankPfad.clear();
        v.OeffnePrefDatei();
        QCOMPARE(GlobaleDaten::DatenbankPfad, path);
    }

    void withoutDatabaseTheChooserComesBackUntilOneIsOpen()
    {
        if (!local())
            QSKIP("local files only");
        const QString chosen = m_dir->filePath(QStringLiteral("Chosen.rsd"));
        QVERIFY(DBAnlegen::MitDatei(chosen));
        // The stored path names a file that does not exist, so OeffneDB goes to the chooser.
        GlobaleDaten::DatenbankPfad = m_dir->filePath(QStringLiteral("gone.rsd"));
        ScriptedPrompts prompts;
        // Chooser answers are used in order, and the returned bool asks to quit. The first answer
        // closes the chooser with no database and does not quit, so the chooser comes back. The
        // second answer opens the chosen file into the globals, and with a database open the loop
        // ends.
        prompts.answerChooseDatabase([] { return false; }); // closed without a database
        prompts.answerChooseDatabase([&] {
            GlobaleDaten::Datenbank = Database::openLocal(chosen);
            GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
            return false;
        });
        Voreinstellungen v(false);
        v.OeffneDB();
        // Exactly two chooser rounds, and the program is not asked to end.
        QCOMPARE(prompts.asked().size(), 2);
        QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen());
        QCOMPARE(GlobaleDaten::Datenbank->path(), chosen);
        QVERIFY(!GlobaleDaten::ForceQuit);
    }

    // Another program has the file open and has written to it, its writes
    // not committed yet (a program keeps window places and the like pending
    // until its next commit): the start says that the database is in use,
    // writes nothing, and the choose-database window follows. It is told
    // after a short look (under a second), not after the lock wait of the
    // program's statements.
    void aFileInUseByAnotherProgramIsSaidSo()
    {
        if (!local())
            QSKIP("local files only");
        const QString path = m_dir->filePath(QStringLiteral("Projects.rsd"));
        QVERIFY(DBAnlegen::MitDatei(path));
        auto anderes = Database::openLocal(path);
        QVERIFY(anderes);
        // An uncommitted insert keeps the other connection's write lock, and the file bytes are
        // taken while that insert is pending.
        QVERIFY(anderes->insert(QStringLiteral("Voreinstellung"),
                                {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                {QStringLiteral("OffenProjekte"), 1, QStringLiteral("1")}));
        const QByteArray vorher = TestFiles::read(path);

        // The statements' lock wait far longer than the start takes on any
        // machine, however loaded: told before that wait could have ended,
        // the start did not wait for the lock as a statement does.
        const int sperrWartezeit = Database::lockWait();
        // The lock wait is raised to 60000 ms and restored by the guard when the test leaves.
        Database::setLockWait(60000);
        const auto zurueck = qScopeGuard([sperrWartezeit] { Database::setLockWait(sperrWartezeit); });
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::DatenbankPfad = path;
        ScriptedPrompts prompts;
        qint64 bisZurWahl = -1;
        QElapsedTimer uhr;
        // The chooser answer records the milliseconds from the start of OeffneDB until the chooser
        // appears, then quits.
        prompts.answerChooseDatabase([&] {
            bisZurWahl = uhr.elapsed();
            return true;
        });
        Voreinstellungen v(false);
        uhr.start();
        v.OeffneDB();

        // The time stays -1 when the chooser never came. Otherwise it must be below the 60000 ms
        // wait, which shows the start did not wait out the lock.
        QVERIFY2(bisZurWahl >= 0 && bisZurWahl < Database::lockWait(), qPrintable(QString::number(bisZurWahl)));
        // Exactly two prompts: the in-use message first, then the chooser.
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).kind, QStringLiteral("message"));
        QCOMPARE(prompts.asked().at(0).text,
                 QStringLiteral("The database is in use by another program.\n\nMac-Vosket cannot open it at the "
                                "same time; nothing in it was changed. Please quit the other program first."));
        QCOMPARE(prompts.asked().at(1).kind, QStringLiteral("chooseDatabase"));
        QCOMPARE(TestFiles::read(path), vorher);
        // The other program goes on as before.
        QVERIFY(anderes->commit());
        QCOMPARE(versionRow(*anderes, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
    }

    void quitInTheChooserEndsTheProgram()
    {
        // With no database kind stored, OeffneDB goes to the chooser at once. The answer true
        // quits, and no database is opened.
        GlobaleDaten::DatenbankTyp = DatenbankArt::Keine;
        ScriptedPrompts prompts;
        prompts.answerChooseDatabase([] { return true; });
        Voreinstellungen v(false);
        v.OeffneDB();
        QVERIFY(ProgrammEnde::Angefordert());
        QVERIFY(GlobaleDaten::ForceQuit);
        QVERIFY(!GlobaleDaten::Datenbank);
    }

    void theServerIsConnectedAndUpgraded()
    {
        if (local())
            QSKIP("server only");
        {
            // fresh() fills the server database under test with the converted content, and the
            // connection ends with the block.
            auto db = fresh();
            QVERIFY(db);
            QVERIFY(ConvertedDb::make(*db));
        }
        serverInGlobals();
        ScriptedPrompts prompts;
        Voreinstellungen v(false);
        v.OeffneDB();
        // Connecting and upgrading on the server shows no message or window, and the open database
        // is a server database that passes the full upgrade check.
        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isServer());
        verifyUpgraded(*GlobaleDaten::Datenbank);
        // This road does not write the preference file.
        QVERIFY(!QFile::exists(v.PrefDateiPfad()));
    }

    // A server that refuses the connection: the message shows the values
    // tried (the password masked) and, below them, why.
    void aRefusedServerShowsTheValuesAndWhy_data()
    {
        QTest::addColumn<QString>("was"); // what is wrong with the values
        QTest::addColumn<QString>("grund");
        QTest::newRow("a wrong password") << "password" << "The server refused the user name or the password.";
        QTest::newRow("no such user") << "user" << "The server refused the user name or the password.";
        QTest::newRow("no such database") << "database" << "The server has no database of that name.";
        QTest::newRow("no server at the port") << "port" << "No database server answers at that host and port.";
    }

    void aRefusedServerShowsTheValuesAndWhy()
    {
        if (local())
            QSKIP("server only");
        QFETCH(QString, was);
        QFETCH(QString, grund);
        ServerParams p = serverInGlobals();
        // Each row spoils one value in the globals. p is changed in step with it, so the expected
        // message can be built from the values that were actually tried.
        if (was == QLatin1String("password")) {
            GlobaleDaten::DatenbankPassword = QStringLiteral("wrong^1password");
        } else if (was == QLatin1String("user")) {
            p.user = QStringLiteral("mv_nobody_here");
            GlobaleDaten::DatenbankUserName = p.user;
        } else if (was == QLatin1String("database")) {
            p.name = QStringLiteral("mv_no_such_database");
            GlobaleDaten::DatenbankName = p.name;
        } else {
            // Finds a local port that was free a moment ago by listening on it and closing it
            // again, so that nothing answers there.
            QTcpServer frei;
            QVERIFY(frei.listen(QHostAddress::LocalHost));
            p.port = frei.serverPort();
            frei.close();
            GlobaleDaten::DatenbankPort = p.port;
        }
        ScriptedPrompts prompts;
        prompts.answerChooseDatabase([] { return true; });
        Voreinstellungen v(false);
        v.OeffneDB();
        QVERIFY(ProgrammEnde::Angefordert());
        // The expected text lists the name, host, port and user that were tried, shows eight stars
        // for the password, and ends with the reason for the row.
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("Error connecting Server\n\nIt is not possible to connect to the server:\n\n"
                                            "    DatabaseName: %1\n    Host: %2\n    Port: %3\n    UserName: %4\n"
                                            "    Password: ********\n\n%5")
                                 .arg(p.name, p.host, QString::number(p.port), p.user, grund)});
        QVERIFY(!GlobaleDaten::Datenbank);
    }

    // The preference file keeps no password: a start on a server that needs
    // one shows the login window with the stored values, so that only the
    // password is typed. The choose-database window follows only when that
    // fails or is cancelled.
    void aServerWithoutStoredPasswordAsksForIt_data()
    {
        QTest::addColumn<QString>("antwort"); // "right", "wrong" or "cancel"
        QTest::addColumn<bool>("offen");
        QTest::addColumn<bool>("meldung");
        QTest::newRow("the right password") << "right" << true << false;
        QTest::newRow("a wrong password") << "wrong" << false << true;
        QTest::newRow("cancelled") << "cancel" << false << false;
    }

    void aServerWithoutStoredPasswordAsksForIt()
    {
        if (local())
            QSKIP("server only");
        QFETCH(QString, antwort);
        QFETCH(bool, offen);
        QFETCH(bool, meldung);
        {
            auto db = fresh();
            QVERIFY(db);
            QVERIFY(ConvertedDb::make(*db));
        }
        const ServerParams p = serverInGlobals();
        // The password is cleared, as with a preference file that keeps none, so the start has to
        // ask for it.
        GlobaleDaten::DatenbankPassword.clear();
        ScriptedPrompts prompts;
        if (antwort == QLatin1String("cancel")) {
            // std::nullopt answers the login window as cancelled.
            prompts.answerServerLogin(std::nullopt);
        } else {
            ServerLogin login{p.name, p.host, QString::number(p.port), p.user,
                              antwort == QLatin1String("right") ? p.password : QStringLiteral("wrong")};
            prompts.answerServerLogin(login);
        }
        // A chooser answer is scripted only when the database will not open, and that answer
        // quits.
        if (!offen)
            prompts.answerChooseDatabase([] { return true; });
        Voreinstellungen v(false);
        v.OeffneDB();

        // The login window is the first prompt and is shown exactly once. It is filled with the
        // stored name, host, port as text and user, and the password is left empty.
        QCOMPARE(prompts.asked().first().kind, QStringLiteral("serverLogin"));
        QCOMPARE(prompts.shownLogins().size(), 1);
        const ServerLogin &gezeigt = prompts.shownLogins().first();
        QCOMPARE(gezeigt.name, p.name);
        QCOMPARE(gezeigt.host, p.host);
        QCOMPARE(gezeigt.port, QString::number(p.port));
        QCOMPARE(gezeigt.user, p.user);
        QCOMPARE(gezeigt.password, QString());
        // A wrong password gives one connection-error message, and cancelling gives none. In both
        // cases the chooser follows.
        QCOMPARE(prompts.messages().size(), meldung ? 1 : 0);
        if (meldung)
            QVERIFY(prompts.messages().first().startsWith(QStringLiteral("Error connecting Server")));
        QCOMPARE(bool(GlobaleDaten::Datenbank), offen);
        if (offen) {
            QVERIFY(GlobaleDaten::Datenbank->isServer());
            verifyUpgraded(*GlobaleDaten::Datenbank);
            // With the right password the login window is the only prompt, and the converted
            // content is fully upgraded.
            QCOMPARE(prompts.asked().size(), 1);
        } else {
            QCOMPARE(prompts.asked().last().kind, QStringLiteral("chooseDatabase"));
        }
        // The test also checks that ScriptedPrompts noted nothing unexpected.
        QVERIFY(prompts.unexpected().isEmpty());
    }

    void aServerDatabaseWithoutTablesIsNoDatabase()
    {
        if (local())
            QSKIP("server only");
        // fresh() leaves the server database under test empty, without any tables.
        QVERIFY(fresh());
        const ServerParams p = serverInGlobals();
        ScriptedPrompts prompts;
        Voreinstellungen v(false);
        // OeffneDBServer refuses a database without tables, shows that one message and leaves no
        // database in the globals.
        QVERIFY(!v.OeffneDBServer());
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("You selected no valid database.")});
        QVERIFY(!GlobaleDaten::Datenbank);
        // A direct connection shows that the refused attempt created no tables.
        auto db = Database::connectServer(p);
        QVERIFY(db);
        QCOMPARE(TestDb::tables(*db), QStringList());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI. All windows are
// answered by ScriptedPrompts.
QTEST_GUILESS_MAIN(TestDBAktualisieren)
#include "tst_dbaktualisieren.moc"
