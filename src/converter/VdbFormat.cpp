/*
 * Reads and checks the version-1 layout in a fixed order: readHeader validates the fixed header,
 * readDirectory parses the table entries and confirms that the record blocks fill the rest of the
 * file, indexRecords walks one table's block to find where each record starts, and valueOffsets
 * with the read functions then fetch single values from a block that indexRecords accepted. Every
 * read goes through Reader, whose failure is sticky, so a run of reads can be checked once at its
 * end. The file also holds the CRC-32, the salted key check, the choice of key and the
 * little-endian appenders the writer uses.
 */
#include "VdbFormat.h"

#include <QCryptographicHash>
#include <QSet>
#include <QtEndian>

#include <array>

namespace Vdb {

namespace {

// The key every version-1 file was written with; UMTRAX_VDB_KEY overrides it.
const char *const kStandardSchluessel = "Tromvekisubar";

// Built once, on the first call, as a function-local static. Entry n is the remainder of byte n
// after eight shift-and-xor steps of the reflected polynomial, so crc32 can handle a whole byte
// per lookup.
const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// A bounds-checked reader over a byte array. Every read first asks whether
// enough bytes remain; after a failed read the reader stays failed.
class Reader
{
public:
    // An end of -1 means the end of the array. A start or end outside the array marks the reader
    // failed before any read. The reader keeps a pointer into bytes, so the array must outlive it
    // and stay unchanged.
    Reader(const QByteArray &bytes, qsizetype start = 0, qsizetype end = -1)
        : m_data(bytes.constData()), m_pos(start), m_end(end < 0 ? bytes.size() : end)
    {
        if (m_pos < 0 || m_pos > m_end || m_end > bytes.size())
            m_ok = false;
    }

    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    // Reports 0 once the reader has failed, so size checks made by callers after a failure refuse
    // instead of trusting stale positions.
    qsizetype remaining() const { return m_ok ? m_end - m_pos : 0; }

    // Written as n > m_end - m_pos rather than m_pos + n > m_end so a huge n cannot overflow. A
    // negative n also fails the reader.
    bool has(qsizetype n)
    {
        if (!m_ok || n < 0 || n > m_end - m_pos)
            m_ok = false;
        return m_ok;
    }
    // Each typed read returns 0 or an empty array on failure and leaves the position where it was;
    // callers must check ok() before using the value.
    quint8 u8()
    {
        if (!has(1))
            return 0;
        return quint8(m_data[m_pos++]);
    }
    quint16 u16()
    {
        if (!has(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        if (!has(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return v;
    }
    quint64 u64()
    {
        if (!has(8))
            return 0;
        const quint64 v = qFromLittleEndian<quint64>(m_data + m_pos);
        m_pos += 8;
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        if (!has(n))
            return QByteArray();
        const QByteArray v(m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    bool skip(qsizetype n)
    {
        if (!has(n))
            return false;
        m_pos += n;
        return true;
    }

private:
    const char *m_data;
    qsizetype m_pos;
    qsizetype m_end;
    bool m_ok = true;
};

// Returns false every time so callers can write return fail(...). It stores the text only when the
// caller passed somewhere to put it.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The stored size of a value of a fixed-size kind; -1 for strings.
int fixedSize(Kind kind)
{
    switch (kind) {
    case Kind::Short:
        return 2;
    case Kind::Long:
        return 4;
    // A date is a 16-bit year followed by one byte each for month and day, the same order readDate
    // uses.
    case Kind::Date:
        return 4;
    case Kind::String:
        break;
    }
    return -1;
}

// Relies on the stored kind values 1 to 4 running without gaps.
bool isKnownKind(quint8 k)
{
    return k >= quint8(Kind::String) && k <= quint8(Kind::Date);
}

// Skips one value of the given kind; false when it does not fit.
bool skipValue(Reader &r, Kind kind)
{
    const int size = fixedSize(kind);
    if (size >= 0)
        return r.skip(size);
    const quint32 length = r.u32();
    return r.ok() && r.skip(qsizetype(length));
}

} // namespace

// These names are also the kind words of the writer's JSON description, through kindFromName.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return QStringLiteral("string");
    case Kind::Short:
        return QStringLiteral("short");
    case Kind::Long:
        return QStringLiteral("long");
    case Kind::Date:
        return QStringLiteral("date");
    }
    return QString();
}

// Needs an exact, case-sensitive match, and leaves *kind untouched when nothing matches.
bool kindFromName(const QString &name, Kind *kind)
{
    for (Kind k : {Kind::String, Kind::Short, Kind::Long, Kind::Date}) {
        if (kindName(k) == name) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Ignores letter case. readDirectory refuses field names that differ only in case, so at most one
// field can match.
int TableEntry::fieldIndex(const QByteArray &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Table-driven reflected CRC-32: the register starts at all ones and is inverted at the end.
quint32 crc32(const char *data, qsizetype size)
{
    const auto &table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The salt goes in before the key, so the same key gives a different check in every file whose
// salt differs.
QByteArray keyCheck(const QByteArray &salt, const QString &key)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt);
    hash.addData(key.toUtf8());
    return hash.result();
}

// An empty environment value counts as unset and falls back to the built-in key.
QString Schluessel()
{
    const QString fromEnvironment = qEnvironmentVariable(kSchluesselVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QString::fromLatin1(kStandardSchluessel);
}

// Allows bytes 0x21 to 0x7E only, so a space is refused. Bytes of 0x80 and above fail whether char
// is signed (they are negative and below 0x21) or unsigned (they are above 0x7E).
bool isValidName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (char c : name) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

bool readHeader(const QByteArray &bytes, quint64 fileSize, Header *header, QString *error)
{
    if (bytes.size() < kHeaderSize || fileSize < quint64(kHeaderSize))
        return fail(error, QStringLiteral("The file is too short for a version-1 database."));
    // The reader is confined to the 80 header bytes, even when bytes holds more of the file.
    Reader r(bytes, 0, kHeaderSize);
    if (r.bytes(8) != QByteArray(kMagic, 8))
        return fail(error, QStringLiteral("The file is not a version-1 database."));
    Header h;
    h.version = r.u16();
    const quint16 reserved = r.u16();
    h.tableCount = r.u32();
    h.fileLength = r.u64();
    h.directoryLength = r.u32();
    h.salt = r.bytes(kSaltSize);
    h.keyCheck = r.bytes(kKeyCheckSize);
    // This CRC covers the first 76 bytes, meaning everything in the header before itself.
    const quint32 crc = r.u32();
    if (!r.ok())
        return fail(error, QStringLiteral("The header is incomplete."));
    // The CRC is checked before version, lengths or counts are trusted, so a damaged header is
    // reported as damaged and not as a foreign version.
    if (crc != crc32(bytes.constData(), kHeaderSize - 4))
        return fail(error, QStringLiteral("The header is damaged."));
    if (h.version != kFormatVersion || reserved != 0)
        return fail(error, QStringLiteral("The file has a format version this program does not read."));
    // A file that was cut short or had bytes added no longer matches its recorded length.
    if (h.fileLength != fileSize)
        return fail(error, QStringLiteral("The file is incomplete or has been changed."));
    // The directory holds at least its own 4-byte CRC. The subtraction cannot wrap, because
    // fileSize was already found to be at least kHeaderSize.
    if (h.tableCount > kMaxTables || h.directoryLength < 4 || h.directoryLength > kMaxDirectoryLength
        || quint64(h.directoryLength) > fileSize - quint64(kHeaderSize))
        return fail(error, QStringLiteral("The header is damaged."));
    *header = h;
    return true;
}

// Each entry is a u8 name length, the name, a u16 field count, then for each field a u8 kind, a u8
// name length and the name, and last a u32 record count, a u64 offset, a u64 length and a u32 CRC.
// With a table count of 0 the directory is only its CRC.
bool readDirectory(const QByteArray &bytes, quint32 tableCount, quint64 fileSize,
                   QVector<TableEntry> *tables, QString *error)
{
    const QString damaged = QStringLiteral("The table directory is damaged.");
    Reader r(bytes);
    QVector<TableEntry> result;
    QSet<QByteArray> names;
    for (quint32 t = 0; t < tableCount; ++t) {
        TableEntry e;
        const quint8 nameLength = r.u8();
        e.name = r.bytes(nameLength);
        const quint16 fieldCount = r.u16();
        if (!r.ok() || !isValidName(e.name) || fieldCount == 0)
            return fail(error, damaged);
        // Each field needs at least three bytes, so a count beyond what
        // remains is refused before anything is reserved.
        if (qsizetype(fieldCount) * 3 > r.remaining())
            return fail(error, damaged);
        // Field names are compared in lower case, so one table cannot hold both ID and id.
        QSet<QByteArray> fieldNames;
        for (quint16 f = 0; f < fieldCount; ++f) {
            Field field;
            const quint8 kind = r.u8();
            const quint8 fieldNameLength = r.u8();
            field.name = r.bytes(fieldNameLength);
            if (!r.ok() || !isKnownKind(kind) || !isValidName(field.name))
                return fail(error, damaged);
            field.kind = Kind(kind);
            if (fieldNames.contains(field.name.toLower()))
                return fail(error, damaged);
            fieldNames.insert(field.name.toLower());
            e.fields.append(field);
        }
        e.recordCount = r.u32();
        e.offset = r.u64();
        e.length = r.u64();
        e.crc = r.u32();
        if (!r.ok() || names.contains(e.name.toLower()))
            return fail(error, damaged);
        names.insert(e.name.toLower());
        result.append(e);
    }
    // The position before the CRC is the length of the entries, and the CRC covers exactly that
    // many bytes.
    const qsizetype directoryLength = r.pos();
    const quint32 crc = r.u32();
    // Bytes left over after the CRC mean the header's directory length disagrees with the entries.
    if (!r.ok() || r.remaining() != 0)
        return fail(error, damaged);
    if (crc != crc32(bytes.constData(), directoryLength))
        return fail(error, damaged);

    // The blocks follow the directory one after the other, without gaps, and
    // the last one ends with the file: every byte is under some checksum.
    quint64 expected = quint64(kHeaderSize) + quint64(r.pos());
    // Example: with an 80-byte header and a 120-byte directory, the first block must start at 200;
    // if it is 50 bytes long, the next must start at 250, and if it is the last one the file must
    // be exactly 250 bytes. The length is tested against fileSize first so that fileSize -
    // e.length cannot wrap.
    for (const TableEntry &e : result) {
        if (e.offset != expected || e.length > fileSize || e.offset > fileSize - e.length)
            return fail(error, damaged);
        expected = e.offset + e.length;
    }
    if (expected != fileSize)
        return fail(error, damaged);

    *tables = result;
    return true;
}

// A record is a u32 length followed by its values in field order. Example: a short and the string
// "ab" take 2 + 4 + 2 = 8 bytes, so the length says 8 and the record fills 12 bytes of the block.
bool indexRecords(const TableEntry &table, const QByteArray &block, QVector<qsizetype> *offsets,
                  QString *error)
{
    const QString damaged =
        QStringLiteral("The table %1 holds a damaged record.").arg(QString::fromLatin1(table.name));
    // A record takes at least its four length bytes.
    if (quint64(table.recordCount) > quint64(block.size()) / 4)
        return fail(error, damaged);
    // The earlier check bounds this reservation: a 40-byte block allows at most 10 records.
    QVector<qsizetype> result;
    result.reserve(qsizetype(table.recordCount));
    Reader r(block);
    for (quint32 i = 0; i < table.recordCount; ++i) {
        const quint32 length = r.u32();
        if (!r.ok() || qsizetype(length) > r.remaining())
            return fail(error, damaged);
        const qsizetype start = r.pos();
        const qsizetype end = start + qsizetype(length);
        // The inner reader ends at the record's end, so a string length cannot reach into the next
        // record.
        Reader values(block, start, end);
        for (const Field &f : table.fields) {
            if (!skipValue(values, f.kind))
                return fail(error, damaged);
        }
        // The values must fill the record exactly, so unused bytes after the last value are
        // refused.
        if (values.pos() != end)
            return fail(error, damaged);
        // The stored offset is where the values begin, just after the length field.
        result.append(start);
        // Cannot fail, because length was checked against what remains.
        r.skip(qsizetype(length));
    }
    if (!r.ok() || r.remaining() != 0)
        return fail(error, damaged);
    *offsets = result;
    return true;
}

// The reader runs to the end of the block, not the end of the record, so it depends on the record
// having been accepted. Because failure is sticky, every value after the first one that does not
// fit also gets -1.
QVector<qsizetype> valueOffsets(const TableEntry &table, const QByteArray &block, qsizetype recordStart)
{
    QVector<qsizetype> result;
    result.reserve(table.fields.size());
    Reader r(block, recordStart);
    for (const Field &f : table.fields) {
        result.append(r.ok() ? r.pos() : -1);
        skipValue(r, f.kind);
    }
    return result;
}

// An offset or length that does not fit yields an empty array, which looks the same as a stored
// empty string.
QByteArray readString(const QByteArray &block, qsizetype at)
{
    Reader r(block, at);
    const quint32 length = r.u32();
    return r.bytes(qsizetype(length));
}

// The stored bits are read as signed, so 0xFFFF comes back as -1.
qint16 readShort(const QByteArray &block, qsizetype at)
{
    Reader r(block, at);
    return qint16(r.u16());
}

qint32 readLong(const QByteArray &block, qsizetype at)
{
    Reader r(block, at);
    return qint32(r.u32());
}

// When the four bytes do not fit, all three parts come back as 0.
DateParts readDate(const QByteArray &block, qsizetype at)
{
    Reader r(block, at);
    DateParts d;
    d.year = qint16(r.u16());
    d.month = r.u8();
    d.day = r.u8();
    if (!r.ok())
        return DateParts();
    return d;
}

void putU8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

// Each appender writes little-endian bytes, the order Reader reads them in.
void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putU64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

} // namespace Vdb
