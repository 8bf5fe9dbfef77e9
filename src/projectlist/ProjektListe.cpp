#include "ProjektListe.h"

#include "ListenAbfrage.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Projekt.h"
#include "core/Voreinstellungen.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ProjektListe {

namespace {

// Ids per select of the shown cells; well below every engine's limit of
// bound values.
constexpr int IdsJeAbfrage = 500;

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
        p.Art = Database::readInteger(wert(art));
        p.Ersteller = Database::readInteger(wert(ersteller));
        p.Erstellt = Database::readDate(wert(erstellt));
        p.Implementiert = Database::readDate(wert(implementiert));
        p.Dokumentiert = Database::readDate(wert(dokumentiert));
        p.Getestet = Database::readDate(wert(getestet));
        for (int i = 0; i < 5; ++i)
            p.Kategorie[std::size_t(i)] = wert(kategorie[std::size_t(i)]).toString();
        p.Textfeld = wert(textfeld).toString();
        p.Titel = wert(titel).toString();
        return p;
    }
};

ListenModell::Zeile zeile(const Projekt &p, const ErstellerNamen &namen)
{
    ListenModell::Zeile z;
    z.zellen = ZeilenTexte(p, namen);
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

// The whole rows of the passing IDs, in the order of ids. An ID that stands
// on several rows gives its rows that pass, one per occurrence.
bool Zeilen(Database &db, const ListenFilter &filter, const QStringList &ids, Aufbau &a)
{
    QHash<QString, QList<Projekt>> gelesen;
    gelesen.reserve(ids.size());
    for (int von = 0; von < ids.size(); von += IdsJeAbfrage) {
        const QStringList teil = ids.mid(von, IdsJeAbfrage);
        QStringList platzhalter;
        QVariantList werte;
        for (const QString &id : teil) {
            if (gelesen.contains(id))
                continue;
            gelesen.insert(id, {});
            platzhalter << QStringLiteral("?");
            werte << id;
        }
        if (werte.isEmpty())
            continue;
        QSqlQuery q = db.select(QStringLiteral("select * from Projekte where ID in (%1) order by ID")
                                    .arg(platzhalter.join(QLatin1Char(','))),
                                werte);
        if (!q.isActive())
            return false;
        const Spaltenlage lage(q.record());
        while (q.next()) {
            Projekt p = lage.lese(q);
            gelesen[p.ID].append(std::move(p));
        }
    }
    const ErstellerNamen namen = LeseErstellerNamen();
    a.zeilen.reserve(ids.size());
    for (const QString &id : ids) {
        QList<Projekt> &kandidaten = gelesen[id];
        for (int i = 0; i < kandidaten.size(); ++i) {
            if (filter.passt(kandidaten.at(i))) {
                a.zeilen.append(zeile(kandidaten.at(i), namen));
                kandidaten.removeAt(i);
                break;
            }
        }
    }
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

QStringList ZeilenTexte(const Projekt &p, const ErstellerNamen &namen)
{
    QStringList z;
    z.reserve(SpaltenAnzahl);
    for (const QString &nummer : p.Kategorie)
        z << (nummer.isEmpty() ? QString() : Hilfsroutinen::Nummer2Kategorie(nummer));
    z << ArtText(p.Art) << ErstellerText(p.Ersteller, namen) << StringUtils::Date2Text(p.Erstellt)
      << StringUtils::Date2Text(p.Implementiert) << StringUtils::Date2Text(p.Dokumentiert)
      << StringUtils::Date2Text(p.Getestet) << p.Titel << p.Textfeld;
    return z;
}

Aufbau Lese(Database &db, const ListenFilter &filter, int max)
{
    Aufbau a;
    if (max <= 0)
        return a;

    QStringList ids;
    if (!Durchlauf(db, filter, max, ids, a) || !Zeilen(db, filter, ids, a)) {
        a.ok = false;
        a.zeilen.clear();
        a.abgeschnitten = false;
    }
    return a;
}

} // namespace ProjektListe
