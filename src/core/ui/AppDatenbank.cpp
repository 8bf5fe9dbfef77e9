// The File menu's commands that switch to another database.
#include "App.h"

#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/FileTypes.h"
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
    int typ;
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
        if (typ > 3)
            return ServerVerbindung::Verbinde(server);
        return pfad.isEmpty() ? nullptr : Database::openLocal(pfad);
    }
};

// Commits what is pending in the open database, whichever database comes next.
void SichereOffeneDatenbank()
{
    if (GlobaleDaten::Datenbank)
        GlobaleDaten::Datenbank->commit();
}

} // namespace

// The login dialog shows the globals, or the values of the last attempt that
// failed; OK hands back what was entered.
bool app::ServerAnmeldung(ServerLogin &login)
{
    login = m_letzterLogin.value_or(ServerVerbindung::LoginAusGlobalen());
    return Prompts::get().serverLogin(login);
}

void app::AlteDatenbankSchliessen()
{
    if (!GlobaleDaten::Datenbank)
        return;
    GlobaleDaten::Datenbank->commit();
    GlobaleDaten::Datenbank->close();
    GlobaleDaten::Datenbank.reset();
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
    SichereOffeneDatenbank();
    const DatenbankGlobale vorher = DatenbankGlobale::Jetzt();
    // The creation puts the new connection in place of the open one.
    if (DBAnlegen::MitDialog()) {
        GlobaleDaten::DatenbankTyp = 3;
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
    QString datei = Prompts::get().openFile(
        QString(), QString::fromLatin1(FileTypes::pDatenbank) + QLatin1Char(';')
                       + QString::fromLatin1(FileTypes::pDatenbankVersion1));
    if (datei.isEmpty())
        return false;
    FensterSchliessen();
    AlteDatenbankSchliessen();
    std::unique_ptr<Database> db;
    const DBAktualisieren::Pruefung pruefung = DBAktualisieren::PruefeDatei(datei);
    if (pruefung == DBAktualisieren::Pruefung::Bereit)
        db = Database::openLocal(datei);
    // Write protected or newer: the check has asked for the end.
    if (ProgrammEnde::Angefordert())
        return false;
    if (!db) {
        const QString grund = pruefung == DBAktualisieren::Pruefung::InBenutzung
                                  ? DBAktualisieren::InBenutzungText()
                                  : QStringLiteral("You selected no valid database.");
        Prompts::get().message(grund + StringUtils::ErsetzeText(QStringLiteral("\n\n^P must be terminated now.")));
        ProgrammBeenden(0);
        return false;
    }
    GlobaleDaten::DatenbankPfad = db->path();
    GlobaleDaten::DatenbankTyp = 3;
    GlobaleDaten::Datenbank = std::move(db);
    NachWechsel();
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
    SichereOffeneDatenbank();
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
    GlobaleDaten::DatenbankTyp = 4;
    NachWechsel();
    return false;
}

bool app::ServerOeffnen_Action()
{
    ServerLogin login;
    if (!ServerAnmeldung(login))
        return false;
    SichereOffeneDatenbank();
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
    AlteDatenbankSchliessen();
    ServerVerbindung::InGlobale(login);
    GlobaleDaten::Datenbank = std::move(neu);
    GlobaleDaten::DatenbankTyp = 4;
    NachWechsel();
    return false;
}
