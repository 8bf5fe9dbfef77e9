#include "core/help/HilfeSeite.h"
#include "support/TestVolume.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

// The help page check beside the viewer's HTML engine, and the bound on the
// pictures of a page.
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

    // The pictures of one page, read by their headers: each within 4096 x
    // 4096 pixels, together within 128 MiB decoded, two of the largest.
    void bilderEinerSeite_data()
    {
        QTest::addColumn<QByteArrayList>("bilder");
        QTest::addColumn<int>("gezeigt");
        QTest::addColumn<QString>("grund"); // of the first one refused
        const QByteArray gross = TestVolume::PngKopf(4096, 4096);
        const QString voll = QStringLiteral("The page's pictures take more than 128 MiB of memory when shown.");
        QTest::newRow("two of 4096 x 4096") << QByteArrayList(2, gross) << 2 << QString();
        QTest::newRow("three of 4096 x 4096") << QByteArrayList(3, gross) << 2 << voll;
        QTest::newRow("200 of 4096 x 4096") << QByteArrayList(200, gross) << 2 << voll;
        QTest::newRow("32 screenshots of 1280 x 800")
            << QByteArrayList(32, TestVolume::PngKopf(1280, 800)) << 32 << QString();
        QTest::newRow("33 screenshots of 1280 x 800")
            << QByteArrayList(33, TestVolume::PngKopf(1280, 800)) << 32 << voll;
        QTest::newRow("4097 x 1") << QByteArrayList{TestVolume::PngKopf(4097, 1)} << 0
                                  << QStringLiteral("The picture is larger than 4096 x 4096 pixels.");
        QTest::newRow("not a picture") << QByteArrayList{QByteArray("<p>text</p>")} << 0
                                       << QStringLiteral("The picture's size cannot be read.");
    }

    void bilderEinerSeite()
    {
        QFETCH(QByteArrayList, bilder);
        QFETCH(int, gezeigt);
        QFETCH(QString, grund);
        HilfeSeite::Bilder seite;
        int angenommen = 0;
        QString ersterGrund;
        for (const QByteArray &bild : bilder) {
            QString warum;
            if (seite.Nimm(bild, &warum))
                ++angenommen;
            else if (ersterGrund.isEmpty())
                ersterGrund = warum;
        }
        QCOMPARE(angenommen, gezeigt);
        QCOMPARE(ersterGrund, grund);
        QCOMPARE(seite.Voll(), grund == HilfeSeite::BilderZuGross());
        QVERIFY(seite.Punkte() <= HilfeSeite::MaxBildPunkte);

        // The next page counts anew.
        seite.Neu();
        QVERIFY(!seite.Voll());
        QVERIFY(seite.Nimm(TestVolume::PngKopf(4096, 4096)));
    }
};

QTEST_MAIN(TestHilfeSeite)
#include "tst_hilfeseite.moc"
