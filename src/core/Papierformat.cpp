#include "Papierformat.h"

#include <QHash>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>

namespace Papierformat {

namespace {

QString Zahl(qreal v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QString Text(const QPageLayout &layout)
{
    const QPageSize seite = layout.pageSize();
    QString groesse;
    if (seite.id() != QPageSize::Custom) {
        groesse = seite.key();
    } else {
        const QSizeF mm = seite.size(QPageSize::Millimeter);
        groesse = Zahl(mm.width()) + QLatin1Char('x') + Zahl(mm.height());
    }
    const QMarginsF r = layout.margins(QPageLayout::Millimeter);
    return QStringLiteral("size=") + groesse + QStringLiteral(";orientation=")
           + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                             : QStringLiteral("portrait"))
           + QStringLiteral(";units=mm;margins=") + Zahl(r.left()) + QLatin1Char(',') + Zahl(r.top())
           + QLatin1Char(',') + Zahl(r.right()) + QLatin1Char(',') + Zahl(r.bottom());
}

bool Lese(const QString &text, QPageLayout &layout)
{
    QHash<QString, QString> werte;
    for (const QString &teil : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int gleich = teil.indexOf(QLatin1Char('='));
        if (gleich <= 0)
            return false;
        werte.insert(teil.left(gleich).trimmed(), teil.mid(gleich + 1).trimmed());
    }
    if (werte.value(QStringLiteral("units")) != QLatin1String("mm"))
        return false;

    QPageSize seite;
    const QString groesse = werte.value(QStringLiteral("size"));
    const QStringList wh = groesse.split(QLatin1Char('x'));
    bool okB = false, okH = false;
    if (wh.size() == 2) {
        const qreal b = wh[0].toDouble(&okB);
        const qreal h = wh[1].toDouble(&okH);
        if (okB && okH && b > 0 && h > 0)
            seite = QPageSize(QSizeF(b, h), QPageSize::Millimeter);
    }
    if (!seite.isValid()) {
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            if (QPageSize::key(QPageSize::PageSizeId(id)) == groesse) {
                seite = QPageSize(QPageSize::PageSizeId(id));
                break;
            }
        }
    }
    if (!seite.isValid())
        return false;

    const QString richtung = werte.value(QStringLiteral("orientation"));
    if (richtung != QLatin1String("portrait") && richtung != QLatin1String("landscape"))
        return false;

    const QStringList r = werte.value(QStringLiteral("margins")).split(QLatin1Char(','));
    if (r.size() != 4)
        return false;
    qreal m[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        m[i] = r[i].toDouble(&ok);
        if (!ok || m[i] < 0)
            return false;
    }
    QPageLayout neu(seite,
                    richtung == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(m[0], m[1], m[2], m[3]), QPageLayout::Millimeter);
    if (!neu.isValid())
        return false;
    layout = neu;
    return true;
}

} // namespace Papierformat
