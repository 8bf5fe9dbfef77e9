/*
 * Reads, inserts and changes one row of table Projekte together with its documents, and runs the
 * edit window's stores. Each Speichere function opens a Database::Work unit, reads the item with
 * LeseZumSpeichern and checks it against what the window last showed (WieGezeigt or
 * GleicheDokumente). It then writes the row (Einfuegen, or schreibeFelder with what ZuSchreiben
 * picks) and hands the rest to schliesseAb: documents, category recheck, read-back, commit, or
 * rollback on any other outcome. When an earlier commit's outcome is unknown, FindeUngewiss
 * decides whether it went through by comparing the stored item with the item that store would have
 * left. All per-field helpers share the member mapping in MitFeld.
 */
#include "ProjektSpeicher.h"

#include "core/Database.h"
#include "editor/DatumRegeln.h"
#include "util/Debug.h"
#include "util/StringUtils.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>

// Dates become date text, so every later comparison of ProjektFelder matches dates by their text,
// not by their time of day.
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

// Status stays Fehler when the select is not active. Otherwise every row is counted but only the
// first is kept. Two rows with the same ID give anzahl 2 and Gefunden here; leseStand turns that
// into Fehler.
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
    // A duplicate ID is treated as a failure, not as found, so no store ever works on an ambiguous
    // row.
    if (g.anzahl != 1)
        return Status::Fehler;
    std::optional<DokuZeilen> dokumente = DokuSpeicher::Lese(db, id);
    if (!dokumente)
        return Status::Fehler;
    // stand is only assigned after both reads succeeded, so on Fehlt or Fehler the caller's Stand
    // keeps what it held.
    stand.projekt = g.projekt;
    stand.dokumente = std::move(*dokumente);
    return Status::Gefunden;
}

// What a store makes of a read of the item it is to change.
Aenderung nachLesen(Status gelesen)
{
    // Fehler breaks out to the final return, which also catches any value outside the enumerators.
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

// Updates the named fields of the item's row with the values werte holds
// (dates made from their texts at this moment).
bool schreibeFelder(Database &db, const QString &id, const ProjektFelder &werte, const FeldListe &felder)
{
    // With no fields there is no statement at all, since "update Projekte set  where" would not be
    // valid SQL; an empty change counts as written.
    if (felder.isEmpty())
        return true;
    QStringList spalten;
    QVariantList daten;
    // Each call appends the column's "= ?" and its value in the same step, so placeholders and
    // bound values stay paired in order.
    const auto setze = [&spalten, &daten](const char *spalte, const QVariant &wert) {
        spalten << QLatin1String(spalte) + QStringLiteral(" = ?");
        daten << wert;
    };
    // The date text goes through StringUtils::Text2Date and then into the database's date form.
    const auto datum = [&db](const QString &text) { return db.dateValue(StringUtils::Text2Date(text)); };
    for (const Feld feld : felder) {
        switch (feld) {
        case Feld::Kategorien:
            // The five levels are one path of the tree and are always written together.
            setze("Kategorie1", werte.kategorie[0]);
            setze("Kategorie2", werte.kategorie[1]);
            setze("Kategorie3", werte.kategorie[2]);
            setze("Kategorie4", werte.kategorie[3]);
            setze("Kategorie5", werte.kategorie[4]);
            break;
        case Feld::Art:
            setze("Art", werte.art);
            break;
        case Feld::Ersteller:
            setze("Ersteller", werte.ersteller);
            break;
        case Feld::Implementiert:
            setze("Implementiert", datum(werte.implementiert));
            break;
        case Feld::Dokumentiert:
            setze("Dokumentiert", datum(werte.dokumentiert));
            break;
        case Feld::Getestet:
            setze("Getestet", datum(werte.getestet));
            break;
        case Feld::Titel:
            setze("Titel", werte.titel);
            break;
        case Feld::Text:
            setze("Textfeld", werte.text);
            break;
        }
    }
    // The ID goes last because its placeholder is the one in the where clause, after all the set
    // placeholders.
    daten << id;
    return db.exec(QStringLiteral("update Projekte set %1 where (ID = ?)").arg(spalten.join(QStringLiteral(", "))),
                   daten);
}

// Takes the list by value, so the caller's order is untouched. The stable sort keeps rows with
// equal IDs in their input order.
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
    // Every column is written, including Erstellt, with dates in the database's date form.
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
    // Unlike WieGezeigt, this compares the full date values and also ID and Erstellt.
    return a.ID == b.ID && a.Art == b.Art && a.Ersteller == b.Ersteller && a.Erstellt == b.Erstellt
           && a.Implementiert == b.Implementiert && a.Dokumentiert == b.Dokumentiert && a.Getestet == b.Getestet
           && a.Kategorie == b.Kategorie && a.Textfeld == b.Textfeld && a.Titel == b.Titel;
}

bool GleicheDokumente(const DokuZeilen &a, const DokuZeilen &b)
{
    // Different counts can never match, so the sort is skipped.
    if (a.size() != b.size())
        return false;
    // Both sides are sorted by ID and then compared pairwise, so order does not matter: [B, A]
    // against [A, B] compares A with A and B with B and gives true.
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
    // Only the server gets "for update", which keeps the row locked until the unit ends; a local
    // file uses the plain select.
    return leseStand(db,
                     db.isServer() ? QStringLiteral("select * from Projekte where (ID = ?) for update")
                                   : QStringLiteral("select * from Projekte where (ID = ?)"),
                     id, gespeichert);
}

bool WieGezeigt(const Stand &gespeichert, const Stand &basis)
{
    // Both rows go through ProjektFelder::aus, so dates compare by text and ID and Erstellt are
    // ignored.
    return !IstGeaendert(ProjektFelder::aus(basis.projekt), ProjektFelder::aus(gespeichert.projekt))
           && GleicheDokumente(gespeichert.dokumente, basis.dokumente);
}

Schreiben ZuSchreiben(const ProjektFelder &gespeichert, const Eigenes &eigenes)
{
    // Starts from the stored values and overwrites only the fields the user claims; every other
    // field keeps what is stored now.
    Schreiben s{gespeichert, {}};
    for (const Feld feld : eigenes.felder)
        KopiereFeld(s.werte, eigenes.werte, feld);
    const bool datum = std::any_of(eigenes.felder.cbegin(), eigenes.felder.cend(), [](Feld feld) {
        return feld == Feld::Implementiert || feld == Feld::Dokumentiert || feld == Feld::Getestet;
    });
    // The date rule only runs when the user wrote a date, so a store of title alone never fills
    // stored dates.
    if (datum) {
        DatumRegeln::Stufen stufen{s.werte.implementiert, s.werte.dokumentiert, s.werte.getestet};
        stufen.FuelleVorSpeichern();
        s.werte.implementiert = stufen.implementiert;
        s.werte.dokumentiert = stufen.dokumentiert;
        s.werte.getestet = stufen.getestet;
    }
    // felder is recomputed against the stored values. A claimed field whose value equals the
    // stored one is not written, and a date that FuelleVorSpeichern filled is written even though
    // the user did not claim it.
    s.felder = Geaendert(gespeichert, s.werte);
    return s;
}

Aenderung Aendere(Database &db, const QString &id, const Eigenes &eigenes, const Stand &basis, Stand &gespeichert)
{
    Stand jetzt;
    // The read locks the row (on the server) for the rest of the caller's unit, so nothing can
    // change between the check and the write.
    const Aenderung gelesen = nachLesen(LeseZumSpeichern(db, id, jetzt));
    if (gelesen != Aenderung::Gespeichert)
        return gelesen;
    if (!WieGezeigt(jetzt, basis)) {
        // gespeichert is filled only on Konflikt; on every other outcome the caller's Stand is
        // left as it was.
        gespeichert = std::move(jetzt);
        return Aenderung::Konflikt;
    }
    // The fields are merged onto the row as read now, not onto basis, so columns the user did not
    // claim keep their current values.
    const Schreiben s = ZuSchreiben(ProjektFelder::aus(jetzt.projekt), eigenes);
    return schreibeFelder(db, id, s.werte, s.felder) ? Aenderung::Gespeichert : Aenderung::Fehler;
}

namespace {

// The end of a store in its unit, once its row is written (s.ergebnis
// Gespeichert): the documents, the categories written (kategorien, when
// the store wrote them) checked again, the item read as the store leaves
// it, the commit. On any other outcome the unit is taken back.
void schliesseAb(Database &db, Database::Work &arbeit, Speicherung &s, const QString &id,
                 const std::optional<std::array<QString, 5>> &kategorien, const DokuSpeicher::Aenderungen &dokumente,
                 const QString &debugText)
{
    // Each step runs only while ergebnis is still Gespeichert, so the first failure skips all
    // later steps and leads to the rollback.
    Aenderung &ergebnis = s.ergebnis;
    if (ergebnis == Aenderung::Gespeichert
        && !DokuSpeicher::Schreibe(db, dokumente.zeilen, dokumente.loeschListe, dokumente.spalten))
        ergebnis = Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert && kategorien) {
        // Asked after the item was written, within its unit: a category
        // delete of another user is either seen here or waits for it.
        Projekt p;
        p.Kategorie = *kategorien;
        // No value means the select failed (Fehler); a level above 0 means a category vanished
        // (KategorieFehlt).
        const std::optional<int> fehlt = FehlendeKategorie(db, p);
        if (!fehlt)
            ergebnis = Aenderung::Fehler;
        else if (*fehlt > 0)
            ergebnis = Aenderung::KategorieFehlt;
    }
    // The item as this store leaves it, read before anyone else can change it.
    if (ergebnis == Aenderung::Gespeichert && LeseStand(db, id, s.stand) != Status::Gefunden)
        ergebnis = Aenderung::Fehler;
    bool ungewiss = false;
    if (ergebnis == Aenderung::Gespeichert) {
        // The debug line is written before the commit, so it appears even when the commit then
        // fails.
        Debug::SchreibeDebug(debugText);
        if (!arbeit.commitAll()) {
            ergebnis = Aenderung::Fehler;
            // The server connection broke while the commit ran: the item
            // may be stored as s.stand holds it, or not at all.
            ungewiss = db.connectionOutcomeUnknown();
        }
    }
    // Konflikt and KategorieFehlt are expected outcomes and are not logged as database errors.
    if (ergebnis != Aenderung::Gespeichert) {
        if (ergebnis == Aenderung::Fehler || ergebnis == Aenderung::Fehlt)
            Debug::DBErrorDebug(db);
        arbeit.rollback();
        // After a rollback nothing of this store stays, so schonGespeichert is cleared. s.stand is
        // kept only on Konflikt (the item as stored now) and on an unknown commit (the item as the
        // store would have left it); otherwise it is emptied.
        s.schonGespeichert = false;
        if (ergebnis != Aenderung::Konflikt && !ungewiss)
            s.stand = Stand();
    }
}

// After a store whose outcome was unknown (ungewiss: the item as it would
// have left it): whether it went through, read within this store's unit.
// jetzt gets the item as stored now; Fehlt: not stored (no row).
Status FindeUngewiss(Database &db, const QString &id, const Stand &ungewiss, Stand &jetzt, bool &gefunden)
{
    // Reads under lock, so the rest of the unit builds on what was found. gefunden is true only
    // when the row exists and matches ungewiss field by field and document by document.
    const Status st = LeseZumSpeichern(db, id, jetzt);
    gefunden = st == Status::Gefunden && WieGezeigt(jetzt, ungewiss);
    return st;
}

} // namespace

Speicherung SpeichereNeu(Database &db, const Projekt &projekt, const DokuZeilen &dokumente,
                         const QStringList &loeschListe, const Stand *ungewiss)
{
    Speicherung s;
    Database::Work arbeit(db);
    // Without an active unit the default Speicherung (Fehler, empty stand) is returned and nothing
    // is read.
    if (!arbeit.isActive())
        return s;
    if (ungewiss) {
        Stand jetzt;
        bool gefunden = false;
        const Status st = FindeUngewiss(db, projekt.ID, *ungewiss, jetzt, gefunden);
        // The row exists, so the earlier insert went through and no insert is tried. If the item
        // was changed by someone else (gefunden false), eigenes stays empty: ZuSchreiben then
        // names no field and no documents are written, but the store still ends as Gespeichert
        // with schonGespeichert set.
        if (st == Status::Gefunden) {
            // The earlier insert went through. What the window holds beyond
            // it is stored over it, as a change; an item changed since by
            // someone else is left as it is.
            s.ergebnis = Aenderung::Gespeichert;
            s.schonGespeichert = true;
            Eigenes eigenes;
            if (gefunden) {
                eigenes.werte = ProjektFelder::aus(projekt);
                // The fields claimed are those in which the window differs from the row as found,
                // so only what came after the lost commit is written.
                eigenes.felder = Geaendert(ProjektFelder::aus(jetzt.projekt), eigenes.werte);
                eigenes.dokumente = DokuSpeicher::Eigene(dokumente, loeschListe, jetzt.dokumente);
            }
            const Schreiben z = ZuSchreiben(ProjektFelder::aus(jetzt.projekt), eigenes);
            if (!schreibeFelder(db, projekt.ID, z.werte, z.felder))
                s.ergebnis = Aenderung::Fehler;
            schliesseAb(db, arbeit, s, projekt.ID,
                        eigenes.felder.contains(Feld::Kategorien) ? std::optional(projekt.Kategorie) : std::nullopt,
                        eigenes.dokumente, QStringLiteral("Modify Projekte bearbeiten"));
            return s;
        }
        // A failed read returns Fehler. Fehlt falls through to a normal insert, because the
        // earlier insert never arrived.
        if (st == Status::Fehler) {
            Debug::DBErrorDebug(db);
            return s;
        }
    }
    // All list rows go with an empty spalten map, so each marked row is written whole. The
    // categories are always rechecked after an insert.
    s.ergebnis = Einfuegen(db, projekt) ? Aenderung::Gespeichert : Aenderung::Fehler;
    schliesseAb(db, arbeit, s, projekt.ID, projekt.Kategorie, {dokumente, {}, loeschListe},
                QStringLiteral("Insert Projekte bearbeiten"));
    return s;
}

Speicherung SpeichereAenderung(Database &db, const QString &id, const Eigenes &eigenes, const Stand &basis,
                               const Stand *ungewiss)
{
    Speicherung s;
    Database::Work arbeit(db);
    if (!arbeit.isActive())
        return s;
    // The conflict check normally runs against basis. After a lost commit that is found stored, it
    // runs against ungewiss instead, because that is then what the window's change builds on.
    const Stand *gezeigt = &basis;
    if (ungewiss) {
        // The earlier store went through when the item is as it would have
        // left it: then that is what this store builds on.
        Stand jetzt;
        bool gefunden = false;
        // The status is not used: a failed read leaves gefunden false, and Aendere reads again and
        // reports the failure itself.
        FindeUngewiss(db, id, *ungewiss, jetzt, gefunden);
        if (gefunden) {
            gezeigt = ungewiss;
            s.schonGespeichert = true;
        }
    }
    // s.stand receives the stored item only on Konflikt; on Gespeichert schliesseAb fills it by
    // reading the item back.
    s.ergebnis = Aendere(db, id, eigenes, *gezeigt, s.stand);
    schliesseAb(db, arbeit, s, id,
                eigenes.felder.contains(Feld::Kategorien) ? std::optional(eigenes.werte.kategorie) : std::nullopt,
                eigenes.dokumente, QStringLiteral("Modify Projekte bearbeiten"));
    return s;
}

Speicherung SpeichereDokumente(Database &db, const QString &id, const DokuSpeicher::Aenderungen &dokumente,
                               const Stand &basis)
{
    Speicherung s;
    Database::Work arbeit(db);
    Stand jetzt;
    // With no active unit the store fails without reading. Only the documents are checked against
    // basis; changes to the row by others do not count as a conflict here.
    Aenderung ergebnis = arbeit.isActive() ? nachLesen(LeseZumSpeichern(db, id, jetzt)) : Aenderung::Fehler;
    if (ergebnis == Aenderung::Gespeichert && !GleicheDokumente(jetzt.dokumente, basis.dokumente)) {
        ergebnis = Aenderung::Konflikt;
        s.stand = std::move(jetzt);
    }
    if (ergebnis == Aenderung::Gespeichert
        && !DokuSpeicher::Schreibe(db, dokumente.zeilen, dokumente.loeschListe, dokumente.spalten))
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
        // Unlike schliesseAb there is no unknown-outcome case, so s.stand survives only on
        // Konflikt.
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
        // Empty levels, "Top" and repeated numbers are dropped, so each number is asked for once.
        if (!n.isEmpty() && n != QLatin1String("Top") && !nummern.contains(n))
            nummern << n;
    }
    // No real category at all means nothing can be missing, so no select is run.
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
    // Levels are walked in order, so the lowest missing level is reported. With Kategorie {"7",
    // "Top", "", "9", "7"}, nummern is {7, 9}; if only 7 exists, the result is 4.
    for (int ebene = 1; ebene <= 5; ++ebene) {
        const QString &n = p.Kategorie[std::size_t(ebene - 1)];
        if (nummern.contains(n) && !vorhanden.contains(n))
            return ebene;
    }
    return 0;
}

namespace {

// Calls tue with the members of ProjektFelder and of Projekt that hold feld
// (pointers to members), so that every per-field operation shares one
// mapping.
template <class Tue>
auto MitFeld(Feld feld, Tue &&tue)
{
    // Every path returns a call of tue; Text, and any value outside the enumerators, falls through
    // to the last return. Each lambda ignores the member pointer it does not need.
    switch (feld) {
    case Feld::Kategorien:
        return tue(&ProjektFelder::kategorie, &Projekt::Kategorie);
    case Feld::Art:
        return tue(&ProjektFelder::art, &Projekt::Art);
    case Feld::Ersteller:
        return tue(&ProjektFelder::ersteller, &Projekt::Ersteller);
    case Feld::Implementiert:
        return tue(&ProjektFelder::implementiert, &Projekt::Implementiert);
    case Feld::Dokumentiert:
        return tue(&ProjektFelder::dokumentiert, &Projekt::Dokumentiert);
    case Feld::Getestet:
        return tue(&ProjektFelder::getestet, &Projekt::Getestet);
    case Feld::Titel:
        return tue(&ProjektFelder::titel, &Projekt::Titel);
    case Feld::Text:
        break;
    }
    return tue(&ProjektFelder::text, &Projekt::Textfeld);
}

} // namespace

bool GleichesFeld(const ProjektFelder &a, const ProjektFelder &b, Feld feld)
{
    return MitFeld(feld, [&a, &b](auto glied, auto) { return a.*glied == b.*glied; });
}

void KopiereFeld(ProjektFelder &ziel, const ProjektFelder &quelle, Feld feld)
{
    MitFeld(feld, [&ziel, &quelle](auto glied, auto) { ziel.*glied = quelle.*glied; });
}

void KopiereFeld(Projekt &ziel, const Projekt &quelle, Feld feld)
{
    // On Projekt the column itself is copied, so a date moves as a date value, not as text.
    MitFeld(feld, [&ziel, &quelle](auto, auto spalte) { ziel.*spalte = quelle.*spalte; });
}

FeldListe Geaendert(const ProjektFelder &a, const ProjektFelder &b)
{
    FeldListe out;
    // The result follows the order of AlleFelder regardless of the order in which the fields
    // differ.
    for (const Feld feld : AlleFelder) {
        if (!GleichesFeld(a, b, feld))
            out << feld;
    }
    return out;
}

bool IstGeaendert(const ProjektFelder &a, const ProjektFelder &b)
{
    return std::any_of(AlleFelder.cbegin(), AlleFelder.cend(),
                       [&a, &b](Feld feld) { return !GleichesFeld(a, b, feld); });
}

FeldListe EigeneFelder(const ProjektFelder &gezeigt, const FeldListe &ansprueche, const ProjektFelder &fenster)
{
    FeldListe out;
    for (const Feld feld : AlleFelder) {
        // Once claimed, a field stays claimed even when the window now shows its base again; a new
        // claim is any field whose window value differs from gezeigt.
        if (ansprueche.contains(feld) || !GleichesFeld(fenster, gezeigt, feld))
            out << feld;
    }
    return out;
}

Aufnahme Nimm(const Projekt &basis, const ProjektFelder &gezeigt, const FeldListe &ansprueche,
              const ProjektFelder &fenster, const Projekt &jetzt, bool ueberEigene)
{
    const ProjektFelder gespeichert = ProjektFelder::aus(jetzt);
    // Starts with the window's values and the old bases; the loop replaces only what the rules
    // below allow.
    Aufnahme a{fenster, basis, EigeneFelder(gezeigt, ansprueche, fenster)};
    for (const Feld feld : AlleFelder) {
        const bool eigen = a.eigene.contains(feld);
        if (!eigen)
            KopiereFeld(a.felder, gespeichert, feld);
        // A claimed field takes the stored value as its base only when the window already shows
        // that value, or when the user kept theirs (ueberEigene). With claimed Titel "A", base "X"
        // and stored "B", the base stays "X" so the next store reports a conflict; with stored "A"
        // the base becomes "A".
        if (!eigen || ueberEigene || GleichesFeld(fenster, gespeichert, feld))
            KopiereFeld(a.basis, jetzt, feld);
    }
    return a;
}

} // namespace ProjektSpeicher
