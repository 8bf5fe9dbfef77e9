/*
 * Stepping rules built on the two virtual accessors; each target is checked by IstItemZeile
 * against the list as it is now.
 */
#include "Blaettern.h"

Hauptliste::~Hauptliste() = default;

bool Hauptliste::IstItemZeile(int zeile) const
{
    return zeile >= 0 && zeile < GetListAnzahl() && !GetID(zeile).isEmpty();
}

bool Hauptliste::KannZurueck(int listIndex) const
{
    return IstItemZeile(listIndex - 1);
}

bool Hauptliste::KannVor(int listIndex) const
{
    return listIndex >= -1 && IstItemZeile(listIndex + 1);
}

int Hauptliste::Ziel(int listIndex, bool vor, int anzahlVorher) const
{
    int ziel = listIndex - 1;
    // For example, at row 4 with 10 rows before the store and 9 now, the target stays 4.
    if (vor)
        ziel = GetListAnzahl() >= anzahlVorher ? listIndex + 1 : listIndex;
    return IstItemZeile(ziel) ? ziel : -1;
}
