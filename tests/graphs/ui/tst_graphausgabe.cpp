// The output commands of a graph window: the PDF (settings, file, one page
// of the chosen paper with the title and the chart's labels as text), Print
// on the printer (every copy on a sheet of its own), Print into a PDF file
// when the preferences say so, and Print through the CUPS commands.
#include "projectlist/ui/FensterTest.h"

#include "core/ui/Anbindung.h"
#include "core/ui/Menue.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "support/Frist.h"
#include "support/PdfLesen.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>

using namespace FensterTest;

namespace {

// The "Export to PDF" dialog as a user fills it in: paper and orientation
// rows, then OK (or Cancel). It also notes whether the border rows were
// disabled.
std::function<bool(QDialog &)> PdfEinstellungen(int papier, int ausrichtung, bool ok = true, bool *randGesperrt = nullptr)
{
    return [=](QDialog &d) {
        if (randGesperrt) {
            *randGesperrt = !d.findChild<QLineEdit *>(QStringLiteral("BlattRand"))->isEnabled()
                         && !d.findChild<QLineEdit *>(QStringLiteral("BlattLinks"))->isEnabled();
        }
        d.findChild<QComboBox *>(QStringLiteral("Papierformat"))->setCurrentIndex(papier);
        d.findChild<QComboBox *>(QStringLiteral("Ausrichtung"))->setCurrentIndex(ausrichtung);
        d.findChild<QPushButton *>(ok ? QStringLiteral("OK") : QStringLiteral("Abbrechen"))->click();
        return ok;
    };
}

} // namespace

class TestGraphAusgabe : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;
    QList<QUrl> m_geoeffnet;

    // A counted "Created" chart of January to March 2009, in front.
    StufenGraph *Graph()
    {
        ProjektDaten::Eintrag e;
        e.erstellt = ProjektDaten::Tag(2009, 1, 20);
        for (int i = 0; i < 40; ++i) {
            e.id = QString::number(6001 + i);
            if (!ProjektDaten::Fuege(e))
                return nullptr;
        }
        GlobaleDaten::Datenbank->commit();
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        g->activateWindow();
        return QTest::qWaitForWindowActive(g, Frist::Ms()) ? g : nullptr;
    }

    // The chart's texts on a page: title, footer, y and x labels.
    static void PrueftSeite(const QString &text)
    {
        for (const char *s : {"Created", "Created by Mac-Vosket", "Page:1", "100", "2009", "Feb.", "Mar."})
            QVERIFY2(text.contains(QLatin1String(s)), s);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_u.Beginne());
        Clock::setNow(Clock::naive(QDate(2009, 3, 15), QTime(12, 0)));
        m_geoeffnet.clear();
        Anbindung::Dienste().OeffneUrl = [this](const QUrl &u) {
            m_geoeffnet << u;
            return true;
        };
    }

    void cleanup()
    {
        m_u.Ende();
        Clock::setNow(QDateTime());
        Anbindung::Dienste() = Anbindung::Standard();
    }

    void pdf_data()
    {
        QTest::addColumn<int>("papier");
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("quer");
        QTest::newRow("A4 portrait") << 1 << 0 << "A4" << false;
        QTest::newRow("A5 landscape") << 2 << 1 << "A5" << true;
    }

    // Export > PDF: the settings with the border rows disabled, then the
    // file; one page of that paper titled like the window, the chart's
    // labels as text; then the file is opened.
    void pdf()
    {
        QFETCH(int, papier);
        QFETCH(int, ausrichtung);
        QFETCH(QString, format);
        QFETCH(bool, quer);
        QVERIFY(Graph());
        const QString pfad = m_u.dir.filePath(QStringLiteral("chart-%1.pdf").arg(format));
        bool randGesperrt = false;
        m_u.prompts->answerDialog(QStringLiteral("DruckPDF"), PdfEinstellungen(papier, ausrichtung, true, &randGesperrt));
        m_u.prompts->answerSaveFile(pfad);
        QVERIFY(!Menue::Ausfuehren(Befehl::ExportierenPDF));
        QCOMPARE(m_u.prompts->unexpected(), QStringList());
        QCOMPARE(m_u.prompts->messages(), QStringList());
        QVERIFY(randGesperrt);
        QCOMPARE(m_u.prompts->asked().last().text, QStringLiteral("Mac-Vosket.pdf"));
        QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(pfad)});

        const QString info = PdfLesen::Info(pfad);
        QCOMPARE(PdfLesen::Feld(info, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(PdfLesen::Feld(info, QStringLiteral("Title")), QStringLiteral("Created"));
        QCOMPARE(PdfLesen::Feld(info, QStringLiteral("Creator")), QStringLiteral("Mac-Vosket"));
        const QString groesse = PdfLesen::Feld(info, QStringLiteral("Page size"));
        QVERIFY2(groesse.endsWith(QStringLiteral("(%1)").arg(format)), qPrintable(groesse));
        const QStringList wh = groesse.split(QLatin1Char(' '));
        QCOMPARE(wh.at(0).toDouble() > wh.at(2).toDouble(), quer);
        PrueftSeite(PdfLesen::Text(pfad));
    }

    // Cancel in the settings asks for no file; Cancel in the save dialog
    // writes none; a file that cannot be written is reported. Nothing is
    // opened.
    void pdfOhneDatei()
    {
        QVERIFY(Graph());
        const QStringList vorher = QDir(m_u.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        m_u.prompts->answerDialog(QStringLiteral("DruckPDF"), PdfEinstellungen(1, 0, false));
        Menue::Ausfuehren(Befehl::ExportierenPDF);
        QCOMPARE(m_u.prompts->asked().size(), 1);
        m_u.prompts->answerDialog(QStringLiteral("DruckPDF"), PdfEinstellungen(1, 0));
        m_u.prompts->answerSaveFile(QString());
        Menue::Ausfuehren(Befehl::ExportierenPDF);
        QCOMPARE(m_u.prompts->messages(), QStringList());
        const QString nirgends = m_u.dir.filePath(QStringLiteral("no such folder/chart.pdf"));
        m_u.prompts->answerDialog(QStringLiteral("DruckPDF"), PdfEinstellungen(1, 0));
        m_u.prompts->answerSaveFile(nirgends);
        Menue::Ausfuehren(Befehl::ExportierenPDF);
        QCOMPARE(m_u.prompts->messages().size(), 1);
        QVERIFY(m_u.prompts->messages().first().startsWith(
            QStringLiteral("The file \"%1\" could not be written: ").arg(nirgends)));
        QCOMPARE(m_u.prompts->unexpected(), QStringList());
        QVERIFY(m_geoeffnet.isEmpty());
        QCOMPARE(QDir(m_u.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), vorher);
    }

    // Print on the printer (here Qt's PDF printer): two copies are two
    // sheets, each with the frame and the chart; the window draws its chart
    // on screen again afterwards.
    void drucker()
    {
        StufenGraph *g = Graph();
        QVERIFY(g);
        const QString pfad = m_u.dir.filePath(QStringLiteral("printed.pdf"));
        m_u.prompts->answerPrintDialog([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pfad);
            p.setCopyCount(2);
            return true;
        });
        QVERIFY(!Menue::Ausfuehren(Befehl::AblageDrucken));
        QCOMPARE(m_u.prompts->unexpected(), QStringList());
        QCOMPARE(m_u.prompts->messages(), QStringList());
        QCOMPARE(PdfLesen::Feld(PdfLesen::Info(pfad), QStringLiteral("Pages")), QStringLiteral("2"));
        for (const char *seite : {"1", "2"})
            PrueftSeite(PdfLesen::Text(pfad, {QStringLiteral("-f"), QLatin1String(seite), QStringLiteral("-l"),
                                              QLatin1String(seite)}));
        QVERIFY(g->Graph().Skalier() != 1.0); // the page's scale
        FRIST_COMPARE(g->Graph().Skalier(), 1.0);

        // Cancel in the print dialog prints nothing.
        QVERIFY(QFile::remove(pfad));
        m_u.prompts->answerPrintDialog([](QPrinter &) { return false; });
        Menue::Ausfuehren(Befehl::AblageDrucken);
        QVERIFY(!QFile::exists(pfad));
    }

    // With "DruckenPDF" set, Print writes the PDF instead: no print dialog.
    void druckenAlsPdf()
    {
        QVERIFY(Graph());
        GlobaleDaten::VorEin->SetDruckenPDF(true);
        const QString pfad = m_u.dir.filePath(QStringLiteral("instead.pdf"));
        m_u.prompts->answerDialog(QStringLiteral("DruckPDF"), PdfEinstellungen(1, 0));
        m_u.prompts->answerSaveFile(pfad);
        Menue::Ausfuehren(Befehl::AblageDrucken);
        QCOMPARE(m_u.prompts->unexpected(), QStringList());
        PrueftSeite(PdfLesen::Text(pfad));
    }

    // With "DruckenCUPS" set, Print makes one page picture of the size the
    // dialog names and hands it to the print command.
    void cups()
    {
#ifndef Q_OS_LINUX
        QSKIP("CUPS printing exists on Linux only");
#endif
        QVERIFY(Graph());
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetDruckenCUPS(true);
        const QString kopie = m_u.dir.filePath(QStringLiteral("page.jpg"));
        v.SetCUPSDrucken(QStringLiteral("cp ^2 '") + kopie + QLatin1Char('\''));
        int breite = 0;
        int hoehe = 0;
        m_u.prompts->answerDialog(QStringLiteral("DruckCUPS"), [&](QDialog &d) {
            // 300 dpi: the page picture is larger than the chart on screen.
            d.findChild<QComboBox *>(QStringLiteral("DruckAufloesung"))->setCurrentIndex(1);
            breite = d.findChild<QLineEdit *>(QStringLiteral("Breite"))->text().toInt();
            hoehe = d.findChild<QLineEdit *>(QStringLiteral("Hoehe"))->text().toInt();
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        Menue::Ausfuehren(Befehl::AblageDrucken);
        QCOMPARE(m_u.prompts->unexpected(), QStringList());
        QCOMPARE(m_u.prompts->messages(), QStringList());
        const QImage seite(kopie);
        QVERIFY(breite > 0);
        QCOMPARE(seite.size(), QSize(breite, hoehe));
        // The chart fills the width: its blue bars lie on the page, between
        // the title and the footer, as on a printer page.
        int blau = 0;
        int unten = 0;
        for (int y = 0; y < seite.height(); y += 4) {
            for (int x = 0; x < seite.width(); x += 4) {
                const QColor c = seite.pixelColor(x, y);
                if (c.blue() > 200 && c.red() < 60) {
                    ++blau;
                    unten = y;
                }
            }
        }
        QVERIFY(blau > 100);
        QVERIFY2(unten < seite.height() * 95 / 100, qPrintable(QStringLiteral("bars down to %1 of %2").arg(unten).arg(seite.height())));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestGraphAusgabe test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_graphausgabe.moc"
