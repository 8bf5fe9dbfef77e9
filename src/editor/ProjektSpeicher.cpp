#include "ProjektSpeicher.h"

#include "core/Database.h"
#include "util/StringUtils.h"

#include <QSqlQuery>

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

Geladen Lade(Database &db, const QString &id)
{
    Geladen g;
    QSqlQuery q = db.select(QStringLiteral("select * from Projekte where (ID = ?)"), {id});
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
    const Geladen g = Lade(db, p.ID);
    if (g.status == Status::Fehlt)
        return Aenderung::Fehlt;
    if (g.status == Status::Fehler || g.anzahl != 1)
        return Aenderung::Fehler;
    const bool ok = db.exec(
        QStringLiteral("update Projekte set Kategorie1 = ?, Kategorie2 = ?, Kategorie3 = ?, Kategorie4 = ?, "
                       "Kategorie5 = ?, Art = ?, Ersteller = ?, Implementiert = ?, Dokumentiert = ?, "
                       "Getestet = ?, Titel = ?, Textfeld = ? where (ID = ?)"),
        {p.Kategorie[0], p.Kategorie[1], p.Kategorie[2], p.Kategorie[3], p.Kategorie[4], p.Art, p.Ersteller,
         db.dateValue(p.Implementiert), db.dateValue(p.Dokumentiert), db.dateValue(p.Getestet), p.Titel,
         p.Textfeld, p.ID});
    return ok ? Aenderung::Gespeichert : Aenderung::Fehler;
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
