#pragma once

#include <QString>

#include <functional>

// Several machines working in turn on one local database file, through a
// copy of it on a server volume and a small semaphore file beside it.
//
// The scheme is on only when the user made the configuration file
// "Mac-Vosket (Sema).txt" (beside the program, else in the preferences
// folder), five lines:
//   1 server to mount (empty: nothing is mounted; the volume is there)
//   2 user name on the server
//   3 password on the server
//   4 absolute path of the semaphore file
//   5 absolute path of the server copy of the database file (empty: no copies)
//
// The semaphore file has three lines: the time of writing (whole seconds on
// the 1904 scale), the hardware address of the machine that wrote it, and
// "1" while that machine uses the database, "0" once it has quit.
//
// The start check may end the program: it asks for the end (ProgrammBeenden)
// and returns; a refusal sets GlobaleDaten::ForceQuit first.
namespace ServerSemaphore {

// The start check, before the debug log, the preferences and the database.
// Mounts the volume, then runs every test that can refuse the start before
// anything is copied: another machine holds the database; another machine
// released it later than the local file was written (by the time the local
// file will have: a takeover gives it the time of copying, so a start
// refused only because the two machines' clocks are apart is told how long
// to wait); the semaphore cannot be written (unless it holds this
// machine's own mark "1" already). It then marks the database as used by
// this machine and takes the server copy over when another machine
// released the database last, when it is more than 20 s newer than the
// local file, or when there is no local file yet. A takeover keeps this
// machine's file aside first (BeiseiteName). A semaphore that cannot be
// read (empty, cut) is nobody's mark: it never counts as another machine's
// release, and a takeover by the file times alone then tells the user where
// this machine's file went.
void TesteSemaphore();

// The quit step. Commits and closes the open database (GlobaleDaten::Datenbank
// stays set, closed) before the local file is copied, so that the copy holds
// everything written during the quit; the caller therefore runs it after the
// last rows are written (help window place, ID counter, preference file) and
// before it clears the database. Copies the local file to the server and
// marks the database as released ("0") - unless the semaphore holds another
// machine's mark: that machine started while this one ran and may have
// copied its work to the server since, so nothing is copied or written and
// the user is told. When the copy fails the database is not released: it
// stays marked as used here, so that no other machine starts with the older
// server copy, and the user is told why and what to do.
void SchreibeSemaphore();

// --- the pieces -------------------------------------------------------------

// Reads the configuration file into the five texts (missing lines are empty,
// lines after the fifth ignored). False when no configuration file opened.
bool LeseSemaPref(QString &server, QString &user, QString &password, QString &semaphorePfad,
                  QString &kopiePfad);

void MountVolume(const QString &server, const QString &user, const QString &password);
void EjectVolume();

// This machine's hardware address ("AA:BB:CC:DD:EE:FF").
QString GetMacAdress();

// The local database file named in the preference file; empty when there is
// no preference file or its path does not resolve (its folder is missing).
// The file itself need not exist.
QString GetDBItem();
// Modification time of the local database file on the 1904 scale, or the
// current time when there is no such file.
double GetDBZeit();

// Writes the semaphore file (to a temporary name, renamed over the old one
// only when every byte reached the disk). False, with the reason, when it
// could not be written; the old file then stays as it was.
bool SchreibeDaten(const QString &semaphorePfad, double sekunden, bool inBenutzung, QString *grund = nullptr);

// What the start does with the server copy.
enum class Uebernahme {
    Keine,    // nothing to copy: no server copy configured, the same file, or the local file is as new
    Kopieren, // the server copy replaces the local file
    Fehlt,    // the server copy or the local file's place cannot be found: the program must quit
};
// Decides it: Kopieren when another machine released the database last
// (fremdeFreigabe), when the server copy is more than 20 s newer than the
// local file, or when there is no local file yet.
Uebernahme PlaneUebernahme(const QString &kopiePfad, bool fremdeFreigabe);
// At start: carries the plan out. A takeover first keeps the local file
// under BeiseiteName (with its rollback journal, which belongs to it).
// False when the program was ended (a file not found, a copy that failed:
// the local file is then as it was).
bool DBAktualisieren(const QString &kopiePfad, Uebernahme plan);
// Where a takeover keeps this machine's file: "Projects.rsd" becomes
// "Projects (before takeover).rsd" beside it (the one of the last takeover).
QString BeiseiteName(const QString &lokal);
// At quit: copies the local file to the server. False when this run's
// work did not reach the server (the user was told): the database must
// then not be released.
bool DBSichern(const QString &kopiePfad);

// Copies a whole file: written to a temporary name beside the target and
// renamed over it only when every byte reached the disk, so a failed copy
// leaves the target as it was. The copy gets the time of copying
// (Clock::now) as its modification time. False, with the reason, when the
// copy failed.
bool KopiereDatei(const QString &quelle, const QString &ziel, QString *grund = nullptr);

// --- mounting the server volume -----------------------------------------------

// Where the server volume is mounted.
QString MountPunkt();

class Mounter
{
public:
    virtual ~Mounter();
    virtual void MountVolume(const QString &server, const QString &user, const QString &password) = 0;
    virtual void EjectVolume() = 0;
};

// Mounts through the AFP mount program (afpfs-ng's mount_afp form). No shell
// is involved: every value is one argument, and the password never stands on
// a command line: the URL carries "-" in its place, which makes the program
// read the password, and it is written to the program's standard input. The
// program runs in a session of its own so that it cannot ask on the terminal.
// Each command waits at most 30 s; outcomes are not checked (the wait for
// the semaphore file's folder tells whether the volume came up).
class AfpMounter : public Mounter
{
public:
    explicit AfpMounter(QString mountProgramm = QStringLiteral("mount_afp"),
                        QString umountProgramm = QStringLiteral("umount"),
                        QString mountPunkt = MountPunkt());
    void MountVolume(const QString &server, const QString &user, const QString &password) override;
    void EjectVolume() override;

private:
    QString m_mountProgramm;
    QString m_umountProgramm;
    QString m_mountPunkt;
};

// The mounter in use (never null); nullptr goes back to the real one.
Mounter &GetMounter();
void SetzeMounter(Mounter *mounter);

// --- test seams ---------------------------------------------------------------

// Another source of the hardware address; an empty function goes back to
// the network interfaces.
void SetzeMacAdresse(std::function<QString()> quelle);
// The longest wait for the semaphore file's folder (10000 ms); a negative
// value goes back to it.
void SetzeWartezeit(int millisekunden);

} // namespace ServerSemaphore
