/*
 * Resolves the program's folders: preferences from Qt's generic config location, created when
 * missing, and the application folder, which a file-scope override can replace.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString g_appFolder;
}

namespace Paths {

QString preferencesFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    return folder;
}

QString applicationFolder()
{
    // An empty override falls through, so setting an empty text restores the real lookup.
    if (!g_appFolder.isEmpty())
        return g_appFolder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setApplicationFolder(const QString &folder)
{
    g_appFolder = folder;
}

QString preferencesFile(const QString &name)
{
    const QString folder = preferencesFolder();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name);
}

} // namespace Paths
