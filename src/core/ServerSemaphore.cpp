#include "ServerSemaphore.h"

#include "Database.h"
#include "DatenbankWahl.h"
#include "DBWerte.h"
#include "GlobaleDaten.h"
#include "Voreinstellungen.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Ereignisse.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"
#include "util/SichereDatei.h"
#include "util/StringUtils.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace ServerSemaphore {

namespace {

const int kStandardWartezeit = 10000; // ms
const int kBefehlZeitLimit = 30000;   // ms
const qint64 kToleranz = 20;          // s
const qint64 kBlock = 64 * 1024;      // bytes a copy reads at a time

Mounter *g_mounter = nullptr;
std::function<QString()> g_macQuelle;
int g_wartezeit = kStandardWartezeit;

QString konfigName()
{
    return QStringLiteral("Mac-Vosket (Sema).txt");
}

QString programmName()
{
    return QStringLiteral("Mac-Vosket");
}

// 1904-scale seconds of a file's modification time (wall clock).
qint64 dateiZeit(const QString &pfad)
{
    return Clock::toSeconds1904(Clock::toNaive(QFileInfo(pfad).lastModified()));
}

// A path resolves when it is absolute and its folder is reachable; the file
// itself need not exist.
bool loestAuf(const QString &pfad)
{
    if (pfad.isEmpty() || !QDir::isAbsolutePath(pfad))
        return false;
    return QFileInfo(pfad).absoluteDir().exists();
}

QString vergleichsPfad(const QString &pfad)
{
    const QFileInfo info(pfad);
    const QString kanonisch = info.canonicalFilePath();
    return kanonisch.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : kanonisch;
}

// Field 2 (the local database path) of the preference file: field 1 is a
// single-precision number, field 2 a text of one length byte and its bytes,
// all in the data stream's default byte order.
bool lesePrefPfad(const QString &datei, QString &pfad)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&f);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    float typ = 0;
    in >> typ;
    quint8 laenge = 0;
    in >> laenge;
    const QByteArray bytes = f.read(laenge);
    pfad = QString::fromUtf8(bytes);
    return true;
}

// Mounts for the duration of one step and unmounts on every way out.
class Einhaengen
{
public:
    Einhaengen(const QString &server, const QString &user, const QString &password)
        : m_aktiv(!server.isEmpty())
    {
        if (m_aktiv)
            MountVolume(server, user, password);
    }
    ~Einhaengen()
    {
        if (m_aktiv)
            EjectVolume();
    }
    Einhaengen(const Einhaengen &) = delete;
    Einhaengen &operator=(const Einhaengen &) = delete;

private:
    bool m_aktiv;
};

// Waits until the semaphore file's folder is reachable, at most the wait
// time. Returns whether it is; zeit becomes the time of the last round.
bool warteAufSemaphore(const QString &semaphorePfad, qint64 &zeit)
{
    QElapsedTimer uhr;
    uhr.start();
    for (;;) {
        Ereignisse::Verarbeite();
        const bool gefunden = loestAuf(semaphorePfad);
        zeit = Clock::nowSeconds1904();
        if (gefunden)
            return true;
        if (uhr.elapsed() > g_wartezeit)
            return false;
        QThread::msleep(50);
    }
}

// Asks for a forced end; the caller returns at once.
void erzwungenesEnde()
{
    GlobaleDaten::ForceQuit = true;
    ProgrammBeenden(0);
}

// What the semaphore file says.
struct Semaphore
{
    // False when the file could not be read or does not hold the three
    // lines (an empty or cut file): then nobody's mark can be told from it.
    bool gueltig = false;
    double zeit = 0; // a text that is no number counts as 0
    QString adresse;
    QString flag;

    // A readable mark written by another machine.
    bool fremd() const { return gueltig && adresse.compare(GetMacAdress(), Qt::CaseInsensitive) != 0; }
};

Semaphore leseSemaphore(const QString &pfad)
{
    Semaphore s;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return s;
    QTextStream in(&f);
    const QString zeit = in.readLine();
    s.zeit = double(DBWerte::leadingInteger(zeit));
    s.adresse = in.readLine().trimmed();
    s.flag = in.readLine().trimmed();
    s.gueltig = f.error() == QFileDevice::NoError && !s.adresse.isEmpty()
                && (s.flag == QLatin1String("0") || s.flag == QLatin1String("1"));
    return s;
}

bool misslungen(QString *grund, const QString &text)
{
    if (grund)
        *grund = text;
    return false;
}

// "1 second", "40 seconds", "3 minutes", "2 hours": a wait rounded up.
QString dauer(qint64 sekunden)
{
    if (sekunden < 120)
        return sekunden == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(sekunden);
    const qint64 minuten = (sekunden + 59) / 60;
    if (minuten < 120)
        return QStringLiteral("%1 minutes").arg(minuten);
    return QStringLiteral("%1 hours").arg((minuten + 59) / 60);
}

// Another machine holds the database, or changed it since this machine's
// copy: the start is refused.
void abgelehnt()
{
    Prompts::get().message(QStringLiteral("Die Datenbank wurde auf einem anderen Rechner zuletzt benutzt.\n\n"
                                          "Please update the database. Then you can start ")
                           + programmName() + QStringLiteral(" again."));
    erzwungenesEnde();
}

// Another machine released the database at a time this machine's clock has
// not reached yet (less the tolerance): the two clocks are apart, and a
// start after the wait goes on.
void abgelehntWarten(qint64 sekunden)
{
    Prompts::get().message(StringUtils::ErsetzeText(
        QStringLiteral("Die Datenbank wurde auf einem anderen Rechner zuletzt benutzt.\n\n"
                       "The other computer released it at a time this computer's clock has not reached yet: the "
                       "clocks of the two computers are more than 20 seconds apart. Nothing was copied. Please "
                       "start ^P again in ^1, and set the clocks of both computers right."),
        dauer(sekunden)));
    erzwungenesEnde();
}

} // namespace

// --- configuration -------------------------------------------------------------

bool LeseSemaPref(QString &server, QString &user, QString &password, QString &semaphorePfad,
                  QString &kopiePfad)
{
    QFile f(QDir(Paths::applicationFolder()).filePath(konfigName()));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString prefPfad = Paths::preferencesFile(konfigName());
        if (prefPfad.isEmpty())
            return false;
        f.setFileName(prefPfad);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
    }
    QTextStream in(&f);
    QString *zeilen[] = {&server, &user, &password, &semaphorePfad, &kopiePfad};
    for (QString *zeile : zeilen)
        *zeile = in.atEnd() ? QString() : in.readLine();
    return true;
}

// --- mounting ------------------------------------------------------------------

QString MountPunkt()
{
    return QStringLiteral("/Volumes/SemMntPnt");
}

Mounter::~Mounter() = default;

AfpMounter::AfpMounter(QString mountProgramm, QString umountProgramm, QString mountPunkt)
    : m_mountProgramm(std::move(mountProgramm)),
      m_umountProgramm(std::move(umountProgramm)),
      m_mountPunkt(std::move(mountPunkt))
{
}

namespace {
void fuehreAus(const QString &programm, const QStringList &argumente, const QByteArray &eingabe)
{
    QProcess prozess;
    // A session of its own: no controlling terminal, so a program that asks
    // for the password reads it from its standard input.
    prozess.setChildProcessModifier([] { ::setsid(); });
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    prozess.start(programm, argumente);
    if (!prozess.waitForStarted(kBefehlZeitLimit))
        return;
    if (!eingabe.isEmpty())
        prozess.write(eingabe);
    prozess.closeWriteChannel();
    if (!prozess.waitForFinished(kBefehlZeitLimit)) {
        prozess.kill();
        prozess.waitForFinished(1000);
    }
}
} // namespace

void AfpMounter::MountVolume(const QString &server, const QString &user, const QString &password)
{
    QDir().mkpath(m_mountPunkt);
    const QString url = QStringLiteral("afp://") + user + QStringLiteral(":-@") + server;
    fuehreAus(m_mountProgramm, {url, m_mountPunkt}, password.toUtf8() + '\n');
}

void AfpMounter::EjectVolume()
{
    fuehreAus(m_umountProgramm, {m_mountPunkt}, QByteArray());
}

Mounter &GetMounter()
{
    static AfpMounter real;
    return g_mounter ? *g_mounter : real;
}

void SetzeMounter(Mounter *mounter)
{
    g_mounter = mounter;
}

void MountVolume(const QString &server, const QString &user, const QString &password)
{
    GetMounter().MountVolume(server, user, password);
}

void EjectVolume()
{
    GetMounter().EjectVolume();
}

// --- machine and files -------------------------------------------------------------

QString GetMacAdress()
{
    if (g_macQuelle)
        return g_macQuelle();
    // The first interface by index with a real hardware address: the
    // machine's own adapters come before those made later (bridges, tunnels),
    // and the choice does not depend on which adapter is up right now.
    QList<QNetworkInterface> alle = QNetworkInterface::allInterfaces();
    std::sort(alle.begin(), alle.end(), [](const QNetworkInterface &a, const QNetworkInterface &b) {
        return a.index() < b.index();
    });
    for (const QNetworkInterface &i : alle) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString adresse = i.hardwareAddress();
        if (adresse.length() != 17 || adresse == QLatin1String("00:00:00:00:00:00"))
            continue;
        return adresse;
    }
    return QString();
}

void SetzeMacAdresse(std::function<QString()> quelle)
{
    g_macQuelle = std::move(quelle);
}

void SetzeWartezeit(int millisekunden)
{
    g_wartezeit = millisekunden < 0 ? kStandardWartezeit : millisekunden;
}

QString GetDBItem()
{
    const QString name = Voreinstellungen::PrefDateiName();
    QString pfad;
    if (!lesePrefPfad(QDir(Paths::applicationFolder()).filePath(name), pfad)) {
        const QString prefDatei = Paths::preferencesFile(name);
        if (prefDatei.isEmpty() || !lesePrefPfad(prefDatei, pfad))
            return QString();
    }
    return loestAuf(pfad) ? pfad : QString();
}

double GetDBZeit()
{
    const QString lokal = GetDBItem();
    if (!lokal.isEmpty() && QFileInfo::exists(lokal))
        return double(dateiZeit(lokal));
    return double(Clock::nowSeconds1904());
}

bool KopiereDatei(const QString &quelle, const QString &ziel, QString *grund)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return misslungen(grund, ein.errorString());
    const qint64 groesse = ein.size();
    // Every block's write, the flush and the size of the copy are checked
    // before it replaces the target (SichereDatei).
    const bool ok = SichereDatei::Schreibe(
        ziel,
        [&](QIODevice &aus, QString &lesefehler) {
            qint64 kopiert = 0;
            for (;;) {
                const QByteArray puffer = ein.read(kBlock);
                if (puffer.isEmpty())
                    break;
                if (aus.write(puffer) != puffer.size())
                    return false; // the disk's reason is found by the writer
                kopiert += puffer.size();
                Fortschritt::Get().Bewege();
                Ereignisse::Verarbeite(QEventLoop::ExcludeUserInputEvents);
            }
            if (ein.error() != QFileDevice::NoError) {
                lesefehler = ein.errorString();
                return false;
            }
            if (!ein.atEnd() || kopiert != groesse) {
                lesefehler = StringUtils::ErsetzeText(QStringLiteral("^1 changed while it was copied."), quelle);
                return false;
            }
            return true;
        },
        grund);
    if (!ok)
        return false;
    // The time of copying by the program's clock, which the semaphore's
    // times come from as well.
    const QDateTime jetzt = Clock::now();
    QFile kopie(ziel);
    if (kopie.open(QIODevice::ReadOnly))
        kopie.setFileTime(QDateTime(jetzt.date(), jetzt.time()), QFileDevice::FileModificationTime);
    return true;
}

bool SchreibeDaten(const QString &semaphorePfad, double sekunden, bool inBenutzung, QString *grund)
{
    const QByteArray inhalt = QString::number(qint64(sekunden)).toUtf8() + '\n' + GetMacAdress().toUtf8() + '\n'
                              + (inBenutzung ? "1" : "0") + '\n';
    return SichereDatei::Schreibe(semaphorePfad, inhalt, grund);
}

QString BeiseiteName(const QString &lokal)
{
    const QFileInfo info(lokal);
    const QString endung = info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" (before takeover)")
                               + (endung.isEmpty() ? QString() : QLatin1Char('.') + endung));
}

// --- start ---------------------------------------------------------------------------

Uebernahme PlaneUebernahme(const QString &kopiePfad, bool fremdeFreigabe)
{
    if (kopiePfad.isEmpty())
        return Uebernahme::Keine;
    const QString lokal = GetDBItem();
    if (!loestAuf(kopiePfad) || !QFileInfo::exists(kopiePfad) || lokal.isEmpty())
        return Uebernahme::Fehlt;
    if (vergleichsPfad(lokal) == vergleichsPfad(kopiePfad))
        return Uebernahme::Keine;
    // No local file yet (a first start on this machine): the server copy is
    // the database. Released by another machine: the server copy is that
    // machine's last one, whatever the file times say.
    if (fremdeFreigabe || !QFileInfo::exists(lokal) || dateiZeit(lokal) + kToleranz < dateiZeit(kopiePfad))
        return Uebernahme::Kopieren;
    return Uebernahme::Keine;
}

namespace {

// Keeps the local file under a temporary name beside its place for the
// takeover: a second name of the same file where the disk allows one (no
// space needed), else a copy. Empty, with the reason, when neither could
// be made.
QString behalteLokal(const QString &lokal, const QString &beiseite, QString *grund)
{
    const QString neu = beiseite + QStringLiteral(".new");
    QFile::remove(neu);
    if (::link(QFile::encodeName(lokal).constData(), QFile::encodeName(neu).constData()) == 0)
        return neu;
    QFile ein(lokal);
    if (!ein.open(QIODevice::ReadOnly)) {
        misslungen(grund, ein.errorString());
        return QString();
    }
    const bool ok = SichereDatei::Schreibe(
        neu,
        [&ein](QIODevice &ziel, QString &lesefehler) {
            for (;;) {
                const QByteArray puffer = ein.read(kBlock);
                if (puffer.isEmpty())
                    break;
                if (ziel.write(puffer) != puffer.size())
                    return false;
            }
            if (ein.error() != QFileDevice::NoError || !ein.atEnd()) {
                lesefehler = ein.errorString();
                return false;
            }
            return true;
        },
        grund);
    return ok ? neu : QString();
}

} // namespace

bool DBAktualisieren(const QString &kopiePfad, Uebernahme plan)
{
    if (plan == Uebernahme::Keine)
        return true;
    Fortschritt::Scope fortschritt(QStringLiteral("Update database file..."), 0);
    if (plan == Uebernahme::Fehlt) {
        fortschritt.Schliesse();
        Prompts::get().message(QStringLiteral("The database file  was not found.\r\rIt is not possible to "
                                              "determine which file is actual. ")
                               + programmName() + QStringLiteral(" must quit now."));
        ProgrammBeenden(0);
        return false;
    }

    const QString lokal = GetDBItem();
    const QString beiseite = BeiseiteName(lokal);
    QString grund;
    // This machine's file is kept aside before anything replaces it.
    QString behalten;
    if (QFileInfo::exists(lokal)) {
        behalten = behalteLokal(lokal, beiseite, &grund);
        if (behalten.isEmpty()) {
            fortschritt.Schliesse();
            Prompts::get().message(StringUtils::ErsetzeText(
                QStringLiteral("The database file of this computer could not be kept as ^1 before the copy on "
                               "the server replaces it: ^2\r\rNothing was copied. ^P must quit now."),
                beiseite, grund));
            erzwungenesEnde();
            return false;
        }
    }
    if (!KopiereDatei(kopiePfad, lokal, &grund)) {
        if (!behalten.isEmpty())
            QFile::remove(behalten);
        fortschritt.Schliesse();
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("The database file could not be copied from the server: ^1\r\rThe database file of "
                           "this computer was not changed. ^P must quit now."),
            grund));
        erzwungenesEnde();
        return false;
    }
    if (!behalten.isEmpty()) {
        ::rename(QFile::encodeName(behalten).constData(), QFile::encodeName(beiseite).constData());
        // The replaced file's rollback journal belongs to the old file: it
        // goes along with it and is never played back onto the new one.
        const QString journal = QStringLiteral("-journal");
        QFile::remove(beiseite + journal);
        if (QFileInfo::exists(lokal + journal))
            ::rename(QFile::encodeName(lokal + journal).constData(),
                     QFile::encodeName(beiseite + journal).constData());
    }
    return true;
}

void TesteSemaphore()
{
    QString server, user, password, semaphorePfad, kopiePfad;
    if (!LeseSemaPref(server, user, password, semaphorePfad, kopiePfad))
        return;

    Einhaengen volume(server, user, password);
    qint64 zeit = 0;
    const bool erreichbar = warteAufSemaphore(semaphorePfad, zeit);

    if (!erreichbar || !QFileInfo::exists(semaphorePfad)) {
        const bool starten = Prompts::get().caution(
            QStringLiteral("The semaphore file was not found.\n\nIt is not shure if the database is acutal. Start ")
                + programmName() + QStringLiteral(" nevertheless?"),
            QStringLiteral("Semaphore not found"), QStringLiteral("Start"), QStringLiteral("Beenden"));
        if (starten)
            return;
        erzwungenesEnde();
        return;
    }

    // Every test that can refuse the start runs before anything is copied:
    // a refused start leaves the local file and its time as they were.
    const Semaphore s = leseSemaphore(semaphorePfad);
    const bool fremd = s.fremd();
    if (fremd && s.flag == QLatin1String("1")) {
        abgelehnt();
        return;
    }
    const Uebernahme plan = PlaneUebernahme(kopiePfad, fremd);
    if (fremd) {
        // Another machine changed the database later than the local file
        // was written. The local file's time as it will be: a copy gets the
        // time of copying, and with no local file the time is now.
        const qint64 jetzt = Clock::nowSeconds1904();
        const bool wirdJetzt = plan == Uebernahme::Kopieren || !QFileInfo::exists(GetDBItem());
        const double lokalZeit = wirdJetzt ? double(jetzt) : GetDBZeit();
        if (lokalZeit + kToleranz < s.zeit) {
            if (wirdJetzt)
                abgelehntWarten(qint64(s.zeit) - kToleranz - jetzt);
            else
                abgelehnt();
            return;
        }
    }
    if (plan == Uebernahme::Fehlt) {
        DBAktualisieren(kopiePfad, plan);
        return;
    }

    // The database is marked as used here before anything is copied, so
    // that a semaphore that cannot be written refuses the start with
    // nothing changed; a takeover that fails puts the old mark back.
    QFile alt(semaphorePfad);
    const QByteArray alterInhalt = alt.open(QIODevice::ReadOnly) ? alt.readAll() : QByteArray();
    alt.close();
    QString grund;
    // This machine's own mark "1" (a run that could not release the
    // database) holds it already: a new time in it changes nothing for the
    // others, so a full volume does not stop this start.
    const bool eigeneMarke = s.gueltig && !fremd && s.flag == QLatin1String("1");
    if (!SchreibeDaten(semaphorePfad, double(zeit), true, &grund) && !eigeneMarke) {
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("The semaphore file ^1 could not be written: ^2\n\nOther computers could not see that "
                           "the database is used here, so ^P does not start. Nothing was copied. Please make room "
                           "on the server, then start ^P again."),
            semaphorePfad, grund));
        erzwungenesEnde();
        return;
    }
    if (!DBAktualisieren(kopiePfad, plan)) {
        if (!alterInhalt.isEmpty())
            SichereDatei::Schreibe(semaphorePfad, alterInhalt);
        return;
    }
    // A takeover that no readable mark of another machine asked for: the
    // user learns where this machine's file went.
    if (plan == Uebernahme::Kopieren && !s.gueltig && QFileInfo::exists(BeiseiteName(GetDBItem()))) {
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("The semaphore file ^1 could not be read (it is empty or damaged), so it is not known "
                           "which computer used the database last.\n\nThe copy on the server is newer than the "
                           "database file of this computer and has replaced it. The file of this computer was "
                           "kept as ^2; if work is missing, open that file from the File menu (Local database > "
                           "Open...)."),
            semaphorePfad, BeiseiteName(GetDBItem())));
    }
}

// --- quit ----------------------------------------------------------------------------

bool DBSichern(const QString &kopiePfad)
{
    if (kopiePfad.isEmpty())
        return true;
    Fortschritt::Scope fortschritt(QStringLiteral("Save database file..."), 0);

    const QString lokal = GetDBItem();
    const QString meldung = QStringLiteral("It was not possible to copy the database file to the server.");
    if (lokal.isEmpty() || !QFileInfo::exists(lokal)) {
        // Nothing of this run is in a file the scheme knows.
        fortschritt.Schliesse();
        Prompts::get().message(meldung);
        return true;
    }
    QString grund;
    if (!loestAuf(kopiePfad))
        grund = StringUtils::ErsetzeText(QStringLiteral("The folder of ^1 cannot be reached."), kopiePfad);
    else if (vergleichsPfad(lokal) == vergleichsPfad(kopiePfad) || KopiereDatei(lokal, kopiePfad, &grund))
        return true;
    fortschritt.Schliesse();
    Prompts::get().message(StringUtils::ErsetzeText(
        meldung
            + QStringLiteral("\n\n^1\n\nThe database stays marked as used on this computer, so that no other "
                             "computer starts with the older copy on the server; the work of this run is in the "
                             "file ^2 here. Please make room on the server, then start and quit ^P once more."),
        grund, lokal));
    return false;
}

void SchreibeSemaphore()
{
    QString server, user, password, semaphorePfad, kopiePfad;
    if (!LeseSemaPref(server, user, password, semaphorePfad, kopiePfad))
        return;

    // The file is copied as it stands on disk: everything written in this run
    // must be in it, and no transaction may be open while it is read. What
    // cannot be committed the user hears of, and keeps trying or gives up,
    // before the copy is made.
    if (GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen()) {
        DatenbankWahl::Sichere(DatenbankWahl::Anlass::Beenden);
        if (!GlobaleDaten::Datenbank->close())
            Debug::DBErrorDebug(*GlobaleDaten::Datenbank);
    }

    Einhaengen volume(server, user, password);
    qint64 zeit = 0;
    if (!warteAufSemaphore(semaphorePfad, zeit)) {
        Prompts::get().message(QStringLiteral("The semaphore file ") + semaphorePfad
                               + QStringLiteral(" could not be created."));
        return;
    }
    // Another machine's mark: it started after this one (two starts at the
    // same moment, or this run started without a semaphore) and may have
    // copied its own work to the server since. Neither the server copy nor
    // the semaphore is replaced.
    if (leseSemaphore(semaphorePfad).fremd()) {
        Prompts::get().message(
            QStringLiteral("The database was used on another computer while ") + programmName()
            + QStringLiteral(" was running here.\n\nThe database file was not copied to the server, so that the "
                             "work of the other computer is kept. The changes made here are only in the local "
                             "file ")
            + GetDBItem()
            + QStringLiteral(", which the next start replaces by the copy on the server. Please save them before "
                             "you start ")
            + programmName() + QStringLiteral(" again."));
        return;
    }
    // The database is released only when the server copy holds this run's
    // work: otherwise another machine would start with the older copy.
    if (!DBSichern(kopiePfad))
        return;
    QString grund;
    if (!SchreibeDaten(semaphorePfad, double(zeit), false, &grund)) {
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("The semaphore file ^1 could not be written: ^2\n\nThe database was copied to the "
                           "server, but it still counts as used on this computer, so other computers cannot start "
                           "^P with it. Please make room on the server, then start and quit ^P here once more."),
            semaphorePfad, grund));
    }
}

} // namespace ServerSemaphore
