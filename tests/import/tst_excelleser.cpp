// The spreadsheet reader at its bounds: long cells keep their start, only
// the columns an import maps are kept, and workbooks that unpack to far more
// than they take on disk, or that no workbook writer makes, are refused
// with the reason.
#include "import/ExcelLeser.h"
#include "import/ImportPruefung.h"
#include "output/ExportDatei.h"
#include "support/FeindlicheMappen.h"
#include "support/RealistischeListe.h"
#include "support/TestMappen.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A four-byte UTF-8 character, so it becomes two UTF-16 units (a surrogate pair) in a QString; the
// rows use it to check that counting and cutting treat the pair as one character.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// With kEmoji, mal(kEmoji, 1000) is 1,000 characters but 2,000 QChar units long.
QString mal(const QString &text, int n)
{
    return text.repeated(n);
}

// Puts xml, unescaped, as the text of an inline-string cell A1 in row 1, so rows can pass escape
// sequences such as _x0001_ that the reader itself must decode.
QByteArray inlineZelle(const QByteArray &xml)
{
    return R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + xml + "</t></is></c></row>";
}

} // namespace

// Each slot writes a workbook into m_dir, opens it with a fresh ExcelLeser, and compares cells or
// the refusal text; a data row's file is written under the same name as the row before it.
class TestExcelLeser : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole run, removed with the object.
    QTemporaryDir m_dir;

    QString pfad(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // A cell keeps Excel::MaxZellZeichen characters: every cell an item
    // field can take comes back whole, however it is written, and a longer
    // one keeps enough to be found too long.
    void zellLaenge_data()
    {
        // zeilen holds the sheet's row XML, gemeinsam the shared-strings part (or nothing), text
        // the value A1 must read as.
        QTest::addColumn<QByteArray>("zeilen");
        QTest::addColumn<QByteArray>("gemeinsam");
        QTest::addColumn<QString>("text");
        // Passed by the rows whose cell needs no shared strings.
        const QByteArray keine;
        // Below the cap nothing is lost.
        QTest::newRow("1,000 characters") << inlineZelle(QByteArray(1000, 'a')) << keine << QString(1000, u'a');
        // Each seven-byte _x0001_ decodes to one U+0001, so 7,000 bytes of XML give 1,000
        // characters: the cap counts decoded characters, not bytes.
        QTest::newRow("1,000 escaped controls")
            << inlineZelle(QByteArray("_x0001_").repeated(1000)) << keine << QString(1000, QChar(1));
        // Each pair of escapes gives the two halves of kEmoji; all 1,000 come back, 2,000 UTF-16
        // units in all, so the cap does not count UTF-16 units either.
        QTest::newRow("1,000 emoji written as escaped surrogates")
            << inlineZelle(QByteArray("_xD83D__xDE00_").repeated(1000)) << keine << mal(kEmoji, 1000);
        // The same text written as raw UTF-8: 4,000 bytes, still 1,000 characters kept whole.
        QTest::newRow("1,000 emoji") << inlineZelle(kEmoji.repeated(1000).toUtf8()) << keine << mal(kEmoji, 1000);
        // _x005F_ decodes to a single underscore, so 7,000 bytes give 1,000 underscores.
        QTest::newRow("1,000 escaped underscores")
            << inlineZelle(QByteArray("_x005F_").repeated(1000)) << keine << QString(1000, u'_');
        // 1,001 characters are kept whole and 1,002 are cut to 1,001: one character more than
        // 1,000 is kept, enough to tell a too-long cell from one that fits.
        QTest::newRow("1,001 characters") << inlineZelle(QByteArray(1001, 'a')) << keine << QString(1001, u'a');
        QTest::newRow("1,002 characters") << inlineZelle(QByteArray(1002, 'a')) << keine << QString(1001, u'a');
        // A leading "b" then 32,766 a: the expected "b" plus 1,000 a shows the start of the cell
        // is kept and the rest dropped.
        QTest::newRow("32,767 characters, the most a cell holds")
            << inlineZelle("b" + QByteArray(32766, 'a')) << keine << QStringLiteral("b") + QString(1000, u'a');
        // 5,000 escapes decode to 5,000 characters, of which 1,001 are kept.
        QTest::newRow("5,000 escaped controls")
            << inlineZelle(QByteArray("_x0002_").repeated(5000)) << keine << QString(1001, QChar(2));
        // 1,000 a, an emoji, "zz": the 1,001st character is the emoji, kept as both its UTF-16
        // units (1,002 QChars), and "zz" is dropped.
        QTest::newRow("an emoji at the cut stays whole")
            << inlineZelle(QByteArray(1000, 'a') + kEmoji.toUtf8() + "zz") << keine
            << QString(1000, u'a') + kEmoji;
        // The runs are joined before the cut: 800 a + 800 b is 1,600 characters, kept as 800 a and
        // 201 b, 1,001 in all.
        QTest::newRow("rich text runs joined, then cut")
            << QByteArray(R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>)" + QByteArray(800, 'a')
                          + "</t></r><r><t>" + QByteArray(800, 'b') + "</t></r></is></c></row>")
            << keine << QString(800, u'a') + QString(201, u'b');
        // The cell's value 1 indexes the shared strings from zero, so it reads the second entry,
        // 5,000 c cut to 1,001.
        QTest::newRow("shared string")
            << QByteArray(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)")
            << QByteArray(R"(<sst xmlns="@main"><si><t>first</t></si><si><t>)" + QByteArray(5000, 'c')
                          + "</t></si></sst>")
            << QString(1001, u'c');
        // A number of 3,000 digits is cut like text.
        QTest::newRow("number") << QByteArray(R"(<row r="1"><c r="A1"><v>)" + QByteArray(3000, '7') + "</v></c></row>")
                                << keine << QString(1001, u'7');
        // For a formula cell of type str the stored value in <v> is read, not the formula; its
        // 1,500 escapes give 1,001 U+0003.
        QTest::newRow("formula text") << QByteArray(R"(<row r="1"><c r="A1" t="str"><f>"x"</f><v>)"
                                                    + QByteArray("_x0003_").repeated(1500) + "</v></c></row>")
                                      << keine << QString(1001, QChar(3));
    }

    // Writes one sheet from the row's XML, opens it and reads A1.
    void zellLaenge()
    {
        QFETCH(QByteArray, zeilen);
        QFETCH(QByteArray, gemeinsam);
        QFETCH(QString, text);
        const QString datei = pfad(QStringLiteral("lang.xlsx"));
        QVERIFY(TestMappen::SchreibeBlatt(datei, zeilen, gemeinsam));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        // The comparison after this holds both ways for every row: a kept text is over TextMax
        // exactly when its length reached the cap, so the 1,000-character rows must fit and the
        // cut ones must not.
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), text);
        // What is kept of a cell too long for any field is still too long.
        QCOMPARE(ImportPruefung::Laenge(text) > ImportPruefung::TextMax,
                 ImportPruefung::Laenge(text) == Excel::MaxZellZeichen);
    }

    // Parts whose names are written with a prefix read as those without.
    void praefixe()
    {
        // The package parts besides the sheet and the shared strings, which are appended next.
        QList<TestMappen::Teil> teile = TestMappen::Rahmen(true);
        // Every element carries the prefix x bound to the main namespace, so the reader has to
        // match local names within their namespace, not literal tag names.
        teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                      TestMappen::Ns(R"(<x:worksheet xmlns:x="@main"><x:sheetData><x:row r="1"><x:c r="A1" t="s">)"
                                     R"(<x:v>0</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>b</x:t></x:is></x:c>)"
                                     R"(</x:row></x:sheetData></x:worksheet>)")});
        // The one shared string is "a" with a phonetic run whose own <t> must not be joined in: A1
        // reads "a", not "ano".
        teile.append({QStringLiteral("xl/sharedStrings.xml"),
                      TestMappen::Ns(R"(<x:sst xmlns:x="@main"><x:si><x:t>a</x:t><x:rPh><x:t>no</x:t></x:rPh>)"
                                     R"(</x:si></x:sst>)")});
        const QString datei = pfad(QStringLiteral("praefixe.xlsx"));
        QVERIFY(TestMappen::SchreibeZip(datei, teile));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        // Index 0 is the first shared string.
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QStringLiteral("a"));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("B1")), QStringLiteral("b"));
    }

    // Columns right of M are not kept: no import maps them.
    void nurGeleseneSpalten()
    {
        const QString datei = pfad(QStringLiteral("breit.xlsx"));
        // M1 is the last kept column (13), N1 one past it, and XFD2 the last column a sheet can
        // have.
        QVERIFY(TestMappen::SchreibeBlatt(
            datei, R"(<row r="1"><c r="M1"><v>13</v></c><c r="N1"><v>14</v></c></row><row r="2"><c r="XFD2"><v>1</v></c></row>)"));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("M1")), QStringLiteral("13"));
        // N1 and XFD2 are dropped on reading, not merely read as empty.
        QCOMPARE(l.LeseExcelWert(QStringLiteral("N1")), QString());
        QCOMPARE(l.LeseExcelWert(QStringLiteral("XFD2")), QString());
        // The bounds count kept cells only: row 2 held just XFD2, so the last row is 1, and the
        // last column is M, 13.
        QCOMPARE(l.LetzteSpalte(), 13);
        QCOMPARE(l.LetzteZeile(), 1);
    }

    // Cells listed out of order are found; of a cell given twice the later
    // one counts.
    void zellenOhneOrdnung()
    {
        const QString datei = pfad(QStringLiteral("ordnung.xlsx"));
        // Rows come as 3, 1, 2, 1 and in row 3 B comes before A; the second row 1 gives A1 again.
        QVERIFY(TestMappen::SchreibeBlatt(datei, R"(<row r="3"><c r="B3"><v>b3</v></c><c r="A3"><v>a3</v></c></row>)"
                                                 R"(<row r="1"><c r="A1"><v>first</v></c></row>)"
                                                 R"(<row r="2"><c r="C2"><v>c2</v></c></row>)"
                                                 R"(<row r="1"><c r="A1"><v>again</v></c></row>)"));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        // Pairs of address and expected value; B1 and A2, never given, read as empty.
        const QStringList erwartet = {"A1", "again", "C2", "c2", "A3", "a3", "B3", "b3", "B1", "", "A2", ""};
        for (int i = 0; i < erwartet.size(); i += 2)
            QCOMPARE(l.LeseExcelWert(erwartet.at(i)), erwartet.at(i + 1));
        // The last row and column come from the largest kept addresses, 3 and C, whatever order
        // the rows came in.
        QCOMPARE(l.LetzteZeile(), 3);
        QCOMPARE(l.LetzteSpalte(), 3);
    }

    // Of two zip entries of one name the later one in the directory is
    // read.
    void gleicherName()
    {
        // Both entries below use this one name.
        const QString name = QStringLiteral("xl/worksheets/sheet1.xml");
        QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
        // The first entry of the name, giving A1 = 1.
        teile.append({name, TestMappen::kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)"
                                + TestMappen::kBlattFuss});
        // The second entry of the name; A1 reading "2" shows it is the one read.
        teile.append({name, TestMappen::kBlattKopf + R"(<row r="1"><c r="A1"><v>2</v></c></row>)"
                                + TestMappen::kBlattFuss});
        const QString datei = pfad(QStringLiteral("zweimal.xlsx"));
        QVERIFY(TestMappen::SchreibeZip(datei, teile));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QStringLiteral("2"));
    }

    // The workbook part is where the package's relationships say, in any
    // folder; its sheet is found from its own relationships.
    void mappeAusDenBeziehungen()
    {
        // The package relationship points to /book/main.xml from the package root; the workbook's
        // sheet has r:id "b", and its relationships list "a" first, so a reader taking the first
        // worksheet relationship would read 2 from other.xml, while "b" resolved against book/
        // gives book/sheets/first.xml and 1.
        QList<TestMappen::Teil> teile = {
            {QStringLiteral("_rels/.rels"),
             TestMappen::Ns(R"(<Relationships xmlns="@pkg"><Relationship Id="r" Type="@rel/officeDocument" )"
                            R"(Target="/book/main.xml"/></Relationships>)")},
            {QStringLiteral("book/main.xml"),
             TestMappen::Ns(R"(<workbook xmlns="@main" xmlns:r="@rel"><sheets><sheet name="S" sheetId="1" )"
                            R"(r:id="b"/></sheets></workbook>)")},
            {QStringLiteral("book/_rels/main.xml.rels"),
             TestMappen::Ns(R"(<Relationships xmlns="@pkg"><Relationship Id="a" Type="@rel/worksheet" )"
                            R"(Target="other.xml"/><Relationship Id="b" Type="@rel/worksheet" )"
                            R"(Target="sheets/first.xml"/></Relationships>)")},
            {QStringLiteral("book/other.xml"),
             TestMappen::kBlattKopf + R"(<row r="1"><c r="A1"><v>2</v></c></row>)" + TestMappen::kBlattFuss},
            {QStringLiteral("book/sheets/first.xml"),
             TestMappen::kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + TestMappen::kBlattFuss},
        };
        const QString datei = pfad(QStringLiteral("anderswo.xlsx"));
        QVERIFY(TestMappen::SchreibeZip(datei, teile));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QStringLiteral("1"));
    }

    // Workbooks beyond the bounds are refused with the reason, each in a
    // moment (bench/import/bench_excelleser times them); what stays within
    // them is read. A case is a fixture (art, with a number and a name) and
    // either the reason of the refusal ("*": any) or the cells read.
    void grenzen_data()
    {
        // art picks the fixture writer in grenzen, zahl and name are its arguments, fehler is the
        // expected refusal (empty when the workbook must be read), zellen lists address and value
        // pairs.
        QTest::addColumn<QString>("art");
        QTest::addColumn<qint64>("zahl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fehler");
        QTest::addColumn<QStringList>("zellen");
        const QString blatt = QStringLiteral("xl/worksheets/sheet1.xml");
        const QString texte = QStringLiteral("xl/sharedStrings.xml");
        // Fills ^1 of a message with the name of the part it concerns.
        const auto ersetze = [](const char *vorlage, const QString &teil) {
            return QString::fromUtf8(vorlage).replace(QLatin1String("^1"), teil);
        };
        const auto dtd = [&](const QString &teil) {
            return ersetze("The part ^1 holds a document type declaration, which no workbook needs: its entities "
                           "could unpack to gigabytes.",
                           teil);
        };
        const auto zuGross = [&](const QString &teil) {
            return ersetze("The part ^1 unpacks to more than 4 MiB, far more than a workbook needs.", teil);
        };
        // A piece over 1 MiB is always expected in the sheet.
        const QString stueck = ersetze("The part ^1 holds a text, tag or comment of more than 1 MiB, more than any cell "
                                       "of a workbook holds.",
                                       blatt);
        // The refusal for the sheet's XML outside the kept cells' texts.
        const QString uebrig = QStringLiteral(
            "The sheet holds more than 48 MiB of XML besides the texts of the cells the import reads (cells right of "
            "column M, formats, other content). Delete what the import does not need, or split the workbook into "
            "smaller ones.");
        // The cell list of the rows that expect a refusal.
        const QStringList keine;

        // Entities declared in a document type declaration, and such a
        // declaration in any part the reader reads.
        QTest::newRow("an entity of 4,000 characters 100,000 times in a cell")
            << "entitaeten" << qint64(100000) << "sheet" << dtd(blatt) << keine;
        // The same entity spread over 600,000 shared strings; the refusal names the shared-strings
        // part.
        QTest::newRow("600,000 shared strings of one entity")
            << "entitaeten" << qint64(600000) << "strings" << dtd(texte) << keine;
        // A declaration is refused even with no entities in it, in each of the four parts.
        for (const QString &teil : {QStringLiteral("_rels/.rels"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                    QStringLiteral("xl/workbook.xml"), blatt})
            QTest::addRow("a declaration without entities in %s", qPrintable(teil))
                << "dtd" << qint64(0) << teil << dtd(teil) << keine;

        // Nesting.
        QTest::newRow("2 million nested elements in a cell")
            << "tief" << qint64(2000000) << QString()
            << ersetze("The part ^1 nests its elements more than 64 deep, deeper than any workbook.", blatt) << keine;
        // The sheet's own enclosing elements plus 59 added levels reach the bound of 64 exactly,
        // so 60 go one past it while 59 are read.
        QTest::newRow("one element deeper than the bound")
            << "tief" << qint64(60) << QString()
            << ersetze("The part ^1 nests its elements more than 64 deep, deeper than any workbook.", blatt) << keine;
        QTest::newRow("elements nested to the bound") << "tief" << qint64(59) << QString() << QString()
                                                      << QStringList{"A1", "x"};

        // Parts of the zip.
        QTest::newRow("300,000 parts")
            << "teile" << qint64(300000) << QString()
            << QStringLiteral("The workbook consists of more than 10,000 parts, far more than a workbook needs.")
            << keine;
        // 9,995 added parts make, with the workbook's own, the 10,000 of the row's name: at the
        // bound, still read.
        QTest::newRow("10,000 parts") << "teile" << qint64(10000 - 5) << QString() << QString()
                                      << QStringList{"A1", "1"};
        // The name "*" makes every part large; _rels/.rels, the first part read, is the one named
        // in the refusal.
        QTest::newRow("every part near 16 MiB")
            << "gross" << qint64(16) << "*" << zuGross(QStringLiteral("_rels/.rels")) << keine;
        // zahl is shifted by 20 in grenzen, so each part here unpacks to 16,777,216 bytes.
        QTest::newRow("the workbook's relationships near 16 MiB")
            << "gross" << qint64(16) << "xl/_rels/workbook.xml.rels"
            << zuGross(QStringLiteral("xl/_rels/workbook.xml.rels")) << keine;
        // The workbook part is held to the same 4 MiB bound.
        QTest::newRow("the workbook part near 16 MiB")
            << "gross" << qint64(16) << "xl/workbook.xml" << zuGross(QStringLiteral("xl/workbook.xml")) << keine;
        // The sheet is refused by its count of tags and texts, not by the 4 MiB bound of the other
        // parts.
        const QString tokens = QStringLiteral(
            "The sheet holds more than 8,000,000 XML tags and texts, far more than the cells the import reads need "
            "(cells right of column M, formats, other content). Delete what the import does not need, or split the "
            "workbook into smaller ones.");
        // The shared strings are read before the sheet: a refusal there
        // tells what they hold.
        QTest::newRow("the shared strings near 16 MiB")
            << "gross" << qint64(16) << texte
            << QStringLiteral("The workbook's shared strings hold more than 8,000,000 XML tags and texts, far more "
                              "than the cells the import reads need (texts of other cells, formats of text runs, "
                              "phonetic guides). Split the workbook into smaller ones.")
            << keine;
        // A 16 MiB sheet gets the count message, not the 4 MiB one.
        QTest::newRow("the sheet near 16 MiB") << "gross" << qint64(16) << blatt << tokens << keine;
        // Both parts unpack to more than 4 MiB and are still read, so that bound does not apply to
        // the sheet or the shared strings.
        QTest::newRow("the sheet and the shared strings with 6 MiB of elements each")
            << "gross" << qint64(6) << blatt + QLatin1Char(',') + texte << QString() << QStringList{"A1", "1"};
        // 1 GB of elements is refused by the same count, the refusal coming in a moment.
        QTest::newRow("a sheet of 1 GB of elements no reader knows")
            << "gross" << qint64(1024) << blatt << tokens << keine;
        // The 50 MB fixture is refused with uebrig; the 45 MB one, one tenth less, is read.
        QTest::newRow("50 MB of text right of column M") << "rechts" << qint64(12500) << QString() << uebrig << keine;
        // N1 reads as empty because column N is not kept.
        QTest::newRow("45 MB of text right of column M")
            << "rechts" << qint64(11250) << QString() << QString() << QStringList{"A1", "1", "N1", ""};

        // Long texts.
        QTest::newRow("a cell of 1.1 GB") << "lang" << qint64(1100) << QString() << stueck << keine;
        // The zip entry claims 1 MiB while the cell unpacks to 1.1 GB; any non-empty reason
        // passes.
        QTest::newRow("a cell of 1.1 GB, the zip claiming 1 MiB") << "lang" << qint64(1100) << "1" << "*" << keine;
        // 17 MiB of a single cell is over the 1 MiB bound of a piece of text.
        QTest::newRow("a cell of 17 MiB") << "lang" << qint64(17) << QString() << stueck << keine;
        // One run of 1 GiB of spaces after the root element counts as one piece over 1 MiB.
        QTest::newRow("1 GiB of white space after the sheet's root")
            << "weissraum" << qint64(1024) << QString() << stueck << keine;
        // Each repeat is 1,048,569 x and an empty comment of 7 bytes, exactly 1 MiB, so every text
        // stays below the piece bound and the sheet is refused by the 48 MiB total instead.
        QTest::newRow("1 GiB of texts of 1 MiB between comments in the sheet")
            << "kommentiert" << qint64(1024) << QString() << uebrig << keine;

        // What is kept.
        QTest::newRow("65,536 rows of 128 shared-string cells")
            << "viele" << qint64(65536) << "128" << tokens << keine;
        // The refusal when kept columns A to M hold a filled cell below row 50,000.
        const QString zeilen = QStringLiteral(
            "The sheet holds filled cells in the columns A to M below row 50,000, more rows than the import reads. "
            "Split it into smaller workbooks.");
        // 50,001 rows of 13 cells pass the 50,000-row bound; 50,000 are read in full.
        QTest::newRow("more cells than are kept") << "viele" << qint64(50001) << "13" << zeilen << keine;
        // Row 50,001 was not written, so A50001 reads as empty.
        QTest::newRow("as many cells as are kept") << "viele" << qint64(50000) << "13" << QString()
                                                   << QStringList{"M50000", "s12", "A50001", ""};
        // One string too many past 650,000 is refused.
        QTest::newRow("more shared strings than are kept")
            << "strings" << qint64(650001) << "x"
            << QStringLiteral("The workbook holds more than 650,000 shared strings, more than the import reads. "
                              "Split it into smaller workbooks.")
            << keine;
        // 40,001 strings of 1,000 characters are 40,001,000 characters, just over the 40,000,000
        // bound.
        QTest::newRow("40,001 shared strings of 1,000 characters")
            << "strings" << qint64(40001) << QString(1000, u'y')
            << QStringLiteral("The workbook's shared strings hold more than 40,000,000 characters, more than the "
                              "import reads. Split the workbook into smaller ones.")
            << keine;
        // 39,999 strings are 39,999,000 characters and are read; A1 gets the first one whole.
        QTest::newRow("39,999 shared strings of 1,000 characters")
            << "strings" << qint64(39999) << QString(1000, u'y') << QString() << QStringList{"A1", QString(1000, u'y')};

        // A tag of many attributes, in every part the reader reads: the XML
        // reader compares each attribute with every one before it.
        const auto attribute = [&](const QString &teil) {
            // The refusal for a tag of more than 256 attributes in a given part.
            return ersetze("The part ^1 holds a tag with more than 256 attributes, far more than any tag of a "
                           "workbook holds.",
                           teil);
        };
        // Each of the five parts refuses one attribute past 256.
        for (const QString &teil : {QStringLiteral("_rels/.rels"), QStringLiteral("xl/workbook.xml"),
                                    QStringLiteral("xl/_rels/workbook.xml.rels"), texte, blatt})
            QTest::addRow("a tag of 257 attributes in %s", qPrintable(teil))
                << "attribute" << qint64(257) << teil << attribute(teil) << keine;
        // The root tags hold their namespace declarations besides: the
        // sheet's one, the workbook's two.
        QTest::newRow("a tag of 256 attributes in the sheet")
            << "attribute" << qint64(255) << blatt << QString() << QStringList{"A1", "s"};
        // The sheet's 255 attributes plus its one namespace declaration, and the workbook's 254
        // plus its two, come to exactly 256: at the bound, read.
        QTest::newRow("a tag of 256 attributes in the workbook part")
            << "attribute" << qint64(254) << "xl/workbook.xml" << QString() << QStringList{"A1", "s"};
        // Refusing at the 257th attribute stops the comparison of every attribute with those
        // before it, which for 136,000 would be about 9.2 billion comparisons.
        QTest::newRow("a tag of 136,000 attributes in the package's relationships")
            << "attribute" << qint64(136000) << "_rels/.rels" << attribute(QStringLiteral("_rels/.rels")) << keine;
        // A quote inside a processing instruction is text to the parser: it
        // hides no tag from the bound.
        for (const QString &teil : {QStringLiteral("_rels/.rels"), QStringLiteral("xl/workbook.xml"), texte, blatt}) {
            // One instruction with a lone double quote and one with a lone single quote, before
            // each part; instruction and part are joined by "|" and split again in grenzen.
            for (const char *anweisung : {"<?x \"?>", "<?x '?>"})
                QTest::addRow("%s, then a tag of 1,000 attributes in %s", anweisung, qPrintable(teil))
                    << "anweisung" << qint64(1000) << QString::fromLatin1(anweisung) + QLatin1Char('|') + teil
                    << attribute(teil) << keine;
        }
        // Nor is a bracket in one the start of anything: the attributes of
        // the tags after it are no tag's.
        QByteArray reihen = "<?x [?>";
        // 300 numbered rows follow the instruction holding a bracket.
        for (int z = 1; z <= 300; ++z)
            reihen += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(z).toLatin1();
        // Both ends read, so the bracket swallowed none of the rows.
        QTest::newRow("<?x [?>, then 300 rows")
            << "blatt" << qint64(0) << QString::fromLatin1(reihen) << QString()
            << QStringList{"A1", "1", "A300", "300"};
        // Within every bound, read in a moment (bench_excelleser times it).
        QTest::newRow("30,000 tags of 256 attributes in the sheet")
            << "attributtags" << qint64(30000) << "256" << QString() << QStringList{"A1", "1"};
        // An attribute value of 70,000 bytes makes the tag longer than 64 KB (65,536 bytes).
        QTest::newRow("a tag of 70 KB in the sheet")
            << "blatt" << qint64(0)
            << QString::fromLatin1(R"(<row r="1"><c r="A1" x=")" + QByteArray(70000, 'x') + R"("><v>1</v></c></row>)")
            << ersetze("The part ^1 holds a tag of more than 64 KB, far more than any tag of a workbook holds.", blatt)
            << keine;

        // Different names, each kept by the XML parser till the end of its
        // part: a workbook's part uses a few dozen.
        const auto namen = [&](const QString &teil) {
            // The refusal for more than 10,000 different names in a part.
            return ersetze("The part ^1 holds more than 10,000 different names of elements and attributes, far "
                           "more than any workbook uses.",
                           teil);
        };
        // name tells the part and the kind of name, split at "|" in grenzen.
        QTest::newRow("10,001 different attribute names in the sheet")
            << "namen" << qint64(10001) << "sheet|attributes" << namen(blatt) << keine;
        // Element names are counted the same as attribute names.
        QTest::newRow("10,001 different element names in the sheet")
            << "namen" << qint64(10001) << "sheet|elements" << namen(blatt) << keine;
        // The shared strings are held to the same bound of names.
        QTest::newRow("10,001 different element names in the shared strings")
            << "namen" << qint64(10001) << "strings|elements" << namen(texte) << keine;
        // 9,900 names, with the part's own, stay within 10,000 and are read.
        QTest::newRow("9,900 different attribute names in the sheet")
            << "namen" << qint64(9900) << "sheet|attributes" << QString() << QStringList{"A1", "s"};

        // Rows: at most 50,000, however few cells they hold.
        QTest::newRow("50,001 rows of one cell") << "duenn" << qint64(50001) << QString() << zeilen << keine;
        // 50,000 rows of one cell are read; row 50,001 is empty.
        QTest::newRow("50,000 rows of one cell")
            << "duenn" << qint64(50000) << QString() << QString() << QStringList{"A50000", "1", "A50001", ""};
        // One filled cell below row 50,000 is enough to refuse, however few rows hold cells.
        QTest::newRow("one cell, in row 50,001")
            << "blatt" << qint64(0) << R"(<row r="50001"><c r="A50001"><v>1</v></c></row>)" << zeilen << keine;
        // Column M is kept, so a cell in the sheet's last row is refused.
        QTest::newRow("one cell, in the sheet's last row")
            << "blatt" << qint64(0) << R"(<row r="1048576"><c r="M1048576"><v>1</v></c></row>)" << zeilen << keine;
        // Empty cells, an empty inline string and a cell right of M below row 50,000 hold nothing
        // kept, so the sheet is read.
        QTest::newRow("below row 50,000 only empty cells and cells right of M")
            << "blatt" << qint64(0)
            << R"(<row r="50000"><c r="A50000"><v>1</v></c></row><row r="50001"><c r="A50001"/>)"
               R"(<c r="B50001" t="inlineStr"><is><t></t></is></c><c r="N50001"><v>1</v></c></row>)"
            << QString() << QStringList{"A50000", "1", "N50001", ""};
        // Rows without a number after the largest an int holds: the count
        // must not overflow and wrap to rows that are not read.
        QTest::newRow("rows without a number after row 2147483647")
            << "blatt" << qint64(0) << R"(<row r="2147483647"/><row/><row><c><v>1</v></c></row>)" << zeilen
            << keine;
        // Rows past the bound that hold no cells do not lead to a refusal.
        QTest::newRow("empty rows without a number after row 2147483647")
            << "blatt" << qint64(0) << R"(<row r="1"><c><v>1</v></c></row><row r="2147483647"/><row/><row/>)"
            << QString() << QStringList{"A1", "1"};

        // A file cut short is a damaged workbook; a file of another kind is
        // no workbook at all.
        QTest::newRow("a workbook cut short")
            << "abgeschnitten" << qint64(300) << QString()
            << QStringLiteral("The workbook is damaged or incomplete.") << keine;
        // Tab-separated text under an .xlsx name.
        QTest::newRow("a text file") << "text" << qint64(0) << QString()
                                     << QStringLiteral("The file is not a workbook.") << keine;
    }

    // A stretch of zeros in the compressed bytes of the sheet is damage,
    // whatever the XML its bytes unpack to looks like: here elements nested
    // deeper than any workbook, or a text longer than any cell, before the
    // unpacking fails.
    void genullt_data()
    {
        // anteil is where in the sheet's compressed bytes the zeros start, as a fraction; bytes is
        // how many are zeroed.
        QTest::addColumn<double>("anteil");
        QTest::addColumn<qint64>("bytes");
        // Pairs of zero count and position; 16,384 bytes are zeroed at three places.
        const QList<QPair<qint64, double>> stellen = {{64, 0.35},    {512, 0.2},     {512, 0.8},
                                                      {4096, 0.075}, {4096, 0.675},  {16384, 0.05},
                                                      {16384, 0.3},  {16384, 0.55}};
        // Each row is named from its pair, such as "512 zero bytes at 0.2 of the sheet".
        for (const auto &[bytes, anteil] : stellen)
            QTest::addRow("%lld zero bytes at %g of the sheet", bytes, anteil) << anteil << bytes;
    }

    // Exports 2,000 realistic items with the program's own writer, so the sheet is really
    // compressed, then zeroes a block of it.
    void genullt()
    {
        QFETCH(double, anteil);
        QFETCH(qint64, bytes);
        const QString datei = pfad(QStringLiteral("genullt.xlsx"));
        QVERIFY(Exportieren::SchreibeExcelDatei(datei, RealistischeListe(2000)));
        QVERIFY(FeindlicheMappen::NulleBlock(datei, QStringLiteral("xl/worksheets/sheet1.xml"), anteil, bytes));
        ExcelLeser l;
        QVERIFY(!l.Oeffne(datei));
        QCOMPARE(l.Fehler(),
                 QStringLiteral("The workbook is damaged: its part xl/worksheets/sheet1.xml cannot be unpacked."));
    }

    // Builds the fixture named by art, checks it is small on disk, then expects either the listed
    // cells or the refusal.
    void grenzen()
    {
        QFETCH(QString, art);
        QFETCH(qint64, zahl);
        QFETCH(QString, name);
        QFETCH(QString, fehler);
        QFETCH(QStringList, zellen);
        const QString datei = pfad(QStringLiteral("grenze.xlsx"));
        if (art == QLatin1String("entitaeten")) {
            // Each entity is 4,000 characters long, used zahl times in the part given by name.
            QVERIFY(TestMappen::SchreibeEntitaeten(datei, name, 4000, zahl));
        } else if (art == QLatin1String("dtd")) {
            QVERIFY(TestMappen::SchreibeMitDtd(datei, name));
        } else if (art == QLatin1String("tief")) {
            QVERIFY(TestMappen::SchreibeVerschachtelt(datei, zahl));
        } else if (art == QLatin1String("teile")) {
            QVERIFY(TestMappen::SchreibeVieleTeile(datei, int(zahl)));
        } else if (art == QLatin1String("gross")) {
            // zahl is in MiB: 16 << 20 is 16,777,216 bytes.
            QVERIFY(TestMappen::SchreibeGrosseTeile(datei, name, zahl << 20));
        } else if (art == QLatin1String("lang")) {
            // 1,100 << 20 is 1,153,433,600 bytes of cell; name "1" gives the 1,048,576 bytes the
            // zip claims.
            QVERIFY(TestMappen::SchreibeLangeZelle(datei, zahl << 20, qint64(name.toInt()) << 20));
        } else if (art == QLatin1String("rechts")) {
            QVERIFY(TestMappen::SchreibeTextRechts(datei, zahl, 4000));
        } else if (art == QLatin1String("attribute")) {
            QVERIFY(FeindlicheMappen::SchreibeVieleAttribute(datei, name, zahl));
        } else if (art == QLatin1String("anweisung")) {
            const QStringList teile = name.split(QLatin1Char('|'));
            // teile.at(0) is the processing instruction, teile.at(1) the part it goes in.
            QVERIFY(FeindlicheMappen::SchreibeVieleAttribute(datei, teile.at(1), zahl, teile.at(0).toLatin1()));
        } else if (art == QLatin1String("weissraum") || art == QLatin1String("kommentiert")) {
            // The single cell A1 = 1 that both fixtures hold.
            const QByteArray zeile = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
            QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
            // After the whole sheet come zahl runs of 1 MiB of spaces; kommentiert instead puts
            // its runs between the head and the row.
            if (art == QLatin1String("weissraum"))
                teile.append(TestMappen::Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"),
                                                    TestMappen::kBlattKopf + zeile + TestMappen::kBlattFuss,
                                                    QByteArray(1 << 20, ' '), zahl, QByteArray()));
            else
                teile.append(TestMappen::Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"), TestMappen::kBlattKopf,
                                                    QByteArray((1 << 20) - 7, 'x') + "<!---->", zahl,
                                                    zeile + TestMappen::kBlattFuss));
            // Writes the parts built above as the zip.
            QVERIFY(TestMappen::SchreibeZip(datei, teile));
        } else if (art == QLatin1String("attributtags")) {
            // zahl tags of name.toInt() attributes each.
            QVERIFY(FeindlicheMappen::SchreibeAttributTags(datei, zahl, name.toInt()));
        } else if (art == QLatin1String("namen")) {
            const QStringList wo = name.split(QLatin1Char('|'));
            // The second field chooses element names over attribute names.
            QVERIFY(FeindlicheMappen::SchreibeVieleNamen(datei, wo.at(0), wo.at(1) == QLatin1String("elements"), zahl));
        } else if (art == QLatin1String("duenn")) {
            QVERIFY(FeindlicheMappen::SchreibeDuenneZeilen(datei, zahl));
        } else if (art == QLatin1String("blatt")) {
            // For blatt the name holds the rows' XML itself.
            QVERIFY(TestMappen::SchreibeBlatt(datei, name.toLatin1()));
        } else if (art == QLatin1String("abgeschnitten")) {
            QVERIFY(FeindlicheMappen::SchreibeAbgeschnitten(datei, zahl));
        } else if (art == QLatin1String("text")) {
            // A plain text file, no zip at all.
            const QByteArray text = "Type\tTitle\nError\tA title\n";
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(text), qint64(text.size()));
            QVERIFY(f.flush());
        } else if (art == QLatin1String("viele")) {
            // zahl rows of name.toInt() cells each.
            QVERIFY(TestMappen::SchreibeVieleZellen(datei, zahl, name.toInt()));
        } else {
            // The remaining kind is "strings": name is the text of each of the zahl shared
            // strings.
            QVERIFY(TestMappen::SchreibeVieleStrings(datei, name.toUtf8(), zahl));
        }
        // << binds tighter than <, so this is size < 4,194,304: every refusal is about what the
        // file unpacks to, not its size on disk; the fixture of many parts is left out of this
        // check.
        if (art != QLatin1String("teile"))
            QVERIFY(QFileInfo(datei).size() < 4 << 20);

        ExcelLeser l;
        // Opened once; the result and Fehler decide which branch checks what.
        const bool gelesen = l.Oeffne(datei);
        // An empty fehler means the workbook must open and each listed cell must read as given.
        if (fehler.isEmpty()) {
            QVERIFY2(gelesen, qPrintable(l.Fehler()));
            for (int i = 0; i < zellen.size(); i += 2)
                QCOMPARE(l.LeseExcelWert(zellen.at(i)), zellen.at(i + 1));
            return;
        }
        // From here on the workbook must be refused.
        QVERIFY(!gelesen);
        // "*" accepts any reason, checked only to be non-empty below.
        if (fehler != QLatin1String("*"))
            QCOMPARE(l.Fehler(), fehler);
        QVERIFY(!l.Fehler().isEmpty());
        // A refused workbook leaves nothing read: no last row, and A1 empty.
        QCOMPARE(l.LetzteZeile(), 0);
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QString());
    }
};

// Runs the tests with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(TestExcelLeser)
#include "tst_excelleser.moc"
