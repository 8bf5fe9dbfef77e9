#pragma once

#include "projectlist/ProjektListe.h"
#include "util/ZeitUtils.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>
#include <utility>

class Database;

// The check of the rows an import would write, cell by cell, before
// anything is written. A row has the 13 cells of the main list's columns
// (ProjektListe::Spalte): five category names, type, creator, the four
// dates, title, text.
namespace ImportPruefung {

constexpr int TitelMax = 250;
constexpr int TextMax = 1000;

// The category Nummern of a row's five category cells: each non-empty cell
// names the category below the one of the previous non-empty level (below
// "Top" on the first); an empty cell gives "Top". gefunden is false when a
// cell names no single such category; fehler is then its column.
struct KategorieKette
{
    std::array<QString, 5> nummer;
    bool gefunden = true;
    int fehler = -1;
};

// A row's five category cells.
struct KategorieZellen
{
    std::array<QString, 5> zelle;
    bool operator==(const KategorieZellen &o) const { return zelle == o.zelle; }
};
size_t qHash(const KategorieZellen &k, size_t seed = 0);

// Looks categories up in table Kategorien of a database (the open one
// unless given). The table is read once per object (a check or an import
// makes one) and names are compared as the database compares a bound text:
// exactly, letter case counting, a NULL equal to nothing (a null QString is
// the empty text, as Database binds it). Names never reach SQL.
class KategorieSuche
{
public:
    explicit KategorieSuche(Database *db = nullptr) : m_db(db) {}

    // Reads the table now, unless it has been read; false when it could not
    // be read. A caller that must know when the table was read (within which
    // unit of work) calls it; the look-ups below read it on first use.
    bool Lade();

    // The chain of the five cells (Kategorien), worked out once per object
    // for each five cells.
    KategorieKette Kette(const KategorieZellen &zellen);

    // Whether a category of that name is on the level; no value when the
    // table could not be read.
    std::optional<bool> AufEbene(const QString &wert, int ebene);
    // The Nummern of the categories of that name below the parent (a
    // Nummer, or "Top" for level 1); no value when the table could not be
    // read.
    std::optional<QStringList> UnterMutter(const QString &wert, const QString &mutter);

private:
    Database *m_db = nullptr;
    bool m_geladen = false;
    bool m_ok = false;
    QSet<std::pair<int, QString>> m_ebene;
    QHash<std::pair<QString, QString>, QStringList> m_mutter;
    QHash<KategorieZellen, KategorieKette> m_ketten;
};

KategorieKette Kategorien(const QStringList &zeile, KategorieSuche &suche);

// Reads date texts in the preferred format, each text once per object (a
// check or an import makes one), with the format and today's date as they
// are at its first text.
class DatumSuche
{
public:
    // The day the text names; no value when it is no date in the preferred
    // format (also for the empty text).
    std::optional<QDate> Lese(const QString &text);

private:
    std::optional<ZeitUtils::DatumLeser> m_leser;
    QHash<QString, std::optional<QDate>> m_tage;
};

// Art of a type cell: the art n (1 "Error", 2 "Function") whose
// ProjektListe::ArtText equals the cell, letter case ignored; 0 for anything
// else.
int Art(const QString &zelle);
// The creator number n (1..9) whose text equals the cell, letter case
// ignored; 0 when none does. An empty cell matches an unset text.
int Ersteller(const QString &zelle, const ProjektListe::ErstellerNamen &texte);
// Number of characters as Mac Roman holds them (one for each character,
// those it lacks included).
int Laenge(const QString &text);

struct Ergebnis
{
    bool ok = true;
    // The first row that holds a bad cell (0 when all pass).
    int ersteFehlerzeile = 0;
    // Per row, bit c set: cell c is bad.
    QVector<quint32> marken;
};

// Checks every row: only the first failing category cell of a row is
// marked; the type must be "Error" or "Function"; the creator one of the
// nine creator texts; each date empty or a date in the preferred format;
// title and text within their limits.
Ergebnis Teste(const QVector<QStringList> &zeilen, const ProjektListe::ErstellerNamen &ersteller);

} // namespace ImportPruefung
