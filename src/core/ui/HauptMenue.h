#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// The program's one menu bar: every menu, item and separator as a named
// action (objectName = the item's name), created once. Each top-level window
// builds its own QMenuBar from these shared actions (ErstelleMenuBar or
// Installiere), so an item's text, shortcut and enabled state are the same in
// every window and a shortcut works in whichever window is active.
//
// Choosing an item runs Menue::Ausfuehren with its name, once the event that
// chose it has been handled (Ereignisse::Spaeter).
class HauptMenue : public QObject
{
    Q_OBJECT
public:
    // The one instance; created on the first call.
    static HauptMenue &Get();

    // The item of that name anywhere in the bar (menu titles, submenus and
    // separators included); nullptr when the bar holds none.
    static QAction *Item(const QString &name);

    // Item names in bar order (menu titles before their items).
    QStringList Namen() const;
    // The names of the plain items, submenus, separators and titles excluded.
    QStringList Befehle() const;
    bool IstMenue(const QString &name) const;
    // The framework flag that lets the item be enabled by the levels that
    // bind it (off for the titles File, Edit, Help and the last separator).
    static bool AutoEnable(const QAction *item);

    // A new menu bar built from the shared items.
    QMenuBar *ErstelleMenuBar(QWidget *parent = nullptr);
    // Gives the window a menu bar of its own.
    void Installiere(QMainWindow *fenster);
    // A new menu holding the items of the named menu or submenu (for
    // context menus that repeat "Import" or "Export").
    QMenu *ErstelleMenue(const QString &name, QWidget *parent = nullptr);
    // The item a context menu repeats: the shared item, or for a submenu
    // ("Import", "Export") the item of one shared menu holding its items.
    QAction *KontextItem(const QString &name);

    // "Cmd+X" as written in the menu definition, as a key sequence:
    // Command is Ctrl here.
    static QKeySequence Kurzbefehl(const QString &text);

    // Typed accessors of the items other parts look up.
    static QAction *AblageSchliessen() { return Item(QStringLiteral("AblageSchliessen")); }
    static QAction *AblagePapierformat() { return Item(QStringLiteral("AblagePapierformat")); }
    static QAction *AblageDrucken() { return Item(QStringLiteral("AblageDrucken")); }
    static QAction *ExportierenDatei() { return Item(QStringLiteral("ExportierenDatei")); }
    static QAction *ExportierenPDF() { return Item(QStringLiteral("ExportierenPDF")); }
    static QAction *AblageExportieren() { return Item(QStringLiteral("AblageExportieren")); }
    static QAction *AblageImportieren() { return Item(QStringLiteral("AblageImportieren")); }
    static QAction *AblageBeenden() { return Item(QStringLiteral("AblageBeenden")); }
    static QAction *EditCut() { return Item(QStringLiteral("EditCut")); }
    static QAction *EditCopy() { return Item(QStringLiteral("EditCopy")); }
    static QAction *EditPaste() { return Item(QStringLiteral("EditPaste")); }
    static QAction *BearbeitenFinden() { return Item(QStringLiteral("BearbeitenFinden")); }
    static QAction *BearbeitenErneutfinden() { return Item(QStringLiteral("BearbeitenErneutfinden")); }
    static QAction *BalkenErstellt() { return Item(QStringLiteral("BalkenErstellt")); }
    static QAction *BalkenImplementiert() { return Item(QStringLiteral("BalkenImplementiert")); }
    static QAction *BalkenDokumentiert() { return Item(QStringLiteral("BalkenDokumentiert")); }
    static QAction *BalkenGetestet() { return Item(QStringLiteral("BalkenGetestet")); }
    static QAction *HelpMenueMacVosketHilfe() { return Item(QStringLiteral("HelpMenueMacVosketHilfe")); }
    static QAction *QuarnholtWeb() { return Item(QStringLiteral("QuarnholtWeb")); }
    static QAction *QuarnholtMail() { return Item(QStringLiteral("QuarnholtMail")); }
    static QAction *MacWelmoWeb() { return Item(QStringLiteral("MacWelmoWeb")); }
    static QAction *AppleAbout() { return Item(QStringLiteral("AppleAbout")); }

private:
    HauptMenue();

    enum class Art { Menue, Befehl, Trenner, Beenden, Voreinstellungen, Programm };
    struct Eintrag
    {
        QString name;
        QString eltern; // empty for a menu title
        Art art;
        QAction *aktion;
    };

    void Ablage();
    void Bearbeiten();
    void Graphik();
    void Hilfe();
    void Neu(const QString &eltern, const QString &name, const QString &text,
             const QString &kurzbefehl = QString(), Art art = Art::Befehl, bool autoEnable = true);
    void Untermenue(const QString &eltern, const QString &name, const QString &text);
    void Trenner(const QString &eltern, const QString &name, Art art = Art::Trenner, bool autoEnable = true);
    void Fuelle(QMenu *menue, const QString &name);

    QList<Eintrag> m_eintraege;
    QHash<QString, QAction *> m_items;
    QHash<QString, QPointer<QMenu>> m_kontextMenues;
};
