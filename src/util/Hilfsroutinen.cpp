#include "Hilfsroutinen.h"

#include "Clock.h"
#include "Debug.h"
#include "Paths.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

const QString &zaehlerFeld()
{
    static const QString f = QStringLiteral("LastUniqueID");
    return f;
}

Database *serverDatenbank()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!GlobaleDaten::IstServer() || !db || !db->isServer())
        return nullptr;
    return db;
}

// SQLSTATEs after which the same statement may simply be run again.
bool wiederholbar(const Database &db)
{
    return db.errorCode() == QLatin1String("40001") || db.errorCode() == QLatin1String("40P01");
}

// Makes the counter row of a server database when it has none. Programs
// that do this at the same moment take turns (a lock of the transaction's
// own, which conflicts with nothing else the programs lock), so only one
// row is ever made.
bool legeServerZaehlerAn(Database &db)
{
    Database::Work work(db);
    if (!work.isActive())
        return false;
    QSqlQuery sperre = db.select(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"),
                                 {QStringLiteral("Mac-Vosket LastUniqueID")});
    if (!sperre.isActive())
        return false;
    sperre = QSqlQuery();
    if (!db.exec(QStringLiteral("insert into Voreinstellung (Feld, Nummer, Wert) select ?, ?, ? "
                                "where not exists (select 1 from Voreinstellung where (Feld = ?) and (Nummer = ?))"),
                 {zaehlerFeld(), 1, QStringLiteral("0"), zaehlerFeld(), 1}))
        return false;
    return work.commit();
}

// The stored counter of a server database, advanced in one statement: it
// becomes the larger of itself and mindestens, plus schritt (0: it is only
// raised to mindestens), and the statement hands the new value back. Two
// programs can never read the same value. A serialization failure or a
// deadlock is retried; a missing row is made first. Gives the value
// stored, or -1 when the server could not be used.
qint64 serverZaehler(Database &db, qint64 mindestens, qint64 schritt)
{
    const QString sql = QStringLiteral(
        "update Voreinstellung set Wert = cast(greatest(coalesce(cast(substring(Wert from '^[0-9]{1,18}') as bigint), 0), "
        "cast(? as bigint)) + cast(? as bigint) as varchar) where (Feld = ?) and (Nummer = ?) returning Wert");
    for (int versuch = 0; versuch < 50; ++versuch) {
        bool fehlt = false;
        {
            // A savepoint of its own when a unit of work is open, so that a
            // failed try leaves that unit usable.
            Database::Work work(db);
            if (!work.isActive())
                return -1;
            QSqlQuery q = db.select(sql, {mindestens, schritt, zaehlerFeld(), 1});
            if (q.isActive()) {
                qint64 neu = -1;
                while (q.next())
                    neu = std::max(neu, DBWerte::leadingInteger(q.value(0).toString()));
                q = QSqlQuery();
                if (neu >= 0)
                    return work.commit() ? neu : -1;
                fehlt = true;
            } else if (!wiederholbar(db)) {
                return -1;
            }
        }
        if (fehlt) {
            if (!legeServerZaehlerAn(db) && !wiederholbar(db))
                return -1;
            continue;
        }
        QThread::msleep(unsigned(5 + QRandomGenerator::global()->bounded(20)));
    }
    return -1;
}

// After a server transaction: the preference buffer learns the stored value.
void merke(qint64 wert)
{
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->MerkeFeld(zaehlerFeld(), 1, QString::number(wert));
}

} // namespace

namespace Hilfsroutinen {

// --- unique IDs ------------------------------------------------------------------

QString GetUniqueID()
{
    return GetUniqueIDs(1).value(0);
}

QStringList GetUniqueIDs(int anzahl)
{
    QStringList ids;
    if (anzahl < 1)
        return ids;
    qint64 &zaehler = GlobaleDaten::LastUniqueID;
    const qint64 jetzt = Clock::nowSeconds1904();
    qint64 letzte = 0;

    if (Database *db = serverDatenbank()) {
        const qint64 neu = serverZaehler(*db, std::max(zaehler, jetzt), anzahl);
        if (neu <= 0) {
            // Only the server knows which IDs other programs drew: without
            // it there is no ID.
            Debug::DBErrorDebug(*db);
            Debug::SchreibeDebug(QStringLiteral("GetUniqueID: the server's counter could not be advanced."));
            return ids;
        }
        zaehler = std::max(zaehler, neu);
        merke(neu);
        letzte = neu;
    } else {
        Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
        const bool gespeichert = vorEin && GlobaleDaten::Datenbank;
        if (gespeichert && GlobaleDaten::Datenbank->needsIdCheck())
            PruefeUniqueID(*GlobaleDaten::Datenbank);
        qint64 basis = zaehler;
        if (!GlobaleDaten::UniqueIDGeladen)
            basis = std::max(basis, jetzt);
        // The open database's counter may be ahead (another database was
        // open when the counter was loaded).
        if (gespeichert)
            basis = std::max(basis, vorEin->GetLastUniqueID());
        zaehler = basis + anzahl;
        if (gespeichert)
            vorEin->SetLastUniqueID(zaehler);
        letzte = zaehler;
    }
    ids.reserve(anzahl);
    for (qint64 id = letzte - anzahl + 1; id <= letzte; ++id)
        ids << QString::number(id);
    return ids;
}

QString GetUniqueIDNeueDatenbank()
{
    qint64 &zaehler = GlobaleDaten::LastUniqueID;
    zaehler = std::max(zaehler, Clock::nowSeconds1904()) + 1;
    return QString::number(zaehler);
}

void LadeUniqueID()
{
    qint64 &zaehler = GlobaleDaten::LastUniqueID;
    const qint64 jetzt = Clock::nowSeconds1904();
    qint64 gespeichert = 0;
    if (Database *db = serverDatenbank()) {
        QSqlQuery q = db->select(
            QStringLiteral("select Wert from Voreinstellung where (Feld = ?) and (Nummer = ?)"),
            {zaehlerFeld(), 1});
        while (q.next())
            gespeichert = std::max(gespeichert, DBWerte::leadingInteger(q.value(0).toString()));
    } else if (GlobaleDaten::VorEin) {
        gespeichert = GlobaleDaten::VorEin->GetLastUniqueID();
    }
    zaehler = std::max({zaehler, gespeichert, jetzt});
    GlobaleDaten::UniqueIDGeladen = true;
    if (GlobaleDaten::Datenbank && !GlobaleDaten::Datenbank->isServer())
        PruefeUniqueID(*GlobaleDaten::Datenbank);
}

void PruefeUniqueID(Database &db)
{
    db.idCheckDone();
    if (db.isServer())
        return;
    // IDs are whole numbers as text; what is longer than 18 digits was never
    // drawn from the counter and would only make it overflow.
    static const char *const abfragen[] = {
        "select max(cast(ID as integer)) from Projekte where length(ID) <= 18",
        "select max(cast(ID as integer)) from Dokumente where length(ID) <= 18",
        "select max(cast(ID as integer)) from Kategorien where length(ID) <= 18",
        "select max(cast(Nummer as integer)) from Kategorien where length(Nummer) <= 18",
    };
    qint64 groesste = 0;
    for (const char *sql : abfragen) {
        QSqlQuery q = db.select(QString::fromLatin1(sql));
        // A table an old file lacks has no IDs.
        if (q.next())
            groesste = std::max(groesste, q.value(0).toLongLong());
    }
    db.clearError();
    qint64 &zaehler = GlobaleDaten::LastUniqueID;
    if (groesste > zaehler) {
        Debug::SchreibeDebug(QStringLiteral("The ID counter was behind a stored ID: ") + QString::number(zaehler)
                             + QStringLiteral(" < ") + QString::number(groesste));
        zaehler = groesste;
    }
}

void SpeichereUniqueID()
{
    const qint64 zaehler = GlobaleDaten::LastUniqueID;
    if (Database *db = serverDatenbank()) {
        // Never lower what another program has stored meanwhile.
        const qint64 neu = serverZaehler(*db, zaehler, 0);
        if (neu >= 0)
            merke(neu);
        else
            Debug::DBErrorDebug(*db);
        return;
    }
    if (GlobaleDaten::VorEin && zaehler > 0)
        GlobaleDaten::VorEin->SetLastUniqueID(zaehler);
}

// --- category name cache ---------------------------------------------------------

QString Nummer2Kategorie(const QString &nummer)
{
    const auto it = GlobaleDaten::KategorienPuffer.constFind(nummer);
    if (it != GlobaleDaten::KategorienPuffer.constEnd())
        return it.value();
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return QString();
    QSqlQuery q = db->select(
        QStringLiteral("select Wert from Kategorien where Nummer = ? order by ID"), {nummer});
    if (!q.isActive()) {
        Debug::DBErrorDebug(*db);
        return QString();
    }
    const QString wert = q.next() ? q.value(0).toString() : QString();
    GlobaleDaten::KategorienPuffer.insert(nummer, wert);
    return wert;
}

// --- small helpers ---------------------------------------------------------------

int GetTargetOS()
{
    return 2;
}

bool GetHelpAvailable()
{
    const QString ordner = Paths::applicationFolder();
    if (ordner.isEmpty())
        return false;
    return QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("Help.vv")));
}

int Absstellen(qint64 n)
{
    // The magnitude as unsigned, so that the smallest 64-bit value works too.
    quint64 betrag = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    int stellen = 0;
    while (betrag > 0) {
        betrag /= 10;
        ++stellen;
    }
    return stellen;
}

qint64 Faktorisieren(int n)
{
    if (n <= 0)
        return 1;
    if (n > 18)
        return std::numeric_limits<qint64>::max();
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// --- rows of the shared pop-ups ---------------------------------------------------

PopupZeilen ErstellerZeilen(bool mitAendern)
{
    PopupZeilen zeilen;
    zeilen.append({QString(), 0});
    bool einer = false;
    if (Voreinstellungen *vorEin = GlobaleDaten::VorEin.get()) {
        for (int n = 1; n <= 9; ++n) {
            const QString name = vorEin->GetErstellerText(n);
            if (name.isEmpty())
                continue;
            zeilen.append({name, n});
            einer = true;
        }
    }
    if (mitAendern) {
        if (einer)
            zeilen.append(PopupZeile::Trenner());
        zeilen.append(PopupZeile::Befehl(QStringLiteral("Change menu"), ErstellerAendernTag));
    }
    return zeilen;
}

PopupZeilen SchriftArtZeilen(QStringList schriften)
{
    std::sort(schriften.begin(), schriften.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    PopupZeilen zeilen;
    zeilen.append({QStringLiteral("System"), QStringLiteral("System")});
    zeilen.append(PopupZeile::Trenner());
    for (const QString &s : schriften)
        zeilen.append({s, s});
    return zeilen;
}

int SchriftArtAuswahl(const PopupZeilen &zeilen, const QString &schrift)
{
    for (int i = 0; i < zeilen.size(); ++i) {
        const PopupZeile &z = zeilen.at(i);
        if (!z.trenner && z.text.compare(schrift, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

PopupZeilen SchriftGroessenZeilen(bool mitSystem)
{
    PopupZeilen zeilen;
    if (mitSystem) {
        zeilen.append({QStringLiteral("System"), 0});
        zeilen.append(PopupZeile::Trenner());
    }
    static const int groessen[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20,
                                   22, 24, 26, 28, 30, 32, 34, 36, 48, 72};
    for (int g : groessen)
        zeilen.append({QString::number(g), g});
    return zeilen;
}

int SchriftGroesseAuswahl(const PopupZeilen &zeilen, int groesse, bool mitSystem)
{
    const QString text = QString::number(groesse);
    for (int i = 0; i < zeilen.size(); ++i) {
        if (!zeilen.at(i).trenner && zeilen.at(i).text == text)
            return i;
    }
    return mitSystem ? 0 : 4;
}

} // namespace Hilfsroutinen
