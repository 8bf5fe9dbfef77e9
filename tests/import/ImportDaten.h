#pragma once

// The database the import tests check and write into: a small category
// tree, creator text 3 "Alice", date format "dd.mm.yyyy".
#include "projectlist/ProjektDaten.h"

#include "core/Projekt.h"
#include "import/ImportPruefung.h"
#include "projectlist/ProjektListe.h"

namespace ImportDaten {

// Fills the open database. Level 1: A ("n-a"), X ("n-x"), "O'Brien" ("n-o"), Twin twice below Top
// ("n-t1", "n-t2"); level 2: B below A ("n-b"); level 3: C directly below A
// ("n-c"), D below B ("n-d").
inline bool Fuelle()
{
    GlobaleDaten::DatenbankTyp = GlobaleDaten::Datenbank->isServer() ? DatenbankArt::Server : DatenbankArt::Lokal;
    GlobaleDaten::VorEin->SetDatumFormat(0);
    for (int n = 1; n <= 9; ++n)
        GlobaleDaten::VorEin->SetErstellerText(n, n == 3 ? QStringLiteral("Alice") : QString());
    using ProjektDaten::Kategorie;
    const QString top = QStringLiteral("Top");
    return Kategorie(QStringLiteral("1"), QStringLiteral("n-a"), top, 1, QStringLiteral("A"))
        && Kategorie(QStringLiteral("2"), QStringLiteral("n-x"), top, 1, QStringLiteral("X"))
        && Kategorie(QStringLiteral("3"), QStringLiteral("n-o"), top, 1, QStringLiteral("O'Brien"))
        && Kategorie(QStringLiteral("4"), QStringLiteral("n-t1"), top, 1, QStringLiteral("Twin"))
        && Kategorie(QStringLiteral("5"), QStringLiteral("n-t2"), top, 1, QStringLiteral("Twin"))
        && Kategorie(QStringLiteral("6"), QStringLiteral("n-b"), QStringLiteral("n-a"), 2, QStringLiteral("B"))
        && Kategorie(QStringLiteral("7"), QStringLiteral("n-c"), QStringLiteral("n-a"), 3, QStringLiteral("C"))
        && Kategorie(QStringLiteral("8"), QStringLiteral("n-d"), QStringLiteral("n-b"), 3, QStringLiteral("D"))
        && GlobaleDaten::Datenbank->commit();
}

inline bool Oeffne(const QTemporaryDir &dir, const QString &name)
{
    return ProjektDaten::Oeffne(dir, name) && Fuelle();
}

// A row of the 13 columns: "Error" as type, the rest empty, then the cells
// given as "column=text" ("5=Function").
inline QStringList Zeile(const QStringList &zellen = {})
{
    QStringList z;
    for (int i = 0; i < ProjektListe::SpaltenAnzahl; ++i)
        z << QString();
    z[ProjektListe::Art] = QStringLiteral("Error");
    for (const QString &c : zellen) {
        const int gleich = int(c.indexOf(QLatin1Char('=')));
        z[c.left(gleich).toInt()] = c.mid(gleich + 1);
    }
    return z;
}

inline QList<Projekt> Projekte()
{
    QList<Projekt> out;
    QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select * from Projekte order by ID"));
    while (q.next())
        out << Projekt::ausZeile(q);
    return out;
}

} // namespace ImportDaten
