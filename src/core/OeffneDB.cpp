// Opening the database named by the connection globals at start.
#include "Voreinstellungen.h"

#include "DBAktualisieren.h"
#include "Database.h"
#include "GlobaleDaten.h"
#include "ServerVerbindung.h"
#include "util/Debug.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"

#include <QFileInfo>

namespace {
std::function<void()> g_vorFrage;

void vorFrage()
{
    if (g_vorFrage)
        g_vorFrage();
}
} // namespace

void Voreinstellungen::SetzeVorFrage(std::function<void()> vorFrage)
{
    g_vorFrage = std::move(vorFrage);
}

void Voreinstellungen::OeffneDB()
{
    bool offen = GlobaleDaten::IstServer() ? OeffneDBServer() : OeffneDBLokal();
    // The start-up never goes on without a database: the choose-database
    // window comes back until one is open or the user quits.
    while (!offen) {
        if (ProgrammEnde::Angefordert())
            return;
        vorFrage();
        if (Prompts::get().chooseDatabase()) {
            GlobaleDaten::ForceQuit = true;
            ProgrammBeenden();
            return;
        }
        offen = GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen();
    }
}

bool Voreinstellungen::OeffneDBLokal()
{
    QString pfad = GlobaleDaten::DatenbankPfad;
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return false;
    // A "-journal" beside the file is left alone: SQLite rolls an
    // interrupted transaction back from it when the file is opened.
    switch (DBAktualisieren::PruefeDatei(pfad)) {
    case DBAktualisieren::Pruefung::Bereit:
        break;
    case DBAktualisieren::Pruefung::InBenutzung:
        Prompts::get().message(DBAktualisieren::InBenutzungText());
        return false;
    case DBAktualisieren::Pruefung::Ungueltig:
        return false;
    }
    QString fehler;
    std::unique_ptr<Database> db = Database::openLocal(pfad, &fehler);
    if (!db) {
        Debug::SchreibeDebug(fehler);
        return false;
    }
    GlobaleDaten::DatenbankPfad = db->path();
    GlobaleDaten::Datenbank = std::move(db);
    Speichern();
    return true;
}

bool Voreinstellungen::OeffneDBServer()
{
    ServerParams p = DBAktualisieren::ServerAusGlobalen();
    ServerVerbindung::Fehlschlag fehler;
    std::unique_ptr<Database> db = ServerVerbindung::Verbinde(p, &fehler);
    if (!db && ServerVerbindung::BrauchtPasswort(p, fehler)) {
        // The preference file keeps no password: the login window comes with
        // the stored values, so only the password is typed. Cancelled: the
        // choose-database window follows.
        ServerLogin login = ServerVerbindung::LoginAusGlobalen();
        vorFrage();
        if (!Prompts::get().serverLogin(login))
            return false;
        ServerVerbindung::InGlobale(login);
        p = DBAktualisieren::ServerAusGlobalen();
        db = ServerVerbindung::Verbinde(p, &fehler);
    }
    if (!db) {
        Prompts::get().message(ServerVerbindung::FehlerText(p, fehler));
        return false;
    }
    if (!ServerVerbindung::Aktualisiere(*db))
        return false;
    GlobaleDaten::Datenbank = std::move(db);
    return true;
}
