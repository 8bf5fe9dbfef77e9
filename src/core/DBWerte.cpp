// Column values as the program reads and writes them: the shared pair of
// date functions and whole numbers as SQLite's CAST reads them.
#include "DBWerte.h"

#include "GespeichertesDatum.h"
#include "util/Clock.h"

#include <limits>

namespace {

// Fast path for the stored text form: only a QString in the exact form storedDateForm accepts
// yields fields; any other type or text returns false so the caller falls back.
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

namespace DBWerte {

// --- dates -----------------------------------------------------------------

QDateTime emptyDate()
{
    return Clock::naive(QDate(1715, 1, 1), QTime(0, 0));
}

bool isEmptyDate(const QDateTime &date)
{
    // Years up to 1715, not only the empty date itself, count as empty: 1700-06-01 is empty.
    return !date.isValid() || date.date().year() <= 1715;
}

QString dateText(const QDateTime &date)
{
    // An invalid or early date is written as 1715-01-01 00:00:00.
    const QDateTime d = isEmptyDate(date) ? emptyDate() : date;
    const QDate tag = d.date();
    // Outside years 1 to 9999 the four-digit field cannot hold the year, so toString writes it.
    if (tag.year() < 1 || tag.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The text toString gives for these years, written digit by digit: the
    // locale's formatting costs some thousand instructions a date, which an
    // import of many rows pays for every date it writes.
    const QTime zeit = d.time();
    const int felder[6] = {tag.year(), tag.month(), tag.day(), zeit.hour(), zeit.minute(), zeit.second()};
    // The separators after fields 0 to 4: '-', '-', ' ', ':', ':'.
    const char *const trenner = "-- ::";
    QString text(19, Qt::Uninitialized);
    QChar *z = text.data();
    for (int f = 0; f < 6; ++f) {
        const int stellen = f == 0 ? 4 : 2;
        // Digits are written right to left, padded: a month of 3 gives "03", the year 812 gives
        // "0812".
        for (int i = stellen - 1, wert = felder[f]; i >= 0; --i, wert /= 10)
            z[i] = QChar(u'0' + wert % 10);
        z += stellen;
        if (f < 5)
            *z++ = QLatin1Char(trenner[f]);
    }
    return text;
}

// Order: NULL or invalid gives the empty date; then the stored text form; then by type; any other
// text tries "yyyy-MM-dd HH:mm:ss", then ISO ("2024-03-05T07:08:09"), then a bare day at midnight.
QDateTime readDate(const QVariant &value)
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

// The stored text form gives the day without building a QDateTime; other values go through
// readDate.
QDate readDay(const QVariant &value)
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

// --- whole numbers ---------------------------------------------------------

qint64 leadingInteger(const QString &text)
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
        // Checked before multiplying: with limit 9223372036854775807 and digit 8, (limit-8)/10 is
        // 922337203685477579, so a value of 922337203685477580 saturates while digit 7 still fits
        // exactly.
        if (value > (limit - digit) / 10) {
            // A negative overflow gives the minimum, so "-9223372036854775808" reads exactly.
            return negative ? std::numeric_limits<qint64>::min() : limit;
        }
        value = value * 10 + digit;
        ++i;
    }
    return negative ? -value : value;
}

int leadingInt(const QString &text)
{
    const qint64 v = leadingInteger(text);
    // "99999999999" gives 2147483647.
    return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
}

int readInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Integer types are taken as stored, narrowed by toInt.
        return value.toInt();
    default:
        // Anything else goes through its text: "2.7" gives 2, "abc" or NULL gives 0.
        return int(leadingInteger(value.toString()));
    }
}

} // namespace DBWerte
