// The print text primitives: where a text starts for each alignment, how it
// is shortened, bold, and one line per text, on a recording surface and on
// real devices.
#include "output/Drucken.h"
#include "output/PrintString.h"
#include "support/AufnahmeFlaeche.h"
#include "util/StringUtils.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QFont schrift(const char *familie, int groesse)
{
    QFont f{QLatin1String(familie)};
    f.setPixelSize(groesse);
    return f;
}

// The rule as first written: take one character (code point) off the end at
// a time and try again with "...", measuring every candidate.
QString kuerzenSchrittweise(const QFontMetricsF &m, const QString &text, int grenze)
{
    const auto breite = [&m](const QString &t) { return int(m.horizontalAdvance(t)); };
    if (grenze < 1)
        return QString();
    if (breite(text) <= grenze)
        return text;
    QList<uint> punkte = text.toUcs4();
    punkte.removeLast();
    while (!punkte.isEmpty()) {
        const QString kandidat = QString::fromUcs4(reinterpret_cast<const char32_t *>(punkte.constData()),
                                                   punkte.size()) + QStringLiteral("...");
        if (breite(kandidat) <= grenze)
            return kandidat;
        punkte.removeLast();
    }
    return QStringLiteral("...");
}

} // namespace

class TestPrintString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ausrichtung_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("text");
        QTest::newRow("left") << "left" << "Printed text";
        QTest::newRow("right") << "right" << "Printed text";
        QTest::newRow("centre") << "center" << "Printed text";
        QTest::newRow("centre, one letter") << "center" << "W";
    }

    // Left starts at x; right ends at x; centre is centred on x. y is the
    // baseline in every case.
    void ausrichtung()
    {
        QFETCH(QString, art);
        QFETCH(QString, text);
        AufnahmeZiel ziel(595, 842, schrift("Liberation Sans", 13));
        QPainter &g = ziel.Flaeche();
        const int w = StringUtils::StringWidth(g, text);
        QVERIFY(w > 0);
        if (art == QLatin1String("left"))
            StringUtils::PrintStringLeft(g, text, 200, 300, false);
        else if (art == QLatin1String("right"))
            StringUtils::PrintStringRight(g, text, 200, 300, false);
        else
            StringUtils::PrintStringCenter(g, text, 200, 300, false);
        const auto t = ziel.Geraet().Finde(1, text);
        QVERIFY(t);
        QCOMPARE(t->punkt.y(), 300.0);
        const qreal start = art == QLatin1String("left") ? 200 : art == QLatin1String("right") ? 200 - w : int(200 - w / 2.0);
        QCOMPARE(t->punkt.x(), start);
    }

    // On a raster device a centred text starts at a whole pixel; on a PDF
    // page it keeps the half point of an odd width.
    void mitteHalbePunkte()
    {
        const QString text = QStringLiteral("abc");
        for (bool vektor : {false, true}) {
            AufnahmeZiel ziel(595, 842, QFont());
            ziel.Geraet().SetzeVektor(vektor);
            QPainter &g = ziel.Flaeche();
            int w = 0;
            for (int groesse = 9; groesse < 60 && w % 2 == 0; ++groesse) {
                g.setFont(Drucken::Schrift(QStringLiteral("Courier"), groesse));
                w = StringUtils::StringWidth(g, text);
            }
            QVERIFY2(w % 2, "no size gives an odd width");
            StringUtils::PrintStringCenter(g, text, 101, 50, false);
            QCOMPARE(ziel.Geraet().Finde(1, text)->punkt.x(), vektor ? 101 - w / 2.0 : qreal(int(101 - w / 2.0)));
        }
    }

    void kuerzen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<int>("mehr"); // limit = the text's width + mehr
        QTest::addColumn<bool>("gekuerzt");
        QTest::newRow("left, fits exactly") << "left" << 0 << false;
        QTest::newRow("left, one pixel too wide") << "left" << -1 << true;
        QTest::newRow("right, one pixel too wide") << "right" << -1 << true;
        QTest::newRow("centre, one pixel too wide") << "center" << -1 << true;
        QTest::newRow("right, room to spare") << "right" << 40 << false;
    }

    // A text one pixel too wide loses characters and gets "..." until it
    // fits; a right-aligned text still ends at x.
    void kuerzen()
    {
        QFETCH(QString, art);
        QFETCH(int, mehr);
        QFETCH(bool, gekuerzt);
        const QString text = QStringLiteral("Shortened heading");
        AufnahmeZiel ziel(595, 842, schrift("Liberation Sans", 12));
        QPainter &g = ziel.Flaeche();
        const int grenze = StringUtils::StringWidth(g, text) + mehr;
        if (art == QLatin1String("left"))
            StringUtils::PrintStringLeft(g, text, 100, 40, grenze, false);
        else if (art == QLatin1String("right"))
            StringUtils::PrintStringRight(g, text, 300, 40, grenze, false);
        else
            StringUtils::PrintStringCenter(g, text, 200, 40, grenze, false);
        const QList<AufnahmeFlaeche::Text> texte = ziel.Geraet().Texte(1);
        QCOMPARE(texte.size(), 1);
        const QString gezeigt = texte.first().text;
        QVERIFY(StringUtils::StringWidth(g, gezeigt) <= grenze);
        if (!gekuerzt) {
            QCOMPARE(gezeigt, text);
        } else {
            // The longest start that fits with "...".
            QVERIFY(gezeigt.endsWith(QLatin1String("...")));
            const QString start = gezeigt.chopped(3);
            QVERIFY(text.startsWith(start));
            QVERIFY(StringUtils::StringWidth(g, text.left(start.size() + 1) + QStringLiteral("...")) > grenze);
        }
        if (art == QLatin1String("right"))
            QCOMPARE(texte.first().punkt.x(), qreal(300 - StringUtils::StringWidth(g, gezeigt)));
    }

    // Width 0 draws nothing; where not one character and "..." fit, "..."
    // stands alone even when it is wider; the short forms never shorten.
    void grenzfaelle()
    {
        AufnahmeZiel ziel(595, 842, schrift("Liberation Sans", 12));
        QPainter &g = ziel.Flaeche();
        StringUtils::PrintStringLeft(g, QStringLiteral("zero"), 10, 20, 0, false);
        StringUtils::PrintStringRight(g, QStringLiteral("negative"), 100, 20, -5, false);
        StringUtils::PrintStringLeft(g, QStringLiteral("WWWWWW"), 10, 40, 2, false);
        const QString lang(3000, QLatin1Char('x'));
        StringUtils::PrintStringLeft(g, lang, 10, 60, false);
        StringUtils::PrintStringCenter(g, lang, 10, 80, 20, false, false);
        QCOMPARE(ziel.Geraet().Strings(1), (QStringList{QStringLiteral("..."), lang, lang}));
    }

    // Bold is the text's own: the painter is not bold afterwards, whatever
    // it was before, and the family and size stay.
    void fett()
    {
        QFont f = schrift("Liberation Serif", 14);
        f.setBold(true);
        AufnahmeZiel ziel(595, 842, f);
        QPainter &g = ziel.Flaeche();
        StringUtils::PrintStringLeft(g, QStringLiteral("plain"), 10, 20, false);
        QVERIFY(!g.font().bold());
        StringUtils::PrintStringRight(g, QStringLiteral("bold"), 300, 20, 200, true);
        QVERIFY(!g.font().bold());
        StringUtils::PrintStringCenter(g, QStringLiteral("again plain"), 200, 40, false);
        QCOMPARE(g.font().family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(g.font().pixelSize(), 14);
        const QList<AufnahmeFlaeche::Text> t = ziel.Geraet().Texte(1);
        QCOMPARE(t.size(), 3);
        QVERIFY(!t.at(0).schrift.bold());
        QVERIFY(t.at(1).schrift.bold());
        QVERIFY(!t.at(2).schrift.bold());
    }

    // TAB, CR and LF never break a printed line or spill into the next cell.
    void eineZeile()
    {
        AufnahmeZiel ziel(595, 842, schrift("Liberation Sans", 10));
        StringUtils::PrintStringLeft(ziel.Flaeche(), QStringLiteral("one\ttwo\r\nthree\nfour"), 10, 20, 400, false);
        QCOMPARE(ziel.Geraet().Strings(1), QStringList{QStringLiteral("one two  three four")});
    }

    void schriften_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("groesse");
        QTest::addColumn<QString>("familie");
        QTest::addColumn<int>("pixel");
        QTest::newRow("Arial") << "Arial" << 9 << "Liberation Sans" << 9;
        QTest::newRow("Helvetica") << "helvetica" << 12 << "Liberation Sans" << 12;
        QTest::newRow("Times") << "Times" << 10 << "Liberation Serif" << 10;
        QTest::newRow("Courier") << "Courier" << 72 << "Liberation Mono" << 72;
        QTest::newRow("size 0") << "Courier" << 0 << "Liberation Mono" << 12;
        QTest::newRow("negative size") << "Times" << -4 << "Liberation Serif" << 12;
        QTest::newRow("an installed family") << "DejaVu Serif" << 11 << "DejaVu Serif" << 11;
    }

    // The PDF dialog's families become installed fonts; a size of 0 or less
    // is the default size.
    void schriften()
    {
        QFETCH(QString, name);
        QFETCH(int, groesse);
        QFETCH(QString, familie);
        QFETCH(int, pixel);
        const QFont f = Drucken::Schrift(name, groesse);
        QCOMPARE(f.family(), familie);
        QCOMPARE(QFontInfo(f).family(), familie);
        QCOMPARE(f.pixelSize(), pixel);
    }

    // "Symbol" and "ZapfDingbats" take what the system has of them, else
    // Liberation Sans; "System" is the system's font.
    void sonderSchriften()
    {
        for (const QString &name : {QStringLiteral("Symbol"), QStringLiteral("ZapfDingbats")}) {
            const QString familie = Drucken::SchriftFamilie(name);
            QVERIFY2(QFontDatabase::hasFamily(familie), qPrintable(familie));
        }
        if (!QFontDatabase::hasFamily(QStringLiteral("Standard Symbols PS")) && !QFontDatabase::hasFamily(QStringLiteral("Symbol")))
            QCOMPARE(Drucken::SchriftFamilie(QStringLiteral("Symbol")), QStringLiteral("Liberation Sans"));
        QCOMPARE(Drucken::SchriftFamilie(QStringLiteral("System")), QGuiApplication::font().family());
    }

    void textKuerzenWieSchrittweise_data()
    {
        QTest::addColumn<QString>("familie");
        QTest::addColumn<QString>("text");
        const QStringList texte = {
            QStringLiteral("Short"),
            QStringLiteral("A title that runs on for a good while before it stops"),
            QStringLiteral("iiiiiiiiiiiiiiiiiiiiWWWWWWWWWWWWWWWWWWWWiiiiiiiiii"),
            QStringLiteral("Grüße aus Köln – € 12,50 für Straße"),
            QStringLiteral("Emoji 😀 and 😀😀 between words 😀"),
            QStringLiteral("中文的标题 und Deutsch gemischt"),
            QStringLiteral("ab") + QString(698, QLatin1Char('m')),
            QString(700, QLatin1Char('.')),
        };
        for (const QString &familie : {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono")}) {
            for (int i = 0; i < texte.size(); ++i)
                QTest::addRow("%s, text %d", qPrintable(familie), i) << familie << texte.at(i);
        }
    }

    // The binary search gives what one character at a time gives, for every
    // limit from nothing to wider than the text.
    void textKuerzenWieSchrittweise()
    {
        QFETCH(QString, familie);
        QFETCH(QString, text);
        QImage bild(600, 100, QImage::Format_RGB32);
        QPainter g(&bild);
        g.setFont(Drucken::Schrift(familie, 11));
        const QFontMetricsF m(g.font(), g.device());
        const int voll = StringUtils::StringWidth(g, text);
        QList<int> grenzen = {-1, 0, 1, 5, 9, 10, 17, 33, 64, 100, 257, voll - 1, voll, voll + 1};
        for (int grenze : grenzen)
            QCOMPARE(StringUtils::TextKuerzen(g, text, grenze), kuerzenSchrittweise(m, text, grenze));
    }
};

QTEST_MAIN(TestPrintString)
#include "tst_printstring.moc"
