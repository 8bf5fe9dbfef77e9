// One page through the CUPS command templates: the values reach the
// commands as single arguments and never as shell text, the page file lives
// in a private folder that is gone afterwards, and a failing command is
// reported and ends the page.
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "output/Drucken.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder name a shell would love to run.
const QString boeserName = QStringLiteral("tmp dir 'quoted' $(touch ran-dollar) `touch ran-backquote`");

QStringList zeilen(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TestCupsSeite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_tmp;      // TMPDIR of the runs, with a hostile name
    QString m_skript;   // records its arguments, one a line, and copies $2
    QString m_aufruf;   // the folder the commands run in
    QByteArray m_altTmp;

    QString datei(const QString &name) const { return m_dir.filePath(name); }

    // Nothing that the hostile names ask for has run anywhere.
    bool nichtsAusgefuehrt() const
    {
        for (const QString &ordner : {m_dir.path(), m_tmp, QDir::currentPath()}) {
            for (const char *name : {"ran-dollar", "ran-backquote", "ran-paper"}) {
                if (QFile::exists(QDir(ordner).filePath(QLatin1String(name))))
                    return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tmp = datei(boeserName);
        QVERIFY(QDir().mkpath(m_tmp));
        m_altTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.toUtf8());
        QCOMPARE(QDir::tempPath(), m_tmp);

        m_skript = datei(QStringLiteral("record.sh"));
        QFile s(m_skript);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/args.txt\"\n"
                ": > \"$out\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; last=\"$a\"; done\n"
                "[ -f \"$last\" ] && cp \"$last\" \"$(dirname \"$0\")/page.jpg\"\n"
                "exit 0\n");
        s.close();
        QVERIFY(s.setPermissions(s.permissions() | QFileDevice::ExeOwner));

        QString fehler;
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(m_dir.path(), &fehler);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(fehler));
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    }

    void cleanupTestCase()
    {
        GlobaleDaten::VorEin.reset();
        GlobaleDaten::Datenbank.reset();
        qputenv("TMPDIR", m_altTmp);
    }

    void init()
    {
        QFile::remove(datei(QStringLiteral("args.txt")));
        QFile::remove(datei(QStringLiteral("page.jpg")));
        QFile::remove(datei(QStringLiteral("deleted.txt")));
    }

    void argumente_data()
    {
        QTest::addColumn<QString>("vorlage");
        QTest::newRow("bare placeholders") << "^S ^1 ^2";
        QTest::newRow("in double quotes") << "^S \"^1\" \"^2\"";
        QTest::newRow("in single quotes") << "^S '^1' '^2'";
        QTest::newRow("the default form") << "^S -o media=^1 ^2";
    }

    // The paper and the page file's path arrive as single arguments whatever
    // they hold and wherever the template puts them; nothing in them runs.
    // The delete command then removes the file, and the private folder goes.
    void argumente()
    {
        QFETCH(QString, vorlage);
        ScriptedPrompts prompts;
        const QString papier = QStringLiteral("A4 'x' $(touch ran-paper) `touch ran-paper`");
        QString befehl = vorlage;
        befehl.replace(QLatin1String("^S"), QLatin1Char('\'') + m_skript + QLatin1Char('\''));
        GlobaleDaten::VorEin->SetCUPSDrucken(befehl);
        GlobaleDaten::VorEin->SetCUPSLoeschen(QStringLiteral("rm ^1"));

        QImage bild(200, 100, QImage::Format_RGB32);
        bild.fill(Qt::black);
        QVERIFY(Drucken::DruckeSeiteCUPS(papier, bild));
        QCOMPARE(prompts.messages(), QStringList());

        QStringList args = zeilen(datei(QStringLiteral("args.txt")));
        if (vorlage.contains(QLatin1String("media=")))
            QCOMPARE(args.takeFirst(), QStringLiteral("-o"));
        QCOMPARE(args.size(), 2);
        QCOMPARE(args.at(0), vorlage.contains(QLatin1String("media=")) ? QStringLiteral("media=") + papier : papier);
        const QString seite = args.at(1);
        QVERIFY2(seite.startsWith(m_tmp + QLatin1Char('/')), qPrintable(seite));
        QCOMPARE(QFileInfo(seite).fileName(), QStringLiteral("LinVosketDruck.jpg"));
        QVERIFY(nichtsAusgefuehrt());

        // The page as it was, and the picture blank for the next page.
        const QImage kopie(datei(QStringLiteral("page.jpg")), "JPG");
        QCOMPARE(kopie.size(), QSize(200, 100));
        QVERIFY(qGray(kopie.pixel(100, 50)) < 30);
        QCOMPARE(bild.pixel(100, 50), qRgb(255, 255, 255));
        // File and folder are gone.
        QVERIFY(!QFile::exists(seite));
        QCOMPARE(QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // "^P" is the program's name; a template without placeholders runs as
    // it stands.
    void ohnePlatzhalter()
    {
        ScriptedPrompts prompts;
        GlobaleDaten::VorEin->SetCUPSDrucken(QLatin1Char('\'') + m_skript + QStringLiteral("' ^P fixed"));
        GlobaleDaten::VorEin->SetCUPSLoeschen(QStringLiteral("echo done > '") + datei(QStringLiteral("deleted.txt"))
                                              + QLatin1Char('\''));
        QImage bild(10, 10, QImage::Format_RGB32);
        QVERIFY(Drucken::DruckeSeiteCUPS(QStringLiteral("Letter"), bild));
        QCOMPARE(zeilen(datei(QStringLiteral("args.txt"))), (QStringList{QStringLiteral("Mac-Vosket"), QStringLiteral("fixed")}));
        QCOMPARE(zeilen(datei(QStringLiteral("deleted.txt"))), QStringList{QStringLiteral("done")});
        QCOMPARE(QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void fehler_data()
    {
        QTest::addColumn<QString>("drucken");
        QTest::addColumn<QString>("loeschen");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("print command fails")
            << "echo 'no such printer' >&2; exit 3" << "echo ran > '%1'"
            << "The command \"echo 'no such printer' >&2; exit 3\" ended with the error code 3.\nno such printer";
        QTest::newRow("delete command fails") << "true" << "exit 1"
                                              << "The command \"exit 1\" ended with the error code 1.";
        QTest::newRow("killed") << "kill -9 $$" << "echo ran > '%1'" << "The command \"kill -9 $$\" ended abnormally.";
    }

    // A command that fails is shown once and the page counts as not printed;
    // after a failed print command the delete command does not run. The
    // page file is gone all the same.
    void fehler()
    {
        QFETCH(QString, drucken);
        QFETCH(QString, loeschen);
        QFETCH(QString, meldung);
        ScriptedPrompts prompts;
        GlobaleDaten::VorEin->SetCUPSDrucken(drucken);
        GlobaleDaten::VorEin->SetCUPSLoeschen(loeschen.replace(QLatin1String("%1"), datei(QStringLiteral("deleted.txt"))));
        QImage bild(10, 10, QImage::Format_RGB32);
        QVERIFY(!Drucken::DruckeSeiteCUPS(QStringLiteral("A4"), bild));
        QCOMPARE(prompts.messages(), QStringList{meldung});
        QVERIFY(!QFile::exists(datei(QStringLiteral("deleted.txt"))));
        QCOMPARE(QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestCupsSeite)
#include "tst_cupsseite.moc"
