#pragma once

#include "util/Befehle.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

// The menu bar of one window ("<window's name>Leiste"): an item of its own
// for every entry of the menu definition (objectName = the item's name),
// each menu's window named by the text it shows. What the window's
// enabling sets shows in this bar only, and a command chosen here runs for
// the window the bar belongs to (Menue::Ausfuehren with that window), once
// the event that chose it has been handled (Ereignisse::Spaeter); one that
// may not run while a modal window is open (Menue::DarfLaufen) is dropped
// when chosen already. A shortcut reaches the bar of the active window
// only.
class MenueLeiste : public QMenuBar
{
    Q_OBJECT
public:
    // The item of that name anywhere in the bar (menu titles, submenus and
    // separators included); nullptr when the bar holds none.
    QAction *Item(const QString &name) const;
    QAction *Item(Befehl befehl) const;
    void Aktiviere(Befehl befehl, bool an = true);

    // The window the bar belongs to; nullptr for a bar without one.
    QWidget *Fenster() const;

    // The item a context menu in this window repeats: the bar's own item,
    // or for a submenu ("Import", "Export") the item of one menu holding the
    // bar's items of that submenu.
    QAction *KontextItem(const QString &name);

private:
    friend class HauptMenue;
    explicit MenueLeiste(QWidget *parent);

    QHash<QString, QAction *> m_items;
    QHash<QString, QPointer<QMenu>> m_kontextMenues;
};

// The menu definition: every menu, item and separator by name, text,
// shortcut and kind, in bar order. Each top-level window gets a menu bar of
// its own built from it (ErstelleMenuBar or Installiere).
class HauptMenue : public QObject
{
    Q_OBJECT
public:
    // The one instance; created on the first call.
    static HauptMenue &Get();

    // The commands, in bar order.
    QList<Befehl> LeistenBefehle() const;
    bool IstMenue(const QString &name) const;
    // The framework flag that lets the item be enabled by the levels that
    // bind it (off for the titles File, Edit, Help and the last separator).
    static bool AutoEnable(const QAction *item);

    // A new menu bar built from the definition; its commands run for
    // parent's window.
    MenueLeiste *ErstelleMenuBar(QWidget *parent = nullptr);
    // Gives the window a menu bar of its own.
    void Installiere(QMainWindow *fenster);

    // The bar of the window (the window of w); nullptr when it has none.
    static MenueLeiste *LeisteVon(QWidget *w);
    // The bar whose items a context menu shown at w repeats: the bar of w's
    // window, else of the window that one stands over (a dialog's parent);
    // without w, the active window's.
    static MenueLeiste *LeisteFuer(QWidget *w);
    // The item of that command in the window's bar; nullptr when the
    // window has no bar.
    static QAction *Item(QWidget *fenster, Befehl befehl);

    // "Cmd+X" as written in the menu definition, as a key sequence:
    // Command is Ctrl here.
    static QKeySequence Kurzbefehl(const QString &text);

private:
    friend class MenueLeiste;
    HauptMenue();

    // Punkt: a plain item that runs a command; Beenden, Voreinstellungen
    // and Programm: the quit, preferences and about items.
    enum class Art { Menue, Punkt, Trenner, Beenden, Voreinstellungen, Programm };
    struct Eintrag
    {
        QString name;
        QString eltern; // empty for a menu title
        Art art;
        QString text;
        QList<QKeySequence> kurzbefehle;
        bool autoEnable;
        // The command of an item that runs one; none for menus and
        // separators.
        std::optional<Befehl> befehl;
    };

    void Ablage();
    void Bearbeiten();
    void Graphik();
    void Hilfe();
    void Neu(const QString &eltern, Befehl befehl, const QString &text, const QString &kurzbefehl = QString(),
             Art art = Art::Punkt);
    void NeuesMenue(const QString &eltern, const QString &name, const QString &text, bool autoEnable = true);
    void Trenner(const QString &eltern, const QString &name, bool autoEnable = true);
    void Fuelle(MenueLeiste *leiste, QMenu *menue, const QString &name) const;
    static void Benenne(MenueLeiste *leiste, QMenu *menue, const Eintrag &e);

    QList<Eintrag> m_eintraege;
};
