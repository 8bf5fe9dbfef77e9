#include "ProjektSpeicher.h"

#include "core/Database.h"
#include "util/Debug.h"
#include "util/StringUtils.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>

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

// The row (read with sql) and the documents of the item; stand is set only
// when both were read and exactly one row has the ID.
Status leseStand(Database &db, const QString &sql, const QString &id, Stand &stand)
{
    const Geladen g = lade(db, sql, id);
    if (g.status != Status::Gefunden)
        return g.status;
    if (g.anzahl != 1)
        return Status::Fehler;
    std::optional<DokuZeilen> dokumente = DokuSpeicher::Lese(db, id);
    if (!dokumente)
        return Status::Fehler;
    stand.projekt = g.projekt;
    stand.dokumente = std::move(*dokumente);
    return Status::Gefunden;
}

// What a store makes of a read of the item it is to change.
Aenderung nachLesen(Status gelesen)
{
    switch (gelesen) {
    case Status::Gefunden:
        return Aenderung::Gespeichert;
    case Status::Fehlt:
        return Aenderung::Fehlt;
    case Status::Fehler:
        break;
    }
    return Aenderung::Fehler;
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
        if (!x.at(i).gleicheWerte(y.at(i)))
            return false;
    }
    return true;
}

Status LeseStand(Database &db, const QString &id, Stand &stand)
{
    return leseStand(db, QStringLiteral("select * from Projekte where (ID = ?)"), id, stand);
}

Status LeseZumSpeichern(Database &db, const QString &id, Stand &gespeichert)
{
    return leseStand(db,
                     db.isServer() ? QStringLiteral("select * from Projekte where (ID = ?) for update")
                                   : QStringLiteral("select * from Projekte where (ID = ?)"),
                     id, gespeichert);
}

Aenderung Aendere(Database &db, const Projekt &p, const Stand &geladen, Stand &gespeichert)
{
    Stand jetzt;
    const Aenderung gelesen = nachLesen(LeseZumSpeichern(db, p.ID, jetzt));
    if (gelesen != Aenderung::Gespeichert)
        return gelesen;
    if (!GleicheZeile(jetzt.projekt, geladen.projekt) || !GleicheDokumente(jetzt.dokumente, geladen.dokumente)) {
        gespeichert = std::move(jetzt);
        return Aenderung::Konflikt;
    }
    return schreibeZeile(db, p) ? Aenderung::Gespeichert : Aenderung::Fehler;
}

namespace {

// The store of item p in a unit of its own: schreibe writes the row (on
// Konflikt it leaves the item as stored now in its argument), then the
// documents are written and the categories checked again.
Speicherung speichere(Database &db, const Projekt &p, const DokuZeilen &dokumente, const QStringList &loeschListe,
                      const std::function<Aenderung(Stand &)> &schreibe, const QString &debugText)
{
    Speicherung s;
    Database::Work arbeit(db);
    Aenderung ergebnis = arbeit.isActive() ? schreibe(s.stand) : Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert && !DokuSpeicher::Schreibe(db, dokumente, loeschListe))
        ergebnis = Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert) {
        // Asked after the item was written, within its unit: a category
        // delete of another user is either seen here or waits for it.
        const std::optional<int> fehlt = FehlendeKategorie(db, p);
        if (!fehlt)
            ergebnis = Aenderung::Fehler;
        else if (*fehlt > 0)
            ergebnis = Aenderung::KategorieFehlt;
    }
    // The item as this store leaves it, read before anyone else can change it.
    if (ergebnis == Aenderung::Gespeichert && LeseStand(db, p.ID, s.stand) != Status::Gefunden)
        ergebnis = Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert) {
        Debug::SchreibeDebug(debugText);
        if (!arbeit.commitAll())
            ergebnis = Aenderung::Fehler;
    }
    if (ergebnis != Aenderung::Gespeichert) {
        if (ergebnis == Aenderung::Fehler)
            Debug::DBErrorDebug(db);
        arbeit.rollback();
        if (ergebnis != Aenderung::Konflikt)
            s.stand = Stand();
    }
    s.ergebnis = ergebnis;
    return s;
}

} // namespace

Speicherung SpeichereNeu(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                         const QStringList &loeschListe)
{
    return speichere(
        db, projekt, dokumente, loeschListe,
        [&db, &projekt](Stand &) { return Einfuegen(db, projekt) ? Aenderung::Gespeichert : Aenderung::Fehler; },
        QStringLiteral("Insert Projekte bearbeiten"));
}

Speicherung SpeichereAenderung(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                               const QStringList &loeschListe, const Stand &geladen)
{
    return speichere(
        db, projekt, dokumente, loeschListe,
        [&db, &projekt, &geladen](Stand &gespeichert) { return Aendere(db, projekt, geladen, gespeichert); },
        QStringLiteral("Modify Projekte bearbeiten"));
}

Speicherung SpeichereDokumente(Database &db, const QString &id, const DokuZeilen &dokumente,
                               const QStringList &loeschListe, const Stand &geladen)
{
    Speicherung s;
    Database::Work arbeit(db);
    Stand jetzt;
    Aenderung ergebnis = arbeit.isActive() ? nachLesen(LeseZumSpeichern(db, id, jetzt)) : Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert && !GleicheDokumente(jetzt.dokumente, geladen.dokumente)) {
        ergebnis = Aenderung::Konflikt;
        s.stand = std::move(jetzt);
    }
    if (ergebnis == Aenderung::Gespeichert && !DokuSpeicher::Schreibe(db, dokumente, loeschListe))
        ergebnis = Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert && LeseStand(db, id, s.stand) != Status::Gefunden)
        ergebnis = Aenderung::Fehler;
    // They reach the file with the next commit.
    if (ergebnis == Aenderung::Gespeichert && !arbeit.commit())
        ergebnis = Aenderung::Fehler;
    if (ergebnis != Aenderung::Gespeichert) {
        if (ergebnis == Aenderung::Fehler || ergebnis == Aenderung::Fehlt)
            Debug::DBErrorDebug(db);
        arbeit.rollback();
        if (ergebnis != Aenderung::Konflikt)
            s.stand = Stand();
    }
    s.ergebnis = ergebnis;
    return s;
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

namespace {

// Calls tue with the member of ProjektFelder that holds feld (a pointer to
// member), so that every per-field operation shares one mapping.
template <class Tue>
auto MitFeld(Feld feld, Tue &&tue)
{
    switch (feld) {
    case Feld::Kategorien:
        return tue(&ProjektFelder::kategorie);
    case Feld::Art:
        return tue(&ProjektFelder::art);
    case Feld::Ersteller:
        return tue(&ProjektFelder::ersteller);
    case Feld::Implementiert:
        return tue(&ProjektFelder::implementiert);
    case Feld::Dokumentiert:
        return tue(&ProjektFelder::dokumentiert);
    case Feld::Getestet:
        return tue(&ProjektFelder::getestet);
    case Feld::Titel:
        return tue(&ProjektFelder::titel);
    case Feld::Text:
        break;
    }
    return tue(&ProjektFelder::text);
}

} // namespace

bool GleichesFeld(const ProjektFelder &a, const ProjektFelder &b, Feld feld)
{
    return MitFeld(feld, [&a, &b](auto glied) { return a.*glied == b.*glied; });
}

void KopiereFeld(ProjektFelder &ziel, const ProjektFelder &quelle, Feld feld)
{
    MitFeld(feld, [&ziel, &quelle](auto glied) { ziel.*glied = quelle.*glied; });
}

Uebernahme Uebernommen(const ProjektFelder &geladen, const ProjektFelder &fenster, const Projekt &vorher,
                       const Projekt &jetzt)
{
    const ProjektFelder alt = ProjektFelder::aus(vorher);
    const ProjektFelder neu = ProjektFelder::aus(jetzt);
    Uebernahme u{fenster, false};
    for (const Feld feld : AlleFelder) {
        if (GleichesFeld(fenster, geladen, feld))
            KopiereFeld(u.felder, neu, feld);
        else if (!GleichesFeld(alt, neu, feld) && !GleichesFeld(fenster, neu, feld))
            u.ueberschneidung = true;
    }
    return u;
}

bool IstGeaendert(const ProjektFelder &a, const ProjektFelder &b)
{
    return std::any_of(AlleFelder.cbegin(), AlleFelder.cend(),
                       [&a, &b](Feld feld) { return !GleichesFeld(a, b, feld); });
}

} // namespace ProjektSpeicher
