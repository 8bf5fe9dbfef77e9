#pragma once

#include <QString>

// The order of the main list's columns when the user sorts by one of them.
// Every column sorts by a strict order, so sorting a list twice gives the
// same order and equal cells keep their relative order.
namespace ProjektSortierung {

// The comparison the list control asks for (ListenModell::Vergleich): sets
// result (< 0: a first, 0: equal, > 0: b first) and returns true for the
// category and date columns; false leaves the other columns to text order.
bool Vergleiche(const QString &a, const QString &b, int spalte, int &result);

// Category cells: a cell of digits and "-" only (also the empty cell) is a
// number, valued by the number it begins with (an optional "-", then
// digits; 0 without digits), compared by value however many digits it has.
// Numbers come before names; names compare as text, letter case ignored.
// Equal keys fall back to the exact text.
int VergleicheKategorie(const QString &a, const QString &b);

// Date cells compare by day; a cell that is no date (also the empty one)
// comes before every date.
int VergleicheDatum(const QString &a, const QString &b);

} // namespace ProjektSortierung
