#pragma once

#include <QString>

#include <functional>
#include <optional>

// Finding a row of a list by a text: the comparisons, the search over the
// rows and the find-again parameter string that carries a search from the
// find dialog to "Find next".
namespace FindeSuche {

// The comparison pop-up's rows.
enum Vergleich { IstGleich = 0, Enthaelt = 1, BeginntMit = 2, EndetMit = 3 };

// Column pop-up position 0 searches every column; position k + 2 column k
// (position 1 is the separator).
constexpr int AlleSpalten = 0;
constexpr int ErsteSpalte = 2;

// A text for comparing without letter case: composed characters, then the
// full upper case ("ß" as "SS"), then case folding.
QString Gefaltet(const QString &text);

// Whether the cell matches the text by the comparison, both compared in
// their folded form; an empty text never matches.
bool Passt(const QString &zelle, const QString &text, int vergleich);

// The find-again parameter string: "spalte,vergleich,zeile,markieren,text".
// The text is everything after the fourth comma, commas included.
struct Parameter
{
    int spalte = AlleSpalten;
    int vergleich = Enthaelt;
    int zeile = -1; // the row of the last match; -1: none yet
    bool markieren = true;
    QString text;

    QString Schreibe() const;
    // An empty string gives no value. Numbers are read as their leading
    // number (none reads 0); the mark flag is set only by exactly "1".
    static std::optional<Parameter> Lese(const QString &text);
};

// The rows and cells to search.
struct Liste
{
    int zeilen = 0;
    int spalten = 0;
    std::function<QString(int zeile, int spalte)> zelle;
    // Rows never searched (the closing "..." row).
    std::function<bool(int zeile)> uebergehen;
};

// The columns a column position stands for: -1 (every column) for
// position 0 and for any position that names no column of the list.
int Spalte(int position, int spaltenAnzahl);

// The first row after ab (ab = -1: from the top) with a matching cell in the
// column of the position (or in any column), -1 when none.
int Suche(const Liste &liste, int spaltePosition, int vergleich, const QString &text, int ab);

} // namespace FindeSuche
