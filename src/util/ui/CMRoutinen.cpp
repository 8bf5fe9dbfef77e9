/*
 * Builds and shows context menus from CMEintrag lists and carries out the edit commands chosen in
 * them. FuelleMenue turns each entry into either a borrowed menu-bar action found through
 * MenueAktion or a new action carrying the entry's tag. zeige runs the menu and reports only the
 * tags of those new actions. CMEditField and CMListe are built on zeige, and InstalliereEditMenue
 * wires a field's context click to CMEditField. The lookup set by SetzeAktionsQuelle is state
 * shared by all menus.
 */
#include "CMRoutinen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace CMRoutinen {

namespace {

// Empty until SetzeAktionsQuelle is called; while set, it replaces the objectName search entirely.
AktionsQuelle g_quelle;

QAction *sucheIn(QWidget *fenster, const QString &name)
{
    if (!fenster)
        return nullptr;
    // Actions win over submenus of the same name; findChild searches all descendants of the
    // window.
    if (auto *a = fenster->findChild<QAction *>(name))
        return a;
    if (auto *m = fenster->findChild<QMenu *>(name))
        return m->menuAction();
    return nullptr;
}

QTextCursor textCursor(QWidget *feld)
{
    if (auto *t = qobject_cast<QTextEdit *>(feld))
        return t->textCursor();
    if (auto *p = qobject_cast<QPlainTextEdit *>(feld))
        return p->textCursor();
    return QTextCursor();
}

int auswahlLaenge(QWidget *feld)
{
    if (auto *l = qobject_cast<QLineEdit *>(feld))
        return int(l->selectedText().size());
    return int(textCursor(feld).selectedText().size());
}

void kopiere(QWidget *feld)
{
    if (auto *l = qobject_cast<QLineEdit *>(feld))
        l->copy();
    else if (auto *t = qobject_cast<QTextEdit *>(feld))
        t->copy();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(feld))
        p->copy();
}

void fuegeEin(QWidget *feld)
{
    if (auto *l = qobject_cast<QLineEdit *>(feld))
        l->paste();
    else if (auto *t = qobject_cast<QTextEdit *>(feld))
        t->paste();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(feld))
        p->paste();
}

// Shows the menu and returns the tag of the chosen entry of our own (0 for
// none or for a menu bar item, which runs its own command).
int zeige(const QList<CMEintrag> &eintraege, QWidget *ort, const QPoint &global)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("Kontextmenue"));
    FuelleMenue(&menu, eintraege, ort);
    QAction *gewaehlt = menu.exec(global);
    // A borrowed menu-bar action keeps its own parent, which tells it apart from the actions made
    // here; its triggered signal runs its command.
    if (!gewaehlt || gewaehlt->parent() != &menu)
        return 0;
    return gewaehlt->data().toInt();
}

} // namespace

void SetzeAktionsQuelle(AktionsQuelle quelle)
{
    g_quelle = std::move(quelle);
}

QAction *MenueAktion(const QString &name, QWidget *ort)
{
    // A set source is the only one asked: if it returns nullptr, the objectName search is not
    // tried.
    if (g_quelle)
        return g_quelle(ort, name);
    return sucheIn(ort ? ort->window() : QApplication::activeWindow(), name);
}

void FuelleMenue(QMenu *menu, const QList<CMEintrag> &eintraege, QWidget *ort)
{
    for (const CMEintrag &e : eintraege) {
        if (e.IstTrenner()) {
            menu->addSeparator();
            continue;
        }
        if (!e.name.isEmpty()) {
            if (QAction *a = MenueAktion(e.name, ort)) {
                menu->addAction(a);
                continue;
            }
        }
        auto *a = new QAction(e.text, menu);
        a->setData(e.tag);
        // An entry with a name gets here only when its menu-bar action was not found, so such an
        // entry is always disabled.
        a->setEnabled(e.aktiv && e.name.isEmpty());
        if (!e.kurzbefehl.isEmpty()) {
            a->setShortcut(QKeySequence(e.kurzbefehl));
            // The widget context keeps the key shown in the menu from acting as a window-wide
            // shortcut.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        menu->addAction(a);
    }
}

void CMEditField(QWidget *feld, bool standard, const QPoint &global)
{
    if (!feld)
        return;
    // The selection length and the clipboard state are read before the menu opens; the returned
    // tag picks the action, and 0 does nothing.
    switch (zeige(EditEintraege(auswahlLaenge(feld), ClipboardTextAvailable(), standard), feld, global)) {
    case TagAusschneiden:
        ClipboardAusschneiden(feld);
        break;
    case TagKopieren:
        kopiere(feld);
        break;
    case TagEinfuegen:
        fuegeEin(feld);
        break;
    default:
        break;
    }
}

void InstalliereEditMenue(QWidget *feld, bool standard)
{
    if (!feld)
        return;
    feld->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report the place in their viewport's coordinates.
    QWidget *bezug = feld;
    if (auto *t = qobject_cast<QAbstractScrollArea *>(feld))
        bezug = t->viewport();
    // feld is the connection's context, so the lambda is dropped when the field is destroyed.
    QObject::connect(feld, &QWidget::customContextMenuRequested, feld,
                     [feld, bezug, standard](const QPoint &p) { CMEditField(feld, standard, bezug->mapToGlobal(p)); });
}

int CMListe(bool einfuegen, bool aendern, bool loeschen, bool kopieren, QWidget *ort, const QPoint &global)
{
    return zeige(ListenEintraege(einfuegen, aendern, loeschen, kopieren), ort, global);
}

void ClipboardAusschneiden(QWidget *feld)
{
    if (auto *l = qobject_cast<QLineEdit *>(feld)) {
        if (!l->hasSelectedText())
            return;
        // Copies the selected slice, rebuilds the text without it and puts the cursor where the
        // selection began: "abcdef" with "cd" selected leaves "abef" with the cursor at 2.
        const QString text = l->text();
        const int start = l->selectionStart();
        const int laenge = int(l->selectedText().size());
        QGuiApplication::clipboard()->setText(text.mid(start, laenge));
        l->setText(text.left(start) + text.mid(start + laenge));
        l->setCursorPosition(start);
        return;
    }
    QTextCursor c = textCursor(feld);
    if (c.isNull() || !c.hasSelection())
        return;
    QString auswahl = c.selectedText();
    // QTextCursor::selectedText marks line breaks with Unicode separators; they become \n so that
    // other programs paste ordinary lines.
    auswahl.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    auswahl.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(auswahl);
    c.removeSelectedText();
    // Writes the edited cursor back so the widget's own cursor sits where the cut was made.
    if (auto *t = qobject_cast<QTextEdit *>(feld))
        t->setTextCursor(c);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(feld))
        p->setTextCursor(c);
}

bool ClipboardTextAvailable()
{
    const QMimeData *daten = QGuiApplication::clipboard()->mimeData();
    return daten && daten->hasText();
}

} // namespace CMRoutinen
