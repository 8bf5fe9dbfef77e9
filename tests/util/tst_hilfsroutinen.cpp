/*
 * Checks the helper routines of Hilfsroutinen with Qt Test: digit counts, capped powers of ten,
 * whether a help folder exists next to the application, and the pop-up rows for creators, font
 * sizes and font families along with the row each selection picks. Data-driven cases pair a *_data
 * function, which fills named columns, with the function of the same name, which fetches them row
 * by row. Tests that set the global preferences or the application folder rely on cleanup, which
 * Qt Test runs after every test function, to reset both before the next test.
 */
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Hilfsroutinen.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

class TestHilfsroutinen : public QObject
{
    Q_OBJECT

private:
    // Turns pop-up rows into comparable text, writing "-" for a separator row so the expected
    // lists can show where separators fall.
    static QStringList texte(const PopupZeilen &zeilen)
    {
        QStringList t;
        for (const PopupZeile &z : zeilen)
            t << (z.trenner ? QStringLiteral("-") : z.text);
        return t;
    }

private Q_SLOTS:
    // Runs after each test function; without it, the Voreinstellungen created in erstellerZeilen
    // or the folder set in helpAvailable would carry into later tests.
    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        Paths::setApplicationFolder(QString());
    }

    void absstellen_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("stellen");
        // Absstellen counts the decimal digits of the magnitude: zero has none, and the sign of
        // -123 adds nothing, so it gives 3.
        QTest::newRow("0") << qint64(0) << 0;
        QTest::newRow("9") << qint64(9) << 1;
        QTest::newRow("10") << qint64(10) << 2;
        QTest::newRow("-123") << qint64(-123) << 3;
        QTest::newRow("999999999") << qint64(999999999) << 9;
        QTest::newRow("1000000000") << qint64(1000000000) << 10;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 19;
        // The smallest qint64 has no positive counterpart in qint64, yet it still counts its 19
        // digits.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << 19;
    }

    void absstellen()
    {
        QFETCH(qint64, n);
        QFETCH(int, stellen);
        QCOMPARE(Hilfsroutinen::Absstellen(n), stellen);
    }

    void faktorisieren_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<qint64>("potenz");
        // Faktorisieren yields ten to the n, so 3 gives 1000; an n of zero or below gives 1.
        QTest::newRow("-2") << -2 << qint64(1);
        QTest::newRow("0") << 0 << qint64(1);
        QTest::newRow("3") << 3 << qint64(1000);
        QTest::newRow("10") << 10 << qint64(10000000000LL);
        QTest::newRow("18") << 18 << qint64(1000000000000000000LL);
        // From 19 on, ten to the n exceeds qint64, and the result stays at its largest value, up
        // to the largest int.
        QTest::newRow("19") << 19 << std::numeric_limits<qint64>::max();
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << std::numeric_limits<qint64>::max();
    }

    void faktorisieren()
    {
        QFETCH(int, n);
        QFETCH(qint64, potenz);
        QCOMPARE(Hilfsroutinen::Faktorisieren(n), potenz);
    }

    void helpAvailable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Paths::setApplicationFolder(dir.path());
        // The fresh temporary folder has no Help.vv yet; creating it as a folder turns the answer
        // true.
        QVERIFY(!Hilfsroutinen::GetHelpAvailable());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Help.vv")));
        QVERIFY(Hilfsroutinen::GetHelpAvailable());
    }

    void erstellerZeilen_data()
    {
        QTest::addColumn<QStringList>("namen"); // creator names 1..9
        QTest::addColumn<bool>("mitAendern");
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QVariantList>("tags");

        const QVariant kein;
        // With no names the pop-up holds only the empty first row with tag 0, plus "Change menu"
        // when asked for, with no separator before it.
        QTest::newRow("none, with change")
            << QStringList() << true << QStringList{"", "Change menu"}
            << QVariantList{0, Hilfsroutinen::ErstellerAendernTag};
        QTest::newRow("none, without change") << QStringList() << false << QStringList{""} << QVariantList{0};
        // An empty name is skipped, but tags keep the creator's number, so Carl in the third row
        // carries tag 3; a separator without a tag comes before "Change menu".
        QTest::newRow("gap, with change")
            << QStringList{"Anna", "", "Carl"} << true << QStringList{"", "Anna", "Carl", "-", "Change menu"}
            << QVariantList{0, 1, 3, kein, Hilfsroutinen::ErstellerAendernTag};
        QTest::newRow("ninth only")
            << QStringList{"", "", "", "", "", "", "", "", "Ida"} << false << QStringList{"", "Ida"}
            << QVariantList{0, 9};
    }

    void erstellerZeilen()
    {
        QFETCH(QStringList, namen);
        QFETCH(bool, mitAendern);
        QFETCH(QStringList, zeilen);
        QFETCH(QVariantList, tags);
        // The names go into a fresh Voreinstellungen installed as the global preferences, which
        // ErstellerZeilen reads.
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        // Entry n-1 of the list becomes creator n, so an empty string leaves that creator unnamed.
        for (int n = 1; n <= namen.size(); ++n)
            GlobaleDaten::VorEin->SetErstellerText(n, namen.at(n - 1));
        const PopupZeilen z = Hilfsroutinen::ErstellerZeilen(mitAendern);
        QCOMPARE(texte(z), zeilen);
        QVariantList t;
        for (const PopupZeile &r : z)
            t << r.tag;
        QCOMPARE(t, tags);
    }

    void schriftGroessen_data()
    {
        QTest::addColumn<int>("groesse");
        QTest::addColumn<bool>("mitSystem");
        QTest::addColumn<QString>("gewaehlt");
        // Without the System row, the size 15 selects the row "12"; with it, the same size selects
        // System, and so does 0.
        QTest::newRow("15 without System") << 15 << false << "12";
        QTest::newRow("15 with System") << 15 << true << "System";
        QTest::newRow("72") << 72 << false << "72";
        QTest::newRow("0 with System") << 0 << true << "System";
        QTest::newRow("9 with System") << 9 << true << "9";
    }

    void schriftGroessen()
    {
        QFETCH(int, groesse);
        QFETCH(bool, mitSystem);
        QFETCH(QString, gewaehlt);
        const PopupZeilen z = Hilfsroutinen::SchriftGroessenZeilen(mitSystem);
        // Offering System adds two rows to the twenty size rows.
        QCOMPARE(z.size(), mitSystem ? 22 : 20);
        QCOMPARE(z.at(Hilfsroutinen::SchriftGroesseAuswahl(z, groesse, mitSystem)).text, gewaehlt);
    }

    void schriftArten()
    {
        const PopupZeilen z = Hilfsroutinen::SchriftArtZeilen({QStringLiteral("Times"), QStringLiteral("Arial"),
                                                               QStringLiteral("Helvetica")});
        // System comes first, then a separator, then the given families sorted, whatever order
        // they were passed in.
        QCOMPARE(texte(z), (QStringList{"System", "-", "Arial", "Helvetica", "Times"}));
        // Matching ignores letter case, so "helvetica" finds row 3; a family that is not listed,
        // and System itself, both give row 0.
        QCOMPARE(Hilfsroutinen::SchriftArtAuswahl(z, QStringLiteral("helvetica")), 3);
        QCOMPARE(Hilfsroutinen::SchriftArtAuswahl(z, QStringLiteral("Comic")), 0);
        QCOMPARE(Hilfsroutinen::SchriftArtAuswahl(z, QStringLiteral("System")), 0);
    }
};

QTEST_GUILESS_MAIN(TestHilfsroutinen)
#include "tst_hilfsroutinen.moc"
