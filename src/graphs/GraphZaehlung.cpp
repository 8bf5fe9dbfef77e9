#include "GraphZaehlung.h"

#include "core/Database.h"
#include "core/Projekt.h"
#include "projectlist/ListenAbfrage.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const char *const kStufenSpalten[4] = {"Erstellt", "Implementiert", "Dokumentiert", "Getestet"};

// The date of a stage (0 Erstellt .. 3 Getestet) of an item.
template<typename P>
decltype(auto) StufenDatum(P &p, int stufe)
{
    switch (stufe) {
    case 0:
        return (p.Erstellt);
    case 1:
        return (p.Implementiert);
    case 2:
        return (p.Dokumentiert);
    default:
        return (p.Getestet);
    }
}

// The filter a chart applies: its own stage must hold a date, which is
// tested on its own.
ListenFilter OhneEigeneStufe(GraphStufe stufe, ListenFilter f)
{
    if (stufe != GraphStufe::Erstellt)
        f.stufe[std::size_t(int(stufe) - 1)] = ListenFilter::Stufe::Alle;
    return f;
}

// The items a chart may count: their own stage's day (as a day number) in
// one of the periods, then the columns the filter looks at.
ListenAbfrage::Abfrage Abfrage(Database &db, GraphStufe stufe, const ListenFilter &filter, const GraphZaehler &z)
{
    ListenAbfrage::Form form;
    form.spalte = db.dayNumber(StufenSpalte(stufe), form.spaltenWerte);
    form.bedingung = db.dayBetween(StufenSpalte(stufe), z.ErsterTag(), z.LetzterTag(), form.bedingungsWerte);
    form.nachId = false;
    // The server counts equal rows at little cost; SQLite would sort every
    // row to do so, which costs more than handing the rows over.
    form.gezaehlt = db.isServer();
    return ListenAbfrage::Kandidaten(db, OhneEigeneStufe(stufe, filter), form);
}

} // namespace

QString StufenSpalte(GraphStufe stufe)
{
    return QLatin1String(kStufenSpalten[int(stufe)]);
}

GraphZaehler::GraphZaehler(GraphStufe stufe, const ListenFilter &filter, bool jaehrlich, const QDate &heute)
    : m_stufe(stufe), m_filter(OhneEigeneStufe(stufe, filter)), m_jaehrlich(jaehrlich), m_heute(heute)
{
    const QVector<GraphRechnung::Zeitraum> zeitraeume = GraphRechnung::Zeitraeume(jaehrlich, heute);
    for (const GraphRechnung::Zeitraum &z : zeitraeume)
        m_anfaenge << QDate(z.jahr, jaehrlich ? 1 : z.monat, 1).toJulianDay();
    if (!zeitraeume.isEmpty()) {
        const QDate letzter = QDate::fromJulianDay(m_anfaenge.last());
        m_ende = (jaehrlich ? letzter.addYears(1) : letzter.addMonths(1)).toJulianDay();
    }
    m_zaehler.fill(0, zeitraeume.size());
    m_ohneFilter = m_filter.istLeer();
}

int GraphZaehler::Periode(const QDate &tag) const
{
    return tag.isValid() ? PeriodeVonTag(tag.toJulianDay()) : -1;
}

int GraphZaehler::PeriodeVonTag(qint64 tag) const
{
    if (m_anfaenge.isEmpty() || tag < m_anfaenge.first() || tag >= m_ende)
        return -1;
    return int(std::upper_bound(m_anfaenge.cbegin(), m_anfaenge.cend(), tag) - m_anfaenge.cbegin()) - 1;
}

qint64 GraphZaehler::ErsterTag() const
{
    return m_anfaenge.isEmpty() ? 1 : m_anfaenge.first();
}

qint64 GraphZaehler::LetzterTag() const
{
    return m_anfaenge.isEmpty() ? 0 : m_ende - 1;
}

void GraphZaehler::ZaehleIn(int periode, const Projekt &p, int anzahl)
{
    if (periode >= 0 && periode < m_zaehler.size() && (m_ohneFilter || m_filter.passt(p)))
        m_zaehler[periode] += anzahl;
}

void GraphZaehler::Zaehle(const Projekt &p)
{
    const QDateTime &datum = StufenDatum(p, int(m_stufe));
    if (!Hilfsroutinen::IstLeeresDatum(datum))
        ZaehleIn(Periode(datum.date()), p);
}

GraphWerte GraphZaehler::Ergebnis() const
{
    GraphWerte w;
    w.jaehrlich = m_jaehrlich;
    w.stand = m_heute;
    int erster = 0;
    while (erster < m_zaehler.size() && m_zaehler.at(erster) == 0)
        ++erster;
    w.werte = m_zaehler.mid(erster);
    return w;
}

GraphWerte ZaehleGraph(const QVector<Projekt> &projekte, GraphStufe stufe, const ListenFilter &filter,
                       bool jaehrlich, const QDate &heute)
{
    GraphZaehler z(stufe, filter, jaehrlich, heute);
    for (const Projekt &p : projekte)
        z.Zaehle(p);
    return z.Ergebnis();
}

QString GraphSelect(Database &db, GraphStufe stufe, const ListenFilter &filter, bool jaehrlich, const QDate &heute,
                    QVariantList &werte)
{
    const ListenAbfrage::Abfrage a = Abfrage(db, stufe, filter, GraphZaehler(stufe, filter, jaehrlich, heute));
    werte << a.werte;
    return a.sql;
}

GraphWerte LeseGraphWerte(Database &db, GraphStufe stufe, const ListenFilter &filter, bool jaehrlich,
                          const QDate &heute, bool *ok)
{
    GraphZaehler zaehler(stufe, filter, jaehrlich, heute);
    const ListenAbfrage::Abfrage a = Abfrage(db, stufe, filter, zaehler);
    QSqlQuery q = db.select(a.sql, a.werte);
    if (ok)
        *ok = q.isActive();
    if (!q.isActive())
        return zaehler.Ergebnis();
    Projekt p;
    while (q.next()) {
        ListenAbfrage::LeseGefilterte(db, q, a, p);
        zaehler.ZaehleIn(zaehler.PeriodeVonTag(q.value(0).toLongLong()), p,
                         a.anzahl < 0 ? 1 : q.value(a.anzahl).toInt());
    }
    return zaehler.Ergebnis();
}
