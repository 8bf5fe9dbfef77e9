#include "ProjektAktionen.h"

#include "core/DBInterface.h"
#include "core/DBSchema.h"
#include "core/DBWartung.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Projekt.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"

#include <QSqlQuery>

namespace ProjektAktionen {

namespace {

// The action's end: its outcome is the COMMIT that carries its writes.
bool abschliessen(Database &db, Database::Work &work)
{
    if (!work.commitAll()) {
        Debug::DBErrorDebug(db);
        return false;
    }
    return true;
}

} // namespace

bool Loesche(const QStringList &ids)
{
    Database *offen = GlobaleDaten::Datenbank.get();
    if (!offen)
        return false;
    Database &db = *offen;
    Database::Work work(db);
    if (!work.isActive()) {
        Debug::DBErrorDebug(db);
        return false;
    }
    for (const QString &id : ids) {
        if (!DBInterface::DBDelDokuMotherID(id) || !DBInterface::DBDelProjekteID(id))
            return false; // the unit rolls back
    }
    return abschliessen(db, work);
}

KopieErgebnis Kopiere(const QString &id, QString *neueId)
{
    Debug::SchreibeDebug(QStringLiteral("Projekt kopieren"));
    Database *offen = GlobaleDaten::Datenbank.get();
    if (!offen)
        return KopieErgebnis::Fehler;
    Database &db = *offen;
    if (id.isEmpty())
        return KopieErgebnis::NichtGefunden;
    QSqlQuery q = DBInterface::DBSelProjekteID(id);
    if (!q.isActive()) {
        Debug::DBErrorDebug(db);
        return KopieErgebnis::Fehler;
    }
    if (!q.next())
        return KopieErgebnis::NichtGefunden;
    const Projekt p = Projekt::ausZeile(q);
    q = QSqlQuery();

    Database::Work work(db);
    if (!work.isActive()) {
        Debug::DBErrorDebug(db);
        return KopieErgebnis::Fehler;
    }
    // The new IDs are drawn within the unit, the documents' too: on a local
    // file its BEGIN IMMEDIATE is the copy's one wait for another program's
    // lock, and the write of the counter then waits for nothing (drawn
    // before the unit, it would wait for the same lock on its own first,
    // and the copy would give up after twice the wait). On the server the
    // counter's row stays locked until the copy ends, a moment.
    const QString neu = Hilfsroutinen::GetUniqueID();
    if (neu.isEmpty())
        return KopieErgebnis::Fehler;
    const bool eingefuegt = db.insert(
        QStringLiteral("Projekte"),
        DBSchema::ProjekteSpalten(),
        {neu, p.Art, p.Ersteller, db.dateValue(p.Erstellt), db.dateValue(p.Implementiert),
         db.dateValue(p.Dokumentiert), db.dateValue(p.Getestet), p.Kategorie[0], p.Kategorie[1], p.Kategorie[2],
         p.Kategorie[3], p.Kategorie[4], p.Textfeld, p.Titel});
    if (!eingefuegt) {
        Debug::DBErrorDebug(db);
        return KopieErgebnis::Fehler;
    }
    if (!Hilfsroutinen::KopiereDokumente(id, neu))
        return KopieErgebnis::Fehler;
    Debug::SchreibeDebug(QStringLiteral("Projekt kopieren beenden"));
    if (!abschliessen(db, work))
        return KopieErgebnis::Fehler;
    if (neueId)
        *neueId = neu;
    return KopieErgebnis::Kopiert;
}

std::array<QDateTime, 3> StufenDaten(const std::array<QDateTime, 3> &daten, int stufe, const QDateTime &jetzt)
{
    if (stufe < Erstellt || stufe > Getestet)
        return daten;
    std::array<QDateTime, 3> neu = daten;
    for (int i = 0; i < 3; ++i) {
        const int s = i + 1; // Implementiert .. Getestet
        QDateTime &d = neu[std::size_t(i)];
        if (s <= stufe) {
            if (DBWerte::isEmptyDate(d))
                d = jetzt;
        } else {
            d = DBWerte::emptyDate();
        }
    }
    return neu;
}

bool SetzeStufe(const QStringList &ids, int stufe, const QDateTime &jetzt)
{
    Database *offen = GlobaleDaten::Datenbank.get();
    if (!offen)
        return false;
    Database &db = *offen;
    if (stufe < Erstellt || stufe > Getestet)
        return true;
    Database::Work work(db);
    if (!work.isActive()) {
        Debug::DBErrorDebug(db);
        return false;
    }
    for (const QString &id : ids) {
        if (id.isEmpty())
            continue;
        QSqlQuery q = DBInterface::DBSelProjekteID(id);
        if (!q.isActive()) {
            Debug::DBErrorDebug(db);
            return false;
        }
        if (!q.next())
            continue;
        const Projekt p = Projekt::ausZeile(q);
        q = QSqlQuery();
        const std::array<QDateTime, 3> neu = StufenDaten({p.Implementiert, p.Dokumentiert, p.Getestet}, stufe, jetzt);
        if (!db.exec(QStringLiteral("update Projekte set Implementiert = ?, Dokumentiert = ?, Getestet = ? "
                                    "where ID = ?"),
                     {db.dateValue(neu[0]), db.dateValue(neu[1]), db.dateValue(neu[2]), id})) {
            Debug::DBErrorDebug(db);
            return false;
        }
    }
    return abschliessen(db, work);
}

} // namespace ProjektAktionen
