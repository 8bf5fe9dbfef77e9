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

// The edit window's store on a server that stops at each statement of the
// store in turn (the server of the test's own, stopped from the database's
// statement hook right before the statement runs), with the main window
// open as in the program: whatever the moment, the window tells the store
// as it went (stored; not stored; or, where the commit itself was cut,
// that it cannot tell), and once the server is back the next OK stores the
// item once, or finds it stored and says so.
class TestServerSpeichern : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EigenerServer> m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    bool m_gestoppt = false;

    static void ok() { Fenster()->findChild<QPushButton *>(QStringLiteral("OK"))->click(); }

    static QString titelVon(const QString &id)
    {
        return Wert(QStringLiteral("select Titel from Projekte where ID = ?"), {id}).toString();
    }

    // The kinds of message a store may give.
    enum class Meldung { Keine, NichtGespeichert, Ungewiss, SchonGespeichert, Andere };
    static Meldung art(const QStringList &meldungen)
    {
        if (meldungen.isEmpty())
            return Meldung::Keine;
        const QString &m = meldungen.last();
        if (m.contains(QLatin1String("cannot be told whether it was stored")))
            return Meldung::Ungewiss;
        if (m.contains(QLatin1String("so the item was not stored")) || m.contains(QLatin1String("so it was not stored")))
            return Meldung::NichtGespeichert;
        if (m.startsWith(QLatin1String("The item had already been stored")))
            return Meldung::SchonGespeichert;
        return Meldung::Andere;
    }

    // The program on the test's server with item 600 and the main window.
    void richteEin()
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
        Projekte::Instanz();
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void raeume()
    {
        Database::setStatementHook({});
        if (m_gestoppt)
            m_gestoppt = !m_server->Starte();
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
        ProjektTestDaten::Schliesse(m_prompts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<EigenerServer>();
        if (!m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
    }

    void cleanup() { raeume(); }

    void anJederAnweisung_data()
    {
        QTest::addColumn<bool>("aendern");
        QTest::newRow("insert") << false;
        QTest::newRow("change") << true;
    }

    void anJederAnweisung()
    {
        QFETCH(bool, aendern);
        QStringList protokoll;
        for (int n = 1;; ++n) {
            richteEin();
            ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
            if (aendern)
                f->SetzeAendern(QStringLiteral("600"), 0);
            else
                f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
            f->show();
            const QString id = aendern ? QStringLiteral("600") : f->ProjektID();
            Titel()->setText(QStringLiteral("Getippt"));
            int zaehler = 0;
            QString anweisung;
            Database::setStatementHook([&](const QString &sql) {
                if (++zaehler == n) {
                    anweisung = sql.simplified().left(60);
                    m_gestoppt = m_server->Stoppe();
                }
            });
            ok();
            Warte();
            Database::setStatementHook({});
            const QStringList meldungen = m_prompts->messages();
            const bool offen = Fenster() != nullptr;
            if (m_gestoppt) {
                QVERIFY(m_server->Starte());
                m_gestoppt = false;
            }
            if (zaehler < n) {
                raeume();
                break; // the store ran fewer statements
            }
            const bool gespeichert = titelVon(id) == QLatin1String("Getippt");
            const Meldung erste = art(meldungen);
            protokoll << QStringLiteral("%1 %2: stored %3, message %4 %5")
                             .arg(n)
                             .arg(anweisung)
                             .arg(gespeichert)
                             .arg(int(erste))
                             .arg(meldungen.join(QLatin1Char('|')).left(120));
            const QString wo = QStringLiteral("server stopped before statement %1 (%2)").arg(n).arg(anweisung);
            QVERIFY2(offen == (erste != Meldung::Keine), qPrintable(wo));
            if (gespeichert)
                QVERIFY2(erste == Meldung::Keine || erste == Meldung::Ungewiss, qPrintable(wo + meldungen.join('|')));
            else
                QVERIFY2(erste == Meldung::NichtGespeichert || erste == Meldung::Ungewiss,
                         qPrintable(wo + meldungen.join('|')));
            if (offen) {
                ok();
                Warte();
                const QStringList danach = m_prompts->messages().mid(meldungen.size());
                QVERIFY2(!Fenster(), qPrintable(wo + danach.join('|')));
                QCOMPARE(art(danach), gespeichert ? Meldung::SchonGespeichert : Meldung::Keine);
                QCOMPARE(titelVon(id), QStringLiteral("Getippt"));
            }
            QCOMPARE(Anzahl(QStringLiteral("Projekte")), aendern ? 1 : 2);
            raeume();
        }
        qInfo("%s", qPrintable(protokoll.join(QLatin1Char('\n'))));
        QVERIFY(protokoll.size() > 5);
    }

    // The commit reaches the server and is committed, and the server stops
    // before its answer comes back: the window cannot tell whether the item
    // was stored and says so. Once the server is back, the next OK finds the
    // item stored and says so, storing only what was typed since; never a
    // second copy, a false question or a failure.
    void nachDemCommit_data()
    {
        QTest::addColumn<bool>("aendern");
        QTest::addColumn<bool>("weiter"); // the text typed before the next OK
        QTest::newRow("insert") << false << false;
        QTest::newRow("insert, more typed") << false << true;
        QTest::newRow("change") << true << false;
        QTest::newRow("change, more typed") << true << true;
    }

    void nachDemCommit()
    {
        QFETCH(bool, aendern);
        QFETCH(bool, weiter);
        richteEin();
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        if (aendern)
            f->SetzeAendern(QStringLiteral("600"), 0);
        else
            f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        const QString id = aendern ? QStringLiteral("600") : f->ProjektID();
        Titel()->setText(QStringLiteral("Getippt"));
        bool committet = false;
        Database::setStatementHook([&](const QString &sql) {
            if (committet || !sql.startsWith(QLatin1String("COMMIT")))
                return;
            // The server commits the store's transaction; its answer never
            // comes back.
            QSqlQuery commit(Db().connection());
            committet = commit.exec(QStringLiteral("COMMIT"));
            m_gestoppt = m_server->Stoppe();
        });
        ok();
        Warte();
        Database::setStatementHook({});
        QVERIFY(committet);
        QVERIFY(m_gestoppt);
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(art(m_prompts->messages()), Meldung::Ungewiss);
        QVERIFY(Fenster() == f);
        QVERIFY(m_server->Starte());
        m_gestoppt = false;
        QCOMPARE(titelVon(id), QStringLiteral("Getippt"));

        if (weiter)
            f->findChild<QPlainTextEdit *>(QStringLiteral("Text"))->setPlainText(QStringLiteral("danach"));
        ok();
        Warte();
        QCOMPARE(m_prompts->messages().size(), 2);
        QCOMPARE(m_prompts->messages().last(),
                 QStringLiteral("The item had already been stored: the store during which the connection to the "
                                "database server was lost had gone through."));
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
    TestServerSpeichern test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverspeichern.moc"
