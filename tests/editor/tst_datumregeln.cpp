/*
 * Tests the date rules of the edit window. One part checks whether a date field's text is valid
 * while typed and what leaving the field shows, under each of the three date formats kept in the
 * preferences object. The other part checks how setting one stage date (implemented, documented,
 * tested) fills the earlier stages that are empty, both after leaving a field and before storing.
 * Before each test, init resets the global state, makes a preferences object and pins the clock,
 * so a date typed without a year takes 2026; cleanup clears both again.
 */
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "editor/DatumRegeln.h"
#include "util/Clock.h"

#include <QtTest>

using DatumRegeln::Stufen;
// QFETCH needs the stage enum registered as a metatype to use it as a test column.
Q_DECLARE_METATYPE(Stufen::Feld)

// Today is 12 December 2026 in every test.
class TestDatumRegeln : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        // The year of this pinned time is what a date without a year gets, e.g. "5.3" becomes
        // "05.03.2026".
        Clock::setNow(Clock::naive(QDate(2026, 12, 12), QTime(23, 59, 30)));
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        Clock::setNow(QDateTime());
    }

    // A date field in each of the three formats: whether it is valid while
    // typed (light red and OK disabled when not), and what leaving it shows.
    void feld_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<QString>("verlassen");

        // Format 0 is day.month.year. An empty field is valid and stays empty, but a single blank
        // is invalid and kept as typed. Commas work as separators, and a two-digit year 9 becomes
        // 2029.
        QTest::newRow("0 empty") << 0 << "" << true << "";
        QTest::newRow("0 blank") << 0 << " " << false << " ";
        QTest::newRow("0 day.month") << 0 << "5.3" << true << "05.03.2026";
        QTest::newRow("0 comma") << 0 << "5,3,9" << true << "05.03.2029";
        QTest::newRow("0 full") << 0 << "01.03.2009" << true << "01.03.2009";
        // Every invalid text is shown unchanged on leaving, with one exception: a character that
        // becomes "?", as "1Ж" shows "1?".
        QTest::newRow("0 31 February") << 0 << "31.02.2009" << false << "31.02.2009";
        // 1 January 1700 counts as valid, yet leaving the field empties it.
        QTest::newRow("0 year 1700") << 0 << "1.1.1700" << true << "";
        QTest::newRow("0 slash") << 0 << "5/3/2009" << false << "5/3/2009";
        QTest::newRow("0 letters") << 0 << "heute" << false << "heute";
        // Two-digit years: 51 is refused here because 29 February does not exist in that year,
        // while "29.2.52" is valid and becomes 1952.
        QTest::newRow("0 year 51") << 0 << "29.2.51" << false << "29.2.51";
        QTest::newRow("0 leap day") << 0 << "29.2.52" << true << "29.02.1952";
        QTest::newRow("0 five-digit year") << 0 << "3.4.20266" << false << "3.4.20266";
        QTest::newRow("0 not Mac Roman") << 0 << "1\u20AC" << false << "1\u20AC";
        QTest::newRow("0 not Mac Roman either") << 0 << "1\u0416" << false << "1?";

        QTest::newRow("1 empty") << 1 << "" << true << "";
        // Format 1 is day/month/year with slashes only: dots and commas are refused, and so is 31
        // April.
        QTest::newRow("1 day/month") << 1 << "5/3" << true << "05/03/2026";
        QTest::newRow("1 dot") << 1 << "5.3" << false << "5.3";
        QTest::newRow("1 comma") << 1 << "5,3" << false << "5,3";
        QTest::newRow("1 31 April") << 1 << "31/4/2026" << false << "31/4/2026";
        QTest::newRow("1 full") << 1 << "28/02/2009" << true << "28/02/2009";

        QTest::newRow("2 empty") << 2 << "" << true << "";
        // Format 2 puts the month first: "3/5" is 3 May, "31/12/2026" fails because 31 is no
        // month, and "12/31/26" becomes 12/31/2026.
        QTest::newRow("2 month/day") << 2 << "3/5" << true << "03/05/2026";
        QTest::newRow("2 day first refused") << 2 << "31/12/2026" << false << "31/12/2026";
        QTest::newRow("2 month first") << 2 << "12/31/26" << true << "12/31/2026";
        QTest::newRow("2 dot") << 2 << "12.31.26" << false << "12.31.26";
    }

    void feld()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(QString, verlassen);
        // The rules read the format from the global preferences, so it must be set before they are
        // called.
        GlobaleDaten::VorEin->SetDatumFormat(format);
        QCOMPARE(DatumRegeln::Gueltig(text), gueltig);
        QCOMPARE(DatumRegeln::Normalisiert(text), verlassen);
    }

    // The fill rules after leaving one field, and before storing.
    void fuellen_data()
    {
        QTest::addColumn<Stufen::Feld>("feld");
        QTest::addColumn<QStringList>("vorher"); // implemented, documented, tested
        QTest::addColumn<QStringList>("nachher");

        const auto I = Stufen::Feld::Implementiert;
        const auto D = Stufen::Feld::Dokumentiert;
        const auto G = Stufen::Feld::Getestet;
        // An empty earlier stage takes the date of the nearest later stage that has one. Leaving
        // tested fills both; if documented is set, implemented gets documented's date rather than
        // tested's. Text is copied as is, even when it is invalid.
        QTest::newRow("tested fills both") << G << QStringList{"", "", "01.02.2026"}
                                           << QStringList{"01.02.2026", "01.02.2026", "01.02.2026"};
        QTest::newRow("tested, documented set")
            << G << QStringList{"", "05.01.2026", "01.02.2026"}
            << QStringList{"05.01.2026", "05.01.2026", "01.02.2026"};
        QTest::newRow("tested, implemented set")
            << G << QStringList{"03.01.2026", "", "01.02.2026"}
            << QStringList{"03.01.2026", "01.02.2026", "01.02.2026"};
        QTest::newRow("invalid text is copied") << G << QStringList{"", "", "31.02."}
                                                << QStringList{"31.02.", "31.02.", "31.02."};
        QTest::newRow("documented fills implemented")
            << D << QStringList{"", "05.01.2026", "01.02.2026"}
            << QStringList{"05.01.2026", "05.01.2026", "01.02.2026"};
        // Leaving documented while it is empty fills nothing, even though tested is set; leaving
        // implemented never fills anything.
        QTest::newRow("documented leaves empty documented alone")
            << D << QStringList{"", "", "01.02.2026"} << QStringList{"", "", "01.02.2026"};
        QTest::newRow("implemented fills nothing")
            << I << QStringList{"", "", "01.02.2026"} << QStringList{"", "", "01.02.2026"};
        // A blank counts as a value, so implemented keeps " " while documented is filled.
        QTest::newRow("blank is not empty") << G << QStringList{" ", "", "01.02.2026"}
                                            << QStringList{" ", "01.02.2026", "01.02.2026"};
    }

    void fuellen()
    {
        QFETCH(Stufen::Feld, feld);
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, nachher);
        // The aggregate order is implemented, documented, tested, the same order as the columns.
        Stufen s{vorher.at(0), vorher.at(1), vorher.at(2)};
        s.FuelleNach(feld);
        QCOMPARE((QStringList{s.implementiert, s.dokumentiert, s.getestet}), nachher);
    }

    // Before storing, a lone tested date fills both earlier stages, and an all-empty set stays
    // empty.
    void fuellenVorSpeichern()
    {
        Stufen s{QString(), QString(), QStringLiteral("07.07.2026")};
        s.FuelleVorSpeichern();
        QCOMPARE(s.implementiert, QStringLiteral("07.07.2026"));
        QCOMPARE(s.dokumentiert, QStringLiteral("07.07.2026"));
        Stufen leer;
        leer.FuelleVorSpeichern();
        QVERIFY(leer.implementiert.isEmpty() && leer.dokumentiert.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatumRegeln)
#include "tst_datumregeln.moc"
