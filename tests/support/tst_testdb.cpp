// The support code gives every server test process a database of its own:
// two processes started at the same moment write to the "same" table
// without seeing each other's rows, and their databases are gone after they
// end.
#include "support/Frist.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

// One worker: fills table Probe with its own mark, slowly, and checks that
// nothing else arrives there. Prints its database's name; 0 when all held.
int worker()
{
    QString error;
    auto db = TestDb::fresh(QString(), &error);
    if (!db) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(error));
        return 2;
    }
    const QString mark = QString::number(QCoreApplication::applicationPid());
    if (!db->exec(QStringLiteral("create table Probe (Wert text)")))
        return 3;
    for (int i = 0; i < 20; ++i) {
        if (!db->exec(QStringLiteral("insert into Probe (Wert) values (?)"), {mark}))
            return 4;
        QThread::msleep(10);
    }
    QSqlQuery q = db->select(QStringLiteral("select count(*) from Probe where Wert <> ?"), {mark});
    if (!q.next() || q.value(0).toInt() != 0)
        return 5;
    q = db->select(QStringLiteral("select count(*) from Probe"));
    if (!q.next() || q.value(0).toInt() != 20)
        return 6;
    q = db->select(QStringLiteral("select current_database()"));
    if (!q.next())
        return 7;
    std::printf("%s\n", qPrintable(q.value(0).toString()));
    return 0;
}

} // namespace

class TestTestDb : public QObject
{
    Q_OBJECT
private slots:
    void eigeneDatenbankJeProzess();
};

void TestTestDb::eigeneDatenbankJeProzess()
{
    if (!TestDb::isServer())
        QSKIP("runs against the server only");
    // This process's own database, made before the workers start: they must
    // not inherit it (each makes its own).
    bool ok = false;
    QString error;
    const ServerParams eigene = TestDb::serverParams(&ok, &error);
    QVERIFY2(ok, qPrintable(error));

    QProcess a, b;
    for (QProcess *p : {&a, &b}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MV_TESTDB_WORKER"), QStringLiteral("1"));
        // A fresh start, as ctest starts each test.
        env.remove(QStringLiteral("MV_TEST_PG_OWN"));
        env.insert(QStringLiteral("MV_PG_DB"), qEnvironmentVariable("MV_TEST_PG_SHARED"));
        p->setProcessEnvironment(env);
    }
    a.start(QCoreApplication::applicationFilePath(), {});
    b.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(a.waitForFinished(Frist::Ms()));
    QVERIFY(b.waitForFinished(Frist::Ms()));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const QString nameA = QString::fromUtf8(a.readAllStandardOutput()).trimmed();
    const QString nameB = QString::fromUtf8(b.readAllStandardOutput()).trimmed();
    QVERIFY(!nameA.isEmpty());
    QVERIFY(nameA != nameB);
    QVERIFY(nameA != eigene.name && nameB != eigene.name);

    // Dropped when the workers ended.
    auto db = TestDb::fresh(QString(), &error);
    QVERIFY2(db, qPrintable(error));
    QSqlQuery q = db->select(QStringLiteral("select count(*) from pg_database where datname in (?, ?)"),
                             {nameA, nameB});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("MV_TESTDB_WORKER") == QLatin1String("1"))
        return worker();
    TestTestDb t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_testdb.moc"
