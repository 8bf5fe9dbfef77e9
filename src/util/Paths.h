#pragma once

#include <QString>

// Where the program finds its folders.
namespace Paths {

// The user's preferences folder (QStandardPaths' config location, so a test
// points it elsewhere with XDG_CONFIG_HOME or QStandardPaths' test mode). The
// folder is created when missing; empty when the system gives none.
QString preferencesFolder();

// The folder the program runs from (where the preference file, the help
// volume and the converter folder may sit beside it).
QString applicationFolder();

// Test seam: another application folder. An empty text goes back to the
// real one.
void setApplicationFolder(const QString &folder);

// A file of the preferences folder (empty when there is no such folder).
QString preferencesFile(const QString &name);

} // namespace Paths
