// The periods of a chart, its y scale and the texts of its labels.
#include "graphs/GraphRechnung.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace GraphRechnung;

// Each slot pair checks one free function of GraphRechnung against a table of rows; no database or
// application object is needed, which is why the main macro needs no application.
class TestGraphRechnung : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin down how Ganz turns a double into an int: the fraction is dropped towards zero
    // (13.25 to 13, -2.5 to -2), NaN gives 0, and infinities or values past the int range clamp to
    // the int limits.
    void ganz_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<int>("ganz");
        QTest::newRow("year - 1.5") << 2007.5 << 2007;
        QTest::newRow("towards zero") << -2.5 << -2;
        QTest::newRow("13.25") << 13.25 << 13;
        QTest::newRow("not a number") << std::nan("") << 0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity()
                                        << std::numeric_limits<int>::min();
        QTest::newRow("too large") << 1e12 << std::numeric_limits<int>::max();
    }

    void ganz()
    {
        QFETCH(double, wert);
        QFETCH(int, ganz);
        QCOMPARE(Ganz(wert), ganz);
    }

    // Only row 1 is the yearly view; -1 and 2, like 0, count as monthly.
    void ansicht_data()
    {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<bool>("jaehrlich");
        QTest::newRow("Monthly") << 0 << false;
        QTest::newRow("Yearly") << 1 << true;
        QTest::newRow("no row") << -1 << false;
        QTest::newRow("beyond") << 2 << false;
    }

    void ansicht()
    {
        QFETCH(int, zeile);
        QFETCH(bool, jaehrlich);
        QCOMPARE(IstJaehrlich(zeile), jaehrlich);
    }

    // Yearly views always hold 19 periods ending in today's year (2009 back to 1991), with month
    // 0; monthly views hold 25, starting in today's month two years earlier, so March 2009 starts
    // at March 2007.
    void zeitraeume_data()
    {
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<QDate>("heute");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<int>("ersterMonat");
        QTest::addColumn<int>("ersterJahr");
        QTest::newRow("yearly 2009") << true << QDate(2009, 6, 15) << 19 << 0 << 1991;
        QTest::newRow("yearly on 31 December") << true << QDate(2009, 12, 31) << 19 << 0 << 1991;
        QTest::newRow("monthly March 2009") << false << QDate(2009, 3, 10) << 25 << 3 << 2007;
        QTest::newRow("monthly January") << false << QDate(2024, 1, 1) << 25 << 1 << 2022;
        QTest::newRow("monthly December") << false << QDate(2009, 12, 31) << 25 << 12 << 2007;
    }

    // Consecutive periods from the first to today's, December followed by
    // January of the next year.
    void zeitraeume()
    {
        QFETCH(bool, jaehrlich);
        QFETCH(QDate, heute);
        QFETCH(int, anzahl);
        QFETCH(int, ersterMonat);
        QFETCH(int, ersterJahr);
        const QVector<Zeitraum> z = Zeitraeume(jaehrlich, heute);
        QCOMPARE(z.size(), anzahl);
        QCOMPARE(z.first(), (Zeitraum{ersterMonat, ersterJahr}));
        // The last period is today's own, so a chart read on 31 December still ends in that year
        // rather than the next.
        QCOMPARE(z.last(), (Zeitraum{jaehrlich ? 0 : heute.month(), heute.year()}));
        for (int i = 1; i < z.size(); ++i) {
            if (jaehrlich) {
                QCOMPARE(z.at(i), (Zeitraum{0, z.at(i - 1).jahr + 1}));
            } else {
                const Zeitraum &v = z.at(i - 1);
                const Zeitraum erwartet = v.monat == 12 ? Zeitraum{1, v.jahr + 1} : Zeitraum{v.monat + 1, v.jahr};
                QCOMPARE(z.at(i), erwartet);
            }
        }
    }

    void naechster_data()
    {
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<int>("neuerMonat");
        QTest::addColumn<int>("neuesJahr");
        QTest::addColumn<bool>("faellig");
        // Today is 15 March 2009.
        QTest::newRow("December to January") << false << 12 << 2008 << 1 << 2009 << true;
        QTest::newRow("onto today's month") << false << 2 << 2009 << 3 << 2009 << true;
        QTest::newRow("past today's month") << false << 3 << 2009 << 4 << 2009 << false;
        QTest::newRow("onto this year") << true << 0 << 2008 << 0 << 2009 << true;
        QTest::newRow("past this year") << true << 0 << 2009 << 0 << 2010 << false;
    }

    // CalcNaechstZeitraum moves monat and jahr forward in place through its reference arguments
    // and returns whether the new period is still due, that is not after today's month or year.
    void naechster()
    {
        QFETCH(bool, jaehrlich);
        QFETCH(int, monat);
        QFETCH(int, jahr);
        QFETCH(int, neuerMonat);
        QFETCH(int, neuesJahr);
        QFETCH(bool, faellig);
        QCOMPARE(CalcNaechstZeitraum(jaehrlich, QDate(2009, 3, 15), monat, jahr), faellig);
        QCOMPARE(monat, neuerMonat);
        QCOMPARE(jahr, neuesJahr);
    }

    // CalcMaxGraph rounds a top value up to its leading digit plus one, times its power of ten,
    // with 100 as the floor: 250 gives 300, 1200 gives 2000, and exact values like 1000 stay.
    void maxGraph_data()
    {
        QTest::addColumn<qint64>("wert");
        QTest::addColumn<qint64>("oben");
        QTest::newRow("1 (all counts 0)") << qint64(1) << qint64(100);
        QTest::newRow("7") << qint64(7) << qint64(100);
        QTest::newRow("99") << qint64(99) << qint64(100);
        QTest::newRow("100") << qint64(100) << qint64(100);
        QTest::newRow("101") << qint64(101) << qint64(200);
        QTest::newRow("250") << qint64(250) << qint64(300);
        QTest::newRow("999") << qint64(999) << qint64(1000);
        QTest::newRow("1000") << qint64(1000) << qint64(1000);
        QTest::newRow("1200") << qint64(1200) << qint64(2000);
        QTest::newRow("45000") << qint64(45000) << qint64(50000);
        // 2.5e9 exceeds int, so this row shows the rounding works in 64 bits and gives 3e9 without
        // overflow.
        QTest::newRow("beyond int") << qint64(2500000000) << qint64(3000000000);
    }

    void maxGraph()
    {
        QFETCH(qint64, wert);
        QFETCH(qint64, oben);
        QCOMPARE(CalcMaxGraph(wert), oben);
    }

    // CalcMinGraph mirrors CalcMaxGraph below zero: -20 rounds down to -100, -250 to -300, and 0
    // stays 0 so a chart without negatives keeps its bottom at the axis.
    void minGraph_data()
    {
        QTest::addColumn<qint64>("wert");
        QTest::addColumn<qint64>("unten");
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("-1") << qint64(-1) << qint64(-100);
        QTest::newRow("-20") << qint64(-20) << qint64(-100);
        QTest::newRow("-100") << qint64(-100) << qint64(-100);
        QTest::newRow("-250") << qint64(-250) << qint64(-300);
        QTest::newRow("-3000") << qint64(-3000) << qint64(-3000);
    }

    void minGraph()
    {
        QFETCH(qint64, wert);
        QFETCH(qint64, unten);
        QCOMPARE(CalcMinGraph(wert), unten);
    }

    // GraphAngleich widens the bound with fewer digits to the power of ten of the other: -300
    // beside 2000 becomes -1000, 500 beside -3000 becomes 1000; equal digit counts and a zero
    // bottom are left alone.
    void angleich_data()
    {
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("neuMax");
        QTest::addColumn<qint64>("neuMin");
        QTest::newRow("bottom widened") << qint64(2000) << qint64(-300) << qint64(2000) << qint64(-1000);
        QTest::newRow("top widened") << qint64(500) << qint64(-3000) << qint64(1000) << qint64(-3000);
        QTest::newRow("same digits") << qint64(300) << qint64(-100) << qint64(300) << qint64(-100);
        QTest::newRow("bottom 0 stays") << qint64(2000) << qint64(0) << qint64(2000) << qint64(0);
    }

    void angleich()
    {
        QFETCH(qint64, max);
        QFETCH(qint64, min);
        QFETCH(qint64, neuMax);
        QFETCH(qint64, neuMin);
        GraphAngleich(max, min);
        QCOMPARE(max, neuMax);
        QCOMPARE(min, neuMin);
    }

    // KalkWerte takes the counts as a pointer and length and gives the scale bounds, the pixels
    // per unit and 50 pixels of width per period.
    void kalkWerte_data()
    {
        QTest::addColumn<QVector<int>>("werte");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<double>("schritt");
        // With every count 0, or no periods at all, the top is still 100 (CalcMaxGraph of 1), so
        // the step 2.65 is 265 pixels over a span of 100.
        QTest::newRow("all counts 0") << QVector<int>{0, 0, 0} << qint64(0) << qint64(100) << 2.65;
        QTest::newRow("no periods") << QVector<int>{} << qint64(0) << qint64(100) << 2.65;
        QTest::newRow("5, 0, 100") << QVector<int>{5, 0, 100} << qint64(0) << qint64(100) << 2.65;
        // Here the span is -100 to 300, 400 units, so the same 265 pixels give 265 / 400 per unit.
        QTest::newRow("a negative count") << QVector<int>{-20, 300} << qint64(-100) << qint64(300) << 265.0 / 400;
    }

    void kalkWerte()
    {
        QFETCH(QVector<int>, werte);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(double, schritt);
        const Skala s = KalkWerte(werte.constData(), int(werte.size()));
        QCOMPARE(s.MinYSkala, min);
        QCOMPARE(s.MaxYSkala, max);
        QCOMPARE(s.YSchrittweite, schritt);
        QCOMPARE(s.NettoBreite, 50 * int(werte.size()));
    }

    // YSuffix maps a digit count to what follows the leading digit: up to two zeros, then each
    // group of three digits is replaced by a unit word; 4 digits give " Tsd." and 5 give "0 Tsd.".
    void ySuffix_data()
    {
        QTest::addColumn<int>("stellen");
        QTest::addColumn<QString>("suffix");
        const char *const tabelle[] = {"",      "0",      "00",      " Tsd.", "0 Tsd.", "00 Tsd.", " Mio.",
                                       "0 Mio.", "00 Mio.", " Mrd.", "0 Mrd.", "00 Mrd.", ""};
        // The table runs to 13 digits, where the suffix is empty again.
        for (int i = 0; i < 13; ++i)
            QTest::addRow("%d digits", i + 1) << i + 1 << QString::fromLatin1(tabelle[i]);
    }

    void ySuffix()
    {
        QFETCH(int, stellen);
        QFETCH(QString, suffix);
        QCOMPARE(YSuffix(stellen), suffix);
    }

    void yRaster_data()
    {
        QTest::addColumn<QVector<int>>("werte");
        QTest::addColumn<QStringList>("texte");
        QTest::addColumn<QVector<int>>("hoehen");
        QTest::newRow("largest 5") << QVector<int>{5, 0, 100} << QStringList{"100", ""} << QVector<int>{13, 278};
        // Each step of 265 / 3 drops its fraction.
        QTest::newRow("largest 250") << QVector<int>{250} << QStringList{"300", "200", "100", ""}
                                     << QVector<int>{13, 101, 189, 277};
        QTest::newRow("top 4000") << QVector<int>{3999} << QStringList{"4 Tsd.", "3 Tsd.", "2 Tsd.", "1 Tsd.", ""}
                                  << QVector<int>{13, 79, 145, 211, 277};
        QTest::newRow("top 300000") << QVector<int>{250000} << QStringList{"300 Tsd.", "200 Tsd.", "100 Tsd.", ""}
                                    << QVector<int>{13, 101, 189, 277};
        // With a bottom of -100 the zero line is the fourth of five, and only the line below it
        // carries a minus sign.
        QTest::newRow("below zero") << QVector<int>{-20, 300} << QStringList{"300", "200", "100", "", "-100"}
                                    << QVector<int>{13, 79, 145, 211, 277};
    }

    // Top down; the zero line has no text.
    void yRaster()
    {
        QFETCH(QVector<int>, werte);
        QFETCH(QStringList, texte);
        QFETCH(QVector<int>, hoehen);
        QStringList t;
        QVector<int> h;
        for (const YLinie &l : YRaster(KalkWerte(werte.constData(), int(werte.size())), 0)) {
            t << l.text;
            h << l.y;
        }
        QCOMPARE(t, texte);
        QCOMPARE(h, hoehen);
        // The origin moves every line.
        QCOMPARE(YRaster(KalkWerte(werte.constData(), int(werte.size())), -20).first().y, -7);
    }

    // XBeschriftung is asked for columns 1 to anzahl, the last being the month of stand; a January
    // column shows its year instead of a month name.
    void xBeschriftung_data()
    {
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QDate>("stand");
        QTest::addColumn<QStringList>("texte");
        QTest::newRow("25 months to March 2009")
            << false << 25 << QDate(2009, 3, 31)
            << QStringList{"Mar.", "Apr.", "Mai",  "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.",
                           "Dec.", "2008", "Feb.", "Mar.", "Apr.", "Mai",  "Jun.", "Jul.", "Aug.",
                           "Sep.", "Oct.", "Nov.", "Dec.", "2009", "Feb.", "Mar."};
        // Two columns ending January 2024: December 2023 as a month name, then 2024 for January.
        QTest::newRow("January shows its year") << false << 2 << QDate(2024, 1, 5) << QStringList{"Dec.", "2024"};
        QStringList jahre;
        for (int j = 1991; j <= 2009; ++j)
            jahre << QString::number(j);
        QTest::newRow("19 years to 2009") << true << 19 << QDate(2009, 3, 1) << jahre;
    }

    void xBeschriftung()
    {
        QFETCH(bool, jaehrlich);
        QFETCH(int, anzahl);
        QFETCH(QDate, stand);
        QFETCH(QStringList, texte);
        QStringList t;
        for (int i = 1; i <= anzahl; ++i)
            t << XBeschriftung(i, anzahl, jaehrlich, stand);
        QCOMPARE(t, texte);
    }

    // GraphikBreite is 75 plus 50 per column, times the scale: 25 columns give 75 + 1250 = 1325; a
    // NaN or negative scale gives 0.
    void breite_data()
    {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<double>("skalier");
        QTest::addColumn<int>("breite");
        QTest::newRow("25 columns") << 25 << 1.0 << 1325;
        QTest::newRow("19 columns") << 19 << 1.0 << 1025;
        QTest::newRow("no column") << 0 << 1.0 << 75;
        QTest::newRow("scale 2") << 0 << 2.0 << 150;
        QTest::newRow("not a number") << 3 << std::nan("") << 0;
        QTest::newRow("negative scale") << 3 << -1.0 << 0;
    }

    void breite()
    {
        QFETCH(int, anzahl);
        QFETCH(double, skalier);
        QFETCH(int, breite);
        QCOMPARE(GraphikBreite(anzahl, skalier), breite);
    }

    // SeitenSkala fits a chart of the given width onto a page, taking the smaller of the width and
    // height ratios.
    void seitenSkala_data()
    {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("graphik");
        QTest::addColumn<double>("skala");
        // A4 portrait in points, text 12 high, 10 lines kept free.
        QTest::newRow("by the width") << 595 << 842 << 1325 << 595.0 / 1325;
        // Landscape, a short chart: by the height.
        QTest::newRow("by the height") << 842 << 595 << 175 << (595 - 120) / 300.0;
        // A chart of no width, or a page whose height of 100 is used up by the 120 points of free
        // lines, gives the scale 0.
        QTest::newRow("no width") << 595 << 842 << 0 << 0.0;
        QTest::newRow("no room") << 595 << 100 << 1325 << 0.0;
    }

    void seitenSkala()
    {
        QFETCH(int, breite);
        QFETCH(int, hoehe);
        QFETCH(int, graphik);
        QFETCH(double, skala);
        // 12.0 is the text height and 10 the number of lines kept free, the same values as in the
        // rows above.
        QCOMPARE(SeitenSkala(breite, hoehe, graphik, 12.0, 10), skala);
    }
};

QTEST_APPLESS_MAIN(TestGraphRechnung)
#include "tst_graphrechnung.moc"
