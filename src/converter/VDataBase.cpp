/*
 * Reads version-1 database files without changing them. VEngine::Init must run first; Open then
 * checks the header, the key and the table directory. SqlSelect loads one table's block, checks
 * its length and CRC, indexes its records and hands the block to a VCursor. The cursor owns the
 * block and one field object per table field, made by kind; each field reads its value for the
 * current record through the offsets loadCurrent computes. Every VDataBase call that can fail
 * records a Fehler and a text through setFehler, for callers to read afterwards.
 */
#include "VDataBase.h"

#include <QFileInfo>
#include <QRegularExpression>

// --- engine ----------------------------------------------------------------

namespace {
// Set by a successful Init and never cleared; Open refuses to work while it is false.
bool g_initialised = false;
}

namespace VEngine {

int Init(qint64 cacheBytes)
{
    // The cache size is checked but not otherwise used here; 1 signals failure and 0 success.
    if (cacheBytes <= 0)
        return 1;
    g_initialised = true;
    return 0;
}

bool IsInitialised()
{
    return g_initialised;
}

} // namespace VEngine

// --- fields ----------------------------------------------------------------

qsizetype VField::at() const
{
    // The byte position of this field's value in the block for the current record, or -1 when
    // there is none.
    return m_cursor.valueAt(m_index);
}

const QByteArray &VField::block() const
{
    return m_cursor.m_block;
}

QByteArray VStringField::Value() const
{
    const qsizetype p = at();
    // With no current record or no value, a string reads as empty and each numeric kind below as
    // 0.
    return p < 0 ? QByteArray() : Vdb::readString(block(), p);
}

qint16 VShortField::Value() const
{
    const qsizetype p = at();
    return p < 0 ? 0 : Vdb::readShort(block(), p);
}

qint32 VLongField::Value() const
{
    const qsizetype p = at();
    return p < 0 ? 0 : Vdb::readLong(block(), p);
}

// Each part decodes the date again. A field without a value gives year 0, which KorrigiereDatum
// treats as an early year.
int VDateField::Year() const
{
    const qsizetype p = at();
    return p < 0 ? 0 : Vdb::readDate(block(), p).year;
}

int VDateField::Month() const
{
    const qsizetype p = at();
    return p < 0 ? 0 : Vdb::readDate(block(), p).month;
}

int VDateField::Day() const
{
    const qsizetype p = at();
    return p < 0 ? 0 : Vdb::readDate(block(), p).day;
}

// --- cursor ----------------------------------------------------------------

VCursor::VCursor(Vdb::TableEntry table, QByteArray block, QVector<qsizetype> offsets)
    : m_table(std::move(table)), m_block(std::move(block)), m_offsets(std::move(offsets))
{
    // Creates one field object per table field at the same index, so field can return m_fields by
    // the directory index. The fields refer back to this cursor, which must outlive them and
    // anything holding their pointers.
    for (int i = 0; i < m_table.fields.size(); ++i) {
        switch (m_table.fields.at(i).kind) {
        case Vdb::Kind::String:
            m_fields.emplace_back(new VStringField(*this, i));
            break;
        case Vdb::Kind::Short:
            m_fields.emplace_back(new VShortField(*this, i));
            break;
        case Vdb::Kind::Long:
            m_fields.emplace_back(new VLongField(*this, i));
            break;
        case Vdb::Kind::Date:
            m_fields.emplace_back(new VDateField(*this, i));
            break;
        }
    }
    // Loads the record at m_current, so values can be read without a first NextRecord.
    loadCurrent();
}

VCursor::~VCursor() = default;

QString VCursor::TableName() const
{
    return QString::fromLatin1(m_table.name);
}

void VCursor::loadCurrent()
{
    m_values.clear();
    // Before the start, past the end, or with no records, m_values stays empty and every field
    // reads its default.
    if (m_current < 0 || m_current >= m_offsets.size())
        return;
    m_values = Vdb::valueOffsets(m_table, m_block, m_offsets.at(m_current));
}

qsizetype VCursor::valueAt(int index) const
{
    if (index < 0 || index >= m_values.size())
        return -1;
    return m_values.at(index);
}

const VField *VCursor::field(const QString &name, Vdb::Kind kind) const
{
    // fieldIndex compares names as Latin-1 bytes. A name found with another kind counts as
    // missing, which keeps the static_casts below matching the object the constructor made for
    // that kind.
    const int index = m_table.fieldIndex(name.toLatin1());
    if (index < 0 || m_table.fields.at(index).kind != kind)
        return nullptr;
    return m_fields.at(size_t(index)).get();
}

const VStringField *VCursor::StringField(const QString &name) const
{
    return static_cast<const VStringField *>(field(name, Vdb::Kind::String));
}

const VShortField *VCursor::ShortField(const QString &name) const
{
    return static_cast<const VShortField *>(field(name, Vdb::Kind::Short));
}

const VLongField *VCursor::LongField(const QString &name) const
{
    return static_cast<const VLongField *>(field(name, Vdb::Kind::Long));
}

const VDateField *VCursor::DateField(const QString &name) const
{
    return static_cast<const VDateField *>(field(name, Vdb::Kind::Date));
}

bool VCursor::NextRecord()
{
    // At the end the cursor moves one past the last record and clears the values, so repeated
    // calls keep returning false.
    if (m_current + 1 >= m_offsets.size()) {
        m_current = int(m_offsets.size());
        m_values.clear();
        return false;
    }
    ++m_current;
    loadCurrent();
    return true;
}

// --- database --------------------------------------------------------------

VDataBase::VDataBase() = default;

VDataBase::~VDataBase()
{
    Close();
}

void VDataBase::SetEncryption(const QString &key)
{
    m_key = key;
}

bool VDataBase::setFehler(Fehler fehler, const QString &text)
{
    m_fehler = fehler;
    m_errorText = text;
    // Returns true only for Keiner, so return setFehler(...) gives the caller false on every
    // error.
    return fehler == Fehler::Keiner;
}

bool VDataBase::Open(const QString &path)
{
    // Closes first so a second Open on the same object starts fresh; the error is cleared only
    // afterwards.
    Close();
    setFehler(Fehler::Keiner, QString());
    if (!VEngine::IsInitialised())
        return setFehler(Fehler::NichtOffen, QStringLiteral("The engine is not started."));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return setFehler(Fehler::NichtOffen, QStringLiteral("The file does not exist."));
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return setFehler(Fehler::NichtOffen, QStringLiteral("The file cannot be read."));

    auto refuse = [this](Fehler fehler, const QString &text) {
        // Once the file has opened, every refusal closes it again and drops any tables.
        Close();
        return setFehler(fehler, text);
    };
    const qint64 size = m_file.size();
    if (size < Vdb::kHeaderSize)
        return refuse(Fehler::Beschaedigt, QStringLiteral("The file is not a version-1 database."));
    const QByteArray head = m_file.read(Vdb::kHeaderSize);
    QString error;
    Vdb::Header header;
    if (!Vdb::readHeader(head, quint64(size), &header, &error))
        return refuse(Fehler::Beschaedigt, error);
    // The key is checked before the directory is read, so a wrong key gives Schluessel rather than
    // a damaged-file error.
    if (Vdb::keyCheck(header.salt, m_key) != header.keyCheck)
        return refuse(Fehler::Schluessel, QStringLiteral("The file was written with another key."));
    // readHeader has checked the directory's length against the file's size.
    const QByteArray directory = m_file.read(qint64(header.directoryLength));
    if (directory.size() != qsizetype(header.directoryLength))
        return refuse(Fehler::Beschaedigt, QStringLiteral("The file cannot be read."));
    QVector<Vdb::TableEntry> tables;
    if (!Vdb::readDirectory(directory, header.tableCount, quint64(size), &tables, &error))
        return refuse(Fehler::Beschaedigt, error);
    // The size is kept so SqlSelect can detect a file whose size changed since Open.
    m_fileSize = quint64(size);
    m_tables = tables;
    return true;
}

void VDataBase::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_tables.clear();
    m_fileSize = 0;
}

QStringList VDataBase::TableNames() const
{
    QStringList names;
    for (const Vdb::TableEntry &t : m_tables)
        names << QString::fromLatin1(t.name);
    return names;
}

std::unique_ptr<VCursor> VDataBase::SqlSelect(const QString &query, int cursorLocation,
                                              int cursorType, int direction)
{
    Q_UNUSED(cursorLocation)
    Q_UNUSED(cursorType)
    Q_UNUSED(direction)
    if (!IsOpen()) {
        setFehler(Fehler::NichtOffen, QStringLiteral("The database is not open."));
        return nullptr;
    }
    // Only select * from one name is understood. The name is printable ASCII without spaces, an
    // optional semicolon and spaces may follow, and case is ignored; e.g. "SELECT * FROM
    // Projekte;" selects Projekte.
    static const QRegularExpression selectAll(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([!-~]+?)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = selectAll.match(query);
    if (!m.hasMatch()) {
        setFehler(Fehler::Abfrage, QStringLiteral("The query is not understood: %1").arg(query));
        return nullptr;
    }
    const QByteArray name = m.captured(1).toLatin1();
    const Vdb::TableEntry *table = nullptr;
    // Table names match case-insensitively; when two entries match, the later one is used.
    for (const Vdb::TableEntry &t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            table = &t;
    }
    if (!table) {
        // KeineTabelle is its own error so a caller can skip an absent table while still failing
        // on a damaged one.
        setFehler(Fehler::KeineTabelle,
                  QStringLiteral("The database has no table %1.").arg(QString::fromLatin1(name)));
        return nullptr;
    }

    // Open checked that the block lies inside the file; a file that has
    // shrunk since then gives a short read.
    const QString damaged = QStringLiteral("The table %1 is damaged.").arg(QString::fromLatin1(table->name));
    if (quint64(m_file.size()) != m_fileSize || !m_file.seek(qint64(table->offset))) {
        setFehler(Fehler::Beschaedigt, damaged);
        return nullptr;
    }
    QByteArray block = m_file.read(qint64(table->length));
    // A short read and a CRC mismatch both count as damage.
    if (quint64(block.size()) != table->length || Vdb::crc32(block) != table->crc) {
        setFehler(Fehler::Beschaedigt, damaged);
        return nullptr;
    }
    QVector<qsizetype> offsets;
    QString error;
    if (!Vdb::indexRecords(*table, block, &offsets, &error)) {
        setFehler(Fehler::Beschaedigt, error);
        return nullptr;
    }
    // Success clears the previous error, so LetzterFehler describes this call.
    setFehler(Fehler::Keiner, QString());
    return std::unique_ptr<VCursor>(new VCursor(*table, std::move(block), std::move(offsets)));
}
