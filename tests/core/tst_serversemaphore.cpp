#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ServerSemaphore.h"
#include "support/KleinesDateisystem.h"
#include "support/FremderLeser.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "util/Clock.h"
#include "util/Paths.h"
#include "util/ProgrammEnde.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString kEigeneAdresse = QStringLiteral("AA:BB:CC:00:00:01");
const QString kFremdeAdresse = QStringLiteral("AA:BB:CC:00:00:02");

class FakeMounter : public ServerSemaphore::Mounter
{
public:
    QStringList aufrufe;
    void MountVolume(const QString &server, const QString &user, const QString &) override
    {
        aufrufe << QStringLiteral("mount %1 %2").arg(server, user);
    }
    void EjectVolume() override { aufrufe << QStringLiteral("eject"); }
};

QString keinPlatz()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

qint64 dateiZeit(const QString &pfad)
{
    return Clock::toSeconds1904(Clock::toNaive(QFileInfo(pfad).lastModified()));
}

// File times are set from one moment in whole seconds, so that two files
// written apart lie exactly as far apart as the test says.
QDateTime g_basis;

bool schreibe(const QString &pfad, const QByteArray &inhalt, qint64 alterSekunden = 0)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(inhalt);
    f.flush();
    if (alterSekunden != 0)
        return f.setFileTime(g_basis.addSecs(-alterSekunden),
                             QFileDevice::FileModificationTime);
    return true;
}

QStringList zeilen(const QString &pfad)
{
    return QString::fromUtf8(TestFiles::read(pfad)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The program clock's "now" as the file system's time.
QDateTime dateiUhr()
{
    const QDateTime jetzt = Clock::now();
    return QDateTime(jetzt.date(), jetzt.time());
}

bool stempel(const QString &pfad, const QDateTime &zeit)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) && f.setFileTime(zeit, QFileDevice::FileModificationTime);
}

// The items (rows of table T) of a database file, sorted.
QStringList eintraege(const QString &pfad)
{
    auto db = Database::openLocal(pfad, nullptr, true);
    if (!db)
        return {QStringLiteral("<no database>")};
    QSqlQuery q = db->select(QStringLiteral("select Wert from T order by Wert"));
    QStringList werte;
    while (q.next())
        werte << q.value(0).toString();
    return werte;
}

// One machine of the shared-file scheme: its program folder (configuration
// and preference file), its local database file and its hardware address.
// The server volume is one folder that all machines reach.
struct Rechner
{
    QString ordner;
    QString adresse;
    QString app() const { return ordner + QStringLiteral("/app"); }
    QString lokal() const { return ordner + QStringLiteral("/local/Projects.rsd"); }
};

} // namespace

class TestServerSemaphore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeMounter m_mounter;

    QString pfad(const QString &name) const { return m_dir->filePath(name); }
    QString appOrdner() const { return pfad(QStringLiteral("app")); }
    QString lokal() const { return pfad(QStringLiteral("local/Projects.rsd")); }
    QString kopie() const { return pfad(QStringLiteral("server/Projects.rsd")); }
    QString semaphore() const { return pfad(QStringLiteral("server/Sema.txt")); }

    void schreibeKonfig(const QString &server, const QString &semaphorePfad, const QString &kopiePfad,
                        const QString &ordner = QString())
    {
        const QString ziel = QDir(ordner.isEmpty() ? appOrdner() : ordner)
                                 .filePath(QStringLiteral("Mac-Vosket (Sema).txt"));
        const QString text = server + QStringLiteral("\nhans\ngeheim\n") + semaphorePfad + QLatin1Char('\n')
                             + kopiePfad + QLatin1Char('\n');
        QVERIFY(schreibe(ziel, text.toUtf8()));
    }

    // The preference file with a local database at the given path.
    void schreibePref(const QString &dbPfad, const QString &ordner = QString())
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        auto text = [&out](const QString &t) {
            const QByteArray b = t.toUtf8();
            out << quint8(b.size());
            out.writeRawData(b.constData(), int(b.size()));
        };
        out << float(3);
        text(dbPfad);
        text(QString());
        text(QString());
        out << float(0);
        text(QString());
        text(QString());
        QVERIFY(schreibe(QDir(ordner.isEmpty() ? appOrdner() : ordner).filePath(QStringLiteral("Mac-Vosket (Pref.)")),
                         bytes));
    }

    void schreibeSemaphore(qint64 zeit, const QString &adresse, const QString &flag)
    {
        QVERIFY(schreibe(semaphore(), QStringLiteral("%1\n%2\n%3\n").arg(zeit).arg(adresse, flag).toUtf8()));
    }

    // A working set-up: configuration, preference file, local file and
    // server copy an hour old, the semaphore left by this machine.
    void grundAufbau(const QString &server = QString(), bool mitKopie = true)
    {
        schreibeKonfig(server, semaphore(), mitKopie ? kopie() : QString());
        schreibePref(lokal());
        QVERIFY(schreibe(lokal(), "local", 3600));
        if (mitKopie)
            QVERIFY(schreibe(kopie(), "server", 3600));
        schreibeSemaphore(Clock::nowSeconds1904() - 3000, kEigeneAdresse, QStringLiteral("0"));
    }


    // --- several machines on one server volume ---

    Rechner rechner(const QString &name, const QString &adresse, const QString &semaphorePfad = QString(),
                    const QString &kopiePfad = QString())
    {
        Rechner r{pfad(name), adresse};
        QDir().mkpath(r.app());
        QDir().mkpath(QFileInfo(r.lokal()).absolutePath());
        schreibeKonfig(QString(), semaphorePfad.isEmpty() ? semaphore() : semaphorePfad,
                       kopiePfad.isEmpty() ? kopie() : kopiePfad, r.app());
        schreibePref(r.lokal(), r.app());
        return r;
    }

    // From now on the program runs on that machine.
    void wechsle(const Rechner &r)
    {
        GlobaleDaten::Zuruecksetzen();
        Paths::setApplicationFolder(r.app());
        const QString adresse = r.adresse;
        ServerSemaphore::SetzeMacAdresse([adresse] { return adresse; });
    }

    // The start check on that machine; true when the start goes on.
    bool starte(const Rechner &r)
    {
        wechsle(r);
        ServerSemaphore::TesteSemaphore();
        return !ProgrammEnde::Angefordert();
    }

    // A run on that machine stores an item in its local database file, and
    // with groesse that many bytes more (which grow the file).
    void arbeite(const Rechner &r, const QString &eintrag, int groesse = 0)
    {
        auto db = Database::openLocal(r.lokal());
        QVERIFY(db);
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {eintrag}));
        if (groesse > 0) {
            QVERIFY(db->exec(QStringLiteral("create table if not exists Mehr (Wert text)")));
            QVERIFY(db->exec(QStringLiteral("insert into Mehr values (?)"),
                             {QString::fromLatin1(zufall(groesse).toBase64().left(groesse))}));
        }
        QVERIFY(db->commit());
        db->close();
        QVERIFY(stempel(r.lokal(), dateiUhr()));
    }

    // The quit of a run on that machine.
    void beende(const Rechner &r)
    {
        wechsle(r);
        GlobaleDaten::Datenbank = Database::openLocal(r.lokal());
        QVERIFY(GlobaleDaten::Datenbank);
        ServerSemaphore::SchreibeSemaphore();
        GlobaleDaten::Datenbank.reset();
    }

    static QByteArray zufall(int groesse)
    {
        QByteArray bytes(groesse, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    // A database file with table T holding the item "start", dated t.
    void schreibeDatenbank(const QString &ziel, const QDateTime &t)
    {
        QFile::remove(ziel);
        QString fehler;
        auto db = Database::createLocal(ziel, &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->exec(QStringLiteral("create table T (Wert varchar(20))")));
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {QStringLiteral("start")}));
        QVERIFY(db->commit());
        db->close();
        QVERIFY(stempel(ziel, t));
    }

    // Machines A (this machine's address) and B (another's) on one server
    // volume: the semaphore and the server copy are the test folder's, or
    // the paths given. The program's clock stands at t0; the server copy
    // and A's local copy of it were last written ten minutes before, B's
    // local copy is stamped standB. With aGabFrei, A released the database
    // ten minutes before t0 as well (its semaphore, flag 0). False when
    // that failed.
    bool zweiRechner(Rechner &a, Rechner &b, const QDateTime &t0, const QDateTime &standB, bool aGabFrei = false,
                     const QString &semaphorePfad = QString(), const QString &kopiePfad = QString())
    {
        baueZweiRechner(a, b, t0, standB, aGabFrei, semaphorePfad, kopiePfad);
        return !QTest::currentTestFailed();
    }

    void baueZweiRechner(Rechner &a, Rechner &b, const QDateTime &t0, const QDateTime &standB, bool aGabFrei,
                         const QString &semaphorePfad, const QString &kopiePfad)
    {
        const QString sema = semaphorePfad.isEmpty() ? semaphore() : semaphorePfad;
        const QString server = kopiePfad.isEmpty() ? kopie() : kopiePfad;
        Clock::setNow(t0);
        a = rechner(QStringLiteral("A"), kEigeneAdresse, sema, server);
        b = rechner(QStringLiteral("B"), kFremdeAdresse, sema, server);
        schreibeDatenbank(server, t0.addSecs(-600));
        QVERIFY(QFile::copy(server, a.lokal()) && stempel(a.lokal(), t0.addSecs(-600)));
        QVERIFY(QFile::copy(server, b.lokal()) && stempel(b.lokal(), standB));
        if (aGabFrei)
            QVERIFY(schreibe(sema, QStringLiteral("%1\n%2\n0\n")
                                       .arg(Clock::toSeconds1904(Clock::toNaive(t0)) - 600)
                                       .arg(a.adresse)
                                       .toUtf8()));
    }

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        const QDateTime jetzt = QDateTime::currentDateTime();
        g_basis = QDateTime(jetzt.date(), QTime(jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir().mkpath(appOrdner());
        QDir().mkpath(pfad(QStringLiteral("server")));
        QFile::remove(Paths::preferencesFile(QStringLiteral("Mac-Vosket (Sema).txt")));
        Paths::setApplicationFolder(appOrdner());
        m_mounter.aufrufe.clear();
        ServerSemaphore::SetzeMounter(&m_mounter);
        ServerSemaphore::SetzeMacAdresse([] { return kEigeneAdresse; });
        ServerSemaphore::SetzeWartezeit(300);
    }

    void cleanup()
    {
        Clock::setNow(QDateTime());
        ServerSemaphore::SetzeMounter(nullptr);
        ServerSemaphore::SetzeMacAdresse({});
        ServerSemaphore::SetzeWartezeit(-1);
        Paths::setApplicationFolder(QString());
        GlobaleDaten::Zuruecksetzen();
        QFile::remove(Paths::preferencesFile(QStringLiteral("Mac-Vosket (Sema).txt")));
    }

    void ohneKonfigurationGeschiehtNichts()
    {
        ScriptedPrompts prompts;
        schreibePref(lokal());
        QDir().mkpath(pfad(QStringLiteral("local")));
        GlobaleDaten::Datenbank = Database::createLocal(lokal());
        QVERIFY(GlobaleDaten::Datenbank);
        ServerSemaphore::TesteSemaphore();
        ServerSemaphore::SchreibeSemaphore();
        QVERIFY(m_mounter.aufrufe.isEmpty());
        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(GlobaleDaten::Datenbank->isOpen());
        QVERIFY(!QFile::exists(semaphore()));
        QVERIFY(!QFile::exists(kopie()));
    }

    void konfigurationImEinstellungsOrdner()
    {
        ScriptedPrompts prompts;
        grundAufbau();
        QFile::rename(QDir(appOrdner()).filePath(QStringLiteral("Mac-Vosket (Sema).txt")),
                      Paths::preferencesFile(QStringLiteral("Mac-Vosket (Sema).txt")));
        ServerSemaphore::TesteSemaphore();
        QCOMPARE(zeilen(semaphore()).value(2), QStringLiteral("1"));
    }

    void mountNurMitServerZeile_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("empty server line") << QString() << QStringList();
        QTest::newRow("server line") << QStringLiteral("srv.local/Share")
                                     << QStringList{QStringLiteral("mount srv.local/Share hans"),
                                                    QStringLiteral("eject")};
    }

    void mountNurMitServerZeile()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, erwartet);
        ScriptedPrompts prompts;
        grundAufbau(server);
        ServerSemaphore::TesteSemaphore();
        QCOMPARE(m_mounter.aufrufe, erwartet);
        m_mounter.aufrufe.clear();
        ServerSemaphore::SchreibeSemaphore();
        QCOMPARE(m_mounter.aufrufe, erwartet);
        QVERIFY(prompts.asked().isEmpty());
    }

    void uebernahme_data()
    {
        QTest::addColumn<bool>("lokalVorhanden");
        QTest::addColumn<qint64>("serverNeuer"); // seconds the server copy is newer
        QTest::addColumn<bool>("uebernommen");
        QTest::newRow("21 s newer") << true << qint64(21) << true;
        QTest::newRow("20 s newer") << true << qint64(20) << false;
        QTest::newRow("older") << true << qint64(-600) << false;
        QTest::newRow("no local file") << false << qint64(0) << true;
    }

    void uebernahme()
    {
        QFETCH(bool, lokalVorhanden);
        QFETCH(qint64, serverNeuer);
        QFETCH(bool, uebernommen);
        ScriptedPrompts prompts;
        grundAufbau();
        const QString journal = lokal() + QStringLiteral("-journal");
        if (lokalVorhanden) {
            QVERIFY(schreibe(journal, "journal of the old file", 3600));
        } else {
            QFile::remove(lokal());
        }
        QVERIFY(schreibe(kopie(), "server", 3600 - serverNeuer));

        ServerSemaphore::TesteSemaphore();

        QVERIFY2(prompts.asked().isEmpty(), qPrintable(prompts.messages().join(QLatin1Char('|'))));
        QCOMPARE(TestFiles::read(lokal()), uebernommen ? QByteArray("server") : QByteArray("local"));
        if (uebernommen) // the copy carries the time of copying
            QVERIFY(dateiZeit(lokal()) >= Clock::nowSeconds1904() - 60);
        // A takeover keeps this machine's file aside, with its journal: the
        // journal belongs to the old file and never to the new one.
        const QString beiseite = pfad(QStringLiteral("local/Projects (before takeover).rsd"));
        QCOMPARE(ServerSemaphore::BeiseiteName(lokal()), beiseite);
        QStringList dateien{QStringLiteral("Projects.rsd")};
        if (uebernommen && lokalVorhanden) {
            QCOMPARE(TestFiles::read(beiseite), QByteArray("local"));
            QCOMPARE(TestFiles::read(beiseite + QStringLiteral("-journal")), QByteArray("journal of the old file"));
            dateien << QStringLiteral("Projects (before takeover).rsd")
                    << QStringLiteral("Projects (before takeover).rsd-journal");
        } else if (lokalVorhanden) {
            QCOMPARE(TestFiles::read(journal), QByteArray("journal of the old file"));
            dateien << QStringLiteral("Projects.rsd-journal");
        }
        QStringList da = QDir(pfad(QStringLiteral("local"))).entryList(QDir::Files | QDir::Hidden);
        da.sort();
        dateien.sort();
        QCOMPARE(da, dateien);
        QCOMPARE(zeilen(semaphore()).value(2), QStringLiteral("1"));
    }

    void fehlgeschlageneKopieBehaeltLokaleDatei()
    {
        ScriptedPrompts prompts;
        grundAufbau();
        // A server copy that cannot be read: a folder in its place.
        QVERIFY(QFile::remove(kopie()));
        QVERIFY(QDir().mkpath(kopie()));

        ServerSemaphore::TesteSemaphore();
        QVERIFY(ProgrammEnde::Angefordert());

        QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
        QCOMPARE(QDir(pfad(QStringLiteral("local"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Projects.rsd")});
        QVERIFY(GlobaleDaten::ForceQuit);
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().first().startsWith(QStringLiteral("The database file could not be copied")));
        // This run never got to use the database.
        QCOMPARE(zeilen(semaphore()).value(2), QStringLiteral("0"));
    }

    void fehlendeDateiBeendet_data()
    {
        QTest::addColumn<bool>("mitPref");
        QTest::addColumn<bool>("mitKopie");
        QTest::newRow("no server copy") << true << false;
        QTest::newRow("no preference file") << false << true;
    }

    void fehlendeDateiBeendet()
    {
        QFETCH(bool, mitPref);
        QFETCH(bool, mitKopie);
        ScriptedPrompts prompts;
        grundAufbau(QStringLiteral("srv/Share"));
        if (!mitPref)
            QFile::remove(QDir(appOrdner()).filePath(QStringLiteral("Mac-Vosket (Pref.)")));
        if (!mitKopie)
            QVERIFY(QFile::remove(kopie()));

        ServerSemaphore::TesteSemaphore();
        QVERIFY(ProgrammEnde::Angefordert());

        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The database file  was not found.\r\rIt is not possible to determine "
                                            "which file is actual. Mac-Vosket must quit now.")});
        QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
        QCOMPARE(m_mounter.aufrufe.last(), QStringLiteral("eject"));
    }

    void fremderRechner_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<qint64>("nachLokal"); // semaphore time less the local file's time
        QTest::addColumn<bool>("abgelehnt");
        QTest::newRow("other machine holds it") << kFremdeAdresse << "1" << qint64(-1000) << true;
        QTest::newRow("other machine released it later") << kFremdeAdresse << "0" << qint64(21) << true;
        QTest::newRow("other machine released it in time") << kFremdeAdresse << "0" << qint64(20) << false;
        QTest::newRow("our own 1") << kEigeneAdresse << "1" << qint64(1000) << false;
        QTest::newRow("our own, other letter case") << kEigeneAdresse.toLower() << "1" << qint64(1000) << false;
    }

    void fremderRechner()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, flag);
        QFETCH(qint64, nachLokal);
        QFETCH(bool, abgelehnt);
        ScriptedPrompts prompts;
        grundAufbau(QString(), false);
        const qint64 semaphoreZeit = dateiZeit(lokal()) + nachLokal;
        schreibeSemaphore(semaphoreZeit, adresse, flag);
        const QByteArray vorher = TestFiles::read(semaphore());

        if (abgelehnt) {
            ServerSemaphore::TesteSemaphore();
            QVERIFY(ProgrammEnde::Angefordert());
            QVERIFY(GlobaleDaten::ForceQuit);
            QCOMPARE(prompts.messages(),
                     QStringList{QStringLiteral("Die Datenbank wurde auf einem anderen Rechner zuletzt benutzt.\n\n"
                                                "Please update the database. Then you can start Mac-Vosket again.")});
            QCOMPARE(TestFiles::read(semaphore()), vorher);
        } else {
            ServerSemaphore::TesteSemaphore();
            QVERIFY(prompts.asked().isEmpty());
            const QStringList neu = zeilen(semaphore());
            QCOMPARE(neu.size(), 3);
            QVERIFY(qAbs(neu.at(0).toLongLong() - Clock::nowSeconds1904()) < 60);
            QCOMPARE(neu.at(1), kEigeneAdresse);
            QCOMPARE(neu.at(2), QStringLiteral("1"));
        }
        QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
    }

    void semaphoreFehlt_data()
    {
        QTest::addColumn<bool>("ordnerErreichbar");
        QTest::addColumn<bool>("starten");
        QTest::newRow("file missing, Start") << true << true;
        QTest::newRow("file missing, Beenden") << true << false;
        QTest::newRow("volume not reachable, Start") << false << true;
    }

    void semaphoreFehlt()
    {
        QFETCH(bool, ordnerErreichbar);
        QFETCH(bool, starten);
        ScriptedPrompts prompts;
        prompts.answerCaution(starten);
        grundAufbau(QStringLiteral("srv/Share"));
        QVERIFY(schreibe(kopie(), "server")); // newer, but nothing may be copied
        QFile::remove(semaphore());
        const QString semaphorePfad =
            ordnerErreichbar ? semaphore() : pfad(QStringLiteral("unmounted/Sema.txt"));
        schreibeKonfig(QStringLiteral("srv/Share"), semaphorePfad, kopie());

        if (starten) {
            ServerSemaphore::TesteSemaphore();
            QVERIFY(!GlobaleDaten::ForceQuit);
            QVERIFY(!ProgrammEnde::Angefordert());
        } else {
            ServerSemaphore::TesteSemaphore();
            QVERIFY(ProgrammEnde::Angefordert());
            QVERIFY(GlobaleDaten::ForceQuit);
        }
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Semaphore not found"));
        QCOMPARE(prompts.asked().first().text,
                 QStringLiteral("The semaphore file was not found.\n\nIt is not shure if the database is acutal. "
                                "Start Mac-Vosket nevertheless?"));
        QVERIFY(!QFile::exists(semaphorePfad));
        QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
        QCOMPARE(m_mounter.aufrufe.last(), QStringLiteral("eject"));
    }

    // Machine B starts while A holds the database and is refused; A quits
    // some seconds later; B starts again, works and quits; then A starts
    // again. Every item of both machines ends up in the server copy and on
    // both machines, whatever the delay.
    void uebergabeNachAbgelehntemStart_data()
    {
        QTest::addColumn<int>("sekunden"); // from B's refused start to A's quit
        QTest::newRow("0 s") << 0;
        QTest::newRow("5 s") << 5;
        QTest::newRow("19 s") << 19;
        QTest::newRow("25 s") << 25;
    }

    void uebergabeNachAbgelehntemStart()
    {
        QFETCH(int, sekunden);
        ScriptedPrompts prompts;
        const QDateTime t0 = g_basis;
        Rechner a, b;
        // A used the database last and released it ten minutes ago; B's
        // copy is an hour old.
        QVERIFY(zweiRechner(a, b, t0, t0.addSecs(-3600), true));

        QVERIFY(starte(a));
        Clock::advance(10);
        arbeite(a, QStringLiteral("A1"));

        Clock::advance(20);
        QVERIFY(!starte(b));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().first().startsWith(QStringLiteral("Die Datenbank wurde auf einem anderen")));

        Clock::advance(sekunden);
        arbeite(a, QStringLiteral("A2"));
        beende(a);

        Clock::advance(1);
        QVERIFY(starte(b));
        QCOMPARE(eintraege(b.lokal()),
                 (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("start")}));
        Clock::advance(9);
        arbeite(b, QStringLiteral("B1"));
        Clock::advance(5);
        beende(b);

        Clock::advance(5);
        QVERIFY(starte(a));
        const QStringList alle{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
                               QStringLiteral("start")};
        QCOMPARE(eintraege(kopie()), alle);
        QCOMPARE(eintraege(a.lokal()), alle);
        QCOMPARE(prompts.messages().size(), 1);
    }

    // Two machines run at once (the start without a semaphore, "Start"
    // chosen on both): the one that quits second finds the other's mark and
    // leaves the server copy, which holds the other's work, as it is; it
    // says so.
    void quitLaesstKopieEinesAnderenRechners()
    {
        ScriptedPrompts prompts;
        prompts.answerCaution(true);
        prompts.answerCaution(true);
        const QDateTime t0 = g_basis;
        Rechner a, b;
        QVERIFY(zweiRechner(a, b, t0, t0.addSecs(-600)));

        QVERIFY(starte(a));
        QVERIFY(starte(b));
        Clock::advance(10);
        arbeite(a, QStringLiteral("A1"));
        arbeite(b, QStringLiteral("B1"));
        beende(a);
        const QByteArray semaphoreVonA = TestFiles::read(semaphore());
        Clock::advance(10);
        beende(b);

        QCOMPARE(eintraege(kopie()), (QStringList{QStringLiteral("A1"), QStringLiteral("start")}));
        QCOMPARE(TestFiles::read(semaphore()), semaphoreVonA);
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.messages().first().contains(b.lokal()), qPrintable(prompts.messages().first()));
        // B's work is still in its local file, and a start refused because
        // A holds the database again leaves it so.
        QCOMPARE(eintraege(b.lokal()), (QStringList{QStringLiteral("B1"), QStringLiteral("start")}));
        Clock::advance(60);
        QVERIFY(starte(a));
        const QDateTime zeitVonB = QFileInfo(b.lokal()).lastModified();
        QVERIFY(!starte(b));
        QCOMPARE(eintraege(b.lokal()), (QStringList{QStringLiteral("B1"), QStringLiteral("start")}));
        QCOMPARE(QFileInfo(b.lokal()).lastModified(), zeitVonB);
    }

    // A copy onto a disk that fills at any point of it (here every page of a
    // file of 17 whole blocks of the copy and a short one, 1 MiB and more)
    // fails, names the system's reason and leaves the target as it was, with
    // nothing beside it; only a copy that fits replaces the target.
    void kopieAnJederGrenze()
    {
        KleinesDateisystem platte(2 * 1024 * 1024 + 64 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        const QByteArray inhalt = zufall(17 * 64 * 1024 + 10 * 1024 + 123);
        const QString quelle = pfad(QStringLiteral("Quelle.rsd"));
        QVERIFY(TestFiles::write(quelle, inhalt));
        const QString ziel = platte.datei(QStringLiteral("Projects.rsd"));
        const QByteArray alt("the older copy");
        QVERIFY(TestFiles::write(ziel, alt));
        const qint64 seite = KleinesDateisystem::kSeite;
        const qint64 noetig = (inhalt.size() + seite - 1) / seite * seite;
        for (qint64 frei = 0; frei <= noetig + seite; frei += seite) {
            QVERIFY(platte.LasseFrei(frei));
            QString grund;
            const bool ok = ServerSemaphore::KopiereDatei(quelle, ziel, &grund);
            QCOMPARE(ok, frei >= noetig);
            if (ok) {
                QCOMPARE(TestFiles::read(ziel), inhalt);
                QVERIFY(TestFiles::write(ziel, alt));
            } else {
                QCOMPARE(TestFiles::read(ziel), alt);
                QCOMPARE(grund, keinPlatz());
            }
            QStringList da = QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden);
            da.sort();
            QCOMPARE(da, (QStringList{QStringLiteral(".filler"), QStringLiteral("Projects.rsd")}));
        }
    }

    // The semaphore on a full volume: the write fails with the reason and
    // the file keeps its three lines.
    void semaphoreAufVollerPlatte()
    {
        KleinesDateisystem platte(256 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        const QString sema = platte.datei(QStringLiteral("Sema.txt"));
        const QByteArray alt = QStringLiteral("%1\n%2\n1\n").arg(Clock::nowSeconds1904()).arg(kEigeneAdresse).toUtf8();
        QVERIFY(TestFiles::write(sema, alt));
        QVERIFY(platte.LasseFrei(0));
        QString grund;
        QVERIFY(!ServerSemaphore::SchreibeDaten(sema, 1000, false, &grund));
        QCOMPARE(grund, keinPlatz());
        QCOMPARE(TestFiles::read(sema), alt);
        QVERIFY(platte.LasseFrei(KleinesDateisystem::kSeite));
        QVERIFY(ServerSemaphore::SchreibeDaten(sema, 1000, false, &grund));
        QCOMPARE(zeilen(sema), (QStringList{QStringLiteral("1000"), kEigeneAdresse, QStringLiteral("0")}));
    }

    // Machine A quits while the server volume is full: the copy fails and
    // A keeps the database marked as its own, so that B is refused rather
    // than handed the older server copy, and A's next start keeps A's work.
    // Once there is room, A's quit hands the work over.
    void volleServerPlatteBeimBeenden_data()
    {
        QTest::addColumn<qint64>("frei"); // -1: all of the file but its last page
        QTest::newRow("nothing free") << qint64(0);
        QTest::newRow("one page free") << qint64(4096);
        QTest::newRow("all but the last page") << qint64(-1);
    }

    void volleServerPlatteBeimBeenden()
    {
        QFETCH(qint64, frei);
        KleinesDateisystem platte(2 * 1024 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        ScriptedPrompts prompts;
        const QString sema = platte.datei(QStringLiteral("Sema.txt"));
        const QString server = platte.datei(QStringLiteral("Projects.rsd"));
        const QDateTime t0 = g_basis;
        Rechner a, b;
        QVERIFY(zweiRechner(a, b, t0, t0.addSecs(-600), true, sema, server));
        const QStringList vorher{QStringLiteral("start")};
        const QStringList mitA{QStringLiteral("A1"), QStringLiteral("start")};

        QVERIFY(starte(a));
        Clock::advance(10);
        arbeite(a, QStringLiteral("A1"), 100 * 1024);
        const qint64 groesse = QFileInfo(a.lokal()).size();
        QVERIFY(platte.LasseFrei(frei >= 0 ? frei : groesse - KleinesDateisystem::kSeite));
        Clock::advance(10);
        beende(a);
        QCOMPARE(eintraege(server), vorher);
        QCOMPARE(zeilen(sema).value(1), a.adresse);
        QCOMPARE(zeilen(sema).value(2), QStringLiteral("1"));

        Clock::advance(60);
        QVERIFY(!starte(b));
        QCOMPARE(eintraege(b.lokal()), vorher);
        Clock::advance(60);
        QVERIFY(starte(a));
        QCOMPARE(eintraege(a.lokal()), mitA);
        // The quit said why, and where the work is.
        QCOMPARE(prompts.messages().size(), 2);
        const QString meldung = prompts.messages().first();
        QVERIFY2(meldung.startsWith(QStringLiteral("It was not possible to copy the database file to the server.\n\n")
                                    + keinPlatz()),
                 qPrintable(meldung));
        QVERIFY2(meldung.contains(a.lokal()), qPrintable(meldung));

        QVERIFY(platte.LasseFrei(1024 * 1024));
        Clock::advance(10);
        beende(a);
        Clock::advance(10);
        QVERIFY(starte(b));
        QCOMPARE(eintraege(server), mitA);
        QCOMPARE(eintraege(b.lokal()), mitA);
        QCOMPARE(prompts.messages().size(), 2); // no more than the quit's and B's refusal
    }

    // A semaphore that cannot be read (empty, cut, scrambled) tells nobody's
    // mark: it is no release by another machine. The start goes on and marks
    // the database as used here; the server copy replaces the local file
    // only when it is newer, and then this machine's file is kept aside and
    // the message says where.
    void unlesbareSemaphore_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<bool>("serverNeuer");
        for (bool neuer : {false, true}) {
            const char *wie = neuer ? "server copy newer" : "server copy older";
            QTest::addRow("empty, %s", wie) << QByteArray() << neuer;
            QTest::addRow("time only, %s", wie) << QByteArray("3900000000\n") << neuer;
            QTest::addRow("no flag, %s", wie) << QByteArray("3900000000\nAA:BB:CC:00:00:02\n") << neuer;
            QTest::addRow("scrambled, %s", wie) << QByteArray("\x01\x02\x03\n\n\x7f") << neuer;
        }
    }

    void unlesbareSemaphore()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, serverNeuer);
        ScriptedPrompts prompts;
        grundAufbau();
        QVERIFY(schreibe(semaphore(), inhalt));
        if (serverNeuer)
            QVERIFY(schreibe(kopie(), "server", 3000));

        ServerSemaphore::TesteSemaphore();

        QVERIFY(!ProgrammEnde::Angefordert());
        const QString beiseite = ServerSemaphore::BeiseiteName(lokal());
        if (serverNeuer) {
            QCOMPARE(TestFiles::read(lokal()), QByteArray("server"));
            QCOMPARE(TestFiles::read(beiseite), QByteArray("local"));
            QCOMPARE(prompts.messages().size(), 1);
            QCOMPARE(prompts.messages().first(),
                     QStringLiteral("The semaphore file %1 could not be read (it is empty or damaged), so it is not "
                                    "known which computer used the database last.\n\nThe copy on the server is newer "
                                    "than the database file of this computer and has replaced it. The file of this "
                                    "computer was kept as %2; if work is missing, open that file from the File menu "
                                    "(Local database > Open...).")
                         .arg(semaphore(), beiseite));
        } else {
            QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
            QVERIFY(!QFile::exists(beiseite));
            QVERIFY(prompts.asked().isEmpty());
        }
        QCOMPARE(zeilen(semaphore()).value(1), kEigeneAdresse);
        QCOMPARE(zeilen(semaphore()).value(2), QStringLiteral("1"));
    }

    // A start whose semaphore cannot be written is refused before anything
    // is copied: the other machine's release and its server copy wait.
    void semaphoreNichtSchreibbarBeimStart()
    {
        KleinesDateisystem platte(256 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        ScriptedPrompts prompts;
        grundAufbau();
        const QString sema = platte.datei(QStringLiteral("Sema.txt"));
        schreibeKonfig(QString(), sema, kopie());
        QVERIFY(schreibe(kopie(), "server of the other machine"));
        const QByteArray freigabe =
            QStringLiteral("%1\n%2\n0\n").arg(Clock::nowSeconds1904() - 60).arg(kFremdeAdresse).toUtf8();
        QVERIFY(TestFiles::write(sema, freigabe));
        QVERIFY(platte.LasseFrei(0));

        ServerSemaphore::TesteSemaphore();

        QVERIFY(ProgrammEnde::Angefordert());
        QVERIFY(GlobaleDaten::ForceQuit);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The semaphore file %1 could not be written: %2\n\nOther computers could "
                                            "not see that the database is used here, so Mac-Vosket does not start. "
                                            "Nothing was copied. Please make room on the server, then start "
                                            "Mac-Vosket again.")
                                 .arg(sema, keinPlatz())});
        QCOMPARE(TestFiles::read(lokal()), QByteArray("local"));
        QCOMPARE(TestFiles::read(sema), freigabe);
        QVERIFY(!QFile::exists(ServerSemaphore::BeiseiteName(lokal())));
    }

    // The other machine's clock is ahead of this one's. A start right after
    // its release is refused before anything is copied, and the message says
    // how long to wait; after that wait the start goes on.
    void uhrenAuseinander_data()
    {
        QTest::addColumn<int>("vorsprung"); // seconds the other machine's clock is ahead
        QTest::addColumn<int>("warten");    // seconds the message asks for
        QTest::addColumn<QString>("dauer");
        QTest::newRow("25 s apart") << 25 << 4 << "4 seconds";
        QTest::newRow("22 s apart") << 22 << 1 << "1 second";
        QTest::newRow("60 s apart") << 60 << 39 << "39 seconds";
        QTest::newRow("an hour apart") << 3600 << 3579 << "60 minutes";
    }

    void uhrenAuseinander()
    {
        QFETCH(int, vorsprung);
        QFETCH(int, warten);
        QFETCH(QString, dauer);
        ScriptedPrompts prompts;
        const QDateTime t0 = g_basis;
        Rechner a, b;
        QVERIFY(zweiRechner(a, b, t0, t0.addSecs(-600), true));

        // B starts, works and quits by its own clock.
        Clock::setNow(t0.addSecs(vorsprung));
        QVERIFY(starte(b));
        arbeite(b, QStringLiteral("B1"));
        beende(b);
        const QByteArray semaphoreVonB = TestFiles::read(semaphore());

        // A starts a second later by the true time.
        Clock::setNow(t0.addSecs(1));
        const QDateTime zeitVonA = QFileInfo(a.lokal()).lastModified();
        QVERIFY(!starte(a));
        QCOMPARE(eintraege(a.lokal()), QStringList{QStringLiteral("start")});
        QCOMPARE(QFileInfo(a.lokal()).lastModified(), zeitVonA);
        QVERIFY(!QFile::exists(ServerSemaphore::BeiseiteName(a.lokal())));
        QCOMPARE(TestFiles::read(semaphore()), semaphoreVonB);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("Die Datenbank wurde auf einem anderen Rechner zuletzt benutzt.\n\n"
                                            "The other computer released it at a time this computer's clock has not "
                                            "reached yet: the clocks of the two computers are more than 20 seconds "
                                            "apart. Nothing was copied. Please start Mac-Vosket again in %1, and set "
                                            "the clocks of both computers right.")
                                 .arg(dauer)});

        // A second too early it is refused again; after the wait it goes on.
        Clock::setNow(t0.addSecs(1 + warten - 1));
        QVERIFY(!starte(a));
        Clock::setNow(t0.addSecs(1 + warten));
        QVERIFY(starte(a));
        QCOMPARE(eintraege(a.lokal()), (QStringList{QStringLiteral("B1"), QStringLiteral("start")}));
    }

    // The open database of a quit: the local file holds the row
    // "committed"; the row "at quit", written by the quit itself, is
    // pending. The server copy is older.
    void oeffneMitAusstehendem()
    {
        grundAufbau();
        QFile::remove(lokal());
        QVERIFY(schreibe(kopie(), "older server copy"));
        QString fehler;
        auto db = Database::createLocal(lokal(), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->exec(QStringLiteral("create table T (Wert varchar(20))")));
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {QStringLiteral("committed")}));
        QVERIFY(db->commit());
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {QStringLiteral("at quit")}));
        GlobaleDaten::Datenbank = std::move(db);
    }

    // The rows of the server copy's table T, in order.
    QStringList aufDemServer()
    {
        QString fehler;
        auto server = Database::openLocal(kopie(), &fehler, true);
        if (!server)
            return {QStringLiteral("<") + fehler + QStringLiteral(">")};
        QSqlQuery q = server->select(QStringLiteral("select Wert from T order by Wert"));
        QStringList werte;
        while (q.next())
            werte << q.value(0).toString();
        return werte;
    }

    void quitKopieHaeltWasBeimBeendenGeschriebenWurde()
    {
        ScriptedPrompts prompts;
        oeffneMitAusstehendem();

        ServerSemaphore::SchreibeSemaphore();

        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(!GlobaleDaten::Datenbank->isOpen());
        QCOMPARE(aufDemServer(), (QStringList{QStringLiteral("at quit"), QStringLiteral("committed")}));
        const QStringList sema = zeilen(semaphore());
        QCOMPARE(sema.size(), 3);
        QCOMPARE(sema.at(1), kEigeneAdresse);
        QCOMPARE(sema.at(2), QStringLiteral("0"));
        QCOMPARE(QDir(pfad(QStringLiteral("server"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The quit's commit of what is pending fails (another program reads the
    // local file): the user is asked before the file is copied, as at every
    // quit, and the copy on the server holds what the answer left in the
    // file: the pending row after Try Again (the other program has let
    // go), none of it after Quit Without Them. Never a copy made as if the
    // commit had gone through.
    void quitMitGescheitertemCommitFragtVorDerKopie_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QStringList>("server");
        QTest::newRow("Try Again") << 0 << QStringList{QStringLiteral("at quit"), QStringLiteral("committed")};
        QTest::newRow("Quit Without Them") << 1 << QStringList{QStringLiteral("committed")};
    }

    void quitMitGescheitertemCommitFragtVorDerKopie()
    {
        QFETCH(int, antwort);
        QFETCH(QStringList, server);
        ScriptedPrompts prompts;
        const int sperrWartezeit = Database::lockWait();
        Database::setLockWait(200);
        const auto zurueck = qScopeGuard([sperrWartezeit] { Database::setLockWait(sperrWartezeit); });
        oeffneMitAusstehendem();
        auto leser = std::make_unique<FremderLeser>(lokal());
        QVERIFY(leser->liest());
        prompts.answerChoose(antwort);
        prompts.beforeChoose([&] { leser.reset(); });

        ServerSemaphore::SchreibeSemaphore();

        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().constFirst().kind, QStringLiteral("choose"));
        QCOMPARE(prompts.asked().constFirst().title, QStringLiteral("Changes Not Saved"));
        QVERIFY(!GlobaleDaten::Datenbank->isOpen());
        QCOMPARE(aufDemServer(), server);
    }

    void quitOhneErreichbareSemaphore()
    {
        ScriptedPrompts prompts;
        grundAufbau();
        const QString semaphorePfad = pfad(QStringLiteral("unmounted/Sema.txt"));
        schreibeKonfig(QString(), semaphorePfad, kopie());

        ServerSemaphore::SchreibeSemaphore();

        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The semaphore file ") + semaphorePfad
                             + QStringLiteral(" could not be created.")});
        QCOMPARE(TestFiles::read(kopie()), QByteArray("server"));
        QVERIFY(!QFile::exists(semaphorePfad));
    }

    void quitOhneServerKopieSchreibtNurSemaphore()
    {
        ScriptedPrompts prompts;
        grundAufbau(QString(), false);
        ServerSemaphore::SchreibeSemaphore();
        QVERIFY(prompts.asked().isEmpty());
        QCOMPARE(zeilen(semaphore()).value(2), QStringLiteral("0"));
        QCOMPARE(QDir(pfad(QStringLiteral("server"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("Sema.txt")});
    }

    void afpMounterGibtPasswortNurAufDieEingabe()
    {
        const QString protokoll = pfad(QStringLiteral("calls"));
        QDir().mkpath(protokoll);
        auto skript = [&](const QString &name) {
            const QString datei = pfad(name);
            const QString text = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/%2.args'\ncat > '%1/%2.stdin'\n")
                                     .arg(protokoll, name);
            schreibe(datei, text.toUtf8());
            QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            return datei;
        };
        const QString mountPunkt = pfad(QStringLiteral("mnt/SemMntPnt"));
        ServerSemaphore::AfpMounter mounter(skript(QStringLiteral("mount")), skript(QStringLiteral("umount")),
                                            mountPunkt);
        const QString passwort = QStringLiteral("ge heim'\"$HOME;x");

        mounter.MountVolume(QStringLiteral("srv.local/Share"), QStringLiteral("hans"), passwort);
        mounter.EjectVolume();

        QVERIFY(QFileInfo(mountPunkt).isDir());
        const QByteArray argumente = TestFiles::read(protokoll + QStringLiteral("/mount.args"));
        QCOMPARE(argumente, (QStringLiteral("afp://hans:-@srv.local/Share\n") + mountPunkt + QLatin1Char('\n')).toUtf8());
        QVERIFY(!argumente.contains("heim"));
        QCOMPARE(TestFiles::read(protokoll + QStringLiteral("/mount.stdin")), (passwort + QLatin1Char('\n')).toUtf8());
        QCOMPARE(TestFiles::read(protokoll + QStringLiteral("/umount.args")), (mountPunkt + QLatin1Char('\n')).toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestServerSemaphore)
#include "tst_serversemaphore.moc"
