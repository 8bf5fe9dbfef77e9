#include "ProjektSpeicher.h"

#include "core/Database.h"
#include "util/StringUtils.h"

#include <QSqlQuery>

#include <algorithm>

ProjektFelder ProjektFelder::aus(const Projekt &p)
{
    ProjektFelder f;
    f.kategorie = p.Kategorie;
    f.art = p.Art;
    f.ersteller = p.Ersteller;
    f.implementiert = StringUtils::Date2Text(p.Implementiert);
    f.dokumentiert = StringUtils::Date2Text(p.Dokumentiert);
    f.getestet = StringUtils::Date2Text(p.Getestet);
    f.titel = p.Titel;
    f.text = p.Textfeld;
    return f;
}

namespace ProjektSpeicher {

namespace {

Geladen lade(Database &db, const QString &sql, const QString &id)
{
    Geladen g;
    QSqlQuery q = db.select(sql, {id});
    if (!q.isActive())
        return g;
    while (q.next()) {
        if (g.anzahl == 0)
            g.projekt = Projekt::ausZeile(q);
        ++g.anzahl;
    }
    g.status = g.anzahl > 0 ? Status::Gefunden : Status::Fehlt;
    return g;
}

// Whether a store may go on with the row read: Fehlt without a row, Fehler
// when the select failed or the ID is not unique.
Aenderung pruefe(const Geladen &g)
{
    if (g.status == Status::Fehlt)
        return Aenderung::Fehlt;
    if (g.status == Status::Fehler || g.anzahl != 1)
        return Aenderung::Fehler;
    return Aenderung::Gespeichert;
}

// The row (read with sql) and the documents of the item; stand is set only
// when both were read.
Aenderung leseStand(Database &db, const QString &sql, const QString &id, Stand &stand)
{
    const Geladen g = lade(db, sql, id);
    const Aenderung gelesen = pruefe(g);
    if (gelesen != Aenderung::Gespeichert)
        return gelesen;
    std::optional<DokuZeilen> dokumente = DokuSpeicher::Lese(db, id);
    if (!dokumente)
        return Aenderung::Fehler;
    stand.projekt = g.projekt;
    stand.dokumente = std::move(*dokumente);
    return Aenderung::Gespeichert;
}

bool schreibeZeile(Database &db, const Projekt &p)
{
    return db.exec(
        QStringLiteral("update Projekte set Kategorie1 = ?, Kategorie2 = ?, Kategorie3 = ?, Kategorie4 = ?, "
                       "Kategorie5 = ?, Art = ?, Ersteller = ?, Implementiert = ?, Dokumentiert = ?, "
                       "Getestet = ?, Titel = ?, Textfeld = ? where (ID = ?)"),
        {p.Kategorie[0], p.Kategorie[1], p.Kategorie[2], p.Kategorie[3], p.Kategorie[4], p.Art, p.Ersteller,
         db.dateValue(p.Implementiert), db.dateValue(p.Dokumentiert), db.dateValue(p.Getestet), p.Titel,
         p.Textfeld, p.ID});
}

bool gleichesDokument(const DokuZeile &a, const DokuZeile &b)
{
    return a.id == b.id && a.motherId == b.motherId && a.art == b.art && a.titel == b.titel && a.text == b.text
           && a.url == b.url && a.pfadAbs == b.pfadAbs && a.pfadShell == b.pfadShell;
}

DokuZeilen nachID(DokuZeilen zeilen)
{
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const DokuZeile &a, const DokuZeile &b) { return a.id < b.id; });
    return zeilen;
}

} // namespace

Geladen Lade(Database &db, const QString &id)
{
    return lade(db, QStringLiteral("select * from Projekte where (ID = ?)"), id);
}

Projekt AusFeldern(const ProjektFelder &f, const QString &id, const QDateTime &erstellt)
{
    Projekt p;
    p.ID = id;
    p.Art = f.art;
    p.Ersteller = f.ersteller;
    p.Erstellt = erstellt;
    p.Implementiert = StringUtils::Text2Date(f.implementiert);
    p.Dokumentiert = StringUtils::Text2Date(f.dokumentiert);
    p.Getestet = StringUtils::Text2Date(f.getestet);
    p.Kategorie = f.kategorie;
    p.Titel = f.titel;
    p.Textfeld = f.text;
    return p;
}

bool Einfuegen(Database &db, const Projekt &p)
{
    // No ID (the server could not hand one out): nothing is written.
    if (p.ID.isEmpty())
        return false;
    return db.insert(QStringLiteral("Projekte"),
                     {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("Ersteller"),
                      QStringLiteral("Erstellt"), QStringLiteral("Dokumentiert"), QStringLiteral("Getestet"),
                      QStringLiteral("Implementiert"), QStringLiteral("Kategorie1"), QStringLiteral("Kategorie2"),
                      QStringLiteral("Kategorie3"), QStringLiteral("Kategorie4"), QStringLiteral("Kategorie5"),
                      QStringLiteral("Titel"), QStringLiteral("Textfeld")},
                     {p.ID, p.Art, p.Ersteller, db.dateValue(p.Erstellt), db.dateValue(p.Dokumentiert),
                      db.dateValue(p.Getestet), db.dateValue(p.Implementiert), p.Kategorie[0], p.Kategorie[1],
                      p.Kategorie[2], p.Kategorie[3], p.Kategorie[4], p.Titel, p.Textfeld});
}

Aenderung Aendere(Database &db, const Projekt &p)
{
    const Aenderung gelesen = pruefe(Lade(db, p.ID));
    if (gelesen != Aenderung::Gespeichert)
        return gelesen;
    return schreibeZeile(db, p) ? Aenderung::Gespeichert : Aenderung::Fehler;
}

bool GleicheZeile(const Projekt &a, const Projekt &b)
{
    return a.ID == b.ID && a.Art == b.Art && a.Ersteller == b.Ersteller && a.Erstellt == b.Erstellt
           && a.Implementiert == b.Implementiert && a.Dokumentiert == b.Dokumentiert && a.Getestet == b.Getestet
           && a.Kategorie == b.Kategorie && a.Textfeld == b.Textfeld && a.Titel == b.Titel;
}

bool GleicheDokumente(const DokuZeilen &a, const DokuZeilen &b)
{
    if (a.size() != b.size())
        return false;
    const DokuZeilen x = nachID(a);
    const DokuZeilen y = nachID(b);
    for (int i = 0; i < x.size(); ++i) {
        if (!gleichesDokument(x.at(i), y.at(i)))
            return false;
    }
    return true;
}

Aenderung LeseStand(Database &db, const QString &id, Stand &stand)
{
    return leseStand(db, QStringLiteral("select * from Projekte where (ID = ?)"), id, stand);
}

Aenderung LeseZumSpeichern(Database &db, const QString &id, Stand &gespeichert)
{
    return leseStand(db,
                     db.isServer() ? QStringLiteral("select * from Projekte where (ID = ?) for update")
                                   : QStringLiteral("select * from Projekte where (ID = ?)"),
                     id, gespeichert);
}

Aenderung Aendere(Database &db, const Projekt &p, const Stand &geladen, Stand &gespeichert)
{
    Stand jetzt;
    const Aenderung gelesen = LeseZumSpeichern(db, p.ID, jetzt);
    if (gelesen != Aenderung::Gespeichert)
        return gelesen;
    if (!GleicheZeile(jetzt.projekt, geladen.projekt) || !GleicheDokumente(jetzt.dokumente, geladen.dokumente)) {
        gespeichert = std::move(jetzt);
        return Aenderung::Konflikt;
    }
    return schreibeZeile(db, p) ? Aenderung::Gespeichert : Aenderung::Fehler;
}

std::optional<int> FehlendeKategorie(Database &db, const Projekt &p)
{
    QStringList nummern;
    for (const QString &n : p.Kategorie) {
        if (!n.isEmpty() && n != QLatin1String("Top") && !nummern.contains(n))
            nummern << n;
    }
    if (nummern.isEmpty())
        return 0;
    QStringList marken;
    QVariantList werte;
    for (const QString &n : std::as_const(nummern)) {
        marken << QStringLiteral("?");
        werte << n;
    }
    QSqlQuery q = db.select(
        QStringLiteral("select Nummer from Kategorien where Nummer in (%1)").arg(marken.join(QLatin1Char(','))),
        werte);
    if (!q.isActive())
        return std::nullopt;
    QStringList vorhanden;
    while (q.next())
        vorhanden << q.value(0).toString();
    for (int ebene = 1; ebene <= 5; ++ebene) {
        const QString &n = p.Kategorie[std::size_t(ebene - 1)];
        if (nummern.contains(n) && !vorhanden.contains(n))
            return ebene;
    }
    return 0;
}

bool IstGeaendertDatum(const QDateTime &gespeichert, const QString &feld)
{
    if (Database::isEmptyDate(gespeichert))
        return !feld.isEmpty();
    return feld != StringUtils::Date2Text(gespeichert);
}

bool IstGeaendert(const Projekt &g, const ProjektFelder &f)
{
    for (std::size_t i = 0; i < 5; ++i) {
        if (g.Kategorie[i] != f.kategorie[i])
            return true;
    }
    return g.Art != f.art || g.Ersteller != f.ersteller || IstGeaendertDatum(g.Implementiert, f.implementiert)
           || IstGeaendertDatum(g.Dokumentiert, f.dokumentiert) || IstGeaendertDatum(g.Getestet, f.getestet)
           || g.Titel != f.titel || g.Textfeld != f.text;
}

} // namespace ProjektSpeicher
