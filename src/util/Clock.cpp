#include "Clock.h"

namespace {
QDateTime g_fixed;

const QDate &epoch1904()
{
    static const QDate d(1904, 1, 1);
    return d;
}

const qint64 kTag = 86400;
} // namespace

namespace Clock {

QDateTime now()
{
    if (g_fixed.isValid())
        return g_fixed;
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    return naive(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime &fixed)
{
    g_fixed = fixed.isValid() ? toNaive(fixed) : QDateTime();
}

void advance(qint64 seconds)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addSecs(seconds);
}

QDateTime naive(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QDateTime toNaive(const QDateTime &any)
{
    if (!any.isValid())
        return QDateTime();
    return naive(any.date(), any.time());
}

qint64 toSeconds1904(const QDateTime &naiveDate)
{
    if (!naiveDate.isValid())
        return 0;
    const qint64 days = epoch1904().daysTo(naiveDate.date());
    return days * kTag + naiveDate.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSeconds1904(qint64 seconds)
{
    // Whole days rounded down and the seconds of that day, without a
    // product that could leave the 64-bit range.
    qint64 days = seconds / kTag;
    qint64 rest = seconds % kTag;
    if (rest < 0) {
        --days;
        rest += kTag;
    }
    // Outside the years a date may have there is no date (it reads as empty).
    static const qint64 erster = epoch1904().daysTo(QDate(ErstesJahr, 1, 1));
    static const qint64 letzter = epoch1904().daysTo(QDate(LetztesJahr, 12, 31));
    if (days < erster || days > letzter)
        return QDateTime();
    return naive(epoch1904().addDays(days), QTime(0, 0).addSecs(int(rest)));
}

qint64 nowSeconds1904()
{
    return toSeconds1904(now());
}

} // namespace Clock
