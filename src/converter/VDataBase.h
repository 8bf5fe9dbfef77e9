#pragma once

#include "converter/VdbFormat.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The version-1 database engine: reads the files of the previous generation
// (".vdb", layout in docs/vdb-format.md) through the few calls the converter
// makes - start the engine, open a file with its key, select a whole table,
// and step through the records with typed fields.
//
// A file that is damaged, cut short or written with another key does not
// open; a table whose records are damaged yields no cursor and sets the
// database's error. Nothing here trusts a length read from the file.

namespace VEngine {
// Starts the engine with a cache of that many bytes. 0 on success, any other
// value when the engine cannot run (a cache size of 0 or less).
int Init(qint64 cacheBytes);
bool IsInitialised();
} // namespace VEngine

class VCursor;

// A field of a cursor; its value follows the cursor's current record.
class VField
{
public:
    virtual ~VField() = default;

protected:
    VField(const VCursor &cursor, int index) : m_cursor(cursor), m_index(index) {}
    qsizetype at() const; // where the value lies in the block, -1 when no record
    const QByteArray &block() const;

    const VCursor &m_cursor;
    int m_index;
    friend class VCursor;
};

// A string field: its value is the stored bytes (Mac Roman text).
class VStringField : public VField
{
public:
    QByteArray Value() const;

private:
    using VField::VField;
    friend class VCursor;
};

class VShortField : public VField
{
public:
    qint16 Value() const;

private:
    using VField::VField;
    friend class VCursor;
};

class VLongField : public VField
{
public:
    qint32 Value() const;

private:
    using VField::VField;
    friend class VCursor;
};

// A date field: year, month and day as stored, without a time of day.
class VDateField : public VField
{
public:
    int Year() const;
    int Month() const;
    int Day() const;

private:
    using VField::VField;
    friend class VCursor;
};

// The result of a select: every record of one table, read forward. A new
// cursor stands on the first record.
class VCursor
{
public:
    ~VCursor();
    VCursor(const VCursor &) = delete;
    VCursor &operator=(const VCursor &) = delete;

    qint64 RecordCount() const { return m_offsets.size(); }
    // The current record's field of that name (letter case ignored) and
    // kind; null when the table has no such field or it is of another kind.
    const VStringField *StringField(const QString &name) const;
    const VShortField *ShortField(const QString &name) const;
    const VLongField *LongField(const QString &name) const;
    const VDateField *DateField(const QString &name) const;
    // Moves to the next record: true when there was one.
    bool NextRecord();

    QString TableName() const;

private:
    friend class VDataBase;
    friend class VField;
    VCursor(Vdb::TableEntry table, QByteArray block, QVector<qsizetype> offsets);
    const VField *field(const QString &name, Vdb::Kind kind) const;
    qsizetype valueAt(int index) const;

    Vdb::TableEntry m_table;
    QByteArray m_block;
    QVector<qsizetype> m_offsets; // start of each record's values
    int m_current = 0;
    QVector<qsizetype> m_values;  // where each value of the current record starts
    std::vector<std::unique_ptr<VField>> m_fields;
    void loadCurrent();
};

class VDataBase
{
public:
    // What the last operation ran into.
    enum class Fehler {
        Keiner,       // none
        NichtOffen,   // the database is not open
        Abfrage,      // a query this engine does not understand
        KeineTabelle, // the query names a table the file does not hold
        Beschaedigt,  // the file or a table's records are damaged
        Schluessel,   // the file was written with another key
    };

    VDataBase();
    ~VDataBase();
    VDataBase(const VDataBase &) = delete;
    VDataBase &operator=(const VDataBase &) = delete;

    // The key of the file; set before Open.
    void SetEncryption(const QString &key);
    // Opens a version-1 file read-only. False when the engine is not
    // started, the file cannot be read, is no version-1 file, is damaged or
    // cut short, or was written with another key.
    bool Open(const QString &path);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

    // Understands "select * from <table>" (keywords and the table name in
    // any letter case, an optional ";"). The cursor codes are accepted as
    // given; every cursor reads forward and cannot write. Null when the
    // query is not understood, the table does not exist or its records are
    // damaged; LetzterFehler() tells which.
    std::unique_ptr<VCursor> SqlSelect(const QString &query, int cursorLocation = 2,
                                       int cursorType = 3, int direction = 2);

    Fehler LetzterFehler() const { return m_fehler; }
    QString ErrorText() const { return m_errorText; }
    QStringList TableNames() const;

private:
    bool setFehler(Fehler fehler, const QString &text);

    QString m_key;
    QFile m_file;
    quint64 m_fileSize = 0;
    QVector<Vdb::TableEntry> m_tables;
    Fehler m_fehler = Fehler::Keiner;
    QString m_errorText;
};
