#include "TempDateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool vorhanden(const QString &pfad)
{
    const QFileInfo info(pfad);
    // QFileInfo::exists follows a symlink, so a link whose target is gone counts as present only
    // through isSymLink.
    return info.exists() || info.isSymLink();
}

// Whether a process that this user may look at has the file open.
bool offenBeiEinemProzess(const struct stat &datei)
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return false;
    // Only numeric entries are processes; their fd folders that cannot be read list nothing and
    // are passed over.
    const QStringList prozesse = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : prozesse) {
        bool zahl = false;
        pid.toLongLong(&zahl);
        if (!zahl)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        const QStringList eintraege = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : eintraege) {
            struct stat ziel;
            // stat follows the fd link to the open file, which matches when device and inode equal
            // those of the file asked about.
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &ziel) == 0 && ziel.st_dev == datei.st_dev
                && ziel.st_ino == datei.st_ino)
                return true;
        }
    }
    return false;
}

// Whether a process holds a lock on the file (SQLite locks bytes at 1 GiB
// while it writes, whoever the process belongs to).
bool gesperrt(const QString &pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock sperre = {};
    sperre.l_type = F_WRLCK;
    sperre.l_whence = SEEK_SET;
    sperre.l_start = 0;
    sperre.l_len = 0; // the whole file and beyond
    // F_GETLK leaves l_type as F_UNLCK when no other lock would block a write lock on the whole
    // file; a failed open counts as not locked.
    const bool belegt = ::fcntl(fd, F_GETLK, &sperre) == 0 && sperre.l_type != F_UNLCK;
    ::close(fd);
    return belegt;
}

} // namespace

namespace TempDateien {

QString NeuerName(const QString &ziel, int ziffern)
{
    const QFileInfo info(ziel);
    for (int versuch = 0; versuch < 100; ++versuch) {
        QString zufall;
        // Each generate() adds 8 hex digits, so 12 digits take two calls, cut to the first 12.
        while (zufall.size() < ziffern)
            zufall += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString kandidat =
            info.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName(), zufall.left(ziffern)));
        // The "-journal" name is checked too, so a new name never meets a leftover journal of an
        // earlier file.
        if (!vorhanden(kandidat) && !vorhanden(kandidat + QStringLiteral("-journal")))
            return kandidat;
    }
    // Empty after 100 taken names; the caller must check.
    return QString();
}

bool InBenutzung(const QString &pfad)
{
    struct stat datei;
    // A file that stat cannot reach counts as not in use.
    if (::stat(QFile::encodeName(pfad).constData(), &datei) != 0)
        return false;
    return offenBeiEinemProzess(datei) || gesperrt(pfad);
}

int RaeumeAuf(const QString &ziel, int ziffern, const QDateTime &laufStart)
{
    const QFileInfo info(ziel);
    const QDir ordner = info.absoluteDir();
    // The file name is escaped, and exactly ziffern hex digits must follow, the form NeuerName
    // writes.
    const QRegularExpression muster(QStringLiteral("^\\.%1\\.[0-9a-f]{%2}\\.tmp(-[a-z-]+)?$")
                                        .arg(QRegularExpression::escape(info.fileName()))
                                        .arg(ziffern));
    int entfernt = 0;
    const QStringList namen = ordner.entryList({QStringLiteral(".*.tmp*")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : namen) {
        if (!muster.match(name).hasMatch())
            continue;
        const QString pfad = ordner.filePath(name);
        const QFileInfo datei(pfad);
        if (datei.isSymLink() || datei.lastModified() >= laufStart || InBenutzung(pfad))
            continue;
        if (QFile::remove(pfad))
            ++entfernt;
    }
    return entfernt;
}

} // namespace TempDateien
