/*
 * Holds the command tables of menu targets and routes commands and enabled states through the menu
 * bars. Each MenueZiel keeps a list of command/handler pairs that is searched from the front.
 * Ausfuehren hands a command to the window's focused text field, then the window's target, then
 * the application target stored by SetzeAnwendung, stopping at the first level that reports it
 * handled. Aktualisiere first disables the bar's self-enabling items, then lets the same levels
 * enable in that order, and ends by disabling whatever DarfLaufen forbids while a modal window is
 * open. AktualisiereSpaeter folds repeated requests into one zero-delay timer through a file-wide
 * flag.
 */
#include "Menue.h"

#include "HauptMenue.h"
#include "core/GlobaleDaten.h"
#include "util/ui/FortschrittFenster.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

MenueZiel::~MenueZiel() = default;

QList<Befehl> MenueZiel::MenueBefehle() const
{
    QList<Befehl> befehle;
    for (const auto &b : m_menueTabelle)
        befehle << b.first;
    return befehle;
}

bool MenueZiel::Bindet(Befehl befehl) const
{
    for (const auto &b : m_menueTabelle) {
        if (b.first == befehl)
            return true;
    }
    return false;
}

// Only the first entry for a command runs, and its result is returned as is. A later binding of
// the same command is never reached, even when the first handler returns false.
bool MenueZiel::MenueAktion(Befehl befehl)
{
    for (const auto &b : m_menueTabelle) {
        if (b.first == befehl)
            return b.second();
    }
    return false;
}

// Appends in the given order without checking for commands already in the table.
void MenueZiel::BindeMenue(std::initializer_list<std::pair<Befehl, MenueHandler>> bindungen)
{
    for (const auto &b : bindungen)
        m_menueTabelle.append({b.first, b.second});
}

namespace Menue {

namespace {

// Not owned here. It must be reset to nullptr before the target is destroyed, because Aktualisiere
// and Ausfuehren call it whenever it is set.
MenueZiel *g_anwendung = nullptr;
// True while a deferred update is queued and not yet run.
bool g_aktualisierungAngefordert = false;

// The window's focused text field (the one that has the focus while the
// window is active), nullptr when its focus is elsewhere.
QWidget *TextFeld(QWidget *fenster)
{
    if (!fenster)
        return nullptr;
    QWidget *w = fenster->window()->focusWidget();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return w;
    return nullptr;
}

bool ZwischenablageHatText()
{
    const QMimeData *daten = QApplication::clipboard()->mimeData();
    return daten && daten->hasText();
}

// Whether the text field can carry out the text command right now.
bool TextFeldKann(QWidget *feld, Befehl befehl)
{
    bool auswahl = false;
    bool schreibbar = false;
    // Starts as true, so a widget of any other type counts as empty; with all three flags unset,
    // every command is refused.
    bool leer = true;
    if (auto *zeile = qobject_cast<QLineEdit *>(feld)) {
        // A password-style field reports no selection, so Cut and Copy stay off for it and its
        // text never reaches the clipboard.
        auswahl = zeile->hasSelectedText() && zeile->echoMode() == QLineEdit::Normal;
        schreibbar = !zeile->isReadOnly();
        leer = zeile->text().isEmpty();
    } else if (auto *text = qobject_cast<QTextEdit *>(feld)) {
        auswahl = text->textCursor().hasSelection();
        schreibbar = !text->isReadOnly();
        leer = text->document()->isEmpty();
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(feld)) {
        auswahl = text->textCursor().hasSelection();
        schreibbar = !text->isReadOnly();
        leer = text->document()->isEmpty();
    }
    switch (befehl) {
    case Befehl::EditCut:
        return auswahl && schreibbar;
    case Befehl::EditCopy:
        return auswahl;
    case Befehl::EditPaste:
        return schreibbar && ZwischenablageHatText();
    case Befehl::BearbeitenAlles:
        return !leer;
    default:
        return false;
    }
}

bool TextFeldAusfuehren(QWidget *feld, Befehl befehl)
{
    if (!TextFeldKann(feld, befehl))
        return false;
    const char *methode = nullptr;
    switch (befehl) {
    case Befehl::EditCut:
        methode = "cut";
        break;
    case Befehl::EditCopy:
        methode = "copy";
        break;
    case Befehl::EditPaste:
        methode = "paste";
        break;
    case Befehl::BearbeitenAlles:
        methode = "selectAll";
        break;
    default:
        return false;
    }
    // Calls the field's slot of that name. False when it cannot be invoked, and then Ausfuehren
    // goes on to the window's target.
    return QMetaObject::invokeMethod(feld, methode);
}

} // namespace

void SetzeAnwendung(MenueZiel *anwendung)
{
    g_anwendung = anwendung;
}

MenueZiel *ZielVon(QWidget *fenster)
{
    if (!fenster)
        return nullptr;
    // A top-level window that does not derive from MenueZiel yields nullptr here.
    return dynamic_cast<MenueZiel *>(fenster->window());
}

int OffeneFenster()
{
    int n = 0;
    const auto fenster = QApplication::topLevelWidgets();
    for (QWidget *w : fenster) {
        if (!w->isVisible())
            continue;
        // Popups, tooltips and other window types are not counted.
        switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            ++n;
            break;
        default:
            break;
        }
    }
    return n;
}

QWidget *ModalesFenster()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal->window() : nullptr;
}

bool DarfLaufen(Befehl befehl, QWidget *fenster)
{
    QWidget *modal = ModalesFenster();
    if (!modal)
        return true;
    // While a modal window is open, a command with no window, or for any other window, is refused.
    if (!fenster || fenster->window() != modal)
        return false;
    if (Befehle::IstTextBefehl(befehl) || Befehle::IstHarmlos(befehl))
        return true;
    MenueZiel *ziel = ZielVon(fenster);
    return ziel && ziel->Bindet(befehl);
}

void Aktualisiere(QWidget *fenster)
{
    MenueLeiste *leiste = HauptMenue::LeisteVon(fenster);
    if (!leiste)
        return;
    for (Befehl befehl : Befehle::Alle()) {
        QAction *a = leiste->Item(befehl);
        // Only items that HauptMenue::AutoEnable accepts are reset; the rest keep the state they
        // had.
        if (HauptMenue::AutoEnable(a))
            a->setEnabled(false);
    }
    if (QWidget *feld = TextFeld(fenster)) {
        for (Befehl befehl : Befehle::Alle()) {
            if (Befehle::IstTextBefehl(befehl))
                leiste->Aktiviere(befehl, TextFeldKann(feld, befehl));
        }
    }
    if (MenueZiel *ziel = ZielVon(fenster)) {
        for (Befehl befehl : ziel->MenueBefehle())
            leiste->Aktiviere(befehl);
        ziel->MenueAktivieren(*leiste);
    }
    if (g_anwendung) {
        for (Befehl befehl : g_anwendung->MenueBefehle())
            leiste->Aktiviere(befehl);
        g_anwendung->MenueAktivieren(*leiste);
    }
    // Runs after every level, so it overrides whatever the text field, the window or the
    // application enabled.
    if (ModalesFenster()) {
        for (Befehl befehl : Befehle::Alle()) {
            if (!DarfLaufen(befehl, fenster))
                leiste->Aktiviere(befehl, false);
        }
    }
}

void Aktualisiere()
{
    const auto fenster = QApplication::topLevelWidgets();
    for (QWidget *w : fenster)
        Aktualisiere(w);
}

void AktualisiereSpaeter()
{
    // Without an application object nothing is scheduled. For example, three calls in one event
    // handler queue a single timer.
    if (g_aktualisierungAngefordert || !QCoreApplication::instance())
        return;
    g_aktualisierungAngefordert = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // The flag is cleared before the update, so a request made during it schedules one more
        // pass.
        g_aktualisierungAngefordert = false;
        Aktualisiere();
    });
}

bool Ausfuehren(Befehl befehl, QWidget *fenster)
{
    if (!DarfLaufen(befehl, fenster))
        return false;
    if (fenster) {
        if (Befehle::IstTextBefehl(befehl)) {
            if (QWidget *feld = TextFeld(fenster)) {
                if (TextFeldAusfuehren(feld, befehl))
                    return true;
            }
        }
        if (MenueZiel *ziel = ZielVon(fenster)) {
            if (ziel->MenueAktion(befehl))
                return true;
        }
    }
    // Within a modal window the application serves only what changes
    // nothing.
    if (ModalesFenster() && !Befehle::IstHarmlos(befehl))
        return false;
    // Runs when no window is given, or when no window level handled the command.
    return g_anwendung && g_anwendung->MenueAktion(befehl);
}

bool Ausfuehren(Befehl befehl)
{
    return Ausfuehren(befehl, QApplication::activeWindow());
}

void AdjustMenu(MenueLeiste &leiste)
{
    SetGlobalItems();
    // With only one visible window counted, for example the main window alone, Cut, Copy, Insert
    // and Close are disabled.
    if (OffeneFenster() < 2) {
        DisableTextEdit(leiste);
        leiste.Aktiviere(Befehl::AblageSchliessen, false);
    }
    // A wait cursor left standing ends here; the progress window's own
    // animation is no such cursor.
    if (!FortschrittFenster::Offen()) {
        // Override cursors stack, and each restore removes only one, so the loop empties the whole
        // stack.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    leiste.Aktiviere(Befehl::HelpMenueMacVosketHilfe, GlobaleDaten::HelpAvailable);
}

void DisableTextEdit(MenueLeiste &leiste)
{
    leiste.Aktiviere(Befehl::EditCut, false);
    leiste.Aktiviere(Befehl::EditCopy, false);
    leiste.Aktiviere(Befehl::EditPaste, false);
}

void SetGlobalItems()
{
}

void SetPasswortMenu()
{
}

} // namespace Menue
