// The port text of the server login.
#include "core/ServerVerbindung.h"

#include <QtTest>

class TestServerDaten : public QObject
{
    Q_OBJECT
private slots:
    void portAusText_data();
    void portAusText();
};

void TestServerDaten::portAusText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("gueltig");
    QTest::newRow("number") << "5432" << 5432 << true;
    QTest::newRow("zero: driver default") << "0" << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    // Text with no leading digits gives 0 and still counts as valid, the same as empty text or
    // "0".
    QTest::newRow("letters first") << "abc" << 0 << true;
    QTest::newRow("digits then letters") << "5433xy" << 5433 << true;
    QTest::newRow("fraction cut") << "5432.9" << 5432 << true;
    QTest::newRow("highest") << "65535" << 65535 << true;
    // One above 65535 gives 0 and invalid, as do negative and overflowing numbers.
    QTest::newRow("too high") << "65536" << 0 << false;
    QTest::newRow("negative") << "-1" << 0 << false;
    QTest::newRow("huge") << "99999999999999999999" << 0 << false;
}

void TestServerDaten::portAusText()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QFETCH(bool, gueltig);
    // ok starts as the opposite of the expected result, so the next check passes only if
    // PortAusText writes ok in every row, never by leaving it as it was.
    bool ok = !gueltig;
    QCOMPARE(ServerVerbindung::PortAusText(text, &ok), port);
    QCOMPARE(ok, gueltig);
}

QTEST_GUILESS_MAIN(TestServerDaten)
#include "tst_serverdaten.moc"
