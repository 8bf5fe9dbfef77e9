#include "ProjektListe.h"

#include "ListenAbfrage.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Projekt.h"
#include "core/Voreinstellungen.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ProjektListe {

namespace {

// One row of Projekte, by the column positions of its query.
struct Spaltenlage
{
    int id, art, ersteller, erstellt, implementiert, dokumentiert, getestet, textfeld, titel;
    std::array<int, 5> kategorie;

    explicit Spaltenlage(const QSqlRecord &r)
    {
        id = r.indexOf(QStringLiteral("ID"));
        art = r.indexOf(QStringLiteral("Art"));
        ersteller = r.indexOf(QStringLiteral("Ersteller"));
        erstellt = r.indexOf(QStringLiteral("Erstellt"));
        implementiert = r.indexOf(QStringLiteral("Implementiert"));
        dokumentiert = r.indexOf(QStringLiteral("Dokumentiert"));
        getestet = r.indexOf(QStringLiteral("Getestet"));
        textfeld = r.indexOf(QStringLiteral("Textfeld"));
        titel = r.indexOf(QStringLiteral("Titel"));
        for (int i = 0; i < 5; ++i)
            kategorie[std::size_t(i)] = r.indexOf(QStringLiteral("Kategorie%1").arg(i + 1));
    }

    Projekt lese(const QSqlQuery &q) const
    {
        auto wert = [&q](int i) { return i < 0 ? QVariant() : q.value(i); };
        Projekt p;
        p.ID = wert(id).toString();
        p.Art = DBWerte::readInteger(wert(art));
        p.Ersteller = DBWerte::readInteger(wert(ersteller));
        p.Erstellt = DBWerte::readDate(wert(erstellt));
        p.Implementiert = DBWerte::readDate(wert(implementiert));
        p.Dokumentiert = DBWerte::readDate(wert(dokumentiert));
        p.Getestet = DBWerte::readDate(wert(getestet));
        for (int i = 0; i < 5; ++i)
            p.Kategorie[std::size_t(i)] = wert(kategorie[std::size_t(i)]).toString();
        p.Textfeld = wert(textfeld).toString();
        p.Titel = wert(titel).toString();
        return p;
    }
};

ListenModell::Zeile zeile(const Projekt &p, ZeilenKontext &kontext)
{
    ListenModell::Zeile z;
    z.zellen = kontext.Texte(p);
    z.tag = p.ID;
    return z;
}

// The IDs that pass, in ID order. The database hands over the candidates
// with the filtered columns only; the filter decides each of them.
bool Durchlauf(Database &db, const ListenFilter &filter, int max, QStringList &ids, Aufbau &a)
{
    const ListenAbfrage::Abfrage abfrage = ListenAbfrage::Kandidaten(db, filter, max);
    QSqlQuery q = db.select(abfrage.sql, abfrage.werte);
    if (!q.isActive())
        return false;

    Projekt p;
    while (q.next()) {
        ++a.gelesen;
        ListenAbfrage::LeseGefilterte(db, q, abfrage, p);
        if (!filter.passt(p))
            continue;
        ids << q.value(0).toString();
        if (ids.size() >= max) {
            a.abgeschnitten = true;
            break;
        }
    }
    return true;
}

// The whole rows of the passing IDs (on the server), in the order of ids.
// An ID that stands on several rows gives its rows that pass, one per
// occurrence.
bool Zeilen(Database &db, const ListenFilter &filter, const QStringList &ids, Aufbau &a)
{
    std::unordered_map<QString, QList<Projekt>, TextStreuung> gelesen;
    QStringList feld;
    for (const QString &id : ids) {
        if (!gelesen.emplace(id, QList<Projekt>()).second)
            continue;
        QString element = id;
        element.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        feld << QLatin1Char('"') + element + QLatin1Char('"');
    }
    if (!feld.isEmpty()) {
        // All IDs in one bound value: an array in the server's text form.
        QSqlQuery q = db.select(QStringLiteral("select %1 from Projekte where ID = any(cast(? as text[])) order by ID")
                                    .arg(ListenAbfrage::GanzeSpalten(db).join(QStringLiteral(", "))),
                                {QLatin1Char('{') + feld.join(QLatin1Char(',')) + QLatin1Char('}')});
        if (!q.isActive())
            return false;
        const Spaltenlage lage(q.record());
        while (q.next()) {
            Projekt p = lage.lese(q);
            gelesen[p.ID].append(std::move(p));
        }
    }
    ZeilenKontext kontext;
    a.zeilen.reserve(ids.size());
    for (const QString &id : ids) {
        QList<Projekt> &kandidaten = gelesen[id];
        for (int i = 0; i < kandidaten.size(); ++i) {
            if (filter.passt(kandidaten.at(i))) {
                a.zeilen.append(zeile(kandidaten.at(i), kontext));
                kandidaten.removeAt(i);
                break;
            }
        }
    }
    return true;
}

// One pass: the candidates come with their whole rows, in ID order, and
// the rows that pass are shown. On a local file the engine hands over a row
// only when it is asked for the next, so the pass ends at the max-th
// passing row; and the candidates are those that pass (the conditions keep
// little else), so their whole rows cost no more than a second read of the
// passing IDs would. The server hands over the whole result of a select:
// there the select takes the first max rows, which needs conditions that
// keep only rows that pass (ListenAbfrage::Abfrage::genau); otherwise two
// passes (Durchlauf, Zeilen).
bool EinDurchlauf(Database &db, const ListenFilter &filter, int max, Aufbau &a)
{
    ListenAbfrage::Form form;
    form.hoechstens = max;
    form.ganzeZeilen = true;
    const ListenAbfrage::Abfrage abfrage = ListenAbfrage::Kandidaten(db, filter, form);
    if (db.isServer() && !filter.istLeer() && !abfrage.genau) {
        QStringList ids;
        return Durchlauf(db, filter, max, ids, a) && Zeilen(db, filter, ids, a);
    }
    QVector<Projekt> gezeigt;
    {
        // No other statement runs before this one ends: the server's
        // driver hands its rows over while they arrive.
        QSqlQuery q = db.select(abfrage.sql, abfrage.werte);
        if (!q.isActive())
            return false;
        const Spaltenlage lage(q.record());
        Projekt p;
        while (q.next()) {
            ++a.gelesen;
            ListenAbfrage::LeseGefilterte(db, q, abfrage, p);
            if (!filter.passt(p))
                continue;
            gezeigt.append(lage.lese(q));
            if (gezeigt.size() >= max) {
                a.abgeschnitten = true;
                break;
            }
        }
    }
    ZeilenKontext kontext;
    a.zeilen.reserve(gezeigt.size());
    for (const Projekt &p : gezeigt)
        a.zeilen.append(zeile(p, kontext));
    return true;
}

} // namespace

QStringList Ueberschriften()
{
    return {QStringLiteral("Category1"), QStringLiteral("Category2"), QStringLiteral("Category3"),
            QStringLiteral("Category4"), QStringLiteral("Category5"), QStringLiteral("Type"),
            QStringLiteral("Creator"), QStringLiteral("Created"), QStringLiteral("Implemented"),
            QStringLiteral("Documented"), QStringLiteral("Tested"), QStringLiteral("Title"),
            QStringLiteral("Text")};
}

ErstellerNamen LeseErstellerNamen()
{
    ErstellerNamen namen;
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get()) {
        for (int n = 1; n <= 9; ++n)
            namen[std::size_t(n - 1)] = v->GetErstellerText(n);
    }
    return namen;
}

bool SchreibeErstellerNamen(const ErstellerNamen &namen)
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    if (!v)
        return false;
    return v->SpeichereZusammen([v, &namen] {
        for (int n = 1; n <= 9; ++n)
            v->SetErstellerText(n, namen[std::size_t(n - 1)]);
    });
}

QString ArtText(int art)
{
    switch (art) {
    case 1:
        return QStringLiteral("Error");
    case 2:
        return QStringLiteral("Function");
    default:
        return QString();
    }
}

QString ErstellerText(int ersteller, const ErstellerNamen &namen)
{
    const int n = ersteller - 1;
    if (n < 1 || n > 9)
        return QString();
    return namen[std::size_t(n - 1)];
}

std::size_t TextStreuung::operator()(const QString &s) const
{
    return StringUtils::TextStreuung(s);
}

ZeilenKontext::ZeilenKontext() : m_namen(LeseErstellerNamen()), m_datumFormat(ZeitUtils::DatumFormat()) {}

QStringList ZeilenKontext::Texte(const Projekt &p)
{
    QStringList z;
    z.reserve(SpaltenAnzahl);
    for (const QString &nummer : p.Kategorie) {
        if (nummer.isEmpty()) {
            z << QString();
            continue;
        }
        auto it = m_kategorien.find(nummer);
        if (it == m_kategorien.end())
            it = m_kategorien.emplace(nummer, Hilfsroutinen::Nummer2Kategorie(nummer)).first;
        z << it->second;
    }
    z << ArtText(p.Art) << ErstellerText(p.Ersteller, m_namen) << StringUtils::Date2Text(p.Erstellt, m_datumFormat)
      << StringUtils::Date2Text(p.Implementiert, m_datumFormat)
      << StringUtils::Date2Text(p.Dokumentiert, m_datumFormat) << StringUtils::Date2Text(p.Getestet, m_datumFormat)
      << p.Titel << p.Textfeld;
    return z;
}

Aufbau Lese(Database &db, const ListenFilter &filter, int max)
{
    Aufbau a;
    if (max <= 0)
        return a;

    if (!EinDurchlauf(db, filter, max, a)) {
        a.ok = false;
        a.zeilen.clear();
        a.abgeschnitten = false;
    }
    return a;
}

} // namespace ProjektListe
