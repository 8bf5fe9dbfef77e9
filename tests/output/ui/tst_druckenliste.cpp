// Printing the list through its three outputs, checked in the files they
// write: the PDF path (pdfinfo, pdftotext), Qt's printer in PDF format at
// 600 dpi, and the CUPS commands.
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Anbindung.h"
#include "output/ui/DruckenListe.h"
#include "support/PdfLesen.h"
#include "support/ScriptedPrompts.h"
#include "projectlist/ProjektDaten.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

const QString emoji = QStringLiteral("€ ä 😀");
const QString langerText = QStringLiteral("Begin ") + QString(1994, QLatin1Char('x'));

// The characters of a text but blanks and those beyond the first 65,536.
QString sichtbar(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && !c.isSurrogate())
            out += c;
    }
    return out;
}

// The DruckPDF dialog as a user fills it in.
std::function<bool(QDialog &)> pdfEinstellungen(int papier, int ausrichtung, int schrift = 0,
                                                 const QString &groesse = QStringLiteral("9"), bool ok = true,
                                                 const QString &rand = QStringLiteral("5"))
{
    return [=](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("Papierformat"))->setCurrentIndex(papier);
        d.findChild<QComboBox *>(QStringLiteral("Ausrichtung"))->setCurrentIndex(ausrichtung);
        d.findChild<QComboBox *>(QStringLiteral("SchriftArt"))->setCurrentIndex(schrift);
        auto *g = d.findChild<QComboBox *>(QStringLiteral("SchriftGroesse"));
        g->setCurrentIndex(g->findText(groesse));
        d.findChild<QLineEdit *>(QStringLiteral("BlattRand"))->setText(rand);
        d.findChild<QLineEdit *>(QStringLiteral("BlattLinks"))->setText(QStringLiteral("50"));
        d.findChild<QPushButton *>(ok ? QStringLiteral("OK") : QStringLiteral("Abbrechen"))->click();
        return ok;
    };
}

std::function<bool(QDialog &)> cupsEinstellungen()
{
    return [](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
        return true;
    };
}

} // namespace

class TestDruckenListe : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nr = 0;
    std::unique_ptr<dclistbox> m_liste;
    QList<QUrl> m_geoeffnet;
    bool m_oeffnenGelingt = true;

    QString datei(const QString &name) const { return m_dir.filePath(name); }

    // The main list's columns, zeilen rows, then a row with the emoji text
    // and (lang) one with a 2,000-character title and text. breit: every
    // cell and heading fits its column, the stage columns are 0 wide.
    void fuelle(int zeilen, bool lang = true, bool breit = false)
    {
        m_liste = std::make_unique<dclistbox>();
        m_liste->SetzeSpalten({"Area", "Categorie 2", "Categorie 3", "Categorie 4", "Categorie 5", "Type", "Creator",
                               "Created", "Implemented", "Documented", "Tested", "Title", "Text"});
        m_liste->resize(1000, 400);
        if (breit)
            m_liste->SetColumnWidths({60, 0, 0, 0, 0, 70, 70, 80, 0, 0, 0, 120, 120});
        else
            m_liste->SetColumnWidths({30, 10, 10, 10, 10, 40, 40, 40, 10, 10, 10, 100, 100});
        for (int i = 0; i < zeilen; ++i) {
            m_liste->AddRow({QStringLiteral("Kernel"), "", "", "", "", QStringLiteral("Error"), QStringLiteral("Anna"),
                             QStringLiteral("04.03.2021"), "", "", "", QStringLiteral("Item%1").arg(i),
                             QStringLiteral("Note%1").arg(i)},
                            QString::number(1000 + i));
        }
        m_liste->AddRow({"", "", "", "", "", QStringLiteral("Function"), "", "", "", "", "", emoji, QStringLiteral("Euro")});
        if (lang)
            m_liste->AddRow({"", "", "", "", "", QStringLiteral("Error"), "", "", "", "", "", langerText, langerText});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(ProjektDaten::Oeffne(m_dir, QStringLiteral("L%1.rsd").arg(++m_nr)));
        GlobaleDaten::VorEin->SetDatumFormat(0);
        m_geoeffnet.clear();
        m_oeffnenGelingt = true;
        Anbindung::Dienste().OeffneUrl = [this](const QUrl &u) {
            m_geoeffnet << u;
            return m_oeffnenGelingt;
        };
        fuelle(120);
    }

    void cleanup()
    {
        m_liste.reset();
        GlobaleDaten::VorEin.reset();
        GlobaleDaten::Datenbank.reset();
    }

    void pdf_data()
    {
        QTest::addColumn<int>("papier");
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("quer");
        QTest::addColumn<int>("schrift");
        QTest::addColumn<QString>("eingebettet");
        QTest::newRow("A4 portrait, Courier") << 1 << 0 << "A4" << false << 1 << "LiberationMono";
        QTest::newRow("A5 landscape, Times") << 2 << 1 << "A5" << true << 3 << "LiberationSerif";
    }

    // Export > PDF: the settings, the file named last, a PDF of the paper
    // and orientation chosen with title and creator, the cells (every
    // character of them) and long texts cut with "..."; then it is opened.
    void pdf()
    {
        QFETCH(int, papier);
        QFETCH(int, ausrichtung);
        QFETCH(QString, format);
        QFETCH(bool, quer);
        QFETCH(int, schrift);
        QFETCH(QString, eingebettet);
        ScriptedPrompts prompts;
        const QString pfad = datei(QStringLiteral("list-%1.pdf").arg(format));
        prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(papier, ausrichtung, schrift));
        prompts.answerSaveFile(pfad);
        Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(prompts.messages(), QStringList());
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).text, QStringLiteral("Mac-Vosket.pdf"));
        QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(pfad)});

        const QString i = PdfLesen::Info(pfad);
        QCOMPARE(PdfLesen::Feld(i, QStringLiteral("Title")), QStringLiteral("Projects"));
        QCOMPARE(PdfLesen::Feld(i, QStringLiteral("Creator")), QStringLiteral("Mac-Vosket"));
        const QString groesse = PdfLesen::Feld(i, QStringLiteral("Page size"));
        QVERIFY2(groesse.endsWith(QStringLiteral("(%1)").arg(format)), qPrintable(groesse));
        const QStringList wh = groesse.split(QLatin1Char(' '));
        QCOMPARE(wh.at(0).toDouble() > wh.at(2).toDouble(), quer);
        QVERIFY(PdfLesen::Feld(i, QStringLiteral("Pages")).toInt() >= 2);
        // The chosen font and its bold face are embedded.
        const QString fonts = PdfLesen::Lauf(QStringLiteral("pdffonts"), {pfad});
        QVERIFY2(fonts.contains(eingebettet + QLatin1Char(' ')) && fonts.contains(eingebettet + QStringLiteral("-Bold")),
                 qPrintable(fonts));

        const QString text = PdfLesen::Text(pfad, {QStringLiteral("-raw")});
        for (const QString &s : {QStringLiteral("Projects"), QStringLiteral("Created by Mac-Vosket"), QStringLiteral("Page:1"),
                                 QStringLiteral("Page:2"), QStringLiteral("Title"), QStringLiteral("Item0"),
                                 QStringLiteral("Note119"), emoji})
            QVERIFY2(text.contains(s), qPrintable(s));
        const QRegularExpression kurz(QStringLiteral("Begin x+\\.\\.\\."));
        const auto treffer = kurz.match(text);
        QVERIFY2(treffer.hasMatch(), "the long text is not shortened");
        QVERIFY(treffer.capturedLength() < 200);
        QVERIFY(!text.contains(QString(300, QLatin1Char('x'))));
    }

    // Cancel in the settings asks for no file; Cancel in the save dialog
    // writes none. Neither opens anything or says anything.
    void pdfAbbrechen()
    {
        const QStringList vorher = QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        {
            ScriptedPrompts prompts;
            prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0, 0, QStringLiteral("9"), false));
            Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.unexpected(), QStringList());
        }
        {
            ScriptedPrompts prompts;
            prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0));
            prompts.answerSaveFile(QString());
            Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));
            QCOMPARE(prompts.unexpected(), QStringList());
            QCOMPARE(prompts.messages(), QStringList());
        }
        QVERIFY(m_geoeffnet.isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files), vorher);
    }

    // The PDF is written even when no program can show it; the user is
    // told so.
    void pdfOhneProgramm()
    {
        m_oeffnenGelingt = false;
        ScriptedPrompts prompts;
        const QString pfad = datei(QStringLiteral("unshown.pdf"));
        prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0));
        prompts.answerSaveFile(pfad);
        Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(pfad)});
        QVERIFY(PdfLesen::Text(pfad).contains(QStringLiteral("Item119")));
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The file \"%1\" was written, but no program could be started to show it.")
                                 .arg(pfad)});
    }

    void pdfNichtSchreibbar_data()
    {
        QTest::addColumn<QString>("ziel");
        QTest::newRow("missing folder") << "no such folder/list.pdf";
        QTest::newRow("a folder of that name") << "taken.pdf";
    }

    // A file that cannot be written is reported; nothing is left behind and
    // nothing opened.
    void pdfNichtSchreibbar()
    {
        QFETCH(QString, ziel);
        QDir ordner(datei(QStringLiteral("out")));
        QVERIFY(ordner.mkpath(QStringLiteral("taken.pdf")));
        ScriptedPrompts prompts;
        prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0));
        prompts.answerSaveFile(ordner.filePath(ziel));
        Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.messages().first().startsWith(QStringLiteral("The file \"%1\" could not be written: ").arg(ordner.filePath(ziel))),
                 qPrintable(prompts.messages().first()));
        QCOMPARE(ordner.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"taken.pdf"});
        QVERIFY(m_geoeffnet.isEmpty());
    }

    // With "DruckenPDF" set, Print writes the PDF and shows no print
    // dialog; a font and border too large for the page end it with a
    // message and no file dialog.
    void druckenAlsPdf()
    {
        GlobaleDaten::VorEin->SetDruckenPDF(true);
        ScriptedPrompts prompts;
        const QString pfad = datei(QStringLiteral("printed.pdf"));
        prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0));
        prompts.answerSaveFile(pfad);
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QVERIFY(PdfLesen::Text(pfad).contains(QStringLiteral("Item119")));

        ScriptedPrompts zuGross;
        zuGross.answerDialog(QStringLiteral("DruckPDF"),
                             pdfEinstellungen(2, 1, 0, QStringLiteral("72"), true, QStringLiteral("150")));
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(zuGross.messages(), QStringList{QStringLiteral("The page is too small for one row.")});
        QCOMPARE(zuGross.asked().size(), 2); // the settings and the message: no file dialog
    }

    // Qt's printer writing PDF at 600 dpi prints the same texts as the PDF
    // path with the same font, size and paper. (Where a text is cut, the
    // whole-number widths at either scale may cut it one character apart;
    // and 600 dpi is 8 pixels a point, so the printer's page holds a few
    // rows more.)
    void druckerWiePdf()
    {
        fuelle(40, false, true);
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetSchriftArtDrucker(QStringLiteral("Arial"));
        v.SetSchriftGroesseDrucker(9);
        const QString ueberPdf = datei(QStringLiteral("via-pdf.pdf"));
        const QString ueberDrucker = datei(QStringLiteral("via-printer.pdf"));
        ScriptedPrompts prompts;
        prompts.answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen(1, 0, 0));
        prompts.answerSaveFile(ueberPdf);
        Drucken::ExportiereListePDF(m_liste.get(), false, QStringLiteral("Projects"));

        int aufloesung = 0;
        prompts.answerPrintDialog([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(ueberDrucker);
            p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            p.setResolution(600);
            aufloesung = p.resolution();
            return true;
        });
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(aufloesung, 600);
        // Qt's printer output reads back neither blanks nor the emoji (the
        // PDF path mends that); the glyphs in between must be the same.
        const QString a = PdfLesen::Text(ueberPdf, {QStringLiteral("-raw")});
        const QString b = PdfLesen::Text(ueberDrucker, {QStringLiteral("-raw")});
        QVERIFY(a.contains(emoji));
        QVERIFY(a.contains(QStringLiteral("Item19")));
        QCOMPARE(sichtbar(b), sichtbar(a));
        QCOMPARE(PdfLesen::Feld(PdfLesen::Info(ueberDrucker), QStringLiteral("Pages")),
                 PdfLesen::Feld(PdfLesen::Info(ueberPdf), QStringLiteral("Pages")));
    }

    void drucker_data()
    {
        QTest::addColumn<int>("kopien");
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("bis");
        QTest::addColumn<QStringList>("seiten"); // the "Page:" texts, sheet by sheet
        QTest::newRow("whole list") << 1 << 0 << 0 << QStringList{"Page:1", "Page:2", "Page:3"};
        QTest::newRow("pages 2 to 3") << 1 << 2 << 3 << QStringList{"Page:2", "Page:3"};
        QTest::newRow("two copies") << 2 << 0 << 0
                                    << QStringList{"Page:1", "Page:2", "Page:3", "Page:1", "Page:2", "Page:3"};
        QTest::newRow("two copies of page 3") << 2 << 3 << 3 << QStringList{"Page:3", "Page:3"};
    }

    // The page range of the print dialog, and copies, each from a new sheet
    // (the PDF printer makes no copies itself).
    void drucker()
    {
        QFETCH(int, kopien);
        QFETCH(int, von);
        QFETCH(int, bis);
        QFETCH(QStringList, seiten);
        fuelle(170);
        GlobaleDaten::VorEin->SetSchriftArtDrucker(QStringLiteral("Arial"));
        GlobaleDaten::VorEin->SetSchriftGroesseDrucker(9);
        const QString pfad = datei(QStringLiteral("range.pdf"));
        QFile::remove(pfad);
        ScriptedPrompts prompts;
        prompts.answerPrintDialog([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pfad);
            p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            p.setCopyCount(kopien);
            if (von > 0) {
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(von, bis);
            }
            return true;
        });
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(PdfLesen::Feld(PdfLesen::Info(pfad), QStringLiteral("Pages")).toInt(), seiten.size());
        for (int s = 0; s < seiten.size(); ++s) {
            const QString n = QString::number(s + 1);
            const QString text = PdfLesen::Text(pfad, {QStringLiteral("-f"), n, QStringLiteral("-l"), n});
            QVERIFY2(text.contains(seiten.at(s)), qPrintable(text.right(80)));
            QCOMPARE(text.contains(QStringLiteral("Projects")), seiten.at(s) == QLatin1String("Page:1"));
        }
    }

    // A printer font too large for one row on the page: the message, and no
    // sheet at all.
    void druckerZuKlein()
    {
        GlobaleDaten::VorEin->SetSchriftGroesseDrucker(400);
        const QString pfad = datei(QStringLiteral("too-small.pdf"));
        ScriptedPrompts prompts;
        prompts.answerPrintDialog([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pfad);
            return true;
        });
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("The page is too small for one row.")});
        QVERIFY(!QFile::exists(pfad));
    }

    // Cancel in the print dialog prints nothing.
    void druckerAbbrechen()
    {
        ScriptedPrompts prompts;
        prompts.answerPrintDialog([](QPrinter &) { return false; });
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(prompts.messages(), QStringList());
    }

    // With "DruckenCUPS" set, every page goes through the print command
    // with the paper and the page file, and the delete command removes the
    // file; a failing command is reported once and ends the run.
    void cups()
    {
#ifndef Q_OS_LINUX
        QSKIP("CUPS printing exists on Linux only");
#endif
        const QString log = datei(QStringLiteral("cups.log"));
        QFile::remove(log);
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetDruckenCUPS(true);
        v.SetCUPSDrucken(QStringLiteral("printf '%s|%s\\n' ^1 ^2 >> '") + log + QStringLiteral("'; test -s ^2"));
        ScriptedPrompts prompts;
        prompts.answerDialog(QStringLiteral("DruckCUPS"), cupsEinstellungen());
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(prompts.unexpected(), QStringList());
        QCOMPARE(prompts.messages(), QStringList());
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList aufrufe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(aufrufe.size() >= 2);
        for (const QString &a : aufrufe) {
            const QStringList teile = a.split(QLatin1Char('|'));
            QCOMPARE(teile.at(0), QStringLiteral("A4"));
            QVERIFY(teile.at(1).endsWith(QLatin1String("/LinVosketDruck.jpg")));
            QVERIFY(!QFileInfo::exists(teile.at(1)));
            QVERIFY(!QFileInfo::exists(QFileInfo(teile.at(1)).path()));
        }
        f.close();

        QFile::remove(log);
        v.SetCUPSDrucken(QStringLiteral("echo call >> '") + log + QStringLiteral("'; exit 2"));
        ScriptedPrompts fehler;
        fehler.answerDialog(QStringLiteral("DruckCUPS"), cupsEinstellungen());
        Drucken::DruckeListe(m_liste.get(), false, QStringLiteral("Projects"));
        QCOMPARE(fehler.messages().size(), 1);
        QVERIFY(fehler.messages().first().contains(QLatin1String("ended with the error code 2")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("call\n"));
    }
};

QTEST_MAIN(TestDruckenListe)
#include "tst_druckenliste.moc"
