// The import dialogs on files at the edges: workbooks that unpack to far
// more than they take, workbooks that no longer read, cells far longer than
// any field.
#include "ImportFenster.h"

#include "import/ExcelLeser.h"
#include "import/ui/ImportDialogExcel.h"
#include "output/ExportDatei.h"
#include "support/RealistischeListe.h"
#include "support/TestMappen.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace FensterTest;
using namespace ImportFenster;

namespace {

// The first line of each message for an unreadable workbook; excelNichtLesbar expects this line, a
// newline, and then the reason from its data row.
const QString kNichtLesbar = QStringLiteral("It is not possible to read the Excel-File.");

} // namespace

// QTest runs init before each test function and before each of its data rows, and cleanup after,
// so every row starts from a new m_u.Beginne() with the import data filled in.
class TestImportGrenzen : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

private Q_SLOTS:
    // A QVERIFY that fails here fails the current row before the test body runs.
    void init()
    {
        QVERIFY(m_u.Beginne());
        QVERIFY(ImportDaten::Fuelle());
    }

    void cleanup()
    {
        m_u.Ende();
    }

    // A workbook that does not read is told once, when it is chosen, with
    // the reason in a second line; the dialog opened again with it
    // remembered shows an empty preview and no message, until the user asks
    // for the workbook again with Update.
    void excelNichtLesbar_data()
    {
        // "art" picks how Book.xlsx is written, and "grund" is the reason line expected after
        // kNichtLesbar.
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("not a workbook") << "text" << "The file is not a workbook.";
        // qint64(1100) << 20 is 1,153,433,600 bytes in one cell, far past the 1 MiB that the
        // reason names.
        QTest::newRow("a cell of 1.1 GB")
            << "lang"
            << "The part xl/worksheets/sheet1.xml holds a text, tag or comment of more than 1 MiB, more than any "
               "cell of a workbook holds.";
        // 65,536 rows × 128 cells gives 8,388,608 cells, which is past the 8,000,000 tags and
        // texts that the reason names.
        QTest::newRow("65,536 rows of 128 cells")
            << "viele"
            << "The sheet holds more than 8,000,000 XML tags and texts, far more than the cells the import reads "
               "need (cells right of column M, formats, other content). Delete what the import does not need, or "
               "split the workbook into smaller ones.";
        // 4,000 characters referenced 100,000 times would expand to 400,000,000 characters.
        QTest::newRow("an entity of 4,000 characters 100,000 times in a cell")
            << "entitaeten"
            << "The part xl/worksheets/sheet1.xml holds a document type declaration, which no workbook needs: its "
               "entities could unpack to gigabytes.";
        // This row writes a readable one-row sheet and damages it only after the dialog has read
        // it, so its message first comes from Update.
        QTest::newRow("a workbook that broke after it was read")
            << "kaputt" << "The workbook is damaged: its part xl/worksheets/sheet1.xml cannot be unpacked.";
    }

    void excelNichtLesbar()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        const QString pfad = m_u.dir.filePath(QStringLiteral("Book.xlsx"));
        if (art == QLatin1String("text"))
            QVERIFY(TestFiles::write(pfad, "Error\tTitle\n"));
        else if (art == QLatin1String("lang"))
            QVERIFY(TestMappen::SchreibeLangeZelle(pfad, qint64(1100) << 20));
        else if (art == QLatin1String("viele"))
            QVERIFY(TestMappen::SchreibeVieleZellen(pfad, 65536, 128));
        else if (art == QLatin1String("entitaeten"))
            QVERIFY(TestMappen::SchreibeEntitaeten(pfad, QStringLiteral("sheet"), 4000, 100000));
        else
            QVERIFY(TestMappen::SchreibeBlatt(pfad, R"(<row r="1"><c r="L1"><v>Title</v></c></row>)"));
        // For the "text" row, the expected prompt is kNichtLesbar, a newline, then "The file is
        // not a workbook.".
        const QString nachricht = kNichtLesbar + QLatin1Char('\n') + grund;

        // MitDatei opens the Excel import dialog with pfad already chosen; that first read is when
        // any message appears.
        ImportDialogExcel *d = MitDatei<ImportDialogExcel>(m_u, Befehl::ImportierenExcel, pfad);
        QVERIFY(d);
        QStringList erwartet;
        // The damaged row still read fine on opening, so it shows one row and no message; every
        // other row failed at once with one message and an empty preview.
        if (art == QLatin1String("kaputt")) {
            QCOMPARE(d->Hauptliste()->ListCount(), 1);
            // The sheet's compressed bytes damaged, the zip's directory whole.
            QByteArray bytes = TestFiles::read(pfad);
            // indexOf gives -1 when the name is missing, and blatt > 0 rules that out; the bytes
            // changed start 30 past the found name.
            const qsizetype blatt = bytes.indexOf("xl/worksheets/sheet1.xml");
            QVERIFY(blatt > 0);
            // Applying ~ flips every bit, so each of the 30 bytes is sure to change.
            for (qsizetype i = blatt + 30; i < blatt + 60; ++i)
                bytes[i] = char(~bytes.at(i));
            QVERIFY(TestFiles::write(pfad, bytes));
        } else {
            erwartet << nachricht;
            QCOMPARE(d->Hauptliste()->ListCount(), 0);
        }
        // For "kaputt", erwartet is still empty here because nothing has been told yet.
        QCOMPARE(m_u.prompts->messages(), erwartet);
        d->close();

        // Opened again, the dialog names the remembered pfad but shows no rows and adds no
        // message, so the expected list is unchanged.
        auto *wieder = Oeffne<ImportDialogExcel>(Befehl::ImportierenExcel);
        QVERIFY(wieder);
        QVERIFY(wieder->isVisible());
        QCOMPARE(m_u.prompts->messages(), erwartet);
        QCOMPARE(wieder->ImportDatei(), pfad);
        QCOMPARE(Knopf(wieder, "Datei")->text(), QStringLiteral("Book.xlsx"));
        QCOMPARE(wieder->Hauptliste()->ListCount(), 0);
        // With an empty preview there is nothing to import, and OK stays disabled.
        QVERIFY(!Knopf(wieder, "OK")->isEnabled());

        // GetExcel reads the remembered workbook again; every row, the damaged one included, now
        // adds its message exactly once and leaves the preview empty.
        Knopf(wieder, "GetExcel")->click();
        erwartet << nachricht;
        QCOMPARE(m_u.prompts->messages(), erwartet);
        QCOMPARE(wieder->Hauptliste()->ListCount(), 0);
    }

    // The list's own export of 50,000 full rows of realistic items (a sheet
    // of about 47 MB) reads back into the preview whole, cell by cell.
    void excel50000Zeilen()
    {
        const int zeilen = 50000;
        const QString pfad = m_u.dir.filePath(QStringLiteral("Items.xlsx"));
        QString fehler;
        // If the export fails, fehler carries its reason into the test log.
        QVERIFY2(Exportieren::SchreibeExcelDatei(pfad, RealistischeListe(zeilen), {}, &fehler), qPrintable(fehler));

        ImportDialogExcel *d = MitDatei<ImportDialogExcel>(m_u, Befehl::ImportierenExcel, pfad);
        QVERIFY(d);
        // The whole 50,000-row sheet reads without a single message.
        QCOMPARE(m_u.prompts->messages(), QStringList());
        dclistbox *l = d->Hauptliste();
        QCOMPARE(l->ListCount(), zeilen);
        // Checks all 50,000 × kSpalten cells; QFAIL stops at the first mismatch and names the row,
        // the column and both texts.
        for (int z = 0; z < zeilen; ++z) {
            const QStringList erwartet = RealistischeListe::Zeile(z);
            for (int s = 0; s < RealistischeListe::kSpalten; ++s) {
                if (l->Cell(z, s) != erwartet.at(s))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\" instead of \"%4\"")
                                         .arg(z)
                                         .arg(s)
                                         .arg(l->Cell(z, s), erwartet.at(s))));
            }
        }
    }

    // A cell far longer than any field keeps enough to be marked too long.
    void excelLangeZelle()
    {
        const QString pfad = m_u.dir.filePath(QStringLiteral("Long.xlsx"));
        // The row has Title in column L and 100,000 'x' in column M, both as inline strings;
        // counted from 0, L and M are list columns 11 and 12.
        QVERIFY(TestMappen::SchreibeBlatt(pfad, R"(<row r="1"><c r="L1" t="inlineStr"><is><t>Title</t></is></c>)"
                                                R"(<c r="M1" t="inlineStr"><is><t>)"
                                                    + QByteArray(100000, 'x') + "</t></is></c></row>"));
        ImportDialogExcel *d = MitDatei<ImportDialogExcel>(m_u, Befehl::ImportierenExcel, pfad);
        QVERIFY(d);
        QVERIFY(m_u.prompts->messages().isEmpty());
        dclistbox *l = d->Hauptliste();
        QCOMPARE(l->ListCount(), 1);
        QCOMPARE(l->Cell(0, 11), QStringLiteral("Title"));
        // The reader keeps only Excel::MaxZellZeichen characters of the cell, which is still
        // enough for the length check to mark it bold.
        QCOMPARE(l->Cell(0, 12), QString(Excel::MaxZellZeichen, u'x'));
        QVERIFY(l->CellBold(0, 12));
        QVERIFY(!l->CellBold(0, 11));
        // With a cell marked, OK stays disabled.
        QVERIFY(!Knopf(d, "OK")->isEnabled());
    }

    // A text file, an XML file or clipboard text beyond a bound of the
    // import is told with the bound, once, and leaves the preview empty and
    // OK disabled; with a source inside the bounds read next, the preview
    // shows it.
    void quelleZuGross_data()
    {
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("nachricht");
        // 50,001 rows is one more than the 50,000 that the message names.
        QTest::newRow("text file of 50,001 rows")
            << "text"
            << "It is not possible to read the file \"rows.txt\". The file holds more than 50,000 rows, more than "
               "the import reads. Split it into smaller files.";
        // A tag with 100,000 attributes is far past the 256 that the message names.
        QTest::newRow("XML file with a tag of 100,000 attributes")
            << "xml"
            << "It is not possible to read the XML-File.\nThe file holds a tag with more than 256 attributes, more "
               "than any list needs.";
        QTest::newRow("clipboard text of 50,001 rows")
            << "clipboard"
            << "It is not possible to read the clipboard.\nThe clipboard holds more than 50,000 rows, more than the "
               "import reads. Copy fewer rows at a time.";
    }

    void quelleZuGross()
    {
        QFETCH(QString, quelle);
        QFETCH(QString, nachricht);
        // One record with "A title" in field 11, the cell that the last check reads; repeated, it
        // makes the long sources.
        const QByteArray zeile = Zeile({"11=A title"});
        // All three dialogs are handled through Import *, so the checks below are the same for
        // each source.
        Import *d = nullptr;
        QPushButton *update = nullptr;
        if (quelle == QLatin1String("text")) {
            d = DateiDialog(m_u, Datei(m_u, QStringLiteral("rows.txt"), zeile.repeated(50001)));
            // Each source has its own button to read it again, and update keeps that button for
            // after the source is put right.
            update = Knopf(d, "Aktualisieren");
        } else if (quelle == QLatin1String("xml")) {
            // The loop builds <Zeile a0="" a1="" … a99999="">, a single tag with 100,000
            // attributes.
            QByteArray tag = "<Zeile";
            for (int i = 0; i < 100000; ++i)
                tag += " a" + QByteArray::number(i) + "=\"\"";
            const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste>" + tag
                                   + "><Title>A title</Title></Zeile></Liste></Mac-Vosket>";
            d = MitDatei<ImportDialogXML>(m_u, Befehl::ImportierenXML, Datei(m_u, QStringLiteral("tag.xml"), xml));
            update = Knopf(d, "Aktualisieren");
        } else {
            // The clipboard is filled before the dialog opens, because the message is already
            // expected right after opening.
            QGuiApplication::clipboard()->setText(QString::fromUtf8(zeile.repeated(50001)));
            d = Oeffne<ImportDialogClipboard>(Befehl::ImportierenClipboard);
            update = Knopf(d, "GetClipboard");
        }
        QVERIFY(d);
        // Exactly one message, and the preview stays empty.
        QCOMPARE(m_u.prompts->messages(), QStringList{nachricht});
        QCOMPARE(d->Hauptliste()->ListCount(), 0);
        QVERIFY(!Knopf(d, "OK")->isEnabled());

        // The source put right: Update reads it.
        if (quelle == QLatin1String("text"))
            QVERIFY(TestFiles::write(m_u.dir.filePath(QStringLiteral("rows.txt")), zeile.repeated(2)));
        else if (quelle == QLatin1String("xml"))
            QVERIFY(TestFiles::write(m_u.dir.filePath(QStringLiteral("tag.xml")),
                                     "<Mac-Vosket><Liste><Zeile><Type>Error</Type><Title>A title</Title></Zeile>"
                                     "</Liste></Mac-Vosket>"));
        else
            QGuiApplication::clipboard()->setText(QString::fromUtf8(zeile.repeated(2)));
        // After Update the message list still holds only the first message, so reading the
        // corrected source adds none.
        update->click();
        QCOMPARE(m_u.prompts->messages(), QStringList{nachricht});
        // The text sources now hold two copies of the record, while the XML file holds a single
        // Zeile.
        QCOMPARE(d->Hauptliste()->ListCount(), quelle == QLatin1String("xml") ? 1 : 2);
        QCOMPARE(d->Hauptliste()->Cell(0, 11), QStringLiteral("A title"));
    }

    // A text file with one field of 10 MB: the preview holds the whole
    // field, the check marks it, and the list draws it.
    void dateiLangeZelle()
    {
        // Unlike the Excel cell in excelLangeZelle, this 10,000,000-character field is expected to
        // reach the preview whole.
        const QString text(10000000, u'x');
        ImportDialogDatei *d =
            DateiDialog(m_u, Datei(m_u, QStringLiteral("long.txt"), Zeile({"11=Title", QStringLiteral("12=") + text})));
        QVERIFY(d);
        QVERIFY(m_u.prompts->messages().isEmpty());
        dclistbox *l = d->Hauptliste();
        QCOMPARE(l->ListCount(), 1);
        QCOMPARE(l->Cell(0, 12).size(), text.size());
        QVERIFY(l->CellBold(0, 12));
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        // grab() renders the list; a non-null result shows that the row with the 10 MB cell could
        // be drawn.
        QVERIFY(!l->grab().isNull());
    }

};

int main(int argc, char **argv)
{
    // The application object is made before the test object and lasts until qExec returns.
    app programm(argc, argv);
    TestImportGrenzen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importgrenzen.moc"
