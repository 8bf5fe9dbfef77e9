#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "support/EigenerServer.h"

#include <QSqlQuery>
#include <QtTest>

// The server connection when the server restarts or goes away while the
// program runs, on a server of the test's own that the test stops and
// starts.
class TestServerNeustart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EigenerServer> m_server;
    std::unique_ptr<Database> m_db;

    Database &db() { return *m_db; }

    // The values in table t, seen through a connection of its own.
    QStringList gespeichert()
    {
        auto zweite = Database::connectServer(m_server->Parameter());
        if (!zweite)
            return {QStringLiteral("<no connection>")};
        QSqlQuery q = zweite->select(QStringLiteral("select x from t order by x"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    bool schreibeInEinheit(const QString &wert)
    {
        Database::Work arbeit(db());
        return arbeit.isActive() && db().exec(QStringLiteral("insert into t (x) values (?)"), {wert})
               && arbeit.commit();
    }

    bool neustart() { return m_server->Stoppe() && m_server->Starte(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<EigenerServer>();
        if (!m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
    }

    void init()
    {
        QString fehler;
        m_db = Database::connectServer(m_server->Parameter(), &fehler);
        QVERIFY2(m_db, qPrintable(fehler));
        QVERIFY(db().exec(QStringLiteral("drop table if exists t")));
        QVERIFY(db().exec(QStringLiteral("create table t (x VarChar(20))")));
    }

    void cleanup()
    {
        if (m_server && m_server->Bereit())
            m_server->Starte(); // a test that failed while it was stopped
        m_db.reset();
    }

    // After a restart the first action of the program finds the connection
    // broken. A read, or a unit of work at its BEGIN, had nothing on the
    // server yet: it runs on the connection made again. A write outside a
    // unit may have reached the server before the connection broke: it is
    // not run again and says so; the connection is made again all the same.
    void dieErsteAktionNachDemNeustart_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<bool>("gelingt");
        QTest::addColumn<QStringList>("danach");
        QTest::newRow("a read") << "lesen" << true << QStringList();
        QTest::newRow("a unit of work") << "einheit" << true << QStringList{"1"};
        QTest::newRow("a write outside a unit") << "schreiben" << false << QStringList();
    }

    void dieErsteAktionNachDemNeustart()
    {
        QFETCH(QString, aktion);
        QFETCH(bool, gelingt);
        QFETCH(QStringList, danach);
        QVERIFY(neustart());

        bool ok = false;
        if (aktion == QLatin1String("lesen")) {
            QSqlQuery q = db().select(QStringLiteral("select count(*) from t"));
            ok = q.next() && q.value(0).toInt() == 0;
        } else if (aktion == QLatin1String("einheit")) {
            ok = schreibeInEinheit(QStringLiteral("1"));
        } else {
            ok = db().exec(QStringLiteral("insert into t (x) values (?)"), {QStringLiteral("1")});
        }
        QCOMPARE(ok, gelingt);
        if (!gelingt) {
            QVERIFY(db().connectionLost());
            QVERIFY(db().connectionOutcomeUnknown());
        }
        QVERIFY(!db().isDisconnected());
        QCOMPARE(gespeichert(), danach);
        // The session made again keeps the bound for lock waits.
        QSqlQuery q = db().select(QStringLiteral("select current_setting('lock_timeout')"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("5s"));
    }

    // While the server is away every unit of work fails at once and says
    // so; once it is back, the next one works.
    void solangeDerServerWegIst()
    {
        QVERIFY(m_server->Stoppe());
        for (int versuch = 0; versuch < 2; ++versuch) {
            QVERIFY(!schreibeInEinheit(QStringLiteral("weg")));
            QVERIFY(db().connectionLost());
            QVERIFY(!db().connectionOutcomeUnknown());
            QVERIFY(db().isDisconnected());
            QCOMPARE(FehlerGrund::AusfallVon(db()), FehlerGrund::Ausfall::ServerWeg);
        }
        QVERIFY(m_server->Starte());
        QVERIFY2(schreibeInEinheit(QStringLiteral("2")), qPrintable(db().errorText()));
        QCOMPARE(gespeichert(), QStringList{"2"});
    }

    // A restart in the middle of a unit of work: the server dropped the
    // unit's transaction, so nothing of it is stored and every further
    // statement of the unit fails; after the unit has ended the connection
    // is made again and the next unit works.
    void neustartMittenInDerEinheit()
    {
        {
            Database::Work arbeit(db());
            QVERIFY(arbeit.isActive());
            QVERIFY(db().exec(QStringLiteral("insert into t (x) values (?)"), {QStringLiteral("1")}));
            QVERIFY(neustart());
            QVERIFY(!db().exec(QStringLiteral("insert into t (x) values (?)"), {QStringLiteral("2")}));
            QVERIFY(db().connectionLost());
            QVERIFY(!db().connectionOutcomeUnknown());
            QVERIFY(!db().exec(QStringLiteral("insert into t (x) values (?)"), {QStringLiteral("3")}));
            QVERIFY(db().isDisconnected());
            QVERIFY(!arbeit.commit());
        }
        QCOMPARE(FehlerGrund::AusfallVon(db()), FehlerGrund::Ausfall::Unterbrochen);
        QVERIFY(!db().isDisconnected());
        QVERIFY2(schreibeInEinheit(QStringLiteral("4")), qPrintable(db().errorText()));
        QCOMPARE(gespeichert(), QStringList{"4"});
    }
};

QTEST_GUILESS_MAIN(TestServerNeustart)
#include "tst_serverneustart.moc"
