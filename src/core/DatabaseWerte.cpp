// Database's column values: the shared pair of date functions, the date
// conditions asked of the engine, and whole numbers as SQLite reads them.
#include "Database.h"

#include "GespeichertesDatum.h"
#include "util/Clock.h"

#include <algorithm>
#include <limits>

namespace {

bool storedDateText(const QVariant &value, QDate &date, QTime &time)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString s = value.toString();
    GespeichertesDatum::Felder f;
    if (!GespeichertesDatum::storedDateForm(s.utf16(), s.size(), f))
        return false;
    date = QDate(f.y, f.m, f.d);
    time = QTime(f.h, f.mi, f.se);
    return true;
}

} // namespace

// --- dates -----------------------------------------------------------------

QDateTime Database::emptyDate()
{
    return Clock::naive(QDate(1715, 1, 1), QTime(0, 0));
}

bool Database::isEmptyDate(const QDateTime &date)
{
    return !date.isValid() || date.date().year() <= 1715;
}

QString Database::dateText(const QDateTime &date)
{
    const QDateTime d = isEmptyDate(date) ? emptyDate() : date;
    const QDate tag = d.date();
    if (tag.year() < 1 || tag.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The text toString gives for these years, written digit by digit: the
    // locale's formatting costs some thousand instructions a date, which an
    // import of many rows pays for every date it writes.
    const QTime zeit = d.time();
    const int felder[6] = {tag.year(), tag.month(), tag.day(), zeit.hour(), zeit.minute(), zeit.second()};
    const char *const trenner = "-- ::";
    QString text(19, Qt::Uninitialized);
    QChar *z = text.data();
    for (int f = 0; f < 6; ++f) {
        const int stellen = f == 0 ? 4 : 2;
        for (int i = stellen - 1, wert = felder[f]; i >= 0; --i, wert /= 10)
            z[i] = QChar(u'0' + wert % 10);
        z += stellen;
        if (f < 5)
            *z++ = QLatin1Char(trenner[f]);
    }
    return text;
}

QVariant Database::dateValue(const QDateTime &date) const
{
    // Bound as text on both engines; the server casts it to TIMESTAMP.
    return dateText(date);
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

QDateTime Database::readDate(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return emptyDate();
    QDate storedDay;
    QTime storedTime;
    if (storedDateText(value, storedDay, storedTime))
        return storedDay.year() <= 1715 ? emptyDate() : Clock::naive(storedDay, storedTime);
    QDateTime d;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        d = Clock::toNaive(value.toDateTime());
        break;
    case QMetaType::QDate:
        d = Clock::naive(value.toDate());
        break;
    default: {
        const QString text = value.toString().trimmed();
        d = Clock::toNaive(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!d.isValid())
            d = Clock::toNaive(QDateTime::fromString(text, Qt::ISODate));
        if (!d.isValid())
            d = Clock::naive(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        break;
    }
    }
    if (isEmptyDate(d))
        return emptyDate();
    return d;
}

QDate Database::readDay(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QDate();
    QDate storedDay;
    QTime storedTime;
    if (storedDateText(value, storedDay, storedTime))
        return storedDay.year() <= 1715 ? QDate() : storedDay;
    const QDateTime d = readDate(value);
    return isEmptyDate(d) ? QDate() : d.date();
}

qint64 Database::leadingInteger(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    const qint64 limit = std::numeric_limits<qint64>::max();
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        const int digit = text.at(i).unicode() - '0';
        if (value > (limit - digit) / 10) {
            return negative ? std::numeric_limits<qint64>::min() : limit;
        }
        value = value * 10 + digit;
        ++i;
    }
    return negative ? -value : value;
}

int Database::leadingInt(const QString &text)
{
    const qint64 v = leadingInteger(text);
    return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
}

int Database::readInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return value.toInt();
    default:
        return int(leadingInteger(value.toString()));
    }
}
