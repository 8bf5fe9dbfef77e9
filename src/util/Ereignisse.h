#pragma once

#include <QEventLoop>

#include <functional>

class QObject;

// Event processing inside a handler, and calls that must wait until the
// event that asked for them has been handled.
//
// A handler that lets pending events run (to draw a wait cursor, to keep a
// progress window alive) goes through Verarbeite. While such a call runs, a
// widget whose deferred deletion comes due is kept (the application hands
// the deletion to LoeschungZurueckstellen) and deleted once the outermost
// call has returned: a window whose handler is still on the stack is never
// freed under it.
//
// Spaeter runs a call once the current event has returned and no nested
// event processing is under way (neither Verarbeite nor a modal dialog's
// own loop): menu commands that close or replace the window whose menu
// started them run that way, and so does the end of the program.
namespace Ereignisse {

void Verarbeite(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Called for each deferred deletion: true when it was kept for later
// (a widget, while Verarbeite runs).
bool LoeschungZurueckstellen(QObject *objekt);

// Queues the call; calls run in the order they were queued.
void Spaeter(std::function<void()> aufruf);

// Receives an exception that escaped a call run by Spaeter (its text, empty
// when it had none), so that none reaches the framework's event dispatch.
void SetzeFehlerbehandlung(std::function<void(const QString &)> behandlung);

} // namespace Ereignisse
