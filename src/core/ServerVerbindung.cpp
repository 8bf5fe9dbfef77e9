#include "ServerVerbindung.h"

#include "core/DBAktualisieren.h"
#include "core/DBSchema.h"
#include "core/GlobaleDaten.h"
#include "core/Meldung.h"
#include "util/Debug.h"

namespace ServerVerbindung {

int PortAusText(const QString &text, bool *ok)
{
    const qint64 zahl = Database::leadingInteger(text);
    const bool gueltig = zahl >= 0 && zahl <= 65535;
    if (ok)
        *ok = gueltig;
    return gueltig ? int(zahl) : 0;
}

ServerLogin LoginAusGlobalen()
{
    ServerLogin l;
    l.name = GlobaleDaten::DatenbankName;
    l.host = GlobaleDaten::DatenbankHost;
    l.port = QString::number(GlobaleDaten::DatenbankPort);
    l.user = GlobaleDaten::DatenbankUserName;
    l.password = GlobaleDaten::DatenbankPassword;
    return l;
}

void InGlobale(const ServerLogin &login)
{
    GlobaleDaten::DatenbankName = login.name;
    GlobaleDaten::DatenbankHost = login.host;
    GlobaleDaten::DatenbankPort = PortAusText(login.port);
    GlobaleDaten::DatenbankUserName = login.user;
    GlobaleDaten::DatenbankPassword = login.password;
}

ServerParams Parameter(const ServerLogin &login)
{
    ServerParams p;
    p.name = login.name;
    p.host = login.host;
    p.port = PortAusText(login.port);
    p.user = login.user;
    p.password = login.password;
    return p;
}

std::unique_ptr<Database> Verbinde(const ServerParams &params)
{
    QString fehler;
    auto db = Database::connectServer(params, &fehler);
    if (!db)
        Debug::SchreibeDebug(QStringLiteral("Server: ") + fehler);
    return db;
}

std::unique_ptr<Database> VerbindeMitMeldung(const ServerParams &params)
{
    auto db = Verbinde(params);
    if (!db)
        Prompts::get().message(DBAktualisieren::ServerFehlerText(params));
    return db;
}

bool Aktualisiere(Database &db)
{
    if (!DBSchema::KernTabellenVorhanden(db)) {
        Debug::SchreibeDebug(QStringLiteral("The server database holds no tables of the program."));
        Meldung::Zeige(QStringLiteral("You selected no valid database."));
        return false;
    }
    return DBAktualisieren::AktualisiereDB(db);
}

} // namespace ServerVerbindung
