/*
 * Tests the help: the volume format that packs its pages (names, a write and read back, a disk
 * that fills, limits on what a volume unpacks to), the limits on the contents and index XML and on
 * the pages the viewer shows, the text, title and word search drawn from pages, and the engine on
 * the volume the build made. init points the application folder at MV_BIN_DIR and clears the
 * global engine; cleanup clears both again. Tests that need another volume set the application
 * folder to a temporary folder before they build a UniHelpEngine, so the engine reads the volume
 * found there.
 */
#include "core/GlobaleDaten.h"
#include "core/help/HilfeInhalt.h"
#include "core/help/HilfeSeite.h"
#include "core/help/HilfeSuche.h"
#include "core/help/HilfeVolume.h"
#include "core/help/UniHelpEngine.h"
#include "support/KleinesDateisystem.h"
#include "support/TestFiles.h"
#include "support/TestVolume.h"
#include "util/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The help engine on the volume the build made, and its pieces.
class TestHilfe : public QObject
{
    Q_OBJECT

private:
    // The folder the build put its programs and help volume in, from the environment; empty when
    // MV_BIN_DIR is not set.
    QString binOrdner() const { return qEnvironmentVariable("MV_BIN_DIR"); }
    // Looks in whatever application folder is set at the time of the call, so the answer follows
    // the latest Paths::setApplicationFolder, from init or from the test.
    static bool volumeVorhanden()
    {
        return QFileInfo::exists(QDir(Paths::applicationFolder()).filePath(HilfeVolumeName()));
    }

private Q_SLOTS:
    // Each test starts on the built volume and with no global engine, whatever the test before it
    // left.
    void init()
    {
        Paths::setApplicationFolder(binOrdner());
        UniHelpGlobals::UniHelp.reset();
    }

    // Leaves no global engine and no application folder behind for the next test.
    void cleanup()
    {
        UniHelpGlobals::UniHelp.reset();
        Paths::setApplicationFolder(QString());
    }

    // A name is accepted only when it is relative, non-empty, at most one folder deep with a
    // forward slash, climbs to no parent and holds no line feed anywhere.
    void volumeNamen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("page") << "001-Einleitung.html" << true;
        QTest::newRow("one folder deep") << "images/list shot.png" << true;
        QTest::newRow("parent folder") << "../evil.html" << false;
        QTest::newRow("parent inside") << "images/../../evil.html" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("two folders deep") << "a/b/c.html" << false;
        QTest::newRow("backslash") << "a\\b.html" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing line feed") << "001-Einleitung.html\n" << false;
        QTest::newRow("line feed in folder") << "images\n/a.png" << false;
        QTest::newRow("leading line feed") << "\na.html" << false;
    }

    // IstGueltigerName and Schreibe must agree: a volume with a single name that is not valid is
    // not written.
    void volumeNamen()
    {
        QFETCH(QString, name);
        QFETCH(bool, gueltig);
        QCOMPARE(HilfeVolume::IstGueltigerName(name), gueltig);
        QTemporaryDir dir;
        // The volume goes into a fresh temporary folder, so each row writes its own file.
        const bool geschrieben = HilfeVolume::Schreibe(dir.filePath(QStringLiteral("v.vv")), {{name, "x"}});
        QCOMPARE(geschrieben, gueltig);
    }

    // A written volume reads back equal: UTF-8 bytes, an empty entry and a 70,000-byte entry in a
    // folder.
    void volumeHinUndZurueck()
    {
        QTemporaryDir dir;
        const HilfeVolume::Eintraege eintraege{{QStringLiteral("a.html"), QByteArray("<p>Ä</p>")},
                                               {QStringLiteral("leer.txt"), QByteArray()},
                                               {QStringLiteral("img/b.bin"), QByteArray(70000, '\x07')}};
        const QString volume = dir.filePath(QStringLiteral("Help.vv"));
        QVERIFY(HilfeVolume::Schreibe(volume, eintraege));
        HilfeVolume::Eintraege gelesen;
        QVERIFY(HilfeVolume::Lese(volume, gelesen));
        QCOMPARE(gelesen, eintraege);

        // Cut short or damaged: refused as a whole.
        QFile f(volume);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cutting off the last 10 bytes must make Lese fail and give a reason, not return what it
        // could read.
        QVERIFY(f.resize(f.size() - 10));
        f.close();
        QString fehler;
        QVERIFY(!HilfeVolume::Lese(volume, gelesen, &fehler));
        QVERIFY(!fehler.isEmpty());
        // WriteOnly on a QFile truncates, so the file now holds only this text and Entpacke must
        // refuse it.
        QFile g(volume);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("not a help volume at all");
        g.close();
        QVERIFY(!HilfeVolume::Entpacke(volume, dir.path()));
    }

    // A volume written onto a disk that fills at any point of it (every page
    // of a large entry and of a small one written last) fails with the
    // system's reason and leaves the old volume as it was; only a volume
    // that fits replaces it.
    void volumeAufVollerPlatte()
    {
        // A file system of 512 KiB the test can fill; where one cannot be made the test is skipped
        // with the reason.
        KleinesDateisystem platte(512 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        // Bytes from 0 to 255 each, so the packed volume stays about as large as the entries.
        const auto zufall = [](int groesse) {
            QByteArray bytes(groesse, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            return bytes;
        };
        // Random bytes pack badly: the volume is as large as its entries.
        const HilfeVolume::Eintraege eintraege{{QStringLiteral("a.bin"), zufall(100 * 1024)},
                                               {QStringLiteral("z.html"), zufall(10 * 1024)}};
        QTemporaryDir dir;
        const QString probe = dir.filePath(QStringLiteral("probe.vv"));
        QVERIFY(HilfeVolume::Schreibe(probe, eintraege));
        const qint64 seite = KleinesDateisystem::kSeite;
        // The probe volume's size rounded up to whole pages: with pages of 4096 bytes, a size of
        // 113,000 gives (113,000 + 4,095) / 4,096 = 28 pages, so 114,688 bytes must be free.
        const qint64 noetig = (QFileInfo(probe).size() + seite - 1) / seite * seite;

        const QString volume = platte.datei(QStringLiteral("Help.vv"));
        const QByteArray alt("the old volume");
        // The old volume the failed writes must leave untouched.
        QVERIFY(TestFiles::write(volume, alt));
        // Free space grows a page at a time from none to one page more than needed, so the write
        // fails at every point short of noetig and succeeds from noetig on.
        for (qint64 frei = 0; frei <= noetig + seite; frei += seite) {
            QVERIFY(platte.LasseFrei(frei));
            QString fehler;
            const bool ok = HilfeVolume::Schreibe(volume, eintraege, &fehler);
            QCOMPARE(ok, frei >= noetig);
            if (ok) {
                HilfeVolume::Eintraege gelesen;
                QVERIFY(HilfeVolume::Lese(volume, gelesen));
                QCOMPARE(gelesen, eintraege);
                // After a write that fits, the old volume is put back so the next round again has
                // one to keep.
                QVERIFY(TestFiles::write(volume, alt));
            } else {
                // The reason names the volume and gives the system's text for a full disk, in the
                // local encoding.
                QCOMPARE(fehler, QStringLiteral("cannot write %1: %2")
                                     .arg(volume, QString::fromLocal8Bit(std::strerror(ENOSPC))));
                QCOMPARE(TestFiles::read(volume), alt);
            }
            // Hidden files are listed too: besides .filler, only Help.vv may be there, so a failed
            // or finished write leaves no other file behind.
            QStringList da = QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden);
            da.sort();
            QCOMPARE(da, (QStringList{QStringLiteral(".filler"), QStringLiteral("Help.vv")}));
        }
    }

    // Unpacking into a folder on a full disk fails with the system's reason
    // instead of leaving pages cut short.
    void entpackenAufVollerPlatte()
    {
        // Three pages of 3,000 bytes each, unpacked onto a disk with a single page free.
        KleinesDateisystem platte(256 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        QTemporaryDir dir;
        const QString volume = dir.filePath(QStringLiteral("Help.vv"));
        QVERIFY(HilfeVolume::Schreibe(volume, {{QStringLiteral("a.html"), QByteArray(3000, 'a')},
                                               {QStringLiteral("b.html"), QByteArray(3000, 'b')},
                                               {QStringLiteral("c.html"), QByteArray(3000, 'c')}}));
        QVERIFY(platte.LasseFrei(KleinesDateisystem::kSeite));
        QString fehler;
        QVERIFY(!HilfeVolume::Entpacke(volume, platte.pfad(), &fehler));
        // Only the end of the reason is checked: it must be the system's text for a full disk.
        QVERIFY2(fehler.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(fehler));
    }

    // Volumes that unpack to far more than they take, made in a moment, are
    // not read, and the engine opens none of their pages; a volume at the
    // bounds is read whole.
    void volumeGrenzen_data()
    {
        // An empty fehler means the volume must be read; otherwise the reason of Lese must contain
        // it.
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("a page of 100 MB") << "gross" << "001-Einleitung.html unpacks to more than 4 MiB";
        QTest::newRow("a page that says 100 bytes and unpacks to 100 MB") << "luege"
                                                                          << "001-Einleitung.html is damaged";
        QTest::newRow("nine pictures of 4 MiB") << "viele gross" << "unpacks to more than 32 MiB";
        QTest::newRow("1,001 entries") << "viele" << "holds more than 1000 entries";
        QTest::newRow("a page of 4 MiB") << "grenze" << QString();
    }

    void volumeGrenzen()
    {
        QFETCH(QString, art);
        QFETCH(QString, fehler);
        // A line of 29 bytes repeated 37,450 times makes 1,086,050 bytes, cut to exactly 1,048,576
        // (1 MiB).
        const QByteArray mib = QByteArray("<p>Words of a help page.</p>\n").repeated(37450).left(1 << 20);
        // Each row starts from the entries TestVolume::Rahmen gives and adds its own.
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        // The second argument of Gepackt sets how often mib is repeated in the page as read: the
        // row at the bound compares its page with mib repeated 4 times.
        if (art == QLatin1String("gross"))
            eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt(mib, 100)});
        else if (art == QLatin1String("luege"))
            eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt(mib, 100, 100)});
        else if (art == QLatin1String("grenze"))
            eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt(mib, 4)});
        // Nine pictures of 4 MiB each, every one within the limit for a page, together past the
        // limit for the volume.
        for (int i = 0; art == QLatin1String("viele gross") && i < 9; ++i)
            eintraege.append({QStringLiteral("bild%1.png").arg(i), TestVolume::Gepackt(mib, 4)});
        // 999 small pages are added to the entries of Rahmen.
        for (int i = 0; art == QLatin1String("viele") && i < 1001 - 2; ++i)
            eintraege.append({QStringLiteral("%1.html").arg(i), TestVolume::Gepackt("<p>x</p>", 1)});
        QTemporaryDir dir;
        const QString volume = dir.filePath(QStringLiteral("Help.vv"));
        QVERIFY(TestVolume::Schreibe(volume, eintraege));
        // Every volume here is under 1 MiB on disk, so each refusal comes from what it unpacks to,
        // not from its size.
        QVERIFY(QFileInfo(volume).size() < 1 << 20);

        HilfeVolume::Eintraege gelesen;
        QString grund;
        const bool ok = HilfeVolume::Lese(volume, gelesen, &grund);
        // Set after Lese so the engine built next opens this volume; its empty HelpFolder shows it
        // opened none of its pages.
        Paths::setApplicationFolder(dir.path());
        UniHelpEngine engine;
        if (fehler.isEmpty()) {
            QVERIFY2(ok, qPrintable(grund));
            QCOMPARE(gelesen.value(QStringLiteral("001-Einleitung.html")), mib.repeated(4));
            QVERIFY(!engine.HelpFolder().isEmpty());
            return;
        }
        QVERIFY(!ok);
        QVERIFY2(grund.contains(fehler), qPrintable(grund));
        QVERIFY(gelesen.isEmpty());
        QVERIFY(engine.HelpFolder().isEmpty());
    }

    // The contents and the index declare no document type (its entities
    // expand without bound), nest chapters at most 16 deep, hold at most
    // 10,000 entries, and no tag of more than 256 attributes or 64 KB, nor
    // elements nested deeper than 64, however the file is written.
    void inhaltGrenzen_data()
    {
        // index chooses LeseIndex over LeseInhalt; an empty fehler means the XML is accepted.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("index");
        QTest::addColumn<QString>("fehler");
        // One entity of 4,000 characters: used 10,000 times it would grow a title to 40 million
        // characters, 100,000 times to 400 million; the declaration alone refuses it.
        const QByteArray dtd = "<!DOCTYPE toc [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
        QTest::newRow("an entity of 4,000 characters 10,000 times in a title")
            << dtd + "<toc><page title=\"" + QByteArray("&e;").repeated(10000) + "\" file=\"a.html\"/></toc>"
            << false << "document type declaration";
        QTest::newRow("an entity of 4,000 characters 100,000 times in a title")
            << dtd + "<toc><page title=\"" + QByteArray("&e;").repeated(100000) + "\" file=\"a.html\"/></toc>"
            << false << "document type declaration";
        QTest::newRow("an index with a document type declaration")
            << QByteArray("<!DOCTYPE index><index/>") << true << "document type declaration";
        // The page sits inside tiefe chapters, and the rows count one level more: kapitel(15) is
        // 16 deep and passes, kapitel(16) is the first refused.
        const auto kapitel = [](int tiefe) {
            return "<toc>" + QByteArray("<chapter title=\"c\">").repeated(tiefe) + "<page title=\"p\" file=\"a.html\"/>"
                   + QByteArray("</chapter>").repeated(tiefe) + "</toc>";
        };
        QTest::newRow("chapters 16 deep") << kapitel(15) << false << QString();
        QTest::newRow("chapters 17 deep") << kapitel(16) << false << "chapters nested more than 16 deep";
        QTest::newRow("100,000 chapters deep") << kapitel(100000) << false << "chapters nested more than 16 deep";
        QTest::newRow("10,000 entries")
            << "<index>" + QByteArray("<entry term=\"t\" file=\"a.html\"/>").repeated(10000) + "</index>" << true
            << QString();
        QTest::newRow("10,001 entries")
            << "<index>" + QByteArray("<entry term=\"t\" file=\"a.html\"/>").repeated(10001) + "</index>" << true
            << "more than 10000 entries";
        // Adds anzahl empty attributes a0, a1 and so on; with title and file already on the tag,
        // 254 make 256 and 255 make 257.
        const auto attribute = [](int anzahl) {
            QByteArray out;
            for (int i = 0; i < anzahl; ++i)
                out += " a" + QByteArray::number(i) + "=\"\"";
            return out;
        };
        const auto seite = [](const QByteArray &mehr) {
            return "<toc><page title=\"t\" file=\"a.html\"" + mehr + "/></toc>";
        };
        QTest::newRow("a page of 256 attributes") << seite(attribute(254)) << false << QString();
        QTest::newRow("a page of 257 attributes")
            << seite(attribute(255)) << false << "the contents hold a tag with more than 256 attributes";
        QTest::newRow("a page of 100,000 attributes")
            << seite(attribute(99998)) << false << "the contents hold a tag with more than 256 attributes";
        QTest::newRow("an entry of 100,000 attributes")
            << "<index><entry term=\"t\" file=\"a.html\"" + attribute(99998) + "/></index>" << true
            << "the index holds a tag with more than 256 attributes";
        // A quote inside a processing instruction is text: it hides no tag.
        for (const char *anweisung : {"<?x \"?>", "<?x '?>"}) {
            // The quote left open in the instruction must not hide the tag after it: its 998
            // attributes and two more, 1,000 in all, are still counted.
            QTest::addRow("%s, then a page of 1,000 attributes", anweisung)
                << "<toc>" + QByteArray(anweisung) + "<page title=\"t\" file=\"a.html\"" + attribute(998) + "/></toc>"
                << false << "the contents hold a tag with more than 256 attributes";
            QTest::addRow("%s, then an entry of 1,000 attributes", anweisung)
                << "<index>" + QByteArray(anweisung) + "<entry term=\"t\" file=\"a.html\"" + attribute(998)
                       + "/></index>"
                << true << "the index holds a tag with more than 256 attributes";
        }
        // Elements 100,000 deep inside a page, far past the limit of 64.
        QTest::newRow("elements 100,000 deep in a page")
            << "<toc><page title=\"t\" file=\"a.html\">" + QByteArray("<x>").repeated(100000)
                   + QByteArray("</x>").repeated(100000) + "</page></toc>"
            << false << "the contents hold elements nested more than 64 deep";
        // 70 << 10 is 71,680 bytes in one attribute, over the 64 KB a tag may take.
        QTest::newRow("a title of 70 KB") << seite(" title2=\"" + QByteArray(70 << 10, 'x') + "\"") << false
                                          << "the contents hold a tag of more than 64 KB";
    }

    void inhaltGrenzen()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, index);
        QFETCH(QString, fehler);
        QString grund;
        QList<HilfeInhalt::Eintrag> inhalt;
        QList<HilfeInhalt::IndexEintrag> eintraege;
        // Each row fills only the list of the parser it chose.
        const bool ok = index ? HilfeInhalt::LeseIndex(xml, eintraege, &grund)
                              : HilfeInhalt::LeseInhalt(xml, inhalt, &grund);
        QCOMPARE(ok, fehler.isEmpty());
        // Every string contains the empty one, so for an accepted row only the result of ok is
        // checked.
        QVERIFY2(grund.contains(fehler), qPrintable(grund));
    }

    // What a page may hold for the viewer to show it: the help's own pages
    // (engineAufDemVolume) pass; pages that would hold the viewer for
    // seconds or minutes do not, and say why.
    void seitenGrenzen_data()
    {
        // An empty grund means the page passes and Pruefe gives no reason.
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("grund");
        const auto tiefe = QStringLiteral("The page nests more than 100 elements.");
        // Script tags never closed each count as an open element.
        QTest::newRow("25,000 unclosed script tags") << QByteArray("<script>x").repeated(25000) << tiefe;
        QTest::newRow("10,000 unclosed divisions") << QByteArray("<div>x").repeated(10000) << tiefe;
        QTest::newRow("unclosed divisions after a script") << "<script>" + QByteArray("<div>x").repeated(101) << tiefe;
        QTest::newRow("100 open elements") << QByteArray("<div>").repeated(100) + QByteArray("</div>").repeated(100)
                                           << QString();
        QTest::newRow("101 open elements") << QByteArray("<DIV>").repeated(101) << tiefe;
        QTest::newRow("end tags without start tags do not hide open ones")
            << QByteArray("</div>").repeated(1000) + QByteArray("<div>").repeated(101) << tiefe;
        // Paragraphs, items and cells left open 1,000 times must not count as nesting.
        QTest::newRow("unclosed paragraphs, items and cells")
            << QByteArray("<p>x<li>y<td>z").repeated(1000) << QString();
        QTest::newRow("tables 20 deep") << QByteArray("<table><tr><td>").repeated(20) + "x"
                                        << QStringLiteral("The page nests tables more than 4 deep.");
        QTest::newRow("tables 4 deep, 800 times")
            << (QByteArray("<table><tr><td>").repeated(4) + "x" + QByteArray("</td></tr></table>").repeated(4))
                   .repeated(800)
            << QString();
        QTest::newRow("10,001 elements") << QByteArray("<b>x</b>").repeated(10001)
                                         << QStringLiteral("The page holds more than 10,000 elements.");
        QTest::newRow("4,000 pictures") << QByteArray("<img src=\"a.png\">").repeated(4000)
                                        << QStringLiteral("The page holds more than 200 pictures.");
        QTest::newRow("200 pictures") << QByteArray("<img src=\"a.png\">").repeated(200) << QString();
        QTest::newRow("a list of 1,001 items") << "<ul>" + QByteArray("<li>x</li>").repeated(1001) + "</ul>"
                                               << QStringLiteral("The page holds more than 1,000 list items.");
        QTest::newRow("a list of 1,000 items") << "<ul>" + QByteArray("<li>x</li>").repeated(1000) + "</ul>"
                                               << QString();
        QTest::newRow("201 style rules") << "<style>" + QByteArray("p.a{color:red}").repeated(201) + "</style>"
                                         << QStringLiteral("The page's style sheets hold more than 200 rules.");
        // A comment that never ends hides all the divisions after it.
        QTest::newRow("a comment never closed") << "<!--" + QByteArray("<div>x").repeated(1000) << QString();
        // Tags as the viewer's engine reads them (white space after "<", a
        // quoted name, a name by character references), and pages it decodes
        // from another encoding.
        const auto tabellen = QStringLiteral("The page nests tables more than 4 deep.");
        // A blank after "<" still opens a table for the count.
        QTest::newRow("20 nested < table>< tr>< td>") << QByteArray("< table>< tr>< td>").repeated(20) + "x" << tabellen;
        QTest::newRow("tables with line breaks after <")
            << QByteArray("<\ntable><\ntr><\ntd>").repeated(5) + "x" << tabellen;
        QTest::newRow("tables with no-break spaces after <")
            << QByteArray("<\xC2\xA0table><tr><td>").repeated(5) + "x" << tabellen;
        QTest::newRow("tables by quoted names") << QByteArray("<\"table\"><tr><td>").repeated(5) + "x" << tabellen;
        QTest::newRow("tables by character references")
            << QByteArray("<t&#97;ble><tr><td>").repeated(5) + "x" << tabellen;
        QTest::newRow("tables, the end tags with a blank")
            << QByteArray("<table><tr><td>x</ td></ tr></ table>").repeated(5) << tabellen;
        QTest::newRow("tables 4 deep, written with blanks")
            << QByteArray("< table>< tr>< td>").repeated(4) + "x" + QByteArray("</table >").repeated(4) << QString();
        QTest::newRow("20,000 < li>") << "<ul>" + QByteArray("< li>x").repeated(20000) + "</ul>"
                                      << QStringLiteral("The page holds more than 1,000 list items.");
        QTest::newRow("201 < img>") << QByteArray("< img src=a.png>").repeated(201)
                                    << QStringLiteral("The page holds more than 200 pictures.");
        // The engine reads both names as "divk": each division is closed.
        QTest::newRow("101 divisions, each end tag spelled with another reference")
            << QByteArray("<div&#8490;>x</DIV&#x212A;>").repeated(101) << QString();
        // 0x212B is another character than 0x212A, so no division is closed and 101 stay open.
        QTest::newRow("101 divisions, each end tag naming another")
            << QByteArray("<div&#8490;>x</div&#x212B;>").repeated(101) << tiefe;
        QTest::newRow("101 open input elements") << QByteArray("<input>x").repeated(101) << tiefe;
        QTest::newRow("101 open processing instructions") << QByteArray("<?x>x").repeated(101) << tiefe;
        QTest::newRow("101 divisions, a slash in their names") << QByteArray("<div/ >x").repeated(101) << tiefe;
        QTest::newRow("101 divisions, a quoted slash") << QByteArray("<div title=\"/\">x").repeated(101) << tiefe;
        // A slash before ">" closes each division at once, so 1,000 of them pass.
        QTest::newRow("1,000 divisions closed by a slash") << QByteArray("<div x=1 / >").repeated(1000) << QString();
        QTest::newRow("101 items, each in a bold one") << QByteArray("<li><b>x").repeated(101) << tiefe;
        QTest::newRow("a style sheet read again at two end tags")
            << "<style>" + QByteArray("p.a{color:red}").repeated(101) + "</x></x></style>"
            << QStringLiteral("The page's style sheets hold more than 200 rules.");
        // A little-endian UTF-16 byte order mark, then "<table><tr><td>" in 30 bytes, a zero after
        // each character.
        QTest::newRow("tables in UTF-16")
            << QByteArray("\xFF\xFE") + QByteArray("<\0t\0a\0b\0l\0e\0>\0<\0t\0r\0>\0<\0t\0d\0>\0", 30).repeated(5)
            << tabellen;
        // The meta tag declares UTF-7, and the tables are written in it.
        QTest::newRow("tables in UTF-7")
            << "<meta charset=\"utf-7\">" + QByteArray("+ADw-table+AD4-+ADw-tr+AD4-+ADw-td+AD4-").repeated(5) << tabellen;
        // 256 << 10 is 262,144 bytes and passes; one byte more is refused.
        QTest::newRow("256 KiB") << QByteArray(256 << 10, 'x') << QString();
        QTest::newRow("256 KiB and a byte")
            << QByteArray((256 << 10) + 1, 'x') << QStringLiteral("The page is larger than 256 KiB.");
    }

    void seitenGrenzen()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, grund);
        QString warum;
        // Pruefe passes exactly when grund is empty, and its reason must equal grund, empty on a
        // pass.
        QCOMPARE(HilfeSeite::Pruefe(HilfeSeite::Text(html), &warum), grund.isEmpty());
        QCOMPARE(warum, grund);
    }

    // The search leaves out a page the viewer does not show.
    void sucheOhneAbgelehnteSeiten()
    {
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt("<p>zebra start</p>", 1)});
        // 20,000 unclosed scripts nest past the limit, so the viewer refuses this page and its
        // "zebra" is not found.
        eintraege.append({QStringLiteral("002-Bombe.html"), TestVolume::Gepackt("<script>zebra ", 20000)});
        QTemporaryDir dir;
        QVERIFY(TestVolume::Schreibe(dir.filePath(QStringLiteral("Help.vv")), eintraege));
        Paths::setApplicationFolder(dir.path());
        UniHelpEngine engine;
        QVERIFY(!engine.HelpFolder().isEmpty());
        const auto treffer = engine.Suche(QStringLiteral("zebra"));
        QCOMPARE(treffer.size(), 1);
        QCOMPARE(treffer.first().datei, QStringLiteral("001-Einleitung.html"));
    }

    void textAusHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Tags become blanks and runs of white space one blank, trimmed at both ends.
        QTest::newRow("tags") << "<p>One <b>bold</b>\n  word</p>" << "One bold word";
        QTest::newRow("head and script")
            << "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>Body</body></html>"
            << "Body";
        QTest::newRow("references") << "Ma&szlig; &amp; &lt;Zahl&gt; &#228;&#x20AC; &unknown;"
                                    << "Maß & <Zahl> ä€ &unknown;";
        QTest::newRow("comment") << "a<!-- b -->c" << "ac";
        // A script ends at its first end tag, a blank before ">" allowed; a start tag inside it
        // does not nest.
        QTest::newRow("a script to its first end tag") << "<SCRIPT>x<script>y</script >z</script>w" << "z w";
        QTest::newRow("an unclosed script: its tag a blank, its text stays") << "a<script>b" << "a b";
        QTest::newRow("an unclosed comment: up to the next >") << "a<!-- b > c" << "a c";
        // A "<" with no ">" after it is kept as text.
        QTest::newRow("a tag that never ends: the rest is text") << "a<b c" << "a<b c";
        QTest::newRow("a longer name is no script") << "<scripts>x</scripts>" << "x";
        // As with a single unclosed script, each tag becomes a blank and each x stays.
        QTest::newRow("20,000 unclosed scripts")
            << QStringLiteral("<script>x").repeated(20000) << QStringList(20000, QStringLiteral("x")).join(u' ');
    }

    void textAusHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HilfeSuche::TextAusHtml(html), text);
    }

    void titelAusHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("titel");
        // Tags inside the title are dropped and the blanks around it trimmed.
        QTest::newRow("title") << "<html><head><title> The <b>list</b> </title></head><h1>H</h1>" << "The list";
        QTest::newRow("the first h1 without a title") << "<h1>First</h1><h1>Second</h1>" << "First";
        // A title never closed is not used; the h1 after it is.
        QTest::newRow("an unclosed title, then an h1") << "<title>T<h1>H</h1>" << "H";
        // No closed title and no h1: the title is empty.
        QTest::newRow("20,000 unclosed titles") << QStringLiteral("<title>x").repeated(20000) << "";
    }

    void titelAusHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, titel);
        QCOMPARE(HilfeSuche::TitelAusHtml(html), titel);
    }

    // Every word of a query must be found in a page, whatever its case, and a word matches the
    // start of a longer one ("print" finds "printing"); a query of blanks and punctuation alone
    // finds nothing.
    void sucheVerlangtJedesWort()
    {
        HilfeSuche::Index index;
        index.FuegeHinzu(QStringLiteral("a.html"), QStringLiteral("Alpha"), QStringLiteral("<p>database database file</p>"));
        index.FuegeHinzu(QStringLiteral("b.html"), QStringLiteral("Beta"), QStringLiteral("<p>Database, server</p>"));
        index.FuegeHinzu(QStringLiteral("c.html"), QStringLiteral("Gamma"), QStringLiteral("<p>printing</p>"));
        auto dateien = [&index](const QString &anfrage) {
            QStringList out;
            for (const auto &t : index.Suche(anfrage))
                out << t.datei;
            return out;
        };
        QCOMPARE(dateien(QStringLiteral("DATABASE")), (QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")}));
        QCOMPARE(dateien(QStringLiteral("database server")), QStringList{QStringLiteral("b.html")});
        QCOMPARE(dateien(QStringLiteral("print")), QStringList{QStringLiteral("c.html")});
        QVERIFY(dateien(QStringLiteral("  ,; ")).isEmpty());
        QVERIFY(dateien(QStringLiteral("head")).isEmpty());
    }

    // Needs the volume the build made in MV_BIN_DIR; fails with that folder's path when it is not
    // there.
    void engineAufDemVolume()
    {
        QVERIFY2(volumeVorhanden(), qPrintable(binOrdner()));
        UniHelpEngine engine;
        QCOMPARE(engine.HelpTitle, QStringLiteral("Mac-Vosket Help"));
        QCOMPARE(engine.HomePage, QStringLiteral("001-Einleitung.html"));
        QVERIFY(!engine.AutoSet);
        QVERIFY(engine.UseFullTextSearch);
        QVERIFY(engine.ShowSearchHighlights);
        QVERIFY(!engine.ShowPrintButton);
        QCOMPARE(engine.FontName, QStringLiteral("Arial"));
        QCOMPARE(engine.AltFont, QStringLiteral("Helvetica"));
        QCOMPARE(engine.FontSize, 11);

        const QString ordner = engine.HelpFolder();
        QVERIFY(QFileInfo(ordner).isDir());
        // The engine unpacks the volume into a folder under the system's temporary folder.
        QVERIFY(ordner.startsWith(QDir::tempPath()));
        QVERIFY(!engine.SeitenPfad(engine.HomePage).isEmpty());
        // A page name that climbs out of the help folder gives no path.
        QVERIFY(engine.SeitenPfad(QStringLiteral("../Help.vv")).isEmpty());

        // Every page of the help is shown by the viewer.
        QDirIterator seiten(ordner, {QStringLiteral("*.html")}, QDir::Files);
        int anzahl = 0;
        while (seiten.hasNext()) {
            QFile f(seiten.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString grund;
            QVERIFY2(HilfeSeite::Pruefe(HilfeSeite::Text(f.readAll()), &grund),
                     qPrintable(f.fileName() + QStringLiteral(": ") + grund));
            ++anzahl;
        }
        QVERIFY(anzahl >= 10);

        // Every page the contents and the index name is there.
        QVERIFY(engine.Inhalt().size() >= 5);
        QVERIFY(engine.Index().size() >= 20);
        for (const QString &datei : HilfeInhalt::Dateien(engine.Inhalt()))
            QVERIFY2(!engine.SeitenPfad(datei).isEmpty(), qPrintable(datei));
        for (const auto &e : engine.Index())
            QVERIFY2(!engine.SeitenPfad(e.datei).isEmpty(), qPrintable(e.datei));

        // A word of the built help's own text must find its page first, with the page's title.
        const auto treffer = engine.Suche(QStringLiteral("semaphore"));
        QVERIFY(!treffer.isEmpty());
        QCOMPARE(treffer.first().datei, QStringLiteral("003-Datenbanken.html"));
        QCOMPARE(treffer.first().titel, QStringLiteral("Databases"));
        QVERIFY(engine.Suche(QStringLiteral("xylophone")).isEmpty());
    }

    // LoescheHilfeDateien does nothing with no global engine; with one, it removes that engine's
    // help folder and no other, and the engine then reports none.
    void loescheHilfeDateienEntferntNurDenEigenenOrdner()
    {
        QTemporaryDir fremd;
        QVERIFY(fremd.isValid());
        LoescheHilfeDateien(); // help not used: nothing happens
        QVERIFY(QFileInfo(fremd.path()).isDir());

        UniHelpGlobals::UniHelp = std::make_unique<UniHelpEngine>();
        const QString ordner = UniHelpGlobals::UniHelp->HelpFolder();
        QVERIFY(QFileInfo(ordner).isDir());
        LoescheHilfeDateien();
        QVERIFY(!QFileInfo::exists(ordner));
        QVERIFY(UniHelpGlobals::UniHelp->HelpFolder().isEmpty());
        // Called again after the folder is gone, it must still leave the other folder in place.
        LoescheHilfeDateien();
        QVERIFY(QFileInfo(fremd.path()).isDir());
    }

    // Without a volume in the application folder the engine has no folder, no page paths and no
    // search hits.
    void ohneVolumeKeinOrdner()
    {
        QTemporaryDir leer;
        Paths::setApplicationFolder(leer.path());
        QVERIFY(!volumeVorhanden());
        UniHelpEngine engine;
        QVERIFY(engine.HelpFolder().isEmpty());
        QVERIFY(engine.SeitenPfad(engine.HomePage).isEmpty());
        QVERIFY(engine.Suche(QStringLiteral("database")).isEmpty());
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestHilfe)
#include "tst_hilfe.moc"
