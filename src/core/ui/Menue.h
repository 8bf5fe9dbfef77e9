#pragma once

#include "util/Befehle.h"

#include <QList>

class MenueLeiste;
class QWidget;

// What a window (or the application) offers the menu bar: the commands it
// binds handlers to, the handlers, and its own enabling code.
//
// A command chosen in a window's menu bar goes to that window's focused
// text field first (Cut, Copy, Insert, Select All), then to the window's
// target, then to the application's; a shortcut goes the same way for the
// active window. A level that binds the command and whose MenueAktion
// returns true ends the search.
//
// On every update of a window's bar all its items that enable themselves
// are disabled, then each level in the same order enables the commands it
// binds and runs its MenueAktivieren on that bar, which may change any of
// the bar's items and so has the last word at its level.
class MenueZiel
{
public:
    virtual ~MenueZiel();
    virtual QList<Befehl> MenueNamen() const = 0;
    virtual bool MenueAktion(Befehl befehl) = 0;
    virtual void MenueAktivieren(MenueLeiste &) {}
};

// The enabling rules and the dispatch of the menu bars.
namespace Menue {

// Recomputes the enabled states of the window's bar now (nothing when it
// has none).
void Aktualisiere(QWidget *fenster);
// The same for every window's bar.
void Aktualisiere();
// Recomputes every bar once the current event has been handled (several
// requests are folded into one).
void AktualisiereSpaeter();

// Runs the command through the levels of the window (its focused text
// field, the window itself) and then the application's; true when a level
// handled it. Without a window only the application's level is asked.
bool Ausfuehren(Befehl befehl, QWidget *fenster);
// The same for the active window, where a shortcut acts.
bool Ausfuehren(Befehl befehl);

// The application's target (the last level); nullptr removes it.
void SetzeAnwendung(MenueZiel *anwendung);
// The menu target of a window, nullptr when it has none.
MenueZiel *ZielVon(QWidget *fenster);

// The visible top-level windows the enabling rules count.
int OffeneFenster();

// The application-wide rules for one window's bar, run on every update once
// the preferences exist.
void AdjustMenu(MenueLeiste &leiste);
// Disables Cut, Copy and Insert in the bar.
void DisableTextEdit(MenueLeiste &leiste);
// Hooks of the original program that change nothing.
void SetGlobalItems();
void SetPasswortMenu();

} // namespace Menue
