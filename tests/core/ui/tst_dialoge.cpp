// The choose-database window, the server login and the about box.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ui/About.h"
#include "core/ui/ServerEingabe.h"
#include "core/ui/WaehleDB.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A database file with the program's tables.
QString NeueDatei(const QTemporaryDir &dir, const QString &name)
{
    const QString pfad = dir.filePath(name);
    // Creating the file or laying down the program's tables can fail. Either failure returns an
    // empty string, which every caller checks with isEmpty before using the path.
    auto db = Database::createLocal(pfad);
    if (!db || !DBAnlegen::MitDatenbank(*db))
        return QString();
    // The connection is closed before returning, so the file is not held by another connection
    // when the dialog opens it. waehleDBOeffnenInBenutzung shows that an open, uncommitted writer
    // makes the dialog refuse the file.
    db->close();
    return pfad;
}

// findChild returns null when no push button has that object name. The callers click the result
// without checking, so the names used in the tests must match the dialog's buttons exactly.
QPushButton *Knopf(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

// The host keeps its spaces so that serverEingabeOK can show the values pass through untrimmed.
// The password literal is what waehleDBServerNichtErreichbar checks never appears in a message.
// Only the port varies per test.
ServerLogin Login(const QString &port)
{
    ServerLogin l;
    l.name = QStringLiteral("projekte");
    l.host = QStringLiteral(" db.example ");
    l.port = port;
    l.user = QStringLiteral("anna");
    l.password = QStringLiteral("geheim");
    return l;
}

} // namespace

class TestDialoge : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void waehleDBZeigtTypen();
    void waehleDBBeendenUndSchliessen_data();
    void waehleDBBeendenUndSchliessen();
    void waehleDBNeuLokal();
    void waehleDBNeuAbgebrochen();
    void waehleDBOeffnenLokal();
    void waehleDBOeffnenUngueltig();
    void waehleDBOeffnenInBenutzung();
    void waehleDBServerNichtErreichbar();

    void serverEingabeZeigtWerte();
    void serverEingabeOK();
    void serverEingabePort_data();
    void serverEingabePort();
    void serverEingabeAbbrechen();

    void aboutVersion();
    void aboutSplash();

private:
    // A single temporary directory serves every test of the run. Each test uses its own file name,
    // so no test meets another's database.
    QTemporaryDir m_dir;
};

void TestDialoge::init()
{
    // The global state is reset before and after each test. Otherwise an open Datenbank or a set
    // ForceQuit from one test would change the next.
    GlobaleDaten::Zuruecksetzen();
}

void TestDialoge::cleanup()
{
    GlobaleDaten::Zuruecksetzen();
}

void TestDialoge::waehleDBZeigtTypen()
{
    WaehleDB w;
    auto *typ = w.findChild<QComboBox *>(QStringLiteral("Typ"));
    QVERIFY(typ);
    // The choice offers exactly two kinds, a local file and a server, and starts on the local one.
    QCOMPARE(typ->count(), 2);
    QCOMPARE(typ->itemText(0), QStringLiteral("Local database (Standard)"));
    QCOMPARE(typ->itemText(1), QStringLiteral("PostgreSQL-Server"));
    QCOMPARE(typ->currentIndex(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Choose database"));
    QCOMPARE(w.size(), QSize(513, 270));
    // A freshly built window has not asked to quit. Only the three exits tested next set this.
    QVERIFY(!w.ProgBeenden());
}

void TestDialoge::waehleDBBeendenUndSchliessen_data()
{
    // weg picks the exit: 0 clicks the Quit button, 1 closes the window, 2 presses Escape.
    QTest::addColumn<int>("weg");
    QTest::newRow("Quit button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void TestDialoge::waehleDBBeendenUndSchliessen()
{
    QFETCH(int, weg);
    ScriptedPrompts prompts;
    WaehleDB w;
    w.show();
    // The test waits until the window is really on screen, up to the shared time limit, so the
    // close and the key press reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(&w, Frist::Ms()));
    if (weg == 0)
        Knopf(&w, "Beenden")->click();
    else if (weg == 1)
        w.close();
    else
        QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    // Every exit has the same outcome. The window reports the quit, sets the global ForceQuit and
    // ends rejected.
    QVERIFY(w.ProgBeenden());
    QVERIFY(GlobaleDaten::ForceQuit);
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestDialoge::waehleDBNeuLokal()
{
    ScriptedPrompts prompts;
    const QString pfad = m_dir.filePath(QStringLiteral("Neu.rsd"));
    // The scripted save dialog answers with this path. The dialog then creates the database there
    // and accepts.
    prompts.answerSaveFile(pfad);
    WaehleDB w;
    w.show();
    Knopf(&w, "Neu")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.ProgBeenden());
    QVERIFY(!GlobaleDaten::ForceQuit);
    QVERIFY(GlobaleDaten::Datenbank && GlobaleDaten::Datenbank->isOpen());
    // The stored path is compared with the absolute form, so the dialog keeps absolute paths even
    // if it is given another form.
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(pfad).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // The first prompt recorded is the save dialog, and its text is the proposed file name.
    QCOMPARE(prompts.asked().first().text, QStringLiteral("Projects.rsd"));
}

void TestDialoge::waehleDBNeuAbgebrochen()
{
    ScriptedPrompts prompts;
    // An empty answer stands for a cancelled save dialog. The window stays open and no database is
    // set.
    prompts.answerSaveFile(QString());
    WaehleDB w;
    w.show();
    Knopf(&w, "Neu")->click();
    QVERIFY(w.isVisible());
    QVERIFY(!w.ProgBeenden());
    QVERIFY(!GlobaleDaten::Datenbank);
}

void TestDialoge::waehleDBOeffnenLokal()
{
    const QString alt = NeueDatei(m_dir, QStringLiteral("Alt.rsd"));
    const QString neu = NeueDatei(m_dir, QStringLiteral("Offen.rsd"));
    QVERIFY(!alt.isEmpty() && !neu.isEmpty());
    // A database that is set is committed and closed first.
    GlobaleDaten::Datenbank = Database::openLocal(alt);
    // The row is inserted but not committed. Finding it again through a later connection proves
    // that choosing another file committed it first.
    GlobaleDaten::Datenbank->insert(QStringLiteral("Voreinstellung"),
                                    {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                    {QStringLiteral("Probe"), 1, QStringLiteral("x")});

    ScriptedPrompts prompts;
    prompts.answerOpenFile(neu);
    WaehleDB w;
    w.show();
    Knopf(&w, "Auswaehlen")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(GlobaleDaten::Datenbank->path(), QFileInfo(neu).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankPfad, QFileInfo(neu).absoluteFilePath());
    QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
    // The open dialog is asked with this text, recorded as the first prompt.
    QCOMPARE(prompts.asked().first().text, QStringLiteral("Datenbank;Datenbank (Version 1)"));

    // A separate connection on the old file sees the row only if the earlier connection committed
    // before closing.
    auto pruefe = Database::openLocal(alt);
    QSqlQuery q = pruefe->select(QStringLiteral("select Wert from Voreinstellung where Feld = ?"),
                                 {QStringLiteral("Probe")});
    QVERIFY(q.next());
}

void TestDialoge::waehleDBOeffnenUngueltig()
{
    // The file holds plain bytes, so opening it as a database must fail.
    QFile kaputt(m_dir.filePath(QStringLiteral("Kaputt.rsd")));
    QVERIFY(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("no database at all");
    kaputt.close();

    ScriptedPrompts prompts;
    // Two answers are queued, one for each click: the broken file first, then an empty answer that
    // cancels the second open dialog.
    prompts.answerOpenFile(kaputt.fileName());
    prompts.answerOpenFile(QString());
    WaehleDB w;
    w.show();
    Knopf(&w, "Auswaehlen")->click();
    QVERIFY(w.isVisible());
    // The converter's message about the file comes first.
    QCOMPARE(prompts.messages().size(), 2);
    QCOMPARE(prompts.messages().last(), QStringLiteral("You selected no valid database."));
    QVERIFY(!GlobaleDaten::Datenbank);
    // A cancelled open dialog leaves the window open too.
    Knopf(&w, "Auswaehlen")->click();
    QVERIFY(w.isVisible());
    QVERIFY(!w.ProgBeenden());
}

void TestDialoge::waehleDBOeffnenInBenutzung()
{
    // Another program holds the file: its writes are not committed yet.
    const QString pfad = NeueDatei(m_dir, QStringLiteral("InBenutzung.rsd"));
    QVERIFY(!pfad.isEmpty());
    // This second connection keeps an uncommitted insert, so the file counts as in use while the
    // dialog tries to open it.
    auto anderes = Database::openLocal(pfad);
    QVERIFY(anderes);
    QVERIFY(anderes->insert(QStringLiteral("Voreinstellung"),
                            {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                            {QStringLiteral("Probe"), 1, QStringLiteral("x")}));

    ScriptedPrompts prompts;
    prompts.answerOpenFile(pfad);
    WaehleDB w;
    w.show();
    Knopf(&w, "Auswaehlen")->click();
    QVERIFY(w.isVisible());
    // Exactly one message is shown, and nothing about the file is changed.
    QCOMPARE(prompts.messages(),
             QStringList{QStringLiteral("The database is in use by another program.\n\nMac-Vosket cannot open it at "
                                        "the same time; nothing in it was changed. Please quit the other program "
                                        "first.")});
    QVERIFY(!GlobaleDaten::Datenbank);
    QVERIFY(!w.ProgBeenden());
    // The other connection can still commit afterwards, so the dialog's attempt left its pending
    // work intact.
    QVERIFY(anderes->commit());
}

void TestDialoge::waehleDBServerNichtErreichbar()
{
    ScriptedPrompts prompts;
    // Port 1 on the loopback address is expected to refuse the connection. The same login is
    // queued twice, once for Neu and once for Auswaehlen, because the server kind is selected.
    ServerLogin l = Login(QStringLiteral("1"));
    l.host = QStringLiteral("127.0.0.1");
    prompts.answerServerLogin(l);
    prompts.answerServerLogin(l);
    WaehleDB w;
    w.show();
    w.findChild<QComboBox *>(QStringLiteral("Typ"))->setCurrentIndex(1);
    Knopf(&w, "Neu")->click();
    QVERIFY(w.isVisible());
    Knopf(&w, "Auswaehlen")->click();
    QVERIFY(w.isVisible());
    QCOMPARE(prompts.messages().size(), 2);
    // Each failure message hides the password behind eight asterisks and never contains the
    // password itself.
    for (const QString &m : prompts.messages()) {
        QVERIFY(m.startsWith(QStringLiteral("Error connecting Server")));
        QVERIFY(m.contains(QStringLiteral("Password: ********")));
        QVERIFY(!m.contains(QStringLiteral("geheim")));
    }
    QVERIFY(!GlobaleDaten::Datenbank);
}

void TestDialoge::serverEingabeZeigtWerte()
{
    ServerEingabe d(Login(QString()));
    QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Name"))->text(), QStringLiteral("projekte"));
    // An empty port is shown as 0.
    QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Port"))->text(), QStringLiteral("0"));
    auto *passwort = d.findChild<QLineEdit *>(QStringLiteral("Passwort"));
    QCOMPARE(passwort->text(), QStringLiteral("geheim"));
    // The password field echoes no characters.
    QCOMPARE(passwort->echoMode(), QLineEdit::Password);
    // All five fields limit input to 250 characters.
    for (const char *name : {"Name", "Host", "Port", "User", "Passwort"})
        QCOMPARE(d.findChild<QLineEdit *>(QString::fromLatin1(name))->maxLength(), 250);
    QCOMPARE(d.windowTitle(), QStringLiteral("Enter Server data"));
    // The dialog has no close button, so it can only be left with OK or by cancelling.
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
}

void TestDialoge::serverEingabeOK()
{
    ScriptedPrompts prompts;
    ServerEingabe d(Login(QStringLiteral("5432")));
    d.show();
    auto *user = d.findChild<QLineEdit *>(QStringLiteral("User"));
    user->clear();
    QTest::keyClicks(user, QStringLiteral(" bert "));
    // Return in a field acts as OK, as the hidden dialog and the set flag show.
    QTest::keyClick(user, Qt::Key_Return);
    QVERIFY(d.GetOKGedrueckt());
    QVERIFY(!d.isVisible());
    const ServerLogin w = d.GetWerte();
    // Taken as typed: nothing trimmed.
    QCOMPARE(w.user, QStringLiteral(" bert "));
    QCOMPARE(w.host, QStringLiteral(" db.example "));
    QCOMPARE(w.port, QStringLiteral("5432"));
    QCOMPARE(w.password, QStringLiteral("geheim"));
    QVERIFY(prompts.messages().isEmpty());
}

void TestDialoge::serverEingabePort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("angenommen");
    // Ports from 0 to 65535 and an empty field are accepted. A port above the range or a negative
    // one brings one message and leaves the dialog open.
    QTest::newRow("5432") << "5432" << true;
    QTest::newRow("0 default") << "0" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("65535") << "65535" << true;
    QTest::newRow("65536") << "65536" << false;
    QTest::newRow("-5") << "-5" << false;
}

void TestDialoge::serverEingabePort()
{
    QFETCH(QString, port);
    QFETCH(bool, angenommen);
    ScriptedPrompts prompts;
    ServerEingabe d(Login(QStringLiteral("1")));
    d.show();
    d.findChild<QLineEdit *>(QStringLiteral("Port"))->setText(port);
    Knopf(&d, "OK")->click();
    // The OK flag, the visibility and the message count are all decided by whether the port was
    // accepted.
    QCOMPARE(d.GetOKGedrueckt(), angenommen);
    QCOMPARE(d.isVisible(), !angenommen);
    QCOMPARE(prompts.messages().size(), angenommen ? 0 : 1);
}

void TestDialoge::serverEingabeAbbrechen()
{
    ServerLogin werte = Login(QStringLiteral("5432"));
    ServerEingabe d(werte);
    d.show();
    d.findChild<QLineEdit *>(QStringLiteral("Name"))->setText(QStringLiteral("anders"));
    // Escape discards the edit: GetWerte still returns the values the dialog was built with.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.GetOKGedrueckt());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.GetWerte().name, QStringLiteral("projekte"));
}

void TestDialoge::aboutVersion()
{
    // The expected text shows the patch number only when it is at least 1. For example, 2, 5, 0
    // gives "Version 2.5", while 2, 5, 3 gives "Version 2.5.3".
    const QString v = QStringLiteral("Version %1.%2").arg(MACVOSKET_VERSION_MAJOR).arg(MACVOSKET_VERSION_MINOR)
                      + (MACVOSKET_VERSION_PATCH >= 1 ? QStringLiteral(".%1").arg(MACVOSKET_VERSION_PATCH)
                                                      : QString());
    QCOMPARE(About::VersionText(Qt::NoModifier), v);
    // Alt or Control adds a hyphen and the non-release number. Shift and no modifier leave the
    // plain version.
    const QString mitNummer = v + QLatin1Char('-') + QString::number(About::NichtReleaseNummer());
    QCOMPARE(About::VersionText(Qt::AltModifier), mitNummer);
    QCOMPARE(About::VersionText(Qt::ControlModifier), mitNummer);
    QCOMPARE(About::VersionText(Qt::ShiftModifier), v);
    QVERIFY(About::CopyrightText().endsWith(About::LangeVersion().right(4) + QStringLiteral(" Quarn Holt")));
}

void TestDialoge::aboutSplash()
{
    // Instanz returns the same object on every call while it exists.
    About *a = About::Instanz();
    QCOMPARE(About::Instanz(), a);
    a->show();
    auto *ok = a->findChild<QPushButton *>(QStringLiteral("OK"));
    auto *start = a->findChild<QLabel *>(QStringLiteral("StartText"));
    QVERIFY(ok->isVisible());
    // In its normal mode the box shows OK and hides the start text. Of the two font labels, only
    // SchriftMac is visible.
    QVERIFY(!start->isVisible());
    QVERIFY(a->findChild<QLabel *>(QStringLiteral("SchriftMac"))->isVisible());
    QVERIFY(!a->findChild<QLabel *>(QStringLiteral("SchriftWin"))->isVisible());
    // SetzeStart turns the box into a start screen: the OK button is hidden and the start text
    // appears.
    a->SetzeStart();
    QVERIFY(!ok->isVisible());
    QVERIFY(start->isVisible());
    QCOMPARE(start->text(), QStringLiteral("Starting..."));
    a->close();
    // Closing the box ends the instance, so Vorhanden reports false.
    FRIST_VERIFY(!About::Vorhanden());
}

// QTEST_MAIN builds the application and runs every private slot in order. The moc include is
// needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(TestDialoge)
#include "tst_dialoge.moc"
