// Finding a row by a text and the find-again parameters.
#include "projectlist/FindeSuche.h"

#include <QtTest>

using FindeSuche::Parameter;

// Checks FindeSuche's matching, its parameter text and its row search against fixed tables, with
// no database or window.
class TestFindeSuche : public QObject
{
    Q_OBJECT

private:
    // Rows of three cells; row 3 stands for the closing "..." row.
    static FindeSuche::Liste liste(const QList<QStringList> &zeilen)
    {
        FindeSuche::Liste l;
        l.zeilen = int(zeilen.size());
        // Always three columns; because zelle reads with value(s), a short row yields empty cells.
        l.spalten = 3;
        l.zelle = [zeilen](int z, int s) { return zeilen.at(z).value(s); };
        // A row is skipped when its first cell is exactly "..."; the lambdas hold their own copy
        // of the rows.
        l.uebergehen = [zeilen](int z) { return zeilen.at(z).value(0) == QLatin1String("..."); };
        return l;
    }

private Q_SLOTS:
    void vergleich_data()
    {
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("vergleich");
        QTest::addColumn<bool>("passt");
        using namespace FindeSuche;
        // IstGleich compares the whole cell, ignoring case.
        QTest::newRow("is like, case") << "ABC" << "abc" << int(IstGleich) << true;
        QTest::newRow("is like, whole cell") << "abcd" << "abc" << int(IstGleich) << false;
        QTest::newRow("contains") << "ABCD" << "bc" << int(Enthaelt) << true;
        QTest::newRow("starts with") << "Abstract" << "ab" << int(BeginntMit) << true;
        QTest::newRow("starts with, longer text") << "a" << "ab" << int(BeginntMit) << false;
        QTest::newRow("ends with") << "ABCD" << "cd" << int(EndetMit) << true;
        QTest::newRow("ends with, longer text") << "cd" << "bcd" << int(EndetMit) << false;
        // ß must match SS.
        QTest::newRow("umlaut") << "Größe" << "GRÖSSE" << int(IstGleich) << true;
        QTest::newRow("cyrillic") << "Жук и ёж" << "ЁЖ" << int(EndetMit) << true;
        // A u followed by a combining diaeresis must match Ü.
        QTest::newRow("decomposed umlaut") << QString::fromUtf8("Mu\xCC\x88ller") << "MÜLLER" << int(IstGleich) << true;
        QTest::newRow("greek sigma") << "ΟΔΟΣ" << "οδος" << int(IstGleich) << true;
        QTest::newRow("beyond Mac Roman is kept") << "Ω€ 5" << "€" << int(Enthaelt) << true;
        // The stored "?" must not stand in for a character that cannot be shown.
        QTest::newRow("no ? for a lost character") << "a?b" << "a€b" << int(IstGleich) << false;
        // An empty search text matches nothing.
        QTest::newRow("empty text") << "abc" << "" << int(Enthaelt) << false;
        // A comparison code outside the known ones matches nothing.
        QTest::newRow("unknown comparison") << "abc" << "abc" << 7 << false;
    }

    void vergleich()
    {
        QFETCH(QString, zelle);
        QFETCH(QString, text);
        QFETCH(int, vergleich);
        QFETCH(bool, passt);
        QCOMPARE(FindeSuche::Passt(zelle, text, vergleich), passt);
    }

    void parameter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("vergleich");
        QTest::addColumn<int>("zeile");
        QTest::addColumn<bool>("markieren");
        QTest::addColumn<QString>("such");
        // Layout: column, comparison, row, flag, and then the search text.
        QTest::newRow("plain") << "0,1,5,1,abc" << 0 << 1 << 5 << true << "abc";
        // Everything after the fourth comma is the text, commas included.
        QTest::newRow("commas in the text") << "3,2,-1,0,a,b,,c" << 3 << 2 << -1 << false << "a,b,,c";
        // The flag is true only when the field is exactly 1; 11 reads as false.
        QTest::newRow("flag only exactly 1") << "2,0,4,11,x" << 2 << 0 << 4 << false << "x";
        // Leading digits are read and the rest of the field is ignored: "4x" gives 4.
        QTest::newRow("leading numbers") << "4x,1y,7z,1,t" << 4 << 1 << 7 << true << "t";
        // Missing fields read as 0 and an empty text.
        QTest::newRow("short") << "2" << 2 << 0 << 0 << false << "";
    }

    void parameter()
    {
        QFETCH(QString, text);
        QFETCH(int, spalte);
        QFETCH(int, vergleich);
        QFETCH(int, zeile);
        QFETCH(bool, markieren);
        QFETCH(QString, such);
        const std::optional<Parameter> p = Parameter::Lese(text);
        QVERIFY(p);
        QCOMPARE(p->spalte, spalte);
        QCOMPARE(p->vergleich, vergleich);
        QCOMPARE(p->zeile, zeile);
        QCOMPARE(p->markieren, markieren);
        QCOMPARE(p->text, such);
        // Writing and reading again must give back the same text.
        const std::optional<Parameter> wieder = Parameter::Lese(p->Schreibe());
        QVERIFY(wieder);
        QCOMPARE(wieder->Schreibe(), p->Schreibe());
    }

    void leererParameter()
    {
        // An empty text gives no parameters.
        QVERIFY(!Parameter::Lese(QString()));
    }

    void suche()
    {
        const FindeSuche::Liste l = liste({{"alpha", "x", "beta"},
                                           {"gamma", "beta", "beta"},
                                           {"delta", "y", "z"},
                                           {"...", "...", "..."},
                                           {"beta", "", ""}});
        // Any column, from the top; a row is found once.
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::AlleSpalten, FindeSuche::Enthaelt, "BETA", -1), 0);
        // The start row is excluded: from row 0 the next match is row 1, and from -1 the search
        // begins at the top.
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::AlleSpalten, FindeSuche::Enthaelt, "beta", 0), 1);
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::AlleSpalten, FindeSuche::Enthaelt, "beta", 1), 4);
        // The search does not wrap around past the last row.
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::AlleSpalten, FindeSuche::Enthaelt, "beta", 4), -1);
        // One column: position k + 2.
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::ErsteSpalte + 1, FindeSuche::IstGleich, "beta", -1), 1);
        // The "..." row is never found.
        QCOMPARE(FindeSuche::Suche(l, FindeSuche::AlleSpalten, FindeSuche::Enthaelt, ".", -1), -1);
        // A position without a column searches every column.
        QCOMPARE(FindeSuche::Spalte(1, 3), -1);
        // Positions 2 to columns + 1 map to column position - 2; with 3 columns, 4 gives 2, while
        // 1 and 5 give -1.
        QCOMPARE(FindeSuche::Spalte(5, 3), -1);
        QCOMPARE(FindeSuche::Spalte(4, 3), 2);
        // Position 9 has no column, so every column is searched and "y" is found in row 2.
        QCOMPARE(FindeSuche::Suche(l, 9, FindeSuche::IstGleich, "y", -1), 2);
        // An empty list finds nothing.
        QCOMPARE(FindeSuche::Suche(liste({}), FindeSuche::AlleSpalten, FindeSuche::Enthaelt, "a", -1), -1);
    }
};

// Runs without a GUI application.
QTEST_GUILESS_MAIN(TestFindeSuche)
#include "tst_findesuche.moc"
