/*
 * Runs fixed, parameter-bound SQL on Projekte, Kategorien and Dokumente against whatever database
 * GlobaleDaten::Datenbank holds at call time. Every statement goes through waehle or loesche,
 * which give an inactive query or false when no database is open. The category selects turn rows
 * into Kategorie values through kategorien, and two of them sort the list in memory. The existence
 * tests fold a query into an optional bool through vorhanden. Nothing is cached, so a database
 * replaced in GlobaleDaten is used from the next call on.
 */
#include "DBInterface.h"

#include "Database.h"
#include "DBWerte.h"
#include "GlobaleDaten.h"
#include "util/Debug.h"

#include <QSqlRecord>

#include <algorithm>

namespace DBInterface {

namespace {

// Looked up on each call and never stored, so no function here keeps a pointer to a database that
// was replaced or reset.
Database *offen()
{
    return GlobaleDaten::Datenbank.get();
}

// Without an open database, a default-constructed QSqlQuery comes back; it is inactive, which
// callers read as a failed select.
QSqlQuery waehle(const QString &sql, const QVariantList &werte)
{
    Database *db = offen();
    if (!db)
        return QSqlQuery();
    return db->select(sql, werte);
}

bool loesche(const QString &sql, const QVariantList &werte)
{
    Database *db = offen();
    if (!db)
        return false;
    const bool ok = db->exec(sql, werte);
    // The error is logged after every exec, whatever its result.
    Debug::DBErrorDebug(*db);
    return ok;
}

std::optional<Kategorien> kategorien(const QString &sql, const QVariantList &werte)
{
    QSqlQuery q = waehle(sql, werte);
    if (!q.isActive())
        return std::nullopt;
    // Column positions are looked up once by name from the result's record, so select * works
    // whatever order the table's columns have.
    const QSqlRecord r = q.record();
    const int iID = r.indexOf(QStringLiteral("ID"));
    const int iNummer = r.indexOf(QStringLiteral("Nummer"));
    const int iMother = r.indexOf(QStringLiteral("MotherNummer"));
    const int iEbene = r.indexOf(QStringLiteral("Ebene"));
    const int iWert = r.indexOf(QStringLiteral("Wert"));
    Kategorien out;
    // An empty result gives an empty list, not nullopt; nullopt means only that the select failed.
    while (q.next()) {
        Kategorie k;
        k.ID = q.value(iID).toString();
        k.Nummer = q.value(iNummer).toString();
        k.MotherNummer = q.value(iMother).toString();
        k.Ebene = q.value(iEbene).toInt();
        k.Wert = q.value(iWert).toString();
        out << k;
    }
    return out;
}

// Case-sensitive QString::compare orders by UTF-16 code units; stable_sort keeps the order the
// database returned for rows with equal IDs.
void sortiereNachID(Kategorien &k)
{
    std::stable_sort(k.begin(), k.end(), [](const Kategorie &a, const Kategorie &b) {
        return QString::compare(a.ID, b.ID, Qt::CaseSensitive) < 0;
    });
}

// The query is taken by value so that a temporary from waehle can be passed; next() answers
// whether a first row exists.
std::optional<bool> vorhanden(QSqlQuery q)
{
    if (!q.isActive())
        return std::nullopt;
    return q.next();
}

} // namespace

// Compares by DBWerte::leadingInteger first, so numbered categories sort as numbers. Wert "10" and
// "2" give 10 and 2, which puts "2" first, where a plain text comparison would put "10" first.
// Equal integers fall back to the same case-sensitive ID comparison that sortiereNachID uses.
void SortiereNachWert(Kategorien &k)
{
    std::stable_sort(k.begin(), k.end(), [](const Kategorie &a, const Kategorie &b) {
        const qint64 wa = DBWerte::leadingInteger(a.Wert);
        const qint64 wb = DBWerte::leadingInteger(b.Wert);
        if (wa != wb)
            return wa < wb;
        return QString::compare(a.ID, b.ID, Qt::CaseSensitive) < 0;
    });
}

// --- items -------------------------------------------------------------------

QSqlQuery DBSelProjekte()
{
    return waehle(QStringLiteral("select * from Projekte order by ID"), {});
}

QSqlQuery DBSelProjekteID(const QString &id)
{
    return waehle(QStringLiteral("select * from Projekte where (ID = ?)"), {id});
}

QSqlQuery DBSelProjekteKategorie(const QString &nummer)
{
    // The same number is bound five times, once for each placeholder, so a row matches when any of
    // its five category columns holds it.
    return waehle(QStringLiteral("select * from Projekte where (Kategorie1 = ?) or (Kategorie2 = ?) or "
                                 "(Kategorie3 = ?) or (Kategorie4 = ?) or (Kategorie5 = ?)"),
                  {nummer, nummer, nummer, nummer, nummer});
}

bool DBDelProjekteID(const QString &id)
{
    return loesche(QStringLiteral("Delete From Projekte where (ID = ?)"), {id});
}

// --- categories -----------------------------------------------------------------

std::optional<Kategorien> DBSelKategorienLevelMother(int ebene, const QString &motherNummer)
{
    // The SQL has no order by; the order is made here after the rows are read, and a failed select
    // (nullopt) is passed on unsorted.
    auto k = kategorien(QStringLiteral("select * from Kategorien where (Ebene = ?) and (MotherNummer = ?)"),
                        {ebene, motherNummer});
    if (k)
        SortiereNachWert(*k);
    return k;
}

std::optional<Kategorien> DBSelKategorienNummer(const QString &nummer)
{
    auto k = kategorien(QStringLiteral("select * from Kategorien where (Nummer = ?)"), {nummer});
    if (k)
        sortiereNachID(*k);
    return k;
}

std::optional<Kategorien> DBSelKategorienMotherNummer(const QString &motherNummer)
{
    return kategorien(QStringLiteral("select * from Kategorien where (MotherNummer = ?)"), {motherNummer});
}

std::optional<Kategorien> DBSelKategorienWertLevel(const QString &wert, int ebene)
{
    return kategorien(QStringLiteral("select * from Kategorien where (Ebene = ?) and (Wert = ?)"), {ebene, wert});
}

std::optional<Kategorien> DBSelKategorienWertMother(const QString &wert, const QString &motherNummer)
{
    return kategorien(QStringLiteral("select * from Kategorien where (MotherNummer = ?) and (Wert = ?)"),
                      {motherNummer, wert});
}

bool DBDelKategorienNummer(const QString &nummer)
{
    return loesche(QStringLiteral("Delete From Kategorien where (Nummer = ?)"), {nummer});
}

bool DBDelKategorienMotherNummer(const QString &motherNummer)
{
    return loesche(QStringLiteral("Delete From Kategorien where (MotherNummer = ?)"), {motherNummer});
}

// --- documents -------------------------------------------------------------------

QSqlQuery DBSelDokuMotherID(const QString &motherId)
{
    return waehle(QStringLiteral("select * from Dokumente where (MotherID = ?) order by ID"), {motherId});
}

QSqlQuery DBSelDokuID(const QString &id)
{
    return waehle(QStringLiteral("select * from Dokumente where (ID = ?)"), {id});
}

bool DBDelDokuMotherID(const QString &motherId)
{
    return loesche(QStringLiteral("Delete From Dokumente where (MotherID = ?)"), {motherId});
}

bool DBDelDokuID(const QString &id)
{
    return loesche(QStringLiteral("Delete From Dokumente where (ID = ?)"), {id});
}

// --- existence tests ---------------------------------------------------------------

std::optional<bool> DBAvailProjekteKategorie(const QString &nummer)
{
    // Items keep the empty text for a level left empty; no category has it.
    if (nummer.isEmpty())
        return false;
    return vorhanden(DBSelProjekteKategorie(nummer));
}

std::optional<bool> DBAvailKategorieWertLevel(const QString &wert, int ebene)
{
    // Only ID is selected because the answer rests only on whether a first row exists.
    return vorhanden(waehle(QStringLiteral("select ID from Kategorien where (Ebene = ?) and (Wert = ?)"),
                            {ebene, wert}));
}

// Unlike the optional tests, an inactive query and an empty result both give false here. The query
// is left on its first row, so a caller that then loops with while (next()) starts at the second
// row.
bool DBAvailAbstract(QSqlQuery &query)
{
    return query.isActive() && query.next();
}


} // namespace DBInterface
