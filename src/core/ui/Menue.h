#pragma once

#include "util/Befehle.h"

#include <QList>
#include <QPair>

#include <functional>
#include <initializer_list>
#include <utility>

class MenueLeiste;
class QWidget;

// What a window (or the application) offers the menu bar: one table of the
// commands it binds, each with its handler, and its own enabling code. A
// command is bound by giving its handler; there is no other list of the
// commands a level serves.
//
// A command chosen in a window's menu bar goes to that window's focused
// text field first (Cut, Copy, Insert, Select All), then to the window's
// target, then to the application's; a shortcut goes the same way for the
// active window. A level whose table binds the command and whose handler
// returns true ends the search.
//
// On every update of a window's bar all its items that enable themselves
// are disabled, then the levels follow in the same order: the text field
// enables the text commands it can carry out; the window and then the
// application each enable the commands they bind and run their
// MenueAktivieren on that bar. The window's code decides the state of the
// window's own commands; the application's code runs after it and has the
// last word on the items its rules name for every window (Close, Cut, Copy,
// Insert, Help). Last, while a modal window is open, every item that may
// not run then (see Menue::DarfLaufen) is disabled, whatever a level set.
class MenueZiel
{
public:
    using MenueHandler = std::function<bool()>;

    virtual ~MenueZiel();

    // The commands of the table, in the order they were bound.
    QList<Befehl> MenueBefehle() const;
    bool Bindet(Befehl befehl) const;
    // Runs the command's handler: its result (true: handled, the search
    // ends); false when the table does not bind the command.
    bool MenueAktion(Befehl befehl);
    // The level's own enabling, after it enabled the commands it binds.
    virtual void MenueAktivieren(MenueLeiste &) {}

protected:
    // Adds the bindings to the table (a window calls it once, in its
    // constructor; a derived window adds its own after its base's).
    void BindeMenue(std::initializer_list<std::pair<Befehl, MenueHandler>> bindungen);

private:
    QList<QPair<Befehl, MenueHandler>> m_menueTabelle;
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
// While a modal window is open a command that may not run (DarfLaufen)
// runs on no level, and the application's level runs only its harmless
// commands (Befehle::IstHarmlos).
bool Ausfuehren(Befehl befehl, QWidget *fenster);
// The same for the active window, where a shortcut acts.
bool Ausfuehren(Befehl befehl);

// The application's target (the last level); nullptr removes it.
void SetzeAnwendung(MenueZiel *anwendung);
// The menu target of a window, nullptr when it has none.
MenueZiel *ZielVon(QWidget *fenster);

// The modal window open now (a dialog shown modally, the progress
// window), nullptr when there is none.
QWidget *ModalesFenster();
// Whether the command may run for the window now. Always while no modal
// window is open. While one is, only what is chosen in that window itself:
// the edit commands of its text fields, the commands it binds, and the
// application's harmless commands; nothing that switches or closes the
// database, changes preferences, categories or creator names, or opens a
// window under it, and nothing for any other window.
bool DarfLaufen(Befehl befehl, QWidget *fenster);

// The visible top-level windows the enabling rules count.
int OffeneFenster();

// The application-wide rules for one window's bar, run on every update once
// the preferences exist.
void AdjustMenu(MenueLeiste &leiste);
// Disables Cut, Copy and Insert in the bar.
void DisableTextEdit(MenueLeiste &leiste);
// Steps of the enabling that change nothing: SetGlobalItems runs first in
// AdjustMenu, SetPasswortMenu once during the start.
void SetGlobalItems();
void SetPasswortMenu();

} // namespace Menue
