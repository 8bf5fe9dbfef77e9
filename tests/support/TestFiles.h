#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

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
// without write permission (which does not hold for root), else a file
// standing where the folder should be. False when it could not be made.
inline bool makeUnwritableFolder(const QString &path, bool readOnly)
{
    if (readOnly)
        return QDir().mkdir(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    return write(path, "a file");
}

} // namespace TestFiles
