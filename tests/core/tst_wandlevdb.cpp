/*
 * Tests how DBAktualisieren converts an old database that is not SQLite by running an outside
 * converter, using small shell scripts placed in a temporary application folder under "Umtrax X".
 * Each test calls installConverter to write a script. The script first records its argument count
 * and its arguments in an "args" file beside itself, then runs a body chosen by the test; most
 * bodies print a prepared "answer" file. init points Paths at the temporary folder and installs a
 * recording progress display, and cleanup undoes both. g_ereignisse is shared by that display and
 * RecordingPrompts, so the tests can check the order of show, start, close and message.
 */
#include "ConvertedDb.h"
#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/GlobaleDaten.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// Starting the converter: fake converters in a temporary "Umtrax X" folder
// answer each way.
namespace {

// Records what the progress window and the message box were asked, in order.
QStringList g_ereignisse;

// Only these three progress calls are logged; each becomes one string in g_ereignisse, such as
// "start Convert database... 0".
class Anzeige : public Fortschritt::Anzeige
{
public:
    void Zeige() override { g_ereignisse << QStringLiteral("show"); }
    void SetzeStart(const QString &text, int maximum) override
    {
        g_ereignisse << QStringLiteral("start %1 %2").arg(text).arg(maximum);
    }
    void Schliesse() override { g_ereignisse << QStringLiteral("close"); }
};

// Logs "message" into the same list as the progress calls before passing the text on, so tests can
// prove the progress window closed before the message appeared.
class RecordingPrompts : public ScriptedPrompts
{
public:
    void message(const QString &text) override
    {
        g_ereignisse << QStringLiteral("message");
        ScriptedPrompts::message(text);
    }
};

} // namespace

class TestWandleVDB : public QObject
{
    Q_OBJECT

private:
    // Replaced in every init, so each test gets a new empty directory and the previous one is
    // removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    Anzeige m_anzeige;

    QString appFolder() const { return m_dir->filePath(QStringLiteral("app")); }
    QString converterFolder() const { return QDir(appFolder()).filePath(QStringLiteral("Umtrax X")); }
    // The script writes "args" and "pid" into this folder and reads "answer" from it, so all these
    // names resolve beside the converter itself.
    QString inFolder(const QString &name) const { return QDir(converterFolder()).filePath(name); }

    // A failing QVERIFY here returns only from this helper, but it still marks the running test as
    // failed.
    static void write(const QString &path, const QByteArray &bytes) { QVERIFY(TestFiles::write(path, bytes)); }

    // The fake converter: writes its arguments beside itself, then runs body.
    void installConverter(const QByteArray &body)
    {
        QVERIFY(QDir().mkpath(converterFolder()));
        const QString path = inFolder(QStringLiteral("Umtrax X"));
        // The first line of "args" is the argument count, then one argument per line; a single
        // path P therefore gives "1\nP\n", which thePathIsOneArgumentNoShellSeesIt compares
        // against.
        write(path, QByteArray("#!/bin/sh\n"
                               "here=$(dirname \"$0\")\n"
                               "printf '%s\\n' \"$#\" > \"$here/args\"\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$here/args\"; done\n")
                        + body + '\n');
        // Owner read, write and execute make the script runnable; thePlaceOfTheConverter sees
        // UmtraxVorhanden turn true once this has run.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // A file of the previous generation (anything that is not SQLite).
    QString oldFile(const QString &name = QStringLiteral("Old.vdb"))
    {
        const QString path = m_dir->filePath(name);
        // Plain text rather than SQLite marks the file as the previous generation; answers checks
        // afterwards that these bytes are unchanged.
        write(path, "VDB1 not an SQLite database\n");
        return path;
    }

    // The converter's result: a current database.
    QString newFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("Old.rsd"));
        // The database is created only on the first call, and later calls return the same path. An
        // empty string means creation failed, which callers check.
        if (!QFile::exists(path) && !DBAnlegen::MitDatei(path))
            return QString();
        return path;
    }

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(appFolder()));
        Paths::setApplicationFolder(appFolder());
        Fortschritt::Installiere(&m_anzeige);
        // Cleared last, after installing the display, so each test's list starts empty.
        g_ereignisse.clear();
    }

    void cleanup()
    {
        Fortschritt::Installiere(nullptr);
        Paths::setApplicationFolder(QString());
        // Puts the limit back to 0 so the 500 ms set by theTimeOutEndsTheConverter does not carry
        // into later tests.
        DBAktualisieren::SetzeUmtraxZeitlimit(0);
        GlobaleDaten::Zuruecksetzen();
    }

    void thePlaceOfTheConverter()
    {
        // The converter is expected at <app>/Umtrax X/Umtrax X: a file with the folder's own name
        // inside that folder.
        QCOMPARE(DBAktualisieren::GetUmtraxPfad(), appFolder() + QStringLiteral("/Umtrax X/Umtrax X"));
        QVERIFY(!DBAktualisieren::UmtraxVorhanden());
        installConverter("exit 0");
        QVERIFY(DBAktualisieren::UmtraxVorhanden());
        // An empty path and a path to a missing file both count as no old database; only an
        // existing file counts.
        QVERIFY(!DBAktualisieren::ValDBVorhanden(QString()));
        QVERIFY(!DBAktualisieren::ValDBVorhanden(m_dir->filePath(QStringLiteral("none.vdb"))));
        QVERIFY(DBAktualisieren::ValDBVorhanden(oldFile()));
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");  // after "answer" was written beside the script
        QTest::addColumn<QByteArray>("answer"); // "@" stands for the new file's path
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QString>("message"); // "@" stands for the new file's path
        // A path ending in LF, CR LF or no line end at all is accepted, so only the trailing line
        // end is stripped from the answer.
        QTest::newRow("converted") << QByteArray("cat \"$here/answer\"") << QByteArray("@\n") << true << QString();
        QTest::newRow("CR LF") << QByteArray("cat \"$here/answer\"") << QByteArray("@\r\n") << true << QString();
        QTest::newRow("no line end") << QByteArray("cat \"$here/answer\"") << QByteArray("@") << true << QString();
        // A trailing space is kept as part of the path, so "<path> " names no existing file and
        // the message quotes it with the space.
        QTest::newRow("only the line end goes")
            << QByteArray("cat \"$here/answer\"") << QByteArray("@ \n") << false
            << QStringLiteral("The converted database was not found:\n\n@ ");
        QTest::newRow("a missing file")
            << QByteArray("cat \"$here/answer\"") << QByteArray("/no/such/file.rsd\n") << false
            << QStringLiteral("The converted database was not found:\n\n/no/such/file.rsd");
        QTest::newRow("empty answer") << QByteArray("exit 0") << QByteArray() << false
                                      << QStringLiteral("The Umtrax gave no answer; the database was not converted.");
        // With a nonzero status the converter's own text, trimmed, becomes the message; with no
        // text (status 3) a message naming the status is used instead.
        QTest::newRow("status 1") << QByteArray("cat \"$here/answer\"; exit 1")
                                  << QByteArray("Datei kann nicht geöffnet werden.\n") << false
                                  << QStringLiteral("Datei kann nicht geöffnet werden.");
        QTest::newRow("status 3, no text")
            << QByteArray("exit 3") << QByteArray() << false
            << QStringLiteral("The database could not be converted (the Umtrax ended with status 3).");
        QTest::newRow("status 252") << QByteArray("cat \"$here/answer\"; exit 252")
                                    << QByteArray("Error: A file with the actual format exists.\n") << false
                                    << QStringLiteral("Error: A file with the actual format exists.");
        // Output that starts with an error prefix fails even with status 0. The "fehler:" and
        // "sh:" rows show that German and shell error lines are recognised too, and the lower-case
        // row shows the prefix match ignores case.
        QTest::newRow("Error: with status 0") << QByteArray("cat \"$here/answer\"")
                                              << QByteArray("ERROR: conversion not possible\n") << false
                                              << QStringLiteral("ERROR: conversion not possible");
        QTest::newRow("Fehler:") << QByteArray("cat \"$here/answer\"") << QByteArray("fehler: kaputt\n") << false
                                 << QStringLiteral("fehler: kaputt");
        QTest::newRow("shell error") << QByteArray("cat \"$here/answer\"")
                                     << QByteArray("sh: line 1: nothing: not found\n") << false
                                     << QStringLiteral("sh: line 1: nothing: not found");
        // The script kills itself with SIGKILL, so no exit status exists; this gives the "ended
        // unexpectedly" message.
        QTest::newRow("crash") << QByteArray("kill -KILL $$") << QByteArray() << false
                               << QStringLiteral("The Umtrax ended unexpectedly; the database was not converted.");
    }

    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(bool, converted);
        QFETCH(QString, message);
        const QString target = newFile();
        QVERIFY(!target.isEmpty());
        installConverter(body);
        // Every "@" in the answer becomes the real target path before the script can print it.
        write(inFolder(QStringLiteral("answer")), QByteArray(answer).replace('@', target.toUtf8()));
        const QString old = oldFile();

        RecordingPrompts prompts;
        // On success the converted path is returned; on any failure the old path comes back
        // unchanged.
        const QString result = DBAktualisieren::WandleVDB(old);
        QCOMPARE(result, converted ? target : old);
        if (converted) {
            QCOMPARE(prompts.messages(), QStringList());
            QCOMPARE(g_ereignisse, QStringList({"show", "start Convert database... 0", "close"}));
        } else {
            // The progress window must already be closed when the failure message is shown, which
            // "close" coming before "message" proves.
            QCOMPARE(prompts.messages(), QStringList{QString(message).replace(QLatin1Char('@'), target)});
            // The progress window is gone before the message shows.
            QCOMPARE(g_ereignisse, QStringList({"show", "start Convert database... 0", "close", "message"}));
        }
        QCOMPARE(TestFiles::read(old), QByteArray("VDB1 not an SQLite database\n"));
    }

    void thePathIsOneArgumentNoShellSeesIt()
    {
        const QString target = newFile();
        installConverter("cat \"$here/answer\"");
        write(inFolder(QStringLiteral("answer")), target.toUtf8() + '\n');
        // The name contains quotes, a $( ) substitution and backquotes. If a shell ever
        // interpreted it, touch would create "pwned" or "pwned2".
        const QString old = oldFile(QStringLiteral("My 'old' $(touch pwned) `touch pwned2` db.vdb"));
        RecordingPrompts prompts;
        QCOMPARE(DBAktualisieren::WandleVDB(old), target);
        // The recorded count is 1 and the single argument equals the full path, so the name
        // reached the script unsplit.
        QCOMPARE(QString::fromUtf8(TestFiles::read(inFolder(QStringLiteral("args")))), QStringLiteral("1\n") + old + QLatin1Char('\n'));
        // The created files are looked for in the temporary folder, the converter's folder and the
        // current directory, the places a stray touch could write to.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(inFolder(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned2"))));
    }

    void theTimeOutEndsTheConverter()
    {
        // The shell writes its own pid and then exec replaces itself with sleep, so the recorded
        // pid is the sleeping process the time limit must end.
        installConverter("echo $$ > \"$here/pid\"\nexec sleep 30");
        DBAktualisieren::SetzeUmtraxZeitlimit(500);
        const QString old = oldFile();
        RecordingPrompts prompts;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(DBAktualisieren::WandleVDB(old), old);
        // Stopped, not waited for: the converter alone would run for 30 s.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The conversion of the database did not end in time; the Umtrax was stopped.")});
        const pid_t pid = pid_t(TestFiles::read(inFolder(QStringLiteral("pid"))).trimmed().toLongLong());
        QVERIFY(pid > 0);
        // Signal 0 only checks whether the process exists; a failure means the recorded pid no
        // longer exists.
        QVERIFY(::kill(pid, 0) != 0); // the converter is gone
    }

    void withoutTheConverterNothingRuns()
    {
        // No converter is installed in this test, yet the progress window is still shown and
        // closed before the message appears.
        const QString old = oldFile();
        RecordingPrompts prompts;
        QCOMPARE(DBAktualisieren::WandleVDB(old), old);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The Umtrax is not available.\n\nPlease copy the Folder 'Umtrax X' to "
                                            "the same folder as Mac-Vosket")});
        QCOMPARE(g_ereignisse, QStringList({"show", "start Convert database... 0", "close", "message"}));
    }

    void aCurrentDatabaseOrAMissingFileIsNotConverted()
    {
        // The script only creates "ran", so the file's absence proves the converter was never
        // started.
        installConverter("touch \"$here/ran\"");
        const QString current = newFile();
        RecordingPrompts prompts;
        // A file that is already SQLite, a missing path and an empty path are each returned as
        // given, with no progress window and no prompt.
        QCOMPARE(DBAktualisieren::WandleVDB(current), current);
        const QString missing = m_dir->filePath(QStringLiteral("missing.vdb"));
        QCOMPARE(DBAktualisieren::WandleVDB(missing), missing);
        QCOMPARE(DBAktualisieren::WandleVDB(QString()), QString());
        QVERIFY(!QFile::exists(inFolder(QStringLiteral("ran"))));
        QVERIFY(g_ereignisse.isEmpty());
        QVERIFY(prompts.asked().isEmpty());
    }

    void theConvertedFileIsOpenedAndUpgradedOnTheOpeningRoad()
    {
        // The converter answers with the path of a schema-2 file it made.
        const QString target = m_dir->filePath(QStringLiteral("Old.rsd"));
        {
            // The inner scope closes this connection before the conversion opens the file.
            auto db = Database::createLocal(target);
            QVERIFY(db);
            QVERIFY(ConvertedDb::make(*db));
        }
        installConverter("cat \"$here/answer\"");
        write(inFolder(QStringLiteral("answer")), target.toUtf8() + '\n');
        QString path = oldFile();
        RecordingPrompts prompts;
        // Versionspruefung takes the path by reference: after the conversion it holds the
        // converted file, which is then upgraded to the current schema and program version.
        QVERIFY(DBAktualisieren::Versionspruefung(path));
        QCOMPARE(path, target);
        auto db = Database::openLocal(path);
        QVERIFY(db);
        QCOMPARE(DBAktualisieren::GetDBSchema(*db), 5);
        QCOMPARE(DBAktualisieren::GetDBVersion(*db), DBAktualisieren::ProgrammVersion());
    }
};

QTEST_GUILESS_MAIN(TestWandleVDB)
#include "tst_wandlevdb.moc"
