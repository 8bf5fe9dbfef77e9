// Server connection values and the stored page-setup text.
#include "core/Papierformat.h"
#include "core/ServerVerbindung.h"

#include <QPageSize>
#include <QtTest>

class TestServerDaten : public QObject
{
    Q_OBJECT
private slots:
    void portAusText_data();
    void portAusText();
    void fehlerTextZeigtKeinPasswort();
    void papierformatHinUndZurueck_data();
    void papierformatHinUndZurueck();
    void papierformatFremderText_data();
    void papierformatFremderText();
};

void TestServerDaten::portAusText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("gueltig");
    QTest::newRow("number") << "5432" << 5432 << true;
    QTest::newRow("zero: driver default") << "0" << 0 << true;
    QTest::newRow("empty") << "" << 0 << true;
    QTest::newRow("letters first") << "abc" << 0 << true;
    QTest::newRow("digits then letters") << "5433xy" << 5433 << true;
    QTest::newRow("fraction cut") << "5432.9" << 5432 << true;
    QTest::newRow("highest") << "65535" << 65535 << true;
    QTest::newRow("too high") << "65536" << 0 << false;
    QTest::newRow("negative") << "-1" << 0 << false;
    QTest::newRow("huge") << "99999999999999999999" << 0 << false;
}

void TestServerDaten::portAusText()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QFETCH(bool, gueltig);
    bool ok = !gueltig;
    QCOMPARE(ServerVerbindung::PortAusText(text, &ok), port);
    QCOMPARE(ok, gueltig);
}

void TestServerDaten::fehlerTextZeigtKeinPasswort()
{
    ServerParams p;
    p.name = QStringLiteral("projekte");
    p.host = QStringLiteral("db.example");
    p.port = 5432;
    p.user = QStringLiteral("anna");
    p.password = QStringLiteral("geheim^1");
    const QString text = ServerVerbindung::FehlerText(p);
    QCOMPARE(text, QStringLiteral("Error connecting Server\r\rIt is not possible to connect to the server:\r\r"
                                  "    DatabaseName: projekte\r    Host: db.example\r    Port: 5432\r"
                                  "    UserName: anna\r    Password: ********"));
    p.password.clear();
    QVERIFY(ServerVerbindung::FehlerText(p).endsWith(QStringLiteral("    Password: ")));
}

void TestServerDaten::papierformatHinUndZurueck_data()
{
    QTest::addColumn<QPageLayout>("layout");
    QTest::newRow("A4 portrait") << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                QMarginsF(10, 12, 14, 16), QPageLayout::Millimeter);
    QTest::newRow("Letter landscape") << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                                     QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QTest::newRow("custom size") << QPageLayout(QPageSize(QSizeF(123.5, 201.25), QPageSize::Millimeter),
                                                QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                                QPageLayout::Millimeter);
}

void TestServerDaten::papierformatHinUndZurueck()
{
    QFETCH(QPageLayout, layout);
    QPageLayout gelesen;
    QVERIFY(Papierformat::Lese(Papierformat::Text(layout), gelesen));
    QCOMPARE(gelesen.orientation(), layout.orientation());
    QVERIFY(gelesen.pageSize().isEquivalentTo(layout.pageSize()));
    const QMarginsF a = gelesen.margins(QPageLayout::Millimeter);
    const QMarginsF b = layout.margins(QPageLayout::Millimeter);
    QVERIFY(qAbs(a.left() - b.left()) < 0.01 && qAbs(a.top() - b.top()) < 0.01
            && qAbs(a.right() - b.right()) < 0.01 && qAbs(a.bottom() - b.bottom()) < 0.01);
}

void TestServerDaten::papierformatFremderText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("another format") << "PMPageFormat 0x1234";
    QTest::newRow("unknown size") << "size=Nonsense;orientation=portrait;units=mm;margins=1,1,1,1";
    QTest::newRow("bad orientation") << "size=A4;orientation=sideways;units=mm;margins=1,1,1,1";
    QTest::newRow("three margins") << "size=A4;orientation=portrait;units=mm;margins=1,1,1";
    QTest::newRow("negative margin") << "size=A4;orientation=portrait;units=mm;margins=1,-1,1,1";
}

void TestServerDaten::papierformatFremderText()
{
    QFETCH(QString, text);
    const QPageLayout vorher(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(3, 3, 3, 3));
    QPageLayout layout = vorher;
    QVERIFY(!Papierformat::Lese(text, layout));
    QVERIFY(layout == vorher);
}

QTEST_GUILESS_MAIN(TestServerDaten)
#include "tst_serverdaten.moc"
