// Start, refresh, quit and error handling of the application object.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/About.h"
#include "core/ui/Anbindung.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "graphs/ui/DokumentiertGraph.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "projectlist/ui/Projekte.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Debug.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"
#include "util/Ereignisse.h"
#include "util/ProgrammEnde.h"
#include "util/ui/FortschrittFenster.h"

#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <vector>

namespace {

// Each test deletes this file first, so beendenImWaehleDB and erzwungenesEndeSchreibtNichts can
// tell whether a quit wrote it.
QString PrefDatei()
{
    return Paths::preferencesFile(Voreinstellungen::PrefDateiName());
}

// A value of table Voreinstellung read through a connection of its own, so
// only what was committed shows.
QString GespeicherterWert(const QString &pfad, const QString &feld)
{
    // Yields an empty string when the row is missing, which tests compare against QString() to
    // show nothing was committed.
    return TestDb::valueInFile(pfad, QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = 1"),
                               {feld});
}

// Throws or quits from inside an event handler. User gives a std::runtime_error with a non-ASCII
// text, User+1 gives an int with no message, and User+2 calls ProgrammBeenden(3) and then finishes
// normally.
class Werfer : public QObject
{
public:
    // Whether the handler that asked for the end went on to its end, and
    // whether the program had ended by then.
    bool zuEnde = false;
    bool beendetImHandler = false;

    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Kaputt \xC3\xA4 \xD0\x96");
        if (e->type() == QEvent::User + 1)
            throw 42;
        if (e->type() == QEvent::User + 2) {
            ProgrammBeenden(3);
            // ProgrammEndeImHandler expects this to be false: the end requested here must wait
            // until the handler returns.
            beendetImHandler = App()->Beendet();
            zuEnde = true;
            return true;
        }
        return QObject::event(e);
    }
};

// Collects only the start texts, so hilfe can count how many times the progress window was
// started.
class Anzeige : public Fortschritt::Anzeige
{
public:
    QStringList texte;
    void SetzeStart(const QString &text, int) override { texte << text; }
};

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initialiseReihenfolge();
    void startBehaeltFensterFlags();
    void beendenImWaehleDB();
    void erzwungenesEndeSchreibtNichts();
    void beendenReihenfolge();
    void commitScheitertBeimBeenden_data();
    void commitScheitertBeimBeenden();
    void menueBeendenBehaeltFlags();
    void hauptfensterSchliessenBeendet();
    void fehlerBeendetMitCode_data();
    void fehlerBeendetMitCode();
    void programmEndeImHandler();
    void keineLoeschungUnterLaufendemHandler();
    void dateiAufDerBefehlszeile();
    void aktualisierenReihenfolge();
    void fensterSchliessenBeendetNicht();
    void dokumentOeffnen();
    void graphZweimal();
    void papierformat();
    void links();
    void hilfe();
    void hilfeFortschrittSchliesst();

private:
    // Starts with a new database made in the choose-database window.
    bool Starte();
    // m_nr keeps growing across tests (P1.rsd, P2.rsd, ...), so no test reuses another's database
    // path.
    QString NeuerPfad() { return m_dir.filePath(QStringLiteral("P%1.rsd").arg(++m_nr)); }

    QTemporaryDir m_dir;
    int m_nr = 0;
    QStringList m_log;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Whether the main window was still open when the last choice was asked.
    bool m_hauptfensterOffen = false;
    QString m_pfad;
};

void TestApp::init()
{
    QFile::remove(PrefDatei());
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
    m_log.clear();
    // Each step App reports is appended to m_log; several tests compare the whole list to fix the
    // order of start, refresh and quit.
    App()->SetzeProtokoll([this](const QString &s) { m_log << s; });
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_hauptfensterOffen = false;
    m_pfad = NeuerPfad();
}

void TestApp::cleanup()
{
    GlobaleDaten::AutoBeenden = false;
    // Top-level windows are closed and scheduled for deletion; sending the deferred deletes right
    // away removes them before the next test starts.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->SetzeProtokoll({});
    // Restores the services that tests replace with recording lambdas (semaphore, help, URL
    // opening, help-folder removal).
    Anbindung::Dienste() = Anbindung::Standard();
    Fortschritt::Installiere(nullptr);
    m_prompts.reset();
    GlobaleDaten::Zuruecksetzen();
    App()->ZustandZuruecksetzen();
}

bool TestApp::Starte()
{
    // The choose-database callback answers the save dialog with m_pfad and makes a new database
    // there. It returns the negation of MitDialog's result, so it returns false when the database
    // was made.
    m_prompts->answerChooseDatabase([this] {
        m_prompts->answerSaveFile(m_pfad);
        return !DBAnlegen::MitDialog();
    });
    App()->Initialise();
    // The start counts as done only when both the preferences object and the database connection
    // exist.
    return GlobaleDaten::VorEin && GlobaleDaten::Datenbank;
}

void TestApp::initialiseReihenfolge()
{
    bool splashBeimWaehlen = false;
    bool vorEinBeimWaehlen = true;
    bool pufferLeerBeimWaehlen = false;
    // Adds a "(semaphore)" marker to the log so its place in the order shows, and checks that the
    // splash is already visible at this step.
    Anbindung::Dienste().TesteSemaphore = [this] {
        m_log << QStringLiteral("(semaphore)");
        // The splash is up from the first step on.
        QVERIFY(About::Vorhanden() && About::Vorhanden()->isVisible());
    };
    // A stale category cache entry and a set ForceQuit show that Initialise clears both before the
    // choose-database window runs.
    GlobaleDaten::KategorienPuffer.insert(QStringLiteral("1"), QStringLiteral("alt"));
    GlobaleDaten::ForceQuit = true;
    m_prompts->answerChooseDatabase([&] {
        splashBeimWaehlen = About::Vorhanden() && About::Vorhanden()->isVisible();
        vorEinBeimWaehlen = GlobaleDaten::VorEin != nullptr;
        pufferLeerBeimWaehlen = GlobaleDaten::KategorienPuffer.isEmpty() && !GlobaleDaten::ForceQuit;
        m_prompts->answerSaveFile(m_pfad);
        return !DBAnlegen::MitDialog();
    });
    App()->Initialise();

    // The full start order: splash first, main window "Projekte" last, after the splash has
    // closed.
    QCOMPARE(m_log, (QStringList{QStringLiteral("About.SetzeStart"), QStringLiteral("ServerSemaphore.TesteSemaphore"),
                                 QStringLiteral("(semaphore)"), QStringLiteral("Debug.ErstelleDebug"),
                                 QStringLiteral("Menue.SetPasswortMenu"), QStringLiteral("KategorienPuffer"),
                                 QStringLiteral("HelpAvailable"), QStringLiteral("Voreinstellungen"),
                                 QStringLiteral("LadeUniqueID"), QStringLiteral("Farben"),
                                 QStringLiteral("LadeHilfeFensterPos"), QStringLiteral("ResetFensterOffen"),
                                 QStringLiteral("About.Close"), QStringLiteral("Projekte")}));
    // The choose-database window runs before the preferences object is
    // stored; the splash has gone before it shows.
    QVERIFY(!splashBeimWaehlen);
    QVERIFY(!vorEinBeimWaehlen);
    QVERIFY(pufferLeerBeimWaehlen);
    QVERIFY(GlobaleDaten::VorEin);
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(m_pfad).absoluteFilePath());
    QVERIFY(GlobaleDaten::FensterStatusSpeichern);
    QVERIFY(GlobaleDaten::AutoBeenden);
    QCOMPARE(GlobaleDaten::HellRot, QColor(255, 220, 200));
    QVERIFY(GlobaleDaten::LastUniqueID > 0);
    QVERIFY(!About::Vorhanden());
    QVERIFY(Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible());
    // The about box after the splash has its OK button and no "Starting...".
    About *box = About::Instanz();
    QVERIFY(box->findChild<QPushButton *>(QStringLiteral("OK"))->isVisibleTo(box));
    QVERIFY(!box->findChild<QLabel *>(QStringLiteral("StartText"))->isVisibleTo(box));
    box->close();
    QCOMPARE(Projekte::Vorhanden()->windowTitle(), QStringLiteral("Projects"));
    // The start leaves a log file in the preferences folder.
    QVERIFY(QFile::exists(Paths::preferencesFile(QStringLiteral("MacVosketLog.txt"))));
    QVERIFY(m_prompts->unexpected().isEmpty());
}

void TestApp::startBehaeltFensterFlags()
{
    // A database in which the last run left windows flagged open.
    {
        auto db = Database::createLocal(m_pfad);
        QVERIFY(db && DBAnlegen::MitDatenbank(*db));
        // These three keys are written as flagged open, the state a previous run could leave
        // behind.
        for (const char *key : {"OffenProjektAendern", "OffenProjektEinfuegen", "OffenErstelltGraph"})
            db->insert(QStringLiteral("Voreinstellung"),
                       {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                       {QString::fromLatin1(key), 1, QStringLiteral("1")});
        db->close();
    }
    m_prompts->answerChooseDatabase([this] {
        // This callback opens the prepared file itself instead of creating one, and returns false
        // so the start continues.
        GlobaleDaten::Datenbank = Database::openLocal(m_pfad);
        GlobaleDaten::DatenbankPfad = m_pfad;
        return false;
    });
    App()->Initialise();
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    QVERIFY(v);
    // After the start the edit windows' flags are cleared while the graph's flag stays, although
    // the graph window itself is not opened.
    QVERIFY(!v->IstOffen(QStringLiteral("ProjektAendern")));
    QVERIFY(!v->IstOffen(QStringLiteral("ProjektEinfuegen")));
    QVERIFY(v->IstOffen(QStringLiteral("ErstelltGraph")));
    QVERIFY(!ErstelltGraph::Vorhanden());
}

void TestApp::beendenImWaehleDB()
{
    // Quit in the choose-database window: nothing after it runs, nothing is
    // written.
    m_prompts->answerChooseDatabase([] {
        GlobaleDaten::ForceQuit = true;
        return true;
    });
    QStringList geloescht;
    // Records the help-folder removal, which must happen even when the start was abandoned.
    Anbindung::Dienste().LoescheHilfeOrdner = [&] { geloescht << QStringLiteral("help"); };
    const int code = App()->Ausfuehren();
    QCOMPARE(code, 0);
    QVERIFY(App()->Beendet());
    QVERIFY(!m_log.contains(QStringLiteral("LadeUniqueID")));
    QVERIFY(!GlobaleDaten::VorEin);
    QVERIFY(!QFile::exists(PrefDatei()));
    QVERIFY(!Projekte::Vorhanden());
    // The help folder goes in every case.
    QCOMPARE(geloescht, QStringList{QStringLiteral("help")});
}

void TestApp::erzwungenesEndeSchreibtNichts()
{
    QVERIFY(Starte());
    // The stored counter is read before the changes, so the check after the forced end can show it
    // was not rewritten.
    const QString zaehler = GespeicherterWert(m_pfad, QStringLiteral("LastUniqueID"));
    GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("Probe"), QStringLiteral("offen"));
    GlobaleDaten::LastUniqueID += 1000;
    QFile::remove(PrefDatei());
    // With ForceQuit set, Beenden writes nothing: no field, no raised counter, no preferences
    // file, no commit and no semaphore.
    GlobaleDaten::ForceQuit = true;
    App()->Beenden(0);
    QVERIFY(!QFile::exists(PrefDatei()));
    QVERIFY(!GlobaleDaten::Datenbank);
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("Probe")), QString());
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("LastUniqueID")), zaehler);
    QVERIFY(!m_log.contains(QStringLiteral("Commit")));
    QVERIFY(!m_log.contains(QStringLiteral("ServerSemaphore.SchreibeSemaphore")));
}

void TestApp::beendenReihenfolge()
{
    QVERIFY(Starte());
    GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("Probe"), QStringLiteral("gespeichert"));
    m_log.clear();
    bool fensterZuBeimClose = false;
    QString kopie;
    // Also records whether the main window was already gone when "Event_Close" was logged.
    App()->SetzeProtokoll([&](const QString &s) {
        m_log << s;
        if (s == QLatin1String("Event_Close"))
            fensterZuBeimClose = !Projekte::Vorhanden();
    });
    // The shared copy sees the file committed and closed.
    Anbindung::Dienste().SchreibeSemaphore = [&] {
        QVERIFY(!GlobaleDaten::Datenbank);
        kopie = GespeicherterWert(m_pfad, QStringLiteral("Probe"));
    };
    App()->Beenden(0);
    QCOMPARE(m_log, (QStringList{QStringLiteral("Sichern"), QStringLiteral("Event_Close"),
                                 QStringLiteral("SpeichereHilfeFensterPos"),
                                 QStringLiteral("SpeichereUniqueID"), QStringLiteral("Voreinstellungen.Speichern"),
                                 QStringLiteral("Commit"), QStringLiteral("Close"),
                                 QStringLiteral("ServerSemaphore.SchreibeSemaphore"),
                                 QStringLiteral("LoescheHilfeDateien")}));
    QVERIFY(fensterZuBeimClose);
    QCOMPARE(kopie, QStringLiteral("gespeichert"));
    QVERIFY(!GlobaleDaten::FensterStatusSpeichern);
    QVERIFY(!GespeicherterWert(m_pfad, QStringLiteral("LastUniqueID")).isEmpty());
    QCOMPARE(App()->ExitCode(), 0);
    // A second quit changes nothing.
    m_log.clear();
    // A second Beenden logs nothing and keeps exit code 0 instead of taking 5.
    App()->Beenden(5);
    QVERIFY(m_log.isEmpty());
    QCOMPARE(App()->ExitCode(), 0);
}

void TestApp::commitScheitertBeimBeenden_data()
{
    // benutzer means a user change (a creator name) is pending; antwort is the scripted choice: 1
    // quits without saving, 0 tries again, and -1 scripts nothing because no question is expected.
    QTest::addColumn<bool>("benutzer");
    QTest::addColumn<int>("antwort");
    QTest::newRow("a creator name not committed yet, quit without it") << true << 1;
    QTest::newRow("a creator name not committed yet, tried again") << true << 0;
    QTest::newRow("only the program's own rows") << false << -1;
}

// A commit that fails at quit is logged like every database error. When it
// would lose a change of the user's (not the window places and the counter
// the quit itself writes), the user is asked before any window closes, with
// the reason: trying again once the cause is gone saves the change,
// quitting without it keeps the file as it was.
void TestApp::commitScheitertBeimBeenden()
{
    QFETCH(bool, benutzer);
    QFETCH(int, antwort);
    QVERIFY(Starte());
    Database &db = *GlobaleDaten::Datenbank;
    // From here on the commit fails with a foreign-key error, which the log check below expects;
    // deleting the rows of Kind removes that cause.
    QVERIFY(TestDb::ScheiterndeFestschreibung(db));
    if (benutzer)
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
    if (antwort >= 0)
        m_prompts->answerChoose(antwort);
    // Runs just before the question, recording whether the main window is still visible at that
    // moment.
    m_prompts->beforeChoose([this, &db, antwort] {
        m_hauptfensterOffen = Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible();
        if (antwort == 0) {
            // The user removes the cause before answering.
            Database::Bookkeeping verwaltung(db);
            QVERIFY(db.exec(QStringLiteral("delete from Kind")));
        }
    });
    App()->Beenden(0);
    QVERIFY(App()->Beendet());
    QCOMPARE(App()->ExitCode(), 0);
    const QString log = QString::fromLatin1(TestFiles::read(Debug::LogPfad()));
    QVERIFY2(log.contains(QLatin1String("FOREIGN KEY constraint failed")), qPrintable(log.right(300)));
    QCOMPARE(m_prompts->messages(), QStringList());
    QCOMPARE(m_prompts->unexpected(), QStringList());
    // Every scripted answer was used, and none was left over.
    QCOMPARE(m_prompts->pendingAnswers(), 0);
    QList<ScriptedPrompts::Question> fragen;
    for (const ScriptedPrompts::Question &f : m_prompts->asked()) {
        if (f.kind == QLatin1String("choose"))
            fragen << f;
    }
    if (benutzer) {
        QCOMPARE(fragen.size(), 1);
        const ScriptedPrompts::Question frage = fragen.constFirst();
        QCOMPARE(frage.title, QStringLiteral("Changes Not Saved"));
        QCOMPARE(frage.text,
                 DatenbankWahl::VerlorenText()
                     + QStringLiteral("\n\nFOREIGN KEY constraint failed.\n\nNot saved: creator names.\n\n"
                                      "Remove the cause (for example, free some space on the disk) and choose Try "
                                      "Again, or quit without these changes."));
        QVERIFY(m_hauptfensterOffen);
    } else {
        QVERIFY(fragen.isEmpty());
    }
    // The creator name reaches the file only when the user tried again after the cause was
    // removed.
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("ErstellerText")),
             antwort == 0 ? QStringLiteral("Anna") : QString());
}

void TestApp::menueBeendenBehaeltFlags()
{
    QVERIFY(Starte());
    ErstelltGraph::Instanz();
    // The command returns false, and the quit it asks for runs only after the menu handler has
    // returned.
    QVERIFY(Menue::Ausfuehren(Befehl::AblageBeenden) == false);
    // The quit follows once the handler has returned.
    QVERIFY(!App()->Beendet());
    // FRIST_VERIFY waits up to a deadline for the deferred quit.
    FRIST_VERIFY(App()->Beendet());
    // The windows closed while window-state saving was off.
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("OffenProjekte")), QStringLiteral("1"));
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("OffenErstelltGraph")), QStringLiteral("1"));
    QVERIFY(!GespeicherterWert(m_pfad, QStringLiteral("WinErstelltGraph")).isEmpty());
}

void TestApp::hauptfensterSchliessenBeendet()
{
    QVERIFY(Starte());
    // Closing a graph window does not end the program; closing the main window does, and
    // user-closed windows are stored as 0.
    ErstelltGraph::Instanz()->close();
    QVERIFY(!App()->Beendet());
    Projekte::Vorhanden()->close();
    FRIST_VERIFY(App()->Beendet());
    QVERIFY(!GlobaleDaten::Datenbank);
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("OffenProjekte")), QStringLiteral("0"));
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("OffenErstelltGraph")), QStringLiteral("0"));
}

void TestApp::fehlerBeendetMitCode_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("mitte");
    // mitte is the middle part of the error message: the exception text when one exists, otherwise
    // a fixed text.
    QTest::newRow("with a message") << int(QEvent::User) << QStringLiteral("    Kaputt \u00E4 ?");
    QTest::newRow("without a message") << int(QEvent::User + 1) << QStringLiteral("   unkown error");
}

void TestApp::fehlerBeendetMitCode()
{
    QFETCH(int, art);
    QFETCH(QString, mitte);
    QVERIFY(Starte());
    GlobaleDaten::VorEin->SpeichereFeld(QStringLiteral("Probe"), QStringLiteral("vor dem Fehler"));
    Werfer werfer;
    QCoreApplication::postEvent(&werfer, new QEvent(QEvent::Type(art)));
    // The exception escapes the event handler during exec; the program catches it, shows the
    // message and ends with code 1.
    const int code = App()->exec();
    QCOMPARE(code, 1);
    QCOMPARE(App()->ExitCode(), 1);
    QCOMPARE(m_prompts->messages(),
             QStringList{QStringLiteral("Mac-Vosket must be terminated because of the error\n\n") + mitte
                         + QStringLiteral("\n\n\nIf this error occurs more frequently, conatact the author, please.")});
    // What was written before the error is in the file.
    QCOMPARE(GespeicherterWert(m_pfad, QStringLiteral("Probe")), QStringLiteral("vor dem Fehler"));
    // The exception is logged before the windows are closed.
    QVERIFY(m_log.indexOf(QStringLiteral("Event_UnhandledException")) < m_log.indexOf(QStringLiteral("Event_Close")));
}

void TestApp::programmEndeImHandler()
{
    QVERIFY(Starte());
    Werfer werfer;
    QCoreApplication::postEvent(&werfer, new QEvent(QEvent::Type(QEvent::User + 2)));
    QCOMPARE(App()->exec(), 3);
    // No exception: the handler ran to its end, and the program ended after.
    QVERIFY(werfer.zuEnde);
    QVERIFY(!werfer.beendetImHandler);
    QVERIFY(App()->Beendet());
    QVERIFY(!GlobaleDaten::Datenbank);
    QVERIFY(m_prompts->messages().isEmpty());
}

void TestApp::keineLoeschungUnterLaufendemHandler()
{
    // A handler of a window lets events run; one of them closes the window
    // (deleted on close). It is deleted only once the handler has returned.
    QPointer<QWidget> fenster = new QWidget;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->show();
    // The close is queued so that it runs inside Ereignisse::Verarbeite, as if a handler were
    // letting events run.
    QTimer::singleShot(0, fenster, [&fenster] { fenster->close(); });
    Ereignisse::Verarbeite();
    // After the events have run the widget is hidden but still exists; deletion comes only later,
    // within the deadline.
    QVERIFY(fenster);
    QVERIFY(!fenster->isVisible());
    FRIST_VERIFY(!fenster);
}

void TestApp::dateiAufDerBefehlszeile()
{
    // The program got a file on its command line (see main): once it runs,
    // the fixed message of a document opened from the desktop shows.
    m_prompts->answerChooseDatabase([this] {
        m_prompts->answerSaveFile(m_pfad);
        return !DBAnlegen::MitDialog();
    });
    // Once the message came (or after the deadline of a wait), the program
    // is ended.
    QStringList beimEnde;
    QElapsedTimer uhr;
    uhr.start();
    // Checks every 20 ms and ends the program once the message has appeared or Frist::Ms() has
    // passed, so Ausfuehren cannot hang.
    QTimer wache;
    wache.setInterval(20);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (m_prompts->messages().isEmpty() && uhr.elapsed() < Frist::Ms())
            return;
        wache.stop();
        beimEnde = m_prompts->messages();
        ProgrammBeenden(0);
    });
    wache.start();
    // Ausfuehren covers the start, the event loop and the quit, whose last logged step is the
    // removal of the help files.
    QCOMPARE(App()->Ausfuehren(), 0);
    QCOMPARE(beimEnde,
             QStringList{QStringLiteral("The assignement to the database is defined in the program.\n\nPlease "
                                        "change the database in the program.\n\nYou find more informtation in "
                                        "the documentation.")});
    // The start had gone through: the main window was shown.
    QCOMPARE(m_log.last(), QStringLiteral("LoescheHilfeDateien"));
    QVERIFY(m_log.contains(QStringLiteral("Projekte")));
}

void TestApp::aktualisierenReihenfolge()
{
    QVERIFY(Starte());
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    // Graph windows flagged but not open (left open at the last quit) are
    // created and counted.
    v->SetOffen(QStringLiteral("ErstelltGraph"));
    v->SetOffen(QStringLiteral("DokumentiertGraph"));
    // Open but not flagged: not refreshed.
    ImplementiertGraph::Instanz();
    v->ResetOffen(QStringLiteral("ImplementiertGraph"));
    GetestetGraph::Instanz();
    // The edit window with both flags set is refreshed twice.
    ProjektBearbeiten::Instanz()->Oeffne(true);
    v->SetOffen(QStringLiteral("ProjektAendern"));
    m_log.clear();
    App()->Aktualisieren();
    // The expected order also fixes which windows are refreshed: ImplementiertGraph, open but not
    // flagged, is missing from the list.
    QCOMPARE(m_log, (QStringList{QStringLiteral("Projekte"), QStringLiteral("ProjektEinfuegen"),
                                 QStringLiteral("ProjektAendern"), QStringLiteral("ErstelltGraph"),
                                 QStringLiteral("DokumentiertGraph"), QStringLiteral("GetestetGraph")}));
    QVERIFY(ErstelltGraph::Vorhanden() && ErstelltGraph::Vorhanden()->isVisible());
    QVERIFY(DokumentiertGraph::Vorhanden() && DokumentiertGraph::Vorhanden()->isVisible());
    // After the refresh the graph's "InArbeit" widget is hidden again.
    QVERIFY(ErstelltGraph::Vorhanden()->findChild<QWidget *>(QStringLiteral("InArbeit"))->isHidden());
}

void TestApp::fensterSchliessenBeendetNicht()
{
    QVERIFY(Starte());
    Projekte *vorher = Projekte::Vorhanden();
    ProjektBearbeiten::Instanz()->Oeffne(false);
    // Closes every window and resets the main window's flag, but keeps the database open and does
    // not end the program.
    App()->FensterSchliessen();
    QVERIFY(!App()->Beendet());
    QVERIFY(GlobaleDaten::AutoBeenden);
    QVERIFY(!vorher->isVisible());
    QVERIFY(!Projekte::Vorhanden());
    QVERIFY(!ProjektBearbeiten::Vorhanden());
    QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("Projekte")));
    QVERIFY(GlobaleDaten::Datenbank);
}

void TestApp::dokumentOeffnen()
{
    QVERIFY(Starte());
    Database *vorher = GlobaleDaten::Datenbank.get();
    // A request to open another file is refused with the fixed message, and the open database
    // stays the same object.
    QFileOpenEvent e(m_dir.filePath(QStringLiteral("Anderes.rsd")));
    QCoreApplication::sendEvent(App(), &e);
    QCOMPARE(m_prompts->messages(),
             QStringList{QStringLiteral("The assignement to the database is defined in the program.\n\nPlease "
                                        "change the database in the program.\n\nYou find more informtation in "
                                        "the documentation.")});
    QCOMPARE(GlobaleDaten::Datenbank.get(), vorher);
}

void TestApp::graphZweimal()
{
    QVERIFY(Starte());
    QVERIFY(!Menue::Ausfuehren(Befehl::BalkenDokumentiert));
    DokumentiertGraph *g = DokumentiertGraph::Vorhanden();
    QVERIFY(g && g->isVisible());
    QCOMPARE(g->windowTitle(), QStringLiteral("Documented"));
    // 825 x 415 under the menu bar.
    QCOMPARE(g->centralWidget()->size(), QSize(825, 415));
    // Running the command again returns the existing window rather than creating a second one.
    Menue::Ausfuehren(Befehl::BalkenDokumentiert);
    QCOMPARE(DokumentiertGraph::Vorhanden(), g);
    QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("DokumentiertGraph")));
}

void TestApp::papierformat()
{
    QVERIFY(Starte());
    const QPageLayout quer(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(7, 8, 9, 10),
                           QPageLayout::Millimeter);
    m_prompts->answerPageSetup(quer);
    Menue::Ausfuehren(Befehl::AblagePapierformat);
    const QString gespeichert = GlobaleDaten::VorEin->GetPapierformat();
    QVERIFY(!gespeichert.isEmpty());
    // Cancelled: the stored setup stays.
    m_prompts->answerPageSetup(std::nullopt);
    Menue::Ausfuehren(Befehl::AblagePapierformat);
    QCOMPARE(GlobaleDaten::VorEin->GetPapierformat(), gespeichert);
    // The stored setup is what the dialog shows next time.
    QPageLayout gezeigt;
    // Captures the layout the page-setup dialog is given and answers Cancel, so the stored setup
    // is not changed.
    struct Merker : ScriptedPrompts
    {
        QPageLayout *ziel;
        bool pageSetup(QPageLayout &l) override
        {
            *ziel = l;
            return false;
        }
    };
    // m_prompts is released before Merker is created; the check below relies on Merker receiving
    // the page-setup call.
    m_prompts.reset();
    Merker merker;
    merker.ziel = &gezeigt;
    Menue::Ausfuehren(Befehl::AblagePapierformat);
    QCOMPARE(gezeigt.orientation(), QPageLayout::Landscape);
    QVERIFY(gezeigt.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
}

void TestApp::links()
{
    QVERIFY(Starte());
    QList<QUrl> geoeffnet;
    Anbindung::Dienste().OeffneUrl = [&](const QUrl &u) {
        geoeffnet << u;
        return true;
    };
    // Each command opens exactly one URL through the replaced OeffneUrl, giving four in order.
    for (Befehl befehl : {Befehl::QuarnholtWeb, Befehl::MacWelmoWeb, Befehl::QuarnholtMail, Befehl::QuarnholtForum})
        QVERIFY(!Menue::Ausfuehren(befehl));
    QCOMPARE(geoeffnet.size(), 4);
    QVERIFY(geoeffnet[0].toString().endsWith(QStringLiteral("/Seiten/Englisch/english.htm")));
    QVERIFY(geoeffnet[1].toString().endsWith(QStringLiteral("/Seiten/Englisch/Macintosh/MacVosket.htm")));
    QCOMPARE(geoeffnet[2].scheme(), QStringLiteral("mailto"));
    QVERIFY(geoeffnet[2].toString().endsWith(QStringLiteral("?subject=Mac-Vosket")));
    QCOMPARE(geoeffnet[1].host(), geoeffnet[0].host());

    // The addresses are settings.
    QSettings s(Paths::preferencesFile(QStringLiteral("Mac-Vosket (Links).ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("ForumServer"), QStringLiteral("https://forum.anders.example"));
    s.sync();
    Menue::Ausfuehren(Befehl::QuarnholtForum);
    QCOMPARE(geoeffnet.last().host(), QStringLiteral("forum.anders.example"));
    // The setting is removed again so later runs use the built-in addresses.
    s.clear();
}

void TestApp::hilfe()
{
    QVERIFY(Starte());
    Anzeige anzeige;
    Fortschritt::Installiere(&anzeige);
    bool engine = false;
    QStringList seiten;
    // The first help command finds no engine, creates it under the progress window and opens the
    // start page. The second finds the engine and only opens the page again.
    Anbindung::Dienste().HilfeEngineVorhanden = [&] { return engine; };
    Anbindung::Dienste().ErstelleHilfeEngine = [&] { engine = true; };
    Anbindung::Dienste().HilfeStarten = [&](const QString &s) { seiten << s; };
    GlobaleDaten::HelpAvailable = true;
    Menue::Ausfuehren(Befehl::HelpMenueMacVosketHilfe);
    Menue::Ausfuehren(Befehl::HelpMenueMacVosketHilfe);
    // The engine is made once, under the progress window.
    QCOMPARE(anzeige.texte, QStringList{QStringLiteral("Initilize Help...")});
    QCOMPARE(seiten, (QStringList{QStringLiteral("001-Einleitung.html"), QStringLiteral("001-Einleitung.html")}));
}

void TestApp::hilfeFortschrittSchliesst()
{
    // With the real progress window: it is gone once the help is open.
    QVERIFY(Starte());
    // The real progress window is used here, and no visible top-level named "Fortschritt" may
    // remain after help opens.
    FortschrittFenster::Installiere();
    Anbindung::Dienste().HilfeEngineVorhanden = [] { return false; };
    Anbindung::Dienste().ErstelleHilfeEngine = [] {};
    Anbindung::Dienste().HilfeStarten = [](const QString &) {};
    GlobaleDaten::HelpAvailable = true;
    Menue::Ausfuehren(Befehl::HelpMenueMacVosketHilfe);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!(w->objectName() == QLatin1String("Fortschritt") && w->isVisible()), "progress window still shown");
}

int main(int argc, char **argv)
{
    // The program gets a file on its command line, as the desktop's "Open
    // with" gives it; the test framework gets its own arguments.
    std::vector<char *> argumente(argv, argv + argc);
    // A writable char array, because argv entries are char *, not const char *.
    char datei[] = "/tmp/Aus dem Finder.rsd";
    argumente.push_back(datei);
    int anzahl = int(argumente.size());
    app programm(anzahl, argumente.data());
    TestApp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app.moc"
