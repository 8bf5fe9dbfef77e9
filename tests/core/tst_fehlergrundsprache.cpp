// The reasons of failures under a German locale: libpq translates its own
// messages by the program's LC_MESSAGES and the server its messages by its
// lc_messages, so nothing that tells a failure may read their texts. The
// test runs under LANG=de_DE.UTF-8 (scripts/install-deps makes the locale)
// against a server of its own whose lc_messages is German, and fails when
// the locale is missing.
#include "core/DBAktualisieren.h"
#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "support/EigenerServer.h"
#include "support/ScriptedPrompts.h"

#include <QTcpServer>
#include <QtTest>

#include <clocale>
#include <memory>

class TestFehlerGrundSprache : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EigenerServer> m_server;

    // The engine's text is German: it holds the German word expected of it,
    // and none of the English words the reasons were once found by (with
    // them in the texts, the test would show nothing).
    static void PruefeDeutsch(const QString &text, const QString &deutsch)
    {
        QVERIFY2(text.contains(deutsch), qPrintable(QStringLiteral("no \"%1\" in: %2").arg(deutsch, text)));
        for (const char *englisch :
             {"password authentication failed", "does not exist", "Connection refused", "could not translate host name",
              "server closed the connection", "terminating connection", "no connection to the server"}) {
            QVERIFY2(!text.contains(QLatin1String(englisch), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("not German: ") + text));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray sprache = std::setlocale(LC_MESSAGES, nullptr);
        QVERIFY2(sprache.startsWith("de_DE"),
                 qPrintable(QStringLiteral("the locale de_DE.UTF-8 is missing (scripts/install-deps makes it); "
                                           "LC_MESSAGES is ")
                            + QString::fromLatin1(sprache)));
        m_server = std::make_unique<EigenerServer>(QStringList{QStringLiteral("lc_messages=de_DE.UTF-8")});
        // Only where the test may not run a server as postgres is that
        // skipped; a server that does not start with German messages fails.
        if (!m_server->Bereit() && geteuid() == 0)
            QFAIL(qPrintable(QStringLiteral("the German server did not start: ") + m_server->Grund()));
    }

    void cleanup() { GlobaleDaten::Zuruecksetzen(); }

    // A connection that cannot be made: the message shows the values and,
    // below them, why; a password that is wanted and was not given opens
    // the login at start.
    void verbindungScheitert_data()
    {
        QTest::addColumn<QString>("was"); // what is wrong with the values
        QTest::addColumn<QString>("grund");
        QTest::addColumn<bool>("passwort");
        // A word of the German text the failure gets from libpq or the server.
        QTest::addColumn<QString>("deutsch");
        const QString abgewiesen = QStringLiteral("The server refused the user name or the password.");
        QTest::newRow("wrong password") << "password" << abgewiesen << false << "Passwort-Authentifizierung";
        QTest::newRow("unknown user") << "user" << abgewiesen << false << "Passwort-Authentifizierung";
        QTest::newRow("no password given") << "no password" << "The server needs a password." << true
                                           << "fehlgeschlagen";
        QTest::newRow("no such database") << "database" << "The server has no database of that name." << false
                                          << "existiert";
        QTest::newRow("no server at the port") << "port" << "No database server answers at that host and port."
                                               << false << "Verbindungsaufbau";
        QTest::newRow("unknown host name") << "host" << "The host name cannot be found." << false << "Hostnamen";
    }

    void verbindungScheitert()
    {
        QFETCH(QString, was);
        QFETCH(QString, grund);
        QFETCH(bool, passwort);
        QFETCH(QString, deutsch);
        const bool ohneServer = was == QLatin1String("port") || was == QLatin1String("host");
        if (!ohneServer && !m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
        ServerParams p = m_server->Bereit() ? m_server->Parameter() : ServerParams{};
        if (ohneServer) {
            p.name = QStringLiteral("mvtest");
            p.user = QStringLiteral("mvtest");
            p.password = QStringLiteral("geheim");
            p.host = QStringLiteral("127.0.0.1");
        }
        if (was == QLatin1String("password")) {
            p.password = QStringLiteral("falsch");
        } else if (was == QLatin1String("user")) {
            p.user = QStringLiteral("niemand_hier");
        } else if (was == QLatin1String("no password")) {
            p.password.clear();
        } else if (was == QLatin1String("database")) {
            p.name = QStringLiteral("keine_datenbank");
        } else if (was == QLatin1String("port")) {
            QTcpServer frei;
            QVERIFY(frei.listen(QHostAddress::LocalHost));
            p.port = frei.serverPort();
            frei.close();
        } else {
            p.host = QStringLiteral("kein-rechner.invalid");
        }

        ServerVerbindung::Fehlschlag fehler;
        QVERIFY(!ServerVerbindung::Verbinde(p, &fehler));
        PruefeDeutsch(fehler.text, deutsch);
        QCOMPARE(ServerVerbindung::BrauchtPasswort(p, fehler), passwort);

        ScriptedPrompts prompts;
        QVERIFY(!ServerVerbindung::VerbindeMitMeldung(p));
        QCOMPARE(prompts.messages().size(), 1);
        const QString meldung = prompts.messages().first();
        QVERIFY2(meldung.startsWith(QStringLiteral("Error connecting Server\n\n")), qPrintable(meldung));
        QVERIFY2(meldung.endsWith(QStringLiteral("\n\n") + grund), qPrintable(meldung));
    }

    // The server goes away while a change is made: the connection's state
    // tells it, whatever the words.
    void verbindungBrichtAb()
    {
        if (!m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
        QString fehler;
        auto db = Database::connectServer(m_server->Parameter(), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->exec(QStringLiteral("create table if not exists Probe (Wert varchar)")));
        {
            Database::Work arbeit(*db);
            QVERIFY(arbeit.isActive());
            QVERIFY(m_server->Stoppe());
            QVERIFY(!db->exec(QStringLiteral("insert into Probe values (?)"), {QStringLiteral("x")}));
            PruefeDeutsch(db->errorText(), QStringLiteral("Verbindung"));
        }
        QCOMPARE(FehlerGrund::Text(*db), QStringLiteral("The connection to the database server was lost."));
        QCOMPARE(FehlerGrund::AusfallVon(*db), FehlerGrund::Ausfall::ServerWeg);
        QVERIFY(m_server->Starte());
        QVERIFY(db->reconnect());
    }

    // A refusal of the server is read from its SQLSTATE, not its words:
    // here a database that takes no changes.
    void serverNimmtNichts()
    {
        if (!m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
        QString fehler;
        auto db = Database::connectServer(m_server->Parameter(), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->exec(QStringLiteral("set default_transaction_read_only = on")));
        QVERIFY(!db->exec(QStringLiteral("create table Nie (Wert varchar)")));
        PruefeDeutsch(db->errorText(), QStringLiteral("Read-Only-Transaktion"));
        QVERIFY2(!db->errorText().contains(QLatin1String("read-only transaction")), qPrintable(db->errorText()));
        QCOMPARE(FehlerGrund::Text(*db), QStringLiteral("The database server accepts no changes (read-only)."));
    }
};

QTEST_GUILESS_MAIN(TestFehlerGrundSprache)
#include "tst_fehlergrundsprache.moc"
