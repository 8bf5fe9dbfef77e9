#pragma once

#include "util/ListenModell.h"

#include <QString>
#include <QStringList>

// The order of the main list's columns when the user sorts by one of them.
// Every column sorts by a strict order, so sorting a list twice gives the
// same order and equal cells keep their relative order.
namespace ProjektSortierung {

// The ordering the list control asks for once per sort
// (ListenModell::Ordnung): for the category and date columns a comparison
// of rows by the column's texts, each date text read once; an empty one
// leaves the other columns to text order.
ListenModell::Reihenfolge Ordnung(const QStringList &texte, int spalte);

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
