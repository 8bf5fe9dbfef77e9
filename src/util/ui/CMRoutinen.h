#pragma once

#include "util/CMEintraege.h"

#include <QCursor>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The context menus: the edit-field menu (Cut, Copy, Insert, optionally the
// standard entries) and the list menu (Insert..., Change..., Delete...,
// Copy... and the standard entries). The entries are built by
// CMEintraege.h; here they become a QMenu shown at the mouse.
//
// The standard entries are the items of the menu bar of the window the menu
// is shown in (ort, the field or list clicked), found by name: set
// SetzeAktionsQuelle once the menu bars exist, or give the items (or, for a
// submenu, its QMenu) the item's name as objectName. Choosing one runs that
// bar's command for its window; none of these functions acts on it.
namespace CMRoutinen {

using AktionsQuelle = std::function<QAction *(QWidget *ort, const QString &name)>;
void SetzeAktionsQuelle(AktionsQuelle quelle);
// The menu bar item of that name for a menu shown at ort (nullptr: in the
// active window), nullptr when there is none.
QAction *MenueAktion(const QString &name, QWidget *ort = nullptr);

// Fills the menu with the entries. An entry's tag is its action's data; a
// menu bar item that cannot be found shows as a disabled entry.
void FuelleMenue(QMenu *menu, const QList<CMEintrag> &eintraege, QWidget *ort = nullptr);

// Edit fields: QLineEdit, QTextEdit or QPlainTextEdit.
// Shows the edit-field menu for the field at the given place and acts on
// Cut, Copy and Insert; with the standard entries when standard is set
// (windows and modeless dialogs), without them in modal dialogs.
void CMEditField(QWidget *feld, bool standard, const QPoint &global = QCursor::pos());
// Makes the field's context click show the edit-field menu.
void InstalliereEditMenue(QWidget *feld, bool standard);

// Shows the list menu for the list ort and returns the chosen entry's tag
// (201 Insert, 202 Change, 203 Delete, 204 Copy); 0 when the menu was
// dismissed or a standard entry was chosen. Call it from the list's context
// click (dclistbox::CMMclick).
int CMListe(bool einfuegen, bool aendern, bool loeschen, bool kopieren, QWidget *ort,
            const QPoint &global = QCursor::pos());

// Cuts the field's selection to the clipboard.
void ClipboardAusschneiden(QWidget *feld);
bool ClipboardTextAvailable();

} // namespace CMRoutinen
