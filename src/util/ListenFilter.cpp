/*
 * Applies the list filters to one item. Each single filter can only clear keep, and passt chains
 * them over the type, the creator, the three stage dates and the five categories.
 */
#include "ListenFilter.h"

#include "core/Projekt.h"

namespace Hilfsroutinen {

bool IstLeeresDatum(const QDateTime &datum)
{
    // A valid date in year 1715 or earlier counts as empty, just as an invalid one does.
    return !datum.isValid() || datum.date().year() <= 1715;
}

void IsAusgebenArt(bool &keep, int art, int gewaehlt)
{
    // A choice of 0 or below leaves keep untouched; otherwise the type must match exactly.
    if (gewaehlt > 0)
        keep = keep && art == gewaehlt;
}

void IsAusgebenErsteller(bool &keep, int ersteller, int erstellerNummer)
{
    if (erstellerNummer > 0)
        keep = keep && ersteller == erstellerNummer + 1;
}

void IsAusgebenDatum(bool &keep, const QDateTime &datum, ListenFilter::Stufe stufe)
{
    switch (stufe) {
    case ListenFilter::Stufe::Offen:
        if (!IstLeeresDatum(datum))
            keep = false;
        break;
    case ListenFilter::Stufe::Erledigt:
        if (IstLeeresDatum(datum))
            keep = false;
        break;
    case ListenFilter::Stufe::Alle:
        break;
    }
}

void IsAusgebenDatumFix(bool &keep, const QDateTime &datum)
{
    if (IstLeeresDatum(datum))
        keep = false;
}

void IsAusgebenKategorie(bool &keep, const QString &kategorie, const QString &nummer)
{
    // An empty Nummer filters nothing; otherwise the item's category must equal it ignoring case,
    // so "ab" matches "AB".
    if (!nummer.isEmpty())
        keep = keep && kategorie.compare(nummer, Qt::CaseInsensitive) == 0;
}

} // namespace Hilfsroutinen

ListenFilter::Stufe ListenFilter::stufeAusIndex(int index)
{
    switch (index) {
    case 1:
        return Stufe::Offen;
    case 2:
        return Stufe::Erledigt;
    default:
        return Stufe::Alle;
    }
}

bool ListenFilter::passt(const Projekt &p) const
{
    bool keep = true;
    Hilfsroutinen::IsAusgebenArt(keep, p.Art, art);
    Hilfsroutinen::IsAusgebenErsteller(keep, p.Ersteller, ersteller);
    Hilfsroutinen::IsAusgebenDatum(keep, p.Implementiert, stufe[0]);
    Hilfsroutinen::IsAusgebenDatum(keep, p.Dokumentiert, stufe[1]);
    Hilfsroutinen::IsAusgebenDatum(keep, p.Getestet, stufe[2]);
    // Once keep is false it stays false, so the order of these checks does not change the result.
    for (int i = 0; i < 5; ++i)
        Hilfsroutinen::IsAusgebenKategorie(keep, p.Kategorie[i], kategorie[i]);
    return keep;
}

bool ListenFilter::istLeer() const
{
    // Compares with a default-built filter, so any chosen type, creator, stage or category makes
    // the filter non-empty.
    return *this == ListenFilter();
}

bool ListenFilter::operator==(const ListenFilter &o) const
{
    return art == o.art && ersteller == o.ersteller && stufe == o.stufe && kategorie == o.kategorie;
}
