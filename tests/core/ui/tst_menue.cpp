// The menu bar, its enabling rules and where a command goes.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Anbindung.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "projectlist/ui/FensterTest.h"
#include "projectlist/ui/Projekte.h"
#include "support/ScriptedPrompts.h"
#include "util/ui/CMRoutinen.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A window that binds one command and reports whether it handled it.
class ZielFenster : public QWidget, public MenueZiel
{
public:
    QString name;
    bool behandelt = true;
    QStringList aufrufe;
    QStringList MenueNamen() const override { return {name}; }
    bool MenueAktion(const QString &n) override
    {
        aufrufe << n;
        return behandelt;
    }
};

bool Aktiv(const char *name)
{
    return HauptMenue::Item(QString::fromLatin1(name))->isEnabled();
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
    void jedesFensterEigeneLeiste();
    void kontextItems();
    void trennerOhneText();

    void einFenster_data();
    void einFenster();
    void zweiFenster();
    void textFeld();
    void kurzbefehlFolgtAktivierung();
    void hilfeAufF1();
    void fensterVorAnwendung();

private:
    QTemporaryDir m_dir;
    int m_nr = 0;
};

void TestMenue::init()
{
    GlobaleDaten::Zuruecksetzen();
    auto db = Database::createLocal(m_dir.filePath(QStringLiteral("M%1.rsd").arg(++m_nr)));
    QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    GlobaleDaten::Datenbank = std::move(db);
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::FensterStatusSpeichern = true;
}

void TestMenue::cleanup()
{
    GlobaleDaten::AutoBeenden = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Anbindung::Dienste() = Anbindung::Standard();
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
}

void TestMenue::menueLeiste()
{
    std::unique_ptr<QMenuBar> bar(HauptMenue::Get().ErstelleMenuBar());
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
    // The Graphic title is the only one that enables itself; the last
    // separator of Help does not.
    QVERIFY(HauptMenue::AutoEnable(HauptMenue::Item(QStringLiteral("Graphik"))));
    QVERIFY(!HauptMenue::AutoEnable(HauptMenue::Item(QStringLiteral("AblageMenu"))));
    QVERIFY(!HauptMenue::AutoEnable(HauptMenue::Item(QStringLiteral("SeparatorX1"))));
    QVERIFY(HauptMenue::Item(QStringLiteral("SeparatorX1"))->isSeparator());
    QVERIFY(!HauptMenue::Item(QStringLiteral("Gibtsnicht")));
}

void TestMenue::items_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("kurz");
    QTest::newRow("close") << "AblageSchliessen" << "Close" << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("print") << "AblageDrucken" << "Print..." << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("quit") << "AblageBeenden" << "Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("insert") << "EditPaste" << "Insert" << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::newRow("delete") << "EditLoeschen" << "Delete" << QKeySequence(Qt::CTRL | Qt::Key_Semicolon);
    QTest::newRow("find next") << "BearbeitenErneutfinden" << "Find next" << QKeySequence(Qt::CTRL | Qt::Key_G);
    QTest::newRow("help") << "HelpMenueMacVosketHilfe" << "Mac-Vosket Help"
                          << QKeySequence(Qt::CTRL | Qt::Key_Question);
    QTest::newRow("created") << "BalkenErstellt" << "Created..." << QKeySequence();
    QTest::newRow("web") << "QuarnholtWeb" << "Quarn Holt on the Web..." << QKeySequence();
    QTest::newRow("about") << "AppleAbout" << "About Mac-Vosket..." << QKeySequence();
    QTest::newRow("local new") << "LokalNeu" << "New..." << QKeySequence();
}

void TestMenue::items()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, kurz);
    QAction *a = HauptMenue::Item(name);
    QVERIFY(a);
    QCOMPARE(a->objectName(), name);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), kurz);
    QVERIFY(HauptMenue::AutoEnable(a));
}

void TestMenue::jedesFensterEigeneLeiste()
{
    Projekte *p = Projekte::Instanz();
    ErstelltGraph *g = ErstelltGraph::Instanz();
    QVERIFY(p->menuBar() != g->menuBar());
    // Both bars hold the one shared item, so its state is the same in both.
    auto *schliessenP = p->menuBar()->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().at(3);
    auto *schliessenG = g->menuBar()->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().at(3);
    QCOMPARE(schliessenP, HauptMenue::AblageSchliessen());
    QCOMPARE(schliessenG, HauptMenue::AblageSchliessen());
    QVERIFY(QKeySequence(Qt::Key_F1) == HauptMenue::HelpMenueMacVosketHilfe()->shortcuts().value(1));
}

void TestMenue::kontextItems()
{
    // Context menus repeat the bar's own items; a submenu comes with its items.
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageDrucken")), HauptMenue::AblageDrucken());
    QAction *import = CMRoutinen::MenueAktion(QStringLiteral("AblageImportieren"));
    QVERIFY(import && import->menu());
    QCOMPARE(import->text(), QStringLiteral("Import"));
    QCOMPARE(import->menu()->actions().size(), 4);
    QCOMPARE(import->menu()->actions().first(), HauptMenue::Item(QStringLiteral("ImportierenDatei")));
    QCOMPARE(CMRoutinen::MenueAktion(QStringLiteral("AblageImportieren")), import);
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
    std::unique_ptr<QMenuBar> bar(HauptMenue::Get().ErstelleMenuBar());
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
    Aktiviere(Projekte::Instanz());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Menue::Aktualisiere();
    QCOMPARE(Menue::OffeneFenster(), 1);
    for (const char *name : {"EditCut", "EditCopy", "EditPaste", "AblageSchliessen"})
        QVERIFY2(!Aktiv(name), name);
    QCOMPARE(Aktiv("HelpMenueMacVosketHilfe"), hilfe);
    // The application's commands are on; items nobody binds are off.
    for (const char *name : {"BalkenErstellt", "LokalNeu", "ServerOeffnen", "AppleAbout", "AblageBeenden"})
        QVERIFY2(Aktiv(name), name);
    // The main window's own rules: print and find on; delete and find next
    // off without a selected row or a find.
    for (const char *name : {"AblageDrucken", "BearbeitenFinden"})
        QVERIFY2(Aktiv(name), name);
    for (const char *name : {"EditLoeschen", "BearbeitenErneutfinden"})
        QVERIFY2(!Aktiv(name), name);
    // Every update ends a wait cursor.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMenue::zweiFenster()
{
    GlobaleDaten::HelpAvailable = false;
    Projekte::Instanz();
    Aktiviere(GetestetGraph::Instanz());
    Menue::Aktualisiere();
    QCOMPARE(Menue::OffeneFenster(), 2);
    QVERIFY(Aktiv("AblageSchliessen"));
    QVERIFY(!Aktiv("HelpMenueMacVosketHilfe"));
    // Nothing enables Cut, Copy and Insert without a text field.
    QVERIFY(!Aktiv("EditCopy"));

    // Before the preferences exist the application's rules do not apply.
    auto vorEin = std::move(GlobaleDaten::VorEin);
    Menue::Aktualisiere();
    QVERIFY(Aktiv("AblageSchliessen"));
    GlobaleDaten::VorEin = std::move(vorEin);
}

void TestMenue::textFeld()
{
    Projekte::Instanz();
    QWidget fenster;
    auto *feld = new QLineEdit(QStringLiteral("Hallo Welt"), &fenster);
    Aktiviere(&fenster);
    feld->setFocus();
    feld->setSelection(0, 5);
    Menue::Aktualisiere();
    QVERIFY(Aktiv("EditCopy"));
    QVERIFY(Aktiv("EditCut"));
    QVERIFY(Menue::Ausfuehren(QStringLiteral("EditCut")));
    QCOMPARE(feld->text(), QStringLiteral(" Welt"));
    Menue::Aktualisiere();
    QVERIFY(!Aktiv("EditCopy"));
    QVERIFY(Aktiv("EditPaste"));
    QVERIFY(Menue::Ausfuehren(QStringLiteral("EditPaste")));
    QCOMPARE(feld->text(), QStringLiteral("Hallo Welt"));
}

void TestMenue::kurzbefehlFolgtAktivierung()
{
    GlobaleDaten::AutoBeenden = false;
    Projekte *p = Projekte::Instanz();
    Aktiviere(p);
    // One window: Close is off, Cmd+W does nothing.
    QTest::keyClick(p, Qt::Key_W, Qt::ControlModifier);
    QTest::qWait(50);
    QVERIFY(p->isVisible());
    QCOMPARE(Projekte::Vorhanden(), p);

    // Two windows: Cmd+W closes the active one.
    ErstelltGraph *g = ErstelltGraph::Instanz();
    Aktiviere(g);
    QTest::keyClick(g, Qt::Key_W, Qt::ControlModifier);
    // The command runs once the key event has been handled.
    QVERIFY(g->isVisible());
    QTRY_VERIFY(!ErstelltGraph::Vorhanden());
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
    QTest::qWait(50);
    QVERIFY(geoeffnet.isEmpty());

    GlobaleDaten::HelpAvailable = true;
    QTest::keyClick(p, Qt::Key_F1);
    QTRY_COMPARE(geoeffnet, QStringList{QStringLiteral("001-Einleitung.html")});
}

void TestMenue::fensterVorAnwendung()
{
    ZielFenster w;
    w.name = QStringLiteral("BalkenErstellt");
    Aktiviere(&w);

    // The window handles it: the application's handler does not run.
    QVERIFY(Menue::Ausfuehren(QStringLiteral("BalkenErstellt")));
    QCOMPARE(w.aufrufe, QStringList{QStringLiteral("BalkenErstellt")});
    QVERIFY(!ErstelltGraph::Vorhanden());

    // Not handled by the window: the application's handler runs next.
    w.behandelt = false;
    HauptMenue::BalkenErstellt()->setEnabled(true);
    HauptMenue::BalkenErstellt()->trigger();
    QTRY_COMPARE(w.aufrufe.size(), 2);
    QVERIFY(ErstelltGraph::Vorhanden());

    // A name the window does not bind never reaches it.
    QVERIFY(!Menue::Ausfuehren(QStringLiteral("AblageDrucken")));
    QCOMPARE(w.aufrufe.size(), 2);
}

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestMenue test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menue.moc"
