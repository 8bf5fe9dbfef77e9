/*
 * Builds the set of hooks wired to the real services and keeps one shared copy that callers can
 * replace. ZeigeGeschriebeneDatei goes through that shared copy, so replacing OeffneUrl also
 * changes how a written file is shown.
 */
#include "Anbindung.h"

#include "core/ServerSemaphore.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HilfeFenster.h"
#include "util/StringUtils.h"
#include "util/ui/DialogHilfsroutinen.h"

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
    // Built from Standard on the first call; changes made through the returned reference last for
    // the rest of the run.
    static Haken haken = Standard();
    return haken;
}

void ZeigeGeschriebeneDatei(const QString &pfad)
{
    const auto &oeffne = Dienste().OeffneUrl;
    // An unset hook counts as a failed open, so the user is still told the file was written.
    if (!oeffne || !oeffne(QUrl::fromLocalFile(pfad)))
        DialogHilfsroutinen::MsgDlg(StringUtils::ErsetzeText(
            QStringLiteral("The file \"^1\" was written, but no program could be started to show it."), pfad));
}

} // namespace Anbindung
