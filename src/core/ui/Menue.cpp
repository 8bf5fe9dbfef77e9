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

namespace Menue {

namespace {

MenueZiel *g_anwendung = nullptr;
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
    bool leer = true;
    if (auto *zeile = qobject_cast<QLineEdit *>(feld)) {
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
    return dynamic_cast<MenueZiel *>(fenster->window());
}

int OffeneFenster()
{
    int n = 0;
    const auto fenster = QApplication::topLevelWidgets();
    for (QWidget *w : fenster) {
        if (!w->isVisible())
            continue;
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

void Aktualisiere(QWidget *fenster)
{
    MenueLeiste *leiste = HauptMenue::LeisteVon(fenster);
    if (!leiste)
        return;
    for (Befehl befehl : Befehle::Alle()) {
        QAction *a = leiste->Item(befehl);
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
        for (Befehl befehl : ziel->MenueNamen())
            leiste->Aktiviere(befehl);
        ziel->MenueAktivieren(*leiste);
    }
    if (g_anwendung) {
        for (Befehl befehl : g_anwendung->MenueNamen())
            leiste->Aktiviere(befehl);
        g_anwendung->MenueAktivieren(*leiste);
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
    if (g_aktualisierungAngefordert || !QCoreApplication::instance())
        return;
    g_aktualisierungAngefordert = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        g_aktualisierungAngefordert = false;
        Aktualisiere();
    });
}

bool Ausfuehren(Befehl befehl, QWidget *fenster)
{
    if (fenster) {
        if (Befehle::IstTextBefehl(befehl)) {
            if (QWidget *feld = TextFeld(fenster)) {
                if (TextFeldAusfuehren(feld, befehl))
                    return true;
            }
        }
        if (MenueZiel *ziel = ZielVon(fenster)) {
            if (ziel->MenueNamen().contains(befehl) && ziel->MenueAktion(befehl))
                return true;
        }
    }
    if (g_anwendung && g_anwendung->MenueNamen().contains(befehl))
        return g_anwendung->MenueAktion(befehl);
    return false;
}

bool Ausfuehren(Befehl befehl)
{
    return Ausfuehren(befehl, QApplication::activeWindow());
}

void AdjustMenu(MenueLeiste &leiste)
{
    SetGlobalItems();
    if (OffeneFenster() < 2) {
        DisableTextEdit(leiste);
        leiste.Aktiviere(Befehl::AblageSchliessen, false);
    }
    // A wait cursor left standing ends here; the progress window's own
    // animation is no such cursor.
    if (!FortschrittFenster::Offen()) {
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
