/*
 * Checks date parsing and printing in ZeitUtils and StringUtils against a clock pinned to one
 * instant and a fresh preferences object. init resets the global data, builds a Voreinstellungen,
 * selects date format 0 and pins the clock, and cleanup undoes both, so no row sees what an
 * earlier one set. Each _data slot fills a table that the matching slot of the same name fetches
 * row by row. In the parse rows an invalid expected QDate means the text must be refused and the
 * target left untouched.
 */
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Clock.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

#include <QtTest>

// Today is 12 December 2026, 10:11:12 in every test.
class TestZeitUtils : public QObject
{
    Q_OBJECT

private:
    // The pinned "now": fields missing from an entry are taken from this date, and every accepted
    // parse gets this time of day.
    static QDateTime heute() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    // Sets the format through SetDatumFormat, while parseDatum and date2Text write the same
    // setting by name through SpeichereFeld, so both ways of storing it are exercised.
    static void setzeFormat(int format)
    {
        GlobaleDaten::VorEin->SetDatumFormat(format);
    }

private Q_SLOTS:
    void init()
    {
        // Resetting before creating the preferences object keeps settings left by the previous
        // test out of this one.
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        setzeFormat(0);
        // Pinning makes rows such as "day only" fixed: "3" becomes 3 December 2026 because month
        // and year come from 12 December 2026.
        Clock::setNow(heute());
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        // Hands the clock an invalid QDateTime in place of the instant pinned in init.
        Clock::setNow(QDateTime());
    }

    void parseDatum_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("erwartet"); // invalid: refused

        // A default QDate is invalid, and as the expected value it means "refused".
        const QDate nein;
        QTest::newRow("empty") << 0 << "" << nein;
        QTest::newRow("comma") << 0 << "3,4" << QDate(2026, 4, 3);
        QTest::newRow("day only") << 0 << "3" << QDate(2026, 12, 3);
        // Empty fields all fall back to today, so "." and ".." both give 12 December 2026.
        QTest::newRow("one dot") << 0 << "." << QDate(2026, 12, 12);
        QTest::newRow("two dots") << 0 << ".." << QDate(2026, 12, 12);
        // Years below 100 are completed by value: 0 to 50 go to 20xx and 51 to 99 to 19xx, so "5"
        // and "05" give 2025, "50" gives 2050 and "51" gives 1951, while "100" stays year 100 and
        // "0002026" is 2026.
        QTest::newRow("year 5") << 0 << "3.4.5" << QDate(2025, 4, 3);
        QTest::newRow("year 05") << 0 << "3.4.05" << QDate(2025, 4, 3);
        QTest::newRow("year 0") << 0 << "3.4.0" << QDate(2020, 4, 3);
        QTest::newRow("year 9") << 0 << "3.4.9" << QDate(2029, 4, 3);
        QTest::newRow("year 10") << 0 << "3.4.10" << QDate(2010, 4, 3);
        QTest::newRow("year 50") << 0 << "3.4.50" << QDate(2050, 4, 3);
        QTest::newRow("year 51") << 0 << "3.4.51" << QDate(1951, 4, 3);
        QTest::newRow("year 99") << 0 << "3.4.99" << QDate(1999, 4, 3);
        QTest::newRow("year 100") << 0 << "3.4.100" << QDate(100, 4, 3);
        QTest::newRow("year 0002026") << 0 << "3.4.0002026" << QDate(2026, 4, 3);
        // Fields after the year are ignored.
        QTest::newRow("fourth field") << 0 << "3.4.2026.9" << QDate(2026, 4, 3);
        // Impossible days are refused rather than rolled into the next month; the leap year rows
        // check that 2024 and 2000 have 29 February and that 1900, 2100 and 2023 do not.
        QTest::newRow("31 April") << 0 << "31.4.2026" << nein;
        QTest::newRow("29 Feb 2023") << 0 << "29.2.2023" << nein;
        QTest::newRow("29 Feb 2024") << 0 << "29.2.2024" << QDate(2024, 2, 29);
        QTest::newRow("29 Feb 2000") << 0 << "29.2.2000" << QDate(2000, 2, 29);
        QTest::newRow("29 Feb 1900") << 0 << "29.2.1900" << nein;
        QTest::newRow("29 Feb 2100") << 0 << "29.2.2100" << nein;
        QTest::newRow("day 0") << 0 << "0.5.2026" << nein;
        QTest::newRow("month 13") << 0 << "5.13.2026" << nein;
        // A day or year too large for an int must be refused rather than wrapped round into a
        // small value.
        QTest::newRow("day too large") << 0 << "4294967299.1.2026" << nein;
        QTest::newRow("year too large") << 0 << "3.4.99999999999" << nein;
        // Both engines store years 1 to 9999 only.
        QTest::newRow("year 9999") << 0 << "31.12.9999" << QDate(9999, 12, 31);
        // Five-digit years are refused in formats 0 and 2 alike, so 9999 is the last year the
        // parser accepts.
        QTest::newRow("five-digit year") << 0 << "3.4.20266" << nein;
        QTest::newRow("year 10000") << 0 << "1.1.10000" << nein;
        QTest::newRow("largest int year") << 0 << "3.4.2147483647" << nein;
        QTest::newRow("five-digit year format 2") << 2 << "4/3/20266" << nein;
        // The separator depends on the format: format 0 takes dots and commas, formats 1 and 2
        // take only slashes; blanks are not trimmed and letters are not read as months.
        QTest::newRow("slash in format 0") << 0 << "3/4/2026" << nein;
        QTest::newRow("leading blank") << 0 << " 3.4.2026" << nein;
        QTest::newRow("trailing blank") << 0 << "3.4.2026 " << nein;
        QTest::newRow("letter") << 0 << "3.Apr.2026" << nein;
        QTest::newRow("format 1") << 1 << "3/4/2026" << QDate(2026, 4, 3);
        QTest::newRow("dots in format 1") << 1 << "3.4.2026" << nein;
        QTest::newRow("commas in format 1") << 1 << "3,4,2026" << nein;
        // Format 2 puts the month first, so "4/3" is 3 April and "31/12/2026" fails because 31 is
        // no month.
        QTest::newRow("format 2 month/day") << 2 << "4/3" << QDate(2026, 4, 3);
        QTest::newRow("format 2 short year") << 2 << "4/3/26" << QDate(2026, 4, 3);
        QTest::newRow("format 2 31 Dec") << 2 << "12/31/2026" << QDate(2026, 12, 31);
        QTest::newRow("format 2 day first") << 2 << "31/12/2026" << nein;
        // A stored format outside the three known ones parses like format 0.
        QTest::newRow("stored format 7 reads as 0") << 7 << "3.4.2026" << QDate(2026, 4, 3);
    }

    void parseDatum()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QDate, erwartet);
        // The format is stored as text, the form in which the preference buffer keeps fields.
        GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("DatumFormat"), QString::number(format));

        // A starting value unlike the pinned clock shows whether a refused parse left the target
        // alone.
        const QDateTime vorher = Clock::naive(QDate(2001, 1, 1), QTime(1, 2, 3));
        QDateTime datum = vorher;
        const bool ok = ZeitUtils::ParseDatum(text, datum);
        QCOMPARE(ok, erwartet.isValid());
        if (ok) {
            QCOMPARE(datum.date(), erwartet);
            // The time of day comes from the pinned clock, not from the 01:02:03 the target held
            // before.
            QCOMPARE(datum.time(), heute().time());
        } else {
            QCOMPARE(datum, vorher);
        }
    }

    void parseWithoutPreferences()
    {
        // With no preferences object at all, parsing and printing both fall back to format 0:
        // "3.4.26" becomes 3 April 2026 and prints as "03.04.2026".
        GlobaleDaten::VorEin.reset();
        QDateTime datum;
        QVERIFY(ZeitUtils::ParseDatum(QStringLiteral("3.4.26"), datum));
        QCOMPARE(datum.date(), QDate(2026, 4, 3));
        QCOMPARE(StringUtils::Date2Text(datum), QStringLiteral("03.04.2026"));
    }

    void text2Date_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("erwartet");
        // Empty text and an impossible day both yield 1 January 1715 with today's time, the date
        // Date2Text prints as empty; only a wrong separator yields an invalid QDateTime.
        QTest::newRow("empty: the empty date")
            << "" << Clock::naive(QDate(1715, 1, 1), heute().time());
        QTest::newRow("no day: the empty date, not a rolled-over one")
            << "31.4.2026" << Clock::naive(QDate(1715, 1, 1), heute().time());
        QTest::newRow("wrong character: no date") << "3-4-2026" << QDateTime();
        QTest::newRow("valid") << "3.4.2026" << Clock::naive(QDate(2026, 4, 3), heute().time());
    }

    void text2Date()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, erwartet);
        const QDateTime d = StringUtils::Text2Date(text);
        // Validity is compared first, so rows that expect no date need not match any particular
        // invalid value.
        QCOMPARE(d.isValid(), erwartet.isValid());
        if (erwartet.isValid())
            QCOMPARE(d, erwartet);
    }

    void date2Text_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QDateTime>("datum");
        QTest::addColumn<QString>("erwartet");
        // The 17:00 time of this date never shows, since Date2Text prints the date alone.
        const QDateTime maerz = Clock::naive(QDate(2009, 3, 5), QTime(17, 0));
        QTest::newRow("format 0") << 0 << maerz << "05.03.2009";
        QTest::newRow("format 1") << 1 << maerz << "05/03/2009";
        QTest::newRow("format 2") << 2 << maerz << "03/05/2009";
        QTest::newRow("stored format 7 prints as 0") << 7 << maerz << "05.03.2009";
        // Every date up to 31 December 1715, year 100 included, prints as empty text, and 1
        // January 1716 is the first that prints; a five-digit year prints in full even though
        // parsing refuses it.
        QTest::newRow("empty date") << 0 << Clock::naive(QDate(1715, 1, 1)) << "";
        QTest::newRow("last day of 1715") << 0 << Clock::naive(QDate(1715, 12, 31)) << "";
        QTest::newRow("year 100") << 0 << Clock::naive(QDate(100, 4, 3)) << "";
        QTest::newRow("first day that prints") << 0 << Clock::naive(QDate(1716, 1, 1)) << "01.01.1716";
        QTest::newRow("no date") << 0 << QDateTime() << "";
        QTest::newRow("five-digit year") << 0 << Clock::naive(QDate(10000, 1, 2)) << "02.01.10000";
    }

    void date2Text()
    {
        QFETCH(int, format);
        QFETCH(QDateTime, datum);
        QFETCH(QString, erwartet);
        GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("DatumFormat"), QString::number(format));
        QCOMPARE(StringUtils::Date2Text(datum), erwartet);
    }

    void date2TextWithoutPreferences()
    {
        GlobaleDaten::VorEin.reset();
        QCOMPARE(StringUtils::Date2Text(Clock::naive(QDate(2009, 3, 5))), QStringLiteral("05.03.2009"));
    }

    void datumTrennKorrekt_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");
        // DatumTrennKorrekt rewrites parsable input in the printed form of the current format and
        // returns text it cannot parse unchanged; "3.4.100" parses to year 100, which prints as
        // empty.
        QTest::newRow("comma") << 0 << "3,4" << "03.04.2026";
        QTest::newRow("format 2") << 2 << "4/3/26" << "04/03/2026";
        QTest::newRow("year 100 prints empty") << 0 << "3.4.100" << "";
        QTest::newRow("not a date stays") << 0 << "3x4" << "3x4";
        QTest::newRow("no day stays") << 0 << "31.4.2026" << "31.4.2026";
        QTest::newRow("empty") << 0 << "" << "";
    }

    void datumTrennKorrekt()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        setzeFormat(format);
        QCOMPARE(StringUtils::DatumTrennKorrekt(text), erwartet);
    }

    // Date2Seconds counts the parsed date at midnight through Clock::toSeconds1904, so consecutive
    // days lie 86400 apart, and empty or impossible text gives 0.
    void date2SecondsDependsOnTheDateAlone()
    {
        const qint64 morgens = ZeitUtils::Date2Seconds(QStringLiteral("3.4.2026"));
        // Moving the clock to the last second of the day shows that its time of day never reaches
        // the result.
        Clock::setNow(Clock::naive(QDate(2026, 12, 12), QTime(23, 59, 59)));
        const qint64 abends = ZeitUtils::Date2Seconds(QStringLiteral("3.4.2026"));
        QCOMPARE(morgens, abends);
        QCOMPARE(morgens, Clock::toSeconds1904(Clock::naive(QDate(2026, 4, 3))));
        QCOMPARE(ZeitUtils::Date2Seconds(QStringLiteral("4.4.2026")) - morgens, qint64(86400));
        QCOMPARE(ZeitUtils::Date2Seconds(QString()), qint64(0));
        QCOMPARE(ZeitUtils::Date2Seconds(QStringLiteral("31.4.2026")), qint64(0));
    }

    void seconds2Date()
    {
        setzeFormat(2);
        // A round trip in format 2 gives back the same month-first text.
        QCOMPARE(ZeitUtils::Seconds2Date(ZeitUtils::Date2Seconds(QStringLiteral("4/3/2026"))),
                 QStringLiteral("04/03/2026"));
        // A date in 1715 converts back to empty text, like Date2Text.
        QCOMPARE(ZeitUtils::Seconds2Date(Clock::toSeconds1904(Clock::naive(QDate(1715, 6, 1)))),
                 QString());
    }

    void tagesAnfang()
    {
        QDateTime d = heute();
        // TagesAnfang changes the value in place, keeping the date and setting the time to
        // midnight.
        ZeitUtils::TagesAnfang(d);
        QCOMPARE(d, Clock::naive(QDate(2026, 12, 12), QTime(0, 0)));
    }

    void letztTagVonMonat_data()
    {
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<int>("tage");
        QTest::newRow("January") << 1 << 2026 << 31;
        QTest::newRow("April") << 4 << 2026 << 30;
        QTest::newRow("December") << 12 << 2026 << 31;
        QTest::newRow("Feb 2024") << 2 << 2024 << 29;
        QTest::newRow("Feb 2023") << 2 << 2023 << 28;
        QTest::newRow("Feb 2000") << 2 << 2000 << 29;
        QTest::newRow("Feb 1900") << 2 << 1900 << 28;
        QTest::newRow("Feb 2100") << 2 << 2100 << 28;
        // A month outside 1 to 12 gives 0 days instead of an error.
        QTest::newRow("month 0") << 0 << 2026 << 0;
        QTest::newRow("month 13") << 13 << 2026 << 0;
    }

    void letztTagVonMonat()
    {
        QFETCH(int, monat);
        QFETCH(int, jahr);
        QFETCH(int, tage);
        QCOMPARE(ZeitUtils::LetztTagVonMonat(monat, jahr), tage);
    }
};

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestZeitUtils)
#include "tst_zeitutils.moc"
