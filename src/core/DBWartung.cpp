#include "DBWartung.h"

#include "Database.h"
#include "FehlerGrund.h"
#include "GlobaleDaten.h"
#include "Meldung.h"
#include "util/Hilfsroutinen.h"
#include "util/Debug.h"
#include "util/Fortschritt.h"

#include <QSqlQuery>

#include <memory>

namespace Hilfsroutinen {

namespace {

// Shown by DBIntegrity for every kind of damage, whether rows name problems, no row came back or
// the check could not run.
const char *const kBeschaedigt =
    "While checking the database errors occured.\n\nThis can lead to a lostof al data. Please create a "
    "new database or restore a backup file.";

// The failures of the steps: whether one failed, and the first one's
// reason for the user.
struct Fehler
{
    // Set by any failing step and never cleared, so one failure anywhere makes the message appear.
    bool da = false;
    QString grund;

    // Logs the failure of the step that just ran.
    void merke(Database &db)
    {
        if (!db.error())
            return;
        Debug::DBErrorDebug(db);
        // Only the first failure's reason is kept; later ones are logged only.
        if (!da)
            grund = FehlerGrund::Text(db);
        da = true;
    }
};

} // namespace

void Reorganisieren(Database &db, bool zeigeFortschritt)
{
    // Held until the function returns, so the progress window stays open through the message and
    // the integrity check.
    std::unique_ptr<Fortschritt::Scope> fortschritt;
    if (zeigeFortschritt)
        fortschritt = std::make_unique<Fortschritt::Scope>(QStringLiteral("Reorganize"), 0);

    Fehler fehler;
    // Pending writes are stored before the statements that must run outside a transaction.
    if (!db.commit())
        fehler.merke(db);
    // A server database gets no REINDEX, VACUUM or integrity check here.
    if (!db.isServer()) {
        for (const char *sql : {"REINDEX Kategorien", "REINDEX Projekte", "REINDEX Voreinstellung", "VACUUM"}) {
            QSqlQuery q = db.execOutsideTransaction(QString::fromLatin1(sql));
            fehler.merke(db);
        }
    }
    // Emptied in every case, even after failed steps.
    GlobaleDaten::KategorienPuffer.clear();
    if (!db.commit())
        fehler.merke(db);
    // A failed step stops nothing (and takes back what it did); the user is
    // told that the database was not reorganized, and why.
    if (fehler.da) {
        QString text = QStringLiteral("The database could not be reorganized.");
        if (!fehler.grund.isEmpty())
            text += QStringLiteral("\n\n") + fehler.grund;
        Meldung::Zeige(text);
    }
    // Runs even after failures; on a local file it may show a second message of its own.
    DBIntegrity(db);
}

bool DBIntegrity()
{
    // With no open database there is nothing to check, which counts as sound.
    Database *db = GlobaleDaten::Datenbank.get();
    return db ? DBIntegrity(*db) : true;
}

bool DBIntegrity(Database &datenbank)
{
    Database *db = &datenbank;
    if (db->isServer())
        return true;
    bool gesund = false;
    {
        // The block ends the query before any message is shown.
        QSqlQuery q = db->execOutsideTransaction(QStringLiteral("PRAGMA integrity_check"));
        if (q.isActive()) {
            int zeilen = 0;
            bool nurOk = true;
            while (q.next()) {
                ++zeilen;
                if (q.value(0).toString().compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) {
                    nurOk = false;
                    Debug::SchreibeDebug(QStringLiteral("integrity_check: ") + q.value(0).toString());
                }
            }
            // No rows, as in an empty result, counts as damage; "OK" in any letter case counts as
            // ok.
            gesund = nurOk && zeilen > 0;
        } else {
            // The check could not run: gesund stays false.
            Debug::DBErrorDebug(*db);
        }
    }
    if (!gesund)
        Meldung::Zeige(QString::fromUtf8(kBeschaedigt));
    return gesund;
}

bool KopiereDokumente(const QString &quelleId, const QString &zielId)
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    QSqlQuery q = db->select(QStringLiteral("select * from Dokumente where (MotherID = ?) order by ID"), {quelleId});
    if (!q.isActive()) {
        Debug::DBErrorDebug(*db);
        return false;
    }
    struct Zeile
    {
        int art;
        QString titel, url, abs, shell, text;
    };
    // All rows are read first and the query reset, so the select is finished before any insert
    // runs on the same connection.
    QList<Zeile> zeilen;
    while (q.next()) {
        zeilen << Zeile{q.value(QStringLiteral("Art")).toInt(),        q.value(QStringLiteral("Titel")).toString(),
                        q.value(QStringLiteral("URL")).toString(),     q.value(QStringLiteral("DateiPfadAbs")).toString(),
                        q.value(QStringLiteral("DateiPfadShell")).toString(), q.value(QStringLiteral("Textfeld")).toString()};
    }
    q = QSqlQuery();
    bool alle = true;
    for (const Zeile &z : zeilen) {
        // An empty ID counts as a failed row without trying the insert.
        const QString id = Hilfsroutinen::GetUniqueID();
        const bool ok = !id.isEmpty() && db->insert(QStringLiteral("Dokumente"),
                                   {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("MotherID"),
                                    QStringLiteral("Titel"), QStringLiteral("URL"), QStringLiteral("DateiPfadAbs"),
                                    QStringLiteral("DateiPfadShell"), QStringLiteral("Textfeld")},
                                   {id, z.art, zielId, z.titel, z.url, z.abs, z.shell, z.text});
        if (!ok) {
            Debug::DBErrorDebug(*db);
            // A failed row does not stop the others.
            alle = false;
        }
    }
    return alle;
}

} // namespace Hilfsroutinen
