#include "DatenbankWahl.h"

#include "DBAktualisieren.h"
#include "Database.h"
#include "FileTypes.h"
#include "GlobaleDaten.h"
#include "util/Debug.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"

namespace DatenbankWahl {

Ausgang OeffneLokal(const std::function<void()> &vorDemOeffnen, const QString &nachsatz)
{
    QString datei = Prompts::get().openFile(
        QString(), QString::fromLatin1(FileTypes::pDatenbank) + QLatin1Char(';')
                       + QString::fromLatin1(FileTypes::pDatenbankVersion1));
    if (datei.isEmpty())
        return Ausgang::Abgebrochen;
    if (vorDemOeffnen)
        vorDemOeffnen();

    // The check may replace the file by the converted one.
    std::unique_ptr<Database> db;
    QString fehler;
    const DBAktualisieren::Pruefung pruefung = DBAktualisieren::PruefeDatei(datei);
    if (pruefung == DBAktualisieren::Pruefung::Bereit)
        db = Database::openLocal(datei, &fehler);
    // Write protected or newer: the check has asked for the end.
    if (ProgrammEnde::Angefordert())
        return Ausgang::Beendet;

    if (!db) {
        if (!fehler.isEmpty())
            Debug::SchreibeDebug(fehler);
        Prompts::get().message((pruefung == DBAktualisieren::Pruefung::InBenutzung
                                    ? DBAktualisieren::InBenutzungText()
                                    : QStringLiteral("You selected no valid database."))
                               + nachsatz);
        return Ausgang::Ungueltig;
    }

    GlobaleDaten::DatenbankPfad = db->path();
    GlobaleDaten::Datenbank = std::move(db);
    GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
    return Ausgang::Geoeffnet;
}

QString VerlorenText()
{
    return QStringLiteral("Your last changes could not be saved in the database.");
}

bool Sichere()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db || db->commit())
        return true;
    Debug::DBErrorDebug(*db);
    // A failed commit leaves the writes pending: they go with the close.
    if (db->hasPendingUserWrites())
        Prompts::get().message(VerlorenText());
    return false;
}

void Schliesse()
{
    if (!GlobaleDaten::Datenbank)
        return;
    Sichere();
    GlobaleDaten::Datenbank->close();
    GlobaleDaten::Datenbank.reset();
}

} // namespace DatenbankWahl
