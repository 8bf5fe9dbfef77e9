// The order of the main list's columns.
#include "projectlist/ProjektListe.h"
#include "projectlist/ProjektSortierung.h"
#include "util/ListenModell.h"

#include <QtTest>

#include <algorithm>

// Sorts single-column lists through the list model with the main list's order, and checks the
// comparators on their own.
class TestProjektSortierung : public QObject
{
    Q_OBJECT

private:
    // The column's cells in the order the list sorts them.
    static QStringList sortiert(const QStringList &zellen, int spalte, Qt::SortOrder richtung = Qt::AscendingOrder,
                                bool punktzeile = false)
    {
        // The model gets the list's headings and the ProjektSortierung order, and only column
        // spalte is filled; the other cells stay empty.
        ListenModell m;
        m.SetzeSpalten(ProjektListe::Ueberschriften());
        m.SetzeOrdnung(ProjektSortierung::Ordnung);
        QVector<ListenModell::Zeile> zeilen;
        for (const QString &z : zellen) {
            ListenModell::Zeile r;
            r.zellen = QStringList(ProjektListe::SpaltenAnzahl, QString());
            r.zellen[spalte] = z;
            zeilen << r;
        }
        m.SetzeZeilen(zeilen);
        // The "..." row is added after the rows, as the list does when it is cut.
        if (punktzeile)
            m.AddPunktzeile();
        m.sort(spalte, richtung);
        QStringList out;
        for (int i = 0; i < m.ListCount(); ++i)
            out << m.Cell(i, spalte);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No preferences: dates in the format dd.mm.yyyy.
    }

    void reihenfolge_data()
    {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QStringList>("zellen");
        QTest::addColumn<QStringList>("aufsteigend");
        // Category columns 0 to 4 compare numbers by value and put empty cells and numbers before
        // text.
        QTest::newRow("numbers by value") << 0 << QStringList{"9", "10", "2"} << QStringList{"2", "9", "10"};
        QTest::newRow("empty before numbers") << 1 << QStringList{"10", "", "1"} << QStringList{"", "1", "10"};
        QTest::newRow("numbers before names")
            << 2 << QStringList{"Beta", "10", "alpha", "2"} << QStringList{"2", "10", "alpha", "Beta"};
        // Digit strings longer than a 64-bit integer still compare by value.
        QTest::newRow("long digit strings")
            << 3 << QStringList{"100000000000000000000", "99999999999999999999", "-99999999999999999999999", "7"}
            << QStringList{"-99999999999999999999999", "7", "99999999999999999999", "100000000000000000000"};
        QTest::newRow("leading zeros and minus")
            << 4 << QStringList{"007", "-", "-3", "7", "5-1"} << QStringList{"-3", "-", "5-1", "007", "7"};
        QTest::newRow("mixed, no cycle")
            << 0 << QStringList{"1a", "10", "2", "B 1"} << QStringList{"2", "10", "1a", "B 1"};
        // Column 7 compares dates by day, with the empty cell first.
        QTest::newRow("dates by day")
            << 7 << QStringList{"02.01.2008", "31.12.2007", "", "15.06.2007"}
            << QStringList{"", "15.06.2007", "31.12.2007", "02.01.2008"};
        // In column 10, text that is no date sorts before the dates.
        QTest::newRow("tested dates") << 10 << QStringList{"01.01.1999", "no date", "01.01.1998"}
                                      << QStringList{"no date", "01.01.1998", "01.01.1999"};
        // Title and creator sort as text without regard to letter case, so "10" comes before "9".
        QTest::newRow("title as text") << 11 << QStringList{"b", "10", "A", "9"} << QStringList{"10", "9", "A", "b"};
        QTest::newRow("creator as text") << 6 << QStringList{"Zoe", "anna", "Bert"}
                                         << QStringList{"anna", "Bert", "Zoe"};
    }

    void reihenfolge()
    {
        QFETCH(int, spalte);
        QFETCH(QStringList, zellen);
        QFETCH(QStringList, aufsteigend);
        QCOMPARE(sortiert(zellen, spalte), aufsteigend);
        QStringList absteigend = aufsteigend;
        // The exact reverse holds only because no two cells in these lists compare equal.
        std::reverse(absteigend.begin(), absteigend.end());
        QCOMPARE(sortiert(zellen, spalte, Qt::DescendingOrder), absteigend);
        // Sorting the sorted list again changes nothing.
        QCOMPARE(sortiert(aufsteigend, spalte), aufsteigend);
    }

    void punktzeileZuletzt_data()
    {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("richtung");
        // The columns are a category, the type, a date and the title.
        for (int s : {0, 5, 7, 11}) {
            QTest::addRow("column %d up", s) << s << int(Qt::AscendingOrder);
            QTest::addRow("column %d down", s) << s << int(Qt::DescendingOrder);
        }
    }

    void punktzeileZuletzt()
    {
        QFETCH(int, spalte);
        QFETCH(int, richtung);
        // "...." and "/" sort around "..." as text, numbers and dates.
        const QStringList zellen{"....", "/", "", "1", "01.01.2000", "zz"};
        const QStringList out = sortiert(zellen, spalte, Qt::SortOrder(richtung), true);
        QCOMPARE(out.size(), zellen.size() + 1);
        QCOMPARE(out.last(), QStringLiteral("..."));
        // The "..." row comes once and last, whether the sort is up or down.
        QCOMPARE(out.count(QStringLiteral("...")), 1);
    }

    // A strict order: never a before b and b before a, and no cycle.
    void strengeOrdnung()
    {
        // The cells mix signs, zeros, leading zeros, long digit strings, letter case, an umlaut
        // and a decimal point.
        const QStringList zellen{"", "-", "--", "0", "00", "-0", "1", "01", "1-2", "1a", "10", "2", "9",
                                 "99999999999999999999999", "-5", "a", "A", "b", "B 1", "ä", "Zeta", "10.5"};
        auto v = [](const QString &a, const QString &b) { return ProjektSortierung::VergleicheKategorie(a, b); };
        for (const QString &a : zellen) {
            // Each cell equals itself, swapping the arguments flips the sign, and the loops check
            // transitivity over all 22³ triples.
            QCOMPARE(v(a, a), 0);
            for (const QString &b : zellen) {
                QCOMPARE(v(a, b), -v(b, a));
                for (const QString &c : zellen) {
                    if (v(a, b) < 0 && v(b, c) < 0)
                        QVERIFY2(v(a, c) < 0, qPrintable(a + QLatin1Char(' ') + b + QLatin1Char(' ') + c));
                }
            }
        }
        // The dates include text that is no date, a date without leading zeros, and 29.02.2023, a
        // day that does not exist.
        const QStringList daten{"", "x", "01.01.2000", "1.1.2000", "31.12.1999", "29.02.2023", "02.01.2000"};
        auto d = [](const QString &a, const QString &b) { return ProjektSortierung::VergleicheDatum(a, b); };
        for (const QString &a : daten)
            for (const QString &b : daten)
                for (const QString &c : daten)
                    if (d(a, b) < 0 && d(b, c) < 0)
                        QVERIFY(d(a, c) < 0);
        // Two texts of the same day are equal.
        QCOMPARE(d(QStringLiteral("01.01.2000"), QStringLiteral("1.1.2000")), 0);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestProjektSortierung)
#include "tst_projektsortierung.moc"
