#pragma once

#include <QDateTime>
#include <QString>

#include <array>

struct Projekt;

// The filters of an item list (main list, graph windows) as a value: what
// the filter pop-ups chose. A pop-up that is disabled or on its empty row
// chooses nothing, and the value then keeps every item for it.
struct ListenFilter
{
    // A stage pop-up: an empty row, "Open", "Done".
    enum class Stufe { Alle, Offen, Erledigt };

    // Art: 0 all, 1 "Error", 2 "Function".
    int art = 0;
    // A creator number 1..9 (the tag of the creator pop-up's row): keeps the
    // items whose Ersteller is that number + 1; 0 all.
    int ersteller = 0;
    // Implementiert, Dokumentiert, Getestet. A graph window sets its own
    // stage to Erledigt: it counts only items that reached it.
    std::array<Stufe, 3> stufe{Stufe::Alle, Stufe::Alle, Stufe::Alle};
    // Kategorie1..5: the Nummer of the chosen category (the row's tag),
    // compared ignoring letter case; "" all.
    std::array<QString, 5> kategorie;

    // The stage choice of a stage pop-up's row index (1 "Open", 2 "Done").
    static Stufe stufeAusIndex(int index);

    // Whether the item passes every filter.
    bool passt(const Projekt &p) const;
    // Whether no filter is chosen.
    bool istLeer() const;

    bool operator==(const ListenFilter &o) const;
    bool operator!=(const ListenFilter &o) const { return !(*this == o); }
};

// The single filters in the form the lists apply them: each may clear keep,
// none ever sets it.
namespace Hilfsroutinen {

// An empty stage date: invalid (missing or unreadable) or in 1715 or earlier.
bool IstLeeresDatum(const QDateTime &datum);

void IsAusgebenArt(bool &keep, int art, int gewaehlt);
void IsAusgebenErsteller(bool &keep, int ersteller, int erstellerNummer);
void IsAusgebenDatum(bool &keep, const QDateTime &datum, ListenFilter::Stufe stufe);
// Keeps only items whose date is set (a graph's own stage).
void IsAusgebenDatumFix(bool &keep, const QDateTime &datum);
void IsAusgebenKategorie(bool &keep, const QString &kategorie, const QString &nummer);

} // namespace Hilfsroutinen
