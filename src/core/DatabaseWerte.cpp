// Database's column values: the written form of a date and the date
// conditions asked of the engine.
#include "Database.h"

#include "DBWerte.h"

#include <algorithm>

QVariant Database::dateValue(const QDateTime &date) const
{
    // Bound as text on both engines; the server casts it to TIMESTAMP.
    return DBWerte::dateText(date);
}

// On the server, the first time stamp readDate does not read as empty and
// the first one the driver no longer reads as a date (five-digit years). A
// local file asks mv_day, which reads each value as the program does.
static const char *const kErsterTag = "1716-01-01 00:00:00";
static const char *const kNachDemLetzten = "10000-01-01 00:00:00";

QString Database::dateMayBeEmpty(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(%1 is null or %1 < ? or %1 >= ?)").arg(column);
    }
    return QStringLiteral("(mv_day(%1) is null)").arg(column);
}

QString Database::dateMayBeSet(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(%1 >= ? and %1 < ?)").arg(column);
    }
    return QStringLiteral("(mv_day(%1) is not null)").arg(column);
}

QString Database::emptyDateTest(const QString &column, QVariantList &values) const
{
    return dateMayBeEmpty(column, values);
}

bool Database::isEmptyDateAnswer(const QVariant &answer) const
{
    return answer.toBool();
}

QString Database::dayNumber(const QString &column, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        // Julian day 2451545 is 2000-01-01.
        values << QString::fromLatin1(kErsterTag) << QString::fromLatin1(kNachDemLetzten);
        return QStringLiteral("(case when %1 >= ? and %1 < ? then cast(%1 as date) - date '2000-01-01' + 2451545 end)")
            .arg(column);
    }
    return QStringLiteral("mv_day(%1)").arg(column);
}

QString Database::dayBetween(const QString &column, qint64 firstDay, qint64 lastDay, QVariantList &values) const
{
    if (m_engine == Engine::PostgreSQL) {
        // The server compares its time stamps: from the first day's
        // midnight to the midnight after the last day, within the years the
        // program reads as dates.
        const qint64 erster = std::max(firstDay, QDate(1716, 1, 1).toJulianDay());
        const qint64 nachDemLetzten = std::min(lastDay + 1, QDate(10000, 1, 1).toJulianDay());
        auto mitternacht = [](qint64 tag) {
            return tag >= QDate(10000, 1, 1).toJulianDay()
                       ? QString::fromLatin1(kNachDemLetzten)
                       : QDate::fromJulianDay(tag).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        };
        values << mitternacht(erster) << mitternacht(std::max(erster, nachDemLetzten));
        return QStringLiteral("(%1 >= ? and %1 < ?)").arg(column);
    }
    values << firstDay << lastDay;
    return QStringLiteral("(mv_day(%1) between ? and ?)").arg(column);
}

