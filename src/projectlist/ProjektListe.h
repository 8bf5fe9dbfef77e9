#pragma once

#include "util/ListenFilter.h"
#include "util/ListenModell.h"

#include <QStringList>
#include <QVector>

#include <array>
#include <unordered_map>

class Database;
struct Projekt;

// The rows of the main list: which items of table Projekte pass the filters
// and what each row shows. No widgets; the main window puts the rows into
// its list control.
namespace ProjektListe {

// The list shows at most this many items, then the closing "..." row.
constexpr int MaxZeilen = 1001;

// The shown columns. The item's ID is the row's tag, never a column.
enum Spalte {
    Kategorie1 = 0, // .. Kategorie5 = 4
    Art = 5,
    Ersteller = 6,
    Erstellt = 7,
    Implementiert = 8,
    Dokumentiert = 9,
    Getestet = 10,
    Titel = 11,
    Text = 12,
    SpaltenAnzahl = 13,
};

// The headings as the window is built; columns 0..4 get the category level
// names at every refresh.
QStringList Ueberschriften();

// The creator names 1..9 as the cells show them ("" where none is stored).
using ErstellerNamen = std::array<QString, 9>;
ErstellerNamen LeseErstellerNamen();
// Stores all nine names as given (empty ones too) as one change, and
// commits nothing. False when they could not be written: then none was
// (Voreinstellungen::SpeichereZusammen), and the database's last error
// tells why.
bool SchreibeErstellerNamen(const ErstellerNamen &namen);

// StringUtils::TextStreuung for the program's own tables of texts.
struct TextStreuung
{
    std::size_t operator()(const QString &s) const;
};

// The cells of items' rows (13 texts each), with what the rows share: the
// creator names, the date format, and the category names already looked
// up.
class ZeilenKontext
{
public:
    // With the creator names and the date format of the preferences.
    ZeilenKontext();
    // The cells of the item's row:
    //  - categories: the names of the stored numbers ("" for "", "Top" and
    //    an unknown number), through the category name cache;
    //  - type: "Error" (1), "Function" (2), else "";
    //  - creator: name Ersteller - 1 for Ersteller 2..10, else "";
    //  - dates as date text in the date format ("" for an empty date);
    //  - title and text as stored.
    QStringList Texte(const Projekt &p);

private:
    ErstellerNamen m_namen;
    int m_datumFormat;
    std::unordered_map<QString, QString, TextStreuung> m_kategorien;
};
QString ArtText(int art);
QString ErstellerText(int ersteller, const ErstellerNamen &namen);

// The outcome of one list build.
struct Aufbau
{
    // The rows in the order of the items' IDs (text order), at most max.
    QVector<ListenModell::Zeile> zeilen;
    // More than max - 1 items passed: the list closes with "...".
    bool abgeschnitten = false;
    // False when the items could not be read (the list is then empty).
    bool ok = true;
    // Items looked at by the filter pass.
    int gelesen = 0;
};

// Builds the rows of the items that pass the filter, in the order of their
// IDs, and stops once max items passed. The filter pass asks the database
// for the candidates (ListenAbfrage); ListenFilter::passt decides each on
// the columns the filter looks at. The pass reads the candidates' whole
// rows on a local file (whose engine hands them over one at a time) and on
// the server where the select can take the first max (its conditions keep
// exactly what the filter keeps); else it reads only their ID and those
// columns, and the shown cells are read for the passing items alone.
Aufbau Lese(Database &db, const ListenFilter &filter, int max = MaxZeilen);

} // namespace ProjektListe
