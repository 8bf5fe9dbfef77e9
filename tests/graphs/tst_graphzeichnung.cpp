// The chart drawn into a white picture: the zero line, the bars, the
// labels' places, and the scale.
#include "graphs/GraphZeichnung.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

const QColor kBalken(0, 128, 255);

// A chart of the counts drawn at the scale into a white picture of its size.
QImage Zeichne(GraphZeichnung &z, const QVector<int> &werte, double skalier, int xOffset = 0)
{
    GraphWerte w;
    w.werte = werte;
    w.stand = QDate(2009, 3, 15);
    z.SetzeWerte(w);
    z.ZeichenFarbe = kBalken;
    const int breite = GraphRechnung::GraphikBreite(int(werte.size()), std::isfinite(skalier) ? skalier : 1.0);
    QImage bild(breite, int(300 * (std::isfinite(skalier) ? skalier : 1.0)), QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter g(&bild);
    z.ZeichneGraphik(int(werte.size()), false, g, xOffset, 0, skalier);
    return bild;
}

bool IstFarbe(const QImage &b, int x, int y, const QColor &c)
{
    return b.pixelColor(x, y) == c;
}

// Whether anything but white lies in the rectangle.
bool Gezeichnet(const QImage &b, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (b.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

} // namespace

class TestGraphZeichnung : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skala_data()
    {
        QTest::addColumn<double>("s");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 2") << 2.0;
    }

    // Counts 5, 0, 100: the zero line at 278, bar 1 on x 73..112 and rows
    // 266..278, no bar in column 2, bar 3 on rows 14..278; at scale 2 all of
    // it doubles.
    void skala()
    {
        QFETCH(double, s);
        GraphZeichnung z;
        const QImage b = Zeichne(z, {5, 0, 100}, s);
        const int k = int(s);
        QCOMPARE(z.NullHoehe(), 278);
        QCOMPARE(z.Skala().MaxYSkala, qint64(100));
        QCOMPARE(z.GetGraphikBreite(3), 225 * k);
        const QColor schwarz(0, 0, 0);

        // The zero line runs from 63 to the arrowhead; bars sit on it.
        QVERIFY(IstFarbe(b, 64 * k, 278 * k, schwarz));
        QVERIFY(IstFarbe(b, 140 * k, 278 * k, schwarz));
        // Bar 1: outline on its edges, colour inside, nothing beside it.
        QVERIFY(IstFarbe(b, 73 * k, 270 * k, schwarz));
        QVERIFY(IstFarbe(b, 113 * k - 1, 270 * k, schwarz));
        QVERIFY(IstFarbe(b, 90 * k, 266 * k, schwarz));
        QVERIFY(IstFarbe(b, 90 * k, 272 * k, kBalken));
        QVERIFY(IstFarbe(b, 73 * k - 1, 270 * k, Qt::white));
        QVERIFY(IstFarbe(b, 113 * k, 270 * k, Qt::white));
        QVERIFY(IstFarbe(b, 90 * k, 266 * k - 1, Qt::white));
        // Column 2: no bar.
        QVERIFY(IstFarbe(b, 140 * k, 270 * k, Qt::white));
        // Bar 3 reaches the top grid line (13, light grey) from below.
        QVERIFY(IstFarbe(b, 190 * k, 14 * k, schwarz));
        QVERIFY(IstFarbe(b, 190 * k, 100 * k, kBalken));
        QVERIFY(IstFarbe(b, 200 * k, 13 * k, QColor(200, 200, 200)));
        // The labels: "100" left of the y axis, the month below each column.
        QVERIFY(Gezeichnet(b, QRect(0, 0, 60 * k, 26 * k)));
        for (int i = 0; i < 3; ++i)
            QVERIFY(Gezeichnet(b, QRect((73 + 50 * i) * k, 280 * k, 40 * k, 20 * k)));
    }

    // No column: the y axis with two grid lines and a short x axis.
    void ohneSpalte()
    {
        GraphZeichnung z;
        const QImage b = Zeichne(z, {}, 1.0);
        QCOMPARE(z.NullHoehe(), 278);
        QCOMPARE(z.GetGraphikBreite(0), 75);
        QVERIFY(IstFarbe(b, 66, 150, QColor(0, 0, 0)));
        QVERIFY(!Gezeichnet(b, QRect(73, 280, 2, 20)));
    }

    // Scrolled 60 units to the right, the y labels have no room left.
    void verschobenOhneYText()
    {
        GraphZeichnung z;
        const QImage b = Zeichne(z, {5, 0, 100}, 1.0, 60);
        QVERIFY(!Gezeichnet(b, QRect(0, 0, 3, 270)));
        QVERIFY(IstFarbe(b, 6, 150, QColor(0, 0, 0))); // the y axis at 66 - 60
    }

    // A scale that is no positive number draws nothing and measures 0.
    void keineSkala()
    {
        GraphZeichnung z;
        const QImage b = Zeichne(z, {5, 0, 100}, std::nan(""));
        QVERIFY(!Gezeichnet(b, b.rect()));
        QCOMPARE(z.GetGraphikBreite(3), 0);
    }

    // More counts than the chart holds are cut at 49.
    void hoechstens49()
    {
        GraphZeichnung z;
        GraphWerte w;
        w.werte = QVector<int>(60, 1);
        z.SetzeWerte(w);
        QCOMPARE(z.GraphikAnzahl, 49);
    }
};

QTEST_MAIN(TestGraphZeichnung)
#include "tst_graphzeichnung.moc"
