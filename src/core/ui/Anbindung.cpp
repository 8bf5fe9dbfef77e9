#include "Anbindung.h"

#include "core/ServerSemaphore.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HilfeFenster.h"

#include <QDesktopServices>

namespace Anbindung {

Haken Standard()
{
    Haken h;
    h.TesteSemaphore = [] { ServerSemaphore::TesteSemaphore(); };
    h.SchreibeSemaphore = [] { ServerSemaphore::SchreibeSemaphore(); };
    h.HilfeEngineVorhanden = [] { return UniHelpGlobals::UniHelp != nullptr; };
    h.ErstelleHilfeEngine = [] { UniHelpGlobals::UniHelp = std::make_unique<UniHelpEngine>(); };
    h.HilfeStarten = [](const QString &seite) { Hilfe::Starten(seite); };
    h.LoescheHilfeOrdner = [] { ::LoescheHilfeDateien(); };
    h.OeffneUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return h;
}

Haken &Dienste()
{
    static Haken haken = Standard();
    return haken;
}

} // namespace Anbindung
