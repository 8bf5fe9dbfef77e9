#include "ProjektTestDaten.h"
#include "core/DBSchema.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "support/EigenerServer.h"
#include "support/ScriptedPrompts.h"
#include "util/Clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace EditorTestDb;
using ProjektTestDaten::Fenster;
using ProjektTestDaten::Titel;
using ProjektTestDaten::Warte;

// The edit window when the database server restarts or goes away while it
// is open, on a server of the test's own that the test stops and starts.
class TestEditorServerNeustart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EigenerServer> m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;

    static void ok() { Fenster()->findChild<QPushButton *>(QStringLiteral("OK"))->click(); }

    // The window with the title typed: a new item, or item "600" changed.
    static QString oeffne(bool aendern)
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        if (aendern)
            f->SetzeAendern(QStringLiteral("600"), 0);
        else
            f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        Titel()->setText(QStringLiteral("Getippt"));
        return aendern ? QStringLiteral("600") : f->ProjektID();
    }

    static void modi()
    {
        QTest::addColumn<bool>("aendern");
        QTest::newRow("insert") << false;
        QTest::newRow("change") << true;
    }

    static QString titelVon(const QString &id)
    {
        return Wert(QStringLiteral("select Titel from Projekte where ID = ?"), {id}).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<EigenerServer>();
        if (!m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
    }

    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        QString fehler;
        GlobaleDaten::Datenbank = Database::connectServer(m_server->Parameter(), &fehler);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(fehler));
        QVERIFY(TestDb::clearServer(Db()));
        for (const QString &s : DBSchema::Anweisungen(Database::Engine::PostgreSQL))
            QVERIFY2(Db().exec(s), qPrintable(Db().errorText()));
        GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        GlobaleDaten::VorEin->SetDatumFormat(0);
        GlobaleDaten::FensterStatusSpeichern = true;
        QVERIFY(ProjektTestDaten::Kategorien());
        ProjektTestDaten::Ersteller();
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), Clock::now()));
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        m_server->Starte(); // a test that failed while it was stopped
        ProjektTestDaten::Schliesse(m_prompts);
    }

    // The server restarted while the window was open: OK stores as if
    // nothing had happened.
    void speichernNachNeustart_data() { modi(); }
    void speichernNachNeustart()
    {
        QFETCH(bool, aendern);
        const QString id = oeffne(aendern);
        QVERIFY(m_server->Stoppe());
        QVERIFY(m_server->Starte());
        ok();
        Warte();
        QCOMPARE(m_prompts->messages(), QStringList());
        QVERIFY(!Fenster());
        QCOMPARE(titelVon(id), QStringLiteral("Getippt"));
    }

    // While the server is away OK says so and the window keeps what was
    // typed; once the server is back, OK stores it.
    void speichernWaehrendServerWeg_data() { modi(); }
    void speichernWaehrendServerWeg()
    {
        QFETCH(bool, aendern);
        const QString id = oeffne(aendern);
        QVERIFY(m_server->Stoppe());
        ok();
        Warte();
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral(
                     "The server cannot be reached: the connection to the database server was lost and could not "
                     "be made again, so the item was not stored.\n\nYour entries are kept in this window. Please "
                     "try again later: OK stores them once the server is running again.")});
        QVERIFY(Fenster() && Fenster()->isVisible());
        QCOMPARE(Titel()->text(), QStringLiteral("Getippt"));

        QVERIFY(m_server->Starte());
        ok();
        Warte();
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(!Fenster());
        QCOMPARE(titelVon(id), QStringLiteral("Getippt"));
        QCOMPARE(Wert(QStringLiteral("select count(*) from Projekte")).toInt(), aendern ? 1 : 2);
    }
};

QTEST_MAIN(TestEditorServerNeustart)
#include "tst_editorserverneustart.moc"
