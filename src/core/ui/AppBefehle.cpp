// The application's menu commands that are not database switches.
#include "App.h"

#include "About.h"
#include "Anbindung.h"
#include "categories/ui/VoreinMenue.h"
#include "core/DBWartung.h"
#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Herstellerlinks.h"
#include "core/Papierformat.h"
#include "core/Voreinstellungen.h"
#include "graphs/ui/DokumentiertGraph.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"

#include <QDesktopServices>
#include <QPrinter>

namespace {

// Shows, raises and activates the window that Fenster::Instanz() returns, then asks the window for
// that same type to refresh its contents.
template <class Fenster>
void ZeigeGraph()
{
    Fenster *fenster = Fenster::Instanz();
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
    Fenster::Instanz()->Aktualisiere();
}

} // namespace

// Uses the OeffneUrl hook from Anbindung::Dienste() when one is set, otherwise the desktop's
// default handler, and returns whatever the chosen path reports.
bool app::OeffneUrl(const QUrl &url)
{
    if (Anbindung::Dienste().OeffneUrl)
        return Anbindung::Dienste().OeffneUrl(url);
    return QDesktopServices::openUrl(url);
}

// Like every command in this file, it returns false once its work is done.
bool app::AppleAbout_Action()
{
    Prompts::get().modalDialog(*About::Instanz());
    return false;
}

// The dialog starts from the printer's default page layout. That layout is replaced by the stored
// page setup when preferences exist and their text parses. A cancelled dialog, or missing
// preferences, stores nothing.
bool app::AblagePapierformat_Action()
{
    QPrinter drucker(QPrinter::HighResolution);
    QPageLayout layout = drucker.pageLayout();
    if (GlobaleDaten::VorEin) {
        const QString gespeichert = GlobaleDaten::VorEin->GetPapierformat();
        if (const auto gelesen = Papierformat::AusText(gespeichert))
            layout = *gelesen;
    }
    if (!Prompts::get().pageSetup(layout) || !GlobaleDaten::VorEin)
        return false;
    // Not stored: the stored page setup stays in use, and the user is told why.
    if (!GlobaleDaten::VorEin->SetPapierformat(Papierformat::ZuText(layout))) {
        // With a database open, the message gets its reason from FehlerGrund::Meldung; without
        // one, only the plain text is shown.
        Database *db = GlobaleDaten::Datenbank.get();
        const QString text = QStringLiteral("The page setup could not be stored.");
        Prompts::get().message(db ? FehlerGrund::Meldung(*db, text, QStringLiteral("storing the page setup")) : text);
    }
    return false;
}

bool app::QuarnholtWeb_Action()
{
    OeffneUrl(Herstellerlinks::Web());
    return false;
}

bool app::MacWelmoWeb_Action()
{
    OeffneUrl(Herstellerlinks::ProduktSeite());
    return false;
}

bool app::QuarnholtMail_Action()
{
    OeffneUrl(Herstellerlinks::Mail());
    return false;
}

bool app::QuarnholtForum_Action()
{
    OeffneUrl(Herstellerlinks::Forum());
    return false;
}

// Nothing happens unless help is available. The engine is created, under a progress indicator,
// when the existence hook is missing or reports none and a creation hook is set. The introduction
// page then starts only if a start hook exists.
bool app::HelpMenueMacVosketHilfe_Action()
{
    if (!GlobaleDaten::HelpAvailable)
        return false;
    Anbindung::Haken &d = Anbindung::Dienste();
    const bool vorhanden = d.HilfeEngineVorhanden && d.HilfeEngineVorhanden();
    if (!vorhanden && d.ErstelleHilfeEngine) {
        Fortschritt::Scope fortschritt(QStringLiteral("Initilize Help..."), 0);
        d.ErstelleHilfeEngine();
    }
    if (d.HilfeStarten)
        d.HilfeStarten(QStringLiteral("001-Einleitung.html"));
    return false;
}

bool app::AblageBeenden_Action()
{
    // Only turns off saving of window states; nothing in this method ends the program.
    GlobaleDaten::FensterStatusSpeichern = false;
    return false;
}

bool app::BearbeitenVoreinstellungen_Action()
{
    // Without an open database, neither the preferences dialog here nor the reorganization below
    // runs.
    if (GlobaleDaten::Datenbank)
        Prompts::get().modalDialog(*VoreinMenue::Instanz());
    return false;
}

bool app::AblageReorg_Action()
{
    if (GlobaleDaten::Datenbank)
        Hilfsroutinen::Reorganisieren(*GlobaleDaten::Datenbank, true);
    return false;
}

// All four graph commands share ZeigeGraph and differ only in the window type.
bool app::BalkenErstellt_Action()
{
    ZeigeGraph<ErstelltGraph>();
    return false;
}

bool app::BalkenImplementiert_Action()
{
    ZeigeGraph<ImplementiertGraph>();
    return false;
}

bool app::BalkenDokumentiert_Action()
{
    ZeigeGraph<DokumentiertGraph>();
    return false;
}

bool app::BalkenGetestet_Action()
{
    ZeigeGraph<GetestetGraph>();
    return false;
}
