/*
 * Carries a server's connection values between three forms: the login dialog's texts (ServerLogin,
 * the port as text), the values a connection takes (ServerParams), and the five GlobaleDaten
 * connection globals. Verbinde connects and, on failure, gathers why; VerbindeMitMeldung and
 * FehlerText turn that into the user's message. Wechsle chains dialog, commit, connect, upgrade or
 * creation, and the switch in a fixed order. The only state kept here is g_letzterVersuch: it is
 * set by a failed Wechsle, read by the next one, and cleared on success or by VergissVersuch.
 */
#include "ServerVerbindung.h"

#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/DBSchema.h"
#include "core/DBWerte.h"
#include "core/DatenbankWahl.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Meldung.h"
#include "core/Voreinstellungen.h"
#include "util/Debug.h"

#include <optional>

namespace ServerVerbindung {

namespace {

// The values of the last attempt that failed, shown by the next login.
std::optional<ServerLogin> g_letzterVersuch;

// Writes the values back with the port already a number; LegeAn uses it to restore the globals it
// saved.
void SetzeGlobale(const ServerParams &p)
{
    GlobaleDaten::DatenbankName = p.name;
    GlobaleDaten::DatenbankHost = p.host;
    GlobaleDaten::DatenbankPort = p.port;
    GlobaleDaten::DatenbankUserName = p.user;
    GlobaleDaten::DatenbankPassword = p.password;
}

// The tables made on the new connection while it is the open database and
// the globals name it; false with everything as before.
bool LegeAn(std::unique_ptr<Database> &neu, const ServerLogin &login)
{
    // Saves the globals and the open database, then makes the new connection the open one so
    // DBAnlegen works on it. Afterwards both are put back whatever the outcome, and neu holds the
    // connection again.
    const ServerParams vorherGlobale = DBAktualisieren::ServerAusGlobalen();
    std::unique_ptr<Database> vorher = std::move(GlobaleDaten::Datenbank);
    GlobaleDaten::Datenbank = std::move(neu);
    InGlobale(login);
    const bool ok = DBAnlegen::MitDatenbank(*GlobaleDaten::Datenbank);
    neu = std::move(GlobaleDaten::Datenbank);
    GlobaleDaten::Datenbank = std::move(vorher);
    SetzeGlobale(vorherGlobale);
    // The creation wrote the preference file with the new values.
    if (!ok && GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->Speichern();
    return ok;
}

} // namespace

int PortAusText(const QString &text, bool *ok)
{
    // Example: "5432x" gives 5432 with ok true; "70000" and "-1" give 0 with ok false.
    const qint64 zahl = DBWerte::leadingInteger(text);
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
    // An out-of-range port text becomes 0 here without any notice, which means the driver's
    // default port.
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

std::unique_ptr<Database> Verbinde(const ServerParams &params, Fehlschlag *fehler)
{
    QString text;
    auto db = Database::connectServer(params, &text);
    if (!db)
        Debug::SchreibeDebug(QStringLiteral("Server: ") + text);
    if (fehler) {
        fehler->text = text;
        // Only a failed connection is diagnosed by ServerPruefung::Pruefe; a success is recorded
        // as Verbunden without a second try.
        fehler->befund = db ? ServerPruefung::Befund{ServerPruefung::Ergebnis::Verbunden, QString()}
                            : ServerPruefung::Pruefe(params);
    }
    return db;
}

std::unique_ptr<Database> VerbindeMitMeldung(const ServerParams &params)
{
    Fehlschlag fehler;
    auto db = Verbinde(params, &fehler);
    if (!db)
        Prompts::get().message(FehlerText(params, fehler));
    return db;
}

QString FehlerText(const ServerParams &params, const Fehlschlag &fehler)
{
    return DBAktualisieren::ServerFehlerText(params, FehlerGrund::VerbindungsText(fehler.befund, fehler.text));
}

bool BrauchtPasswort(const ServerParams &params, const Fehlschlag &fehler)
{
    const ServerPruefung::Befund &b = fehler.befund;
    // A refusal counts only with code 28P01, and only when no password was entered.
    return params.password.isEmpty()
           && (b.ergebnis == ServerPruefung::Ergebnis::PasswortFehlt
               || (b.ergebnis == ServerPruefung::Ergebnis::Abgewiesen && b.code == QLatin1String("28P01")));
}

bool Aktualisiere(Database &db)
{
    // Keeps AktualisiereDB from running on a server database that lacks the program's core tables.
    if (!DBSchema::KernTabellenVorhanden(db)) {
        Debug::SchreibeDebug(QStringLiteral("The server database holds no tables of the program."));
        Meldung::Zeige(QStringLiteral("You selected no valid database."));
        return false;
    }
    return DBAktualisieren::AktualisiereDB(db);
}

Ausgang Wechsle(Wechsel art, const std::function<void()> &vorDemWechsel)
{
    // The values of the failed attempt come before the globals, so the user corrects them instead
    // of typing them again.
    ServerLogin login = g_letzterVersuch.value_or(LoginAusGlobalen());
    if (!Prompts::get().serverLogin(login))
        return Ausgang::Abgebrochen;
    // The commit happens even when the connection made next fails.
    DatenbankWahl::Sichere();
    std::unique_ptr<Database> neu = VerbindeMitMeldung(Parameter(login));
    // Short-circuit: nothing is upgraded or created without a connection. Neu goes through LegeAn,
    // which restores the open database and the globals itself.
    const bool bereit = neu && (art == Wechsel::Oeffnen ? Aktualisiere(*neu) : LegeAn(neu, login));
    if (!bereit) {
        // Only the entered values are kept; the open database and the globals are unchanged.
        g_letzterVersuch = login;
        return Ausgang::Fehlgeschlagen;
    }
    // Runs before Schliesse, so the caller's windows close while the old database is still open.
    if (vorDemWechsel)
        vorDemWechsel();
    DatenbankWahl::Schliesse();
    // The globals change only after the old database is closed.
    InGlobale(login);
    GlobaleDaten::Datenbank = std::move(neu);
    GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
    // Cleared so the next login dialog shows the globals of the new database.
    g_letzterVersuch.reset();
    return Ausgang::Gewechselt;
}

void VergissVersuch()
{
    g_letzterVersuch.reset();
}

} // namespace ServerVerbindung
