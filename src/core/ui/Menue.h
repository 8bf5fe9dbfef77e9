#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a window (or the application) offers the menu bar: the item names it
// binds handlers to, the handlers, and its own enabling code.
//
// A command goes to the focused text field first (Cut, Copy, Insert, Select
// All), then to the active window's target, then to the application's. A
// level that binds the name and whose MenueAktion returns true ends the
// search.
//
// On every menu update all items that enable themselves are disabled, then
// each level in the same order enables the names it binds and runs its
// MenueAktivieren, which may change any item (HauptMenue::Item) and so has
// the last word at its level.
class MenueZiel
{
public:
    virtual ~MenueZiel();
    virtual QStringList MenueNamen() const = 0;
    virtual bool MenueAktion(const QString &name) = 0;
    virtual void MenueAktivieren() {}
};

// The enabling rules and the dispatch of the menu bar.
namespace Menue {

// Recomputes every item's enabled state now.
void Aktualisiere();
// Recomputes once the current event has been handled (several requests
// are folded into one).
void AktualisiereSpaeter();

// Runs the command of the item name through the levels; true when a level
// handled it.
bool Ausfuehren(const QString &name);

// The application's target (the last level); nullptr removes it.
void SetzeAnwendung(MenueZiel *anwendung);
// The menu target of a window, nullptr when it has none.
MenueZiel *ZielVon(QWidget *fenster);

// The visible top-level windows the enabling rules count.
int OffeneFenster();

// The application-wide rules, run on every update once the preferences exist.
void AdjustMenu();
// Disables Cut, Copy and Insert.
void DisableTextEdit();
// Hooks of the original program that change nothing.
void SetGlobalItems();
void SetPasswortMenu();

} // namespace Menue
