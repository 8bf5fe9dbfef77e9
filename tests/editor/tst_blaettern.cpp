/*
 * Checks the main-list stepping helpers of HauptlisteFunktionen: whether the back and forward
 * buttons are enabled on a row, and which row a step should land on after a store has changed the
 * list. Each case builds the helper from two lambdas over a fixed list of IDs, so it sees only a
 * row count and an ID per row. An empty ID stands for the "..." row, and -1 means there is no row
 * to go to.
 */
#include "editor/Blaettern.h"

#include <QtTest>

// Stepping through the main list: the rows are the IDs; "" is the "..." row.
class TestBlaettern : public QObject
{
    Q_OBJECT

private:
    static HauptlisteFunktionen liste(const QStringList &ids)
    {
        // The lambdas capture ids by value, so the helper keeps working after the caller's list is
        // gone; the first gives the row count, the second the ID at row z.
        return HauptlisteFunktionen([ids] { return int(ids.size()); }, [ids](int z) { return ids.at(z); });
    }

private Q_SLOTS:
    void knoepfe_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<bool>("zurueck");
        QTest::addColumn<bool>("vor");
        QTest::newRow("first of three") << QStringList{"a", "b", "c"} << 0 << false << true;
        QTest::newRow("middle") << QStringList{"a", "b", "c"} << 1 << true << true;
        QTest::newRow("last") << QStringList{"a", "b", "c"} << 2 << true << false;
        QTest::newRow("only row") << QStringList{"a"} << 0 << false << false;
        // Row 2 is the "..." row, so forward is off even though a row follows index 1.
        QTest::newRow("before the dots") << QStringList{"a", "b", ""} << 1 << true << false;
        // An index past the end, as after the row vanished, gives neither direction.
        QTest::newRow("row gone") << QStringList{"a", "b"} << 5 << false << false;
        QTest::newRow("empty list") << QStringList{} << 0 << false << false;
    }

    void knoepfe()
    {
        QFETCH(QStringList, ids);
        QFETCH(int, listIndex);
        QFETCH(bool, zurueck);
        QFETCH(bool, vor);
        const HauptlisteFunktionen l = liste(ids);
        QCOMPARE(l.KannZurueck(listIndex), zurueck);
        QCOMPARE(l.KannVor(listIndex), vor);
    }

    void ziel_data()
    {
        QTest::addColumn<QStringList>("nachher"); // the list after storing
        QTest::addColumn<int>("anzahlVorher");
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<bool>("vor");
        QTest::addColumn<int>("ziel");
        // With the count unchanged, forward from 0 lands on 1. With one row fewer (3 to 2) it
        // stays at 0, and with one row more (3 to 4) it goes from 1 to 2. Landing on the dots, on
        // an empty list or past the end gives -1.
        QTest::newRow("forward") << QStringList{"a", "b", "c"} << 3 << 0 << true << 1;
        QTest::newRow("forward, the item dropped out") << QStringList{"a", "c"} << 3 << 0 << true << 0;
        QTest::newRow("forward, list grew") << QStringList{"a", "x", "b", "c"} << 3 << 1 << true << 2;
        QTest::newRow("forward onto the dots") << QStringList{"a", "b", ""} << 3 << 1 << true << -1;
        QTest::newRow("forward, list shrank to nothing") << QStringList{} << 3 << 1 << true << -1;
        QTest::newRow("forward beyond a list that shrank a lot") << QStringList{"a"} << 5 << 3 << true << -1;
        // Back from 2 goes to 1, and back from 1 still lands on 0 after a row dropped out. Back
        // from the first row or from beyond the end gives -1.
        QTest::newRow("back") << QStringList{"a", "b", "c"} << 3 << 2 << false << 1;
        QTest::newRow("back from the first") << QStringList{"a", "b"} << 2 << 0 << false << -1;
        QTest::newRow("back, the item dropped out") << QStringList{"a", "c"} << 3 << 1 << false << 0;
        QTest::newRow("back beyond the end") << QStringList{"a", "b"} << 9 << 7 << false << -1;
    }

    void ziel()
    {
        QFETCH(QStringList, nachher);
        QFETCH(int, anzahlVorher);
        QFETCH(int, listIndex);
        QFETCH(bool, vor);
        QFETCH(int, ziel);
        QCOMPARE(liste(nachher).Ziel(listIndex, vor, anzahlVorher), ziel);
    }
};

QTEST_GUILESS_MAIN(TestBlaettern)
#include "tst_blaettern.moc"
