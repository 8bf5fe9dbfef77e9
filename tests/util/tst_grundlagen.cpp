/*
 * Tests base services that hold no state of their own across tests. Clock converts naive
 * date-times to and from signed seconds since 1904-01-01, gives an invalid date for counts outside
 * the calendar, and can be pinned to a fixed time and advanced. FileTypes keeps a fixed registry
 * looked up by name and builds file-dialog filters. GlobaleDaten::Zuruecksetzen restores the
 * globals' defaults, and Paths follows XDG_CONFIG_HOME.
 */
#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "util/Clock.h"
#include "util/Paths.h"

#include <QDir>
#include <QtTest>

#include <limits>

// The clock's 1904 arithmetic, the file types and the globals' start state.
class TestGrundlagen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seconds1904_data()
    {
        QTest::addColumn<QDateTime>("datum");
        QTest::addColumn<qint64>("sekunden");
        QTest::newRow("origin") << Clock::naive(QDate(1904, 1, 1)) << qint64(0);
        // 1904 to 1970 spans 66 years with 17 leap years: 24107 days × 86400 = 2082844800.
        QTest::newRow("1970") << Clock::naive(QDate(1970, 1, 1)) << qint64(2082844800);
        // One day plus five seconds: 86400 + 5 = 86405.
        QTest::newRow("time of day")
            << Clock::naive(QDate(1904, 1, 2), QTime(0, 0, 5)) << qint64(86405);
        // Dates before the origin count negative: the days from 1715 to 1904, times 86400,
        // negated.
        QTest::newRow("the empty date")
            << Clock::naive(QDate(1715, 1, 1)) << qint64(-QDate(1715, 1, 1).daysTo(QDate(1904, 1, 1)) * 86400);
        QTest::newRow("one second before the origin")
            << Clock::naive(QDate(1903, 12, 31), QTime(23, 59, 59)) << qint64(-1);
        // A day of a daylight-saving change is a plain day of 86400 seconds.
        QTest::newRow("spring forward")
            << Clock::naive(QDate(2026, 3, 29), QTime(2, 30))
            << qint64(QDate(1904, 1, 1).daysTo(QDate(2026, 3, 29)) * 86400 + 9000);
    }

    void seconds1904()
    {
        QFETCH(QDateTime, datum);
        QFETCH(qint64, sekunden);
        // Checking both directions fails any pair of conversions that are not each other's
        // inverse.
        QCOMPARE(Clock::toSeconds1904(datum), sekunden);
        QCOMPARE(Clock::fromSeconds1904(sekunden), datum);
    }

    // Counts beyond the calendar (a version-1 ID may hold any number) give
    // no date, and no arithmetic on them overflows.
    void secondsBeyondTheCalendar_data()
    {
        QTest::addColumn<qint64>("sekunden");
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        QTest::newRow("smallest + 1") << std::numeric_limits<qint64>::min() + 1;
        // Within a day of the smallest count, where stepping by whole days could still overflow.
        QTest::newRow("a day above the smallest") << std::numeric_limits<qint64>::min() + 86399;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("largest - 1") << std::numeric_limits<qint64>::max() - 1;
        // One second past the last second of 9999-12-31, the top of the calendar.
        QTest::newRow("after the year 9999")
            << Clock::toSeconds1904(Clock::naive(QDate(9999, 12, 31), QTime(23, 59, 59))) + 1;
    }

    void secondsBeyondTheCalendar()
    {
        QFETCH(qint64, sekunden);
        QVERIFY(!Clock::fromSeconds1904(sekunden).isValid());
    }

    void fixedClock()
    {
        Clock::setNow(Clock::naive(QDate(2026, 12, 12), QTime(23, 59, 59)));
        // 23:59:59 plus one second crosses midnight, so today() and nowSeconds1904 both move to
        // 2026-12-13 00:00.
        Clock::advance(1);
        QCOMPARE(Clock::today(), QDate(2026, 12, 13));
        QCOMPARE(Clock::nowSeconds1904(), Clock::toSeconds1904(Clock::naive(QDate(2026, 12, 13))));
        // Back on the system clock.
        Clock::setNow(QDateTime());
        // With the clock back on system time, now() must lie between a reading taken one second
        // earlier and one taken after it.
        const QDateTime vor = Clock::toNaive(QDateTime::currentDateTime()).addSecs(-1);
        const QDateTime jetzt = Clock::now();
        QVERIFY(vor <= jetzt && jetzt <= Clock::toNaive(QDateTime::currentDateTime()));
        // Naive date-times carry the UTC spec, so no local offset is ever applied to them.
        QCOMPARE(Clock::now().timeSpec(), Qt::UTC);
    }

    void fileTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("macType");
        QTest::addColumn<QString>("creator");
        // The data tags are 1-based positions in Alle().
        QTest::newRow("1") << "Preferences" << "" << "Pref" << "Vskt";
        QTest::newRow("2") << "TextDatei" << ".txt" << "TEXT" << "ttxt";
        QTest::newRow("3") << "Datenbank (Version 1)" << ".vdb" << "Vdsc" << "Vskt";
        QTest::newRow("4") << "XML-Datei" << ".xml" << "TEXT" << "????";
        QTest::newRow("5") << "Datenbank" << ".rsd" << "RSdb" << "Vskt";
        QTest::newRow("6") << "HTML-Datei" << ".html" << "HTML" << "????";
        QTest::newRow("7") << "PDF-Datei" << ".pdf" << "PDF " << "????";
        QTest::newRow("8") << "Excel-Datei" << ".xlsx" << "XLSX" << "????";
    }

    void fileTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, macType);
        QFETCH(QString, creator);
        FileTypes::Registriere();
        // Registering twice still gives eight types, so a second call adds no duplicates.
        FileTypes::Registriere();
        QCOMPARE(FileTypes::Alle().size(), 8);
        // E.g. tag "3" gives index 2, "Datenbank (Version 1)".
        QCOMPARE(FileTypes::Alle().at(QString::fromLatin1(QTest::currentDataTag()).toInt() - 1).name, name);
        const FileType *t = FileTypes::Typ(name);
        QVERIFY(t);
        QCOMPARE(t->extension, extension);
        QCOMPARE(t->macType, macType);
        QCOMPARE(t->creator, creator);
    }

    void openDialogOffersBothDatabaseTypes()
    {
        const QString namen = QStringLiteral("Datenbank;Datenbank (Version 1)");
        // Names joined by ';' give a combined entry with all their extensions first, then one
        // entry per type.
        QCOMPARE(FileTypes::OeffnenFilter(namen),
                 (QStringList{"Datenbank;Datenbank (Version 1) (*.rsd *.vdb)", "Datenbank (*.rsd)",
                              "Datenbank (Version 1) (*.vdb)"}));
        QCOMPARE(FileTypes::OeffnenFilter(QStringLiteral("XML-Datei")), QStringList{"XML-Datei (*.xml)"});
        // An empty name gives no filters.
        QVERIFY(FileTypes::DialogFilter(QString()).isEmpty());
    }

    void globalsStartEmpty()
    {
        // Every global is first set away from its default so that the reset is what restores it.
        GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        GlobaleDaten::AutoBeenden = false;
        GlobaleDaten::KategorienPuffer.insert(QStringLiteral("1"), QStringLiteral("x"));
        GlobaleDaten::LastUniqueID = 5;
        GlobaleDaten::Zuruecksetzen();
        QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Keine);
        QVERIFY(!GlobaleDaten::IstServer());
        QVERIFY(GlobaleDaten::AutoBeenden);
        QVERIFY(!GlobaleDaten::ForceQuit);
        QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
        QCOMPARE(GlobaleDaten::LastUniqueID, qint64(0));
        QVERIFY(!GlobaleDaten::VorEin && !GlobaleDaten::Datenbank);
        // Types 1 to 3 are not the server type; only DatenbankArt::Server is.
        for (int typ : {1, 2, 3}) {
            GlobaleDaten::DatenbankTyp = DatenbankArt(typ);
            QVERIFY(!GlobaleDaten::IstServer());
        }
        GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        QVERIFY(GlobaleDaten::IstServer());
        GlobaleDaten::SetzeFarben();
        QCOMPARE(GlobaleDaten::HellRot, QColor(255, 220, 200));
        // Reset again so the colours and server type do not carry into later tests.
        GlobaleDaten::Zuruecksetzen();
    }

    void preferencesFolderFollowsTheEnvironment()
    {
        const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        // Without XDG_CONFIG_HOME there is no expected folder to compare with, so the test is
        // skipped.
        if (xdg.isEmpty())
            QSKIP("XDG_CONFIG_HOME not set");
        QCOMPARE(QDir(Paths::preferencesFolder()).absolutePath(), QDir(xdg).absolutePath());
        QVERIFY(QDir(Paths::preferencesFolder()).exists());
    }
};

QTEST_GUILESS_MAIN(TestGrundlagen)
#include "tst_grundlagen.moc"
