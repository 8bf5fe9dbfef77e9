/*
 * Builds menu bars from one shared menu definition. HauptMenue records every menu, item and
 * separator as an Eintrag in bar order when it is first constructed, and ErstelleMenuBar turns
 * that list into one MenueLeiste per window. The bar creates one QAction per non-menu entry, keyed
 * by name in m_items, then adds the top-level menus and fills them recursively through Fuelle,
 * where Benenne registers menu and submenu actions. A chosen command is checked with
 * Menue::DarfLaufen and deferred through Ereignisse::Spaeter, and enabled states are recomputed
 * through Menue::Aktualisiere whenever a menu is about to show. LeisteVon and LeisteFuer find a
 * bar by climbing to top-level windows.
 */
#include "HauptMenue.h"

#include "Menue.h"
#include "util/Ereignisse.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

namespace {
// Dynamic property under which each action and menu action carries its entry's autoEnable flag;
// AutoEnable reads it back.
const char *const kAutoEnable = "AutoEnable";
}

// --- one window's bar ----------------------------------------------------------

MenueLeiste::MenueLeiste(QWidget *parent) : QMenuBar(parent)
{
    // Keeps the bar as a widget inside its own window instead of handing it to a native platform
    // menu bar.
    setNativeMenuBar(false);
    // Named after its window ("ProjekteLeiste"), also when the window gets
    // its name after the bar was made.
    const auto benenne = [this] {
        // Without a parent window the name is just "Leiste".
        QWidget *fenster = Fenster();
        setObjectName((fenster ? fenster->objectName() : QString()) + QStringLiteral("Leiste"));
    };
    benenne();
    // The bar is the connection's context, so the renaming stops when the bar is destroyed.
    if (parent)
        connect(parent->window(), &QObject::objectNameChanged, this, benenne);
}

// QHash::value yields nullptr for a name the bar does not hold.
QAction *MenueLeiste::Item(const QString &name) const
{
    return m_items.value(name);
}

// Befehle::Name gives the same name that Neu stored the command's entry under.
QAction *MenueLeiste::Item(Befehl befehl) const
{
    return m_items.value(Befehle::Name(befehl));
}

// Does nothing when the bar has no item for the command.
void MenueLeiste::Aktiviere(Befehl befehl, bool an)
{
    if (QAction *a = Item(befehl))
        a->setEnabled(an);
}

QWidget *MenueLeiste::Fenster() const
{
    // A bar without a parent widget would be its own window, so nullptr is returned instead of the
    // bar itself.
    return parentWidget() ? window() : nullptr;
}

// For a plain item, the bar's own action is returned, so a context menu shares its enabled state
// and its triggering. For a submenu, a separate QMenu is built once per name, titled from the
// bar's item and filled with the same bar actions by Fuelle. It is cached in m_kontextMenues; the
// QPointer clears if that menu is deleted, and the next call builds it again.
QAction *MenueLeiste::KontextItem(const QString &name)
{
    if (!HauptMenue::Get().IstMenue(name))
        return Item(name);
    QPointer<QMenu> &menue = m_kontextMenues[name];
    if (!menue) {
        QAction *titel = Item(name);
        menue = new QMenu(titel ? titel->text() : QString(), this);
        menue->setObjectName(name);
        menue->menuAction()->setObjectName(name);
        HauptMenue::Get().Fuelle(this, menue, name);
    }
    return menue->menuAction();
}

// --- the definition --------------------------------------------------------------

HauptMenue &HauptMenue::Get()
{
    // Owned by the application object, so it goes before the application does.
    static QPointer<HauptMenue> instanz;
    // The instance's QObject parent is the application object, which deletes it; the QPointer then
    // reads null.
    if (!instanz)
        instanz = new HauptMenue;
    return *instanz;
}

// The builders run in this order, which becomes the order of the top-level menus in every bar
// because ErstelleMenuBar adds them in list order.
HauptMenue::HauptMenue() : QObject(QCoreApplication::instance())
{
    setObjectName(QStringLiteral("HauptMenue"));
    Ablage();
    Bearbeiten();
    Graphik();
    Hilfe();
}

// A leading "Cmd+" in any case becomes "Ctrl+", then the text is parsed as portable text; "Cmd+W"
// gives Ctrl+W, which Qt shows as Command on macOS. Empty text gives an empty sequence.
QKeySequence HauptMenue::Kurzbefehl(const QString &text)
{
    if (text.isEmpty())
        return QKeySequence();
    QString t = text;
    if (t.startsWith(QLatin1String("Cmd+"), Qt::CaseInsensitive))
        t = QStringLiteral("Ctrl+") + t.mid(4);
    return QKeySequence::fromString(t, QKeySequence::PortableText);
}

// False for a null action or one without the property.
bool HauptMenue::AutoEnable(const QAction *item)
{
    return item && item->property(kAutoEnable).toBool();
}

// The entry's name comes from Befehle::Name(befehl), and bars key actions by name, so a second
// entry of the same command would replace the first in m_items. Command items are always
// auto-enabled.
void HauptMenue::Neu(const QString &eltern, Befehl befehl, const QString &text, const QString &kurzbefehl,
                     Art art)
{
    // Empty shortcut text adds no key sequence at all rather than an empty one.
    QList<QKeySequence> kurz;
    if (!kurzbefehl.isEmpty())
        kurz << Kurzbefehl(kurzbefehl);
    m_eintraege.append({Befehle::Name(befehl), eltern, art, text, kurz, true, befehl});
}

// Menus carry no command. Their autoEnable defaults to true; the File, Edit and Help titles pass
// false.
void HauptMenue::NeuesMenue(const QString &eltern, const QString &name, const QString &text, bool autoEnable)
{
    m_eintraege.append({name, eltern, Art::Menue, text, {}, autoEnable, {}});
}

// Separators need distinct names, because each bar stores every non-menu entry under its name.
void HauptMenue::Trenner(const QString &eltern, const QString &name, bool autoEnable)
{
    m_eintraege.append({name, eltern, Art::Trenner, QString(), {}, autoEnable, {}});
}

void HauptMenue::Ablage()
{
    using B = Befehl;
    // Child entries point to their parent by this MenueTitel name, which also becomes the menu's
    // object name.
    const QString m = QLatin1String(MenueTitel::Ablage);
    NeuesMenue(QString(), m, QStringLiteral("&File"), false);
    const QString lokal = QLatin1String(MenueTitel::LokaleDatenbank);
    NeuesMenue(m, lokal, QStringLiteral("Local database"));
    Neu(lokal, B::LokalNeu, QStringLiteral("New..."));
    Neu(lokal, B::LokalOeffnen, QStringLiteral("Open..."));
    const QString server = QLatin1String(MenueTitel::Server);
    NeuesMenue(m, server, QStringLiteral("Server"));
    Neu(server, B::ServerNeu, QStringLiteral("New..."));
    Neu(server, B::ServerOeffnen, QStringLiteral("Open..."));
    Trenner(m, QStringLiteral("UntitledMenu11"));
    Neu(m, B::AblageSchliessen, QStringLiteral("Close"), QStringLiteral("Cmd+W"));
    Trenner(m, QStringLiteral("UntitledMenu10"));
    Neu(m, B::AblagePapierformat, QStringLiteral("Page setup..."));
    Neu(m, B::AblageDrucken, QStringLiteral("Print..."), QStringLiteral("Cmd+P"));
    Trenner(m, QStringLiteral("UntitledMenu9"));
    Neu(m, B::AblageReorg, QStringLiteral("Reorganize..."));
    Trenner(m, QStringLiteral("UntitledItem"));
    const QString ex = QLatin1String(MenueTitel::Exportieren);
    NeuesMenue(m, ex, QStringLiteral("Export"));
    Neu(ex, B::ExportierenDatei, QStringLiteral("File..."));
    Neu(ex, B::ExportierenXML, QStringLiteral("XML..."));
    Neu(ex, B::ExportierenExcel, QStringLiteral("Excel..."));
    Neu(ex, B::ExportierenClipboard, QStringLiteral("Clipboard..."));
    Neu(ex, B::ExportierenHTML, QStringLiteral("HTML..."));
    Neu(ex, B::ExportierenPDF, QStringLiteral("PDF..."));
    const QString im = QLatin1String(MenueTitel::Importieren);
    NeuesMenue(m, im, QStringLiteral("Import"));
    Neu(im, B::ImportierenDatei, QStringLiteral("File..."));
    Neu(im, B::ImportierenXML, QStringLiteral("XML..."));
    Neu(im, B::ImportierenExcel, QStringLiteral("Excel..."));
    Neu(im, B::ImportierenClipboard, QStringLiteral("Clipboard..."));
    Trenner(m, QStringLiteral("UntitledMenu8"));
    // Art::Beenden, like Voreinstellungen and Programm below, only selects the QAction menu role
    // in ErstelleMenuBar.
    Neu(m, B::AblageBeenden, QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), Art::Beenden);
}

void HauptMenue::Bearbeiten()
{
    using B = Befehl;
    const QString m = QLatin1String(MenueTitel::Bearbeiten);
    NeuesMenue(QString(), m, QStringLiteral("&Edit"), false);
    Neu(m, B::EditCut, QStringLiteral("Cut"), QStringLiteral("Cmd+X"));
    Neu(m, B::EditCopy, QStringLiteral("Copy"), QStringLiteral("Cmd+C"));
    Neu(m, B::EditPaste, QStringLiteral("Insert"), QStringLiteral("Cmd+V"));
    Neu(m, B::EditLoeschen, QStringLiteral("Delete"), QStringLiteral("Cmd+;"));
    Trenner(m, QStringLiteral("UntitledSeparator"));
    Neu(m, B::BearbeitenAlles, QStringLiteral("Select All"), QStringLiteral("Cmd+A"));
    Trenner(m, QStringLiteral("UntitledMenu5"));
    Neu(m, B::BearbeitenFinden, QStringLiteral("Find..."), QStringLiteral("Cmd+F"));
    Neu(m, B::BearbeitenErneutfinden, QStringLiteral("Find next"), QStringLiteral("Cmd+G"));
    Trenner(m, QStringLiteral("UntitledMenu4"));
    Neu(m, B::BearbeitenVoreinstellungen, QStringLiteral("Preferences..."), QString(), Art::Voreinstellungen);
}

void HauptMenue::Graphik()
{
    using B = Befehl;
    const QString m = QLatin1String(MenueTitel::Graphik);
    NeuesMenue(QString(), m, QStringLiteral("&Graphic"), true);
    Neu(m, B::BalkenErstellt, QStringLiteral("Created..."));
    Neu(m, B::BalkenImplementiert, QStringLiteral("Implemented..."));
    Neu(m, B::BalkenDokumentiert, QStringLiteral("Documented..."));
    Neu(m, B::BalkenGetestet, QStringLiteral("Tested..."));
}

void HauptMenue::Hilfe()
{
    using B = Befehl;
    const QString m = QLatin1String(MenueTitel::Hilfe);
    NeuesMenue(QString(), m, QStringLiteral("Help"), false);
    Neu(m, B::HelpMenueMacVosketHilfe, QStringLiteral("Mac-Vosket Help"), QStringLiteral("Cmd+?"));
    // Help is also on F1.
    m_eintraege.last().kurzbefehle << QKeySequence(Qt::Key_F1);
    Trenner(m, QStringLiteral("UntitledMenu2"));
    Neu(m, B::QuarnholtWeb, QStringLiteral("Quarn Holt on the Web..."));
    Neu(m, B::QuarnholtMail, QStringLiteral("Mail to Quarn Holt..."));
    Trenner(m, QStringLiteral("UntitledMenu1"));
    Neu(m, B::MacWelmoWeb, QStringLiteral("Mac-Vosket on the Web..."));
    Neu(m, B::QuarnholtForum, QStringLiteral("Forum (German only)"));
    Trenner(m, QStringLiteral("UntitledMenu0"));
    Neu(m, B::AppleAbout, QStringLiteral("About Mac-Vosket..."), QString(), Art::Programm);
    // Unlike the other separators, this one is not auto-enabled.
    Trenner(m, QStringLiteral("SeparatorX1"), false);
}

// Menus and separators have no befehl and are skipped.
QList<Befehl> HauptMenue::LeistenBefehle() const
{
    QList<Befehl> out;
    for (const Eintrag &e : m_eintraege) {
        if (e.befehl)
            out << *e.befehl;
    }
    return out;
}

// The first entry with that name decides; an unknown name counts as no menu.
bool HauptMenue::IstMenue(const QString &name) const
{
    for (const Eintrag &e : m_eintraege) {
        if (e.name == name)
            return e.art == Art::Menue;
    }
    return false;
}

// Two passes. The first creates one action per item or separator, owned by the bar and stored
// under its name. The second adds each top-level menu to the bar and fills it, which also
// registers menu titles and submenus in m_items through Benenne.
MenueLeiste *HauptMenue::ErstelleMenuBar(QWidget *parent)
{
    auto *leiste = new MenueLeiste(parent);
    for (const Eintrag &e : m_eintraege) {
        // Menus and submenus are made with their QMenu below.
        if (e.art == Art::Menue)
            continue;
        auto *a = new QAction(leiste);
        a->setObjectName(e.name);
        a->setProperty(kAutoEnable, e.autoEnable);
        // A separator shows no text (the style would draw it as a heading).
        a->setText(e.text);
        // Quit, preferences and about roles let Qt place those items where the platform expects
        // them. Every other item gets NoRole, so Qt does not move it by guessing from its text.
        switch (e.art) {
        case Art::Trenner:
            a->setSeparator(true);
            break;
        case Art::Beenden:
            a->setMenuRole(QAction::QuitRole);
            break;
        case Art::Voreinstellungen:
            a->setMenuRole(QAction::PreferencesRole);
            break;
        case Art::Programm:
            a->setMenuRole(QAction::AboutRole);
            break;
        default:
            a->setMenuRole(QAction::NoRole);
            break;
        }
        if (e.befehl) {
            // Only command items get shortcuts; separators get none.
            a->setShortcuts(e.kurzbefehle);
            // The command runs once the event that chose it (a click in a
            // menu, a key) has been handled: it may close or replace the very
            // window whose menu is still on the stack now. It runs for the
            // bar's window; when that window is gone by then, for the
            // application alone.
            // A command that may not run while a modal window is open is
            // dropped here as well: a call chosen inside a modal window's
            // own loop (a context menu) runs only after that window closed.
            const Befehl befehl = *e.befehl;
            QObject::connect(a, &QAction::triggered, leiste, [leiste, befehl] {
                QPointer<QWidget> fenster = leiste->Fenster();
                if (!Menue::DarfLaufen(befehl, fenster))
                    return;
                // The QPointer is copied into the deferred call, so data() is read only when the
                // command runs, and is nullptr if the window was deleted meanwhile.
                Ereignisse::Spaeter([fenster, befehl] { Menue::Ausfuehren(befehl, fenster.data()); });
            });
        }
        leiste->m_items.insert(e.name, a);
    }
    // Only entries without a parent are top-level menus, added in definition order.
    for (const Eintrag &e : m_eintraege) {
        if (e.eltern.isEmpty()) {
            QMenu *menue = leiste->addMenu(e.text);
            Benenne(leiste, menue, e);
            Fuelle(leiste, menue, e.name);
        }
    }
    return leiste;
}

// Scans the whole list for each menu, so children keep definition order, and recursion follows
// submenus to any depth. Each filled menu, including a context copy, refreshes enabled states on
// aboutToShow.
void HauptMenue::Fuelle(MenueLeiste *leiste, QMenu *menue, const QString &name) const
{
    for (const Eintrag &e : m_eintraege) {
        if (e.eltern != name)
            continue;
        if (e.art == Art::Menue) {
            QMenu *unter = menue->addMenu(e.text);
            // The bar's item of a submenu is its menu's own; a context menu
            // that repeats the submenu builds another menu of the same items.
            if (!leiste->m_items.contains(e.name)) {
                // On the bar's first build of a submenu, its menu action becomes the bar's item
                // for that name.
                Benenne(leiste, unter, e);
            } else {
                // A repeat, as built by KontextItem, only gets name and title, so m_items keeps
                // pointing at the bar's own submenu action.
                unter->setObjectName(e.name);
                unter->setWindowTitle(QString(e.text).remove(QLatin1Char('&')));
            }
            Fuelle(leiste, unter, e.name);
        } else {
            // Adds the shared bar action, so the same QAction sits in the bar menu and in any
            // context menu built from it.
            menue->addAction(leiste->Item(e.name));
        }
    }
    // The enabled states are worked out right before a menu shows, for the
    // window the menu belongs to.
    QObject::connect(menue, &QMenu::aboutToShow, menue, [leiste] { Menue::Aktualisiere(leiste->Fenster()); });
}

// Besides naming, this stores the menu's action in m_items and gives it the autoEnable property,
// so menu titles and submenus are found and enabled like items.
void HauptMenue::Benenne(MenueLeiste *leiste, QMenu *menue, const Eintrag &e)
{
    menue->setObjectName(e.name);
    // The menu's own window carries the text it shows in the bar, so that
    // window tools find an open menu by it.
    menue->setWindowTitle(QString(e.text).remove(QLatin1Char('&')));
    menue->menuAction()->setObjectName(e.name);
    menue->menuAction()->setProperty(kAutoEnable, e.autoEnable);
    leiste->m_items.insert(e.name, menue->menuAction());
}

void HauptMenue::Installiere(QMainWindow *fenster)
{
    // QMainWindow::setMenuBar makes the window the owner of the new bar.
    fenster->setMenuBar(ErstelleMenuBar(fenster));
}

// Looks only among direct children of w's top-level window, by type alone.
MenueLeiste *HauptMenue::LeisteVon(QWidget *w)
{
    if (!w)
        return nullptr;
    return w->window()->findChild<MenueLeiste *>(QString(), Qt::FindDirectChildrenOnly);
}

// Starts at w's window, or at the active window when w is null. From each window it climbs to the
// window of that window's parent widget until a bar turns up. For example, a dialog without a bar,
// whose parent is the main window, yields the main window's bar.
MenueLeiste *HauptMenue::LeisteFuer(QWidget *w)
{
    if (!w)
        w = QApplication::activeWindow();
    for (QWidget *f = w ? w->window() : nullptr; f; f = f->parentWidget() ? f->parentWidget()->window() : nullptr) {
        if (MenueLeiste *leiste = LeisteVon(f))
            return leiste;
    }
    return nullptr;
}

// A null window gives nullptr, since LeisteVon returns nullptr for it.
QAction *HauptMenue::Item(QWidget *fenster, Befehl befehl)
{
    MenueLeiste *leiste = LeisteVon(fenster);
    return leiste ? leiste->Item(befehl) : nullptr;
}
