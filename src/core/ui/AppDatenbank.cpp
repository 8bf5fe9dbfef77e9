// The File menu's commands that switch to another database.
#include "App.h"

#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "core/Voreinstellungen.h"
#include "projectlist/ui/Projekte.h"
#include "util/ProgrammEnde.h"
#include "util/StringUtils.h"

#include <QFileInfo>

namespace {

// The database globals as they stand, to put back.
struct DatenbankGlobale
{
    DatenbankArt typ;
    QString pfad;
    ServerParams server;

    static DatenbankGlobale Jetzt()
    {
        return {GlobaleDaten::DatenbankTyp, GlobaleDaten::DatenbankPfad, DBAktualisieren::ServerAusGlobalen()};
    }
    void Zurueck() const
    {
        GlobaleDaten::DatenbankTyp = typ;
        GlobaleDaten::DatenbankPfad = pfad;
        GlobaleDaten::DatenbankName = server.name;
        GlobaleDaten::DatenbankHost = server.host;
        GlobaleDaten::DatenbankPort = server.port;
        GlobaleDaten::DatenbankUserName = server.user;
        GlobaleDaten::DatenbankPassword = server.password;
    }
    // The database these values name, opened again; nullptr when it cannot be.
    std::unique_ptr<Database> Oeffne() const
    {
        if (GlobaleDaten::IstServer(typ))
            return ServerVerbindung::Verbinde(server);
        return pfad.isEmpty() ? nullptr : Database::openLocal(pfad);
    }
};

} // namespace

// After a successful switch: the preference file names the new database,
// buffers start empty, the marks of edit windows that the database carries
// (from a program that had one open when it was last committed, or a copy
// taken then) are cleared as at the start, the main window is open and
// rebuilt.
void app::NachWechsel()
{
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get()) {
        v->Speichern();
        v->ResetPuffer();
        ResetFensterOffen();
    }
    GlobaleDaten::KategorienPuffer.clear();
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get())
        v->SetOffen(QStringLiteral("Projekte"));
    Projekte::Instanz()->Aktualisiere();
}

bool app::LokalNeu_Action()
{
    FensterSchliessen();
    DatenbankWahl::Sichere();
    const DatenbankGlobale vorher = DatenbankGlobale::Jetzt();
    // The creation puts the new connection in place of the open one.
    if (DBAnlegen::MitDialog()) {
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        NachWechsel();
        return false;
    }
    // A failed creation in place of the open file has closed it; the file
    // itself is unchanged and is opened again.
    if (!GlobaleDaten::Datenbank) {
        vorher.Zurueck();
        GlobaleDaten::Datenbank = vorher.Oeffne();
        while (!GlobaleDaten::Datenbank) {
            if (ProgrammEnde::Angefordert())
                return false;
            if (Prompts::get().chooseDatabase()) {
                GlobaleDaten::ForceQuit = true;
                ProgrammBeenden(0);
                return false;
            }
        }
        if (GlobaleDaten::VorEin) {
            GlobaleDaten::VorEin->ResetPuffer();
            ResetFensterOffen();
        }
        GlobaleDaten::KategorienPuffer.clear();
    }
    Projekte::Instanz()->Aktualisiere();
    return false;
}

bool app::LokalOeffnen_Action()
{
    const DatenbankWahl::Ausgang ausgang = DatenbankWahl::OeffneLokal(
        [this] {
            FensterSchliessen();
            DatenbankWahl::Schliesse();
        },
        StringUtils::ErsetzeText(QStringLiteral("\n\n^P must be terminated now.")));
    switch (ausgang) {
    case DatenbankWahl::Ausgang::Geoeffnet:
        NachWechsel();
        break;
    case DatenbankWahl::Ausgang::Ungueltig:
        // No database is open now.
        ProgrammBeenden(0);
        break;
    default:
        break;
    }
    return false;
}

bool app::ServerNeu_Action()
{
    // The previous database goes only when the new one is made; no window
    // closes.
    if (ServerVerbindung::Wechsle(ServerVerbindung::Wechsel::Neu) == ServerVerbindung::Ausgang::Gewechselt)
        NachWechsel();
    return false;
}

bool app::ServerOeffnen_Action()
{
    // Connected and brought up to date before anything is closed: when that
    // fails, the open database stays open.
    if (ServerVerbindung::Wechsle(ServerVerbindung::Wechsel::Oeffnen, [this] { FensterSchliessen(); })
        == ServerVerbindung::Ausgang::Gewechselt)
        NachWechsel();
    return false;
}
