#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The services that other parts plug into the application shell
// (shared-file semaphore, help viewer, opening a link), as hooks that tests
// replace.
namespace Anbindung {

struct Haken
{
    // The shared-file check at start (may end the program) and the copy back
    // and release at quit (runs after the database was committed and closed).
    std::function<void()> TesteSemaphore;
    std::function<void()> SchreibeSemaphore;
    // The help viewer: whether its engine exists, making it (extracts the
    // pages), opening a page, and removing the extracted folder at quit.
    std::function<bool()> HilfeEngineVorhanden;
    std::function<void()> ErstelleHilfeEngine;
    std::function<void(const QString &seite)> HilfeStarten;
    std::function<void()> LoescheHilfeOrdner;
    // Opens a web or mail address in the user's program.
    std::function<bool(const QUrl &)> OeffneUrl;
};
// The hooks in use (the real services unless replaced); unset members do
// nothing.
Haken &Dienste();
// The real services.
Haken Standard();

// Shows a file the program has just written in the desktop's program for
// its kind (OeffneUrl); when none can be started, tells the user that the
// file was written but cannot be shown.
void ZeigeGeschriebeneDatei(const QString &pfad);

} // namespace Anbindung
