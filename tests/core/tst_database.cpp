/*
 * Tests Database's connection handling and DBWerte's value conversions against the engine
 * TestDb::engine() selects, a local SQLite file or a PostgreSQL server; tests that concern only
 * one engine skip on the other. Most tests build their own database with freshWithTable in the
 * shared temporary directory, so no test sees another test's rows. The connection tests cover
 * files that are refused, a local file's writes that stay pending until commit, nested Work units,
 * Bookkeeping writes and the error flag. The rest feed data rows through DBWerte's date and
 * integer readers and through the SQL fragments Database builds for date columns, and compare them
 * with what the program itself reads.
 */
#include "core/DBAktualisieren.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "util/Clock.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Each slot is a QtTest case. A slot ending in _data supplies the named rows its namesake runs
// once per row.
class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests create; it is removed with the test object.
    QTemporaryDir m_dir;

    // Gives a new database from TestDb::fresh with table T (text ID, integer N, timestamp D),
    // committed so that no write is pending when the test starts. Returns nullptr when fresh fails
    // and drops its error text, so callers QVERIFY the result.
    std::unique_ptr<Database> freshWithTable()
    {
        QString error;
        auto db = TestDb::fresh(m_dir.path(), &error);
        if (!db)
            return nullptr;
        db->exec(QStringLiteral("create table T (ID varchar(40), N integer, D timestamp)"));
        db->commit();
        return db;
    }

    // Returns -1 when the select yields no row, for instance when it failed, so a broken query is
    // not mistaken for an empty table.
    static qint64 count(Database &db)
    {
        QSqlQuery q = db.select(QStringLiteral("select count(*) from T"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private Q_SLOTS:
    // Fails the run at once with TestDb's reason if no fresh database can be made, instead of
    // every later test failing on its own.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        auto db = TestDb::fresh(m_dir.path(), &error);
        QVERIFY2(db, qPrintable(error));
    }

    void refusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("text file") << QByteArray("hello, this is not a database\n") << true;
        // The first 16 bytes of an SQLite file header, the terminating NUL included, with no pages
        // after them.
        QTest::newRow("header only") << QByteArray("SQLite format 3\0", 16) << true;
    }

    // Every row must be refused with a non-empty reason and must leave the disk as it was: a
    // missing file is not created, and an existing one keeps its exact size.
    void refusesWhatIsNoDatabase()
    {
        if (TestDb::engine() != Database::Engine::SQLite)
            QSKIP("local files only");
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        // The data tag goes into the file name, so each row writes its own file.
        const QString path = m_dir.filePath(QStringLiteral("odd-%1.rsd").arg(QTest::currentDataTag()));
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString error;
        auto db = Database::openLocal(path, &error);
        QVERIFY(!db);
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFile::exists(path), exists);
        if (exists)
            QCOMPARE(QFile(path).size(), qint64(content.size()));
    }

    // The program's SQL functions go through the driver's sqlite3 handle
    // with the library the program is linked with: a file is refused, with
    // the reason, when the driver runs on another SQLite library. Here the
    // two are one; another is pretended.
    void anotherSqliteLibraryIsRefused()
    {
        if (TestDb::engine() != Database::Engine::SQLite)
            QSKIP("local files only");
        // Nothing is pretended yet, and the driver and the program share one library, so there is
        // no reason to refuse.
        QCOMPARE(Database::sqliteLibraryMismatch(), QString());
        const QString path = m_dir.filePath(QStringLiteral("library.rsd"));
        QVERIFY(Database::createLocal(path));

        // Pretends a different library identification. The scope guard below clears it even when a
        // QVERIFY returns early, so later tests are not refused.
        Database::setSqliteLibraryForTest(QStringLiteral("2001-01-01 00:00:00 another"));
        const auto zurueck = qScopeGuard([] { Database::setSqliteLibraryForTest(QString()); });
        const QString grund = Database::sqliteLibraryMismatch();
        QVERIFY(grund.startsWith(QStringLiteral("Qt's SQLite driver runs on another SQLite library (")));
        QVERIFY(grund.contains(QStringLiteral("than the program (2001-01-01 00:00:00 another)")));
        QString error;
        QVERIFY(!Database::openLocal(path, &error));
        QCOMPARE(error, grund);
        const QString neu = m_dir.filePath(QStringLiteral("library-new.rsd"));
        // Creating a new file is refused with the same reason, and no file is left behind.
        QVERIFY(!Database::createLocal(neu, &error));
        QCOMPARE(error, grund);
        QVERIFY(!QFile::exists(neu));
        // Opening the file tells the user, and takes it for nothing else.
        {
            ScriptedPrompts prompts;
            QString pfad = path;
            // The check reports the file invalid, shows the reason exactly once as a message, and
            // leaves the path argument untouched.
            QCOMPARE(DBAktualisieren::PruefeDatei(pfad), DBAktualisieren::Pruefung::Ungueltig);
            QCOMPARE(prompts.messages(), QStringList{grund});
            QCOMPARE(pfad, path);
        }

        // Once the pretence is cleared the same file opens, which shows that the refusal came only
        // from the mismatch.
        Database::setSqliteLibraryForTest(QString());
        QVERIFY(Database::openLocal(path));
    }

    void localWritesWaitForCommit()
    {
        if (TestDb::engine() != Database::Engine::SQLite)
            QSKIP("local files only");
        auto db = freshWithTable();
        QVERIFY(db);
        const QString path = db->path();
        QVERIFY(db->exec(QStringLiteral("insert into T (ID, N) values (?, ?)"), {QStringLiteral("1"), 1}));
        QVERIFY(db->hasPendingWrites());
        QCOMPARE(count(*db), 1); // the writer sees its own rows
        {
            // The second connection lives only inside this block, so it is closed before the
            // writer commits.
            auto other = Database::openLocal(path);
            QVERIFY(other);
            QCOMPARE(count(*other), 0); // nobody else does yet
        }
        QVERIFY(db->commit());
        QVERIFY(!db->hasPendingWrites());
        // A connection opened after the commit sees the row.
        auto other = Database::openLocal(path);
        QCOMPARE(count(*other), 1);
    }

    // Each row lists the writes in order, true meaning the write was made under a Bookkeeping
    // guard. The bool says whether a user change is pending.
    void pendingUserWrites_data()
    {
        // Writes in order, each made as bookkeeping or not; then whether a
        // change of the user's is pending, before and after a commit.
        QTest::addColumn<QList<bool>>("verwaltung");
        QTest::addColumn<bool>("benutzer");
        QTest::newRow("nothing written") << QList<bool>{} << false;
        QTest::newRow("bookkeeping only") << QList<bool>{true, true} << false;
        QTest::newRow("a write of the user's") << QList<bool>{false} << true;
        QTest::newRow("bookkeeping, then the user's") << QList<bool>{true, false} << true;
        QTest::newRow("the user's, then bookkeeping") << QList<bool>{false, true} << true;
    }

    void pendingUserWrites()
    {
        QFETCH(QList<bool>, verwaltung);
        QFETCH(bool, benutzer);
        auto db = freshWithTable();
        QVERIFY(db);
        for (bool v : verwaltung) {
            // The optional is created anew in each iteration and destroyed at its end, so a guard
            // covers only the one insert made beside it.
            std::optional<Database::Bookkeeping> b;
            if (v)
                b.emplace(*db);
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("x")}));
        }
        // Only a local file keeps writes pending; the server commits each.
        QCOMPARE(!db->pendingChanges().isEmpty(), benutzer && !db->isServer());
        QVERIFY(db->commit());
        // A commit empties the list of pending user changes.
        QVERIFY(db->pendingChanges().isEmpty());
        // A new transaction starts with none.
        {
            // The guard ends with this block, after its insert. The new transaction's only write
            // is bookkeeping, so the list stays empty.
            Database::Bookkeeping b(*db);
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("y")}));
        }
        QVERIFY(db->pendingChanges().isEmpty());
    }

    // Closing with an insert pending keeps that insert, as the count of 1 from a new connection
    // shows. A second close does nothing, a commit after close reports success, and exec on the
    // closed connection fails and sets the error flag.
    void closeCommitsAndIsHarmlessTwice()
    {
        if (TestDb::engine() != Database::Engine::SQLite)
            QSKIP("local files only");
        auto db = freshWithTable();
        const QString path = db->path();
        QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("x")}));
        db->close();
        QVERIFY(!db->isOpen());
        db->close();
        QVERIFY(db->commit());
        QVERIFY(!db->exec(QStringLiteral("insert into T (ID) values ('y')")));
        QVERIFY(db->error());
        auto again = Database::openLocal(path);
        QCOMPARE(count(*again), 1);
    }

    void serverWritesCommitAtOnce()
    {
        // On the server each insert is visible to a second connection at once, with nothing
        // pending and no commit.
        if (TestDb::engine() != Database::Engine::PostgreSQL)
            QSKIP("server only");
        auto db = freshWithTable();
        QVERIFY(db);
        QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("1")}));
        QVERIFY(!db->hasPendingWrites());
        QString error;
        auto other = Database::connectServer(TestDb::serverParams(), &error);
        QVERIFY2(other, qPrintable(error));
        QCOMPARE(count(*other), 1);
    }

    // Traced: a is kept, b is lost when inner ends unfinished after its failed statement, c is
    // kept, so 2 rows. A Work that ends without commit drops d, and the count stays 2.
    void workIsAllOrNothing()
    {
        auto db = freshWithTable();
        QVERIFY(db);
        {
            Database::Work work(*db);
            QVERIFY(work.isActive());
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("a")}));
            {
                Database::Work inner(*db);
                QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("b")}));
                // A statement on a missing table fails inside the inner unit. The unit then ends
                // without commit.
                QVERIFY(!db->exec(QStringLiteral("insert into Nowhere (ID) values (1)")));
                // inner goes out of scope unfinished: only its rows go
            }
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("c")}));
            QVERIFY(work.commit());
        }
        // work.commit() ends the unit; this commit makes the outer transaction durable.
        QVERIFY(db->commit());
        QCOMPARE(count(*db), 2);
        {
            Database::Work work(*db);
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("d")}));
        }
        QCOMPARE(count(*db), 2);
    }

    // Ending an edit: the unit is committed with what was pending; when that
    // commit fails, only the unit's own writes go.
    void commitAllTakesBackOnlyItsUnit_data()
    {
        QTest::addColumn<bool>("vorher");
        QTest::addColumn<bool>("scheitert");
        QTest::newRow("alone, commits") << false << false;
        QTest::newRow("after pending writes, commits") << true << false;
        QTest::newRow("alone, fails") << false << true;
        QTest::newRow("after pending writes, fails") << true << true;
    }

    void commitAllTakesBackOnlyItsUnit()
    {
        if (TestDb::engine() != Database::Engine::SQLite)
            QSKIP("pending writes belong to a local file");
        QFETCH(bool, vorher);
        QFETCH(bool, scheitert);
        auto db = freshWithTable();
        QVERIFY(db);
        // A row that refers to nothing fails the commit that would keep it.
        db->execOutsideTransaction(QStringLiteral("PRAGMA foreign_keys = ON"));
        QVERIFY(db->exec(QStringLiteral("create table P (ID varchar(40) primary key)")));
        // Deferred, the reference is checked only at COMMIT. The insert into R therefore succeeds,
        // and commitAll is what fails.
        QVERIFY(db->exec(QStringLiteral("create table R (ID varchar(40) references P (ID)"
                                        " deferrable initially deferred)")));
        QVERIFY(db->commit());
        if (vorher)
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("vorher")}));
        {
            Database::Work work(*db);
            QVERIFY(work.isActive());
            QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("unit")}));
            if (scheitert)
                QVERIFY(db->exec(QStringLiteral("insert into R (ID) values (?)"), {QStringLiteral("fehlt")}));
            // commitAll commits the unit together with what was pending before it. On failure only
            // the unit's own writes are taken back.
            QCOMPARE(work.commitAll(), !scheitert);
            QCOMPARE(db->error(), scheitert);
        }
        // Only the earlier row can still be pending, and only when the commit that would have
        // carried it failed.
        QCOMPARE(db->hasPendingWrites(), scheitert && vorher);
        // Traced: with pending writes and a failure, 1 row (only the earlier one); with pending
        // writes and success, 2; alone and failing, 0; alone and succeeding, 1.
        const qint64 erwartet = (vorher ? 1 : 0) + (scheitert ? 0 : 1);
        QCOMPARE(count(*db), erwartet);
        QVERIFY(db->commit());
        // A separate connection confirms that the final commit wrote exactly the expected rows to
        // the file.
        auto other = Database::openLocal(db->path());
        QVERIFY(other);
        QCOMPARE(count(*other), erwartet);
    }

    // The flag tracks only the latest statement: a successful insert clears it. A failed select
    // returns an inactive query and sets it again.
    void errorFlagFollowsLastStatement()
    {
        auto db = freshWithTable();
        QVERIFY(!db->exec(QStringLiteral("insert into Nowhere values (1)")));
        QVERIFY(db->error());
        QVERIFY(!db->errorText().isEmpty());
        QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {QStringLiteral("ok")}));
        QVERIFY(!db->error());
        QSqlQuery q = db->select(QStringLiteral("select nothing from Nowhere"));
        QVERIFY(!q.isActive());
        QVERIFY(db->error());
    }

    // The text is bound as a value, so it is stored verbatim, table T still exists afterwards, and
    // an equality lookup finds it.
    void boundTextIsNeverSql()
    {
        auto db = freshWithTable();
        const QString evil = QStringLiteral("O'Brien'); drop table T; --");
        QVERIFY(db->exec(QStringLiteral("insert into T (ID) values (?)"), {evil}));
        QSqlQuery q = db->select(QStringLiteral("select ID from T where ID = ?"), {evil});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), evil);
    }

    // An empty QString binds as empty text, unlike a null QVariant. The = ? lookup finds only N 1,
    // and only is null finds N 2.
    void anEmptyTextIsTextNotNull()
    {
        auto db = freshWithTable();
        QVERIFY(db->exec(QStringLiteral("insert into T (ID, N) values (?, ?)"), {QString(), 1}));
        QVERIFY(db->exec(QStringLiteral("insert into T (ID, N) values (?, ?)"), {QVariant(), 2}));
        QSqlQuery q = db->select(QStringLiteral("select N from T where ID = ?"), {QString()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(!q.next());
        q = db->select(QStringLiteral("select N from T where ID is null"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    // Written through dateValue and read back through readDate. An invalid date and a year-1700
    // date both come back as the empty date.
    void datesRoundTrip_data()
    {
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<QDateTime>("read");
        const QDateTime d = Clock::naive(QDate(2024, 3, 31), QTime(23, 59, 58));
        QTest::newRow("ordinary") << d << d;
        QTest::newRow("empty") << DBWerte::emptyDate() << DBWerte::emptyDate();
        QTest::newRow("invalid is empty") << QDateTime() << DBWerte::emptyDate();
        QTest::newRow("year 1700 is empty") << Clock::naive(QDate(1700, 5, 5)) << DBWerte::emptyDate();
        QTest::newRow("leap day") << Clock::naive(QDate(2000, 2, 29), QTime(1, 2, 3))
                                  << Clock::naive(QDate(2000, 2, 29), QTime(1, 2, 3));
    }

    void datesRoundTrip()
    {
        QFETCH(QDateTime, written);
        QFETCH(QDateTime, read);
        auto db = freshWithTable();
        QVERIFY(db->exec(QStringLiteral("insert into T (ID, D) values (?, ?)"),
                         {QStringLiteral("d"), db->dateValue(written)}));
        QSqlQuery q = db->select(QStringLiteral("select D from T where ID = ?"), {QStringLiteral("d")});
        QVERIFY(q.next());
        QCOMPARE(DBWerte::readDate(q.value(0)), read);
    }

    // Fixed-width, zero-padded text. A date in 1600 and an invalid one both give the empty date's
    // text, while 1716-01-01 is kept.
    void storedDateText_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("every field padded") << Clock::naive(QDate(2000, 2, 9), QTime(1, 2, 3))
                                            << "2000-02-09 01:02:03";
        QTest::newRow("last second") << Clock::naive(QDate(9999, 12, 31), QTime(23, 59, 59)) << "9999-12-31 23:59:59";
        QTest::newRow("first day after the empty year") << Clock::naive(QDate(1716, 1, 1)) << "1716-01-01 00:00:00";
        QTest::newRow("empty") << Clock::naive(QDate(1600, 7, 8), QTime(9, 10)) << "1715-01-01 00:00:00";
        QTest::newRow("invalid") << QDateTime() << "1715-01-01 00:00:00";
    }

    void storedDateText()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, text);
        QCOMPARE(DBWerte::dateText(date), text);
    }

    // Null, unparsable text and any time in 1715 all read as the empty date.
    void unreadableDatesAreEmpty_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("garbage") << QVariant(QStringLiteral("next tuesday"));
        QTest::newRow("1715") << QVariant(QStringLiteral("1715-12-31 10:00:00"));
    }

    void unreadableDatesAreEmpty()
    {
        QFETCH(QVariant, value);
        QCOMPARE(DBWerte::readDate(value), DBWerte::emptyDate());
    }

    // A stored value as read back; the stored text form takes a shortcut
    // past QDateTime's parser, every other form goes through it.
    void readsStoredDateValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("read");
        QTest::addColumn<bool>("empty");
        const QDateTime empty = DBWerte::emptyDate();
        QTest::newRow("null") << QVariant() << empty << true;
        QTest::newRow("empty date") << QVariant(QStringLiteral("1715-01-01 00:00:00")) << empty << true;
        QTest::newRow("1716") << QVariant(QStringLiteral("1716-01-01 00:00:00"))
                              << Clock::naive(QDate(1716, 1, 1)) << false;
        QTest::newRow("stored form") << QVariant(QStringLiteral("2021-03-04 12:00:00"))
                                     << Clock::naive(QDate(2021, 3, 4), QTime(12, 0)) << false;
        // February 30 does not exist, so the value reads as empty rather than being moved to
        // another day.
        QTest::newRow("no day") << QVariant(QStringLiteral("2021-02-30 12:00:00")) << empty << true;
        QTest::newRow("other form") << QVariant(QStringLiteral("2021-03-04")) << Clock::naive(QDate(2021, 3, 4))
                                    << false;
        QTest::newRow("iso form") << QVariant(QStringLiteral("2021-03-04T05:06:07"))
                                  << Clock::naive(QDate(2021, 3, 4), QTime(5, 6, 7)) << false;
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" 2021-03-04 05:06:07 "))
                                       << Clock::naive(QDate(2021, 3, 4), QTime(5, 6, 7)) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("soon")) << empty << true;
        // A UTC time stamp is read as a naive value with the same date and time fields.
        QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2021, 3, 4), QTime(1, 2), Qt::UTC))
                                   << Clock::naive(QDate(2021, 3, 4), QTime(1, 2)) << false;
        QTest::newRow("old timestamp") << QVariant(QDateTime(QDate(1700, 3, 4), QTime(1, 2), Qt::UTC)) << empty
                                       << true;
        QTest::newRow("date") << QVariant(QDate(2021, 3, 4)) << Clock::naive(QDate(2021, 3, 4)) << false;
    }

    void readsStoredDateValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, read);
        QFETCH(bool, empty);
        QCOMPARE(DBWerte::readDate(value), read);
        QCOMPARE(DBWerte::isEmptyDate(DBWerte::readDate(value)), empty);
        // readDay gives an invalid QDate for an empty date, and otherwise the day part of
        // readDate.
        QCOMPARE(DBWerte::readDay(value), empty ? QDate() : read.date());
    }

    // What the engine tells of a stored date (its day, whether it is empty)
    // is what the program reads from the value the driver hands over.
    void engineReadsDatesAsTheProgram_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("localOnly");
        const QDate d(2021, 3, 4);
        QTest::newRow("null") << QVariant() << QDate() << false;
        QTest::newRow("stored form") << QVariant(QStringLiteral("2021-03-04 12:00:00")) << d << false;
        QTest::newRow("empty date") << QVariant(QStringLiteral("1715-01-01 00:00:00")) << QDate() << false;
        QTest::newRow("last of 1715") << QVariant(QStringLiteral("1715-12-31 23:59:59")) << QDate() << false;
        QTest::newRow("first of 1716") << QVariant(QStringLiteral("1716-01-01 00:00:00")) << QDate(1716, 1, 1)
                                       << false;
        QTest::newRow("last of 9999") << QVariant(QStringLiteral("9999-12-31 23:59:59")) << QDate(9999, 12, 31)
                                      << false;
        // The server's time stamps beyond what the driver reads as a date.
        QTest::newRow("year 10000") << QVariant(QStringLiteral("10000-01-01 00:00:00")) << QDate() << false;
        QTest::newRow("infinity") << QVariant(QStringLiteral("infinity")) << QDate() << false;
        QTest::newRow("before Christ") << QVariant(QStringLiteral("0044-03-15 12:00:00 BC")) << QDate() << false;
        // A local file keeps whatever was written.
        QTest::newRow("year 0") << QVariant(QStringLiteral("0000-01-01 00:00:00")) << QDate() << true;
        QTest::newRow("no such day") << QVariant(QStringLiteral("2021-02-30 12:00:00")) << QDate() << true;
        // Hour 24 rolls over to the next day. The iso row below shows the same across a month end,
        // March 31 to April 1.
        QTest::newRow("hour 24") << QVariant(QStringLiteral("2021-01-01 24:00:00")) << QDate(2021, 1, 2) << true;
        QTest::newRow("day only") << QVariant(QStringLiteral("2021-03-04")) << d << true;
        QTest::newRow("iso, hour 24") << QVariant(QStringLiteral("2021-03-31T24:00:00")) << QDate(2021, 4, 1)
                                      << true;
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" 2021-03-04 12:00:00 ")) << d << true;
        QTest::newRow("no-break space") << QVariant(QStringLiteral("\u00A02021-03-04 12:00:00")) << d << true;
        QTest::newRow("full-width digits") << QVariant(QStringLiteral("\uFF12\uFF10\uFF12\uFF11-03-04 12:00:00"))
                                           << QDate() << true;
        QTest::newRow("null character") << QVariant(QStringLiteral("2021-03-04 12:00:00") + QChar(0)) << QDate()
                                        << true;
        QTest::newRow("text") << QVariant(QStringLiteral("soon")) << QDate() << true;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << QDate() << true;
        QTest::newRow("integer") << QVariant(20210304) << QDate() << true;
        QTest::newRow("real") << QVariant(2.5) << QDate() << true;
        // A blob holding the stored text reads as that day.
        QTest::newRow("blob") << QVariant(QByteArray("2021-03-04 12:00:00")) << d << true;
    }

    void engineReadsDatesAsTheProgram()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, day);
        QFETCH(bool, localOnly);
        if (localOnly && TestDb::isServer())
            QSKIP("the server's time stamps hold dates only");
        auto db = freshWithTable();
        QVERIFY(db);
        QVERIFY2(db->exec(QStringLiteral("insert into T (ID, D) values (?, ?)"), {QStringLiteral("d"), stored}),
                 qPrintable(db->errorText()));
        QVariantList werte;
        const QString tag = db->dayNumber(QStringLiteral("D"), werte);
        const QString leer = db->emptyDateTest(QStringLiteral("D"), werte);
        const QString vielleichtLeer = db->dateMayBeEmpty(QStringLiteral("D"), werte);
        const QString vielleichtGesetzt = db->dateMayBeSet(QStringLiteral("D"), werte);
        QSqlQuery q = db->select(
            QStringLiteral("select D, %1, %2, %3, %4 from T").arg(tag, leer, vielleichtLeer, vielleichtGesetzt), werte);
        QVERIFY2(q.next(), qPrintable(db->errorText()));
        // Column 1 is the Julian day number, or null for an empty date. Column 2 goes through
        // isEmptyDateAnswer. Columns 3 and 4 are true exactly when the date is empty or set,
        // respectively.
        QCOMPARE(DBWerte::readDay(q.value(0)), day);
        QCOMPARE(q.value(1).isNull(), !day.isValid());
        if (day.isValid())
            QCOMPARE(q.value(1).toLongLong(), day.toJulianDay());
        QCOMPARE(db->isEmptyDateAnswer(q.value(2)), !day.isValid());
        QCOMPARE(q.value(3).toBool(), !day.isValid());
        QCOMPARE(q.value(4).toBool(), day.isValid());

        // Days from ... to: the day itself, the days after it, the days
        // before it; an empty date lies in no range.
        const qint64 t = day.isValid() ? day.toJulianDay() : QDate(2021, 3, 4).toJulianDay();
        // The four ranges: the day alone, the thousand days after it, the thousand days before it,
        // and years 1 to 20000, which hold every valid day. With day 2021-03-04, only the first
        // and the last count the row.
        const struct
        {
            qint64 von, bis;
            bool drin;
        } bereiche[] = {{t, t, day.isValid()},
                        {t + 1, t + 1000, false},
                        {t - 1000, t - 1, false},
                        {QDate(1, 1, 1).toJulianDay(), QDate(20000, 1, 1).toJulianDay(), day.isValid()}};
        for (const auto &b : bereiche) {
            // Each range has a list of its own, because dayBetween appends its bind values.
            QVariantList w;
            const QString zwischen = db->dayBetween(QStringLiteral("D"), b.von, b.bis, w);
            QSqlQuery z = db->select(QStringLiteral("select count(*) from T where %1").arg(zwischen), w);
            QVERIFY2(z.next(), qPrintable(db->errorText()));
            QCOMPARE(z.value(0).toInt(), b.drin ? 1 : 0);
        }
    }

    // Dates are wall-clock values: a time that a daylight-saving change skips
    // on this machine is still the time that was stored.
    void storedTimeInASkippedHour()
    {
        const QByteArray oldZone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // A POSIX rule for central Europe with summer time from the last Sunday in March. On
        // 2021-03-28 local clocks skip 02:00 to 03:00, so 02:30 does not exist.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        const QDateTime read = DBWerte::readDate(QStringLiteral("2021-03-28 02:30:00"));
        const bool empty = !DBWerte::readDay(QStringLiteral("2021-03-28 02:30:00")).isValid();
        // The zone is restored before any QCOMPARE, because a failing comparison returns at once
        // and would leave the changed zone for later tests.
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        QCOMPARE(read, Clock::naive(QDate(2021, 3, 28), QTime(2, 30)));
        QVERIFY(!empty);
    }

    // Leading blanks are skipped, an optional sign is read, and digits are read up to the first
    // non-digit. No digits gives 0, and an overflow clamps to qint64's maximum.
    void leadingInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "12" << qint64(12);
        QTest::newRow("trailing text") << "12abc" << qint64(12);
        QTest::newRow("no digits") << "Alpha" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("sign") << "-7x" << qint64(-7);
        QTest::newRow("blanks") << "  42" << qint64(42);
        QTest::newRow("huge") << "99999999999999999999999" << std::numeric_limits<qint64>::max();
    }

    void leadingInteger()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(DBWerte::leadingInteger(text), value);
    }

    // The same reading clamped to int: 2147483648 gives INT_MAX, -2147483649 gives INT_MIN, and
    // 12.5 stops at the dot.
    void leadingInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("fraction") << "12.5" << 12;
        QTest::newRow("unit") << "7px" << 7;
        QTest::newRow("no digits") << "x" << 0;
        QTest::newRow("negative") << " -7" << -7;
        QTest::newRow("int max") << "2147483647" << std::numeric_limits<int>::max();
        QTest::newRow("above int") << "2147483648" << std::numeric_limits<int>::max();
        QTest::newRow("below int") << "-2147483649" << std::numeric_limits<int>::min();
        QTest::newRow("huge") << "99999999999999999999999" << std::numeric_limits<int>::max();
    }

    void leadingInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(DBWerte::leadingInt(text), value);
    }

    // A number column's value as every reader of items takes it: integers
    // as stored, everything else by its leading digits (no rounding).
    void readInteger_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("read");
        QTest::newRow("integer") << QVariant(3) << 3;
        QTest::newRow("negative integer") << QVariant(qlonglong(-4)) << -4;
        // 4294967298 is 2^32 + 2 and reads as 2.
        QTest::newRow("beyond int") << QVariant(qlonglong(4294967298LL)) << 2;
        // A real is cut toward zero, not rounded: 2.7 reads 2 and -2.7 reads -2.
        QTest::newRow("real") << QVariant(2.7) << 2;
        QTest::newRow("negative real") << QVariant(-2.7) << -2;
        // A tiny real is read by its leading digits, so 2e-7 gives 2, not 0.
        QTest::newRow("tiny real") << QVariant(2e-7) << 2;
        QTest::newRow("real text") << QVariant(QStringLiteral("2.7")) << 2;
        QTest::newRow("text with blanks") << QVariant(QStringLiteral("  3 ")) << 3;
        QTest::newRow("text") << QVariant(QStringLiteral("Alpha")) << 0;
        QTest::newRow("NULL") << QVariant() << 0;
    }

    void readInteger()
    {
        QFETCH(QVariant, value);
        QFETCH(int, read);
        QCOMPARE(DBWerte::readInteger(value), read);
    }
};

// Runs the cases without a GUI application. The moc include supplies the Q_OBJECT code of a class
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
