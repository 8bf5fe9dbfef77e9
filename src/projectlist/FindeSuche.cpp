/*
 * Implements the row search. Passt compares the folded forms of cell and search text. Suche walks
 * the rows after a start row over one column or all of them. Parameter turns a search into a comma
 * string and back, so find-again can resume after the stored row.
 */
#include "FindeSuche.h"

#include <QStringList>

#include <limits>

namespace FindeSuche {

QString Gefaltet(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toUpper().toCaseFolded();
}

bool Passt(const QString &zelle, const QString &text, int vergleich)
{
    // The empty text is rejected before folding, so it matches no cell, not even an empty one.
    if (text.isEmpty())
        return false;
    const QString c = Gefaltet(zelle);
    const QString t = Gefaltet(text);
    switch (vergleich) {
    case IstGleich:
        return c == t;
    case Enthaelt:
        return c.contains(t);
    case BeginntMit:
        return c.startsWith(t);
    case EndetMit:
        return c.endsWith(t);
    // An unknown comparison number, such as 7 read from a parameter string, never matches.
    default:
        return false;
    }
}

namespace {

// Reads an optional sign, then digits up to the first non-digit. "12x" gives 12 and "" gives 0.
// The value is clamped at the int maximum, so a long negative run gives its negation.
int fuehrendeZahl(const QString &feld)
{
    int i = 0;
    bool negativ = false;
    if (i < feld.size() && (feld.at(i) == QLatin1Char('-') || feld.at(i) == QLatin1Char('+'))) {
        negativ = feld.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 wert = 0;
    for (; i < feld.size() && feld.at(i) >= QLatin1Char('0') && feld.at(i) <= QLatin1Char('9'); ++i) {
        wert = wert * 10 + (feld.at(i).unicode() - '0');
        if (wert > std::numeric_limits<int>::max())
            wert = std::numeric_limits<int>::max();
    }
    return int(negativ ? -wert : wert);
}

} // namespace

QString Parameter::Schreibe() const
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(spalte)
        .arg(vergleich)
        .arg(zeile)
        .arg(markieren ? QStringLiteral("1") : QStringLiteral("0"), text);
}

std::optional<Parameter> Parameter::Lese(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList felder = text.split(QLatin1Char(','));
    Parameter p;
    p.spalte = fuehrendeZahl(felder.value(0));
    p.vergleich = fuehrendeZahl(felder.value(1));
    p.zeile = fuehrendeZahl(felder.value(2));
    p.markieren = felder.value(3) == QLatin1String("1");
    // Fields from the fifth on are rejoined, so "2,1,5,1,a,b" gives the text "a,b".
    p.text = felder.size() > 4 ? felder.mid(4).join(QLatin1Char(',')) : QString();
    return p;
}

int Spalte(int position, int spaltenAnzahl)
{
    const int spalte = position - ErsteSpalte;
    // Position 1, the separator, gives -1. Position 2 with three columns gives column 0.
    if (position == AlleSpalten || spalte < 0 || spalte >= spaltenAnzahl)
        return -1;
    return spalte;
}

int Suche(const Liste &liste, int spaltePosition, int vergleich, const QString &text, int ab)
{
    if (!liste.zelle || text.isEmpty())
        return -1;
    const int nur = Spalte(spaltePosition, liste.spalten);
    const int von = nur < 0 ? 0 : nur;
    const int bis = nur < 0 ? liste.spalten : nur + 1;
    // Starting at ab + 1 skips the last match. With ab = 4 the search begins at row 5.
    for (int z = qMax(0, ab + 1); z < liste.zeilen; ++z) {
        if (liste.uebergehen && liste.uebergehen(z))
            continue;
        for (int s = von; s < bis; ++s) {
            if (Passt(liste.zelle(z, s), text, vergleich))
                return z;
        }
    }
    return -1;
}

} // namespace FindeSuche
