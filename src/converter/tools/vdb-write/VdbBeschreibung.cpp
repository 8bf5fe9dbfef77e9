/*
 * Turns a JSON description of tables, with their fields and records, into a VdbBeschreibung for
 * the writer. ausDatei reads the file and passes the bytes to ausJson, which checks the top-level
 * object and hands each table to readTable. readTable checks the schema and converts each record
 * value through readValue into a VdbWert according to the field's kind. The first problem stops
 * the whole read and is reported with where it happened, such as "table 2" or "table t, record 3,
 * name". A "comment" key is ignored on every object. Table and field names must pass
 * Vdb::isValidName and be unique regardless of letter case, the same rules readDirectory enforces
 * when it reads the file.
 */
#include "VdbBeschreibung.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include <cmath>
#include <limits>

namespace {

// Example: where "table 1" with text "a table is an object" gives "table 1: a table is an object";
// an empty where leaves the text alone.
bool fail(QString *error, const QString &where, const QString &text)
{
    if (error)
        *error = where.isEmpty() ? text : where + QStringLiteral(": ") + text;
    return false;
}

// Reports only the first unknown key. "comment" is allowed on every object, whatever the list
// says.
bool onlyKeys(const QJsonObject &o, const QStringList &allowed, const QString &where, QString *error)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() != QLatin1String("comment") && !allowed.contains(it.key()))
            return fail(error, where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
    return true;
}

// JSON numbers arrive as doubles, so 2.5, infinities and NaN are refused here, and so is a quoted
// number such as "5". Example: 32768 fails the short range -32768..32767.
bool wholeNumber(const QJsonValue &v, qint64 low, qint64 high, qint64 *out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < double(low) || d > double(high))
        return false;
    *out = qint64(d);
    return true;
}

// Text is encoded to Mac Roman bytes, and a character that Mac Roman lacks is an error. An object
// {"hex": ...} gives raw bytes instead, with spaces removed first, so "4D 56" yields two bytes and
// an empty hex string yields no bytes.
bool readString(const QJsonValue &v, QByteArray *out, const QString &where, QString *error)
{
    if (v.isString()) {
        QStringEncoder encoder("macintosh");
        if (!encoder.isValid())
            return fail(error, where, QStringLiteral("the Mac Roman converter is not available"));
        const QByteArray bytes = encoder.encode(v.toString());
        if (encoder.hasError())
            return fail(error, where, QStringLiteral("the text has a character Mac Roman cannot hold"));
        *out = bytes;
        return true;
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (!onlyKeys(o, {QStringLiteral("hex")}, where, error))
            return false;
        const QString hex = o.value(QLatin1String("hex")).toString().remove(QLatin1Char(' '));
        static const QRegularExpression hexDigits(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
        // isString is checked as well, because a missing "hex" turns into an empty string that the
        // pattern would accept.
        if (!o.value(QLatin1String("hex")).isString() || !hexDigits.match(hex).hasMatch())
            return fail(error, where, QStringLiteral("\"hex\" needs pairs of hexadecimal digits"));
        *out = QByteArray::fromHex(hex.toLatin1());
        return true;
    }
    return fail(error, where, QStringLiteral("a string needs a text or {\"hex\": ...}"));
}

bool readDate(const QJsonValue &v, Vdb::DateParts *out, const QString &where, QString *error)
{
    qint64 parts[3] = {0, 0, 0};
    if (v.isString()) {
        // The pattern only limits the number of digits: a five-digit year matches here and is
        // refused by the range check below when it lies above 32767.
        static const QRegularExpression form(QStringLiteral("^(-?\\d{1,5})-(\\d{1,3})-(\\d{1,3})$"));
        const QRegularExpressionMatch m = form.match(v.toString());
        if (!m.hasMatch())
            return fail(error, where, QStringLiteral("a date needs the form yyyy-mm-dd"));
        for (int i = 0; i < 3; ++i)
            parts[i] = m.captured(i + 1).toLongLong();
    } else if (v.isArray() && v.toArray().size() == 3) {
        const QJsonArray a = v.toArray();
        for (int i = 0; i < 3; ++i) {
            // The halved bounds keep the converted double well inside the range of qint64,
            // whatever the JSON holds.
            if (!wholeNumber(a.at(i), std::numeric_limits<qint64>::min() / 2,
                             std::numeric_limits<qint64>::max() / 2, &parts[i]))
                return fail(error, where, QStringLiteral("a date's parts are whole numbers"));
        }
    } else {
        return fail(error, where, QStringLiteral("a date needs \"yyyy-mm-dd\" or [year, month, day]"));
    }
    // Month and day are only limited to one byte each, not checked against the calendar, so 0-0-0
    // can be written as an empty date.
    if (parts[0] < -32768 || parts[0] > 32767 || parts[1] < 0 || parts[1] > 255 || parts[2] < 0
        || parts[2] > 255)
        return fail(error, where, QStringLiteral("the year must lie in -32768..32767, month and day in 0..255"));
    out->year = qint16(parts[0]);
    out->month = quint8(parts[1]);
    out->day = quint8(parts[2]);
    return true;
}

// Shorts and longs both end up in zahl as a qint32, so a short's range is enforced only by
// wholeNumber. The final return false is reached only for a kind outside the four.
bool readValue(const QJsonValue &v, Vdb::Kind kind, VdbWert *out, const QString &where, QString *error)
{
    qint64 n = 0;
    switch (kind) {
    case Vdb::Kind::String:
        return readString(v, &out->text, where, error);
    case Vdb::Kind::Short:
        if (!wholeNumber(v, -32768, 32767, &n))
            return fail(error, where, QStringLiteral("a short needs a whole number in -32768..32767"));
        out->zahl = qint32(n);
        return true;
    case Vdb::Kind::Long:
        if (!wholeNumber(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n))
            return fail(error, where, QStringLiteral("a long needs a whole number of 32 bits"));
        out->zahl = qint32(n);
        return true;
    case Vdb::Kind::Date:
        return readDate(v, &out->datum, where, error);
    }
    return false;
}

bool readTable(const QJsonValue &value, const QString &where, VdbTabelle *out, QString *error)
{
    if (!value.isObject())
        return fail(error, where, QStringLiteral("a table is an object"));
    const QJsonObject o = value.toObject();
    if (!onlyKeys(o, {QStringLiteral("name"), QStringLiteral("fields"), QStringLiteral("records")}, where, error))
        return false;

    VdbTabelle t;
    t.name = o.value(QLatin1String("name")).toString().toLatin1();
    if (!o.value(QLatin1String("name")).isString() || !Vdb::isValidName(t.name))
        return fail(error, where, QStringLiteral("a table needs a \"name\" of 1 to 255 printable ASCII characters"));
    const QString tableWhere = QStringLiteral("table %1").arg(QString::fromLatin1(t.name));

    // A "fields" entry that is missing or not an array becomes an empty array and fails the count
    // check.
    const QJsonArray fields = o.value(QLatin1String("fields")).toArray();
    if (fields.isEmpty() || fields.size() > 1000)
        return fail(error, tableWhere, QStringLiteral("\"fields\" needs 1 to 1000 [name, kind] pairs"));
    QSet<QByteArray> names;
    for (int i = 0; i < fields.size(); ++i) {
        const QJsonArray pair = fields.at(i).toArray();
        Vdb::Field f;
        f.name = pair.at(0).toString().toLatin1();
        const QString fieldWhere = QStringLiteral("%1, field %2").arg(tableWhere).arg(i + 1);
        // pair.size() is tested before the name is trusted, because at() on a shorter array yields
        // an undefined value.
        if (pair.size() != 2 || !pair.at(0).isString() || !Vdb::isValidName(f.name))
            return fail(error, fieldWhere, QStringLiteral("a field is [name, kind] with a name of printable ASCII"));
        if (!Vdb::kindFromName(pair.at(1).toString(), &f.kind))
            return fail(error, fieldWhere, QStringLiteral("the kind is one of string, short, long, date"));
        // Compared in lower case, the same way readDirectory refuses such duplicates in the file.
        if (names.contains(f.name.toLower()))
            return fail(error, fieldWhere, QStringLiteral("the name \"%1\" is taken").arg(QString::fromLatin1(f.name)));
        names.insert(f.name.toLower());
        t.fields.append(f);
    }

    const QJsonValue records = o.value(QLatin1String("records"));
    // "records" may be left out, which gives a table with no records; any value other than an
    // array is refused.
    if (!records.isUndefined() && !records.isArray())
        return fail(error, tableWhere, QStringLiteral("\"records\" is a list"));
    const QJsonArray list = records.toArray();
    for (int r = 0; r < list.size(); ++r) {
        const QString recordWhere = QStringLiteral("%1, record %2").arg(tableWhere).arg(r + 1);
        if (!list.at(r).isObject())
            return fail(error, recordWhere, QStringLiteral("a record is an object"));
        const QJsonObject rec = list.at(r).toObject();
        // Values are held in field order. A field that a record leaves out keeps a
        // default-constructed VdbWert.
        QVector<VdbWert> values(t.fields.size());
        for (auto it = rec.begin(); it != rec.end(); ++it) {
            if (it.key() == QLatin1String("comment"))
                continue;
            // Record keys are matched case-sensitively against field names, unlike the duplicate
            // check on the names themselves.
            const int index = [&] {
                for (int i = 0; i < t.fields.size(); ++i) {
                    if (QString::fromLatin1(t.fields.at(i).name) == it.key())
                        return i;
                }
                return -1;
            }();
            if (index < 0)
                return fail(error, recordWhere, QStringLiteral("the table has no field \"%1\"").arg(it.key()));
            const QString valueWhere = QStringLiteral("%1, %2").arg(recordWhere, it.key());
            if (!readValue(it.value(), t.fields.at(index).kind, &values[index], valueWhere, error))
                return false;
        }
        t.records.append(values);
    }
    *out = t;
    return true;
}

} // namespace

// A missing "tables" becomes an empty array, so a description with no tables is accepted.
bool VdbBeschreibung::ausJson(const QByteArray &json, VdbBeschreibung *out, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull())
        return fail(error, QString(),
                    QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(error, QString(), QStringLiteral("the description is a JSON object"));
    const QJsonObject o = doc.object();
    if (!onlyKeys(o, {QStringLiteral("tables")}, QString(), error))
        return false;
    const QJsonArray tables = o.value(QLatin1String("tables")).toArray();
    // The same limit readHeader later enforces on the file's table count.
    if (qsizetype(tables.size()) > qsizetype(Vdb::kMaxTables))
        return fail(error, QString(), QStringLiteral("too many tables"));

    VdbBeschreibung result;
    QSet<QByteArray> names;
    for (int i = 0; i < tables.size(); ++i) {
        VdbTabelle t;
        if (!readTable(tables.at(i), QStringLiteral("table %1").arg(i + 1), &t, error))
            return false;
        // The name comes from readTable, so a name that differs only in letter case from an
        // earlier table is refused.
        if (names.contains(t.name.toLower()))
            return fail(error, QStringLiteral("table %1").arg(QString::fromLatin1(t.name)),
                        QStringLiteral("the name is taken"));
        names.insert(t.name.toLower());
        result.tables.append(t);
    }
    *out = result;
    return true;
}

// Only a failure to open is prefixed with the path; errors in the JSON carry their own location.
bool VdbBeschreibung::ausDatei(const QString &path, VdbBeschreibung *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, path, f.errorString());
    return ausJson(f.readAll(), out, error);
}
