#include "Clock.h"

namespace {
QDateTime g_fixed;

const QDate &epoch1904()
{
    static const QDate d(1904, 1, 1);
    return d;
}

// Floor division that also works for negative counts.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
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

bool isFixed()
{
    return g_fixed.isValid();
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
    return days * 86400 + naiveDate.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSeconds1904(qint64 seconds)
{
    const qint64 days = floorDiv(seconds, 86400);
    const qint64 rest = seconds - days * 86400;
    return naive(epoch1904().addDays(days), QTime(0, 0).addSecs(int(rest)));
}

qint64 nowSeconds1904()
{
    return toSeconds1904(now());
}

} // namespace Clock
