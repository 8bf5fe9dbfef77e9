#include "GraphZaehlung.h"

#include "core/Database.h"
#include "core/Projekt.h"
#include "util/Clock.h"

#include <QSqlQuery>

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

// A date column as the stored text: the server hands a TIMESTAMP over as
// text in that form (its own conversion to a date object costs more than
// the rest of the row).
QString DatumSpalte(const Database &db, const QString &spalte)
{
    if (db.isServer())
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(spalte);
    return spalte;
}

// The filter a chart applies: its own stage must hold a date, which is
// tested on its own.
ListenFilter OhneEigeneStufe(GraphStufe stufe, ListenFilter f)
{
    if (stufe != GraphStufe::Erstellt)
        f.stufe[std::size_t(int(stufe) - 1)] = ListenFilter::Stufe::Alle;
    return f;
}

// Which columns the count reads besides the own stage date.
struct Spalten
{
    bool art = false;
    bool ersteller = false;
    std::array<bool, 3> stufe{};
    std::array<bool, 5> kategorie{};

    Spalten(GraphStufe eigene, const ListenFilter &filter)
    {
        const ListenFilter f = OhneEigeneStufe(eigene, filter);
        art = f.art > 0;
        ersteller = f.ersteller > 0;
        for (int i = 0; i < 3; ++i)
            stufe[std::size_t(i)] = f.stufe[std::size_t(i)] != ListenFilter::Stufe::Alle;
        for (int i = 0; i < 5; ++i)
            kategorie[std::size_t(i)] = !f.kategorie[std::size_t(i)].isEmpty();
    }
};

// The own stage date, then the columns s names; a stage filter's column
// holds the database's answer to whether its date is empty
// (Database::isEmptyDateAnswer). Appends the values it binds.
QString Select(const Database &db, GraphStufe stufe, const Spalten &s, QVariantList &werte)
{
    QStringList spalten{DatumSpalte(db, StufenSpalte(stufe))};
    if (s.art)
        spalten << QStringLiteral("Art");
    if (s.ersteller)
        spalten << QStringLiteral("Ersteller");
    for (int i = 0; i < 3; ++i) {
        if (s.stufe[std::size_t(i)])
            spalten << db.emptyDateTest(QLatin1String(kStufenSpalten[i + 1]), werte);
    }
    for (int i = 0; i < 5; ++i) {
        if (s.kategorie[std::size_t(i)])
            spalten << QStringLiteral("Kategorie%1").arg(i + 1);
    }
    return QStringLiteral("select %1 from Projekte").arg(spalten.join(QStringLiteral(", ")));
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
    if (!zeitraeume.isEmpty())
        m_erster = zeitraeume.first();
    m_zaehler.fill(0, zeitraeume.size());
    m_ohneFilter = m_filter.istLeer();
}

int GraphZaehler::Periode(const QDate &tag) const
{
    if (!tag.isValid())
        return -1;
    const int i = m_jaehrlich ? tag.year() - m_erster.jahr
                              : (tag.year() - m_erster.jahr) * 12 + tag.month() - m_erster.monat;
    return i >= 0 && i < m_zaehler.size() ? i : -1;
}

void GraphZaehler::ZaehleIn(int periode, const Projekt &p)
{
    if (periode >= 0 && periode < m_zaehler.size() && (m_ohneFilter || m_filter.passt(p)))
        ++m_zaehler[periode];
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

QString GraphSelect(const Database &db, GraphStufe stufe, const ListenFilter &filter, QVariantList &werte)
{
    return Select(db, stufe, Spalten(stufe, filter), werte);
}

GraphWerte LeseGraphWerte(Database &db, GraphStufe stufe, const ListenFilter &filter, bool jaehrlich,
                          const QDate &heute, bool *ok)
{
    GraphZaehler zaehler(stufe, filter, jaehrlich, heute);
    const Spalten s(stufe, filter);
    QVariantList werte;
    QSqlQuery q = db.select(Select(db, stufe, s, werte), werte);
    if (ok)
        *ok = q.isActive();
    if (!q.isActive())
        return zaehler.Ergebnis();
    // A set stage date stands for a reached stage; which date does not
    // matter to the filter.
    static const QDateTime erreicht = Clock::naive(QDate(2000, 1, 1));
    Projekt p;
    while (q.next()) {
        // Only the items in one of the periods need their other columns.
        const int periode = zaehler.Periode(Database::readDay(q.value(0)));
        if (periode < 0)
            continue;
        int i = 1;
        if (s.art)
            p.Art = Database::readInteger(q.value(i++));
        if (s.ersteller)
            p.Ersteller = Database::readInteger(q.value(i++));
        for (int k = 0; k < 3; ++k) {
            if (s.stufe[std::size_t(k)])
                StufenDatum(p, k + 1) = db.isEmptyDateAnswer(q.value(i++)) ? QDateTime() : erreicht;
        }
        for (int k = 0; k < 5; ++k) {
            if (s.kategorie[std::size_t(k)])
                p.Kategorie[std::size_t(k)] = q.value(i++).toString();
        }
        zaehler.ZaehleIn(periode, p);
    }
    return zaehler.Ergebnis();
}
