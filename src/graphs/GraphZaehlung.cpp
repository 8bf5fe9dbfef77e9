#include "GraphZaehlung.h"

#include "core/Database.h"
#include "core/Projekt.h"
#include "projectlist/ListenAbfrage.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
// one of the periods, then the columns the filter looks at. With funktion,
// the rows go to that aggregate function instead (Form::funktion), with no
// condition on the day: the counter leaves out the days outside the periods
// itself, at less cost than the engine's reading every day twice.
ListenAbfrage::Abfrage Abfrage(Database &db, GraphStufe stufe, const ListenFilter &filter, const GraphZaehler &z,
                               const QString &funktion = QString())
{
    ListenAbfrage::Form form;
    form.spalte = db.dayNumber(StufenSpalte(stufe), form.spaltenWerte);
    const ListenFilter f = OhneEigeneStufe(stufe, filter);
    if (funktion.isEmpty())
        form.bedingung = db.dayBetween(StufenSpalte(stufe), z.ErsterTag(), z.LetzterTag(), form.bedingungsWerte);
    form.nachId = false;
    // The server counts equal rows at little cost; SQLite would sort every
    // row to do so, which costs more than handing the rows over.
    form.gezaehlt = db.isServer();
    form.funktion = funktion;
    return ListenAbfrage::Kandidaten(db, f, form);
}

// --- Counting inside SQLite ---------------------------------------------
//
// Handing a row through Qt's driver costs more than the engine's reading
// it: on a local file the engine hands every candidate row to the counter
// itself, through the aggregate function mv_graph_count, which the count
// defines on the connection (through the same handle and library as
// Database's mv_day). The statement gives a single row.

const char *const kZaehlFunktion = "mv_graph_count";

// A value of a column as SQLite holds it.
struct Rohwert
{
    int art = -1;
    sqlite3_int64 zahl = 0;
    double reell = 0;
    std::string bytes;

    // Whether v holds this value; else takes it.
    bool GleichOderUebernimm(sqlite3_value *v)
    {
        const int neu = sqlite3_value_type(v);
        bool gleich = neu == art;
        art = neu;
        switch (neu) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_value_int64(v);
            gleich = gleich && n == zahl;
            zahl = n;
            break;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            gleich = gleich && std::memcmp(&d, &reell, sizeof d) == 0;
            reell = d;
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            const char *b = neu == SQLITE_BLOB ? static_cast<const char *>(sqlite3_value_blob(v))
                                               : reinterpret_cast<const char *>(sqlite3_value_text(v));
            const std::size_t n = std::size_t(sqlite3_value_bytes(v));
            gleich = gleich && bytes.size() == n && (n == 0 || std::memcmp(bytes.data(), b, n) == 0);
            if (!gleich)
                bytes.assign(b ? b : "", n);
            break;
        }
        }
        return gleich;
    }
};

// The count that mv_graph_count feeds while its statement runs.
struct LaufenderZaehler
{
    const Database *db = nullptr;
    const ListenAbfrage::Abfrage *abfrage = nullptr;
    GraphZaehler *zaehler = nullptr;
    bool ohneFilter = true;
    // The filtered columns as the program read them last, and their values
    // as SQLite held them then.
    Projekt p;
    std::vector<Rohwert> vorige;
};
LaufenderZaehler *g_laufend = nullptr;

// A value as Qt's SQLite driver hands a column over.
QVariant WieDerTreiber(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const QChar *text = static_cast<const QChar *>(sqlite3_value_text16(v));
        return QVariant(QString(text, sqlite3_value_bytes16(v) / qsizetype(sizeof(QChar))));
    }
    }
}

// One row: its day number (NULL for none), then the filtered columns.
void ZaehleZeile(sqlite3_context *, int anzahl, sqlite3_value **werte)
{
    LaufenderZaehler *l = g_laufend;
    if (!l || anzahl < 1 || sqlite3_value_type(werte[0]) == SQLITE_NULL)
        return;
    const int periode = l->zaehler->PeriodeVonTag(sqlite3_value_int64(werte[0]));
    if (periode < 0)
        return;
    if (!l->ohneFilter) {
        // Rows often repeat the filtered values of the row before; the
        // program reads only values that changed.
        if (l->vorige.size() != std::size_t(anzahl))
            l->vorige.assign(std::size_t(anzahl), Rohwert());
        bool gleich = true;
        for (int i = 1; i < anzahl; ++i)
            gleich = l->vorige[std::size_t(i)].GleichOderUebernimm(werte[i]) && gleich;
        if (!gleich) {
            QVarLengthArray<QVariant, 12> spalten(anzahl);
            for (int i = 1; i < anzahl; ++i)
                spalten[i] = WieDerTreiber(werte[i]);
            ListenAbfrage::LeseGefilterte(*l->db, spalten.constData(), *l->abfrage, l->p);
        }
    }
    l->zaehler->ZaehleIn(periode, l->p);
}

void ZaehlEnde(sqlite3_context *context)
{
    sqlite3_result_null(context);
}

// Defines mv_graph_count on the local connection. It stays defined; a
// definition that is there already is kept (SQLite refuses to replace it
// while another statement runs).
bool DefiniereZaehlfunktion(const Database &db)
{
    const QSqlDatabase c = db.connection();
    const QVariant handle = c.isValid() && c.driver() ? c.driver()->handle() : QVariant();
    sqlite3 *h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                     ? *static_cast<sqlite3 *const *>(handle.constData())
                     : nullptr;
    if (!h)
        return false;
    const int ergebnis = sqlite3_create_function_v2(h, kZaehlFunktion, -1, SQLITE_UTF8, nullptr, nullptr,
                                                    ZaehleZeile, ZaehlEnde, nullptr);
    return ergebnis == SQLITE_OK || ergebnis == SQLITE_BUSY;
}

// The count on a local file, through mv_graph_count. False when the
// statement failed.
bool ZaehleInSqlite(Database &db, GraphStufe stufe, const ListenFilter &filter, GraphZaehler &zaehler)
{
    if (!DefiniereZaehlfunktion(db))
        return false;
    const ListenAbfrage::Abfrage a = Abfrage(db, stufe, filter, zaehler, QLatin1String(kZaehlFunktion));
    LaufenderZaehler lauf;
    lauf.db = &db;
    lauf.abfrage = &a;
    lauf.zaehler = &zaehler;
    lauf.ohneFilter = OhneEigeneStufe(stufe, filter).istLeer();
    g_laufend = &lauf;
    QSqlQuery q = db.select(a.sql, a.werte);
    const bool ok = q.isActive() && q.next();
    g_laufend = nullptr;
    return ok;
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

GraphWerte LeseGraphWerte(Database &db, GraphStufe stufe, const ListenFilter &filter, bool jaehrlich,
                          const QDate &heute, bool *ok)
{
    GraphZaehler zaehler(stufe, filter, jaehrlich, heute);
    if (!db.isServer()) {
        const bool gezaehlt = ZaehleInSqlite(db, stufe, filter, zaehler);
        if (ok)
            *ok = gezaehlt;
        return gezaehlt ? zaehler.Ergebnis() : GraphZaehler(stufe, filter, jaehrlich, heute).Ergebnis();
    }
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
