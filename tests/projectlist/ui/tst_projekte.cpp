// The main window: filters and the Update state, the list, its commands,
// keys and clicks, and what it keeps between runs.
#include "FensterTest.h"

#include "core/DBWerte.h"
#include "core/ui/HauptMenue.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "support/Frist.h"
#include "util/Hilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>

#include "util/CMEintraege.h"
#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QTimer>

using namespace FensterTest;
using ProjektDaten::Eintrag;

class TestProjekte : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

    // Items 7001..7006 with categories, creators, stages and documents.
    static void Beispiel()
    {
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetErstellerText(1, QStringLiteral("Anna"));
        v.SetErstellerText(3, QStringLiteral("Chris"));
        v.SetKategorienName(1, QStringLiteral("Area"));
        // Kernel and UI are on level 1 under Top; Dialogs (k21) and Menus (k22) are on level 2
        // under k2.
        QVERIFY(ProjektDaten::Kategorie("c1", "k1", "Top", 1, "Kernel"));
        QVERIFY(ProjektDaten::Kategorie("c2", "k2", "Top", 1, "UI"));
        QVERIFY(ProjektDaten::Kategorie("c3", "k21", "k2", 2, "Dialogs"));
        QVERIFY(ProjektDaten::Kategorie("c4", "k22", "k2", 2, "Menus"));
        const QDateTime d = ProjektDaten::Tag(2021, 3, 4);
        // An empty date marks a stage not reached.
        const QDateTime leer = DBWerte::emptyDate();
        // art feeds the kind filter, 1 or 2. ersteller is a creator number; only names 1 and 3 are
        // set above.
        const struct
        {
            const char *id;
            int art, ersteller;
            std::array<QDateTime, 3> stufen;
            const char *k1, *k2, *titel;
        } zeilen[] = {
            {"7001", 1, 2, {d, d, d}, "k1", "", "Alpha"},
            {"7002", 2, 4, {d, leer, leer}, "k2", "k21", "Beta"},
            {"7003", 1, 4, {leer, leer, leer}, "k2", "k22", "Gamma"},
            {"7004", 2, 0, {d, d, leer}, "k2", "", "Delta"},
            {"7005", 1, 2, {leer, leer, leer}, "", "", "Epsilon"},
            {"7006", 2, 3, {d, d, d}, "k1", "", "Zeta"},
        };
        for (const auto &z : zeilen) {
            Eintrag e;
            e.id = QLatin1String(z.id);
            e.art = z.art;
            e.ersteller = z.ersteller;
            e.stufen = z.stufen;
            // Only the first two of the five category levels are filled.
            e.kategorie = {QLatin1String(z.k1), QLatin1String(z.k2), QString(), QString(), QString()};
            e.titel = QLatin1String(z.titel);
            QVERIFY(ProjektDaten::Fuege(e));
        }
        QVERIFY(ProjektDaten::Dokument("8001", "7001", "first"));
        QVERIFY(ProjektDaten::Dokument("8002", "7001", "second"));
        QVERIFY(ProjektDaten::Dokument("8003", "7003", "third"));
        // Committed before any test builds the window on this data.
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    // Column 11 holds the title.
    static QStringList Titel(Projekte *p) { return Spalte(p->Hauptliste(), 11); }

    static void Waehle(Projekte *p, const QStringList &titel)
    {
        QList<int> zeilen;
        const QStringList alle = Titel(p);
        for (const QString &t : titel)
            zeilen << int(alle.indexOf(t));
        p->Hauptliste()->SetSelectedRows(zeilen);
    }

    static QMap<QString, bool> Knoepfe(Projekte *p)
    {
        QMap<QString, bool> k;
        for (const char *n : {"Einfuegen", "Aendern", "Loeschen", "Kopieren"})
            k[QLatin1String(n)] = Kind<QPushButton>(p, QLatin1String(n))->isEnabled();
        k[QStringLiteral("DatumSetzen")] = Kind<QToolButton>(p, QStringLiteral("DatumSetzen"))->isEnabled();
        return k;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_u.Beginne()); }
    void cleanup() { m_u.Ende(); }

    void ersterStart()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        QCOMPARE(p->windowTitle(), QStringLiteral("Projects"));
        QVERIFY(p->isVisible());
        QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("Projekte")));
        // Rows come in item order, 7001 to 7006.
        QCOMPARE(Titel(p), QStringList({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}));
        QCOMPARE(p->GetListAnzahl(), 6);
        // GetID counts rows from 0. Row 6 is past the end and gives an empty ID.
        QCOMPARE(p->GetID(1), QStringLiteral("7002"));
        QCOMPARE(p->GetID(6), QString());
        QCOMPARE(p->Hauptliste()->ColumnCount(), 13);
        QCOMPARE(p->Hauptliste()->Heading(0), QStringLiteral("Area"));
        // Level 1's heading takes the name set for it. Level 2 has none and shows the default
        // text.
        QCOMPARE(p->Hauptliste()->Heading(1), QStringLiteral("Categorie 2"));
        QVERIFY(Frisch(p));
        // The creator filter starts with nothing chosen.
        QCOMPARE(p->Filter()->Ersteller()->currentIndex(), -1);
        QCOMPARE(p->Filter()->Art()->currentIndex(), 0);
        QVERIFY(p->FindeInfo().isEmpty());
        // No widths stored: equal shares of the list's width less 15.
        const int w = (p->Hauptliste()->width() - 15) / 13;
        const QList<int> breiten = p->Hauptliste()->ColumnWidths();
        QCOMPARE(breiten.first(), w);
        // The last column takes the remainder. For a list width of 800, w is 785 / 13 = 60 and the
        // last is 785 - 720 = 65.
        QCOMPARE(breiten.last(), p->Hauptliste()->width() - 15 - 12 * w);
        QCOMPARE(Knoepfe(p), (QMap<QString, bool>{{"Einfuegen", true}, {"Aendern", false}, {"Loeschen", false},
                                                  {"Kopieren", false}, {"DatumSetzen", false}}));
        // A second call returns the same window.
        QCOMPARE(Projekte::Instanz(), p);
    }

    // Turning a filter away and back shows and clears "Please update"
    // without a new build; Update builds.
    void veraltetOhneAufbau()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        // A marker in a cell shows whether the list was rebuilt; it must still be there after
        // every switch back.
        p->Hauptliste()->SetCell(0, 11, QStringLiteral("marker"));
        TagPopup *art = p->Filter()->Art();
        art->setCurrentIndex(1);
        QVERIFY(Veraltet(p));
        // Back at the value the list was built with, the window is fresh again without a build.
        art->setCurrentIndex(0);
        QVERIFY(Frisch(p));
        p->Filter()->Stufe(2)->setCurrentIndex(2);
        QVERIFY(Veraltet(p));
        // The stage goes back, but the category just changed still differs from the build, so the
        // state stays out of date.
        p->Filter()->Stufe(2)->setCurrentIndex(0);
        p->Filter()->Kaskade()->SetzePosition(1, 1);
        QVERIFY(Veraltet(p));
        p->Filter()->Kaskade()->SetzePosition(1, 0);
        QVERIFY(Frisch(p));
        QCOMPARE(p->Hauptliste()->Cell(0, 11), QStringLiteral("marker"));

        art->setCurrentIndex(2);
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Aktualisieren")), Qt::LeftButton);
        QVERIFY(Frisch(p));
        // Kind 2 leaves the items with art 2: Beta, Delta and Zeta.
        QCOMPARE(Titel(p), QStringList({"Beta", "Delta", "Zeta"}));
    }

    // A filter changed by an event that the build lets through does not
    // change the build under way; the window is then out of date.
    void filterBeimAufbauGelesen()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        // The zero timer fires inside Aktualisiere, when the build lets events through.
        QTimer::singleShot(0, p, [p] { p->Filter()->Art()->setCurrentIndex(1); });
        p->Aktualisiere();
        // All 6 rows show that the build kept the kind it read at its start.
        QCOMPARE(p->GetListAnzahl(), 6);
        QVERIFY(Veraltet(p));
    }

    // A build asked for during a build follows it instead of running inside.
    void keinAufbauImAufbau()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        int innen = -1;
        // The inner Aktualisiere only leaves a build to follow the running one.
        QTimer::singleShot(0, p, [p, &innen] {
            p->Filter()->Art()->setCurrentIndex(2);
            p->Aktualisiere();
            innen = p->GetListAnzahl();
        });
        p->Aktualisiere();
        QCOMPARE(innen, 0); // the list was being built: nothing ran inside
        // The build that followed used kind 2.
        QCOMPARE(Titel(p), QStringList({"Beta", "Delta", "Zeta"}));
        QVERIFY(Frisch(p));
    }

    void filterUndKaskade()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        ProjektFilter *f = p->Filter();
        // Level 2 is off while level 1 is on its empty row.
        QVERIFY(!f->Kategorie(2)->isEnabled());
        f->Kaskade()->SetzePosition(1, 2); // "UI"
        QVERIFY(f->Kategorie(2)->isEnabled());
        // UI has two children, Dialogs and Menus, plus the empty row: 3.
        QCOMPARE(f->Kategorie(2)->count(), 3);
        f->Kaskade()->SetzePosition(2, 2); // "Menus"
        p->Aktualisiere();
        // Only Gamma has k22.
        QCOMPARE(Titel(p), QStringList{"Gamma"});
        // The empty row of level 1 empties and disables level 2.
        f->Kaskade()->SetzePosition(1, 0);
        QCOMPARE(f->Kategorie(2)->count(), 1);
        QVERIFY(!f->Kategorie(2)->isEnabled());

        // Creator row 2 shows name 3 (name 2 is empty) and keeps its items.
        f->Ersteller()->setCurrentIndex(2);
        QCOMPARE(f->Ersteller()->currentText(), QStringLiteral("Chris"));
        f->Stufe(0)->setCurrentIndex(2); // implemented: done
        p->Aktualisiere();
        // The cells show name n - 1 for creator n, so Beta's creator 4 shows Chris (name 3). Gamma
        // also has creator 4 but no first stage, so only Beta is left.
        QCOMPARE(Titel(p), QStringList{"Beta"});
        QCOMPARE(p->Hauptliste()->Cell(0, 6), QStringLiteral("Chris"));
    }

    // More than 1001 matching items: 1001 rows and the "..." row, which
    // stays last, is never selected and carries no ID.
    void obergrenze()
    {
        QVERIFY(ProjektDaten::FuegeViele(2400));
        Projekte *p = Projekte::Instanz();
        dclistbox *l = p->Hauptliste();
        // 1001 rows plus the "..." row.
        QCOMPARE(p->GetListAnzahl(), 1002);
        QVERIFY(l->IstPunktzeile(1001));
        QCOMPARE(l->Cell(1001, 11), QStringLiteral("..."));
        QCOMPARE(p->GetID(1001), QString());
        QCOMPARE(p->GetID(1000), QStringLiteral("1000001001"));
        p->MenueAktion(Befehl::BearbeitenAlles);
        QCOMPARE(l->SelCount(), 1001);
        // Select all leaves out the "..." row.
        QVERIFY(!l->Selected(1001));
        for (int spalte : {11, 7, 0}) {
            // Sorting keeps the "..." row last, whatever the column and direction.
            l->SetSortedColumn(spalte, Qt::DescendingOrder);
            QVERIFY(l->IstPunktzeile(1001));
        }
        l->SetSortedColumn(11, Qt::AscendingOrder);
        QCOMPARE(l->Cell(0, 11), QStringLiteral("Item 0"));
        // The sort column stays over a new build.
        p->Filter()->Art()->setCurrentIndex(2);
        p->Aktualisiere();
        QCOMPARE(l->SortedColumn(), 11);
        // Titles sort as text, so Item 1001 comes right after Item 1. The kind filter still
        // matches more than 1001 items.
        QCOMPARE(l->Cell(0, 11), QStringLiteral("Item 1"));
        QCOMPARE(l->Cell(1, 11), QStringLiteral("Item 1001"));
        QCOMPARE(l->ListCount(), 1002);
        QVERIFY(l->IstPunktzeile(1001));
    }

    void knoepfe()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        Waehle(p, {"Beta"});
        // With one row selected, every button is on.
        QCOMPARE(Knoepfe(p), (QMap<QString, bool>{{"Einfuegen", true}, {"Aendern", true}, {"Loeschen", true},
                                                  {"Kopieren", true}, {"DatumSetzen", true}}));
        Waehle(p, {"Beta", "Zeta"});
        // With two rows, change and copy are off, since they take a single item.
        QCOMPARE(Knoepfe(p), (QMap<QString, bool>{{"Einfuegen", true}, {"Aendern", false}, {"Loeschen", true},
                                                  {"Kopieren", false}, {"DatumSetzen", true}}));
        // Marking the insert window open turns off insert, change, copy and set date; delete stays
        // on.
        GlobaleDaten::VorEin->SetOffen(QStringLiteral("ProjektEinfuegen"));
        Waehle(p, {"Beta"});
        QCOMPARE(Knoepfe(p), (QMap<QString, bool>{{"Einfuegen", false}, {"Aendern", false}, {"Loeschen", true},
                                                  {"Kopieren", false}, {"DatumSetzen", false}}));
        // With no selection, every button is off.
        p->Hauptliste()->SetListIndex(-1);
        QCOMPARE(Knoepfe(p), (QMap<QString, bool>{{"Einfuegen", false}, {"Aendern", false}, {"Loeschen", false},
                                                  {"Kopieren", false}, {"DatumSetzen", false}}));
        // The Delete menu item follows the Delete button.
        Menue::Aktualisiere(p);
        QCOMPARE(HauptMenue::Item(p, Befehl::EditLoeschen)->isEnabled(), false);
        Waehle(p, {"Beta"});
        Menue::Aktualisiere(p);
        QCOMPARE(HauptMenue::Item(p, Befehl::EditLoeschen)->isEnabled(), true);
    }

    // Three items deleted with their documents in one unit, one commit and
    // one refresh of the windows.
    void loeschen()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        Waehle(p, {"Alpha", "Gamma", "Zeta"});
        // Answering no leaves all six items.
        m_u.prompts->answerDelete(false);
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Loeschen")), Qt::LeftButton);
        QCOMPARE(p->GetListAnzahl(), 6);

        m_u.protokoll.clear();
        m_u.prompts->answerDelete(true);
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Loeschen")), Qt::LeftButton);
        QCOMPARE(Titel(p), QStringList({"Beta", "Delta", "Epsilon"}));
        // One rebuild for three items.
        QCOMPARE(m_u.Aufrufe(), 1);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        // Alpha's two documents and Gamma's one go with their items, so none are left.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Dokumente")), 0);
        // No message after a deletion that succeeds.
        QVERIFY(m_u.prompts->messages().isEmpty());
    }

    void loeschenScheitert()
    {
        Beispiel();
        // Deleting documents fails, so the whole unit fails and all 6 items stay.
        QVERIFY(ProjektDaten::LassScheitern(QStringLiteral("Dokumente"), QStringLiteral("delete")));
        Projekte *p = Projekte::Instanz();
        Waehle(p, {"Beta", "Gamma"});
        m_u.prompts->answerDelete(true);
        p->MenueAktion(Befehl::EditLoeschen);
        // The engine's reason below the first line.
        QCOMPARE(m_u.prompts->messages().size(), 1);
        QVERIFY(m_u.prompts->messages().at(0).startsWith(QStringLiteral("The entries could not be deleted.\n\n")));
        QCOMPARE(p->GetListAnzahl(), 6);
    }

    void backspaceUndKontextmenue()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        dclistbox *l = p->Hauptliste();
        QList<bool> flags;
        // The menu callback records which entries are on and chooses the copy entry.
        p->SetzeKontextMenue([&flags](bool e, bool a, bool d, bool k) {
            flags = {e, a, d, k};
            return int(CMRoutinen::TagListeKopieren);
        });
        Waehle(p, {"Delta"});
        bool behandelt = false;
        // CMMclick is emitted directly, as the list does on a context click.
        Q_EMIT l->CMMclick(0, 0, &behandelt);
        // With one row selected and no edit window open, all four entries are on.
        QCOMPARE(flags, QList<bool>({true, true, true, true}));
        // Choosing copy added a copy of Delta: 7 rows.
        QCOMPARE(p->GetListAnzahl(), 7);

        // Backspace without a selected row is left alone.
        l->SetListIndex(-1);
        QTest::keyClick(l, Qt::Key_Backspace);
        QVERIFY(m_u.prompts->asked().isEmpty());
        Waehle(p, {"Alpha"});
        m_u.prompts->answerDelete(true);
        QTest::keyClick(l, Qt::Key_Backspace);
        // Backspace on a selected row asks to delete; answered yes, Alpha is gone.
        QCOMPARE(p->GetListAnzahl(), 6);
        QVERIFY(!Titel(p).contains(QStringLiteral("Alpha")));
    }

    void kopieren()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        Waehle(p, {"Alpha"});
        m_u.protokoll.clear();
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Kopieren")), Qt::LeftButton);
        QCOMPARE(m_u.Aufrufe(), 1);
        QCOMPARE(Titel(p).count(QStringLiteral("Alpha")), 2);
        // Alpha's two documents are copied with it: 3 + 2 = 5.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Dokumente")), 5);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());

        // A failing insert into Projekte makes the copy fail with one message and no change.
        QVERIFY(ProjektDaten::LassScheitern(QStringLiteral("Projekte"), QStringLiteral("insert")));
        Waehle(p, {"Gamma"});
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Kopieren")), Qt::LeftButton);
        QCOMPARE(m_u.prompts->messages().size(), 1);
        QVERIFY(m_u.prompts->messages().at(0).startsWith(QStringLiteral("The entry could not be copied.\n\n")));
        // The documents stay at 5 and the rows at 7.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Dokumente")), 5);
        QCOMPARE(p->GetListAnzahl(), 7);
    }

    // Set from the button's menu: committed, and every window rebuilt.
    void datumSetzen()
    {
        Beispiel();
        // A fixed clock makes the written date 06.05.2024.
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        Projekte *p = Projekte::Instanz();
        Waehle(p, {"Beta", "Gamma"});
        m_u.protokoll.clear();
        QMenu *menue = Kind<QToolButton>(p, QStringLiteral("DatumSetzen"))->menu();
        QCOMPARE(menue->actions().size(), 4);
        // Tested is the fourth of four entries.
        QCOMPARE(menue->actions().at(3)->text(), QStringLiteral("Tested"));
        menue->actions().at(3)->trigger();
        // Cleared right after the trigger, so later code sees the real time again.
        Clock::setNow(QDateTime());
        QCOMPARE(m_u.Aufrufe(), 1);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        const QStringList titel = Titel(p);
        const int beta = int(titel.indexOf(QStringLiteral("Beta")));
        const int gamma = int(titel.indexOf(QStringLiteral("Gamma")));
        QCOMPARE(p->Hauptliste()->Cell(beta, 8), QStringLiteral("04.03.2021"));
        QCOMPARE(p->Hauptliste()->Cell(beta, 10), QStringLiteral("06.05.2024"));
        // Tested keeps Beta's first date in column 8 and writes today into column 10. Gamma had no
        // dates and gets today in column 8 as well.
        QCOMPARE(p->Hauptliste()->Cell(gamma, 8), QStringLiteral("06.05.2024"));
        // The build keeps the first selected row selected: "Created" on it.
        QCOMPARE(p->Hauptliste()->SelectedRows(), QList<int>{beta});
        menue->actions().at(0)->trigger();
        // Entry 0 applies only to Beta, the one row still selected, and leaves column 8 empty
        // there; Gamma keeps its date.
        QCOMPARE(p->Hauptliste()->Cell(beta, 8), QString());
        QCOMPARE(p->Hauptliste()->Cell(gamma, 8), QStringLiteral("06.05.2024"));
    }

    void einfuegenUndAendern()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        p->Filter()->Art()->setCurrentIndex(1);
        p->Aktualisiere();
        // Kind 1 leaves Alpha, Gamma and Epsilon.
        QCOMPARE(p->GetListAnzahl(), 3);
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Einfuegen")), Qt::LeftButton);
        ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QStringLiteral("Insert Project"));
        QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektEinfuegen")));
        QVERIFY(!Kind<QPushButton>(p, QStringLiteral("Einfuegen"))->isEnabled());

        // While the edit window is open, clicks and arrows leave the
        // selection, and a double click only brings the window forward.
        dclistbox *l = p->Hauptliste();
        l->SetListIndex(0);
        QCoreApplication::processEvents(); // the list lays out its rows
        // A click on row 1 and then Down both leave row 0 selected.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(l->Modell()->index(1, 0)).center());
        QTest::keyClick(l, Qt::Key_Down);
        QCOMPARE(l->SelectedRows(), QList<int>{0});
        Q_EMIT l->DoubleClick();
        QCOMPARE(e->windowTitle(), QStringLiteral("Insert Project"));
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektAendern")));
        e->close();
        // Closing the edit window clears its open mark.
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektEinfuegen")));

        // With the window closed, a double click changes the first
        // selected item.
        l->SetListIndex(1);
        Q_EMIT l->DoubleClick();
        e = ProjektBearbeiten::Vorhanden();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->windowTitle(), QStringLiteral("Change Project"));
        // Once the change window is open, the list shows no selection.
        QCOMPARE(l->SelCount(), 0);
    }

    // While the edit window is open, no key and no context click moves the
    // selection (the context menu still works on the rows selected).
    void editorOffenHaeltAuswahl_data()
    {
        QTest::addColumn<int>("taste"); // 0: a context click on row 4
        QTest::addColumn<int>("zusatz");
        // Whether it moves the selection while the edit window is closed.
        QTest::addColumn<bool>("bewegtSonst");
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << false;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << false;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << true;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << true;
        QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << true;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << false;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << false;
        QTest::newRow("ctrl home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << false;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << true;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << true;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << false;
        // Context click: the case where taste is 0.
        QTest::newRow("context click") << 0 << 0 << true;
    }

    void editorOffenHaeltAuswahl()
    {
        QFETCH(int, taste);
        QFETCH(int, zusatz);
        QFETCH(bool, bewegtSonst);
        Beispiel();
        Projekte *p = Projekte::Instanz();
        dclistbox *l = p->Hauptliste();
        QList<bool> flags;
        p->SetzeKontextMenue([&flags](bool e, bool a, bool d, bool k) {
            flags = {e, a, d, k};
            return 0;
        });
        auto sende = [&] {
            if (taste != 0) {
                QTest::keyClick(l, Qt::Key(taste), Qt::KeyboardModifiers(zusatz));
                return;
            }
            // Row 4's centre, read after the rows are laid out.
            QTest::mouseClick(l->viewport(), Qt::RightButton, {}, l->visualRect(l->Modell()->index(4, 0)).center());
        };
        QTest::mouseClick(Kind<QPushButton>(p, QStringLiteral("Einfuegen")), Qt::LeftButton);
        QVERIFY(ProjektBearbeiten::Vorhanden());
        QVERIFY(!Kind<QPushButton>(p, QStringLiteral("Einfuegen"))->isEnabled());
        l->SetListIndex(2);
        QCoreApplication::processEvents(); // the list lays out its rows
        l->setFocus();
        sende();
        QCOMPARE(l->SelectedRows(), QList<int>{2});
        QCOMPARE(l->currentIndex().row(), 2);
        if (taste == 0)
            QCOMPARE(flags, QList<bool>({false, false, true, false}));

        // With the edit window closed, the same moves the selection.
        if (!bewegtSonst)
            return;
        // Left, right, Home, End, Ctrl+Home and space never reach this point, since they leave row
        // 2 even with the editor closed.
        ProjektBearbeiten::Vorhanden()->close();
        // Runs the deferred delete of the closed editor before the main window is activated.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Aktiviere(p);
        l->setFocus();
        sende();
        QVERIFY(l->SelectedRows() != QList<int>{2});
    }

    // Edit > Copy copies the selected rows while the list has the focus;
    // with the main window alone, the application's rule keeps it off.
    void kopierenImMenue()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        dclistbox *l = p->Hauptliste();
        // A second top-level window. Once it is closed, Copy is off with the main window alone.
        QWidget zweites;
        zweites.resize(100, 100);
        zweites.show();
        Aktiviere(p);
        l->setFocus();
        Waehle(p, {"Beta", "Delta"});
        QAction *kopieren = HauptMenue::Item(p, Befehl::EditCopy);
        Menue::Aktualisiere();
        QVERIFY(kopieren->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        kopieren->trigger();
        // The command runs once the event that chose it has been handled.
        FRIST_COMPARE(QGuiApplication::clipboard()->text(), l->KopierText());
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Beta")));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Delta")));

        // Nothing selected, or the focus elsewhere: nothing to copy.
        l->SetListIndex(-1);
        Menue::Aktualisiere();
        QVERIFY(!kopieren->isEnabled());
        Waehle(p, {"Beta"});
        Kind<QPushButton>(p, QStringLiteral("Einfuegen"))->setFocus();
        Menue::Aktualisiere();
        QVERIFY(!kopieren->isEnabled());
        // MenueAktion turns the command down while it is off and returns false.
        QVERIFY(!p->MenueAktion(Befehl::EditCopy));

        zweites.close();
        l->setFocus();
        Menue::Aktualisiere();
        QVERIFY(!kopieren->isEnabled());
    }

    void menueBefehle_data()
    {
        QTest::addColumn<Befehl>("name");
        // The first question the command asks: its kind and text.
        QTest::addColumn<QString>("frage");
        // Each expected question is the kind, ": ", then the question text. The print question has
        // an empty text.
        QTest::newRow("AblageDrucken") << Befehl::AblageDrucken << "print: ";
        QTest::newRow("ExportierenPDF") << Befehl::ExportierenPDF << "dialog: DruckPDF";
    }

    void menueBefehle()
    {
        QFETCH(Befehl, name);
        QFETCH(QString, frage);
        // The user cancels the first question, which ends the command.
        if (frage.startsWith(QLatin1String("print: ")))
            m_u.prompts->answerPrintDialog([](QPrinter &) { return false; });
        else
            m_u.prompts->answerDialog(frage.section(QStringLiteral(": "), 1), [](QDialog &) { return false; });
        Projekte *p = Projekte::Instanz();
        QVERIFY(p->MenueBefehle().contains(name));
        QVERIFY(p->MenueAktion(name));
        // The one scripted answer was used.
        QCOMPARE(m_u.prompts->pendingAnswers(), 0);
        QVERIFY(!m_u.prompts->asked().isEmpty());
        const ScriptedPrompts::Question &q = m_u.prompts->asked().first();
        QCOMPARE(q.kind + QStringLiteral(": ") + q.text, frage);
    }

    // Filters (but the creator), column widths and place come back.
    void neustart()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        ProjektFilter *f = p->Filter();
        f->Art()->setCurrentIndex(2);
        f->Stufe(2)->setCurrentIndex(1);
        f->Kaskade()->SetzePosition(1, 2);
        f->Kaskade()->SetzePosition(2, 1);
        // The creator row is set but is not restored.
        f->Ersteller()->setCurrentIndex(1);
        p->setGeometry(QRect(40, 60, 900, 500));
        QList<int> breiten;
        // Widths 40 to 52 for the 13 columns.
        for (int i = 0; i < 13; ++i)
            breiten << 40 + i;
        p->Hauptliste()->SetColumnWidths(breiten);
        const QRect platz = p->geometry();
        p->close();
        // Deletes the closed window, so Vorhanden gives null and Instanz builds a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Projekte::Vorhanden());
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("Projekte")));

        p = Projekte::Instanz();
        f = p->Filter();
        QCOMPARE(f->Art()->currentIndex(), 2);
        QCOMPARE(f->Stufe(2)->currentIndex(), 1);
        QCOMPARE(f->Kaskade()->Position(1), 2);
        QCOMPARE(f->Kaskade()->Position(2), 1);
        QCOMPARE(f->Ersteller()->currentIndex(), -1);
        QCOMPARE(p->Hauptliste()->ColumnWidths(), breiten);
        // Only the size is compared, not the position.
        QCOMPARE(p->geometry().size(), platz.size());
        QVERIFY(Frisch(p));
        // Kind 2 and UI > Dialogs leave Beta, whose empty third stage passes stage row 1.
        QCOMPARE(Titel(p), QStringList{"Beta"});
    }

    // A stored position beyond a pop-up's rows chooses its first row.
    void gespeichertePositionZuGross()
    {
        Beispiel();
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        // The stored values are past the end, negative, or not numbers. Each pop-up falls back to
        // row 0.
        v.SetFensterWert(QStringLiteral("Projekte"), 2, QStringLiteral("7"));
        v.SetFensterWert(QStringLiteral("Projekte"), 4, QStringLiteral("-3"));
        v.SetFensterWert(QStringLiteral("Projekte"), 6, QStringLiteral("9"));
        v.SetFensterWert(QStringLiteral("Projekte"), 7, QStringLiteral("x"));
        // Three widths for 13 columns are not used: the columns get equal shares, as on a first
        // start.
        v.SetFensterWert(QStringLiteral("Projekte"), 1, QStringLiteral("1,2,3"));
        Projekte *p = Projekte::Instanz();
        QCOMPARE(p->Filter()->Art()->currentIndex(), 0);
        QCOMPARE(p->Filter()->Stufe(1)->currentIndex(), 0);
        QCOMPARE(p->Filter()->Kaskade()->Position(1), 0);
        QCOMPARE(p->Filter()->Kaskade()->Position(2), 0);
        // All 6 items, since no filter applies.
        QCOMPARE(p->GetListAnzahl(), 6);
        QVERIFY(Frisch(p));
        QCOMPARE(p->Hauptliste()->ColumnWidths().first(), (p->Hauptliste()->width() - 15) / 13);
    }

    // The creator pop-up's "Change menu": the names dialog, then the
    // pop-up and the list anew.
    void erstellerAendern()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        TagPopup *e = p->Filter()->Ersteller();
        // Change menu is the last row.
        const int aendern = e->count() - 1;
        QCOMPARE(e->itemText(aendern), QStringLiteral("Change menu"));
        e->setCurrentIndex(aendern);
        // setCurrentIndex alone does not emit activated, so it is emitted here as a user's choice
        // would be.
        Q_EMIT e->activated(aendern);
        QDialog *d = Fenster<QDialog>(QStringLiteral("ErstellerListe"));
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("Anna"));
        d->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("Bea"));
        // Modal: while it is open, the main window takes no input.
        QVERIFY(d->isModal());
        QPushButton *einfuegen = Kind<QPushButton>(p, QStringLiteral("Einfuegen"));
        // The click goes to the window handle at the button's place, so the modal block applies to
        // it.
        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, einfuegen->mapTo(p, einfuegen->rect().center()));
        QVERIFY(!ProjektBearbeiten::Vorhanden());
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(GlobaleDaten::VorEin->GetErstellerText(2), QStringLiteral("Bea"));
        // After the dialog, the pop-up is back to no choice, and the names are read anew.
        QCOMPARE(e->currentIndex(), -1);
        QCOMPARE(e->itemText(2), QStringLiteral("Bea"));
        QVERIFY(Frisch(p));
        const int zeta = int(Titel(p).indexOf(QStringLiteral("Zeta")));
        // Zeta has creator 3, which shows name 2, now Bea.
        QCOMPARE(p->Hauptliste()->Cell(zeta, 6), QStringLiteral("Bea"));
    }

    void gesamtAktualisiere()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        p->Filter()->Kaskade()->SetzePosition(1, 2);
        p->Aktualisiere();
        // The new level-1 category sorts first. Level 1 is then the empty row, "0 first", Kernel,
        // UI: 4 rows, with Kernel now at 2.
        QVERIFY(ProjektDaten::Kategorie("c0", "k0", "Top", 1, "0 first"));
        GlobaleDaten::VorEin->SetKategorienName(2, QStringLiteral("Part"));
        p->GesamtAktualisiere();
        QCOMPARE(p->Filter()->Kategorie(1)->count(), 4);
        // The position stays; it now names another category.
        QCOMPARE(p->Filter()->Kaskade()->Position(1), 2);
        QCOMPARE(p->Filter()->Kategorie(1)->currentText(), QStringLiteral("Kernel"));
        QCOMPARE(p->Hauptliste()->Heading(1), QStringLiteral("Part"));
        QVERIFY(Frisch(p));
        // The rebuild uses the new meaning of position 2, Kernel: Alpha and Zeta.
        QCOMPARE(Titel(p), QStringList({"Alpha", "Zeta"}));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestProjekte test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projekte.moc"
