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

} // namespace ServerVerbindung
