#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ServerSemaphore.h"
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
#include <QTemporaryDir>
#include <QtTest>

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
    void schreibePref(const QString &dbPfad)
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
        QVERIFY(schreibe(QDir(appOrdner()).filePath(QStringLiteral("Mac-Vosket (Pref.)")), bytes));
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
        if (lokalVorhanden)
            QCOMPARE(QFile::exists(journal), !uebernommen);
        if (uebernommen) // the copy carries the time of copying
            QVERIFY(dateiZeit(lokal()) >= Clock::nowSeconds1904() - 60);
        QCOMPARE(QDir(pfad(QStringLiteral("local"))).entryList(QDir::Files).size(),
                 uebernommen || !lokalVorhanden ? 1 : 2);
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

    void quitKopieHaeltWasBeimBeendenGeschriebenWurde()
    {
        ScriptedPrompts prompts;
        grundAufbau();
        QFile::remove(lokal());
        QVERIFY(schreibe(kopie(), "older server copy"));
        QString fehler;
        auto db = Database::createLocal(lokal(), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->exec(QStringLiteral("create table T (Wert varchar(20))")));
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {QStringLiteral("committed")}));
        QVERIFY(db->commit());
        // Written by the quit itself, not yet committed.
        QVERIFY(db->exec(QStringLiteral("insert into T values (?)"), {QStringLiteral("at quit")}));
        GlobaleDaten::Datenbank = std::move(db);

        ServerSemaphore::SchreibeSemaphore();

        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(!GlobaleDaten::Datenbank->isOpen());
        auto server = Database::openLocal(kopie(), &fehler, true);
        QVERIFY2(server, qPrintable(fehler));
        QSqlQuery q = server->select(QStringLiteral("select Wert from T order by Wert"));
        QStringList werte;
        while (q.next())
            werte << q.value(0).toString();
        QCOMPARE(werte, (QStringList{QStringLiteral("at quit"), QStringLiteral("committed")}));
        const QStringList sema = zeilen(semaphore());
        QCOMPARE(sema.size(), 3);
        QCOMPARE(sema.at(1), kEigeneAdresse);
        QCOMPARE(sema.at(2), QStringLiteral("0"));
        QCOMPARE(QDir(pfad(QStringLiteral("server"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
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
