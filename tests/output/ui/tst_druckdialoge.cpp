// The dialogs "Export to PDF" (DruckPDF) and "Print" (DruckCUPS): what they
// show first, what they hand back, what they remember after OK, Cancel and
// the close box.
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "output/ui/DruckCUPS.h"
#include "output/ui/DruckPDF.h"
#include "projectlist/ProjektDaten.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Looks up a child control by its object name and aborts the whole test run with qFatal when none
// of that type exists, so a renamed control stops every test at once instead of crashing on a null
// pointer.
template<typename T>
T *kind(QWidget *w, const char *name)
{
    T *k = w->findChild<T *>(QLatin1String(name));
    if (!k)
        qFatal("no control %s", name);
    return k;
}

// Reads a pop-up's current text if a combo box has the name, otherwise a line edit's text; a name
// that is neither ends the run through kind.
QString text(QWidget *w, const char *name)
{
    if (auto *c = w->findChild<QComboBox *>(QLatin1String(name)))
        return c->currentText();
    return kind<QLineEdit>(w, name)->text();
}

void klick(QWidget *w, const char *name)
{
    kind<QPushButton>(w, name)->click();
}

QString gemerkt(const char *key, int nummer)
{
    QString wert;
    if (!GlobaleDaten::VorEin->GetFensterWert(QLatin1String(key), nummer, wert))
        return QStringLiteral("<none>");
    return wert;
}

// The -1 and false defaults make untouched outputs visible: pdfAbbrechen expects the three numbers
// to sum to 0 after Cancel, which only holds if GetWerte writes every one of them even when it
// returns false.
struct PdfWerte
{
    bool ok = false;
    QString papier, ausrichtung, schrift;
    int groesse = -1, links = -1, rand = -1;
};

// Gathers the six outputs and GetWerte's result in one value, so a test can compare them after OK
// or Cancel.
PdfWerte werte(const DruckPDF &d)
{
    PdfWerte w;
    w.ok = d.GetWerte(w.papier, w.ausrichtung, w.schrift, w.groesse, w.links, w.rand);
    return w;
}

} // namespace

// Each test opens a new project file in the same temporary folder, so values remembered by one
// test's dialogs cannot reach the next test.
class TestDruckDialoge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the tests run so far; it only gives each project file its own name.
    int m_nr = 0;

private Q_SLOTS:
    void init()
    {
        // The counter is raised before use, so the first test opens D1.rsd.
        QVERIFY(ProjektDaten::Oeffne(m_dir, QStringLiteral("D%1.rsd").arg(++m_nr)));
    }

    void cleanup()
    {
        // Drops the global preferences and database that init's project opened, so the next init
        // starts from nothing remembered.
        GlobaleDaten::VorEin.reset();
        GlobaleDaten::Datenbank.reset();
    }

    // --- Export to PDF ---

    void pdfErsteNutzung()
    {
        DruckPDF d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Export to PDF"));
        QCOMPARE(d.size(), QSize(320, 256));
        QCOMPARE(text(&d, "Papierformat"), QStringLiteral("DIN A4"));
        QCOMPARE(text(&d, "Ausrichtung"), QStringLiteral("Portrait"));
        QCOMPARE(text(&d, "SchriftArt"), QStringLiteral("Courier"));
        QCOMPARE(text(&d, "SchriftGroesse"), QStringLiteral("9"));
        // The size pop-up offers 20 entries, with 9 preselected on first use.
        QCOMPARE(kind<QComboBox>(&d, "SchriftGroesse")->count(), 20);
        QCOMPARE(text(&d, "BlattRand"), QString());
        QCOMPARE(text(&d, "BlattLinks"), QString());
        // Before OK the dialog hands back nothing.
        QVERIFY(!werte(d).ok);
        klick(&d, "OK");
        const PdfWerte w = werte(d);
        QVERIFY(w.ok);
        // OK turns the shown entries into codes: "DIN A4" becomes "a4" and "Portrait" becomes "p";
        // empty border fields come back as 0.
        QCOMPARE(w.papier, QStringLiteral("a4"));
        QCOMPARE(w.ausrichtung, QStringLiteral("p"));
        QCOMPARE(w.schrift, QStringLiteral("Courier"));
        QCOMPARE(w.groesse, 9);
        QCOMPARE(w.links, 0);
        QCOMPARE(w.rand, 0);
    }

    void pdfWerte_data()
    {
        QTest::addColumn<int>("papier");
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<int>("schrift");
        QTest::addColumn<QString>("groesse");
        QTest::addColumn<QString>("rand");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QStringList>("erwartet"); // paper, orientation, font, size, left, border
        // The first three columns are pop-up positions: paper 3 gives "letter", orientation 1
        // gives "l". The border is given before the left margin, while erwartet lists left before
        // border.
        QTest::newRow("Letter, landscape") << 3 << 1 << 1 << "9" << "" << ""
                                           << QStringList{"letter", "l", "Courier", "9", "0", "0"};
        QTest::newRow("A3, Times 12") << 0 << 0 << 3 << "12" << "" << ""
                                      << QStringList{"a3", "p", "Times", "12", "0", "0"};
        QTest::newRow("A5, Arial 72") << 2 << 0 << 0 << "72" << "" << ""
                                      << QStringList{"a5", "p", "Arial", "72", "0", "0"};
        QTest::newRow("borders: left before border") << 4 << 0 << 5 << "8" << "20" << "40"
                                                     << QStringList{"legal", "p", "ZapfDingbats", "8", "40", "20"};
        // Fields are read as the number they begin with: border "12.7px" gives 12 and left "-5"
        // gives -5; in the next row "abc" and a blank give 0.
        QTest::newRow("numbers as they begin") << 1 << 0 << 1 << "9" << "12.7px" << "-5"
                                               << QStringList{"a4", "p", "Courier", "9", "-5", "12"};
        QTest::newRow("no number") << 1 << 0 << 1 << "9" << "abc" << " "
                                   << QStringList{"a4", "p", "Courier", "9", "0", "0"};
    }

    // OK hands back the codes and numbers; the pop-ups are remembered by
    // position, the fields as typed, and shown again by the next dialog.
    void pdfWerte()
    {
        QFETCH(int, papier);
        QFETCH(int, ausrichtung);
        QFETCH(int, schrift);
        QFETCH(QString, groesse);
        QFETCH(QString, rand);
        QFETCH(QString, links);
        QFETCH(QStringList, erwartet);
        {
            DruckPDF d;
            kind<QComboBox>(&d, "Papierformat")->setCurrentIndex(papier);
            kind<QComboBox>(&d, "Ausrichtung")->setCurrentIndex(ausrichtung);
            kind<QComboBox>(&d, "SchriftArt")->setCurrentIndex(schrift);
            auto *g = kind<QComboBox>(&d, "SchriftGroesse");
            // The size is chosen by its text, since a pop-up position is not the point size.
            g->setCurrentIndex(g->findText(groesse));
            kind<QLineEdit>(&d, "BlattRand")->setText(rand);
            kind<QLineEdit>(&d, "BlattLinks")->setText(links);
            klick(&d, "OK");
            const PdfWerte w = werte(d);
            QVERIFY(w.ok);
            QCOMPARE((QStringList{w.papier, w.ausrichtung, w.schrift, QString::number(w.groesse),
                                  QString::number(w.links), QString::number(w.rand)}),
                     erwartet);
            // Pop-ups are remembered as positions (numbers 1 to 4, the size as its index), the two
            // fields as the exact text typed, for example "12.7px".
            QCOMPARE(gemerkt("WertePDF", 1), QString::number(papier));
            QCOMPARE(gemerkt("WertePDF", 2), QString::number(ausrichtung));
            QCOMPARE(gemerkt("WertePDF", 3), QString::number(schrift));
            QCOMPARE(gemerkt("WertePDF", 4), QString::number(g->currentIndex()));
            QCOMPARE(gemerkt("WertePDF", 5), rand);
            QCOMPARE(gemerkt("WertePDF", 6), links);
        }
        // The first dialog is gone by now; this one must show what it left behind.
        DruckPDF wieder;
        QCOMPARE(kind<QComboBox>(&wieder, "Papierformat")->currentIndex(), papier);
        QCOMPARE(kind<QComboBox>(&wieder, "Ausrichtung")->currentIndex(), ausrichtung);
        // The size is compared as text because it was remembered as a position.
        QCOMPARE(text(&wieder, "SchriftGroesse"), groesse);
        QCOMPARE(text(&wieder, "BlattRand"), rand);
        QCOMPARE(text(&wieder, "BlattLinks"), links);
    }

    // Cancel and the close box hand back nothing, yet the choices are
    // remembered for the next export.
    void pdfAbbrechen_data()
    {
        QTest::addColumn<bool>("schliessfeld");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void pdfAbbrechen()
    {
        QFETCH(bool, schliessfeld);
        {
            DruckPDF d;
            // Position 4 is Legal, which the next dialog must show.
            kind<QComboBox>(&d, "Papierformat")->setCurrentIndex(4);
            kind<QLineEdit>(&d, "BlattRand")->setText(QStringLiteral("33"));
            // The dialog is shown before closing so that close() ends it as the window's close box
            // would.
            if (schliessfeld) {
                d.show();
                d.close();
            }
            else
                klick(&d, "Abbrechen");
            const PdfWerte w = werte(d);
            QVERIFY(!w.ok);
            // After Cancel the strings come back empty and every number 0.
            QCOMPARE((QStringList{w.papier, w.ausrichtung, w.schrift}), (QStringList{"", "", ""}));
            QCOMPARE(w.groesse + w.links + w.rand, 0);
        }
        DruckPDF wieder;
        QCOMPARE(text(&wieder, "Papierformat"), QStringLiteral("Legal"));
        QCOMPARE(text(&wieder, "BlattRand"), QStringLiteral("33"));
    }

    // The graph windows grey the border rows; they still load, remember and
    // hand back their values.
    void pdfDisableBorder()
    {
        // A border stored before the dialog is built must still be loaded into the greyed field.
        GlobaleDaten::VorEin->SetFensterWert(QStringLiteral("WertePDF"), 5, QStringLiteral("7"));
        DruckPDF d;
        d.DisableBorder();
        // Labels, fields and unit texts of both border rows are greyed.
        for (const char *name : {"BlattRandText", "BlattRand", "BlattRandEinheit", "BlattLinksText", "BlattLinks",
                                 "BlattLinksEinheit"})
            QVERIFY(!kind<QWidget>(&d, name)->isEnabled());
        // Controls outside the border rows stay enabled.
        QVERIFY(kind<QWidget>(&d, "SchriftArt")->isEnabled());
        QCOMPARE(text(&d, "BlattRand"), QStringLiteral("7"));
        kind<QLineEdit>(&d, "BlattLinks")->setText(QStringLiteral("8"));
        klick(&d, "OK");
        const PdfWerte w = werte(d);
        // The border comes from the stored "7", the left margin from the text set into the greyed
        // field.
        QCOMPARE(w.rand, 7);
        QCOMPARE(w.links, 8);
        QCOMPARE(gemerkt("WertePDF", 6), QStringLiteral("8"));
    }

    // --- Print (CUPS) ---

    void cupsErsteNutzung()
    {
        DruckCUPS d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Print"));
        QCOMPARE(text(&d, "Papierformat"), QStringLiteral("DIN A4"));
        QCOMPARE(text(&d, "DruckAufloesung"), QStringLiteral("150 dpi"));
        // A4 at 150 dpi: 1190 by 1684 pixels, left 100, border 10.
        QCOMPARE((QStringList{text(&d, "Links"), text(&d, "Rand"), text(&d, "Breite"), text(&d, "Hoehe")}),
                 (QStringList{"100", "10", "1190", "1684"}));
        QCOMPARE(text(&d, "DruckPara"), QStringLiteral("lpr -o media=^1 ^2"));
        QCOMPARE(text(&d, "LoeschPara"), QStringLiteral("rm ^1"));
        // Four labels share the object name PixelText; findChildren counts all of them.
        QCOMPARE(d.findChildren<QLabel *>(QStringLiteral("PixelText")).size(), 4);
    }

    void cupsWerte_data()
    {
        QTest::addColumn<int>("papier");
        QTest::addColumn<int>("aufloesung");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("erwartet"); // factor, dpi, width, height, left, border
        // The rows follow factor = dpi / 75, width and height = paper size in points times factor,
        // left = 50 times factor, border = 5 times factor: A4 is 595 by 842 points, so 150 dpi
        // gives 1190 by 1684, and Letter, 612 by 792, gives 4896 by 6336 at 600 dpi.
        QTest::newRow("A4, 150 dpi") << 0 << 0 << "A4" << QList<int>{2, 150, 1190, 1684, 100, 10};
        QTest::newRow("A4, 300 dpi") << 0 << 1 << "A4" << QList<int>{4, 300, 2380, 3368, 200, 20};
        QTest::newRow("Letter, 600 dpi") << 1 << 2 << "Letter" << QList<int>{8, 600, 4896, 6336, 400, 40};
    }

    // Paper and resolution compute the measures; OK hands them back in all
    // three forms.
    void cupsWerte()
    {
        QFETCH(int, papier);
        QFETCH(int, aufloesung);
        QFETCH(QString, name);
        QFETCH(QList<int>, erwartet);
        DruckCUPS d;
        kind<QComboBox>(&d, "Papierformat")->setCurrentIndex(papier);
        kind<QComboBox>(&d, "DruckAufloesung")->setCurrentIndex(aufloesung);
        klick(&d, "OK");
        QString p;
        int f = 0, dpi = 0, b = 0, h = 0, l = 0, r = 0;
        // The seven-output GetWerte hands back everything; the three-output form below gives only
        // paper name, width and height.
        QVERIFY(d.GetWerte(p, f, dpi, b, h, l, r));
        QCOMPARE(p, name);
        QCOMPARE((QList<int>{f, dpi, b, h, l, r}), erwartet);
        QString p3;
        int b3 = 0, h3 = 0;
        QVERIFY(d.GetWerte(p3, b3, h3));
        // QVariant lists let one QCOMPARE check a string and two numbers together.
        QCOMPARE((QList<QVariant>{p3, b3, h3}), (QList<QVariant>{name, erwartet.at(2), erwartet.at(3)}));
    }

    // Typed measures are remembered also after Cancel and win at the next
    // opening; changing paper or resolution computes them again. A measure
    // that is no number comes back as 0.
    void cupsGemerkt()
    {
        {
            DruckCUPS d;
            kind<QLineEdit>(&d, "Rand")->setText(QStringLiteral("30"));
            // Cancel still remembers the typed border, while GetWerte returns false and overwrites
            // the -1 outputs with an empty name and zeros.
            klick(&d, "Abbrechen");
            QString p;
            int b = -1, h = -1;
            QVERIFY(!d.GetWerte(p, b, h));
            QCOMPARE((QList<QVariant>{p, b, h}), (QList<QVariant>{QString(), 0, 0}));
        }
        {
            DruckCUPS d;
            QCOMPARE(text(&d, "Rand"), QStringLiteral("30"));
            // A width that is no number comes back as 0 while the height keeps its computed 1684.
            kind<QLineEdit>(&d, "Breite")->setText(QStringLiteral("abc"));
            klick(&d, "OK");
            QString p;
            int b = -1, h = -1;
            QVERIFY(d.GetWerte(p, b, h));
            QCOMPARE(b, 0);
            QCOMPARE(h, 1684);
        }
        DruckCUPS d;
        // The text is remembered as typed, not as the 0 handed back.
        QCOMPARE(text(&d, "Breite"), QStringLiteral("abc"));
        kind<QComboBox>(&d, "Papierformat")->setCurrentIndex(1);
        // Changing the paper to Letter recomputes the measures, replacing the remembered "30" by
        // 10 and the width by 612 times 2 = 1224.
        QCOMPARE((QStringList{text(&d, "Rand"), text(&d, "Breite")}), (QStringList{"10", "1224"}));
    }

    // The "S" buttons put the default templates into the fields; only OK
    // stores the fields.
    void cupsVorlagen()
    {
        // Stored templates set before the dialog is built are what it shows first.
        GlobaleDaten::VorEin->SetCUPSDrucken(QStringLiteral("my-print ^2"));
        GlobaleDaten::VorEin->SetCUPSLoeschen(QStringLiteral("my-rm ^1"));
        {
            DruckCUPS d;
            QCOMPARE(text(&d, "DruckPara"), QStringLiteral("my-print ^2"));
            // The "S" buttons overwrite both fields with the default templates; the Cancel that
            // follows must leave the stored ones unchanged.
            klick(&d, "DruckParaStandard");
            klick(&d, "LoeschParaStandard");
            QCOMPARE(text(&d, "DruckPara"), QStringLiteral("lpr -o media=^1 ^2"));
            QCOMPARE(text(&d, "LoeschPara"), QStringLiteral("rm ^1"));
            klick(&d, "Abbrechen");
        }
        QCOMPARE(GlobaleDaten::VorEin->GetCUPSDrucken(), QStringLiteral("my-print ^2"));
        QCOMPARE(GlobaleDaten::VorEin->GetCUPSLoeschen(), QStringLiteral("my-rm ^1"));
        DruckCUPS d;
        // Only the field changed here is checked after OK stores the fields.
        kind<QLineEdit>(&d, "LoeschPara")->setText(QStringLiteral("true"));
        klick(&d, "OK");
        QCOMPARE(GlobaleDaten::VorEin->GetCUPSLoeschen(), QStringLiteral("true"));
    }
};

// QTEST_MAIN builds a full application, which the dialogs as widgets need.
QTEST_MAIN(TestDruckDialoge)
#include "tst_druckdialoge.moc"
