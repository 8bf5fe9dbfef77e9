#include "ServerSemaphore.h"

#include "Database.h"
#include "GlobaleDaten.h"
#include "Voreinstellungen.h"
#include "util/Clock.h"
#include "util/Ereignisse.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace ServerSemaphore {

namespace {

const int kStandardWartezeit = 10000; // ms
const int kBefehlZeitLimit = 30000;   // ms
const qint64 kToleranz = 20;          // s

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
    double zeit = 0; // a text that is no number counts as 0
    QString adresse;
    QString flag;

    // Written by another machine.
    bool fremd() const { return adresse.compare(GetMacAdress(), Qt::CaseInsensitive) != 0; }
};

// No value when the file cannot be read.
std::optional<Semaphore> leseSemaphore(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    Semaphore s;
    s.zeit = double(Database::leadingInteger(in.readLine()));
    s.adresse = in.readLine();
    s.flag = in.readLine();
    return s;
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

bool KopiereDatei(const QString &quelle, const QString &ziel)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    QSaveFile aus(ziel);
    aus.setDirectWriteFallback(false);
    if (!aus.open(QIODevice::WriteOnly))
        return false;
    QByteArray puffer;
    for (;;) {
        puffer = ein.read(1 << 20);
        if (puffer.isEmpty())
            break;
        if (aus.write(puffer) != puffer.size()) {
            aus.cancelWriting();
            return false;
        }
        Fortschritt::Get().Bewege();
        Ereignisse::Verarbeite(QEventLoop::ExcludeUserInputEvents);
    }
    if (ein.error() != QFileDevice::NoError || !ein.atEnd()) {
        aus.cancelWriting();
        return false;
    }
    if (!aus.commit())
        return false;
    // The time of copying by the program's clock, which the semaphore's
    // times come from as well.
    const QDateTime jetzt = Clock::now();
    QFile kopie(ziel);
    if (kopie.open(QIODevice::ReadOnly))
        kopie.setFileTime(QDateTime(jetzt.date(), jetzt.time()), QFileDevice::FileModificationTime);
    return true;
}

void SchreibeDaten(const QString &semaphorePfad, double sekunden, bool inBenutzung)
{
    QSaveFile f(semaphorePfad);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QString::number(qint64(sekunden)) << '\n'
        << GetMacAdress() << '\n'
        << (inBenutzung ? "1" : "0") << '\n';
    out.flush();
    f.commit();
}

// --- start ---------------------------------------------------------------------------

void DBAktualisieren(const QString &kopiePfad, bool fremdeFreigabe)
{
    if (kopiePfad.isEmpty())
        return;
    Fortschritt::Scope fortschritt(QStringLiteral("Update database file..."), 0);

    const QString lokal = GetDBItem();
    if (loestAuf(kopiePfad) && QFileInfo::exists(kopiePfad) && !lokal.isEmpty()) {
        bool uebernehmen = false;
        if (vergleichsPfad(lokal) != vergleichsPfad(kopiePfad)) {
            // No local file yet (a first start on this machine): the server
            // copy is the database. Released by another machine: the server
            // copy is that machine's last one, whatever the file times say.
            uebernehmen = fremdeFreigabe || !QFileInfo::exists(lokal)
                          || dateiZeit(lokal) + kToleranz < dateiZeit(kopiePfad);
        }
        if (uebernehmen) {
            if (!KopiereDatei(kopiePfad, lokal)) {
                fortschritt.Schliesse();
                Prompts::get().message(QStringLiteral("The database file could not be copied from the server.\r\r")
                                       + programmName() + QStringLiteral(" must quit now."));
                erzwungenesEnde();
                return;
            }
            // The replaced file's rollback journal belongs to the old file; it
            // must never be played back onto the new one.
            QFile::remove(lokal + QStringLiteral("-journal"));
        }
        return;
    }

    fortschritt.Schliesse();
    Prompts::get().message(QStringLiteral("The database file  was not found.\r\rIt is not possible to determine "
                                          "which file is actual. ")
                           + programmName() + QStringLiteral(" must quit now."));
    ProgrammBeenden(0);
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

    // The semaphore is read before anything is copied: a refused start
    // leaves the local file and its time as they were.
    const std::optional<Semaphore> s = leseSemaphore(semaphorePfad);
    const bool fremd = s && s->fremd();
    if (fremd && s->flag == QLatin1String("1")) {
        abgelehnt();
        return;
    }

    DBAktualisieren(kopiePfad, fremd);
    if (ProgrammEnde::Angefordert())
        return;

    // Without a server copy to take over, another machine's later work is
    // told by the times alone.
    if (fremd && GetDBZeit() + kToleranz < s->zeit) {
        abgelehnt();
        return;
    }

    SchreibeDaten(semaphorePfad, double(zeit), true);
}

// --- quit ----------------------------------------------------------------------------

void DBSichern(const QString &kopiePfad)
{
    if (kopiePfad.isEmpty())
        return;
    Fortschritt::Scope fortschritt(QStringLiteral("Save database file..."), 0);

    const QString lokal = GetDBItem();
    bool ok = false;
    if (loestAuf(kopiePfad) && !lokal.isEmpty()) {
        ok = vergleichsPfad(lokal) == vergleichsPfad(kopiePfad) || KopiereDatei(lokal, kopiePfad);
    }
    if (!ok) {
        fortschritt.Schliesse();
        Prompts::get().message(QStringLiteral("It was not possible to copy the database file to the server."));
    }
}

void SchreibeSemaphore()
{
    QString server, user, password, semaphorePfad, kopiePfad;
    if (!LeseSemaPref(server, user, password, semaphorePfad, kopiePfad))
        return;

    // The file is copied as it stands on disk: everything written in this run
    // must be in it, and no transaction may be open while it is read.
    if (GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen()) {
        GlobaleDaten::Datenbank->commit();
        GlobaleDaten::Datenbank->close();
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
    const std::optional<Semaphore> s = leseSemaphore(semaphorePfad);
    if (s && s->fremd()) {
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
    DBSichern(kopiePfad);
    SchreibeDaten(semaphorePfad, double(zeit), false);
}

} // namespace ServerSemaphore
