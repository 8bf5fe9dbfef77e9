/*
 * Tests the window helpers: putting a stored position back on a screen, turning a stored string
 * into column widths, restoring and saving window geometry and its open flag, the help viewer's
 * position, filling fields from stored values, and a field's background colour. Platziere and
 * SpaltenBreiten are pure functions and are checked with data tables. The other tests store values
 * through a TestVoreinstellungen object and read them back after the helper has run.
 */
#include "Voreinstellung.h"
#include "core/help/UniHelpEngine.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using Rects = QList<QRect>;

class TestFensterRoutinen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<Rects>("bildschirme");
        QTest::addColumn<QPoint>("gespeichert");
        QTest::addColumn<int>("minTop");
        QTest::addColumn<QPoint>("platz");
        const Rects eins = {QRect(0, 0, 1440, 900)};
        // Each coordinate is checked on its own. A left edge outside [screen left, screen right)
        // becomes screen left + 10. A top edge below screen top + minTop, or at or past the screen
        // bottom, becomes screen top + 50.
        QTest::newRow("inside") << eins << QPoint(200, 300) << 50 << QPoint(200, 300);
        QTest::newRow("left at the width") << eins << QPoint(1440, 300) << 50 << QPoint(10, 300);
        QTest::newRow("left below 0") << eins << QPoint(-5, 300) << 50 << QPoint(10, 300);
        QTest::newRow("left 0 stays") << eins << QPoint(0, 300) << 50 << QPoint(0, 300);
        QTest::newRow("top 49") << eins << QPoint(20, 49) << 50 << QPoint(20, 50);
        QTest::newRow("top 50 stays") << eins << QPoint(20, 50) << 50 << QPoint(20, 50);
        QTest::newRow("top at the height") << eins << QPoint(20, 900) << 50 << QPoint(20, 50);
        QTest::newRow("top 899 stays") << eins << QPoint(20, 899) << 50 << QPoint(20, 899);
        QTest::newRow("both off") << eins << QPoint(3000, -400) << 50 << QPoint(10, 50);
        // minTop only sets the limit: with 10, a top of 9 is still reset to 50, while a top of 10
        // stays.
        QTest::newRow("help: top 9") << eins << QPoint(20, 9) << 10 << QPoint(20, 50);
        QTest::newRow("help: top 10 stays") << eins << QPoint(20, 10) << 10 << QPoint(20, 10);
        // The limits are measured from the screen's own origin: 50 < 100 gives 110, and 210 <
        // 200+50 gives 250.
        QTest::newRow("screen not at the origin")
            << Rects{QRect(100, 200, 800, 600)} << QPoint(50, 210) << 50 << QPoint(110, 250);

        const Rects zwei = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
        QTest::newRow("two: on the second") << zwei << QPoint(2000, 20) << 50 << QPoint(2000, 20);
        // A point outside every screen is put on the nearest one: x 9000 goes to the right screen
        // (1440+10) and x -3000 goes to the left one (0+10).
        QTest::newRow("two: far outside both") << zwei << QPoint(9000, 9000) << 50 << QPoint(1450, 50);
        QTest::newRow("two: left of both") << zwei << QPoint(-3000, 300) << 50 << QPoint(10, 300);
        // x 300 lies only on the first screen, so y 1000 is judged against that screen's 900 px
        // height and reset to 50, even though the second screen is taller.
        QTest::newRow("two: below the first") << zwei << QPoint(300, 1000) << 50 << QPoint(300, 50);
        const Rects links = {QRect(0, 0, 1440, 900), QRect(-1280, 0, 1280, 1024)};
        QTest::newRow("two: on the left one") << links << QPoint(-100, 20) << 50 << QPoint(-100, 20);
        QTest::newRow("two: beyond the left one") << links << QPoint(-2000, 500) << 50 << QPoint(-1270, 500);
        const Rects oben = {QRect(0, 0, 1440, 900), QRect(0, -1080, 1920, 1080)};
        // y -2000 is nearest the upper screen, so it becomes -1080+50 = -1030.
        QTest::newRow("two: above the upper one") << oben << QPoint(100, -2000) << 50 << QPoint(100, -1030);
        // With no screens the stored point is returned unchanged.
        QTest::newRow("no screens") << Rects{} << QPoint(-9, -9) << 50 << QPoint(-9, -9);
    }

    void placement()
    {
        QFETCH(Rects, bildschirme);
        QFETCH(QPoint, gespeichert);
        QFETCH(int, minTop);
        QFETCH(QPoint, platz);
        QCOMPARE(FensterRoutinen::Platziere(gespeichert, bildschirme, minTop), platz);
    }

    void columnWidths_data()
    {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<int>("spalten");
        QTest::addColumn<int>("breite");
        QTest::addColumn<QList<int>>("breiten");
        QTest::newRow("fits") << "100,80,120" << 3 << 500 << QList<int>{100, 80, 120};
        QTest::newRow("one column") << "250" << 1 << 500 << QList<int>{250};
        // Any string that is not one plain number per column falls back to equal widths of (width
        // - 15) / columns. Here (315-15)/3 gives 100; the same rule applies to percentages, to too
        // few numbers and to an empty string.
        QTest::newRow("star") << "100,*,120" << 3 << 315 << QList<int>{100, 100, 100};
        QTest::newRow("percent") << "50%,50%" << 2 << 215 << QList<int>{100, 100};
        QTest::newRow("13 widths, 14 columns") << "1,2,3,4,5,6,7,8,9,10,11,12,13" << 14 << 155
                                               << QList<int>(14, 10);
        QTest::newRow("nothing stored") << "" << 4 << 415 << QList<int>{100, 100, 100, 100};
        // The last column also takes the remainder: (100-15)/3 gives 28 with 1 left over, so the
        // last column is 29.
        QTest::newRow("last takes the rest") << "" << 3 << 100 << QList<int>{28, 28, 29};
        // When the width is below 15 the share would be negative, so every column gets 0.
        QTest::newRow("narrower than 15") << "" << 2 << 10 << QList<int>{0, 0};
    }

    void columnWidths()
    {
        QFETCH(QString, gespeichert);
        QFETCH(int, spalten);
        QFETCH(int, breite);
        QFETCH(QList<int>, breiten);
        QCOMPARE(FensterRoutinen::SpaltenBreiten(gespeichert, spalten, breite), breiten);
    }

    void listGetsStoredOrEqualWidthsAndStoresThem()
    {
        TestVoreinstellungen vorEin;
        dclistbox liste;
        liste.SetzeSpalten({"a", "b", "c", "d"});
        liste.resize(415, 200);
        FensterRoutinen::SetzeSpaltenWerte(QStringLiteral("Test"), 1, &liste);
        // Nothing is stored yet, so the 415 px list gets (415-15)/4 = 100 per column.
        QCOMPARE(liste.ColumnWidths(), QList<int>({100, 100, 100, 100}));

        vorEin->SetFensterWert(QStringLiteral("Test"), 1, QStringLiteral("40,50,60,70"));
        FensterRoutinen::SetzeSpaltenWerte(QStringLiteral("Test"), 1, &liste);
        QCOMPARE(liste.ColumnWidths(), QList<int>({40, 50, 60, 70}));

        liste.setColumnWidth(2, 33);
        FensterRoutinen::SetListenSpalten(QStringLiteral("Test"), 1, &liste);
        QString text;
        QVERIFY(vorEin->GetFensterWert(QStringLiteral("Test"), 1, text));
        // SetListenSpalten writes the current widths back as a comma-separated list, including the
        // width changed by hand.
        QCOMPARE(text, QStringLiteral("40,50,33,70"));
    }

    void windowRestoresPlaceAndSize_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QSize>("gespeichert");
        QTest::addColumn<QSize>("groesse");
        // The stored size is raised to the minimum of 300×200. A dialog keeps its own 350×220 and
        // only takes the stored position.
        QTest::newRow("below the minimum") << false << QSize(100, 100) << QSize(300, 200);
        QTest::newRow("stored size") << false << QSize(400, 250) << QSize(400, 250);
        QTest::newRow("a dialog keeps its size") << true << QSize(400, 250) << QSize(350, 220);
    }

    void windowRestoresPlaceAndSize()
    {
        QFETCH(bool, dialog);
        QFETCH(QSize, gespeichert);
        QFETCH(QSize, groesse);
        TestVoreinstellungen vorEin;
        vorEin->SetFensterInfo(QStringLiteral("Test"), 30, 60, gespeichert.width(), gespeichert.height());
        QWidget fenster;
        fenster.setMinimumSize(300, 200);
        fenster.resize(350, 220);
        if (dialog)
            FensterRoutinen::LadeDialogInfo(&fenster, QStringLiteral("Test"));
        else
            FensterRoutinen::LadeFensterInfo(&fenster, QStringLiteral("Test"));
        QCOMPARE(fenster.geometry(), QRect(QPoint(30, 60), groesse));
        // Loading marks the window as open in the preferences.
        QVERIFY(vorEin->IstOffen(QStringLiteral("Test")));
    }

    void windowOffTheScreenComesBack()
    {
        TestVoreinstellungen vorEin;
        vorEin->SetFensterInfo(QStringLiteral("Test"), 50000, -700, 400, 250);
        QWidget fenster;
        FensterRoutinen::LadeFensterInfo(&fenster, QStringLiteral("Test"));
        const QRect erster = FensterRoutinen::Bildschirme().value(0);
        // A position far off every screen moves to the first screen's corner plus (10, 50).
        // Placing that point again leaves it where it is.
        QCOMPARE(fenster.pos(), erster.topLeft() + QPoint(10, 50));
        QCOMPARE(FensterRoutinen::Platziere(fenster.pos(), FensterRoutinen::Bildschirme()), fenster.pos());
    }

    void nothingStoredKeepsTheWindowAndMarksItOpen()
    {
        TestVoreinstellungen vorEin;
        QWidget fenster;
        fenster.setGeometry(40, 70, 320, 240);
        FensterRoutinen::LadeFensterInfo(&fenster, QStringLiteral("Neu"));
        // With nothing stored under the name, the geometry stays as it was, but the window is
        // still marked as open.
        QCOMPARE(fenster.geometry(), QRect(40, 70, 320, 240));
        QVERIFY(vorEin->IstOffen(QStringLiteral("Neu")));
    }

    void closingStoresAndClearsTheFlagOnlyWhileSavingIsOn_data()
    {
        QTest::addColumn<bool>("speichern");
        QTest::newRow("closed by the user") << true;
        QTest::newRow("closed at quit") << false;
    }

    void closingStoresAndClearsTheFlagOnlyWhileSavingIsOn()
    {
        QFETCH(bool, speichern);
        TestVoreinstellungen vorEin;
        GlobaleDaten::FensterStatusSpeichern = speichern;
        QWidget fenster;
        fenster.setGeometry(40, 70, 320, 240);
        FensterRoutinen::LadeFensterInfo(&fenster, QStringLiteral("ErstelltGraph"));
        fenster.show();
        FensterRoutinen::SpeichereFensterInfo(&fenster, QStringLiteral("ErstelltGraph"));
        int l = 0, t = 0, w = 0, h = 0;
        QVERIFY(vorEin->GetFensterInfo(QStringLiteral("ErstelltGraph"), l, t, w, h));
        // The geometry is stored whether or not saving is on.
        QCOMPARE(QRect(l, t, w, h), fenster.geometry());
        // Only while FensterStatusSpeichern is on does closing clear the open flag and hide the
        // window. At quit both stay, so the window is still marked as open.
        QCOMPARE(vorEin->IstOffen(QStringLiteral("ErstelltGraph")), !speichern);
        QCOMPARE(fenster.isVisible(), !speichern);
    }

    void helpViewerPlace()
    {
        using namespace UniHelpGlobals;
        TestVoreinstellungen vorEin;
        const Rects eins = {QRect(0, 0, 1440, 900)};
        FensterRoutinen::LadeHilfeFensterPos(eins);
        // With nothing stored, the help viewer gets width 600, height 350, top 80 and left 50, and
        // counts as loaded.
        QCOMPARE(QList<int>({UHelpWidth, UHelpHeight, UHelpTop, UHelpLeft}), QList<int>({600, 350, 80, 50}));
        QVERIFY(PositionGeladen());

        vorEin->SetHilfePositionen(700, 400, 9, 1440);
        FensterRoutinen::LadeHilfeFensterPos(eins);
        // Stored values are checked like Platziere with a minTop of 10: top 9 becomes 50, and left
        // 1440, at the screen width, becomes 10.
        QCOMPARE(QList<int>({UHelpWidth, UHelpHeight, UHelpTop, UHelpLeft}), QList<int>({700, 400, 50, 10}));

        vorEin->SetHilfePositionen(700, 400, 10, 0);
        FensterRoutinen::LadeHilfeFensterPos(eins);
        QCOMPARE(QList<int>({UHelpTop, UHelpLeft}), QList<int>({10, 0}));

        UHelpTop = 120;
        // Saving writes the current globals back, so the changed top of 120 is stored together
        // with the loaded 700, 400 and 0.
        FensterRoutinen::SpeichereHilfeFensterPos();
        int w = 0, h = 0, t = 0, l = 0;
        vorEin->GetHilfePositionen(w, h, t, l);
        QCOMPARE(QList<int>({w, h, t, l}), QList<int>({700, 400, 120, 0}));
    }

    void storedValuesIntoFields()
    {
        TestVoreinstellungen vorEin;
        QComboBox popup;
        popup.addItems({"a", "b", "c", "d", "e"});
        FensterRoutinen::GetFensterWert(QStringLiteral("Projekte"), 2, &popup, 1);
        // With nothing stored the combo box takes the given default, index 1.
        QCOMPARE(popup.currentIndex(), 1);
        vorEin->SetFensterWert(QStringLiteral("Projekte"), 2, QStringLiteral("3"));
        FensterRoutinen::GetFensterWert(QStringLiteral("Projekte"), 2, &popup, 1);
        QCOMPARE(popup.currentIndex(), 3);
        vorEin->SetFensterWert(QStringLiteral("Projekte"), 2, QStringLiteral("9"));
        FensterRoutinen::GetFensterWert(QStringLiteral("Projekte"), 2, &popup, 1);
        // "9" is out of range for five items, so the default of 1 is used again.
        QCOMPARE(popup.currentIndex(), 1);

        QLineEdit feld(QStringLiteral("as it was"));
        FensterRoutinen::GetFensterWert(QStringLiteral("WertePDF"), 5, &feld);
        // A line edit keeps its text when nothing is stored under the name.
        QCOMPARE(feld.text(), QStringLiteral("as it was"));
        vorEin->SetFensterWert(QStringLiteral("WertePDF"), 5, QStringLiteral("12"));
        FensterRoutinen::GetFensterWert(QStringLiteral("WertePDF"), 5, &feld);
        QCOMPARE(feld.text(), QStringLiteral("12"));
    }

    void fieldColourShowsValidity()
    {
        TestVoreinstellungen vorEin;
        QLineEdit feld;
        FensterRoutinen::SetzeTextFehler(&feld, false);
        // false gives the field a tinted background (255, 220, 200); true makes it white again.
        QCOMPARE(feld.palette().color(QPalette::Base), QColor(255, 220, 200));
        FensterRoutinen::SetzeTextFehler(&feld, true);
        QCOMPARE(feld.palette().color(QPalette::Base), QColor(255, 255, 255));
    }
};

QTEST_MAIN(TestFensterRoutinen)
#include "tst_fensterroutinen.moc"
