// Each export of the main list, read back by the matching import into an
// empty database, gives the same items field for field (IDs aside).
#include "ImportFenster.h"

#include "core/DBWerte.h"
#include "import/ui/ImportDialogExcel.h"
#include "output/ExportDatei.h"
#include "output/TextExport.h"

#include <QClipboard>

using namespace FensterTest;
using namespace ImportFenster;

// Each rundreise row starts from a fresh m_u holding the fixture items, exports the main list in
// one format, and imports it into a second, empty database.
class TestImportRundreise : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

    // Items with the characters the formats must carry.
    static bool fixture()
    {
        using ProjektDaten::Eintrag;
        using ProjektDaten::Tag;
        // Six items with ids 5000 to 5005, each holding a case a format must carry: quotes and
        // markup characters, a character beyond 16 bits, a tab, both kinds of line break, an empty
        // line, a leading "=", surrounding blanks, the text _x0041_ and an empty creation date.
        QList<Eintrag> e(6);
        // Five category levels; the empty ones come back as "Top", as rundreise checks.
        e[0].kategorie = {"n-a", "n-b", "n-d", "", ""};
        e[0].art = 2;
        e[0].ersteller = 4;
        e[0].stufen = {Tag(2021, 2, 3), Tag(2021, 3, 4), Tag(2021, 4, 5)};
        e[0].titel = QStringLiteral("O'Brien");
        e[0].text = QStringLiteral("A & B <c> \"d\"");
        e[1].kategorie = {"n-a", "", "n-c", "", ""};
        e[1].titel = QStringLiteral("\u00E4\u20AC\U0001F600");
        e[1].text = QStringLiteral("one\ttab");
        e[2].kategorie = {"n-x", "", "", "", ""};
        e[2].titel = QStringLiteral("multi-line");
        e[2].text = QStringLiteral("line 1\nline 2\r\nline 3\n\nafter an empty line");
        e[3].kategorie = {"n-o", "", "", "", ""};
        e[3].titel = QStringLiteral("\"quoted\" at the start");
        e[3].text = QStringLiteral("=1+2");
        e[4].titel = QStringLiteral("  blanks around  ");
        e[4].text = QStringLiteral("_x0041_ stays");
        e[5].erstellt = DBWerte::emptyDate();
        e[5].titel = QStringLiteral("no date");
        // If any Fuege fails, the fixture returns false before commit, and init fails.
        for (int i = 0; i < e.size(); ++i) {
            e[i].id = QString::number(5000 + i);
            if (!ProjektDaten::Fuege(e[i]))
                return false;
        }
        // The commit comes before the main list is refreshed in init.
        return GlobaleDaten::Datenbank->commit();
    }

    // An empty database with the same categories and creator names; the
    // main list shows it.
    bool leereDatenbank()
    {
        // ++m_u.nr gives each new database its own file name, such as Leer1.rsd;
        // ImportDaten::Fuelle is run again for it.
        if (!ProjektDaten::Oeffne(m_u.dir, QStringLiteral("Leer%1.rsd").arg(++m_u.nr)) || !ImportDaten::Fuelle())
            return false;
        GlobaleDaten::VorEin->SetDatumFormat(0);
        Projekte::Instanz()->GesamtAktualisiere();
        // An empty main list shows that the new database is the one displayed.
        return Projekte::Instanz()->Hauptliste()->ListCount() == 0;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_u.Beginne());
        QVERIFY(ImportDaten::Fuelle());
        QVERIFY(fixture());
        Projekte::Instanz()->GesamtAktualisiere();
    }

    void cleanup()
    {
        m_u.Ende();
    }

    void rundreise_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text file") << "text";
        QTest::newRow("clipboard") << "clipboard";
        QTest::newRow("XML") << "xml";
        QTest::newRow("xlsx") << "xlsx";
    }

    void rundreise()
    {
        QFETCH(QString, format);
        // vorher is read from the database with the fixture, before the export, and the list's row
        // count must match it.
        const QList<Projekt> vorher = ImportDaten::Projekte();
        const QAbstractItemModel &liste = *Projekte::Instanz()->Hauptliste()->Modell();
        QCOMPARE(liste.rowCount(), vorher.size());

        // For example Export.xlsx; the clipboard row writes no file.
        const QString pfad = m_u.dir.filePath(QStringLiteral("Export.") + format);
        QString fehler;
        if (format == QLatin1String("text"))
            QVERIFY2(Exportieren::SchreibeTextDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
        else if (format == QLatin1String("xml"))
            QVERIFY2(Exportieren::SchreibeXMLDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
        else if (format == QLatin1String("xlsx"))
            QVERIFY2(Exportieren::SchreibeExcelDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
        else
            QGuiApplication::clipboard()->setText(Exportieren::ClipboardText(liste));

        // From here on, the main list and ImportDaten::Projekte refer to the empty database.
        QVERIFY(leereDatenbank());
        Import *d = nullptr;
        if (format == QLatin1String("text")) {
            d = DateiDialog(m_u, pfad);
        } else if (format == QLatin1String("xml")) {
            d = MitDatei<ImportDialogXML>(m_u, Befehl::ImportierenXML, pfad);
        } else if (format == QLatin1String("xlsx")) {
            d = MitDatei<ImportDialogExcel>(m_u, Befehl::ImportierenExcel, pfad);
        } else {
            d = Oeffne<ImportDialogClipboard>(Befehl::ImportierenClipboard);
        }
        QVERIFY(d);
        QVERIFY(m_u.prompts->messages().isEmpty());
        // Every exported row must appear in the preview without a message, and OK must be enabled.
        QCOMPARE(d->Hauptliste()->ListCount(), vorher.size());
        QVERIFY(Knopf(d, "OK")->isEnabled());
        Knopf(d, "OK")->click();
        // Clicking OK must also show no message.
        QVERIFY(m_u.prompts->messages().isEmpty());

        const QList<Projekt> nachher = ImportDaten::Projekte();
        QCOMPARE(nachher.size(), vorher.size());
        // Items are compared by position, so the import must keep the export's order; dates are
        // compared by their date() only, and ids not at all.
        for (int i = 0; i < vorher.size(); ++i) {
            const Projekt &a = vorher.at(i);
            const Projekt &b = nachher.at(i);
            // The list shows no category level as "": the import stores "Top".
            for (std::size_t k = 0; k < 5; ++k)
                QCOMPARE(b.Kategorie[k], a.Kategorie[k].isEmpty() ? QStringLiteral("Top") : a.Kategorie[k]);
            QCOMPARE(b.Art, a.Art);
            QCOMPARE(b.Ersteller, a.Ersteller);
            QCOMPARE(b.Erstellt.date(), a.Erstellt.date());
            QCOMPARE(b.Implementiert.date(), a.Implementiert.date());
            QCOMPARE(b.Dokumentiert.date(), a.Dokumentiert.date());
            QCOMPARE(b.Getestet.date(), a.Getestet.date());
            QCOMPARE(b.Titel, a.Titel);
            QCOMPARE(b.Textfeld, a.Textfeld);
        }
    }
};

int main(int argc, char **argv)
{
    // The application object is made before the test object and lasts until qExec returns.
    app programm(argc, argv);
    TestImportRundreise test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importrundreise.moc"
