#pragma once

#include "VdbBeschreibung.h"
#include "VdbWriter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Version-1 files for the converter's tests, made with vdb-write's library.
namespace VdbTestFiles {

inline QString fixture(const QString &name)
{
    return QStringLiteral(MV_CONVERTER_FIXTURES "/") + name;
}

// The bytes of a version-1 file from a JSON description; empty on failure
// (error set).
inline QByteArray fromJson(const QByteArray &json, const QString &key = Vdb::Schluessel(),
                           QString *error = nullptr)
{
    VdbBeschreibung b;
    QByteArray bytes;
    if (!VdbBeschreibung::ausJson(json, &b, error) || !VdbWriter::schreibe(b, key, &bytes, error))
        return QByteArray();
    return bytes;
}

inline QByteArray demo(const QString &key = Vdb::Schluessel())
{
    QFile f(fixture(QStringLiteral("demo.json")));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return fromJson(f.readAll(), key);
}

// A new numbered folder below parent holding one file name with those
// bytes; the file's path.
inline QString inNewFolder(const QString &parent, const QByteArray &bytes, const QString &name)
{
    const QDir base(parent);
    int n = 1;
    while (base.exists(QString::number(n)))
        ++n;
    const QString folder = base.filePath(QString::number(n));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    TestFiles::write(path, bytes);
    return path;
}

inline QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace VdbTestFiles
