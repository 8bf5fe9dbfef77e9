// The import dialogs as the main window opens them: preview, mapping,
// "Please update", Delete, OK, Cancel and the values they keep.
#include "ImportFenster.h"

#include "import/ui/ImportDialogExcel.h"
#include "output/ExcelTabelle.h"
#include "support/ZweiterNutzer.h"

#include <QClipboard>

using namespace FensterTest;
using namespace ImportFenster;

// Every slot runs against a fresh environment and import fixture, and every dialog is opened
// through the main window's menu command the way a user would open it, never by constructing it
// directly.
class TestImportDialoge : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

private Q_SLOTS:
    void init()
    {
        // The environment must start before ImportDaten::Fuelle fills the fixture, since the
        // fixture is written into what the environment opened.
        QVERIFY(m_u.Beginne());
        QVERIFY(ImportDaten::Fuelle());
    }

    void cleanup()
    {
        m_u.Ende();
    }

    // Each row gives the menu command, the class name Fenster looks for, the expected title, and
    // the object name of the Update button: "Aktualisieren" for the two file dialogs,
    // "GetClipboard" and "GetExcel" for the others. All four buttons read "Update".
    void oeffnen_data()
    {
        QTest::addColumn<Befehl>("befehl");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("update");
        QTest::newRow("file") << Befehl::ImportierenDatei << "ImportDialogDatei" << "Import from file" << "Aktualisieren";
        QTest::newRow("XML") << Befehl::ImportierenXML << "ImportDialogXML" << "Import from XML-File" << "Aktualisieren";
        QTest::newRow("clipboard") << Befehl::ImportierenClipboard << "ImportDialogClipboard" << "Import from Clipboard"
                                   << "GetClipboard";
        QTest::newRow("Excel") << Befehl::ImportierenExcel << "ImportDialogExcel" << "Import from Excel" << "GetExcel";
    }

    void oeffnen()
    {
        QFETCH(Befehl, befehl);
        QFETCH(QString, klasse);
        QFETCH(QString, titel);
        QFETCH(QString, update);
        // The clipboard is emptied first, so the clipboard dialog opens with no rows, as the
        // ListCount check of 0 below expects.
        QGuiApplication::clipboard()->clear();
        Projekte *p = Projekte::Instanz();
        QVERIFY(p->MenueAktion(befehl));
        // Opening with nothing to read must not raise a message.
        QVERIFY(m_u.prompts->messages().isEmpty());
        Import *d = Fenster<Import>(klasse);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), titel);
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        QCOMPARE(d->Tabelle(), QStringLiteral("Projekte"));
        QCOMPARE(d->FeldAnzahl(), 13);
        QCOMPARE(d->Hauptliste()->ColumnCount(), 13);
        QCOMPARE(d->Hauptliste()->ListCount(), 0);
        QVERIFY(!Hinweis(d));
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        QVERIFY(!Knopf(d, "Loeschen")->isEnabled());
        QCOMPARE(Knopf(d, qPrintable(update))->text(), QStringLiteral("Update"));
        // Zuordnung finds no "SpaltenBox" in the XML dialog, so that dialog takes the else branch.
        if (SpaltenZuordnung *z = Zuordnung(d)) {
            QCOMPARE(z->Label(1)->text(), QStringLiteral("Categorie 1:"));
            QCOMPARE(z->Label(13)->text(), QStringLiteral("Text:"));
            // The mapping has widgets beyond 13, but with 13 fields label 14 and popup 15 stay
            // hidden.
            QVERIFY(!z->Label(14)->isVisibleTo(d) && !z->Popup(15)->isVisibleTo(d));
        } else {
            // The XML dialog heads its preview with the element names.
            QCOMPARE(d->Hauptliste()->Heading(0), QStringLiteral("Categorie1"));
            QCOMPARE(d->Hauptliste()->Heading(12), QStringLiteral("Text"));
        }
        // The file dialogs cannot update before a file is chosen.
        QCOMPARE(Knopf(d, qPrintable(update))->isEnabled(),
                 klasse == QLatin1String("ImportDialogClipboard") || klasse == QLatin1String("ImportDialogExcel"));
        // The settings key is the class name without its "ImportDialog" prefix plus "Import", so
        // ImportDialogDatei gives "DateiImport". Any other key fails the test and names the key.
        QString key = klasse.mid(QStringLiteral("ImportDialog").size()) + QStringLiteral("Import");
        if (key == QLatin1String("DateiImport") || key == QLatin1String("XMLImport") || key == QLatin1String("ExcelImport")
            || key == QLatin1String("ClipboardImport"))
            QVERIFY(GlobaleDaten::VorEin->IstOffen(key));
        else
            QFAIL(qPrintable(key));
        d->close();
        QVERIFY(!d->isVisible());
    }

    void dateiImportieren()
    {
        // The second row's type "Bug" is the cell the check refuses. The third row's quotes keep a
        // tab and a newline inside one cell each.
        const QString pfad = Datei(m_u, QStringLiteral("items.txt"),
                                   Zeile({"0=A", "1=B", "5=Function", "6=Alice", "7=01.02.2021", "11=One"})
                                       + Zeile({"5=Bug", "11=Bad"})
                                       + Zeile({"0=A", "2=C", "11=\"Two\tTabs\"", "12=\"multi\nline\""}));
        ImportDialogDatei *d = DateiDialog(m_u, pfad);
        QVERIFY(d);
        // This button shows only the file name, while the XML dialog's shows the full path.
        QCOMPARE(Knopf(d, "Datei")->text(), QStringLiteral("items.txt"));
        QVERIFY(Knopf(d, "Aktualisieren")->isEnabled());
        SpaltenZuordnung *z = Zuordnung(d);
        for (int i = 1; i <= 13; ++i) {
            // There are 14 entries: an empty item at index 0, then "Column 1" to "Column 13". By
            // default field i reads column i.
            QCOMPARE(z->Popup(i)->count(), 14);
            QCOMPARE(z->Auswahl(i), i);
        }
        QCOMPARE(z->Popup(1)->itemText(0), QString());
        QCOMPARE(z->Popup(1)->itemText(13), QStringLiteral("Column 13"));

        dclistbox *l = d->Hauptliste();
        QCOMPARE(l->ListCount(), 3);
        // The quotes are stripped and the tab inside them is kept, so "Two\tTabs" stays one cell.
        QCOMPARE(Spalte(l, 11), (QStringList{"One", "Bad", "Two\tTabs"}));
        QCOMPARE(l->Cell(2, 12), QStringLiteral("multi\nline"));
        // The bad cell is bold on light red; nothing else is marked.
        QVERIFY(l->CellBold(1, 5));
        QCOMPARE(l->CellHintergrund(1, 5), GlobaleDaten::HellRot);
        QVERIFY(!l->CellBold(1, 11) && !l->CellBold(0, 5));
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        QVERIFY(!Hinweis(d));

        // Delete the bad row: the rest passes.
        l->SetListIndex(1);
        // Delete is enabled only while a row is selected. After the delete nothing is selected, so
        // it is disabled again, and OK opens because the two remaining rows pass.
        QVERIFY(Knopf(d, "Loeschen")->isEnabled());
        Knopf(d, "Loeschen")->click();
        QCOMPARE(l->ListCount(), 2);
        QVERIFY(!Knopf(d, "Loeschen")->isEnabled());
        QVERIFY(Knopf(d, "OK")->isEnabled());

        // Arrow keys do nothing in the preview; Return is OK.
        QTest::keyClick(l, Qt::Key_Down);
        // The Down key leaves the selection at -1 rather than selecting the first row.
        QCOMPARE(l->ListIndex(), -1);
        const int vorher = m_u.Aufrufe();
        // A guarded pointer is used because the dialog may be deleted when OK closes it. The check
        // accepts either a deleted dialog or a hidden one.
        const QPointer<ImportDialogDatei> dialog = d;
        QTest::keyClick(l, Qt::Key_Return);
        QVERIFY(!dialog || !dialog->isVisible());
        QVERIFY(m_u.prompts->messages().isEmpty());
        // One Return press raises the m_u.Aufrufe count by exactly one.
        QCOMPARE(m_u.Aufrufe(), vorher + 1);
        QCOMPARE(ProjektDaten::Titel(), (QStringList{"One", "Two\tTabs"}));
        const QList<Projekt> items = ImportDaten::Projekte();
        // "Function" is stored as Art 2 and "Alice" as Ersteller 4.
        QCOMPARE(items[0].Art, 2);
        QCOMPARE(items[0].Ersteller, 4);
        QCOMPARE(items[1].Kategorie[2], QStringLiteral("n-c"));
        QCOMPARE(items[1].Textfeld, QStringLiteral("multi\nline"));
        // The main window's list shows the two new items at once.
        QCOMPARE(Projekte::Instanz()->Hauptliste()->ListCount(), 2);
    }

    void bitteAktualisieren()
    {
        const QString pfad = Datei(m_u, QStringLiteral("a.txt"), Zeile({"11=Title", "12=Text"}));
        ImportDialogDatei *d = DateiDialog(m_u, pfad);
        QVERIFY(d);
        QVERIFY(Knopf(d, "OK")->isEnabled());
        SpaltenZuordnung *z = Zuordnung(d);

        // Title reads column 13 (the text): the preview stays until Update.
        Waehle(z->Popup(12), 13);
        QVERIFY(Hinweis(d));
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        QCOMPARE(d->Hauptliste()->Cell(0, 11), QStringLiteral("Title"));

        Knopf(d, "Aktualisieren")->click();
        QVERIFY(!Hinweis(d));
        QVERIFY(Knopf(d, "OK")->isEnabled());
        QCOMPARE(z->Auswahl(12), 13);
        QCOMPARE(d->Hauptliste()->Cell(0, 11), QStringLiteral("Text"));

        // The separator too; the empty item reads nothing.
        Waehle(Kind<QComboBox>(d, QStringLiteral("ImportTrenn")), 0);
        QVERIFY(Hinweis(d));
        // Choosing a new separator also makes the preview stale. Field 13 is set to the empty
        // item, which reads nothing.
        Waehle(z->Popup(13), 0);
        Knopf(d, "Aktualisieren")->click();
        QVERIFY(!Hinweis(d));
        // One source column now: the fields beyond it read nothing.
        QCOMPARE(z->Popup(1)->count(), 2);
        QCOMPARE(z->Auswahl(1), 1);
        QCOMPARE(z->Auswahl(2), -1);
        QCOMPARE(z->Auswahl(13), 0);
        // chopped(1) removes the '\n' that Zeile appends; the whole line lands in cell 0.
        QCOMPARE(d->Hauptliste()->Cell(0, 0), QString::fromUtf8(Zeile({"11=Title", "12=Text"})).chopped(1));
        QCOMPARE(d->Hauptliste()->Cell(0, 11), QString());
        QVERIFY(!Knopf(d, "OK")->isEnabled());
    }

    void gespeicherteWerte()
    {
        const QString drei = Datei(m_u, QStringLiteral("drei.txt"), "a\tb\tc\n");
        const QString voll = Datei(m_u, QStringLiteral("voll.txt"), Zeile({"11=T", "12=X"}));
        ImportDialogDatei *d = DateiDialog(m_u, drei);
        QVERIFY(d);
        SpaltenZuordnung *z = Zuordnung(d);
        // A column the source lacks: no row, and nothing read.
        QCOMPARE(z->Auswahl(3), 3);
        QCOMPARE(z->Auswahl(4), -1);
        QCOMPARE(d->Hauptliste()->Cell(0, 3), QString());
        Waehle(z->Popup(1), 2);
        d->Hauptliste()->setColumnWidth(0, 77);
        // Escape is Cancel.
        QTest::keyClick(d->Hauptliste(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte")), 0);

        // Opened and closed without a file: the stored mapping stays.
        auto *leer = Oeffne<ImportDialogDatei>(Befehl::ImportierenDatei);
        QVERIFY(leer);
        // Without a file, the separator index and the width come back, while the popups stay empty
        // until a file gives them columns.
        QCOMPARE(Kind<QComboBox>(leer, QStringLiteral("ImportTrenn"))->currentIndex(), 2);
        QCOMPARE(leer->Hauptliste()->columnWidth(0), 77);
        QCOMPARE(Zuordnung(leer)->Popup(1)->count(), 0);
        leer->close();

        auto *wieder = MitDatei<ImportDialogDatei>(m_u, Befehl::ImportierenDatei, voll);
        QVERIFY(wieder);
        // The stored choice of column 2 for field 1 comes back. Field 4 reads column 4 again
        // because this file has 13 columns.
        QCOMPARE(Zuordnung(wieder)->Auswahl(1), 2);
        QCOMPARE(Zuordnung(wieder)->Auswahl(4), 4);
        QCOMPARE(Zuordnung(wieder)->Auswahl(13), 13);
        QCOMPARE(wieder->Hauptliste()->Cell(0, 12), QStringLiteral("X"));

        // Cancelling a later choice drops the file.
        WaehleDatei(m_u, wieder, QString());
        QCOMPARE(Knopf(wieder, "Datei")->text(), QStringLiteral("..."));
        QCOMPARE(wieder->Hauptliste()->ListCount(), 0);
        QVERIFY(!Knopf(wieder, "Aktualisieren")->isEnabled());
        QVERIFY(!Knopf(wieder, "OK")->isEnabled());
    }

    void unlesbareDatei()
    {
        ImportDialogDatei *d = DateiDialog(m_u, m_u.dir.filePath(QStringLiteral("gone.txt")));
        QVERIFY(d);
        // A missing file gives a message, and the dialog stays open and empty.
        QCOMPARE(m_u.prompts->messages(), QStringList{"It is not possible to read the file \"gone.txt\"."});
        QVERIFY(d->isVisible());
        QCOMPARE(d->Hauptliste()->ListCount(), 0);
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        // Bytes that are no text the import reads: the message says what they
        // are, and no row of garbage shows.
        WaehleDatei(m_u, d, Datei(m_u, QStringLiteral("wide.txt"), QByteArray("\xFF\xFE\0\0T\0\0\0\n\0\0\0", 12)));
        // Per the expected text, these bytes are reported as UTF-32, and no rows are shown.
        QCOMPARE(m_u.prompts->messages().last(),
                 QStringLiteral("It is not possible to read the file \"wide.txt\". "
                                "The file holds UTF-32 text, which the import does not read."));
        QCOMPARE(d->Hauptliste()->ListCount(), 0);
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        // Still usable: another file reads.
        WaehleDatei(m_u, d, Datei(m_u, QStringLiteral("ok.txt"), Zeile({"11=T"})));
        QCOMPARE(d->Hauptliste()->ListCount(), 1);
        QVERIFY(Knopf(d, "OK")->isEnabled());
    }

    void zeileScheitert()
    {
        // LassScheitern makes every insert into Projekte fail. The dialog still closes, and one
        // message counts both rows as failed.
        QVERIFY(ProjektDaten::LassScheitern(QStringLiteral("Projekte"), QStringLiteral("insert")));
        ImportDialogDatei *d = DateiDialog(m_u, Datei(m_u, QStringLiteral("b.txt"), Zeile({"11=x"}) + Zeile({"11=y"})));
        QVERIFY(d);
        const QPointer<ImportDialogDatei> dialog = d;
        Knopf(d, "OK")->click();
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(m_u.prompts->messages(), QStringList{"2 of 2 rows could not be imported."});
    }

    // The preview was checked, then another user deleted a category a row
    // names: OK stores the other rows and says why that one was not.
    void kategorieVorOKGeloescht()
    {
        // Row 2 names A/B. The check passes now, so OK is enabled before the categories change.
        ImportDialogDatei *d = DateiDialog(
            m_u, Datei(m_u, QStringLiteral("k.txt"), Zeile({"11=y"}) + Zeile({"0=A", "1=B", "11=ab"})));
        QVERIFY(d);
        QVERIFY(Knopf(d, "OK")->isEnabled());
        // Nothing of this program pending, which would keep another program
        // from writing to a local file.
        QVERIFY(GlobaleDaten::Datenbank->commit());
        // ZweiterNutzer::Sofort runs the delete at once through a second connection, after the
        // dialog has already checked its rows.
        QVERIFY(ZweiterNutzer::Sofort(*GlobaleDaten::Datenbank, [](Database &db) {
            return db.exec(QStringLiteral("delete from Kategorien where Nummer in ('n-d', 'n-b')"));
        }));
        Knopf(d, "OK")->click();
        // Only row 2 names the deleted n-b, so it alone fails. Row 1, with no category, is stored.
        QCOMPARE(m_u.prompts->messages(),
                 QStringList{"1 of 2 rows could not be imported.\n\n"
                             "Rows naming a category that no longer exists: 1 (the first is row 2). Another user "
                             "has changed the categories since the rows were checked, so these rows were not "
                             "written. Check the categories, then import these rows again."});
        QCOMPARE(ProjektDaten::Titel(), QStringList{"y"});
    }

    void xml()
    {
        // The character references &#38; and &#10; decode to "&" and a newline in the preview. The
        // second row's type "Bug" is marked.
        const QString pfad = Datei(
            m_u, QStringLiteral("a.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste><Zeile><Categorie1>A</Categorie1>"
            "<Type>function</Type><Title>A &#38; B</Title><Text>x&#10;y</Text></Zeile><Zeile><Type>Bug</Type>"
            "</Zeile></Liste></Mac-Vosket>");
        auto *d = MitDatei<ImportDialogXML>(m_u, Befehl::ImportierenXML, pfad);
        QVERIFY(d);
        QCOMPARE(Knopf(d, "Datei")->text(), m_u.dir.filePath(QStringLiteral("a.xml")));
        dclistbox *l = d->Hauptliste();
        QCOMPARE(l->ListCount(), 2);
        QCOMPARE(l->Cell(0, 0), QStringLiteral("A"));
        QCOMPARE(l->Cell(0, 11), QStringLiteral("A & B"));
        QCOMPARE(l->Cell(0, 12), QStringLiteral("x\ny"));
        QVERIFY(l->CellBold(1, 5));
        QVERIFY(!Knopf(d, "OK")->isEnabled());

        // The file is broken meanwhile: Update says so and shows nothing.
        TestFiles::write(d->ImportDatei(), "<Mac-Vosket><Liste><Zeile>");
        // Update reads the file again from disk, so it sees the broken copy written just above.
        // The parser's line and column appear in the message.
        Knopf(d, "Aktualisieren")->click();
        QCOMPARE(m_u.prompts->messages(),
                 QStringList{"It is not possible to read the XML-File.\nThe file is not well-formed XML (line 1, "
                             "column 26): no element found"});
        // A failed read clears the preview and disables OK, but it does not close the dialog.
        QCOMPARE(l->ListCount(), 0);
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        QVERIFY(d->isVisible());
    }

    void excel()
    {
        // Rows 1 to 3, an empty row 4 and a row 5 that is never read.
        const QString pfad = m_u.dir.filePath(QStringLiteral("Sheet.xlsx"));
        {
            ExcelTabelle blatt;
            QVERIFY(blatt.ErstelleExcelTabelle(pfad));
            // Row 4 is empty, and the preview below shows three rows, so row 5 ("never") is not
            // read. The cell "=1+2" is written as a text value.
            const QList<QStringList> zeilen = {ImportDaten::Zeile({"0=A", "11=one", "12=x\ny"}),
                                               ImportDaten::Zeile({"5=Bug", "11=two"}),
                                               ImportDaten::Zeile({"11==1+2"}), QStringList(), {"never"}};
            for (int r = 0; r < zeilen.size(); ++r) {
                for (int c = 0; c < zeilen.at(r).size(); ++c)
                    QVERIFY(blatt.SetzeExcelWert(r, c, zeilen.at(r).at(c)));
            }
            QVERIFY2(blatt.Schliesse(), qPrintable(blatt.Fehler()));
        }
        auto *d = MitDatei<ImportDialogExcel>(m_u, Befehl::ImportierenExcel, pfad);
        QVERIFY(d);
        QCOMPARE(Knopf(d, "Datei")->text(), QStringLiteral("Sheet.xlsx"));
        dclistbox *l = d->Hauptliste();
        // "=1+2" comes back as text, not as a computed 3.
        QCOMPARE(Spalte(l, 11), (QStringList{"one", "two", "=1+2"}));
        QCOMPARE(l->Cell(0, 12), QStringLiteral("x\ny"));
        QVERIFY(l->CellBold(1, 5));
        QVERIFY(!Knopf(d, "OK")->isEnabled());
        // Only the title is read: every row has one.
        for (int i = 1; i <= 13; ++i)
            Waehle(Zuordnung(d)->Popup(i), i == 12 ? 12 : 0);
        // Mapping every field except Title to the empty item makes the preview stale until
        // GetExcel is pressed.
        QVERIFY(Hinweis(d));
        Knopf(d, "GetExcel")->click();
        QCOMPARE(Spalte(l, 11), (QStringList{"one", "two", "=1+2"}));
        // The type column is now empty in every row, so the "Bug" cell no longer enters the
        // preview.
        QCOMPARE(Spalte(l, 5), (QStringList{"", "", ""}));
        d->close();

        // The workbook and the mapping come back, and the sheet is read at once.
        auto *wieder = Oeffne<ImportDialogExcel>(Befehl::ImportierenExcel);
        QVERIFY(wieder);
        // Reopening restores the workbook path and reads the sheet at once, without a file choice.
        QCOMPARE(wieder->ImportDatei(), pfad);
        QCOMPARE(wieder->Hauptliste()->ListCount(), 3);
        // Field 1 keeps the empty item chosen before the close.
        QCOMPARE(Zuordnung(wieder)->Auswahl(1), 0);

        // A file that is not a workbook: a message that says so, nothing shown.
        WaehleDatei(m_u, wieder, Datei(m_u, QStringLiteral("not.xlsx"), "plain text"));
        // A plain text file named .xlsx fails as "not a workbook", and the preview is cleared.
        QCOMPARE(m_u.prompts->messages(),
                 QStringList{"It is not possible to read the Excel-File.\nThe file is not a workbook."});
        QCOMPARE(wieder->Hauptliste()->ListCount(), 0);
        QVERIFY(!Knopf(wieder, "OK")->isEnabled());
    }

    void clipboard()
    {
        // The extra "\n" adds an empty line after the first row. Only "one" is read, so the row
        // after the empty line is not.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(Zeile({"11=one", "12=\"two\nlines\""}) + "\n"
                                                                + Zeile({"11=never"})));
        auto *d = Oeffne<ImportDialogClipboard>(Befehl::ImportierenClipboard);
        QVERIFY(d);
        dclistbox *l = d->Hauptliste();
        QCOMPARE(Spalte(l, 11), QStringList{"one"});
        QCOMPARE(l->Cell(0, 12), QStringLiteral("two\nlines"));
        QVERIFY(Knopf(d, "OK")->isEnabled());
        QVERIFY(!Hinweis(d));

        // Title is mapped to the empty item, which shows the hint until GetClipboard is pressed.
        Waehle(Zuordnung(d)->Popup(12), 0);
        QVERIFY(Hinweis(d));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(Zeile({"11=a"}) + Zeile({"11=b"})));
        // GetClipboard reads the new clipboard text and applies the pending mapping. Both rows
        // come in with an empty title.
        Knopf(d, "GetClipboard")->click();
        QVERIFY(!Hinweis(d));
        QCOMPARE(Spalte(l, 11), (QStringList{"", ""}));
        QCOMPARE(Zuordnung(d)->Auswahl(12), 0);
        Knopf(d, "OK")->click();
        // OK writes both rows even though their titles are empty.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte")), 2);
    }
};

// main is written out so that the application object of type app exists before the test object.
// QTest::qExec then runs every slot with the command-line arguments.
int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestImportDialoge test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importdialoge.moc"
