/*
 * Converts a page layout to and from the preference's text: ZuText writes the marker and key=value
 * fields joined by ";", and AusText splits them, checks each field and rebuilds the layout,
 * refusing any text it cannot read in full.
 */
#include "Papierformat.h"

#include <QHash>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>

#include <cmath>

namespace Papierformat {

namespace {

const char *const kKennung = "MVPage/1";

// Twelve significant digits in 'g' form; QString::number ignores the locale, so the decimal point
// is always ".".
QString zahl(qreal x)
{
    return QString::number(x, 'g', 12);
}

// Refuses text that is not a number and any non-finite result.
bool liesZahl(const QString &text, qreal &x)
{
    bool ok = false;
    x = text.toDouble(&ok);
    return ok && std::isfinite(x);
}

} // namespace

QString ZuText(const QPageLayout &layout)
{
    const QPageSize size = layout.pageSize();
    // definitionSize is the size in the units the page size was defined in, in portrait, so w, h
    // and sizeunit read back as the same size.
    const QSizeF def = size.definitionSize();
    const QMarginsF m = layout.margins();
    QStringList teile;
    teile << QString::fromLatin1(kKennung)
          << QStringLiteral("size=") + size.key()
          << QStringLiteral("w=") + zahl(def.width())
          << QStringLiteral("h=") + zahl(def.height())
          << QStringLiteral("sizeunit=") + QString::number(int(size.definitionUnits()))
          << QStringLiteral("orient=") + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("L") : QStringLiteral("P"))
          << QStringLiteral("unit=") + QString::number(int(layout.units()))
          << QStringLiteral("margins=") + QStringList{zahl(m.left()), zahl(m.top()), zahl(m.right()), zahl(m.bottom())}.join(QLatin1Char(','))
          << QStringLiteral("mode=") + QString::number(layout.mode() == QPageLayout::FullPageMode ? 1 : 0);
    return teile.join(QLatin1Char(';'));
}

std::optional<QPageLayout> AusText(const QString &text)
{
    const QStringList teile = text.split(QLatin1Char(';'));
    if (teile.isEmpty() || teile.first() != QLatin1String(kKennung))
        return std::nullopt;
    QHash<QString, QString> werte;
    for (int i = 1; i < teile.size(); ++i) {
        // A field without "=" or with an empty key refuses the whole text; a repeated key keeps
        // its last value, and keys not read below are ignored.
        const int gleich = teile.at(i).indexOf(QLatin1Char('='));
        if (gleich <= 0)
            return std::nullopt;
        werte.insert(teile.at(i).left(gleich), teile.at(i).mid(gleich + 1));
    }
    // A missing w or h is empty text, which fails liesZahl, as does a zero or negative size.
    qreal w = 0, h = 0;
    if (!liesZahl(werte.value(QStringLiteral("w")), w) || !liesZahl(werte.value(QStringLiteral("h")), h) || w <= 0
        || h <= 0)
        return std::nullopt;
    bool ok = false;
    const int sizeUnit = werte.value(QStringLiteral("sizeunit")).toInt(&ok);
    // Ranges are checked from the first unit to the last, so the casts below only get values the
    // enums name.
    if (!ok || sizeUnit < int(QPageSize::Millimeter) || sizeUnit > int(QPageSize::Cicero))
        return std::nullopt;
    const int unit = werte.value(QStringLiteral("unit")).toInt(&ok);
    if (!ok || unit < int(QPageLayout::Millimeter) || unit > int(QPageLayout::Cicero))
        return std::nullopt;
    const QString orient = werte.value(QStringLiteral("orient"));
    if (orient != QLatin1String("P") && orient != QLatin1String("L"))
        return std::nullopt;
    const QStringList r = werte.value(QStringLiteral("margins")).split(QLatin1Char(','));
    if (r.size() != 4)
        return std::nullopt;
    qreal rand[4];
    for (int i = 0; i < 4; ++i) {
        if (!liesZahl(r.at(i), rand[i]) || rand[i] < 0)
            return std::nullopt;
    }
    // Only mode may be absent: it then reads "0", standard mode.
    const int mode = werte.value(QStringLiteral("mode"), QStringLiteral("0")).toInt(&ok);
    if (!ok || (mode != 0 && mode != 1))
        return std::nullopt;

    // FuzzyMatch lets a size close to a standard one become that standard size, so the stored key
    // is not needed and is not read.
    const QPageSize size(QSizeF(w, h), QPageSize::Unit(sizeUnit), QString(), QPageSize::FuzzyMatch);
    if (!size.isValid())
        return std::nullopt;
    // Built with zero margins and the mode set before the stored margins, so the margins are
    // applied under the mode they were saved with.
    QPageLayout layout(size, orient == QLatin1String("L") ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Unit(unit));
    layout.setMode(mode == 1 ? QPageLayout::FullPageMode : QPageLayout::StandardMode);
    layout.setMargins(QMarginsF(rand[0], rand[1], rand[2], rand[3]));
    return layout;
}

} // namespace Papierformat
