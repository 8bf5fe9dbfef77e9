#pragma once

#include <QString>

class Database;

// The program's diagnostic log "MacVosketLog.txt" in the preferences folder:
// made anew at every start, one line per entry, Mac Roman bytes. Nothing in
// it is shown to the user, and no password of a server's connection text
// reaches it.
namespace Debug {

// The log's file name inside the preferences folder.
QString LogPfad();

// Creates the log anew (mode 0600) and writes its header line.
void ErstelleDebug();
// Appends one entry line: short date, blank, long time, " - ", text.
void SchreibeDebug(const QString &text);
// Logs the database's error text when its last operation failed; returns
// whether it had failed. Without a database: the open one.
bool DBErrorDebug(const Database &db);
bool DBErrorDebug();

} // namespace Debug
