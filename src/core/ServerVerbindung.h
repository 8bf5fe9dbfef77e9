#pragma once

#include "core/Database.h"
#include "core/ServerPruefung.h"
#include "util/Prompts.h"

#include <functional>
#include <memory>

// The connection values of a database server as the login dialog and the
// database commands pass them around.
namespace ServerVerbindung {

// The number a port text starts with (blanks and a sign allowed, a
// fraction cut, 0 when the text starts with no digit). ok is false when the
// number lies outside 0..65535; 0 means the driver's default port.
int PortAusText(const QString &text, bool *ok = nullptr);

// The five connection globals as the login dialog shows them.
ServerLogin LoginAusGlobalen();
// The dialog's values into the five globals (the port as its number).
void InGlobale(const ServerLogin &login);
// The connection values of the dialog's values.
ServerParams Parameter(const ServerLogin &login);

// Why a connection could not be made: the driver's text, and what a second
// try through libpq found (ServerPruefung::Pruefe).
struct Fehlschlag
{
    QString text;
    ServerPruefung::Befund befund;
};
// A new connection; nullptr when it did not connect. With fehler, a
// connection that failed is tried once more to find why.
std::unique_ptr<Database> Verbinde(const ServerParams &params, Fehlschlag *fehler = nullptr);
// The same; when it did not connect, the user is shown the connection
// values and why (FehlerText).
std::unique_ptr<Database> VerbindeMitMeldung(const ServerParams &params);
// The connection-error message: the values tried and, below them, why
// (DBAktualisieren::ServerFehlerText, FehlerGrund::VerbindungsText).
QString FehlerText(const ServerParams &params, const Fehlschlag &fehler);
// Whether the connection failed for want of a password: the server asked
// for one and none was given, or it refused an empty one (libpq's password
// file gave one it refused).
bool BrauchtPasswort(const ServerParams &params, const Fehlschlag &fehler);
// A connected server database brought up to date; false (and the user
// told) when it holds no tables of the program, false when the upgrade
// failed.
bool Aktualisiere(Database &db);

// The one road to switch to a server database, for the File menu's
// commands and the choose-database window alike:
//  1. the login dialog, showing the values of the last attempt that failed
//     (else the connection globals); cancelled: Abgebrochen, nothing else
//     happens;
//  2. the open database is committed (DatenbankWahl::Sichere);
//  3. the server is connected (failure: the connection-error message);
//  4. Oeffnen: its database is brought up to date (Aktualisiere). Neu: its
//     tables are made (DBAnlegen::MitDatenbank) while it is the open
//     database and the five globals name it; when that fails, the previous
//     database is the open one again and the preference file names it;
//  5. vorDemWechsel (the caller closes the windows of the database that is
//     replaced), the previous database is closed, the new one becomes
//     GlobaleDaten::Datenbank, the five connection globals take the values
//     entered and DatenbankTyp becomes Server: Gewechselt.
// After a failure (Fehlgeschlagen) the open database and every connection
// global are as they were before; the values entered are kept for the next
// login dialog.
enum class Wechsel { Neu, Oeffnen };
enum class Ausgang { Abgebrochen, Fehlgeschlagen, Gewechselt };
Ausgang Wechsle(Wechsel art, const std::function<void()> &vorDemWechsel = {});
// Forgets the values of the last attempt that failed.
void VergissVersuch();

} // namespace ServerVerbindung
