#pragma once

#include "GraphRechnung.h"
#include "util/ListenFilter.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>

class Database;
struct Projekt;

// Counting the items of a stage chart: per period (month or year), the
// items that pass the filters and whose date of the chart's own stage falls
// into it. No widgets.
//
// The periods are those of GraphRechnung::Zeitraeume for the day of the
// count. The empty periods before the first one with an item are left out;
// from it on every period up to the day's own is kept, empty ones included,
// so the counts end with the period of the day of the count. No item at all:
// no count.

// The stage a chart counts, and the date column it reads.
enum class GraphStufe { Erstellt, Implementiert, Dokumentiert, Getestet };
QString StufenSpalte(GraphStufe stufe);

// The counts of one chart, with the day they were made for: the chart's
// labels are counted back from it.
struct GraphWerte
{
    QVector<int> werte;    // the oldest kept period first
    bool jaehrlich = false;
    QDate stand;
};

// Counts item by item (the rows in any order).
class GraphZaehler
{
public:
    GraphZaehler(GraphStufe stufe, const ListenFilter &filter, bool jaehrlich, const QDate &heute);

    // Counts the item when it passes the filter and its own stage date is
    // set and lies in one of the chart's periods.
    void Zaehle(const Projekt &p);
    // The period that holds the day: its position, -1 for none (an invalid
    // day included).
    int Periode(const QDate &tag) const;
    // The same for a day given by its Julian day number.
    int PeriodeVonTag(qint64 tag) const;
    // The first day of the first period and the last day of the last, as
    // Julian day numbers (1 and 0 without periods).
    qint64 ErsterTag() const;
    qint64 LetzterTag() const;
    // Counts the item (anzahl equal items) in that period when it passes
    // the filter.
    void ZaehleIn(int periode, const Projekt &p, int anzahl = 1);
    GraphWerte Ergebnis() const;

private:
    GraphStufe m_stufe;
    ListenFilter m_filter;
    bool m_ohneFilter;
    bool m_jaehrlich;
    QDate m_heute;
    // The first day of each period and the day after the last, as Julian
    // day numbers.
    QVector<qint64> m_anfaenge;
    qint64 m_ende = 0;
    QVector<int> m_zaehler;
};

// The counts of a chart over the items, on the day heute.
GraphWerte ZaehleGraph(const QVector<Projekt> &projekte, GraphStufe stufe, const ListenFilter &filter,
                       bool jaehrlich, const QDate &heute);

// Counts from table Projekte in one statement: the database takes the day
// of the own stage (as a day number, Database::dayNumber) of the items that
// may pass the filter (ListenAbfrage), with the columns the filter looks
// at; the filter decides each. The server hands over the rows whose day
// lies in the periods, equal rows grouped with their number; on a local
// file the engine hands each row to the counter inside the statement, so
// that no row passes through Qt's driver. When the statement fails, ok is
// false and the counts are empty.
GraphWerte LeseGraphWerte(Database &db, GraphStufe stufe, const ListenFilter &filter, bool jaehrlich,
                          const QDate &heute, bool *ok = nullptr);
