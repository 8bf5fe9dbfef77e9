#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

// Whole files for tests.
namespace TestFiles {

// Writes the bytes as the whole file (created or emptied first); false when
// it could not be written.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The whole file; empty when it cannot be read.
inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the file and dates its last change the given seconds back (a
// negative age lies in the future); false when that failed.
inline bool writeAged(const QString &path, const QByteArray &bytes, int ageSeconds)
{
    if (!write(path, bytes))
        return false;
    QFile f(path);
    const QDateTime time = QDateTime::currentDateTime().addSecs(-ageSeconds);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
}

// A folder path below which no file can be created: with readOnly a folder
// without write permission (which does not hold for root: see AsNobody),
// else a file standing where the folder should be. False when it could not
// be made.
inline bool makeUnwritableFolder(const QString &path, bool readOnly)
{
    if (readOnly)
        return QDir().mkdir(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    return write(path, "a file");
}

// File permissions do not hold for root, and CI runs the tests as root. In
// a root process this runs the rest of a scope with the permissions of user
// nobody: the folder given is handed to nobody (so that the test can make
// its files below it), then the effective user and group become nobody's,
// without supplementary groups; the end of the scope changes them back. The
// real user stays root, so the process can return. In any other process it
// does nothing.
class AsNobody
{
public:
    explicit AsNobody(const QString &folder)
    {
        if (geteuid() != 0)
            return;
        const passwd *pw = getpwnam("nobody");
        if (!pw) {
            m_error = QStringLiteral("there is no user nobody");
            return;
        }
        const int n = getgroups(0, nullptr);
        std::vector<gid_t> groups(std::size_t(n > 0 ? n : 0));
        if (n < 0 || getgroups(n, groups.data()) < 0
            || chown(QFile::encodeName(folder).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_groups = std::move(groups);
        m_gid = getegid();
        m_changed = true;
        if (setgroups(0, nullptr) != 0 || setegid(pw->pw_gid) != 0 || seteuid(pw->pw_uid) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            back();
        }
    }

    ~AsNobody() { back(); }

    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    void back()
    {
        if (!m_changed)
            return;
        m_changed = false;
        if (seteuid(0) != 0 || setegid(m_gid) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0)
            qFatal("cannot return to root: %s", std::strerror(errno));
    }

    bool m_changed = false;
    std::vector<gid_t> m_groups;
    gid_t m_gid = 0;
    QString m_error;
};

} // namespace TestFiles
