#include "SqliteFunktionen.h"

#include "Database.h"
#include "DBWerte.h"
#include "GespeichertesDatum.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace SqliteFunktionen {

namespace {

using GespeichertesDatum::Felder;
using GespeichertesDatum::storedDateForm;

// The source id the program's SQLite library is taken to have; tests set
// another (SetzeBibliothekFuerTest).
QString g_sqliteQuelle;

// The SQL function mv_day(value) of every local connection: readDay of the
// value as its Julian day number, NULL where readDay gives no day. The value
// is taken as Qt's driver hands a column over (a text as UTF-16, an integer
// as qint64, a real as double, a blob as bytes), so the engine answers what
// the program would read from the row; the stored text form is read from
// its bytes at once.
void sqlDay(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *v = arguments[0];
    QDate day;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        day = DBWerte::readDay(QVariant(qint64(sqlite3_value_int64(v))));
        break;
    case SQLITE_FLOAT:
        day = DBWerte::readDay(QVariant(sqlite3_value_double(v)));
        break;
    case SQLITE_BLOB: {
        const char *data = static_cast<const char *>(sqlite3_value_blob(v));
        day = DBWerte::readDay(QVariant(QByteArray(data, sqlite3_value_bytes(v))));
        break;
    }
    default: {
        const unsigned char *bytes = sqlite3_value_text(v);
        Felder f;
        if (bytes && storedDateForm(bytes, sqlite3_value_bytes(v), f)) {
            if (f.y > 1715)
                day = QDate(f.y, f.m, f.d);
        } else {
            const QChar *text = static_cast<const QChar *>(sqlite3_value_text16(v));
            day = DBWerte::readDay(QVariant(QString(text, sqlite3_value_bytes16(v) / int(sizeof(QChar)))));
        }
        break;
    }
    }
    if (day.isValid())
        sqlite3_result_int64(context, day.toJulianDay());
    else
        sqlite3_result_null(context);
}

} // namespace

sqlite3 *Handle(const QSqlDatabase &c)
{
    if (!c.isValid() || !c.driver())
        return nullptr;
    const QVariant handle = c.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.constData())
               : nullptr;
}

namespace {


QString programmSqliteQuelle()
{
    return g_sqliteQuelle.isEmpty() ? QString::fromLatin1(sqlite3_sourceid()) : g_sqliteQuelle;
}

// The program's SQL functions are defined through the driver's sqlite3
// handle by the SQLite library the program is linked with. That is right
// only while Qt's SQLite driver runs on that very library: a handle of
// another SQLite build has another layout. The driver's connection names
// its library (sqlite_source_id(): version, date and check-in), which must
// be the program's before the handle is touched.
bool pruefeSqliteBibliothek(const QSqlDatabase &c, QString *text)
{
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("select sqlite_source_id()")) || !q.next()) {
        *text = QStringLiteral("Qt's SQLite driver did not name its SQLite library: ") + FehlerText(q.lastError());
        return false;
    }
    const QString treiber = q.value(0).toString();
    const QString programm = programmSqliteQuelle();
    if (treiber == programm)
        return true;
    *text = QStringLiteral("Qt's SQLite driver runs on another SQLite library (%1) than the program (%2), so the "
                           "program cannot work with local database files. Install the program and Qt's SQLite "
                           "driver built for the same SQLite library.")
                .arg(treiber, programm);
    return false;
}

} // namespace

bool Definiere(const QSqlDatabase &c, QString *text)
{
    if (!pruefeSqliteBibliothek(c, text))
        return false;
    sqlite3 *db = Handle(c);
    if (!db) {
        *text = QStringLiteral("The SQLite driver gave no connection handle.");
        return false;
    }
    if (sqlite3_create_function_v2(db, "mv_day", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   sqlDay, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        *text = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // The driver's connection answers through the function: it reached the
    // connection the driver uses.
    QSqlQuery probe(c);
    if (!probe.exec(QStringLiteral("select mv_day('2000-01-01 00:00:00')")) || !probe.next()
        || probe.value(0).toLongLong() != 2451545) {
        *text = QStringLiteral("The program's SQL functions do not work on Qt's SQLite driver: ")
                + FehlerText(probe.lastError());
        return false;
    }
    return true;
}

void SetzeBibliothekFuerTest(const QString &sourceId)
{
    g_sqliteQuelle = sourceId;
}

QString FehlerText(const QSqlError &e)
{
    QString t = e.text().simplified();
    if (t.isEmpty())
        t = QStringLiteral("unknown database error");
    return t;
}

} // namespace SqliteFunktionen
