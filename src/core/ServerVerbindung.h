#pragma once

#include "core/Database.h"
#include "util/Prompts.h"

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

// A new connection; nullptr when it did not connect.
std::unique_ptr<Database> Verbinde(const ServerParams &params);
// The same; when it did not connect, the user is shown the connection
// values (DBAktualisieren::ServerFehlerText).
std::unique_ptr<Database> VerbindeMitMeldung(const ServerParams &params);
// A connected server database brought up to date; false (and the user
// told) when it holds no tables of the program, false when the upgrade
// failed.
bool Aktualisiere(Database &db);

} // namespace ServerVerbindung
