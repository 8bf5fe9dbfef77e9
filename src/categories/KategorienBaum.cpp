#include "KategorienBaum.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"

#include <QStringList>

namespace KategorienBaum {

namespace {

Database *offen()
{
    return GlobaleDaten::Datenbank.get();
}

bool fuegeEin(Database &db, const QString &id, const QString &nummer, const QString &mother, int ebene,
              const QString &wert)
{
    // No ID (the server could not hand one out): nothing is written.
    if (id.isEmpty() || nummer.isEmpty())
        return false;
    const bool ok = db.insert(QStringLiteral("Kategorien"),
                              {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                               QStringLiteral("Ebene"), QStringLiteral("Wert")},
                              {id, nummer, mother, ebene, wert});
    Debug::DBErrorDebug(db);
    return ok;
}

// Logs why a change was given up; the database's own error text when it
// has one.
void protokolliere(Database &db, const QString &was)
{
    if (!Debug::DBErrorDebug(db))
        Debug::SchreibeDebug(was);
}

std::function<void()> &nachPruefung()
{
    static std::function<void()> haken;
    return haken;
}

} // namespace

void SetzeNachPruefung(std::function<void()> haken)
{
    nachPruefung() = std::move(haken);
}

QString Wurzel()
{
    return QStringLiteral("Top");
}

QString NeuName()
{
    return QStringLiteral("New");
}

QString BenutztMeldung()
{
    return QStringLiteral("The category which you wanted to deleted is already used for a project.\r\r"
                          "You cannot delete it.");
}

QString UnterBenutztMeldung()
{
    return QStringLiteral("A category below the category which you wanted to delete is already used for a "
                          "project.\r\rYou cannot delete it.");
}

std::optional<DBInterface::Kategorien> Ebene(int ebene, const QString &motherNummer)
{
    if (ebene < 1 || ebene > MaxEbene)
        return DBInterface::Kategorien();
    return DBInterface::DBSelKategorienLevelMother(ebene, motherNummer);
}

bool KopiereKategorie(const QString &quelleNummer, const QString &zielNummer, int zielEbene)
{
    // Copies would lie below level 5.
    if (zielEbene >= MaxEbene)
        return true;
    Database *db = offen();
    if (!db)
        return false;
    const auto kinder = DBInterface::DBSelKategorienMotherNummer(quelleNummer);
    if (!kinder) {
        protokolliere(*db, QStringLiteral("KopiereKategorie: the categories below ") + quelleNummer
                               + QStringLiteral(" could not be read"));
        return false;
    }
    for (const DBInterface::Kategorie &kind : *kinder) {
        const QString nummer = Hilfsroutinen::GetUniqueID();
        const QString id = Hilfsroutinen::GetUniqueID();
        if (!fuegeEin(*db, id, nummer, zielNummer, kind.Ebene, kind.Wert))
            return false;
        if (!KopiereKategorie(kind.Nummer, nummer, zielEbene + 1))
            return false;
    }
    return true;
}

std::optional<QString> EinfuegeKategorie(int ebene, const QString &motherNummer, const QString &vorlageNummer)
{
    Database *db = offen();
    if (!db || ebene < 1 || ebene > MaxEbene)
        return std::nullopt;
    Database::Work arbeit(*db);
    if (!arbeit.isActive()) {
        protokolliere(*db, QStringLiteral("EinfuegeKategorie: no unit of work"));
        return std::nullopt;
    }
    const QString nummer = Hilfsroutinen::GetUniqueID();
    if (!vorlageNummer.isEmpty() && !KopiereKategorie(vorlageNummer, nummer, ebene))
        return std::nullopt; // the unit of work drops the copies made so far
    const QString id = Hilfsroutinen::GetUniqueID();
    if (!fuegeEin(*db, id, nummer, ebene == 1 ? Wurzel() : motherNummer, ebene, NeuName()))
        return std::nullopt;
    if (!arbeit.commitAll()) {
        protokolliere(*db, QStringLiteral("EinfuegeKategorie: the insert could not be completed"));
        return std::nullopt;
    }
    return nummer;
}

std::optional<bool> TeilbaumBenutzt(const QString &nummer, int ebene)
{
    Database *db = offen();
    if (!db)
        return std::nullopt;
    // Items keep the empty text for a level left empty; no category has it.
    if (nummer.isEmpty())
        return false;
    // The category is depth 1; the walk goes down to level 5 and no further.
    const int tiefe = MaxEbene + 1 - qBound(1, ebene, MaxEbene);
    QSqlQuery q = db->select(
        QStringLiteral("with recursive Teilbaum (Nummer, Tiefe) as ("
                       " select cast(? as VarChar), 1"
                       " union"
                       " select k.Nummer, t.Tiefe + 1 from Kategorien k, Teilbaum t"
                       " where (k.MotherNummer = t.Nummer) and (k.Nummer <> '') and (t.Tiefe < ?))"
                       " select ID from Projekte"
                       " where (Kategorie1 in (select Nummer from Teilbaum))"
                       " or (Kategorie2 in (select Nummer from Teilbaum))"
                       " or (Kategorie3 in (select Nummer from Teilbaum))"
                       " or (Kategorie4 in (select Nummer from Teilbaum))"
                       " or (Kategorie5 in (select Nummer from Teilbaum))"
                       " limit 1"),
        {nummer, tiefe});
    if (!q.isActive()) {
        Debug::DBErrorDebug(*db);
        return std::nullopt;
    }
    return q.next();
}

bool LoescheUnterKat(const QString &nummer, int ebene)
{
    if (ebene >= MaxEbene)
        return true;
    Database *db = offen();
    if (!db)
        return false;
    const auto kinder = DBInterface::DBSelKategorienMotherNummer(nummer);
    if (!kinder) {
        protokolliere(*db, QStringLiteral("LoescheUnterKat: the categories below ") + nummer
                               + QStringLiteral(" could not be read"));
        return false;
    }
    for (const DBInterface::Kategorie &kind : *kinder) {
        if (!LoescheUnterKat(kind.Nummer, ebene + 1))
            return false;
    }
    return kinder->isEmpty() || DBInterface::DBDelKategorienMotherNummer(nummer);
}

LoeschErgebnis LoescheKategorie(const QString &nummer, int ebene)
{
    Database *db = offen();
    if (!db || nummer.isEmpty())
        return LoeschErgebnis::Fehler;
    // The check and the delete are one unit, which no item store of another
    // user can come between. On the server the unit first takes a share
    // lock on Projekte: it waits for every open transaction that wrote items
    // (so the check sees what they committed) and keeps items from being
    // written until the delete is committed. On a local file the check's
    // read keeps other programs from committing until the unit ends, and a
    // program that already holds the file makes the delete fail. An item
    // store that comes after the delete finds its category gone
    // (ProjektSpeicher::FehlendeKategorie).
    Database::Work arbeit(*db);
    if (!arbeit.isActive()) {
        protokolliere(*db, QStringLiteral("LoescheKategorie: no unit of work"));
        return LoeschErgebnis::Fehler;
    }
    if (db->isServer() && !db->exec(QStringLiteral("lock table Projekte in share mode"))) {
        protokolliere(*db, QStringLiteral("LoescheKategorie: the items could not be locked"));
        return LoeschErgebnis::Fehler;
    }
    const std::optional<bool> benutzt = TeilbaumBenutzt(nummer, ebene);
    if (!benutzt)
        return LoeschErgebnis::Fehler;
    if (*benutzt) {
        // Say which: the category itself, or one below it.
        const std::optional<bool> selbst = DBInterface::DBAvailProjekteKategorie(nummer);
        if (!selbst) {
            Debug::DBErrorDebug(*db);
            return LoeschErgebnis::Fehler;
        }
        return *selbst ? LoeschErgebnis::Benutzt : LoeschErgebnis::UnterBenutzt;
    }
    if (nachPruefung())
        nachPruefung()();
    if (!LoescheUnterKat(nummer, ebene) || !DBInterface::DBDelKategorienNummer(nummer))
        return LoeschErgebnis::Fehler;
    if (!arbeit.commitAll()) {
        protokolliere(*db, QStringLiteral("LoescheKategorie: the delete could not be completed"));
        return LoeschErgebnis::Fehler;
    }
    return LoeschErgebnis::Geloescht;
}

bool BenenneUm(const QString &nummer, const QString &wert)
{
    Database *db = offen();
    if (!db)
        return false;
    // A unit of its own, as every change here: on the server a connection
    // found broken at its start is made again first, and where it cannot
    // be, nothing of the rename was sent.
    Database::Work arbeit(*db);
    if (!arbeit.isActive()) {
        protokolliere(*db, QStringLiteral("BenenneUm: no unit of work"));
        return false;
    }
    if (!db->exec(QStringLiteral("update Kategorien set Wert = ? where (Nummer = ?)"), {wert, nummer})) {
        Debug::DBErrorDebug(*db);
        return false;
    }
    if (db->rowsAffected() == 0) {
        Debug::SchreibeDebug(QStringLiteral("BenenneUm: no category has the number ") + nummer);
        return false;
    }
    if (!arbeit.commitAll()) {
        protokolliere(*db, QStringLiteral("BenenneUm: the rename could not be completed"));
        return false;
    }
    return true;
}

} // namespace KategorienBaum
