/*
 * Lets the user pick and open a local database file, makes it the program's global database, and
 * handles writes the database could not save. Sichere commits pending writes and, when the commit
 * fails, asks the user to try again or to go without the user's changes; Schliesse runs it before
 * closing and releasing the global database. MeldeVerlorene installs the process-wide loss
 * handler, which queues one later call of KlaereVerlorene; that call retries the lost writes, asks
 * or tells the user, and on discard resets the program's buffers. The text helpers build the
 * dialogs, and Try Again is always the first button, index 0.
 */
#include "DatenbankWahl.h"

#include "DBAktualisieren.h"
#include "Database.h"
#include "FehlerGrund.h"
#include "FileTypes.h"
#include "GlobaleDaten.h"
#include "Voreinstellungen.h"
#include "util/Debug.h"
#include "util/Ereignisse.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"

namespace DatenbankWahl {

// Returns Abgebrochen when no file is chosen, Beendet when the check asked for the program's end,
// Ungueltig when the file cannot be opened (a message tells why, with nachsatz appended) and
// Geoeffnet once the database is the global one. vorDemOeffnen runs only after a file was chosen,
// before the check.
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
    // openLocal runs only when the check answers Bereit; otherwise db stays null and fehler empty,
    // so the message below says either that the file is in use or that it is not valid.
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

    // The path is read before the move, which leaves db empty.
    GlobaleDaten::DatenbankPfad = db->path();
    GlobaleDaten::Datenbank = std::move(db);
    GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
    return Ausgang::Geoeffnet;
}

QString VerlorenText()
{
    return QStringLiteral("Your last changes could not be saved in the database.");
}

namespace {

const QString &Titel()
{
    static const QString t = QStringLiteral("Changes Not Saved");
    return t;
}

QString NichtGespeichertZeile(const QList<Database::Change> &aenderungen)
{
    return QStringLiteral("Not saved: ") + FehlerGrund::Namen(aenderungen) + QLatin1Char('.');
}

// An empty reason adds nothing, so no blank lines appear where no cause is known.
QString Grund(const QString &grund)
{
    return grund.isEmpty() ? QString() : grund + QStringLiteral("\n\n");
}

} // namespace

QString NichtGespeichertText(const Database &db, const QList<Database::Change> &aenderungen, Anlass anlass)
{
    return VerlorenText() + QStringLiteral("\n\n") + Grund(FehlerGrund::Text(db)) + NichtGespeichertZeile(aenderungen)
           + QStringLiteral("\n\nRemove the cause (for example, free some space on the disk) and choose Try "
                            "Again, or ")
           + (anlass == Anlass::Beenden ? QStringLiteral("quit without these changes.")
                                        : QStringLiteral("go on without these changes."));
}

QStringList NichtGespeichertKnoepfe(Anlass anlass)
{
    return {QStringLiteral("Try Again"), anlass == Anlass::Beenden ? QStringLiteral("Quit Without Them")
                                                                  : QStringLiteral("Go On Without Them")};
}

// True when there is no database or everything got committed, perhaps after retries. False when
// only the program's own rows are still pending, or when the user gave the changes up; those are
// then rolled back. The loop repeats for as long as the user picks Try Again and the commit fails
// again.
bool Sichere(Anlass anlass)
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db || db->commit())
        return true;
    for (;;) {
        Debug::DBErrorDebug(*db);
        const QList<Database::Change> aenderungen = db->pendingChanges();
        // Only the program's own rows: they go with the close.
        if (aenderungen.isEmpty())
            return false;
        // The dialog closed otherwise counts as the second answer, so that
        // the quit always ends.
        if (Prompts::get().choose(NichtGespeichertText(*db, aenderungen, anlass), Titel(),
                                  NichtGespeichertKnoepfe(anlass))
            != 0) {
            Debug::SchreibeDebug(QStringLiteral("Changes not saved, taken back: ")
                                 + FehlerGrund::Namen(aenderungen));
            db->rollback();
            return false;
        }
        if (db->commit())
            return true;
    }
}

// Sichere's answer is not needed here: the user's writes are already committed or rolled back, and
// only bookkeeping rows can be left, which close() tries once more. The database is released even
// when close fails.
void Schliesse()
{
    if (!GlobaleDaten::Datenbank)
        return;
    Sichere();
    // What the user was asked about is decided; a failure here can only be
    // the program's own rows.
    if (!GlobaleDaten::Datenbank->close())
        Debug::DBErrorDebug(*GlobaleDaten::Datenbank);
    GlobaleDaten::Datenbank.reset();
}

QString VerloreneFrageText(const Database &db)
{
    return QStringLiteral("Earlier changes could not be kept: the database dropped them before they were "
                          "saved.\n\n")
           + Grund(FehlerGrund::VerlustText(db)) + NichtGespeichertZeile(db.lostChanges())
           + QStringLiteral("\n\nMac-Vosket still holds them. Remove the cause (for example, free some space on "
                            "the disk) and choose Try Again to write them, or discard them.");
}

QString VerloreneMeldungText(const Database &db)
{
    if (db.lostWritesConflict())
        return QStringLiteral("Earlier changes were lost: the database dropped them before they were saved, and "
                              "another program changed the database before they could be written again.\n\nLost: ")
               + FehlerGrund::Namen(db.lostChanges())
               + QStringLiteral(".\n\nThey were not written over the other program's changes. Please check the "
                                "data and make these changes again where they still apply.");
    return QStringLiteral("Earlier changes were lost: the database dropped them before they were saved.\n\n")
           + Grund(FehlerGrund::VerlustText(db)) + QStringLiteral("Lost: ") + FehlerGrund::Namen(db.lostChanges())
           + QStringLiteral(".\n\nPlease make these changes again once the cause is removed.");
}

QStringList VerloreneKnoepfe()
{
    return {QStringLiteral("Try Again"), QStringLiteral("Discard Changes")};
}

// True only when lost writes were discarded; false when none were lost or a retry wrote them all.
// Lost writes that are only bookkeeping (lostChanges empty) are discarded without asking.
bool KlaereVerlorene()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db || !db->hasLostWrites())
        return false;
    // Perhaps the cause is gone already.
    if (db->lostWritesRetryable() && db->retryLostWrites())
        return false;
    Debug::SchreibeDebug(QStringLiteral("Changes dropped by the database: ") + db->lossErrorText());
    if (!db->lostChanges().isEmpty()) {
        if (!db->lostWritesRetryable()) {
            Prompts::get().message(VerloreneMeldungText(*db));
        } else {
            // The dialog closed otherwise counts as Discard Changes.
            while (Prompts::get().choose(VerloreneFrageText(*db), Titel(), VerloreneKnoepfe()) == 0) {
                if (db->retryLostWrites())
                    return false;
                Debug::DBErrorDebug(*db);
                // Another program changed the file meanwhile: they cannot
                // be written again any more.
                if (!db->lostWritesRetryable()) {
                    Prompts::get().message(VerloreneMeldungText(*db));
                    break;
                }
            }
        }
    }
    db->discardLostWrites();
    // What the program remembers of the dropped rows goes with them.
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->ResetPuffer();
    GlobaleDaten::KategorienPuffer.clear();
    return true;
}

// The handler ignores losses on any other database and keeps at most one KlaereVerlorene queued:
// eingereiht stays set until the queued call starts, so further losses before then add nothing.
// nachher replaces any earlier callback and gets KlaereVerlorene's result (true: discarded). The
// handler only queues and never writes, as setLossHandler requires.
void MeldeVerlorene(std::function<void(bool)> nachher)
{
    static bool eingereiht = false;
    static std::function<void(bool)> danach;
    danach = std::move(nachher);
    Database::setLossHandler([](Database &db) {
        if (&db != GlobaleDaten::Datenbank.get() || eingereiht)
            return;
        eingereiht = true;
        Ereignisse::Spaeter([] {
            eingereiht = false;
            const bool verworfen = KlaereVerlorene();
            if (danach)
                danach(verworfen);
        });
    });
}

} // namespace DatenbankWahl
