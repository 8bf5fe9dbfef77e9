#include "ProjektTestDaten.h"
#include "core/DBSchema.h"
#include "core/ui/App.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/EigenerServer.h"
#include "support/ScriptedPrompts.h"
#include "util/Clock.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace EditorTestDb;
using ProjektTestDaten::Fenster;
using ProjektTestDaten::Titel;
using ProjektTestDaten::Warte;

// The edit window when the database server restarts or goes away while it
// is open, on a server of the test's own that the test stops and starts
// (also from the database's statement hook, right before a statement of a
// store).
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

    // The kinds of message a store gives.
    enum class Meldung { Keine, NichtGespeichert, Ungewiss, SchonGespeichert, Andere };
    static Meldung art(const QStringList &meldungen)
    {
        if (meldungen.isEmpty())
            return Meldung::Keine;
        const QString &m = meldungen.last();
        if (m.contains(QLatin1String("so it cannot be told whether it was stored")))
            return Meldung::Ungewiss;
        if (m.contains(QLatin1String("so the item was not stored")) || m.contains(QLatin1String("so it was not stored")))
            return Meldung::NichtGespeichert;
        if (m == QLatin1String(kSchonGespeichert))
            return Meldung::SchonGespeichert;
        return Meldung::Andere;
    }

    static constexpr const char *kSchonGespeichert =
        "The item had already been stored: the store during which the connection to the database server was lost "
        "had gone through.";

    // Stops the server; the server runs again at the next cleanup().
    void stoppe()
    {
        m_gestoppt = m_server->Stoppe();
    }

    bool m_gestoppt = false;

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
        GlobaleDaten::AutoBeenden = false;
        App()->ZustandZuruecksetzen();
        QVERIFY(ProjektTestDaten::Kategorien());
        ProjektTestDaten::Ersteller();
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), Clock::now()));
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        Database::setStatementHook({});
        m_server->Starte(); // a test that failed while it was stopped
        m_gestoppt = false;
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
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

    // The server stops right before each statement of a store in turn, with
    // the main window open as in the program (the refresh after the commit,
    // the window's bookkeeping when it closes): whatever the moment, the
    // window tells the store as it went (stored; not stored; or, where the
    // commit itself was cut, that it cannot tell), and once the server is
    // back the next OK stores the item once, or finds it stored and says so.
    void serverHaeltVorJederAnweisung_data() { modi(); }
    void serverHaeltVorJederAnweisung()
    {
        QFETCH(bool, aendern);
        QStringList protokoll;
        for (int n = 1;; ++n) {
            if (n > 1)
                init();
            Projekte::Instanz();
            const QString id = oeffne(aendern);
            int zaehler = 0;
            QString anweisung;
            Database::setStatementHook([&](const QString &sql) {
                if (++zaehler == n) {
                    anweisung = sql.simplified().left(60);
                    stoppe();
                }
            });
            ok();
            Warte();
            Database::setStatementHook({});
            if (zaehler < n) {
                cleanup();
                break; // the store and what follows it ran fewer statements
            }
            const QStringList meldungen = m_prompts->messages();
            const bool offen = Fenster() != nullptr;
            QVERIFY(m_gestoppt && m_server->Starte());
            m_gestoppt = false;
            const bool gespeichert = titelVon(id) == QLatin1String("Getippt");
            const Meldung erste = art(meldungen);
            const QString wo = QStringLiteral("server stopped before statement %1 (%2): ").arg(n).arg(anweisung)
                               + meldungen.join(QLatin1Char('|'));
            protokoll << wo.left(200);
            QVERIFY2(offen == (erste != Meldung::Keine), qPrintable(wo));
            if (gespeichert)
                QVERIFY2(erste == Meldung::Keine || erste == Meldung::Ungewiss, qPrintable(wo));
            else
                QVERIFY2(erste == Meldung::NichtGespeichert || erste == Meldung::Ungewiss, qPrintable(wo));
            if (offen) {
                ok();
                Warte();
                const QStringList danach = m_prompts->messages().mid(meldungen.size());
                QVERIFY2(!Fenster(), qPrintable(wo + QStringLiteral(", then: ") + danach.join(QLatin1Char('|'))));
                QCOMPARE(art(danach), gespeichert ? Meldung::SchonGespeichert : Meldung::Keine);
            }
            QCOMPARE(titelVon(id), QStringLiteral("Getippt"));
            QCOMPARE(Anzahl(QStringLiteral("Projekte")), aendern ? 1 : 2);
            cleanup();
        }
        qInfo("%s", qPrintable(protokoll.join(QLatin1Char('\n'))));
        // The store itself has more than five statements.
        QVERIFY(protokoll.size() > 5);
    }

    // The commit reaches the server and is committed, and the server stops
    // before its answer comes back: the window cannot tell whether the item
    // was stored and says so. Once the server is back, the next OK finds the
    // item stored and says so, storing what was typed since; never a second
    // copy, a false question or a failure.
    void commitOhneAntwort_data()
    {
        QTest::addColumn<bool>("aendern");
        QTest::addColumn<bool>("weiter"); // the text typed before the next OK
        QTest::newRow("insert") << false << false;
        QTest::newRow("insert, more typed") << false << true;
        QTest::newRow("change") << true << false;
        QTest::newRow("change, more typed") << true << true;
    }

    void commitOhneAntwort()
    {
        QFETCH(bool, aendern);
        QFETCH(bool, weiter);
        Projekte::Instanz();
        const QString id = oeffne(aendern);
        bool committet = false;
        Database::setStatementHook([&](const QString &sql) {
            if (committet || !sql.startsWith(QLatin1String("COMMIT")))
                return;
            // The server commits the store's transaction; its answer never
            // comes back.
            QSqlQuery commit(Db().connection());
            committet = commit.exec(QStringLiteral("COMMIT"));
            stoppe();
        });
        ok();
        Warte();
        Database::setStatementHook({});
        QVERIFY(committet && m_gestoppt);
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(art(m_prompts->messages()), Meldung::Ungewiss);
        QVERIFY(Fenster());
        QVERIFY(m_server->Starte());
        m_gestoppt = false;
        QCOMPARE(titelVon(id), QStringLiteral("Getippt"));

        if (weiter)
            Fenster()->findChild<QPlainTextEdit *>(QStringLiteral("Text"))->setPlainText(QStringLiteral("danach"));
        ok();
        Warte();
        QCOMPARE(m_prompts->messages().size(), 2);
        QCOMPARE(art(m_prompts->messages()), Meldung::SchonGespeichert);
        QVERIFY(!Fenster());
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), aendern ? 1 : 2);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("ID = ?"), {id}), 1);
        QCOMPARE(titelVon(id), QStringLiteral("Getippt"));
        QCOMPARE(Wert(QStringLiteral("select Textfeld from Projekte where ID = ?"), {id}).toString(),
                 weiter ? QStringLiteral("danach") : aendern ? QStringLiteral("Text von Titel") : QString());
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestEditorServerNeustart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editorserverneustart.moc"
