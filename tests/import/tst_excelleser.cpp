// The spreadsheet reader at its bounds: long cells keep their start, only
// the columns an import maps are kept, and workbooks that unpack to far more
// than they take on disk are refused.
#include "import/ExcelLeser.h"
#include "import/ImportPruefung.h"
#include "support/TestMappen.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

QString mal(const QString &text, int n)
{
    return text.repeated(n);
}

QByteArray inlineZelle(const QByteArray &xml)
{
    return R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + xml + "</t></is></c></row>";
}

} // namespace

class TestExcelLeser : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString pfad(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // A cell keeps Excel::MaxZellZeichen characters: every cell an item
    // field can take comes back whole, however it is written, and a longer
    // one keeps enough to be found too long.
    void zellLaenge_data()
    {
        QTest::addColumn<QByteArray>("zeilen");
        QTest::addColumn<QByteArray>("gemeinsam");
        QTest::addColumn<QString>("text");
        const QByteArray keine;
        QTest::newRow("1,000 characters") << inlineZelle(QByteArray(1000, 'a')) << keine << QString(1000, u'a');
        QTest::newRow("1,000 escaped controls")
            << inlineZelle(QByteArray("_x0001_").repeated(1000)) << keine << QString(1000, QChar(1));
        QTest::newRow("1,000 emoji written as escaped surrogates")
            << inlineZelle(QByteArray("_xD83D__xDE00_").repeated(1000)) << keine << mal(kEmoji, 1000);
        QTest::newRow("1,000 emoji") << inlineZelle(kEmoji.repeated(1000).toUtf8()) << keine << mal(kEmoji, 1000);
        QTest::newRow("1,000 escaped underscores")
            << inlineZelle(QByteArray("_x005F_").repeated(1000)) << keine << QString(1000, u'_');
        QTest::newRow("1,001 characters") << inlineZelle(QByteArray(1001, 'a')) << keine << QString(1001, u'a');
        QTest::newRow("1,002 characters") << inlineZelle(QByteArray(1002, 'a')) << keine << QString(1001, u'a');
        QTest::newRow("5 million characters")
            << inlineZelle("b" + QByteArray(5000000, 'a')) << keine << QStringLiteral("b") + QString(1000, u'a');
        QTest::newRow("5,000 escaped controls")
            << inlineZelle(QByteArray("_x0002_").repeated(5000)) << keine << QString(1001, QChar(2));
        QTest::newRow("an emoji at the cut stays whole")
            << inlineZelle(QByteArray(1000, 'a') + kEmoji.toUtf8() + "zz") << keine
            << QString(1000, u'a') + kEmoji;
        QTest::newRow("rich text runs joined, then cut")
            << QByteArray(R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>)" + QByteArray(800, 'a')
                          + "</t></r><r><t>" + QByteArray(800, 'b') + "</t></r></is></c></row>")
            << keine << QString(800, u'a') + QString(201, u'b');
        QTest::newRow("shared string")
            << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)")
            << QByteArray(R"(<sst xmlns="@main"><si><t>first</t></si><si><t>)" + QByteArray(5000, 'c')
                          + "</t></si></sst>")
            << QString(1001, u'c');
        QTest::newRow("number") << QByteArray(R"(<row r="1"><c r="A1"><v>)" + QByteArray(3000, '7') + "</v></c></row>")
                                << keine << QString(1001, u'7');
        QTest::newRow("formula text") << QByteArray(R"(<row r="1"><c r="A1" t="str"><f>"x"</f><v>)"
                                                    + QByteArray("_x0003_").repeated(1500) + "</v></c></row>")
                                      << keine << QString(1001, QChar(3));
    }

    void zellLaenge()
    {
        QFETCH(QByteArray, zeilen);
        QFETCH(QByteArray, gemeinsam);
        QFETCH(QString, text);
        const QString datei = pfad(QStringLiteral("lang.xlsx"));
        QVERIFY(TestMappen::SchreibeBlatt(datei, zeilen, gemeinsam));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), text);
        // What is kept of a cell too long for any field is still too long.
        QCOMPARE(ImportPruefung::Laenge(text) > ImportPruefung::TextMax,
                 ImportPruefung::Laenge(text) == Excel::MaxZellZeichen);
    }

    // Columns right of M are not kept: no import maps them.
    void nurGeleseneSpalten()
    {
        const QString datei = pfad(QStringLiteral("breit.xlsx"));
        QVERIFY(TestMappen::SchreibeBlatt(
            datei, R"(<row r="1"><c r="M1"><v>13</v></c><c r="N1"><v>14</v></c></row><row r="2"><c r="XFD2"><v>1</v></c></row>)"));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("M1")), QStringLiteral("13"));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("N1")), QString());
        QCOMPARE(l.LeseExcelWert(QStringLiteral("XFD2")), QString());
        QCOMPARE(l.LetzteSpalte(), 13);
        QCOMPARE(l.LetzteZeile(), 1);
    }

    // Cells listed out of order are found; of a cell given twice the later
    // one counts.
    void zellenOhneOrdnung()
    {
        const QString datei = pfad(QStringLiteral("ordnung.xlsx"));
        QVERIFY(TestMappen::SchreibeBlatt(datei, R"(<row r="3"><c r="B3"><v>b3</v></c><c r="A3"><v>a3</v></c></row>)"
                                                 R"(<row r="1"><c r="A1"><v>first</v></c></row>)"
                                                 R"(<row r="2"><c r="C2"><v>c2</v></c></row>)"
                                                 R"(<row r="1"><c r="A1"><v>again</v></c></row>)"));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        const QStringList erwartet = {"A1", "again", "C2", "c2", "A3", "a3", "B3", "b3", "B1", "", "A2", ""};
        for (int i = 0; i < erwartet.size(); i += 2)
            QCOMPARE(l.LeseExcelWert(erwartet.at(i)), erwartet.at(i + 1));
        QCOMPARE(l.LetzteZeile(), 3);
        QCOMPARE(l.LetzteSpalte(), 3);
    }

    // Workbooks beyond the bounds are refused with the reason; what stays
    // within them is read.
    void grenzen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<qint64>("zeilen");
        QTest::addColumn<int>("spalten");
        QTest::addColumn<qint64>("angegeben");
        QTest::addColumn<QString>("fehler");
        const QString teilZuGross = QStringLiteral("The part xl/worksheets/sheet1.xml unpacks to more than 16 MiB.");
        QTest::newRow("a cell of 1.1 GB") << "lang" << qint64(1100) << 0 << qint64(0) << teilZuGross;
        QTest::newRow("a cell of 1.1 GB, the zip claiming 1 MiB")
            << "lang" << qint64(1100) << 0 << qint64(1 << 20) << "*";
        QTest::newRow("a cell of 17 MiB") << "lang" << qint64(17) << 0 << qint64(0) << teilZuGross;
        QTest::newRow("65,536 rows of 128 shared-string cells")
            << "viele" << qint64(65536) << 128 << qint64(0) << teilZuGross;
        QTest::newRow("more cells than are kept")
            << "viele" << qint64(50001) << 13 << qint64(0)
            << QStringLiteral("The sheet holds more than 650000 cells in the columns read.");
        QTest::newRow("as many cells as are kept") << "viele" << qint64(50000) << 13 << qint64(0) << QString();
        QTest::newRow("more shared strings than are kept")
            << "strings" << qint64(650001) << 0 << qint64(0)
            << QStringLiteral("The workbook holds more than 650000 shared strings.");
    }

    void grenzen()
    {
        QFETCH(QString, art);
        QFETCH(qint64, zeilen);
        QFETCH(int, spalten);
        QFETCH(qint64, angegeben);
        QFETCH(QString, fehler);
        const QString datei = pfad(QStringLiteral("grenze.xlsx"));
        if (art == QLatin1String("lang")) {
            QVERIFY(TestMappen::SchreibeLangeZelle(datei, zeilen << 20, angegeben));
        } else if (art == QLatin1String("viele")) {
            QVERIFY(TestMappen::SchreibeVieleZellen(datei, zeilen, spalten, angegeben));
        } else {
            QList<TestMappen::Teil> teile = TestMappen::Rahmen(true);
            teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                          TestMappen::kBlattKopf + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                              + TestMappen::kBlattFuss});
            teile.append(TestMappen::Wiederholt(QStringLiteral("xl/sharedStrings.xml"),
                                                TestMappen::Ns(R"(<sst xmlns="@main">)"), "<si><t>x</t></si>", zeilen,
                                                "</sst>"));
            QVERIFY(TestMappen::SchreibeZip(datei, teile));
        }
        QVERIFY(QFileInfo(datei).size() < 4 << 20);

        ExcelLeser l;
        const bool gelesen = l.Oeffne(datei);
        if (fehler.isEmpty()) {
            QVERIFY2(gelesen, qPrintable(l.Fehler()));
            QCOMPARE(l.LetzteZeile(), int(zeilen));
            QCOMPARE(l.LetzteSpalte(), spalten);
            QCOMPARE(l.LeseExcelWert(QStringLiteral("M%1").arg(zeilen)), QStringLiteral("s12"));
            return;
        }
        QVERIFY(!gelesen);
        if (fehler != QLatin1String("*"))
            QCOMPARE(l.Fehler(), fehler);
        QVERIFY(!l.Fehler().isEmpty());
        QCOMPARE(l.LetzteZeile(), 0);
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QString());
    }
};

QTEST_GUILESS_MAIN(TestExcelLeser)
#include "tst_excelleser.moc"
