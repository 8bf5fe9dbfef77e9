#pragma once

#include <QByteArray>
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

} // namespace TestFiles
