#pragma once

#include <QCursor>
#include <QString>

#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTimer;
class QWidget;
class dclistbox;

// Small helpers that windows all over the program use.
namespace DialogHilfsroutinen {

// The plain message box with one OK button (through the Prompts seam).
void MsgDlg(const QString &text);
// The message that a file could not be written, with the reason.
void MeldeNichtGeschrieben(const QString &pfad, const QString &fehler);

// --- the animated wait cursor ---
// One cycle for the whole program: the cursor shown last (1, 2 or 3; 0 before
// the first use). The caller owns the timer (its period is the caller's) and
// shows what these return: with ZeigeCursor on a widget, or ZeigeAppCursor
// for the whole application.
int AktWarteCursor();
// Starts the animation: cursor 1, the timer running and repeating.
QCursor WarteCursorSet(QTimer *timer);
// The next cursor of the cycle: 1 -> 2 -> 3 -> 1 (1 also before any start).
QCursor WarteCursorNext();
// Stops the timer; returns no cursor (the standard arrow).
std::optional<QCursor> WarteCursorReset(QTimer *timer);
// Gives the widget the cursor, or its standard one for none.
void ZeigeCursor(QWidget *widget, const std::optional<QCursor> &cursor);
// The application-wide cursor: one value, not a stack; none brings back the
// cursors of the windows.
void ZeigeAppCursor(const std::optional<QCursor> &cursor);

// --- lists ---
// Type-ahead: makes the first row whose column 0 begins with the typed
// character (letter case ignored) the first visible row; true when found.
// The selection stays as it is; a text of more than one character never
// matches.
bool ListSprung(const QString &text, dclistbox *liste);
// Appends the closing "..." row.
void AddPunktzeile(dclistbox *liste);

// --- fields ---
// Ctrl+Up / Ctrl+Down in a date field: the next or previous calendar day, or
// today when the field is empty. True when the key was used.
bool AendereDatum(const QKeyEvent *event, QLineEdit *feld);
// Focus to the field, then select all its text.
void AllesSelektieren(QLineEdit *feld);
// The window's first edit field in focus order that can take the focus now
// (enabled and shown); nullptr when it has none.
QWidget *ErstesFeld(QWidget *fenster);
// Each time the window is shown, its first edit field gets the focus:
// pop-ups and buttons before it are passed over, as on the platform the
// program comes from, where they take no keyboard focus. For the dialogs
// whose description names no field of its own for the focus.
void FokusInsErsteFeld(QWidget *fenster);

// --- controls placed by name and geometry ---
// A label with the object name, at the place given.
QLabel *Beschriftung(QWidget *eltern, const QString &name, const QString &text, const QRect &platz);
// A one-line field of at most 250 characters with the edit context menu.
QLineEdit *Textfeld(QWidget *eltern, const char *name, const QRect &platz);

// --- hooks windows call when they open; they change nothing ---
inline void DialogPrepare(QWidget *, QPushButton * = nullptr, QPushButton * = nullptr) {}

} // namespace DialogHilfsroutinen
