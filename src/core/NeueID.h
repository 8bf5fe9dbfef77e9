#pragma once

#include <QString>

#include <functional>

// Unique record IDs for the rows the storage layer writes itself (the default
// category tree of a new database, copied documents).
//
// The program installs its unique-ID routine here (Hilfsroutinen's
// GetUniqueID). Until one is installed, IDs come from the counter
// GlobaleDaten::LastUniqueID, advanced in memory and never below the current
// time in seconds (1904 scale): distinct, increasing, and nothing is written
// to the database for them.
namespace NeueID {

using Quelle = std::function<QString()>;

// The next ID as decimal text.
QString Ziehe();

// Installs the program's source; an empty function goes back to the counter.
void Installiere(Quelle quelle);

} // namespace NeueID
