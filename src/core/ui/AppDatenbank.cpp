// The File menu's commands that switch to another database.
#include "App.h"

#include "Anbindung.h"
#include "core/Database.h"
#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "core/Voreinstellungen.h"
#include "projectlist/ui/Projekte.h"
#include "util/ProgrammEnde.h"

#include <QFileInfo>

namespace {

// The five server values of the globals, to put back.
struct ServerGlobale
{
    QString name, host, user, passwort;
    int port;

    static ServerGlobale Jetzt()
    {
        return {GlobaleDaten::DatenbankName, GlobaleDaten::DatenbankHost, GlobaleDaten::DatenbankUserName,
                GlobaleDaten::DatenbankPassword, GlobaleDaten::DatenbankPort};
    }
    void Zurueck() const
    {
        GlobaleDaten::DatenbankName = name;
        GlobaleDaten::DatenbankHost = host;
        GlobaleDaten::DatenbankUserName = user;
        GlobaleDaten::DatenbankPassword = passwort;
        GlobaleDaten::DatenbankPort = port;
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
    SichereOffeneDatenbank();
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
    // Committed first: a new file that takes the open file's place must not
    // meet the open file's journal.
    SichereOffeneDatenbank();
    // The creation puts the new connection in place of the open one, which
    // is closed with that.
    if (Anbindung::DBAnlegenMitDialog()) {
        GlobaleDaten::DatenbankTyp = 3;
        NachWechsel();
    } else {
        Projekte::Instanz()->Aktualisiere();
    }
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
    Anbindung::Versionspruefung(datei);
    auto db = Database::openLocal(datei);
    if (!db) {
        Prompts::get().message(
            Anbindung::ErsetzeText(QStringLiteral("You selected no valid database.\r\r^P must be terminated now.")));
        ProgrammBeenden(0);
    }
    GlobaleDaten::DatenbankPfad = QFileInfo(datei).absoluteFilePath();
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
    const ServerParams params = ServerVerbindung::Parameter(login);
    auto neu = ServerVerbindung::Verbinde(params);
    if (!neu) {
        m_letzterLogin = login;
        Prompts::get().message(ServerVerbindung::FehlerText(params));
        return false;
    }
    // The new database is the open one while its tables are made; when that
    // fails, the previous one is open again and the preference file names it.
    SichereOffeneDatenbank();
    const ServerGlobale vorherGlobale = ServerGlobale::Jetzt();
    ServerVerbindung::InGlobale(login);
    std::unique_ptr<Database> vorher = std::move(GlobaleDaten::Datenbank);
    GlobaleDaten::Datenbank = std::move(neu);
    if (!Anbindung::DBAnlegenMitDatenbank(*GlobaleDaten::Datenbank)) {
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
    const ServerParams params = ServerVerbindung::Parameter(login);
    SichereOffeneDatenbank();
    // Connected before anything is closed: when the server cannot be
    // reached, the open database stays open.
    auto neu = ServerVerbindung::Verbinde(params);
    if (!neu) {
        m_letzterLogin = login;
        Prompts::get().message(ServerVerbindung::FehlerText(params));
        return false;
    }
    FensterSchliessen();
    AlteDatenbankSchliessen();
    ServerVerbindung::InGlobale(login);
    GlobaleDaten::Datenbank = std::move(neu);
    Anbindung::AktualisiereDB(*GlobaleDaten::Datenbank);
    GlobaleDaten::DatenbankTyp = 4;
    NachWechsel();
    return false;
}
