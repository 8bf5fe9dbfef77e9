#include "DBAnlegen.h"

#include "DBAktualisieren.h"
#include "DBSchema.h"
#include "FehlerGrund.h"
#include "GlobaleDaten.h"
#include "util/Hilfsroutinen.h"
#include "Voreinstellungen.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/TempDateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace DBAnlegen {

namespace {

const char *const kFehlgeschlagen = "Imposible to create database.";

// The entries of each level of the default category tree.
const char *const kEbenen[5] = {"Program 1;Program 2", "1;2;3;4", "0;1;2;3", "0;1;2;3", "German;English"};

bool schreibeEbene(Database &db, const QList<QStringList> &ebenen, int ebene, const QString &praefix,
                   const QString &mutter)
{
    const QStringList &eintraege = ebenen.at(ebene - 1);
    for (int i = 0; i < eintraege.size(); ++i) {
        const QString stellen = praefix + QString::number(i + 1);
        const QString nummer = stellen.leftJustified(5, QLatin1Char('0'));
        if (!SchreibeKategorieWert(db, nummer, mutter, ebene, eintraege.at(i)))
            return false;
        if (ebene < 5 && !schreibeEbene(db, ebenen, ebene + 1, stellen, nummer))
            return false;
    }
    return true;
}

// Database creation's temporary files: ".<target name>.<12 hex digits>.tmp".
const int kTempZiffern = 12;

bool umbenennen(const QString &von, const QString &nach)
{
    // rename(2) replaces the target in one step.
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

bool gleicheDatei(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Logs what failed and shows "Imposible to create database." with the
// reason the user reads below it; false.
bool Fehlschlag(const QString &protokoll, const QString &grund)
{
    Debug::SchreibeDebug(QStringLiteral("DBAnlegen: ") + protokoll);
    Prompts::get().message(FehlerGrund::Meldung(QString::fromUtf8(kFehlgeschlagen), grund));
    return false;
}

} // namespace

bool SchreibeKategorieWert(Database &db, const QString &nummer, const QString &motherNummer, int ebene,
                           const QString &wert)
{
    const bool ok = db.insert(QStringLiteral("Kategorien"),
                              {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                               QStringLiteral("Ebene"), QStringLiteral("Wert")},
                              {Hilfsroutinen::GetUniqueIDNeueDatenbank(), nummer, motherNummer, ebene, wert});
    Debug::DBErrorDebug(db);
    return ok;
}

bool KategorienInit(Database &db)
{
    QList<QStringList> ebenen;
    for (const char *liste : kEbenen)
        ebenen << QString::fromUtf8(liste).split(QLatin1Char(';'));
    return schreibeEbene(db, ebenen, 1, QString(), QStringLiteral("Top"));
}

bool MitDatenbank(Database &db)
{
    // Called right after the failure, while db still reports it.
    auto fehlschlag = [&](const QString &protokoll) { return Fehlschlag(protokoll, FehlerGrund::Text(db)); };

    // Never on top of an existing database.
    if (DBSchema::IrgendeineTabelleVorhanden(db))
        return Fehlschlag(QStringLiteral("the database already holds tables"),
                          QStringLiteral("The database already holds tables."));
    if (db.error())
        return fehlschlag(db.errorText());

    {
        Database::Work work(db);
        if (!work.isActive())
            return fehlschlag(db.errorText());
        for (const QString &sql : DBSchema::Anweisungen(db.engine())) {
            if (!db.exec(sql)) {
                Debug::DBErrorDebug(db);
                return fehlschlag(sql);
            }
        }
        Debug::SchreibeDebug(QStringLiteral("Schreibe DBAnlegen"));
        if (!KategorienInit(db))
            return fehlschlag(QStringLiteral("the default categories could not be written"));
        // The counter the categories drew from is stored with them, so that
        // no later ID repeats one of theirs.
        if (!db.insert(QStringLiteral("Voreinstellung"),
                       {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                       {QStringLiteral("LastUniqueID"), 1, QString::number(GlobaleDaten::LastUniqueID)})) {
            Debug::DBErrorDebug(db);
            return fehlschlag(QStringLiteral("the ID counter could not be written"));
        }
        if (!DBAktualisieren::SetDBSchema(db))
            return fehlschlag(QStringLiteral("the schema row could not be written"));
        if (!work.commitAll()) {
            Debug::DBErrorDebug(db);
            return fehlschlag(QStringLiteral("commit failed"));
        }
    }
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->Speichern();
    return true;
}

bool MitDatei(const QString &path)
{
    const QDateTime laufStart = QDateTime::currentDateTime();
    if (path.isEmpty())
        return false;
    const QFileInfo ziel(path);
    const QString zielPfad = ziel.absoluteFilePath();
    if (!ziel.absoluteDir().exists())
        return Fehlschlag(QStringLiteral("no folder for ") + zielPfad, FehlerGrund::DateiText(ENOENT));

    // What a creation killed half-way left beside the target goes first.
    TempDateien::RaeumeAuf(zielPfad, kTempZiffern, laufStart);
    const QString temp = TempDateien::NeuerName(zielPfad, kTempZiffern);
    if (temp.isEmpty())
        return Fehlschlag(QStringLiteral("no temporary name beside ") + zielPfad, FehlerGrund::DateiText(EEXIST));
    auto aufraeumen = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };

    QString fehler, code;
    std::unique_ptr<Database> neu = Database::createLocal(temp, &fehler, &code);
    if (!neu) {
        aufraeumen();
        return Fehlschlag(fehler, FehlerGrund::Text(Database::Engine::SQLite, code, fehler, temp));
    }
    bool ok = MitDatenbank(*neu);
    if (!neu->close() && ok)
        ok = Fehlschlag(QStringLiteral("close failed: ") + neu->errorText(), FehlerGrund::Text(*neu));
    neu.reset();
    if (!ok) {
        aufraeumen();
        return false;
    }

    // The open database on the target is finished before its file goes.
    bool warOffen = false;
    if (GlobaleDaten::Datenbank && !GlobaleDaten::Datenbank->isServer()
        && gleicheDatei(GlobaleDaten::Datenbank->path(), zielPfad)) {
        GlobaleDaten::Datenbank->close();
        GlobaleDaten::Datenbank.reset();
        warOffen = true;
    }
    // A rollback journal of the replaced file must not meet the new one.
    const QString journal = zielPfad + QStringLiteral("-journal");
    const QString journalBeiseite = temp + QStringLiteral("-old-journal");
    const bool journalDa = QFileInfo::exists(journal);
    QString protokoll;
    int fehlerNummer = 0;
    if (journalDa && !umbenennen(journal, journalBeiseite)) {
        fehlerNummer = errno;
        protokoll = QStringLiteral("the journal of the old file cannot be moved");
    } else if (!umbenennen(temp, zielPfad)) {
        fehlerNummer = errno;
        protokoll = QStringLiteral("cannot replace ") + zielPfad;
        if (journalDa)
            umbenennen(journalBeiseite, journal);
    }
    if (!protokoll.isEmpty()) {
        aufraeumen();
        if (warOffen)
            GlobaleDaten::Datenbank = Database::openLocal(zielPfad);
        return Fehlschlag(protokoll, FehlerGrund::DateiText(fehlerNummer));
    }
    if (journalDa)
        QFile::remove(journalBeiseite);
    GlobaleDaten::DatenbankPfad = zielPfad;
    return true;
}

bool MitDialog()
{
    QString pfad = Prompts::get().saveFile(QStringLiteral("New database"), QStringLiteral("Projects.rsd"),
                                            QStringLiteral("Datenbank"));
    if (pfad.isEmpty())
        return false;
    // A name without an extension gets the database's, so that the Open
    // dialog lists the file. The dialog asked about the name as typed: a
    // file that has the new name is replaced only when the user says so.
    if (QFileInfo(pfad).suffix().isEmpty()) {
        pfad += QStringLiteral(".rsd");
        if (QFileInfo::exists(pfad)
            && !Prompts::get().caution(QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                                           .arg(QFileInfo(pfad).fileName()),
                                       QStringLiteral("New database"), QStringLiteral("Replace"),
                                       QStringLiteral("Cancel")))
            return false;
    }
    if (!MitDatei(pfad))
        return false;
    QString fehler, code;
    std::unique_ptr<Database> db = Database::openLocal(GlobaleDaten::DatenbankPfad, &fehler, false, -1, &code);
    if (!db)
        return Fehlschlag(fehler, FehlerGrund::Text(Database::Engine::SQLite, code, fehler, GlobaleDaten::DatenbankPfad));
    // The database that was open is committed and closed as it is replaced.
    GlobaleDaten::Datenbank = std::move(db);
    return true;
}

} // namespace DBAnlegen
