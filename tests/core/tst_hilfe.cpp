#include "core/GlobaleDaten.h"
#include "core/help/HilfeInhalt.h"
#include "core/help/HilfeSuche.h"
#include "core/help/HilfeVolume.h"
#include "core/help/UniHelpEngine.h"
#include "support/KleinesDateisystem.h"
#include "support/TestFiles.h"
#include "util/Paths.h"

#include <QDir>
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
    QString binOrdner() const { return qEnvironmentVariable("MV_BIN_DIR"); }

private Q_SLOTS:
    void init()
    {
        Paths::setApplicationFolder(binOrdner());
        UniHelpGlobals::UniHelp.reset();
    }

    void cleanup()
    {
        UniHelpGlobals::UniHelp.reset();
        Paths::setApplicationFolder(QString());
    }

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

    void volumeNamen()
    {
        QFETCH(QString, name);
        QFETCH(bool, gueltig);
        QCOMPARE(HilfeVolume::IstGueltigerName(name), gueltig);
        QTemporaryDir dir;
        const bool geschrieben = HilfeVolume::Schreibe(dir.filePath(QStringLiteral("v.vv")), {{name, "x"}});
        QCOMPARE(geschrieben, gueltig);
    }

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
        QVERIFY(f.resize(f.size() - 10));
        f.close();
        QString fehler;
        QVERIFY(!HilfeVolume::Lese(volume, gelesen, &fehler));
        QVERIFY(!fehler.isEmpty());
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
        KleinesDateisystem platte(512 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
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
        const qint64 noetig = (QFileInfo(probe).size() + seite - 1) / seite * seite;

        const QString volume = platte.datei(QStringLiteral("Help.vv"));
        const QByteArray alt("the old volume");
        QVERIFY(TestFiles::write(volume, alt));
        for (qint64 frei = 0; frei <= noetig + seite; frei += seite) {
            QVERIFY(platte.LasseFrei(frei));
            QString fehler;
            const bool ok = HilfeVolume::Schreibe(volume, eintraege, &fehler);
            QCOMPARE(ok, frei >= noetig);
            if (ok) {
                HilfeVolume::Eintraege gelesen;
                QVERIFY(HilfeVolume::Lese(volume, gelesen));
                QCOMPARE(gelesen, eintraege);
                QVERIFY(TestFiles::write(volume, alt));
            } else {
                QCOMPARE(fehler, QStringLiteral("cannot write %1: %2")
                                     .arg(volume, QString::fromLocal8Bit(std::strerror(ENOSPC))));
                QCOMPARE(TestFiles::read(volume), alt);
            }
            QStringList da = QDir(platte.pfad()).entryList(QDir::Files | QDir::Hidden);
            da.sort();
            QCOMPARE(da, (QStringList{QStringLiteral(".filler"), QStringLiteral("Help.vv")}));
        }
    }

    // Unpacking into a folder on a full disk fails with the system's reason
    // instead of leaving pages cut short.
    void entpackenAufVollerPlatte()
    {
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
        QVERIFY2(fehler.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(fehler));
    }

    void textAusHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("tags") << "<p>One <b>bold</b>\n  word</p>" << "One bold word";
        QTest::newRow("head and script")
            << "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>Body</body></html>"
            << "Body";
        QTest::newRow("references") << "Ma&szlig; &amp; &lt;Zahl&gt; &#228;&#x20AC; &unknown;"
                                    << "Maß & <Zahl> ä€ &unknown;";
        QTest::newRow("comment") << "a<!-- b -->c" << "ac";
    }

    void textAusHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HilfeSuche::TextAusHtml(html), text);
    }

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

    void engineAufDemVolume()
    {
        QVERIFY2(HilfeVolumeVorhanden(), qPrintable(binOrdner()));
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
        QVERIFY(ordner.startsWith(QDir::tempPath()));
        QVERIFY(!engine.SeitenPfad(engine.HomePage).isEmpty());
        QCOMPARE(engine.SeitenTitel(engine.HomePage), QStringLiteral("Introduction"));
        QVERIFY(engine.SeitenPfad(QStringLiteral("../Help.vv")).isEmpty());

        // Every page the contents and the index name is there.
        QVERIFY(engine.Inhalt().size() >= 5);
        QVERIFY(engine.Index().size() >= 20);
        for (const QString &datei : HilfeInhalt::Dateien(engine.Inhalt()))
            QVERIFY2(!engine.SeitenPfad(datei).isEmpty(), qPrintable(datei));
        for (const auto &e : engine.Index())
            QVERIFY2(!engine.SeitenPfad(e.datei).isEmpty(), qPrintable(e.datei));

        const auto treffer = engine.Suche(QStringLiteral("semaphore"));
        QVERIFY(!treffer.isEmpty());
        QCOMPARE(treffer.first().datei, QStringLiteral("003-Datenbanken.html"));
        QCOMPARE(treffer.first().titel, QStringLiteral("Databases"));
        QVERIFY(engine.Suche(QStringLiteral("xylophone")).isEmpty());
    }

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
        LoescheHilfeDateien();
        QVERIFY(QFileInfo(fremd.path()).isDir());
    }

    void ohneVolumeKeinOrdner()
    {
        QTemporaryDir leer;
        Paths::setApplicationFolder(leer.path());
        QVERIFY(!HilfeVolumeVorhanden());
        UniHelpEngine engine;
        QVERIFY(engine.HelpFolder().isEmpty());
        QVERIFY(engine.SeitenPfad(engine.HomePage).isEmpty());
        QVERIFY(engine.Suche(QStringLiteral("database")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHilfe)
#include "tst_hilfe.moc"
