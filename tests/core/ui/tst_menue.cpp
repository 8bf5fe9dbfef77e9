// The menu bars, their enabling rules and where a command goes.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Anbindung.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "graphs/ui/DokumentiertGraph.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "core/ui/ServerEingabe.h"
#include "import/ui/ImportDialogDatei.h"
#include "projectlist/ui/FensterTest.h"
#include "projectlist/ui/Projekte.h"
#include "support/Frist.h"
#include "support/Ruhe.h"
#include "support/ScriptedPrompts.h"
#include "util/CMEintraege.h"
#include "util/ui/CMRoutinen.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a menu bar that binds one command and reports whether it
// handled it.
class ZielFenster : public QWidget, public MenueZiel
{
public:
    Befehl befehl = Befehl::BalkenErstellt;
    bool behandelt = true;
    QList<Befehl> aufrufe;

    ZielFenster()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setMenuBar(HauptMenue::Get().ErstelleMenuBar(this));
        BindeMenue({{befehl, [this] {
                         aufrufe << befehl;
                         return behandelt;
                     }}});
    }
};

// The item of that name in the menus of the window's own menu bar.
QAction *ItemIn(QWidget *fenster, const QString &name)
{
    for (QMenu *menue : fenster->findChildren<QMenu *>()) {
        for (QAction *a : menue->actions()) {
            if (a->objectName() == name)
                return a;
        }
    }
    return nullptr;
}

// The items a window's bar shows, their enabled state as the bar has it.
bool Aktiv(QWidget *fenster, Befehl befehl)
{
    QAction *a = HauptMenue::Item(fenster, befehl);
    return a && a->isEnabled();
}

using FensterTest::Aktiviere;

} // namespace

class TestMenue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menueLeiste();
    void items_data();
    void items();
    void befehlsTabelle();
    void jedesFensterEigeneLeiste();
    void kontextItems();
    void trennerOhneText();

    void einFenster_data();
    void einFenster();
    void zweiFenster();
    void leisteZeigtIhrFenster_data();
    void leisteZeigtIhrFenster();
    void leisteHandeltFuerIhrFenster_data();
    void leisteHandeltFuerIhrFenster();
    void textFeld();
    void kurzbefehlFolgtAktivierung();
    void hilfeAufF1();
    void fensterVorAnwendung();
    void anwendungHatDasLetzteWort();

    void modalesFenster_data();
    void modalesFenster();
    void befehlUmEinModalesFensterHerum();

private:
    void PruefeSperre(QWidget *modal, const QList<QWidget *> &fenster);

    QTemporaryDir m_dir;
    int m_nr = 0;
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void TestMenue::init()
{
    GlobaleDaten::Zuruecksetzen();
    auto db = Database::createLocal(m_dir.filePath(QStringLiteral("M%1.rsd").arg(++m_nr)));
    QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    GlobaleDaten::Datenbank = std::move(db);
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::FensterStatusSpeichern = true;
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void TestMenue::cleanup()
{
    GlobaleDaten::AutoBeenden = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList unerwartet = m_prompts->unexpected();
    m_prompts.reset();
    Anbindung::Dienste() = Anbindung::Standard();
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
    // Every question a test caused was scripted.
    QCOMPARE(unerwartet, QStringList());
}

void TestMenue::menueLeiste()
{
    std::unique_ptr<MenueLeiste> bar(HauptMenue::Get().ErstelleMenuBar());
    QStringList titel;
    for (QAction *a : bar->actions())
        titel << a->text();
    QCOMPARE(titel, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Graphic"),
                                 QStringLiteral("Help")}));
    auto *datei = bar->findChild<QMenu *>(QStringLiteral("AblageMenu"));
    QStringList namen;
    for (QAction *a : datei->actions())
        namen << a->objectName();
    QCOMPARE(namen, (QStringList{QStringLiteral("AblageDatei"), QStringLiteral("AblageServer"),
                                 QStringLiteral("UntitledMenu11"), QStringLiteral("AblageSchliessen"),
                                 QStringLiteral("UntitledMenu10"), QStringLiteral("AblagePapierformat"),
                                 QStringLiteral("AblageDrucken"), QStringLiteral("UntitledMenu9"),
                                 QStringLiteral("AblageReorg"), QStringLiteral("UntitledItem"),
                                 QStringLiteral("AblageExportieren"), QStringLiteral("AblageImportieren"),
                                 QStringLiteral("UntitledMenu8"), QStringLiteral("AblageBeenden")}));
    auto *export_ = bar->findChild<QMenu *>(QStringLiteral("AblageExportieren"));
    QCOMPARE(export_->actions().size(), 6);
    QCOMPARE(export_->actions().last()->objectName(), QStringLiteral("ExportierenPDF"));
    QCOMPARE(bar->Item(QStringLiteral("AblageExportieren")), export_->menuAction());
    // The Graphic title is the only one that enables itself; the last
    // separator of Help does not.
    QVERIFY(HauptMenue::AutoEnable(bar->Item(QStringLiteral("Graphik"))));
    QVERIFY(!HauptMenue::AutoEnable(bar->Item(QStringLiteral("AblageMenu"))));
    QVERIFY(!HauptMenue::AutoEnable(bar->Item(QStringLiteral("SeparatorX1"))));
    QVERIFY(bar->Item(QStringLiteral("SeparatorX1"))->isSeparator());
    QVERIFY(!bar->Item(QStringLiteral("Gibtsnicht")));
}

void TestMenue::items_data()
{
    QTest::addColumn<Befehl>("befehl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("kurz");
    QTest::newRow("close") << Befehl::AblageSchliessen << "Close" << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("print") << Befehl::AblageDrucken << "Print..." << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("quit") << Befehl::AblageBeenden << "Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("insert") << Befehl::EditPaste << "Insert" << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::newRow("delete") << Befehl::EditLoeschen << "Delete" << QKeySequence(Qt::CTRL | Qt::Key_Semicolon);
    QTest::newRow("find next") << Befehl::BearbeitenErneutfinden << "Find next" << QKeySequence(Qt::CTRL | Qt::Key_G);
    QTest::newRow("help") << Befehl::HelpMenueMacVosketHilfe << "Mac-Vosket Help"
                          << QKeySequence(Qt::CTRL | Qt::Key_Question);
    QTest::newRow("created") << Befehl::BalkenErstellt << "Created..." << QKeySequence();
    QTest::newRow("web") << Befehl::QuarnholtWeb << "Quarn Holt on the Web..." << QKeySequence();
    QTest::newRow("about") << Befehl::AppleAbout << "About Mac-Vosket..." << QKeySequence();
    QTest::newRow("local new") << Befehl::LokalNeu << "New..." << QKeySequence();
}

void TestMenue::items()
{
    QFETCH(Befehl, befehl);
    QFETCH(QString, text);
    QFETCH(QKeySequence, kurz);
    std::unique_ptr<MenueLeiste> bar(HauptMenue::Get().ErstelleMenuBar());
    QAction *a = bar->Item(befehl);
    QVERIFY(a);
    QCOMPARE(a->objectName(), Befehle::Name(befehl));
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), kurz);
    QVERIFY(HauptMenue::AutoEnable(a));
}

// Every command stands once in the menu definition; every binding of the
// application and of each window, and every entry of the context menus,
// names an item of the bar; and no command is bound both by the application
// and by a window (it would run twice, or the window's never).
void TestMenue::befehlsTabelle()
{
    const QList<Befehl> definiert = HauptMenue::Get().LeistenBefehle();
    QCOMPARE(definiert.size(), Befehle::Alle().size());
    for (Befehl b : Befehle::Alle())
        QVERIFY2(definiert.count(b) == 1, qPrintable(Befehle::Name(b)));
    for (Befehl b : Befehle::Alle()) {
        Befehl zurueck = Befehl::AppleAbout;
        QVERIFY(Befehle::AusName(Befehle::Name(b), zurueck));
        QCOMPARE(zurueck, b);
    }
    Befehl unbekannt;
    QVERIFY(!Befehle::AusName(QStringLiteral("Gibtsnicht"), unbekannt));

    QList<QWidget *> fenster = {Projekte::Instanz(),           ProjektBearbeiten::Instanz(),
                                ErstelltGraph::Instanz(),      ImplementiertGraph::Instanz(),
                                DokumentiertGraph::Instanz(),  GetestetGraph::Instanz(),
                                new ImportDialogDatei};
    const QList<Befehl> anwendung = App()->MenueBefehle();
    for (QWidget *w : fenster) {
        MenueZiel *ziel = Menue::ZielVon(w);
        QVERIFY2(ziel, qPrintable(w->objectName()));
        MenueLeiste *leiste = HauptMenue::LeisteVon(w);
        QVERIFY2(leiste, qPrintable(w->objectName()));
        const QList<Befehl> gebunden = ziel->MenueBefehle();
        for (Befehl b : gebunden) {
            const QString wo = w->objectName() + QLatin1Char(' ') + Befehle::Name(b);
            QVERIFY2(gebunden.count(b) == 1, qPrintable(wo));
            QAction *item = leiste->Item(b);
            QVERIFY2(item && !item->isSeparator() && !item->menu(), qPrintable(wo));
            QVERIFY2(!anwendung.contains(b), qPrintable(wo + QLatin1String(" is bound by the application too")));
        }
    }
    for (Befehl b : anwendung)
        QVERIFY2(anwendung.count(b) == 1, qPrintable(Befehle::Name(b)));
    // The graph windows serve their four commands themselves.
    for (Befehl b : {Befehl::AblageDrucken, Befehl::AblageSchliessen, Befehl::ExportierenDatei,
                     Befehl::ExportierenPDF})
        QVERIFY(Menue::ZielVon(ErstelltGraph::Vorhanden())->MenueBefehle().contains(b));

    std::unique_ptr<MenueLeiste> bar(HauptMenue::Get().ErstelleMenuBar());
    for (const CMEintrag &e : CMRoutinen::ListenEintraege(true, true, true, true)) {
        if (!e.name.isEmpty())
            QVERIFY2(bar->Item(e.name), qPrintable(e.name));
    }
    delete fenster.last();
}

void TestMenue::jedesFensterEigeneLeiste()
{
    Projekte *p = Projekte::Instanz();
    ErstelltGraph *g = ErstelltGraph::Instanz();
    QVERIFY(p->menuBar() != g->menuBar());
    QCOMPARE(p->menuBar(), HauptMenue::LeisteVon(p));
    // Each bar is named after its window, also a window named after its bar
    // was made.
    QCOMPARE(p->menuBar()->objectName(), QStringLiteral("ProjekteLeiste"));
    QCOMPARE(g->menuBar()->objectName(), QStringLiteral("ErstelltGraphLeiste"));
    std::unique_ptr<ImportDialogDatei> import(new ImportDialogDatei);
    QCOMPARE(import->menuBar()->objectName(), QStringLiteral("ImportDialogDateiLeiste"));
    // Each bar holds items of its own, so each shows its own window's state.
    auto *schliessenP = p->menuBar()->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().at(3);
    auto *schliessenG = g->menuBar()->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().at(3);
    QCOMPARE(schliessenP, HauptMenue::Item(p, Befehl::AblageSchliessen));
    QCOMPARE(schliessenG, HauptMenue::Item(g, Befehl::AblageSchliessen));
    QVERIFY(schliessenP != schliessenG);
    QVERIFY(QKeySequence(Qt::Key_F1) == HauptMenue::Item(g, Befehl::HelpMenueMacVosketHilfe)->shortcuts().value(1));
}

void TestMenue::kontextItems()
{
    // Context menus repeat the items of the bar of the window they are shown
    // in; a submenu comes with that bar's items.
    Projekte *p = Projekte::Instanz();
    ErstelltGraph *g = ErstelltGraph::Instanz();
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageDrucken"), p->Hauptliste()),
             HauptMenue::Item(p, Befehl::AblageDrucken));
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageDrucken"), g), HauptMenue::Item(g, Befehl::AblageDrucken));
    QAction *import = CMRoutinen::MenueAktion(QStringLiteral("AblageImportieren"), p->Hauptliste());
    QVERIFY(import && import->menu());
    QCOMPARE(import->text(), QStringLiteral("Import"));
    QCOMPARE(import->menu()->actions().size(), 4);
    QCOMPARE(import->menu()->actions().first(), HauptMenue::Item(p, Befehl::ImportierenDatei));
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageImportieren"), p), import);
    // A dialog without a bar repeats the items of the window it stands over.
    QDialog dialog(p);
    auto *feld = new QLineEdit(&dialog);
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageDrucken"), feld), HauptMenue::Item(p, Befehl::AblageDrucken));
}

namespace {
// A menu that tells how the style is asked to draw an item.
class PruefMenue : public QMenu
{
public:
    using QMenu::initStyleOption;
};
} // namespace

// A separator is drawn as a line: the style gets no text for it (it would
// draw a text as a heading).
void TestMenue::trennerOhneText()
{
    std::unique_ptr<MenueLeiste> bar(HauptMenue::Get().ErstelleMenuBar());
    int trenner = 0;
    for (QMenu *menue : bar->findChildren<QMenu *>()) {
        for (QAction *a : menue->actions()) {
            if (!a->isSeparator())
                continue;
            ++trenner;
            PruefMenue pruef;
            pruef.addAction(a);
            QStyleOptionMenuItem option;
            pruef.initStyleOption(&option, a);
            QCOMPARE(option.menuItemType, QStyleOptionMenuItem::Separator);
            QVERIFY2(option.text.isEmpty(), qPrintable(a->objectName() + QLatin1String(": ") + option.text));
        }
    }
    QCOMPARE(trenner, 12);
}

void TestMenue::einFenster_data()
{
    QTest::addColumn<bool>("hilfe");
    QTest::newRow("help volume found") << true;
    QTest::newRow("no help volume") << false;
}

void TestMenue::einFenster()
{
    QFETCH(bool, hilfe);
    GlobaleDaten::HelpAvailable = hilfe;
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Menue::Aktualisiere();
    QCOMPARE(Menue::OffeneFenster(), 1);
    for (Befehl b : {Befehl::EditCut, Befehl::EditCopy, Befehl::EditPaste, Befehl::AblageSchliessen})
        QVERIFY2(!Aktiv(p, b), qPrintable(Befehle::Name(b)));
    QCOMPARE(Aktiv(p, Befehl::HelpMenueMacVosketHilfe), hilfe);
    // The application's commands are on; items nobody binds are off.
    for (Befehl b : {Befehl::BalkenErstellt, Befehl::LokalNeu, Befehl::ServerOeffnen, Befehl::AppleAbout,
                     Befehl::AblageBeenden})
        QVERIFY2(Aktiv(p, b), qPrintable(Befehle::Name(b)));
    // The main window's own rules: print and find on; delete and find next
    // off without a selected row or a find.
    for (Befehl b : {Befehl::AblageDrucken, Befehl::BearbeitenFinden})
        QVERIFY2(Aktiv(p, b), qPrintable(Befehle::Name(b)));
    for (Befehl b : {Befehl::EditLoeschen, Befehl::BearbeitenErneutfinden})
        QVERIFY2(!Aktiv(p, b), qPrintable(Befehle::Name(b)));
    // Every update ends a wait cursor.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMenue::zweiFenster()
{
    GlobaleDaten::HelpAvailable = false;
    Projekte::Instanz();
    GetestetGraph *g = GetestetGraph::Instanz();
    Aktiviere(g);
    Menue::Aktualisiere();
    QCOMPARE(Menue::OffeneFenster(), 2);
    QVERIFY(Aktiv(g, Befehl::AblageSchliessen));
    QVERIFY(!Aktiv(g, Befehl::HelpMenueMacVosketHilfe));
    // Nothing enables Cut, Copy and Insert without a text field.
    QVERIFY(!Aktiv(g, Befehl::EditCopy));

    // Before the preferences exist the application's rules do not apply.
    auto vorEin = std::move(GlobaleDaten::VorEin);
    Menue::Aktualisiere();
    QVERIFY(Aktiv(g, Befehl::AblageSchliessen));
    GlobaleDaten::VorEin = std::move(vorEin);
}

void TestMenue::leisteZeigtIhrFenster_data()
{
    QTest::addColumn<bool>("graphAktiv");
    QTest::newRow("main window active") << false;
    QTest::newRow("graph window active") << true;
}

// Each bar shows the states of its own window, whichever window is active:
// the graph window serves neither Find nor Delete, the main window both.
void TestMenue::leisteZeigtIhrFenster()
{
    QFETCH(bool, graphAktiv);
    Projekte *p = Projekte::Instanz();
    ErstelltGraph *g = ErstelltGraph::Instanz();
    Aktiviere(graphAktiv ? static_cast<QWidget *>(g) : p);
    Menue::Aktualisiere();
    const auto an = [](QWidget *w, const char *name) {
        QAction *a = ItemIn(w, QLatin1String(name));
        return a && a->isEnabled();
    };
    QVERIFY(an(p, "BearbeitenFinden"));
    QVERIFY(an(p, "ExportierenXML"));
    QVERIFY(!an(g, "BearbeitenFinden"));
    QVERIFY(!an(g, "ExportierenXML"));
    QVERIFY(an(g, "AblageDrucken"));
    QVERIFY(an(g, "ExportierenPDF"));
    QVERIFY(an(p, "AblageDrucken"));
    // Opening the graph window's menu brings its bar up to date for it.
    ItemIn(g, QStringLiteral("BearbeitenFinden"))->setEnabled(true);
    emit g->menuBar()->findChild<QMenu *>(QStringLiteral("BearbeitenMenu"))->aboutToShow();
    QVERIFY(!an(g, "BearbeitenFinden"));
    QVERIFY(an(p, "BearbeitenFinden"));
}

void TestMenue::leisteHandeltFuerIhrFenster_data()
{
    // The window whose menu bar the item is chosen in (the other one is
    // active), the item, and what must follow: the window a dialog of the
    // command is shown for, or the window that closes.
    QTest::addColumn<QString>("leiste");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialogFuer");
    QTest::addColumn<QString>("geschlossen");
    QTest::newRow("graph bar: Print") << "ErstelltGraph" << "AblageDrucken" << "ErstelltGraph" << "";
    QTest::newRow("main bar: Print") << "Projekte" << "AblageDrucken" << "Projekte" << "";
    QTest::newRow("graph bar: Export PDF") << "ErstelltGraph" << "ExportierenPDF" << "ErstelltGraph" << "";
    QTest::newRow("main bar: Export PDF") << "Projekte" << "ExportierenPDF" << "Projekte" << "";
    QTest::newRow("graph bar: Close") << "ErstelltGraph" << "AblageSchliessen" << "" << "ErstelltGraph";
    QTest::newRow("main bar: Close") << "Projekte" << "AblageSchliessen" << "" << "Projekte";
    QTest::newRow("graph bar: Find (the main window's)") << "ErstelltGraph" << "BearbeitenFinden" << "" << "";
}

// With two windows open, an item chosen in the menu bar of the window that
// is not active acts for the window it belongs to.
void TestMenue::leisteHandeltFuerIhrFenster()
{
    QFETCH(QString, leiste);
    QFETCH(QString, item);
    QFETCH(QString, dialogFuer);
    QFETCH(QString, geschlossen);
    GlobaleDaten::AutoBeenden = false;
    // Print writes a PDF file: the dialog asked first is shown over the
    // window the command runs for.
    GlobaleDaten::VorEin->SetDruckenPDF(true);
    QPointer<QWidget> p = Projekte::Instanz();
    QPointer<QWidget> g = ErstelltGraph::Instanz();
    QWidget *quelle = leiste == QLatin1String("Projekte") ? p.data() : g.data();
    QWidget *anderes = quelle == p ? g.data() : p.data();
    Aktiviere(anderes);
    QString eltern = QStringLiteral("none");
    if (!dialogFuer.isEmpty()) {
        m_prompts->answerDialog(QStringLiteral("DruckPDF"), [&](QDialog &d) {
            eltern = d.parentWidget() ? d.parentWidget()->window()->objectName() : QString();
            return false;
        });
    }
    // As when the menu opens: its enabling is brought up to date.
    Menue::Aktualisiere();
    QAction *a = ItemIn(quelle, item);
    QVERIFY(a);
    a->trigger();
    QVERIFY(Ruhe::Warte());
    QCOMPARE(eltern, dialogFuer.isEmpty() ? QStringLiteral("none") : dialogFuer);
    QCOMPARE(m_prompts->unexpected(), QStringList());
    QCOMPARE(m_prompts->asked().size(), dialogFuer.isEmpty() ? 0 : 1);
    QCOMPARE(!p || !p->isVisible(), geschlossen == QLatin1String("Projekte"));
    QCOMPARE(!g || !g->isVisible(), geschlossen == QLatin1String("ErstelltGraph"));
    QVERIFY(!FensterTest::Fenster<QDialog>(QStringLiteral("Finden")));
}

void TestMenue::textFeld()
{
    Projekte::Instanz();
    QWidget fenster;
    auto *layout = new QVBoxLayout(&fenster);
    layout->setMenuBar(HauptMenue::Get().ErstelleMenuBar(&fenster));
    auto *feld = new QLineEdit(QStringLiteral("Hallo Welt"));
    layout->addWidget(feld);
    Aktiviere(&fenster);
    feld->setFocus();
    feld->setSelection(0, 5);
    Menue::Aktualisiere();
    QVERIFY(Aktiv(&fenster, Befehl::EditCopy));
    QVERIFY(Aktiv(&fenster, Befehl::EditCut));
    QVERIFY(Menue::Ausfuehren(Befehl::EditCut));
    QCOMPARE(feld->text(), QStringLiteral(" Welt"));
    Menue::Aktualisiere();
    QVERIFY(!Aktiv(&fenster, Befehl::EditCopy));
    QVERIFY(Aktiv(&fenster, Befehl::EditPaste));
    QVERIFY(Menue::Ausfuehren(Befehl::EditPaste));
    QCOMPARE(feld->text(), QStringLiteral("Hallo Welt"));
}

void TestMenue::kurzbefehlFolgtAktivierung()
{
    GlobaleDaten::AutoBeenden = false;
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);
    // One window: Close is off, Cmd+W does nothing, however late.
    QTest::keyClick(p, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(Ruhe::Warte());
    QVERIFY(p->isVisible());
    QCOMPARE(Projekte::Vorhanden(), p);

    // Two windows: Cmd+W closes the active one.
    ErstelltGraph *g = ErstelltGraph::Instanz();
    Aktiviere(g);
    QTest::keyClick(g, Qt::Key_W, Qt::ControlModifier);
    // The command runs once the key event has been handled.
    QVERIFY(g->isVisible());
    FRIST_VERIFY(!ErstelltGraph::Vorhanden());
    QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ErstelltGraph")));
    QVERIFY(p->isVisible());
}

void TestMenue::hilfeAufF1()
{
    QStringList geoeffnet;
    Anbindung::Dienste().HilfeStarten = [&](const QString &seite) { geoeffnet << seite; };
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);

    GlobaleDaten::HelpAvailable = false;
    QTest::keyClick(p, Qt::Key_F1);
    QVERIFY(Ruhe::Warte());
    QVERIFY(geoeffnet.isEmpty());

    GlobaleDaten::HelpAvailable = true;
    QTest::keyClick(p, Qt::Key_F1);
    FRIST_COMPARE(geoeffnet, QStringList{QStringLiteral("001-Einleitung.html")});
}

void TestMenue::fensterVorAnwendung()
{
    ZielFenster w;
    Aktiviere(&w);

    // The window handles it: the application's handler does not run.
    QVERIFY(Menue::Ausfuehren(Befehl::BalkenErstellt));
    QCOMPARE(w.aufrufe, QList<Befehl>{Befehl::BalkenErstellt});
    QVERIFY(!ErstelltGraph::Vorhanden());

    // Not handled by the window: the application's handler runs next.
    w.behandelt = false;
    QAction *item = HauptMenue::Item(&w, Befehl::BalkenErstellt);
    item->setEnabled(true);
    item->trigger();
    FRIST_COMPARE(w.aufrufe.size(), 2);
    QVERIFY(ErstelltGraph::Vorhanden());

    // A command the window does not bind never reaches it (the graph window
    // is the active one now).
    QVERIFY(!Menue::Ausfuehren(Befehl::AblageDrucken, &w));
    QCOMPARE(w.aufrufe.size(), 2);
}

// The window's enabling runs before the application's, whose rules have
// the last word on their items: with the main window alone, Copy stays off
// although the window enables it for a selected row of its focused list.
void TestMenue::anwendungHatDasLetzteWort()
{
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);
    p->Hauptliste()->AddRow(QStringList{QStringLiteral("Zeile")});
    p->Hauptliste()->setFocus();
    p->Hauptliste()->SetListIndex(0);
    QCOMPARE(Menue::OffeneFenster(), 1);
    Menue::Aktualisiere(p);
    QVERIFY(!Aktiv(p, Befehl::EditCopy));
    ErstelltGraph::Instanz();
    Aktiviere(p);
    p->Hauptliste()->setFocus();
    Menue::Aktualisiere(p);
    QVERIFY(Aktiv(p, Befehl::EditCopy));
}

// What must neither show enabled nor run while a modal window is open:
// switching or closing the database, preferences, page setup, reorganising,
// the graph windows, and the other windows' own commands.
void TestMenue::PruefeSperre(QWidget *modal, const QList<QWidget *> &fenster)
{
    QCOMPARE(Menue::ModalesFenster(), modal);
    // The first ones ask a question or open a window at once when they run;
    // Quit comes last.
    const QList<Befehl> gesperrt = {
        Befehl::LokalNeu,          Befehl::BearbeitenVoreinstellungen, Befehl::LokalOeffnen,
        Befehl::ServerNeu,         Befehl::ServerOeffnen,              Befehl::AblagePapierformat,
        Befehl::BalkenImplementiert, Befehl::BalkenDokumentiert,       Befehl::BalkenGetestet,
        Befehl::AblageDrucken,     Befehl::ExportierenPDF,             Befehl::ImportierenDatei,
        Befehl::BearbeitenFinden,  Befehl::EditLoeschen,               Befehl::AblageReorg,
        Befehl::AblageBeenden,
    };
    for (QWidget *w : fenster) {
        Menue::Aktualisiere(w);
        for (Befehl b : gesperrt)
            QVERIFY2(!Aktiv(w, b), qPrintable(w->objectName() + QLatin1Char(' ') + Befehle::Name(b)));
        // A window under the modal one serves nothing, harmless or not.
        if (w->window() != modal) {
            for (Befehl b : {Befehl::AblageSchliessen, Befehl::HelpMenueMacVosketHilfe, Befehl::AppleAbout})
                QVERIFY2(!Aktiv(w, b), qPrintable(w->objectName() + QLatin1Char(' ') + Befehle::Name(b)));
        }
    }
    Database *db = GlobaleDaten::Datenbank.get();
    const int format = GlobaleDaten::VorEin->GetDatumFormat();
    const qsizetype gefragt = m_prompts->asked().size();
    for (QWidget *w : fenster) {
        for (Befehl b : gesperrt) {
            // Chosen anyway (a shortcut, a queued call): nothing runs.
            QVERIFY2(!Menue::Ausfuehren(b, w), qPrintable(Befehle::Name(b)));
            QVERIFY2(m_prompts->asked().size() == gefragt, qPrintable(w->objectName() + QLatin1Char(' ') + Befehle::Name(b)));
        }
        if (w->window() != modal)
            QVERIFY(!Menue::Ausfuehren(Befehl::HelpMenueMacVosketHilfe, w));
    }
    QCOMPARE(GlobaleDaten::Datenbank.get(), db);
    QCOMPARE(GlobaleDaten::VorEin->GetDatumFormat(), format);
    QVERIFY(!ImplementiertGraph::Vorhanden() && !DokumentiertGraph::Vorhanden() && !GetestetGraph::Vorhanden());
    QVERIFY(!App()->Beendet());
    QVERIFY(modal->isVisible());
}

void TestMenue::modalesFenster_data()
{
    // How the modal window opens: a command of the main window or of the
    // application, or "Ersteller" (the main window's creator pop-up, "Change
    // menu"), "Kategorien" (the edit window's category pop-up, "Change"),
    // "ServerEingabe" (the server login). And the name of the program's
    // dialog when it is shown through the prompts seam.
    QTest::addColumn<QString>("oeffnen");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("import from file") << "ImportierenDatei" << "";
    QTest::newRow("import from XML") << "ImportierenXML" << "";
    QTest::newRow("import from Excel") << "ImportierenExcel" << "";
    QTest::newRow("import from the clipboard") << "ImportierenClipboard" << "";
    QTest::newRow("find") << "BearbeitenFinden" << "";
    QTest::newRow("creator names") << "Ersteller" << "";
    QTest::newRow("preferences") << "BearbeitenVoreinstellungen" << "VoreinMenue";
    QTest::newRow("export PDF") << "ExportierenPDF" << "DruckPDF";
    QTest::newRow("categories") << "Kategorien" << "KategorienBearbeiten";
    QTest::newRow("server login") << "ServerEingabe" << "ServerEingabe";
}

// While a modal window is open, no other menu command runs: in its own bar
// only its own commands (Close, the edit commands of its fields) and the
// harmless ones (Help, About) are enabled and run; in every other window's
// bar nothing. A command that arrives anyway does not run either.
void TestMenue::modalesFenster()
{
    QFETCH(QString, oeffnen);
    QFETCH(QString, dialog);
    GlobaleDaten::HelpAvailable = true;
    QStringList hilfe;
    Anbindung::Dienste().HilfeStarten = [&hilfe](const QString &seite) { hilfe << seite; };
    Projekte *p = Projekte::Instanz();
    QList<QWidget *> leisten = {p, ErstelltGraph::Instanz()};
    if (oeffnen == QLatin1String("Kategorien")) {
        ProjektBearbeiten *editor = ProjektBearbeiten::Instanz();
        editor->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        editor->show();
        leisten << editor;
    }
    Aktiviere(p);

    // A dialog of the program shown through the prompts seam is modal
    // while the seam shows it.
    bool gezeigt = false;
    QAction *kontextItem = nullptr;
    bool kontextAn = false;
    if (!dialog.isEmpty()) {
        m_prompts->answerDialog(dialog, [&](QDialog &d) {
            gezeigt = true;
            d.show();
            PruefeSperre(&d, leisten);
            // The server login's fields repeat the main window's items in
            // their context menu.
            if (auto *feld = d.findChild<QLineEdit *>(QStringLiteral("Name"))) {
                kontextItem = CMRoutinen::MenueAktion(QStringLiteral("AblageBeenden"), feld);
                kontextAn = kontextItem && kontextItem->isEnabled();
            }
            d.reject();
            return false;
        });
    }
    Befehl befehl;
    if (Befehle::AusName(oeffnen, befehl)) {
        Menue::Ausfuehren(befehl, p);
    } else if (oeffnen == QLatin1String("Ersteller")) {
        TagPopup *e = p->Filter()->Ersteller();
        e->setCurrentIndex(e->count() - 1);
        Q_EMIT e->activated(e->count() - 1);
    } else if (oeffnen == QLatin1String("Kategorien")) {
        auto *k1 = ProjektBearbeiten::Vorhanden()->findChild<TagPopup *>(QStringLiteral("Kategorie1"));
        k1->setCurrentIndex(k1->count() - 1);
        Q_EMIT k1->activated(k1->count() - 1);
    } else {
        ServerLogin werte;
        ServerEingabe::Frage(werte, p);
    }
    if (!dialog.isEmpty()) {
        QVERIFY(gezeigt);
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        // ... and show them disabled.
        if (oeffnen == QLatin1String("ServerEingabe")) {
            QCOMPARE(kontextItem, HauptMenue::Item(p, Befehl::AblageBeenden));
            QVERIFY(!kontextAn);
        }
        return;
    }

    // A window shown modally without a loop of its own.
    QWidget *modal = Menue::ModalesFenster();
    QVERIFY(modal);
    auto *import = qobject_cast<Import *>(modal);
    if (import)
        leisten.prepend(import);
    PruefeSperre(modal, leisten);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(hilfe.isEmpty());
    if (!import) {
        modal->close();
        return;
    }
    // The dialog's own commands and the harmless ones.
    Menue::Aktualisiere(import);
    for (Befehl b : {Befehl::AblageSchliessen, Befehl::HelpMenueMacVosketHilfe, Befehl::AppleAbout})
        QVERIFY2(Aktiv(import, b), qPrintable(Befehle::Name(b)));
    Menue::Ausfuehren(Befehl::HelpMenueMacVosketHilfe, import);
    QCOMPARE(hilfe, QStringList{QStringLiteral("001-Einleitung.html")});
    m_prompts->answerDialog(QStringLiteral("About"), [](QDialog &) { return true; });
    Menue::Ausfuehren(Befehl::AppleAbout, import);
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QPointer<QWidget> offen = import;
    QVERIFY(Menue::Ausfuehren(Befehl::AblageSchliessen, import));
    QVERIFY(!offen || !offen->isVisible());
    QVERIFY(!Menue::ModalesFenster());
    // Closed, the lock is gone.
    Menue::Aktualisiere(p);
    QVERIFY(Aktiv(p, Befehl::LokalNeu));
    QVERIFY(Aktiv(p, Befehl::BearbeitenVoreinstellungen));
}

// A command chosen before a modal window opened and run only once it is
// open does not run; nor does one chosen while it is open for another
// window and run only after it closed (a context menu's choice waits for
// the modal window's own loop to end).
void TestMenue::befehlUmEinModalesFensterHerum()
{
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);
    Menue::Aktualisiere(p);
    HauptMenue::Item(p, Befehl::BalkenErstellt)->trigger();
    QPointer<Import> dialog = Import::Oeffne(new ImportDialogDatei, p->Hauptliste());
    QVERIFY(Ruhe::Warte());
    QVERIFY(!ErstelltGraph::Vorhanden());

    QAction *item = HauptMenue::Item(p, Befehl::BalkenImplementiert);
    item->setEnabled(true);
    item->trigger();
    dialog->close();
    QVERIFY(Ruhe::Warte());
    QVERIFY(!dialog);
    QVERIFY(!ImplementiertGraph::Vorhanden());

    // With no modal window open the same commands run.
    Menue::Aktualisiere(p);
    HauptMenue::Item(p, Befehl::BalkenErstellt)->trigger();
    QVERIFY(Ruhe::Warte());
    QVERIFY(ErstelltGraph::Vorhanden());
}

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestMenue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menue.moc"
