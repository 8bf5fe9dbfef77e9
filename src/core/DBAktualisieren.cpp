#include "DBAktualisieren.h"

#include "DBSchema.h"
#include "DBWerte.h"
#include "FehlerGrund.h"
#include "GlobaleDaten.h"
#include "Meldung.h"
#include "util/Debug.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"
#include "util/Version.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <QSqlQuery>

#include <array>
#include <optional>
#include <functional>

namespace DBAktualisieren {

namespace {

const char *const kSchreibschutz =
    "The database is write protected.\n\n^P cannot use it therefore. Please remove the write "
    "protection and start ^P again.";
const char *const kNeuer =
    "Die Datenbank wurde zuletzt mit einer neueren Version von ^P benutzt.\n\nSie kann mit dieser "
    "Version nicht bearbeitet werden. ^P wird deshalb sofort beendet.";
const char *const kOrdnerSchreibgeschuetzt =
    "The folder of the database cannot be written:\n\n^1\n\nThe database needs to create its journal file "
    "beside the database file whenever it is changed, so ^P cannot use it there. Please allow writing in this "
    "folder, or move the database into a folder you can write, and start ^P again.";
const char *const kAktualisierungFehlgeschlagen =
    "The database could not be brought up to date. ^P cannot work with it.";
const char *const kInBenutzung =
    "The database is in use by another program.\n\n^P cannot open it at the same time; nothing in it was "
    "changed. Please quit the other program first.";

// The one row (Feld, 1) of a version key; nothing when there is not exactly one.
std::optional<QString> versionsZeile(Database &db, const QString &feld)
{
    QSqlQuery q = db.select(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"),
                            {feld, 1});
    if (!q.isActive())
        return std::nullopt;
    std::optional<QString> wert;
    int zeilen = 0;
    while (q.next()) {
        if (++zeilen > 1)
            return std::nullopt;
        wert = q.value(0).toString();
    }
    return wert;
}

// On its own (the version stamp of an opening) the row is committed at once,
// and a failed COMMIT is a failure; within the upgrade's unit that unit's
// end decides.
bool setzeVersionsZeile(Database &db, const QString &feld, const QString &wert)
{
    Database::Work work(db);
    bool ok = work.isActive()
              && db.exec(QStringLiteral("Delete from Voreinstellung where Feld = ? and Nummer = ?"), {feld, 1})
              && db.insert(QStringLiteral("Voreinstellung"),
                           {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                           {feld, 1, wert});
    if (ok)
        ok = work.commitAll();
    if (!ok) {
        Debug::DBErrorDebug(db);
        work.rollback();
    }
    return ok;
}

std::array<qint64, 3> versionsTeile(const QString &version)
{
    const QStringList teile = version.split(QLatin1Char('.'));
    std::array<qint64, 3> t{0, 0, 0};
    for (int i = 0; i < 3 && i < teile.size(); ++i)
        t[size_t(i)] = DBWerte::leadingInteger(teile.at(i));
    return t;
}

} // namespace

bool OrdnerSchreibgeschuetzt(const QString &path)
{
    const QString ordner = QFileInfo(path).absolutePath();
    // As the effective user, who makes the files.
    return ::faccessat(AT_FDCWD, QFile::encodeName(ordner).constData(), W_OK | X_OK, AT_EACCESS) != 0;
}

bool IstSchreibgeschuetzt(const QString &path)
{
    const QFileInfo fi(path);
    const QFileDevice::Permissions schreiben =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(fi.permissions() & schreiben))
        return true;
    return !fi.isWritable();
}

QString ProgrammVersion()
{
    return Version::text();
}

int GetDBSchema(Database &db)
{
    const std::optional<QString> w = versionsZeile(db, QStringLiteral("Schema"));
    return w ? int(DBWerte::leadingInteger(*w)) : 1;
}

bool SetDBSchema(Database &db)
{
    return setzeVersionsZeile(db, QStringLiteral("Schema"), QString::number(DBSchema::AktuelleVersion));
}

QString GetDBVersion(Database &db)
{
    return versionsZeile(db, QStringLiteral("Version")).value_or(QStringLiteral("1.0"));
}

bool SetDBVersion(Database &db, const QString &version)
{
    return setzeVersionsZeile(db, QStringLiteral("Version"), version);
}

bool IstNeuer(const QString &gespeichert, const QString &programm)
{
    return versionsTeile(gespeichert) > versionsTeile(programm);
}

bool TesteNeuer(const QString &programm, const QString &gespeichert)
{
    if (!IstNeuer(gespeichert, programm))
        return true;
    Meldung::Zeige(QString::fromUtf8(kNeuer));
    GlobaleDaten::ForceQuit = true;
    ProgrammBeenden();
    return false;
}

namespace {

// AktualisiereDB; with belegt, a failure because another program holds the
// local file locked sets *belegt and shows nothing.
bool aktualisiere(Database &db, bool *belegt)
{
    if (!DBSchema::KernTabellenVorhanden(db)) {
        Debug::SchreibeDebug(QStringLiteral("AktualisiereDB: no tables Projekte, Kategorien and Voreinstellung"));
        return false;
    }
    const int schema = GetDBSchema(db);
    QStringList fehler;
    bool misslungen = false;
    bool gesperrt = false;
    // Each failure's reason as the user reads it; the engine's own lines go
    // to the debug log.
    auto fehlschlag = [&] {
        misslungen = true;
        const QString grund = FehlerGrund::Text(db);
        if (!grund.isEmpty())
            fehler << grund;
        gesperrt = gesperrt || db.isLocked();
    };

    // The whole upgrade is one unit: when it cannot begin (another program
    // holds the file), nothing is tried, so that no step is written on its
    // own. Its COMMIT decides: when that fails (another program reads the
    // file, the disk is full), nothing of the upgrade is in the file, and
    // the file is not used as if it were upgraded.
    Database::Work alles(db);
    if (!alles.isActive()) {
        Debug::DBErrorDebug(db);
        fehlschlag();
    }
    // One step: its statements succeed together or leave nothing behind.
    auto schritt = [&](const std::function<bool()> &anweisungen) {
        Database::Work work(db);
        bool ok = work.isActive() && anweisungen();
        if (ok)
            ok = work.commitAll();
        if (!ok) {
            Debug::DBErrorDebug(db);
            fehlschlag();
            work.rollback();
        }
    };

    bool aktuell = false;
    if (alles.isActive()) {
        // Level-1 categories of old databases have no mother.
        if (schema < 3) {
            schritt([&] {
                return db.exec(QStringLiteral("UPDATE Kategorien SET MotherNummer = ? where MotherNummer = ?"),
                               {QStringLiteral("Top"), QString()});
            });
        }
        if (!DBSchema::SpalteVorhanden(db, QStringLiteral("Projekte"), QStringLiteral("Ersteller"))) {
            schritt([&] {
                return db.exec(QStringLiteral("Alter table Projekte add column Ersteller SmallInt"))
                       && db.exec(QStringLiteral("UPDATE Projekte SET Ersteller = ?"), {0});
            });
        }
        if (!DBSchema::TabelleVorhanden(db, QStringLiteral("Dokumente"))) {
            schritt([&] {
                for (const QString &sql : DBSchema::DokumenteAnweisungen(db.engine())) {
                    if (!db.exec(sql))
                        return false;
                }
                return true;
            });
        } else {
            const QStringList indexe = DBSchema::DokumenteIndexe();
            const QStringList anweisungen = DBSchema::DokumenteAnweisungen(db.engine()).mid(1);
            for (int i = 0; i < indexe.size(); ++i) {
                if (!DBSchema::IndexVorhanden(db, indexe.at(i)))
                    schritt([&] { return db.exec(anweisungen.at(i)); });
            }
        }

        // Indexes for speed only: a database without them works, so a failure
        // is logged and the open goes on.
        const QStringList zusatz = DBSchema::ZusatzIndexe();
        const QStringList zusatzAnweisungen = DBSchema::ZusatzIndexAnweisungen();
        for (int i = 0; i < zusatz.size(); ++i) {
            if (DBSchema::IndexVorhanden(db, zusatz.at(i)))
                continue;
            Database::Work work(db);
            if (!work.isActive() || !db.exec(zusatzAnweisungen.at(i)) || !work.commitAll()) {
                Debug::DBErrorDebug(db);
                work.rollback();
                db.clearError();
            }
        }

        aktuell = DBSchema::IstAktuell(db);
        if (aktuell && !SetDBSchema(db))
            fehlschlag();
        if (!SetDBVersion(db, ProgrammVersion()))
            fehlschlag();
        if (!alles.commitAll()) {
            Debug::DBErrorDebug(db);
            fehlschlag();
        }
    }

    if (misslungen || !aktuell) {
        if (!misslungen)
            fehler << QStringLiteral("The database does not have the tables of the current version.");
        Debug::SchreibeDebug(QStringLiteral("AktualisiereDB failed: ") + fehler.join(QStringLiteral("; ")));
        if (gesperrt && belegt) {
            *belegt = true;
            return false;
        }
        fehler.removeDuplicates();
        Prompts::get().message(FehlerGrund::Meldung(Meldung::MitProgrammName(QString::fromUtf8(kAktualisierungFehlgeschlagen)),
                                                    fehler.join(QLatin1Char('\n'))));
        return false;
    }
    return true;
}

// AktualisiereDB with the path; belegt as for aktualisiere.
Pruefung aktualisiereDatei(const QString &path, bool *belegt)
{
    if (IstSchreibgeschuetzt(path))
        return Pruefung::Ungueltig;
    QString fehler;
    std::unique_ptr<Database> db = Database::openLocal(path, &fehler);
    if (!db) {
        Debug::SchreibeDebug(fehler);
        return Pruefung::Ungueltig;
    }
    bool ok = aktualisiere(*db, belegt);
    // Nothing of the upgrade is pending any more; whatever else is must not
    // go unnoticed either.
    if (!db->close()) {
        Debug::DBErrorDebug(*db);
        ok = false;
    }
    if (ok)
        return Pruefung::Bereit;
    return belegt && *belegt ? Pruefung::InBenutzung : Pruefung::Ungueltig;
}

} // namespace

bool AktualisiereDB(Database &db)
{
    return aktualisiere(db, nullptr);
}

bool AktualisiereDB(const QString &path)
{
    return aktualisiereDatei(path, nullptr) == Pruefung::Bereit;
}

QString OrdnerSchreibgeschuetztText(const QString &path)
{
    return Meldung::MitProgrammName(QString::fromUtf8(kOrdnerSchreibgeschuetzt))
        .replace(QLatin1String("^1"), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

QString InBenutzungText()
{
    return Meldung::MitProgrammName(QString::fromUtf8(kInBenutzung));
}

Pruefung PruefeDatei(QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path) && IstSchreibgeschuetzt(path)) {
        Meldung::Zeige(QString::fromUtf8(kSchreibschutz));
        GlobaleDaten::ForceQuit = true;
        ProgrammBeenden();
        return Pruefung::Ungueltig;
    }
    // A file this user may write, in a folder where no journal can be made:
    // every write would fail ("attempt to write a readonly database").
    if (!path.isEmpty() && QFileInfo::exists(path) && OrdnerSchreibgeschuetzt(path)) {
        Meldung::Zeige(OrdnerSchreibgeschuetztText(path));
        GlobaleDaten::ForceQuit = true;
        ProgrammBeenden();
        return Pruefung::Ungueltig;
    }

    // With Qt's SQLite driver on another SQLite library every file would be
    // refused, and taken for a file of the previous generation: say why.
    const QString bibliothek = Database::sqliteLibraryMismatch();
    if (!bibliothek.isEmpty()) {
        Debug::SchreibeDebug(bibliothek);
        Meldung::Zeige(bibliothek);
        return Pruefung::Ungueltig;
    }

    path = WandleVDB(path);

    {
        // A short wait for another program's lock: a program that holds the
        // file (its writes not yet committed) is told within a second.
        QString fehler;
        std::unique_ptr<Database> db = Database::openLocal(path, &fehler, false, Database::kOpeningLockWait);
        if (!db) {
            Debug::SchreibeDebug(fehler);
            return Pruefung::Ungueltig;
        }
        if (!DBSchema::KernTabellenVorhanden(*db)) {
            Debug::SchreibeDebug(QStringLiteral("Not a database of the program: ") + path);
            return Pruefung::Ungueltig;
        }
        const QString programm = ProgrammVersion();
        // Read and tested before anything is written.
        if (!TesteNeuer(programm, GetDBVersion(*db)))
            return Pruefung::Ungueltig;
        // The first write, committed at once: another program that holds
        // the file locked (its writes not yet committed), or reads it so that
        // the stamp cannot be committed, stops the opening here, before any
        // upgrade is tried. Another failure is the upgrade's to tell.
        if (!SetDBVersion(*db, programm) && db->isLocked()) {
            Debug::SchreibeDebug(QStringLiteral("The database is in use by another program: ") + path);
            return Pruefung::InBenutzung;
        }
    }
    bool belegt = false;
    return aktualisiereDatei(path, &belegt);
}

bool Versionspruefung(QString &path)
{
    return PruefeDatei(path) == Pruefung::Bereit;
}

// --- messages --------------------------------------------------------------

QString ServerFehlerText(const ServerParams &params, const QString &grund)
{
    static const QString vorlage = QStringLiteral(
        "Error connecting Server\n\nIt is not possible to connect to the server:\n\n"
        "    DatabaseName: ^1\n    Host: ^2\n    Port: ^3\n    UserName: ^4\n    Password: ^5");
    const QString werte[5] = {params.name, params.host, QString::number(params.port), params.user,
                              params.password.isEmpty() ? QString() : QStringLiteral("********")};
    // One pass: a value that holds "^2" or "^P" stays as typed.
    QString out;
    for (int i = 0; i < vorlage.size(); ++i) {
        if (vorlage.at(i) == QLatin1Char('^') && i + 1 < vorlage.size()) {
            const QChar c = vorlage.at(i + 1);
            if (c >= QLatin1Char('1') && c <= QLatin1Char('5')) {
                out += werte[c.unicode() - '1'];
                ++i;
                continue;
            }
            if (c == QLatin1Char('P')) {
                out += QStringLiteral("Mac-Vosket");
                ++i;
                continue;
            }
        }
        out += vorlage.at(i);
    }
    if (!grund.isEmpty())
        out += QStringLiteral("\n\n") + grund;
    return out;
}

ServerParams ServerAusGlobalen()
{
    ServerParams p;
    p.name = GlobaleDaten::DatenbankName;
    p.host = GlobaleDaten::DatenbankHost;
    p.port = GlobaleDaten::DatenbankPort;
    p.user = GlobaleDaten::DatenbankUserName;
    p.password = GlobaleDaten::DatenbankPassword;
    return p;
}

} // namespace DBAktualisieren
