// The File menu's commands that switch to another database.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "core/ui/WaehleDB.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/Frist.h"
#include "support/KleinesDateisystem.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Debug.h"
#include "util/Paths.h"
#include "util/ProgrammEnde.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Reads the Wert column of the Voreinstellung row with the given Feld and Nummer 1. A missing row
// and a stored empty value both give an empty string, so callers cannot tell the two apart.
QString Wert(Database &db, const QString &feld)
{
    QSqlQuery q = db.select(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = 1"), {feld});
    return q.next() ? q.value(0).toString() : QString();
}

// A value through a connection of its own: only what was committed shows.
QString DateiWert(const QString &pfad, const QString &feld)
{
    // Opens the file through a second local connection, so only what the program has committed can
    // be seen. When that open fails it returns "<no database>" rather than an empty string, so a
    // check that expects an empty value still fails if the file cannot be opened.
    auto db = Database::openLocal(pfad, nullptr, true);
    return db ? Wert(*db, feld) : QStringLiteral("<no database>");
}

// Copies the server parameters into a login answer for the scripted prompts. The port becomes
// text: a port of 5432 gives "5432".
[[maybe_unused]] ServerLogin LoginVon(const ServerParams &p)
{
    ServerLogin l;
    l.name = p.name;
    l.host = p.host;
    l.port = QString::number(p.port);
    l.user = p.user;
    l.password = p.password;
    return l;
}

// Returns a login to port 1 on the loopback address, which every test here treats as unreachable.
// The name "projekte" is checked later when the login window is shown again. The password "geheim"
// lets the tests check that no shown message contains it in plain text.
ServerLogin Unerreichbar()
{
    ServerLogin l;
    l.name = QStringLiteral("projekte");
    l.host = QStringLiteral("127.0.0.1");
    l.port = QStringLiteral("1");
    l.user = QStringLiteral("anna");
    l.password = QStringLiteral("geheim");
    return l;
}

} // namespace

// Each private slot is one test. QtTest runs init before each slot and cleanup after it, so every
// test starts from the same freshly created local database.
class TestDatenbankBefehle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lokalNeu();
    void lokalNeuAufOffeneDatei();
    void lokalNeuAbgebrochen();
    void lokalNeuAufVollerPlatte_data();
    void lokalNeuAufVollerPlatte();
    void lokalOeffnen();
    void lokalOeffnenMitMarkenOffenerFenster();
    void lokalOeffnenAbgebrochen();
    void lokalOeffnenUngueltig();
    void lokalOeffnenInBenutzung();
    void befehlNachDemEreignis();
    void commitScheitertBeimWechsel_data();
    void commitScheitertBeimWechsel();
    void serverNeuNichtErreichbar();
    void serverOeffnenNichtErreichbar();
    void serverOeffnen();
    void serverOeffnenFalschesPasswort();
    void serverNeu();
    void serverNeuAufVorhandeneTabellen();
    void serverWechselScheitertGlobaleBleiben_data();
    void serverWechselScheitertGlobaleBleiben();

private:
    // Builds a unique file name in the temporary directory: the first call gives D1.rsd, the next
    // D2.rsd. The counter is never reset, so names stay unique across all tests in one run.
    QString NeuerPfad() { return m_dir.filePath(QStringLiteral("D%1.rsd").arg(++m_nr)); }
    QString PrefDatei() { return Paths::preferencesFile(Voreinstellungen::PrefDateiName()); }

    // Removed together with its files when the test object is destroyed at the end of main.
    QTemporaryDir m_dir;
    int m_nr = 0;
    // The local database that init opens; tests compare against it after a switch or a cancel.
    QString m_pfad;
    // Rebuilt in each init and dropped in cleanup, so scripted answers and recorded messages never
    // carry over from one test to the next.
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void TestDatenbankBefehle::init()
{
    // Removes any preferences file left by an earlier test before the global state is reset.
    QFile::remove(PrefDatei());
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
    m_prompts = std::make_unique<ScriptedPrompts>();
    // The program runs on a local file with the main window open and an
    // edit that is not committed yet.
    m_pfad = NeuerPfad();
    // Creates the file and then its tables; the test stops here if either step fails.
    auto db = Database::createLocal(m_pfad);
    QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    GlobaleDaten::Datenbank = std::move(db);
    GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
    GlobaleDaten::DatenbankPfad = m_pfad;
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::FensterStatusSpeichern = true;
    GlobaleDaten::AutoBeenden = true;
    // Makes sure the main window exists before the test body runs.
    Projekte::Instanz();
    // Saved through the preferences buffer but not committed. Tests later read "Probe" through
    // DateiWert to prove that switching databases commits the old file first.
    GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("Probe"), QStringLiteral("offen"));
    // A cached entry that tests expect to be cleared when the database changes, and kept when the
    // command is cancelled.
    GlobaleDaten::KategorienPuffer.insert(QStringLiteral("10000"), QStringLiteral("Program 1"));
}

void TestDatenbankBefehle::cleanup()
{
    // Switched off before any window is closed; the check that the program has not ended runs only
    // after the windows are gone.
    GlobaleDaten::AutoBeenden = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->close();
        // deleteLater alone would leave the windows alive. Sending the pending DeferredDelete
        // events deletes them now, so the next test cannot find a main or edit window left over
        // from this one.
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!App()->Beendet(), "the program ended");
    m_prompts.reset();
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
}

void TestDatenbankBefehle::lokalNeu()
{
    // Opens the edit window, so the test can check that switching databases closes it.
    ProjektBearbeiten::Instanz()->Oeffne(true);
    const QString neu = NeuerPfad();
    m_prompts->answerSaveFile(neu);
    QVERIFY(!Menue::Ausfuehren(Befehl::LokalNeu));

    // Paths are compared in absolute form, because the command stores the chosen file that way.
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(neu).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    QCOMPARE(GlobaleDaten::DatenbankPfad, QFileInfo(neu).absoluteFilePath());
    // The old database was committed and let go.
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
    // The category cache entry added in init is gone after the switch.
    QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
    // The new database's registry has the main window open; the edit window is closed.
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
    QVERIFY(Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible());
    QVERIFY(!ProjektBearbeiten::Vorhanden());
    // The buffer starts empty: the old database's values are gone.
    QString probe;
    // LadeFeld finds no "Probe": the preferences buffer was emptied, not carried over into the new
    // file.
    QVERIFY(!GlobaleDaten::VorEin->LadeFeld(QStringLiteral("Probe"), 1, probe));
    QVERIFY(m_prompts->messages().isEmpty());
}

void TestDatenbankBefehle::lokalNeuAufOffeneDatei()
{
    // A new database in place of the open file, which has pending writes.
    for (int i = 0; i < 50; ++i)
        GlobaleDaten::Datenbank->insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                                        {QString::number(i), QStringLiteral("alt")});
    // The save dialog answers with the file that is already open.
    m_prompts->answerSaveFile(m_pfad);
    Menue::Ausfuehren(Befehl::LokalNeu);

    QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen());
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(m_pfad).absoluteFilePath());
    QSqlQuery q = GlobaleDaten::Datenbank->execOutsideTransaction(QStringLiteral("PRAGMA integrity_check"));
    QVERIFY(q.next());
    // The file that was recreated must pass SQLite's integrity check.
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    q = GlobaleDaten::Datenbank->select(QStringLiteral("select count(*) from Projekte"));
    QVERIFY(q.next());
    // None of the fifty rows survive: the new database starts with an empty project table.
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("Schema")), QStringLiteral("5"));
    // A leftover journal file is accepted only when the new connection itself has writes pending.
    QVERIFY(!QFile::exists(m_pfad + QStringLiteral("-journal")) || GlobaleDaten::Datenbank->hasPendingWrites());
    // Closed first, so the second connection in DateiWert can read what was committed.
    GlobaleDaten::Datenbank->close();
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
}

void TestDatenbankBefehle::lokalNeuAbgebrochen()
{
    Database *vorher = GlobaleDaten::Datenbank.get();
    Projekte *fenster = Projekte::Vorhanden();
    ProjektBearbeiten::Instanz()->Oeffne(false);
    // An empty path stands for a cancelled save dialog.
    m_prompts->answerSaveFile(QString());
    Menue::Ausfuehren(Befehl::LokalNeu);
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    // The main window was closed and is open again; the edit window stays closed.
    QVERIFY(Projekte::Vorhanden() && Projekte::Vorhanden() != fenster);
    QVERIFY(Projekte::Vorhanden()->isVisible());
    QVERIFY(!ProjektBearbeiten::Vorhanden());
}

void TestDatenbankBefehle::lokalNeuAufVollerPlatte_data()
{
    // The number of bytes left free on the small filesystem before the command runs.
    QTest::addColumn<qint64>("frei");
    // The file itself cannot be made; it is made and its tables fill the disk.
    QTest::newRow("no room") << qint64(0);
    // 16 KiB lets the empty file be created, so the failure comes while the tables are being
    // written.
    QTest::newRow("room for a few pages") << qint64(16 * 1024);
}

// A new database on a disk that fills (a small filesystem the test mounts;
// skipped where it may not): the user is told why, and the database that
// was open stays the open one.
void TestDatenbankBefehle::lokalNeuAufVollerPlatte()
{
    if (TestDb::isServer())
        QSKIP("a local file on a small disk");
    QFETCH(qint64, frei);
    // A 2 MiB filesystem; if it cannot be made, the reason is shown in the skip message.
    KleinesDateisystem platte(2 * 1024 * 1024);
    if (!platte.ok())
        QSKIP(qPrintable(platte.fehler()));
    // Fills the filesystem until only the row's byte count is left free.
    QVERIFY(platte.LasseFrei(frei));
    Database *vorher = GlobaleDaten::Datenbank.get();
    m_prompts->answerSaveFile(platte.datei(QStringLiteral("Neu.rsd")));
    Menue::Ausfuehren(Befehl::LokalNeu);

    // Exactly one message is shown, and it names the full disk as the cause.
    QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("Imposible to create database.\n\n"
                                                               "The disk that holds the database is full.")});
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    QVERIFY(GlobaleDaten::Datenbank->isOpen());
    QCOMPARE(GlobaleDaten::DatenbankPfad, m_pfad);
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    QVERIFY(Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible());
    // Nothing of the new file is left on the disk.
    QCOMPARE(QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".filler")});
}

void TestDatenbankBefehle::lokalOeffnen()
{
    const QString andere = NeuerPfad();
    {
        auto db = Database::createLocal(andere);
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    }
    m_prompts->answerOpenFile(andere);
    Menue::Ausfuehren(Befehl::LokalOeffnen);
    // The first recorded question is the open-file prompt; its text is compared exactly.
    QCOMPARE(m_prompts->asked().first().text, QStringLiteral("Datenbank;Datenbank (Version 1)"));
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(andere).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankPfad, QFileInfo(andere).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // The old file received its pending edit before the switch.
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
    QVERIFY(Projekte::Vorhanden());
    QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
}

// A copy of a database taken while an edit window was open carries that
// window's mark: opened, the marks are cleared as at the start, so the main
// window's commands are enabled.
void TestDatenbankBefehle::lokalOeffnenMitMarkenOffenerFenster()
{
    const QString kopie = NeuerPfad();
    {
        auto db = Database::createLocal(kopie);
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
        // Writes both open-window marks as '1' and commits them, as a copy of a database in use
        // would carry them.
        for (const char *feld : {"OffenProjektAendern", "OffenProjektEinfuegen"})
            QVERIFY(db->exec(QStringLiteral("insert into Voreinstellung (Feld, Nummer, Wert) values (?, 1, '1')"),
                             {QLatin1String(feld)}));
        QVERIFY(db->commit());
    }
    m_prompts->answerOpenFile(kopie);
    Menue::Ausfuehren(Befehl::LokalOeffnen);
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(kopie).absoluteFilePath());
    // After opening, each mark reads "0".
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("OffenProjektAendern")), QStringLiteral("0"));
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("OffenProjektEinfuegen")), QStringLiteral("0"));
    Projekte *p = Projekte::Vorhanden();
    QVERIFY(p);
    // With the marks cleared, the main window's Einfuegen button is enabled.
    QVERIFY(p->findChild<QPushButton *>(QStringLiteral("Einfuegen"))->isEnabled());
}

void TestDatenbankBefehle::lokalOeffnenAbgebrochen()
{
    Database *vorher = GlobaleDaten::Datenbank.get();
    Projekte *fenster = Projekte::Vorhanden();
    // An empty path stands for a cancelled open dialog.
    m_prompts->answerOpenFile(QString());
    Menue::Ausfuehren(Befehl::LokalOeffnen);
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    // A cancelled open keeps the very same window object and leaves the cache untouched.
    QCOMPARE(Projekte::Vorhanden(), fenster);
    QVERIFY(!GlobaleDaten::KategorienPuffer.isEmpty());
}

void TestDatenbankBefehle::lokalOeffnenUngueltig()
{
    QFile kaputt(m_dir.filePath(QStringLiteral("Kaputt.rsd")));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    // Text bytes that are not a database file.
    kaputt.write("not a database");
    kaputt.close();
    m_prompts->answerOpenFile(kaputt.fileName());
    // The handler asks for the end and returns; nothing after it runs.
    QVERIFY(!App()->LokalOeffnen_Action());
    QVERIFY(ProgrammEnde::Angefordert());
    QVERIFY(!Projekte::Vorhanden());
    // Two messages are shown; only the last, the one that ends the program, is compared.
    QCOMPARE(m_prompts->messages().size(), 2);
    QCOMPARE(m_prompts->messages().last(),
             QStringLiteral("You selected no valid database.\n\nMac-Vosket must be terminated now."));
    // No database is left open, yet the old file still got its pending edit committed before the
    // switch was tried.
    QVERIFY(!GlobaleDaten::Datenbank);
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
}

void TestDatenbankBefehle::lokalOeffnenInBenutzung()
{
    const QString andere = NeuerPfad();
    {
        auto db = Database::createLocal(andere);
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    }
    // Another program holds the file: its writes are not committed yet.
    auto anderes = Database::openLocal(andere);
    QVERIFY(anderes);
    QVERIFY(anderes->insert(QStringLiteral("Voreinstellung"),
                            {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                            {QStringLiteral("Probe"), 1, QStringLiteral("x")}));
    m_prompts->answerOpenFile(andere);
    QVERIFY(!App()->LokalOeffnen_Action());
    QVERIFY(ProgrammEnde::Angefordert());
    // Exactly one message is shown, and it both explains the lock and ends the program.
    QCOMPARE(m_prompts->messages(),
             QStringList{QStringLiteral("The database is in use by another program.\n\nMac-Vosket cannot open it at "
                                        "the same time; nothing in it was changed. Please quit the other program "
                                        "first.\n\nMac-Vosket must be terminated now.")});
    QVERIFY(!GlobaleDaten::Datenbank);
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
    // The other connection can still commit its own write afterwards.
    QVERIFY(anderes->commit());
}

void TestDatenbankBefehle::commitScheitertBeimWechsel_data()
{
    // Which command runs, and whether the open database should change after it.
    QTest::addColumn<Befehl>("befehl");
    QTest::addColumn<bool>("gewechselt");
    // The open goes ahead to the new file, so the database switches.
    QTest::newRow("Local database > Open...") << Befehl::LokalOeffnen << true;
    // The save dialog is cancelled after the question, so no switch happens.
    QTest::newRow("Local database > New..., cancelled") << Befehl::LokalNeu << false;
}

// A commit that fails when a database command commits the open database is
// logged like every database error, and the user is told of the change it
// loses (a creator name not committed yet); the command goes on.
void TestDatenbankBefehle::commitScheitertBeimWechsel()
{
    QFETCH(Befehl, befehl);
    QFETCH(bool, gewechselt);
    // Creates the debug log, so the failed commit can be read from the file at Debug::LogPfad.
    Debug::ErstelleDebug();
    // Makes the next commit of the open database fail; the log is then expected to hold SQLite's
    // "FOREIGN KEY constraint failed".
    QVERIFY(TestDb::ScheiterndeFestschreibung(*GlobaleDaten::Datenbank));
    // An uncommitted creator name, the change that the question must list as lost.
    GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
    const QString andere = NeuerPfad();
    {
        auto db = Database::createLocal(andere);
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    }
    // Asked before the switch (after the file was chosen): the switch goes
    // on without the change.
    if (befehl == Befehl::LokalOeffnen) {
        m_prompts->answerOpenFile(andere);
        m_prompts->answerChoose(1);
    } else {
        m_prompts->answerChoose(1);
        m_prompts->answerSaveFile(QString());
    }
    Menue::Ausfuehren(befehl);
    const QString log = QString::fromLatin1(TestFiles::read(Debug::LogPfad()));
    QVERIFY2(log.contains(QLatin1String("FOREIGN KEY constraint failed")), qPrintable(log.right(300)));
    // No message box, no unscripted prompt, and every scripted answer used.
    QCOMPARE(m_prompts->messages(), QStringList());
    QCOMPARE(m_prompts->unexpected(), QStringList());
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    // The lost-change question is the second question for Open and the first for New.
    const ScriptedPrompts::Question frage = m_prompts->asked().value(befehl == Befehl::LokalOeffnen ? 1 : 0);
    QCOMPARE(frage.kind, QStringLiteral("choose"));
    // The question text starts with the shared text for lost changes and the database error, names
    // the creator names as not saved, and ends with the choice to go on.
    QVERIFY2(frage.text.startsWith(DatenbankWahl::VerlorenText() + QStringLiteral("\n\nFOREIGN KEY constraint failed."))
                 && frage.text.contains(QLatin1String("Not saved: creator names."))
                 && frage.text.endsWith(QLatin1String("go on without these changes.")),
             qPrintable(frage.text));
    // The path has switched to the new file exactly when the row expects a switch.
    QCOMPARE(GlobaleDaten::DatenbankPfad == QFileInfo(andere).absoluteFilePath(), gewechselt);
    QVERIFY(Projekte::Vorhanden());
    if (gewechselt)
        QCOMPARE(DateiWert(m_pfad, QStringLiteral("ErstellerText")), QString());
}

void TestDatenbankBefehle::befehlNachDemEreignis()
{
    // "Local database" > "Open..." on the open file, chosen inside an event
    // of the main window that the command replaces (as a click in its
    // menu is). The command runs once that event has been handled, and the
    // old window is deleted only then.
    QPointer<Projekte> alt = Projekte::Vorhanden();
    QAction *item = HauptMenue::Item(alt, Befehl::LokalOeffnen);
    // Enabled explicitly, so trigger() is not ignored.
    item->setEnabled(true);
    m_prompts->answerOpenFile(m_pfad);
    bool imEreignisErsetzt = true;
    bool imEreignisGeloescht = true;
    // The lambda runs as an event whose context object is the old window, in the way a click in
    // its menu would. The two flags record the state while that event is still being handled.
    QTimer::singleShot(0, alt, [&] {
        item->trigger();
        imEreignisErsetzt = Projekte::Vorhanden() != alt;
        imEreignisGeloescht = !alt;
    });
    // FRIST_VERIFY checks that the old window is eventually deleted. The flags then show that
    // neither the replacement nor the deletion happened inside the event.
    FRIST_VERIFY(!alt);
    QVERIFY(!imEreignisErsetzt);
    QVERIFY(!imEreignisGeloescht);
    QVERIFY(Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible());
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(m_pfad).absoluteFilePath());
    QVERIFY(m_prompts->unexpected().isEmpty());
}

void TestDatenbankBefehle::serverNeuNichtErreichbar()
{
    Database *vorher = GlobaleDaten::Datenbank.get();
    // The first command uses the unreachable login. The second command then gets a cancelled login
    // prompt.
    m_prompts->answerServerLogin(Unerreichbar());
    m_prompts->answerServerLogin(std::nullopt);
    Menue::Ausfuehren(Befehl::ServerNeu);
    QCOMPARE(m_prompts->messages().size(), 1);
    // The password is shown masked, and the typed "geheim" appears nowhere in the message.
    QVERIFY(m_prompts->messages().first().contains(QStringLiteral("    Password: ********")));
    QVERIFY(!m_prompts->messages().first().contains(QStringLiteral("geheim")));
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // The globals still name the open database; the next login shows what
    // was typed.
    QVERIFY(GlobaleDaten::DatenbankHost.isEmpty());
    Menue::Ausfuehren(Befehl::ServerNeu);
    // The second login prompt is filled with the name typed in the first attempt.
    QCOMPARE(m_prompts->asked().last().text, QStringLiteral("projekte"));
}

void TestDatenbankBefehle::serverOeffnenNichtErreichbar()
{
    Database *vorher = GlobaleDaten::Datenbank.get();
    Projekte *fenster = Projekte::Vorhanden();
    m_prompts->answerServerLogin(Unerreichbar());
    Menue::Ausfuehren(Befehl::ServerOeffnen);
    QCOMPARE(m_prompts->messages().size(), 1);
    // One error message; the rest of its text is not compared.
    QVERIFY(m_prompts->messages().first().startsWith(QStringLiteral("Error connecting Server")));
    // Never without a database: the open one stays open, its window too.
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    QVERIFY(GlobaleDaten::Datenbank->isOpen());
    QCOMPARE(Projekte::Vorhanden(), fenster);
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // Pending writes were committed all the same.
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
}


void TestDatenbankBefehle::serverOeffnen()
{
    if (!TestDb::isServer())
        QSKIP("runs against the server only");
    const ServerParams p = TestDb::serverParams();
    {
        // A fresh server database with the full set of tables. The scope closes this connection
        // before the command connects.
        auto db = TestDb::fresh(QString());
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    }
    m_prompts->answerServerLogin(LoginVon(p));
    Menue::Ausfuehren(Befehl::ServerOeffnen);
    // On failure, the shown messages are joined with '|' in the test output.
    QVERIFY2(m_prompts->messages().isEmpty(), qPrintable(m_prompts->messages().join(QLatin1Char('|'))));
    QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isServer());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Server);
    QCOMPARE(GlobaleDaten::DatenbankName, p.name);
    QCOMPARE(GlobaleDaten::DatenbankPort, p.port);
    // The local file was committed before the switch to the server.
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
    QVERIFY(Projekte::Vorhanden());
}

void TestDatenbankBefehle::serverOeffnenFalschesPasswort()
{
    if (!TestDb::isServer())
        QSKIP("runs against the server only");
    ServerLogin l = LoginVon(TestDb::serverParams());
    // A password that cannot match, made by prefixing the real one.
    l.password = QStringLiteral("falsch-") + l.password;
    Database *vorher = GlobaleDaten::Datenbank.get();
    m_prompts->answerServerLogin(l);
    Menue::Ausfuehren(Befehl::ServerOeffnen);
    QCOMPARE(m_prompts->messages().size(), 1);
    const QString m = m_prompts->messages().first();
    // The message lists the user name but masks the password, and ends with the server's reason
    // for refusing.
    QVERIFY(m.contains(QStringLiteral("    UserName: ") + l.user));
    QVERIFY(m.endsWith(QStringLiteral("    Password: ********\n\nThe server refused the user name or the password.")));
    QVERIFY(!m.contains(l.password));
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
}

void TestDatenbankBefehle::serverNeu()
{
    if (!TestDb::isServer())
        QSKIP("runs against the server only");
    {
        // An empty server database without tables, which New then fills with the schema.
        auto db = TestDb::fresh(QString());
        QVERIFY(db);
    }
    m_prompts->answerServerLogin(LoginVon(TestDb::serverParams()));
    Menue::Ausfuehren(Befehl::ServerNeu);
    QVERIFY2(m_prompts->messages().isEmpty(), qPrintable(m_prompts->messages().join(QLatin1Char('|'))));
    QVERIFY(GlobaleDaten::Datenbank->isServer());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Server);
    // The schema version written on creation is "5", the same as for a new local file.
    QCOMPARE(Wert(*GlobaleDaten::Datenbank, QStringLiteral("Schema")), QStringLiteral("5"));
    QCOMPARE(DateiWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("offen"));
}

void TestDatenbankBefehle::serverNeuAufVorhandeneTabellen()
{
    if (!TestDb::isServer())
        QSKIP("runs against the server only");
    {
        // The tables already exist, so New must refuse to create them.
        auto db = TestDb::fresh(QString());
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
    }
    Database *vorher = GlobaleDaten::Datenbank.get();
    m_prompts->answerServerLogin(LoginVon(TestDb::serverParams()));
    Menue::Ausfuehren(Befehl::ServerNeu);
    // Only the creation failure is shown; the previous database stays open.
    QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("Imposible to create database.\n\nThe database already holds tables.")});
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
    QVERIFY(!GlobaleDaten::Datenbank->isServer());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // No server name was written into the globals.
    QVERIFY(GlobaleDaten::DatenbankName.isEmpty());
}

// The connection globals as one text, to compare.
static QString Globale()
{
    // Joins the seven connection globals with '|'. Multi-argument arg fills %2 to %4 at once, then
    // %5, then %6 and %7. With the fixture values below, the text ends in
    // "vorher|alt.example|5999|bert|alt".
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(int(GlobaleDaten::DatenbankTyp))
        .arg(GlobaleDaten::DatenbankPfad, GlobaleDaten::DatenbankName, GlobaleDaten::DatenbankHost)
        .arg(GlobaleDaten::DatenbankPort)
        .arg(GlobaleDaten::DatenbankUserName, GlobaleDaten::DatenbankPassword);
}

// A switch to a server that fails leaves every connection global as it was,
// from the File menu and from the choose-database window alike; the next
// login shows what was typed.
void TestDatenbankBefehle::serverWechselScheitertGlobaleBleiben_data()
{
    // Whether the attempt starts from the File menu or from the choose-database window.
    QTest::addColumn<QString>("weg");    // "menu" or "chooser"
    // True runs New and false runs Open.
    QTest::addColumn<bool>("neu");       // New, else Open
    // The kind of server the login reaches.
    QTest::addColumn<QString>("server"); // "unreachable", "with tables", "without tables"
    // Gives 2 × 2 × 2 = 8 rows, for example "menu, New, unreachable" or "chooser, Open, no
    // tables".
    for (const char *weg : {"menu", "chooser"}) {
        for (const bool neu : {true, false}) {
            const QString was = QStringLiteral("%1, %2").arg(QLatin1String(weg), neu ? "New" : "Open");
            QTest::newRow(qPrintable(was + QStringLiteral(", unreachable")))
                << QString::fromLatin1(weg) << neu << QStringLiteral("unreachable");
            // New is tried on a server that already has tables, and Open on one that has none; the
            // test expects both to fail.
            QTest::newRow(qPrintable(was + (neu ? QStringLiteral(", tables there") : QStringLiteral(", no tables"))))
                << QString::fromLatin1(weg) << neu << (neu ? QStringLiteral("with tables") : QStringLiteral("without tables"));
        }
    }
}

void TestDatenbankBefehle::serverWechselScheitertGlobaleBleiben()
{
    QFETCH(QString, weg);
    QFETCH(bool, neu);
    QFETCH(QString, server);
    ServerLogin login = Unerreichbar();
    // The unreachable rows run everywhere; the other rows need a real server and are skipped
    // without one.
    if (server != QLatin1String("unreachable")) {
        if (!TestDb::isServer())
            QSKIP("runs against the server only");
        auto db = TestDb::fresh(QString());
        QVERIFY(db);
        if (server == QLatin1String("with tables"))
            QVERIFY(DBAnlegen::MitDatenbank(*db));
        login = LoginVon(TestDb::serverParams());
    }
    // Values that stand out, so any global that the failed attempt overwrites changes the text
    // from Globale.
    GlobaleDaten::DatenbankName = QStringLiteral("vorher");
    GlobaleDaten::DatenbankHost = QStringLiteral("alt.example");
    GlobaleDaten::DatenbankPort = 5999;
    GlobaleDaten::DatenbankUserName = QStringLiteral("bert");
    GlobaleDaten::DatenbankPassword = QStringLiteral("alt");
    const QString vorher = Globale();
    Database *offen = GlobaleDaten::Datenbank.get();

    // The first attempt uses the login, and the second attempt gets a cancelled prompt.
    m_prompts->answerServerLogin(login);
    m_prompts->answerServerLogin(std::nullopt);
    auto versuche = [&] {
        if (weg == QLatin1String("menu")) {
            Menue::Ausfuehren(neu ? Befehl::ServerNeu : Befehl::ServerOeffnen);
            return;
        }
        // Picks entry 1 of the Typ list, then presses New or Choose. The failure must not ask the
        // program to end.
        WaehleDB w;
        w.findChild<QComboBox *>(QStringLiteral("Typ"))->setCurrentIndex(1);
        w.findChild<QPushButton *>(neu ? QStringLiteral("Neu") : QStringLiteral("Auswaehlen"))->click();
        QVERIFY(!w.ProgBeenden());
    };
    versuche();
    QCOMPARE(m_prompts->messages().size(), 1);
    QCOMPARE(Globale(), vorher);
    // The open database object is compared only for the menu path.
    if (weg == QLatin1String("menu"))
        QCOMPARE(GlobaleDaten::Datenbank.get(), offen);
    versuche();
    // Two login prompts were shown, the second filled with the name and port typed in the first,
    // while the globals still hold the old values.
    QCOMPARE(m_prompts->shownLogins().size(), 2);
    QCOMPARE(m_prompts->shownLogins().last().name, login.name);
    QCOMPARE(m_prompts->shownLogins().last().port, login.port);
    QCOMPARE(Globale(), vorher);
}

int main(int argc, char **argv)
{
    // The application object must exist before the test object and its windows are created.
    app programm(argc, argv);
    TestDatenbankBefehle test;
    // qExec runs every slot, each one wrapped by init and cleanup.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datenbankbefehle.moc"
