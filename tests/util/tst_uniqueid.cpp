/*
 * Tests that Hilfsroutinen hands out unique IDs without repeats and caches category names, against
 * a fresh test database that is either a local file or a PostgreSQL server, as TestDb::engine
 * decides. Before every test, init creates the two tables the helpers read, pins the clock to one
 * moment and rebuilds the GlobaleDaten globals through starte. Expected IDs are therefore that
 * moment in seconds since 1904 plus a count. The counter lives in the Voreinstellung row with Feld
 * LastUniqueID and Nummer 1; speichere writes it and gespeichert reads it back. Server tests model
 * several programs by swapping the globals or by starting idzieher processes, and cleanup clears
 * the globals and the pinned moment.
 */
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/Frist.h"
#include "support/TestDb.h"
#include "util/Clock.h"
#include "util/Hilfsroutinen.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

// Unique IDs and the category name cache, on a local file and (as
// tst_uniqueid_server) on the server.
class TestUniqueID : public QObject
{
    Q_OBJECT

private:
    // Created once for the test object; every init makes a new database inside it, so tests share
    // the directory but not the data.
    QTemporaryDir m_dir;
    // Path of the database made in init; verbinde reopens it for a local file and ignores it for
    // the server.
    QString m_pfad;

    // Tests that hold for only one engine skip themselves on the other.
    static bool server() { return TestDb::engine() == Database::Engine::PostgreSQL; }

    // Installed by init through Clock::setNow, so every draw in a test sees the same second unless
    // the test advances the clock.
    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }
    // Base of every expected ID: with no higher stored counter, the first draw gives T() + 1 and
    // the next T() + 2.
    static qint64 T() { return Clock::toSeconds1904(jetzt()); }

    // The tables the helpers read, with what they need of them.
    static bool legeTabellenAn(Database &db)
    {
        // Only the columns the helpers touch; the && chain stops at the first failing statement
        // and returns false, and init then shows the connection's error text.
        return db.exec(QStringLiteral("create table Voreinstellung (Feld varchar(255), Nummer integer, Wert varchar(255))"))
               && db.exec(QStringLiteral("create table Kategorien (ID varchar(255), Nummer varchar(255), "
                                         "MotherNummer varchar(255), Ebene integer, Wert varchar(255))"))
               && db.commit();
    }

    std::unique_ptr<Database> verbinde()
    {
        // The open call fills this on failure and it is logged, so a null connection comes with a
        // message when init checks it.
        QString fehler;
        std::unique_ptr<Database> db = server() ? Database::connectServer(TestDb::serverParams(), &fehler)
                                                : Database::openLocal(m_pfad, &fehler);
        if (!db)
            qWarning("%s", qPrintable(fehler));
        return db;
    }

    // The program as it is after start-up on the test database.
    void starte()
    {
        // Clearing first drops the previous run's counter, load flag and category cache, so a
        // second call models a restart in the same process.
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::DatenbankTyp = server() ? DatenbankArt::Server : DatenbankArt::Lokal;
        GlobaleDaten::Datenbank = verbinde();
        // Built only after the connection is in place; calling LadeUniqueID is left to each test.
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    }

    // Returns every matching row rather than one value, so comparing with a one-element list also
    // proves the counter was not written twice.
    static QStringList gespeichert()
    {
        QSqlQuery q = GlobaleDaten::Datenbank->select(
            QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"),
            {QStringLiteral("LastUniqueID"), 1});
        QStringList werte;
        while (q.next())
            werte << q.value(0).toString();
        return werte;
    }

    // Inserts a new row and commits it, so a later starte, with its fresh connection and
    // preferences, finds it.
    static void speichere(qint64 wert)
    {
        GlobaleDaten::Datenbank->insert(QStringLiteral("Voreinstellung"),
                                        {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                        {QStringLiteral("LastUniqueID"), 1, QString::number(wert)});
        GlobaleDaten::Datenbank->commit();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        GlobaleDaten::Zuruecksetzen();
        QString fehler;
        // Each test gets its own fresh database; this handle is closed at the reset below, before
        // starte opens the global connection.
        auto db = TestDb::fresh(m_dir.path(), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        m_pfad = db->path();
        QVERIFY2(legeTabellenAn(*db), qPrintable(db->errorText()));
        db.reset();
        // Pinned before starte so that start-up and all draws read the same moment.
        Clock::setNow(jetzt());
        starte();
        QVERIFY(GlobaleDaten::Datenbank);
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        // A null QDateTime replaces the moment pinned in init.
        Clock::setNow(QDateTime());
    }

    void firstIdIsNowPlusOne()
    {
        // With no stored row the counter starts from the clock: T() + 1, then T() + 2.
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 2));
        // Stored with every ID, as one row.
        QCOMPARE(gespeichert(), QStringList{QString::number(T() + 2)});
    }

    void aBlockOfIds()
    {
        // An import draws all its IDs at once: consecutive, stored once.
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        // After T() + 1, a block of three gives T() + 2 to T() + 4 and the row jumps once to T() +
        // 4; the next single draw continues at T() + 5.
        QCOMPARE(Hilfsroutinen::GetUniqueIDs(3),
                 (QStringList{QString::number(T() + 2), QString::number(T() + 3), QString::number(T() + 4)}));
        QCOMPARE(gespeichert(), QStringList{QString::number(T() + 4)});
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 5));
        // A count of zero yields an empty list.
        QVERIFY(Hilfsroutinen::GetUniqueIDs(0).isEmpty());
    }

    void storedCounterAheadOfTheClock()
    {
        // A stored counter of T() + 1000 lies ahead of the clock, so the next ID is T() + 1001:
        // the higher of the two wins.
        speichere(T() + 1000);
        // The row is inserted after start-up, so start again to load it through new preferences.
        starte();
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1001));
    }

    void laterIdInTheSameRun()
    {
        Hilfsroutinen::LadeUniqueID();
        const qint64 erste = Hilfsroutinen::GetUniqueID().toLongLong();
        // An hour later a local file continues from T() + 1 to T() + 2, while the server jumps to
        // the clock, T() + 3600 + 1.
        Clock::advance(3600);
        const qint64 zweite = Hilfsroutinen::GetUniqueID().toLongLong();
        // A local file counts on; the server never stays below the clock.
        QCOMPARE(zweite, server() ? T() + 3601 : erste + 1);
    }

    void noRepeatAfterACrash()
    {
        Hilfsroutinen::LadeUniqueID();
        QStringList ausgegeben;
        for (int i = 0; i < 3; ++i)
            ausgegeben << Hilfsroutinen::GetUniqueID();
        // The window that used them commits; then the program dies without
        // saving anything at quit.
        QVERIFY(GlobaleDaten::Datenbank->commit());
        // The rollback stands for the end of the program: anything not yet committed is lost.
        GlobaleDaten::Datenbank->rollback();

        // The next start happens in the same second.
        starte();
        // The three IDs ended at T() + 3; a restart in the same second must give more, which holds
        // only if each draw reached the committed row.
        Hilfsroutinen::LadeUniqueID();
        const qint64 naechste = Hilfsroutinen::GetUniqueID().toLongLong();
        QVERIFY2(naechste > ausgegeben.last().toLongLong(), qPrintable(QString::number(naechste)));
    }

    void drawnBeforeTheCounterIsLoaded()
    {
        // A database created during start-up, before the preferences exist.
        GlobaleDaten::VorEin.reset();
        // With no preferences object the draws still follow the clock, T() + 1 and T() + 2;
        // loading the counter afterwards must not go back, so the next is T() + 3.
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 2));
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 3));
    }

    void counterOfAnotherOpenDatabaseIsAhead()
    {
        if (server())
            QSKIP("local files only");
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        // Another file is opened, whose items went further.
        QVERIFY(GlobaleDaten::Datenbank->exec(
            QStringLiteral("update Voreinstellung set Wert = ? where Feld = ?"),
            {QString::number(T() + 500), QStringLiteral("LastUniqueID")}));
        // The row is raised to T() + 500 behind the program's back; once ResetPuffer drops the
        // buffered values, the next draw reads the row and gives T() + 501, not T() + 2.
        GlobaleDaten::VorEin->ResetPuffer();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 501));
    }

    void speichereUniqueID()
    {
        // Only the in-memory counter is written; with no row before, exactly one row results.
        GlobaleDaten::LastUniqueID = T() + 77;
        Hilfsroutinen::SpeichereUniqueID();
        QCOMPARE(gespeichert(), QStringList{QString::number(T() + 77)});
    }

    void twoProgramsOnOneServer()
    {
        if (!server())
            QSKIP("server only");
        // Program A.
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        // Moving out leaves the globals empty, so program B builds its own connection and
        // preferences; the counter and load flag are reset by hand.
        auto vorEinA = std::move(GlobaleDaten::VorEin);
        auto dbA = std::move(GlobaleDaten::Datenbank);
        const qint64 zaehlerA = GlobaleDaten::LastUniqueID;

        // Program B, started in the same second.
        GlobaleDaten::LastUniqueID = 0;
        GlobaleDaten::UniqueIDGeladen = false;
        GlobaleDaten::Datenbank = verbinde();
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Hilfsroutinen::LadeUniqueID();
        // B reads the row A left at T() + 1 and draws T() + 2.
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 2));
        auto vorEinB = std::move(GlobaleDaten::VorEin);
        auto dbB = std::move(GlobaleDaten::Datenbank);
        const qint64 zaehlerB = GlobaleDaten::LastUniqueID;

        // A again: its buffer still says T + 1, the table T + 2.
        GlobaleDaten::VorEin = std::move(vorEinA);
        GlobaleDaten::Datenbank = std::move(dbA);
        GlobaleDaten::LastUniqueID = zaehlerA;
        // A's buffer is behind the row, yet A draws T() + 3: on the server each draw goes by the
        // stored row, and the buffer then holds the new value.
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 3));
        QCOMPARE(GlobaleDaten::VorEin->GetLastUniqueID(), T() + 3);
        // A stores its counter at quit while B's is lower: nothing goes back.
        auto vorEinA2 = std::move(GlobaleDaten::VorEin);
        auto dbA2 = std::move(GlobaleDaten::Datenbank);

        GlobaleDaten::VorEin = std::move(vorEinB);
        GlobaleDaten::Datenbank = std::move(dbB);
        GlobaleDaten::LastUniqueID = zaehlerB;
        // B's own counter is T() + 2, below the stored T() + 3; saving it leaves the row at T() +
        // 3, and B's next draw is T() + 4.
        Hilfsroutinen::SpeichereUniqueID();
        QCOMPARE(gespeichert(), QStringList{QString::number(T() + 3)});
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 4));
        dbA2.reset();
    }

    // Without the server's counter there is no ID: the clock alone could
    // repeat an ID another program drew.
    void noIdWhenTheServerCounterFails()
    {
        if (!server())
            QSKIP("server only");
        Hilfsroutinen::LadeUniqueID();
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString::number(T() + 1));
        // Dropping the table makes the counter unreadable; the draw then returns a null string and
        // the in-memory counter stays at T() + 1.
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("drop table Voreinstellung")));
        QCOMPARE(Hilfsroutinen::GetUniqueID(), QString());
        QCOMPARE(GlobaleDaten::LastUniqueID, T() + 1);
    }

    // Several programs draw IDs from one server database at the same
    // moment, with and without a stored counter: no ID is handed out twice.
    void manyProgramsAtOnce_data()
    {
        // mitZeile says whether a LastUniqueID row of 1000, far below the clock, exists before a
        // round; inArbeit goes to idzieher as its second argument and adds a waiting/go handshake.
        QTest::addColumn<bool>("mitZeile");
        QTest::addColumn<bool>("inArbeit");
        QTest::newRow("with the counter row") << true << false;
        QTest::newRow("without the counter row") << false << false;
        QTest::newRow("with the counter row, in units of work") << true << true;
        QTest::newRow("without the counter row, in units of work") << false << true;
    }

    void manyProgramsAtOnce()
    {
        if (!server())
            QSKIP("server only");
        QFETCH(bool, mitZeile);
        QFETCH(bool, inArbeit);
        // idzieher must sit beside the test's own executable.
        const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/idzieher");
        QVERIFY2(QFileInfo(programm).isExecutable(), qPrintable(programm));
        const int programme = 4;
        // Four programs of thirty draws make 120 IDs a round, and all of them must differ.
        const int jeProgramm = 30;
        // The tables as the program makes them, with their indexes.
        QString fehler;
        QVERIFY2(TestDb::freshWithSchema(m_dir.path(), &fehler), qPrintable(fehler));

        // Every round starts from the same row state: the counter row is deleted and, for
        // mitZeile, written again.
        for (int runde = 0; runde < 3; ++runde) {
            QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("delete from Voreinstellung where Feld = ?"),
                                                  {QStringLiteral("LastUniqueID")}));
            if (mitZeile)
                speichere(1000);

            std::vector<std::unique_ptr<QProcess>> laeufe;
            for (int i = 0; i < programme; ++i) {
                auto prozess = std::make_unique<QProcess>();
                prozess->setProcessChannelMode(QProcess::SeparateChannels);
                // The test's own server database reaches it through the
                // environment.
                prozess->start(programm, {QString::number(jeProgramm), inArbeit ? QStringLiteral("1") : QStringLiteral("0")});
                QVERIFY(prozess->waitForStarted(Frist::Ms()));
                laeufe.push_back(std::move(prozess));
            }
            // All are connected before any draws.
            for (auto &prozess : laeufe) {
                // Each program prints ready once connected, and all are waited for before any go
                // is sent, so the draws overlap; on a timeout the process's error output becomes
                // the failure message.
                while (!prozess->canReadLine())
                    QVERIFY2(prozess->waitForReadyRead(Frist::Ms()), prozess->readAllStandardError().constData());
                QCOMPARE(prozess->readLine(), QByteArray("ready\n"));
            }
            for (auto &prozess : laeufe)
                prozess->write("go\n");
            if (inArbeit) {
                // Every unit of work has written before the first ID is drawn.
                for (auto &prozess : laeufe) {
                    while (!prozess->canReadLine())
                        QVERIFY2(prozess->waitForReadyRead(Frist::Ms()), prozess->readAllStandardError().constData());
                    QCOMPARE(prozess->readLine(), QByteArray("waiting\n"));
                }
                for (auto &prozess : laeufe)
                    prozess->write("go\n");
            }

            // The set drops duplicates while gezogen counts every line, so equal sizes mean no ID
            // came twice.
            QSet<qint64> ids;
            int gezogen = 0;
            for (auto &prozess : laeufe) {
                QVERIFY(prozess->waitForFinished(Frist::Ms()));
                QCOMPARE(prozess->exitCode(), 0);
                // Each program prints one ID per line; a line that is not a number fails at ok.
                const QList<QByteArray> zeilen = prozess->readAllStandardOutput().trimmed().split('\n');
                QCOMPARE(zeilen.size(), jeProgramm);
                for (const QByteArray &z : zeilen) {
                    bool ok = false;
                    ids.insert(z.toLongLong(&ok));
                    QVERIFY2(ok, z.constData());
                    ++gezogen;
                }
            }
            QCOMPARE(gezogen, programme * jeProgramm);
            QCOMPARE(ids.size(), gezogen);
            // The counter stands at the largest ID, in one row.
            QCOMPARE(gespeichert(), QStringList{QString::number(*std::max_element(ids.begin(), ids.end()))});
        }
    }

    void nummer2Kategorie_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("name");
        // Number 10 has two rows, inserted as Second (ID 101) and then Alpha (ID 100); Alpha is
        // expected, so the row with the smaller ID wins, not the first one inserted.
        QTest::newRow("first row by ID") << "10" << "Alpha";
        QTest::newRow("apostrophe in the name") << "11" << "O'Brien";
        QTest::newRow("unknown number") << "99" << "";
        // Empty numbers and Top give empty names; a number containing quotes finds nothing, so it
        // is matched as a plain value.
        QTest::newRow("empty level") << "" << "";
        QTest::newRow("top") << "Top" << "";
        QTest::newRow("quote in the number") << "10' or '1'='1" << "";
    }

    void nummer2Kategorie()
    {
        QFETCH(QString, nummer);
        QFETCH(QString, name);
        Database &db = *GlobaleDaten::Datenbank;
        const QStringList spalten{QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("Wert")};
        QVERIFY(db.insert(QStringLiteral("Kategorien"), spalten, {QStringLiteral("101"), QStringLiteral("10"), QStringLiteral("Second")}));
        QVERIFY(db.insert(QStringLiteral("Kategorien"), spalten, {QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("Alpha")}));
        QVERIFY(db.insert(QStringLiteral("Kategorien"), spalten, {QStringLiteral("102"), QStringLiteral("11"), QStringLiteral("O'Brien")}));
        QVERIFY(db.commit());

        QCOMPARE(Hilfsroutinen::Nummer2Kategorie(nummer), name);
        // Unknown numbers are cached too, with their empty name.
        QVERIFY(GlobaleDaten::KategorienPuffer.contains(nummer));
        // A cached name is not read again.
        QVERIFY(db.exec(QStringLiteral("update Kategorien set Wert = ?"), {QStringLiteral("Changed")}));
        // Every name in the table is now Changed, yet the cached answer comes back unchanged.
        QCOMPARE(Hilfsroutinen::Nummer2Kategorie(nummer), name);
        GlobaleDaten::KategorienPuffer.clear();
        // Only numbers with a row can show the new name; unknown ones stay empty.
        if (!name.isEmpty())
            QCOMPARE(Hilfsroutinen::Nummer2Kategorie(nummer), QStringLiteral("Changed"));
    }

    void nummer2KategorieFailedSelect()
    {
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("drop table Kategorien")));
        QVERIFY(GlobaleDaten::Datenbank->commit());
        // A failed select gives a null string and, unlike an unknown number, is not cached.
        QCOMPARE(Hilfsroutinen::Nummer2Kategorie(QStringLiteral("10")), QString());
        QVERIFY(!GlobaleDaten::KategorienPuffer.contains(QStringLiteral("10")));
    }
};

// The QCoreApplication created here supplies applicationDirPath, where idzieher is looked for.
QTEST_GUILESS_MAIN(TestUniqueID)
#include "tst_uniqueid.moc"
