#include "core/help/HilfeSeite.h"
#include "support/TestVolume.h"

#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

// The help page check beside the viewer's HTML engine, and the bounds on what
// a page loads: its style sheets and pictures.
class TestHilfeSeite : public QObject
{
    Q_OBJECT

private:
    // A row's name: the spelling with its control characters written out.
    static QString zeile(const QString &stueck)
    {
        QString s;
        for (const QChar c : stueck)
            s += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
        return s;
    }

    // A figure of the process's memory from /proc/self/status ("VmRSS:",
    // "VmHWM:") in KiB; -1 when unknown.
    static qint64 speicherKiB(const QByteArray &name)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &zeile : f.readAll().split('\n')) {
            if (zeile.startsWith(name))
                return zeile.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    struct Gemacht
    {
        int tabellen = 0;
        int listenpunkte = 0;
        int bilder = 0;
    };

    static int tabellenTiefe(QTextFrame *rahmen)
    {
        int tiefe = 0;
        for (QTextFrame *kind : rahmen->childFrames())
            tiefe = qMax(tiefe, tabellenTiefe(kind) + (qobject_cast<QTextTable *>(kind) ? 1 : 0));
        return tiefe;
    }

    // What the engine made of a page: tables nested, list items, pictures.
    static Gemacht gemacht(const QString &html)
    {
        QTextDocument doc;
        doc.setHtml(html);
        Gemacht g;
        g.tabellen = tabellenTiefe(doc.rootFrame());
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b.textList())
                ++g.listenpunkte;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    ++g.bilder;
            }
        }
        return g;
    }

private Q_SLOTS:
    // However a tag is spelled, the check reads it as the engine does: what
    // the engine made of each page is what the check counted on it, so the
    // check's bounds hold for what the engine builds.
    void wieDieEngine_data()
    {
        QTest::addColumn<QString>("seite");
        QTest::addColumn<int>("tabellen");
        QTest::addColumn<int>("listenpunkte");
        QTest::addColumn<int>("bilder");

        // Tables three deep, their start tags spelled as given.
        const auto tabellen = [](const QString &stueck, int tiefe) {
            QTest::newRow(qPrintable(QStringLiteral("tables: ") + zeile(stueck)))
                << stueck.repeated(3) + QStringLiteral("x") << tiefe << 0 << 0;
        };
        tabellen(QStringLiteral("<table><tr><td>"), 3);
        tabellen(QStringLiteral("< table>< tr>< td>"), 3);
        tabellen(QStringLiteral("<\ntable><\ntr><\ntd>"), 3);
        tabellen(QStringLiteral("<\r\n\t\f\vtable><tr><td>"), 3);
        tabellen(QStringLiteral("<\u00A0table><tr><td>"), 3);  // no-break space
        tabellen(QStringLiteral("<\u3000table><tr><td>"), 3);  // ideographic space
        tabellen(QStringLiteral("<\u2028table><tr><td>"), 3);  // line separator
        tabellen(QStringLiteral("<\u0085table><tr><td>"), 3);  // next line
        tabellen(QStringLiteral("<\u200Btable><tr><td>"), 1);  // zero-width space: no white space
        tabellen(QStringLiteral("<\uFEFFtable><tr><td>"), 1);
        tabellen(QStringLiteral("<TaBlE><TR><Td>"), 3);
        tabellen(QStringLiteral("<\"table\"><tr><td>"), 3);
        tabellen(QStringLiteral("<'table'><tr><td>"), 3);
        tabellen(QStringLiteral("<t&#97;ble><tr><td>"), 3);
        tabellen(QStringLiteral("<&#x74;able><tr><td>"), 3);
        tabellen(QStringLiteral("<t&#X61;ble><tr><td>"), 3);
        tabellen(QStringLiteral("<t&#0097;ble><tr><td>"), 3);
        tabellen(QStringLiteral("<t&#97ble><tr><td>"), 1);
        tabellen(QStringLiteral("<t&#x10061;ble><tr><td>"), 1); // beyond U+FFFF: no "a"
        tabellen(QStringLiteral("<t&#225;ble><tr><td>"), 1);    // an "a" with an accent
        tabellen(QStringLiteral("<tab&#x2C62;e><tr><td>"), 1);  // a capital L with a bar
        tabellen(QStringLiteral("<tab&lt;le><tr><td>"), 1);
        tabellen(QStringLiteral("<table=1><tr><td>"), 3);
        tabellen(QStringLiteral("<table\n><tr><td>"), 3);
        tabellen(QStringLiteral("<table title=\">\"><tr><td>"), 3);
        tabellen(QStringLiteral("<table title='<td>'><tr><td>"), 3);
        tabellen(QStringLiteral("<table/><tr><td>"), 1);
        tabellen(QStringLiteral("<table / ><tr><td>"), 1);
        tabellen(QStringLiteral("<table/x><tr><td>"), 1);
        tabellen(QStringLiteral("<<table><tr><td>"), 1);
        tabellen(QStringLiteral("<table<tr><td>"), 1);
        tabellen(QStringLiteral("<a <table>><tr><td>"), 1);
        tabellen(QStringLiteral("<!-- <table> --><table><tr><td>"), 3);
        tabellen(QStringLiteral("<table><tr><td><!-- "), 1);
        tabellen(QStringLiteral("<!table><tr><td>"), 1);
        tabellen(QStringLiteral("<?table><tr><td>"), 1);
        tabellen(QStringLiteral("<table><tr><td></ table>"), 3);
        tabellen(QStringLiteral("<table><tr><td></table >"), 1);
        tabellen(QStringLiteral("<table><tr><td></\"TABLE\">"), 1);
        tabellen(QStringLiteral("<table><tr><td><b><i>x</table>"), 1);
        tabellen(QStringLiteral("<td>"), 1);
        tabellen(QStringLiteral("<th>"), 0);

        // A list of five items.
        const auto liste = [](const QString &stueck, int punkte) {
            QTest::newRow(qPrintable(QStringLiteral("list: ") + zeile(stueck)))
                << QStringLiteral("<ul>") + stueck.repeated(5) + QStringLiteral("</ul>") << 0 << punkte << 0;
        };
        liste(QStringLiteral("<li>x"), 5);
        liste(QStringLiteral("< li>x"), 5);
        liste(QStringLiteral("<\nLI>x"), 5);
        liste(QStringLiteral("<l&#105;>x"), 5);
        liste(QStringLiteral("<l&#304;>x"), 0); // a capital I with a dot: "i" and a dot above
        liste(QStringLiteral("<l&#305;>x"), 0); // a dotless i
        liste(QStringLiteral("<li title=\">\">x"), 5);
        liste(QStringLiteral("<\u200Bli>x"), 0);

        // Four pictures.
        const auto bilder = [](const QString &stueck, int anzahl) {
            QTest::newRow(qPrintable(QStringLiteral("pictures: ") + zeile(stueck)))
                << QStringLiteral("<p>") + stueck.repeated(4) + QStringLiteral("</p>") << 0 << 0 << anzahl;
        };
        bilder(QStringLiteral("<img src=a.png>"), 4);
        bilder(QStringLiteral("< img src=a.png>"), 4);
        bilder(QStringLiteral("<IMG\nsrc=a.png>"), 4);
        bilder(QStringLiteral("<im&#103; src=a.png>"), 4);
        bilder(QStringLiteral("<img alt=\"<img>\" src=a.png>"), 4);
        bilder(QStringLiteral("<img/src=a.png>"), 0);
    }

    void wieDieEngine()
    {
        QFETCH(QString, seite);
        QFETCH(int, tabellen);
        QFETCH(int, listenpunkte);
        QFETCH(int, bilder);
        const Gemacht g = gemacht(seite);
        QCOMPARE(g.tabellen, tabellen);
        QCOMPARE(g.listenpunkte, listenpunkte);
        QCOMPARE(g.bilder, bilder);
        const HilfeSeite::Umfang u = HilfeSeite::Zaehle(seite);
        QCOMPARE(u.tabellen, tabellen);
        QCOMPARE(u.listenpunkte, listenpunkte);
        QCOMPARE(u.bilder, bilder);
    }

    // A page is checked in the text the engine decodes it to: a byte order
    // mark, else the charset the page declares, else UTF-8.
    void textWieDieEngine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString tabellen = QStringLiteral("<table><tr><td>x");
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16 with its byte order mark") << QByteArray(utf16(tabellen)) << tabellen;
        QTest::newRow("UTF-7 by its charset")
            << QByteArray("<meta charset=\"utf-7\">+ADw-table+AD4-x") << QStringLiteral("<meta charset=\"utf-7\"><table>x");
        QTest::newRow("Latin-1 by its charset")
            << QByteArray("<meta charset=\"iso-8859-1\">\xC4") << QStringLiteral("<meta charset=\"iso-8859-1\">\u00C4");
        QTest::newRow("UTF-8") << QByteArray("<p>\xC3\x84</p>") << QStringLiteral("<p>\u00C4</p>");
    }

    void textWieDieEngine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(HilfeSeite::Text(bytes), text);
    }

    // The pictures of one page, measured by what they decode to: each within
    // 4096 x 4096 pixels, together within 128 MiB decoded (two of the
    // largest), at most 200. A decode that fails counts what it took.
    void bilderEinerSeite_data()
    {
        QTest::addColumn<QByteArrayList>("bilder");
        QTest::addColumn<int>("gezeigt");
        QTest::addColumn<QString>("grund");      // of the first one refused
        QTest::addColumn<QString>("abgelehnt"); // the page's
        const QByteArray gross = TestVolume::Png(4096, 4096);
        const QString voll = QStringLiteral("The page's pictures take more than 128 MiB of memory when shown.");
        const QString zuGross = QStringLiteral("The picture is larger than 4096 x 4096 pixels.");
        const QString kaputt = QStringLiteral("The picture cannot be read.");
        QTest::newRow("two of 4096 x 4096") << QByteArrayList(2, gross) << 2 << QString() << QString();
        QTest::newRow("three of 4096 x 4096") << QByteArrayList(3, gross) << 2 << voll << voll;
        QTest::newRow("200 of 4096 x 4096") << QByteArrayList(200, gross) << 2 << voll << voll;
        QTest::newRow("32 screenshots of 1280 x 800")
            << QByteArrayList(32, TestVolume::Png(1280, 800)) << 32 << QString() << QString();
        QTest::newRow("33 screenshots of 1280 x 800")
            << QByteArrayList(33, TestVolume::Png(1280, 800)) << 32 << voll << voll;
        QTest::newRow("4097 x 1") << QByteArrayList{TestVolume::Png(4097, 1)} << 0 << zuGross << QString();
        QTest::newRow("not a picture") << QByteArrayList{QByteArray("<p>text</p>")} << 0 << kaputt << QString();
        QTest::newRow("200 small pictures") << QByteArrayList(200, TestVolume::Png(2, 2)) << 200 << QString()
                                            << QString();
        QTest::newRow("201 small pictures")
            << QByteArrayList(201, TestVolume::Png(2, 2)) << 200
            << QStringLiteral("The page loads more than 200 pictures.")
            << QStringLiteral("The page loads more than 200 pictures.");
        // An .ico's directory says 16 x 16; the PNG it holds is decoded at
        // its own size.
        const QByteArray luegt = TestVolume::Ico(16, 16, gross);
        QTest::newRow("an .ico of 4096 x 4096 that says 16 x 16") << QByteArrayList{luegt} << 1 << QString()
                                                                   << QString();
        QTest::newRow("three .ico of 4096 x 4096 that say 16 x 16") << QByteArrayList(3, luegt) << 2 << voll << voll;
        QTest::newRow("an .ico of 4096 x 4096 that says 16 x 16, after a picture of 2,048 x 2,048")
            << QByteArrayList{TestVolume::Png(2048, 2048), gross, luegt} << 2 << voll << voll;
        QTest::newRow("an .ico of 8192 x 8192 that says 16 x 16")
            << QByteArrayList{TestVolume::Ico(16, 16, TestVolume::Png(8192, 8192))} << 0 << zuGross << QString();
        QTest::newRow("an .ico of 4097 x 1 that says 16 x 16")
            << QByteArrayList{TestVolume::Ico(16, 16, TestVolume::Png(4097, 1))} << 0 << zuGross << QString();
        // A header of 4096 x 4096 without the pixels: the reader takes the
        // memory, then fails.
        QTest::newRow("three headers of 4096 x 4096 without pixels")
            << QByteArrayList(3, TestVolume::PngKopf(4096, 4096)) << 0 << kaputt << voll;
    }

    void bilderEinerSeite()
    {
        QFETCH(QByteArrayList, bilder);
        QFETCH(int, gezeigt);
        QFETCH(QString, grund);
        QFETCH(QString, abgelehnt);
        HilfeSeite::Quellen seite;
        int angenommen = 0;
        QString ersterGrund;
        for (const QByteArray &bild : bilder) {
            QString warum;
            const QImage gelesen = seite.Bild(bild, &warum);
            if (!gelesen.isNull()) {
                ++angenommen;
                QVERIFY(gelesen.width() <= HilfeSeite::MaxBildSeite && gelesen.height() <= HilfeSeite::MaxBildSeite);
            } else if (ersterGrund.isEmpty()) {
                ersterGrund = warum;
            }
            QVERIFY(seite.Punkte() <= HilfeSeite::MaxBildPunkte);
        }
        QCOMPARE(angenommen, gezeigt);
        QCOMPARE(ersterGrund, grund);
        QCOMPARE(seite.Abgelehnt(), abgelehnt);

        // The next page counts anew.
        seite.Neu();
        QVERIFY(seite.Abgelehnt().isEmpty());
        QCOMPARE(seite.Punkte(), 0);
        QCOMPARE(seite.Bild(TestVolume::Png(3, 2)).size(), QSize(3, 2));
    }

    // A picture is what it decodes to, whatever its format: these headers
    // tell the truth (a GIF's picture larger than its screen is cut to the
    // screen).
    void bildWieGelesen_data()
    {
        QTest::addColumn<QByteArray>("bild");
        QTest::addColumn<QSize>("groesse");
        QImage blau(300, 200, QImage::Format_RGB32);
        blau.fill(Qt::blue);
        QTest::newRow("PNG") << TestVolume::Png(300, 200) << QSize(300, 200);
        QTest::newRow("JPEG") << TestVolume::Datei(blau, "JPEG") << QSize(300, 200);
        QTest::newRow("BMP") << TestVolume::Datei(blau, "BMP") << QSize(300, 200);
        QTest::newRow("an honest .ico") << TestVolume::Ico(200, 100, TestVolume::Png(200, 100)) << QSize(200, 100);
        QTest::newRow("an .ico that says 16 x 16") << TestVolume::Ico(16, 16, TestVolume::Png(300, 200))
                                                 << QSize(300, 200);
        QTest::newRow("a GIF picture larger than its screen") << TestVolume::Gif() << QSize(16, 16);
    }

    void bildWieGelesen()
    {
        QFETCH(QByteArray, bild);
        QFETCH(QSize, groesse);
        HilfeSeite::Quellen seite;
        QString grund;
        QCOMPARE(seite.Bild(bild, &grund).size(), groesse);
        QCOMPARE(seite.Punkte(), qint64(groesse.width()) * groesse.height());
    }

    // A picture refused by what it decodes to is refused before its pixels
    // are in memory: the reader may allocate only what is left of the
    // page's pictures, at most one picture of the largest size. These files
    // are small and their .ico directories say 16 x 16, so only that limit
    // keeps the 64 MiB of their pictures out of memory; the process's peak
    // memory while one is read shows whether it was decoded.
    void abgelehntVorDemDekodieren_data()
    {
        QTest::addColumn<QByteArrayList>("vorher"); // the page's pictures before it
        QTest::addColumn<QByteArray>("bild");
        QTest::addColumn<QString>("grund");
        const QByteArray gross = TestVolume::Png(4096, 4096);
        const QByteArray luegt = TestVolume::Ico(16, 16, gross);
        const QString voll = QStringLiteral("The page's pictures take more than 128 MiB of memory when shown.");
        QTest::newRow("an .ico of 4096 x 4096 that says 16 x 16, 48 MiB left")
            << QByteArrayList{gross, TestVolume::Png(2048, 2048)} << luegt << voll;
        QTest::newRow("an .ico of 4096 x 4096 that says 16 x 16, 4 MiB left")
            << QByteArrayList{gross, TestVolume::Png(4096, 3840)} << luegt << voll;
        QTest::newRow("an .ico of 4097 x 4096 that says 16 x 16")
            << QByteArrayList() << TestVolume::Ico(16, 16, TestVolume::Png(4097, 4096))
            << QStringLiteral("The picture is larger than 4096 x 4096 pixels.");
    }

    void abgelehntVorDemDekodieren()
    {
        QFETCH(QByteArrayList, vorher);
        QFETCH(QByteArray, bild);
        QFETCH(QString, grund);
        HilfeSeite::Quellen seite;
        for (const QByteArray &b : vorher)
            QVERIFY(!seite.Bild(b).isNull());
        // The peak set to what the process holds now (Linux 4.0 and later).
        QFile spitze(QStringLiteral("/proc/self/clear_refs"));
        QVERIFY2(spitze.open(QIODevice::WriteOnly) && spitze.write("5") == 1 && spitze.flush(),
                 "the process's peak memory cannot be reset");
        const qint64 davor = speicherKiB("VmRSS:");
        QString warum;
        QVERIFY(seite.Bild(bild, &warum).isNull());
        const qint64 genommen = speicherKiB("VmHWM:") - davor;
        QCOMPARE(warum, grund);
        QVERIFY(davor > 0);
        QVERIFY2(genommen < 16 * 1024,
                 qPrintable(QStringLiteral("reading the refused picture took %1 MiB").arg(genommen / 1024)));
    }

    // The style sheets one page loads: at most two, each within 16 KiB,
    // their rules within 200 together; a sheet past its own bounds is left
    // out, a third one refuses the page.
    void stileEinerSeite_data()
    {
        QTest::addColumn<QByteArrayList>("stile");
        QTest::addColumn<int>("angewandt");
        QTest::addColumn<QString>("grund");      // of the first one refused
        QTest::addColumn<QString>("abgelehnt"); // the page's
        const QByteArray regel = "p.a { color: red }\n";
        const QString dritte = QStringLiteral("The page holds more than 2 style sheets.");
        const QString regeln = QStringLiteral("The page's style sheets hold more than 200 rules.");
        QTest::newRow("two") << QByteArrayList(2, regel) << 2 << QString() << QString();
        QTest::newRow("three") << QByteArrayList(3, regel) << 2 << dritte << dritte;
        QTest::newRow("ten") << QByteArrayList(10, regel) << 2 << dritte << dritte;
        QTest::newRow("16 KiB") << QByteArrayList{QByteArray(16 << 10, ' ')} << 1 << QString() << QString();
        QTest::newRow("16 KiB and a byte") << QByteArrayList{QByteArray((16 << 10) + 1, ' ')} << 0
                                           << QStringLiteral("The style sheet is larger than 16 KiB.") << QString();
        QTest::newRow("200 rules in one") << QByteArrayList{regel.repeated(200)} << 1 << QString() << QString();
        QTest::newRow("201 rules in one") << QByteArrayList{regel.repeated(201)} << 0 << regeln << QString();
        QTest::newRow("150 rules and 60") << QByteArrayList{regel.repeated(150), regel.repeated(60)} << 1 << regeln
                                          << QString();
        QTest::newRow("a sheet left out still counts")
            << QByteArrayList{QByteArray((16 << 10) + 1, ' '), regel, regel} << 1
            << QStringLiteral("The style sheet is larger than 16 KiB.") << dritte;
    }

    void stileEinerSeite()
    {
        QFETCH(QByteArrayList, stile);
        QFETCH(int, angewandt);
        QFETCH(QString, grund);
        QFETCH(QString, abgelehnt);
        HilfeSeite::Quellen seite;
        int angenommen = 0;
        QString ersterGrund;
        for (const QByteArray &stil : stile) {
            QString warum;
            if (seite.Stil(stil, &warum))
                ++angenommen;
            else if (ersterGrund.isEmpty())
                ersterGrund = warum;
        }
        QCOMPARE(angenommen, angewandt);
        QCOMPARE(ersterGrund, grund);
        QCOMPARE(seite.Abgelehnt(), abgelehnt);
        // Once the page is refused, nothing more is taken for it.
        if (!abgelehnt.isEmpty()) {
            QVERIFY(!seite.Stil("p {}"));
            QVERIFY(seite.Bild(TestVolume::Png(1, 1)).isNull());
        }
    }
};

QTEST_MAIN(TestHilfeSeite)
#include "tst_hilfeseite.moc"
