/*
 * Turns a parsed description into the bytes of a version-1 database file and writes them to disk.
 * Each table becomes a block of length-prefixed records, and a directory describes every table and
 * locates its block. The file is a header, then the directory, then the blocks in table order.
 * schreibe first checks names and counts and builds every block; only then does it lay out the
 * directory and header, because their offsets and lengths depend on the block sizes.
 */
#include "VdbWriter.h"

#include "util/SichereDatei.h"

#include <QRandomGenerator>

#include <limits>

namespace VdbWriter {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Everything is written with the fixed-width Vdb::put helpers. A string is its length as 4 bytes,
// then its bytes. A short keeps only the low 16 bits of zahl, so -1 is written as 0xFFFF.
void putValue(QByteArray &out, Vdb::Kind kind, const VdbWert &v)
{
    switch (kind) {
    case Vdb::Kind::String:
        Vdb::putU32(out, quint32(v.text.size()));
        out.append(v.text);
        break;
    case Vdb::Kind::Short:
        Vdb::putU16(out, quint16(qint16(v.zahl)));
        break;
    case Vdb::Kind::Long:
        Vdb::putU32(out, quint32(v.zahl));
        break;
    case Vdb::Kind::Date:
        Vdb::putU16(out, quint16(v.datum.year));
        Vdb::putU8(out, v.datum.month);
        Vdb::putU8(out, v.datum.day);
        break;
    }
}

// A record is written as its byte length (4 bytes) followed by its values in field order. For one
// string field holding "3187654321", the values take 4 + 10 = 14 bytes and the record takes 18. On
// a failure *out is left untouched.
bool block(const VdbTabelle &t, QByteArray *out, QString *error)
{
    const QString where = QStringLiteral("table %1").arg(QString::fromLatin1(t.name));
    if (quint64(t.records.size()) > std::numeric_limits<quint32>::max())
        return fail(error, where + QStringLiteral(": too many records"));
    QByteArray result;
    for (const QVector<VdbWert> &record : t.records) {
        if (record.size() != t.fields.size())
            return fail(error, where + QStringLiteral(": a record does not match the fields"));
        QByteArray values;
        for (int i = 0; i < t.fields.size(); ++i) {
            // The 4 is the length prefix that putValue writes before the text.
            if (quint64(record.at(i).text.size()) > std::numeric_limits<quint32>::max() - 4)
                return fail(error, where + QStringLiteral(": a text is too long"));
            putValue(values, t.fields.at(i).kind, record.at(i));
        }
        if (quint64(values.size()) > std::numeric_limits<quint32>::max())
            return fail(error, where + QStringLiteral(": a record is too long"));
        Vdb::putU32(result, quint32(values.size()));
        result.append(values);
    }
    *out = result;
    return true;
}

// Every number in the directory has a fixed width, so its length does not depend on firstOffset.
// The offsets advance by each block's size, which places the blocks back to back. The final CRC
// covers all the directory bytes before it.
QByteArray directory(const VdbBeschreibung &b, const QVector<QByteArray> &blocks, quint64 firstOffset)
{
    QByteArray dir;
    quint64 offset = firstOffset;
    for (int i = 0; i < b.tables.size(); ++i) {
        const VdbTabelle &t = b.tables.at(i);
        Vdb::putU8(dir, quint8(t.name.size()));
        dir.append(t.name);
        Vdb::putU16(dir, quint16(t.fields.size()));
        for (const Vdb::Field &f : t.fields) {
            Vdb::putU8(dir, quint8(f.kind));
            Vdb::putU8(dir, quint8(f.name.size()));
            dir.append(f.name);
        }
        Vdb::putU32(dir, quint32(t.records.size()));
        Vdb::putU64(dir, offset);
        Vdb::putU64(dir, quint64(blocks.at(i).size()));
        Vdb::putU32(dir, Vdb::crc32(blocks.at(i)));
        offset += quint64(blocks.at(i).size());
    }
    Vdb::putU32(dir, Vdb::crc32(dir));
    return dir;
}

} // namespace

bool schreibe(const VdbBeschreibung &b, const QString &key, QByteArray *out, QString *error)
{
    if (quint64(b.tables.size()) > Vdb::kMaxTables)
        return fail(error, QStringLiteral("too many tables"));
    for (const VdbTabelle &t : b.tables) {
        // The field count is stored in 16 bits, so a table needs between 1 and 0xFFFF fields.
        if (!Vdb::isValidName(t.name) || t.fields.isEmpty() || t.fields.size() > 0xFFFF)
            return fail(error, QStringLiteral("table %1: bad name or fields").arg(QString::fromLatin1(t.name)));
        for (const Vdb::Field &f : t.fields) {
            if (!Vdb::isValidName(f.name))
                return fail(error, QStringLiteral("table %1: bad field name").arg(QString::fromLatin1(t.name)));
        }
    }
    QVector<QByteArray> blocks;
    for (const VdbTabelle &t : b.tables) {
        QByteArray bytes;
        if (!block(t, &bytes, error))
            return false;
        blocks.append(bytes);
    }
    // The directory's length does not depend on the offsets it holds.
    const qsizetype directoryLength = directory(b, blocks, 0).size();
    if (quint64(directoryLength) > Vdb::kMaxDirectoryLength)
        return fail(error, QStringLiteral("too many tables or fields"));
    // The first block starts right after the header and the directory.
    const QByteArray dir = directory(b, blocks, quint64(Vdb::kHeaderSize) + quint64(directoryLength));
    quint64 fileLength = quint64(Vdb::kHeaderSize) + quint64(dir.size());
    for (const QByteArray &bytes : blocks)
        fileLength += quint64(bytes.size());

    QByteArray salt;
    // The salt is filled with kSaltSize/4 random 32-bit words from the system generator.
    for (int i = 0; i < Vdb::kSaltSize / 4; ++i)
        Vdb::putU32(salt, QRandomGenerator::system()->generate());

    QByteArray file;
    file.append(Vdb::kMagic, 8);
    Vdb::putU16(file, Vdb::kFormatVersion);
    Vdb::putU16(file, 0);
    Vdb::putU32(file, quint32(b.tables.size()));
    Vdb::putU64(file, fileLength);
    Vdb::putU32(file, quint32(dir.size()));
    file.append(salt);
    file.append(Vdb::keyCheck(salt, key));
    // This CRC covers every header byte written before it, including the salt and the key check.
    Vdb::putU32(file, Vdb::crc32(file));
    file.append(dir);
    for (const QByteArray &bytes : blocks)
        file.append(bytes);
    *out = file;
    return true;
}

bool schreibeDatei(const VdbBeschreibung &b, const QString &path, const QString &key, QString *error)
{
    QByteArray bytes;
    if (!schreibe(b, key, &bytes, error))
        return false;
    QString grund;
    if (!SichereDatei::Schreibe(path, bytes, &grund))
        return fail(error, QStringLiteral("%1: %2").arg(path, grund));
    return true;
}

} // namespace VdbWriter
