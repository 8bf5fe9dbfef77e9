#include "ProjektTestDaten.h"
#include "core/DBSchema.h"
#include "editor/ui/DokuControl.h"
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

    // The message of a store while the server is away; knopf: the window's button.
    static QString serverWeg(const char *knopf)
    {
        return QStringLiteral("The server cannot be reached: the connection to the database server was lost and "
                              "could not be made again, so the item was not stored.\n\nYour entries are kept in "
                              "this window. Please try again later: %1 stores them once the server is running "
                              "again.")
            .arg(QLatin1String(knopf));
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
        QCOMPARE(m_prompts->messages(), QStringList{serverWeg(aendern ? "Change" : "Insert")});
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

    // The window was opened for a new item while the server was away (from
    // a main list filtered on the category Beta): no ID could be drawn and
    // the category pop-ups stayed empty. It keeps what is typed; once the
    // server is back, Insert stores the item, with an ID drawn then, the
    // categories the window offers once it can read them (as the filter
    // chose) and the documents added meanwhile.
    void einfuegenOhneServerGeoeffnet_data()
    {
        QTest::addColumn<bool>("vorherGedrueckt"); // Insert was pressed while the server was away
        QTest::addColumn<bool>("notiz");           // a notice was added while the server was away
        QTest::newRow("insert once the server is back") << false << false;
        QTest::newRow("insert while away, then once it is back") << true << false;
        QTest::newRow("a notice added while away") << false << true;
    }

    void einfuegenOhneServerGeoeffnet()
    {
        QFETCH(bool, vorherGedrueckt);
        QFETCH(bool, notiz);
        QVERIFY(m_server->Stoppe());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(2, 0, 0, 0, 0, 0);
        f->show();
        QVERIFY(f->ProjektID().isEmpty());
        Titel()->setText(QStringLiteral("Getippt"));
        if (notiz)
            f->Dokumente()->EinfuegeNotiz(QStringLiteral("Notiz"), QStringLiteral("von unterwegs"));
        if (vorherGedrueckt) {
            ok();
            Warte();
            QCOMPARE(m_prompts->messages(), QStringList{serverWeg("Insert")});
            QVERIFY(Fenster() == f);
        }

        QVERIFY(m_server->Starte());
        ok();
        Warte();
        QCOMPARE(m_prompts->messages().size(), vorherGedrueckt ? 1 : 0);
        QVERIFY(!Fenster());
        QSqlQuery q = Db().select(QStringLiteral("select ID, Kategorie1, Kategorie2, Kategorie3 from Projekte "
                                                 "where Titel = ?"),
                                  {QStringLiteral("Getippt")});
        QVERIFY(q.next());
        const QString id = q.value(0).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(q.value(1).toString(), QStringLiteral("n2"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("n21"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("n211"));
        QVERIFY(!q.next());
        q = Db().select(QStringLiteral("select ID, Titel from Dokumente where MotherID = ?"), {id});
        if (notiz) {
            QVERIFY(q.next());
            QVERIFY(!q.value(0).toString().isEmpty());
            QVERIFY(q.value(0).toString() != id);
            QCOMPARE(q.value(1).toString(), QStringLiteral("Notiz"));
        }
        QVERIFY(!q.next());
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), notiz ? 1 : 0);
    }

    // The window was opened to change item "600" while the server was away:
    // it could not load the item and shows empty fields. Once the server is
    // back, a refresh loads the item into the untouched window; a title
    // typed into the empty window is stored over the item by Change, and
    // every other field stays as stored.
    void aendernOhneServerGeoeffnet_data()
    {
        QTest::addColumn<bool>("getippt"); // a title was typed into the empty window
        QTest::newRow("nothing typed, refreshed") << false;
        QTest::newRow("title typed") << true;
    }

    void aendernOhneServerGeoeffnet()
    {
        QFETCH(bool, getippt);
        QVERIFY(m_server->Stoppe());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        QVERIFY(Titel()->text().isEmpty());
        if (getippt)
            Titel()->setText(QStringLiteral("Getippt"));

        QVERIFY(m_server->Starte());
        if (!getippt) {
            f->Aktualisiere();
            QCOMPARE(Titel()->text(), QStringLiteral("Titel"));
        }
        ok();
        Warte();
        QCOMPARE(m_prompts->messages(), QStringList());
        QVERIFY(!Fenster());
        const ProjektSpeicher::Geladen g = ProjektSpeicher::Lade(Db(), QStringLiteral("600"));
        QCOMPARE(g.anzahl, 1);
        QCOMPARE(g.projekt.Titel, getippt ? QStringLiteral("Getippt") : QStringLiteral("Titel"));
        QCOMPARE(g.projekt.Textfeld, QStringLiteral("Text von Titel"));
        QCOMPARE(g.projekt.Kategorie, (std::array<QString, 5>{"n2", "n21", "n212", "", ""}));
        QCOMPARE(g.projekt.Art, 2);
        QCOMPARE(g.projekt.Ersteller, 4);
        QCOMPARE(g.projekt.Implementiert.date(), QDate(2009, 3, 1));
    }
};

QTEST_MAIN(TestEditorServerNeustart)
#include "tst_editorserverneustart.moc"
