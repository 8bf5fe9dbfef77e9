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

void Voreinstellungen::OeffneDB()
{
    bool offen = GlobaleDaten::DatenbankTyp < 4 ? OeffneDBLokal() : OeffneDBServer();
    // The start-up never goes on without a database: the choose-database
    // window comes back until one is open or the user quits.
    while (!offen) {
        if (Prompts::get().chooseDatabase()) {
            GlobaleDaten::ForceQuit = true;
            ProgrammBeenden();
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
    if (!DBAktualisieren::Versionspruefung(pfad))
        return false;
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
    const ServerParams p = DBAktualisieren::ServerAusGlobalen();
    QString fehler;
    std::unique_ptr<Database> db = Database::connectServer(p, &fehler);
    if (!db) {
        Debug::SchreibeDebug(QStringLiteral("Server connection failed: ") + fehler);
        Prompts::get().message(DBAktualisieren::ServerFehlerText(p));
        return false;
    }
    if (!ServerVerbindung::Aktualisiere(*db))
        return false;
    GlobaleDaten::Datenbank = std::move(db);
    return true;
}
