#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The binary layout of a version-1 database file (".vdb") and the checked
// primitives that read it. docs/vdb-format.md describes the layout byte by
// byte; the reader (VDataBase) and the writer (tools/vdb-write) both build on
// this header, so the two never disagree.
//
// Every reading function here takes the bytes it may look at and checks each
// length against what remains before using it. Nothing is allocated from a
// length read out of the file.
namespace Vdb {

// The fixed parts of the layout.
inline constexpr char kMagic[8] = {'M', 'V', 'V', 'D', 'B', '\r', '\n', '\x1a'};
inline constexpr quint16 kFormatVersion = 1;
inline constexpr int kSaltSize = 16;
inline constexpr int kKeyCheckSize = 32;                     // SHA-256
inline constexpr int kHeaderSize = 8 + 2 + 2 + 4 + 8 + 4 + kSaltSize + kKeyCheckSize + 4; // 80
inline constexpr quint32 kMaxTables = 1024;
inline constexpr quint32 kMaxDirectoryLength = 64 * 1024 * 1024;
inline constexpr int kMaxNameLength = 255;

// The kinds of a field, as stored in the file.
enum class Kind : quint8 { String = 1, Short = 2, Long = 3, Date = 4 };
QString kindName(Kind kind);
bool kindFromName(const QString &name, Kind *kind);

struct Field
{
    QByteArray name; // printable ASCII, 1 to 255 bytes
    Kind kind = Kind::String;
};

// One entry of the table directory: the table's schema and where its record
// block lies in the file.
struct TableEntry
{
    QByteArray name;
    QVector<Field> fields;
    quint32 recordCount = 0;
    quint64 offset = 0; // of the record block, from the start of the file
    quint64 length = 0; // of the record block
    quint32 crc = 0;    // CRC-32 of the record block

    int fieldIndex(const QByteArray &fieldName) const; // -1 when there is none
};

struct Header
{
    quint16 version = 0;
    quint32 tableCount = 0;
    quint64 fileLength = 0;
    quint32 directoryLength = 0; // the directory's entries and its CRC
    QByteArray salt;     // kSaltSize bytes
    QByteArray keyCheck; // kKeyCheckSize bytes
};

// A date field's value: the three parts as stored, not checked against the
// calendar (an empty date is typically 0-0-0).
struct DateParts
{
    qint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
};

// CRC-32 (the polynomial of zlib and PNG).
quint32 crc32(const char *data, qsizetype size);
inline quint32 crc32(const QByteArray &bytes) { return crc32(bytes.constData(), bytes.size()); }

// The key check stored in the header: SHA-256 of the salt followed by the
// key's UTF-8 bytes.
QByteArray keyCheck(const QByteArray &salt, const QString &key);

// The key that opens and writes version-1 files: the environment variable
// UMTRAX_VDB_KEY when it is set and not empty, else the key every version-1
// file was written with.
QString Schluessel();
inline constexpr const char *kSchluesselVariable = "UMTRAX_VDB_KEY";

// A name of a table or field: 1 to 255 printable ASCII characters.
bool isValidName(const QByteArray &name);

// Reads the header from the first bytes of a file of fileSize bytes.
// Checks the magic, the version, the reserved field, the header's CRC, the
// table count, that the recorded length equals fileSize and that the
// directory fits into the rest of the file.
bool readHeader(const QByteArray &bytes, quint64 fileSize, Header *header, QString *error);

// Reads the table directory that starts right after the header; bytes holds
// exactly the directory (its entries and its CRC) and is read to its end.
// The record blocks must follow the directory one after the other and end
// with the file (fileSize).
bool readDirectory(const QByteArray &bytes, quint32 tableCount, quint64 fileSize,
                   QVector<TableEntry> *tables, QString *error);

// Walks a table's record block: each record's length must be exactly the
// sum of its values, each value must fit into its record, the block must
// hold exactly recordCount records and nothing after them. offsets receives
// where each record's values start.
bool indexRecords(const TableEntry &table, const QByteArray &block, QVector<qsizetype> *offsets,
                  QString *error);

// The values of a record that indexRecords accepted, read at its offset.
// valueOffsets finds where each of the record's values starts (-1 for a
// value that does not fit, which an accepted record never has).
QVector<qsizetype> valueOffsets(const TableEntry &table, const QByteArray &block, qsizetype recordStart);
QByteArray readString(const QByteArray &block, qsizetype at);
qint16 readShort(const QByteArray &block, qsizetype at);
qint32 readLong(const QByteArray &block, qsizetype at);
DateParts readDate(const QByteArray &block, qsizetype at);

// Little-endian appenders for writers.
void putU8(QByteArray &out, quint8 v);
void putU16(QByteArray &out, quint16 v);
void putU32(QByteArray &out, quint32 v);
void putU64(QByteArray &out, quint64 v);

} // namespace Vdb
