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

// The login dialog shows the globals, or the values of the last attempt that
// failed; OK hands back what was entered.
bool app::ServerAnmeldung(ServerLogin &login)
{
    login = m_letzterLogin.value_or(ServerVerbindung::LoginAusGlobalen());
    return Prompts::get().serverLogin(login);
}

// After a successful switch: the preference file names the new database,
// buffers start empty, the main window is open and rebuilt.
void app::NachWechsel()
{
    m_letzterLogin.reset();
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get()) {
        v->Speichern();
        v->ResetPuffer();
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
        if (GlobaleDaten::VorEin)
            GlobaleDaten::VorEin->ResetPuffer();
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
    ServerLogin login;
    if (!ServerAnmeldung(login))
        return false;
    auto neu = ServerVerbindung::VerbindeMitMeldung(ServerVerbindung::Parameter(login));
    if (!neu) {
        m_letzterLogin = login;
        return false;
    }
    // The new database is the open one while its tables are made; when that
    // fails, the previous one is open again and the preference file names it.
    DatenbankWahl::Sichere();
    const DatenbankGlobale vorherGlobale = DatenbankGlobale::Jetzt();
    ServerVerbindung::InGlobale(login);
    std::unique_ptr<Database> vorher = std::move(GlobaleDaten::Datenbank);
    GlobaleDaten::Datenbank = std::move(neu);
    if (!DBAnlegen::MitDatenbank(*GlobaleDaten::Datenbank)) {
        GlobaleDaten::Datenbank = std::move(vorher);
        vorherGlobale.Zurueck();
        if (GlobaleDaten::VorEin)
            GlobaleDaten::VorEin->Speichern();
        m_letzterLogin = login;
        return false;
    }
    if (vorher)
        vorher->close();
    GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
    NachWechsel();
    return false;
}

bool app::ServerOeffnen_Action()
{
    ServerLogin login;
    if (!ServerAnmeldung(login))
        return false;
    DatenbankWahl::Sichere();
    // Connected and brought up to date before anything is closed: when that
    // fails, the open database stays open.
    auto neu = ServerVerbindung::VerbindeMitMeldung(ServerVerbindung::Parameter(login));
    if (!neu) {
        m_letzterLogin = login;
        return false;
    }
    if (!ServerVerbindung::Aktualisiere(*neu)) {
        m_letzterLogin = login;
        return false;
    }
    FensterSchliessen();
    DatenbankWahl::Schliesse();
    ServerVerbindung::InGlobale(login);
    GlobaleDaten::Datenbank = std::move(neu);
    GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
    NachWechsel();
    return false;
}
