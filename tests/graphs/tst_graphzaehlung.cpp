// Counting items per period, without a database: which period an item
// counts in, which periods the counts keep, and which items count at all.
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/Projekt.h"
#include "graphs/GraphZaehlung.h"
#include "util/Clock.h"

#include <QtTest>

// Registered so both types can serve as columns of the data tables below.
Q_DECLARE_METATYPE(GraphStufe)
Q_DECLARE_METATYPE(ListenFilter)

namespace {

// The day of every count here.
const QDate kHeute(2009, 3, 15);

// Each test day ends at 23:59:59, so the row "last day and first day" shows that the final second
// of 31 January still counts in January.
QDateTime Tag(int y, int m, int d)
{
    return Clock::naive(QDate(y, m, d), QTime(23, 59, 59));
}

// An item created (and, for the other stages, reached) on the given days.
Projekt Item(const QDateTime &erstellt, const QDateTime &implementiert = DBWerte::emptyDate())
{
    Projekt p;
    // Type 1 unless a test changes it; stufe() sets its second item to type 2 to try the type
    // filter.
    p.Art = 1;
    p.Erstellt = erstellt;
    p.Implementiert = implementiert;
    p.Dokumentiert = DBWerte::emptyDate();
    p.Getestet = DBWerte::emptyDate();
    return p;
}

} // namespace

class TestGraphZaehlung : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each expected row runs from the oldest counted item's period up to today's period. For
    // example, 31 Dec 2008 gives December, January, February and March: {1, 0, 0, 0}.
    void perioden_data()
    {
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<QList<QDateTime>>("tage");
        QTest::addColumn<QVector<int>>("werte");

        const QList<QDateTime> keine;
        // Without any item the counts are an empty list, not a single zero.
        QTest::newRow("no item") << false << keine << QVector<int>{};
        QTest::newRow("only this month") << false << QList<QDateTime>{Tag(2009, 3, 1), Tag(2009, 3, 15)}
                                         << QVector<int>{2};
        QTest::newRow("only three months back") << false << QList<QDateTime>{Tag(2008, 12, 31)}
                                                << QVector<int>{1, 0, 0, 0};
        QTest::newRow("a gap in the middle") << false << QList<QDateTime>{Tag(2009, 1, 10), Tag(2009, 3, 2)}
                                             << QVector<int>{1, 0, 1};
        QTest::newRow("last day and first day")
            << false << QList<QDateTime>{Tag(2009, 1, 31), Tag(2009, 2, 1), Tag(2009, 2, 28)}
            << QVector<int>{1, 2, 0};
        // The first period is March 2007; the day before counts nowhere.
        QTest::newRow("first day of the first period")
            << false << QList<QDateTime>{Tag(2007, 3, 1), Tag(2007, 2, 28)}
            << (QVector<int>{1} + QVector<int>(24, 0));
        // Items after today's period count nowhere, and they add no empty periods either.
        QTest::newRow("after today's month") << false << QList<QDateTime>{Tag(2009, 4, 1), Tag(2010, 1, 1)}
                                             << QVector<int>{};
        // From 2001 to 2009 are nine years; both 2005 days fall into the fifth.
        QTest::newRow("yearly 2001 and 2005")
            << true << QList<QDateTime>{Tag(2001, 6, 1), Tag(2005, 12, 31), Tag(2005, 1, 1)}
            << QVector<int>{1, 0, 0, 0, 2, 0, 0, 0, 0};
        // Yearly counts keep 19 years, 1991 to 2009, so 1990 is dropped. Monthly counts keep 25
        // months, March 2007 to March 2009.
        QTest::newRow("yearly 18 and 19 years back") << true << QList<QDateTime>{Tag(1991, 1, 1), Tag(1990, 12, 31)}
                                                     << (QVector<int>{1} + QVector<int>(18, 0));
        QTest::newRow("yearly after this year") << true << QList<QDateTime>{Tag(2010, 1, 1)} << QVector<int>{};
        // An empty date, an invalid QDateTime and a date centuries back all count nowhere; only 3
        // March is left.
        QTest::newRow("empty and missing dates")
            << false << QList<QDateTime>{DBWerte::emptyDate(), Tag(1715, 12, 31), QDateTime(), Tag(2009, 3, 3)}
            << QVector<int>{1};
    }

    // Items created on the given days, no filter.
    void perioden()
    {
        QFETCH(bool, jaehrlich);
        QFETCH(QList<QDateTime>, tage);
        QFETCH(QVector<int>, werte);
        QVector<Projekt> items;
        for (const QDateTime &t : tage)
            items << Item(t);
        // The result carries the counting day and the view, not only the counts.
        const GraphWerte w = ZaehleGraph(items, GraphStufe::Erstellt, ListenFilter(), jaehrlich, kHeute);
        QCOMPARE(w.werte, werte);
        QCOMPARE(w.stand, kHeute);
        QCOMPARE(w.jaehrlich, jaehrlich);
    }

    void stufe_data()
    {
        using S = ListenFilter::Stufe;
        QTest::addColumn<GraphStufe>("stufe");
        QTest::addColumn<ListenFilter>("filter");
        QTest::addColumn<QVector<int>>("werte");

        // Item 1: created Jan, implemented Feb; item 2: created and
        // implemented Mar; item 3: created Feb, not implemented.
        QTest::newRow("Created") << GraphStufe::Erstellt << ListenFilter() << QVector<int>{1, 1, 1};
        // Item 1 counts in February and item 2 in March; item 3 has no implementation date and
        // drops out.
        QTest::newRow("Implemented") << GraphStufe::Implementiert << ListenFilter() << QVector<int>{1, 1};
        ListenFilter offen;
        // Only items whose Implemented stage is open pass. Here that is item 3, created in
        // February, so the counts run February to March: {1, 0}.
        offen.stufe[0] = S::Offen;
        QTest::newRow("Created, Implemented open") << GraphStufe::Erstellt << offen << QVector<int>{1, 0};
        // A graph's own stage never filters: it must hold a date.
        QTest::newRow("Implemented, own stage open") << GraphStufe::Implementiert << offen << QVector<int>{1, 1};
        ListenFilter funktion;
        funktion.art = 2;
        // Type 2 keeps only item 2, implemented in March.
        QTest::newRow("Implemented, Function") << GraphStufe::Implementiert << funktion << QVector<int>{1};
        // No item has a tested date, so there is no period at all.
        QTest::newRow("Tested: none") << GraphStufe::Getestet << ListenFilter() << QVector<int>{};
    }

    void stufe()
    {
        QFETCH(GraphStufe, stufe);
        QFETCH(ListenFilter, filter);
        QFETCH(QVector<int>, werte);
        QVector<Projekt> items{Item(Tag(2009, 1, 5), Tag(2009, 2, 5)), Item(Tag(2009, 3, 1), Tag(2009, 3, 2)),
                               Item(Tag(2009, 2, 9))};
        // The second item becomes type 2 for the "Function" row.
        items[1].Art = 2;
        QCOMPARE(ZaehleGraph(items, stufe, filter, false, kHeute).werte, werte);
    }

    // The counter takes the items one at a time, in any order.
    void zaehlerInJederReihenfolge()
    {
        // Both counters are fed the same four days, one forwards and one backwards; their counts
        // must match.
        GraphZaehler a(GraphStufe::Erstellt, ListenFilter(), false, kHeute);
        GraphZaehler b(GraphStufe::Erstellt, ListenFilter(), false, kHeute);
        const QList<QDateTime> tage{Tag(2008, 5, 1), Tag(2009, 3, 1), Tag(2008, 5, 30), Tag(2007, 12, 24)};
        for (int i = 0; i < tage.size(); ++i) {
            a.Zaehle(Item(tage.at(i)));
            b.Zaehle(Item(tage.at(tage.size() - 1 - i)));
        }
        QCOMPARE(a.Ergebnis().werte, b.Ergebnis().werte);
        QCOMPARE(a.Ergebnis().werte.size(), 16); // December 2007 .. March 2009
    }
};

// Counting needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestGraphZaehlung)
#include "tst_graphzaehlung.moc"
