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
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

MenueZiel::~MenueZiel() = default;

namespace Menue {

namespace {

MenueZiel *g_anwendung = nullptr;
bool g_aktualisierungAngefordert = false;

const QStringList &TextBefehle()
{
    static const QStringList namen = {QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                      QStringLiteral("EditPaste"), QStringLiteral("BearbeitenAlles")};
    return namen;
}

// The focused text field, nullptr when the focus is elsewhere.
QWidget *TextFeld()
{
    QWidget *w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return w;
    return nullptr;
}

bool ZwischenablageHatText()
{
    const QMimeData *daten = QApplication::clipboard()->mimeData();
    return daten && daten->hasText();
}

void Aktiviere(const QString &name, bool an = true)
{
    if (QAction *a = HauptMenue::Item(name))
        a->setEnabled(an);
}

// The enabling of a focused text field: what the field can do right now.
void TextFeldAktivieren(QWidget *feld)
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
    Aktiviere(QStringLiteral("EditCut"), auswahl && schreibbar);
    Aktiviere(QStringLiteral("EditCopy"), auswahl);
    Aktiviere(QStringLiteral("EditPaste"), schreibbar && ZwischenablageHatText());
    Aktiviere(QStringLiteral("BearbeitenAlles"), !leer);
}

bool TextFeldAusfuehren(QWidget *feld, const QString &name)
{
    QAction *a = HauptMenue::Item(name);
    if (!a || !a->isEnabled())
        return false;
    const char *methode = nullptr;
    if (name == QLatin1String("EditCut"))
        methode = "cut";
    else if (name == QLatin1String("EditCopy"))
        methode = "copy";
    else if (name == QLatin1String("EditPaste"))
        methode = "paste";
    else if (name == QLatin1String("BearbeitenAlles"))
        methode = "selectAll";
    return methode && QMetaObject::invokeMethod(feld, methode);
}

MenueZiel *AktivesZiel()
{
    return ZielVon(QApplication::activeWindow());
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

void Aktualisiere()
{
    HauptMenue &bar = HauptMenue::Get();
    for (const QString &name : bar.Befehle()) {
        QAction *a = HauptMenue::Item(name);
        if (HauptMenue::AutoEnable(a))
            a->setEnabled(false);
    }
    if (QWidget *feld = TextFeld())
        TextFeldAktivieren(feld);
    if (MenueZiel *ziel = AktivesZiel()) {
        for (const QString &name : ziel->MenueNamen())
            Aktiviere(name);
        ziel->MenueAktivieren();
    }
    if (g_anwendung) {
        for (const QString &name : g_anwendung->MenueNamen())
            Aktiviere(name);
        g_anwendung->MenueAktivieren();
    }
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

bool Ausfuehren(const QString &name)
{
    if (TextBefehle().contains(name)) {
        if (QWidget *feld = TextFeld()) {
            if (TextFeldAusfuehren(feld, name))
                return true;
        }
    }
    if (MenueZiel *ziel = AktivesZiel()) {
        if (ziel->MenueNamen().contains(name) && ziel->MenueAktion(name))
            return true;
    }
    if (g_anwendung && g_anwendung->MenueNamen().contains(name))
        return g_anwendung->MenueAktion(name);
    return false;
}

void AdjustMenu()
{
    SetGlobalItems();
    if (OffeneFenster() < 2) {
        DisableTextEdit();
        Aktiviere(QStringLiteral("AblageSchliessen"), false);
    }
    // A wait cursor left standing ends here; the progress window's own
    // animation is no such cursor.
    if (!FortschrittFenster::Offen()) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    Aktiviere(QStringLiteral("HelpMenueMacVosketHilfe"), GlobaleDaten::HelpAvailable);
}

void DisableTextEdit()
{
    Aktiviere(QStringLiteral("EditCut"), false);
    Aktiviere(QStringLiteral("EditCopy"), false);
    Aktiviere(QStringLiteral("EditPaste"), false);
}

void SetGlobalItems()
{
}

void SetPasswortMenu()
{
}

} // namespace Menue
