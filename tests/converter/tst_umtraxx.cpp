/*
 * Runs the built "Umtrax X" program as a separate process and checks what it promises: the exit
 * status, the single line on standard output, and which files are left in the input file's folder.
 * program() finds the executable. run() starts it with an argument list and an environment and
 * gathers the result into an Answer. oldFile() puts the input bytes in a fresh folder under m_dir,
 * so each test can compare that folder's full listing afterwards. Tests that need a working
 * directory or a resource limit drive QProcess directly instead of calling run().
 */
#include "VdbTestFiles.h"
#include "core/Database.h"
#include "support/Frist.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

// The real "Umtrax X" as Mac-Vosket runs it: one argument in, one line on
// standard output and an exit status out.
class TestUmtraxExecutable : public QObject
{
    Q_OBJECT

private:
    // Removed together with the test object; each oldFile call makes a new folder inside it, so a
    // folder listing sees only one test's files.
    QTemporaryDir m_dir;

    // Result of one run; status stays -1 and out and err stay empty when the process did not
    // finish in time or did not exit normally.
    struct Answer
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    static QString program()
    {
        // MV_BIN_DIR takes precedence; without it the path is resolved from the test binary's own
        // folder, which needs the QCoreApplication created by QTEST_GUILESS_MAIN.
        QString bin = qEnvironmentVariable("MV_BIN_DIR");
        if (bin.isEmpty()) // started by hand from build/testbin
            bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        // The executable sits inside a folder of the same name, and both names hold a blank;
        // QProcess::start with a separate argument list runs it without a shell.
        return bin + QStringLiteral("/Umtrax X/Umtrax X");
    }

    static Answer run(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), arguments);
        Answer a;
        // The exit code only means something after a normal exit, so a timeout or crash returns
        // the default Answer instead of reading it.
        if (!p.waitForFinished(Frist::Ms()) || p.exitStatus() != QProcess::NormalExit)
            return a;
        a.status = p.exitCode();
        a.out = p.readAllStandardOutput();
        a.err = p.readAllStandardError();
        return a;
    }

    // A folder of its own holding one version-1 file.
    QString oldFile(const QByteArray &bytes, const QString &name = QStringLiteral("Alt.vdb"))
    {
        return VdbTestFiles::inNewFolder(m_dir.path(), bytes, name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The path is printed on failure, so a wrong MV_BIN_DIR shows up at once.
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
    }

    void convertsOnceThenRefuses()
    {
        const QByteArray bytes = VdbTestFiles::demo();
        // A name with a blank and an apostrophe checks that the path reaches the converter and
        // comes back unchanged.
        const QString path = oldFile(bytes, QStringLiteral("Jo's Projekte.vdb"));
        const QString target = VdbTestFiles::folderOf(path) + QStringLiteral("/Jo's Projekte.rsd");

        const Answer first = run({path});
        QCOMPARE(first.status, 0);
        // On success the only output is the absolute path of the new .rsd file in the same folder
        // with the same base name, UTF-8 encoded and ending in one line feed.
        QCOMPARE(first.out, target.toUtf8() + '\n');
        QCOMPARE(first.err, QByteArray());
        QVERIFY(Database::openLocal(target));
        const QByteArray converted = TestFiles::read(target);

        // A second run on the same input must refuse with status 252, leave the converted file and
        // the input exactly as they were, and add no third file.
        const Answer second = run({path});
        QCOMPARE(second.status, 252);
        QCOMPARE(second.out, QByteArray("Error: A file with the actual format exists.\n"));
        QCOMPARE(TestFiles::read(target), converted);
        QCOMPARE(TestFiles::read(path), bytes);
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Jo's Projekte.rsd", "Jo's Projekte.vdb"}));
    }

    void doesNotOpen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("targetExists");
        const QByteArray demo = VdbTestFiles::demo();
        // The length 26 is given explicitly because the literal starts with a zero byte, where a
        // QByteArray built from a plain char pointer would stop.
        QTest::newRow("garbage") << QByteArray("\x00\x01garbage, not a database\n", 26) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // Bytes written with a key other than the one the converter uses by default.
        QTest::newRow("wrong key") << VdbTestFiles::demo(QStringLiteral("TromvekisubaR")) << false;
        QTest::newRow("cut short") << demo.left(demo.size() - 1) << false;
        // Replaces a name inside the demo bytes without changing the length, so only the content
        // is wrong.
        QTest::newRow("damaged directory") << QByteArray(demo).replace("Projekte", "Projekt!") << false;
        // An existing target must not be replaced even when the input cannot be read.
        QTest::newRow("garbage, target exists") << QByteArray("garbage") << true;
    }

    void doesNotOpen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, targetExists);
        const QString path = oldFile(bytes);
        const QString target = VdbTestFiles::folderOf(path) + QStringLiteral("/Alt.rsd");
        if (targetExists)
            QVERIFY(TestFiles::write(target, "keep me"));

        const Answer a = run({path});
        // Each unreadable input gives status 3 and no output; the input stays unchanged, and
        // either no .rsd appears or the one already there keeps its content.
        QCOMPARE(a.status, 3);
        QCOMPARE(a.out, QByteArray());
        QCOMPARE(TestFiles::read(path), bytes);
        if (targetExists) {
            QCOMPARE(TestFiles::read(target), QByteArray("keep me"));
            QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)).size(), 2);
        } else {
            QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Alt.vdb"}));
        }
    }

    void missingFile()
    {
        const QString folder = VdbTestFiles::folderOf(oldFile("x"));
        // The folder exists but the file does not, which gives status 3; in noFile a missing
        // folder gives status 1 instead.
        QCOMPARE(run({folder + QStringLiteral("/Nicht da.vdb")}).status, 3);
    }

    void noFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList();
        QTest::newRow("empty argument") << QStringList({""});
        QTest::newRow("folder missing") << QStringList({"/no/such/folder/Alt.vdb"});
    }

    void noFile()
    {
        QFETCH(QStringList, arguments);
        const Answer a = run(arguments);
        QCOMPARE(a.status, 1);
        // The literal is split after \xB6 because a hex escape takes every hex digit that follows,
        // and 'f' would otherwise be read into it.
        QCOMPARE(a.out, QByteArray("Datei kann nicht ge\xC3\xB6""ffnet werden.\n"));
    }

    void damagedRecord()
    {
        // The last byte belongs to the last item: the file opens, and the
        // items cannot be read.
        QByteArray bytes = VdbTestFiles::demo();
        // Flips bit 0x20 of the final byte, which the comment above places in the last item, so
        // the failure comes after a successful open.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x20);
        const QString path = oldFile(bytes);

        const Answer a = run({path});
        QVERIFY(a.status != 0);
        QVERIFY2(a.out.startsWith("Error:"), a.out.constData());
        QVERIFY(a.out.endsWith('\n'));
        // Exactly one line starting with "Error:", and no output file left behind.
        QCOMPARE(a.out.count('\n'), 1);
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Alt.vdb"}));
    }

    // The answer is one line: a path holding a line break could not be
    // told back, so it is refused before anything is written.
    void lineBreakInThePath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("line feed in the name") << "" << "Alt\nNeu.vdb";
        QTest::newRow("carriage return in the name") << "" << "Alt\rNeu.vdb";
        QTest::newRow("line feed in a folder") << "Ordner\nzwei" << "Alt.vdb";
    }

    void lineBreakInThePath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QString path = oldFile(VdbTestFiles::demo());
        // With a folder given, the file is moved into a new subfolder whose own name holds the
        // line break; otherwise only the file itself is renamed in place.
        if (!folder.isEmpty()) {
            const QString inner = VdbTestFiles::folderOf(path) + QLatin1Char('/') + folder;
            QVERIFY(QDir().mkpath(inner));
            QVERIFY(QFile::rename(path, inner + QLatin1Char('/') + name));
            path = inner + QLatin1Char('/') + name;
        } else {
            const QString renamed = VdbTestFiles::folderOf(path) + QLatin1Char('/') + name;
            QVERIFY(QFile::rename(path, renamed));
            path = renamed;
        }
        const Answer a = run({path});
        // Status 5 for all three rows: a carriage return is refused the same way as a line feed,
        // in the name or in a folder.
        QCOMPARE(a.status, 5);
        QVERIFY2(a.out.startsWith("Error:"), a.out.constData());
        QCOMPARE(a.out.count('\n'), 1);
        QVERIFY(a.out.endsWith('\n'));
        // folderOf(path) is the folder that now holds the file, so the listing must contain just
        // that file and no .rsd.
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({QFileInfo(path).fileName()}));
    }

    void keyFromTheEnvironment()
    {
        const QString path = oldFile(VdbTestFiles::demo(QStringLiteral("geheim")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without the variable, the converter's default key cannot open a file written with
        // "geheim", so the run gives status 3; with the variable set to that key, the same file
        // converts.
        env.remove(QString::fromLatin1(Vdb::kSchluesselVariable));
        QCOMPARE(run({path}, env).status, 3);
        env.insert(QString::fromLatin1(Vdb::kSchluesselVariable), QStringLiteral("geheim"));
        const Answer a = run({path}, env);
        QCOMPARE(a.status, 0);
        QCOMPARE(a.out, (VdbTestFiles::folderOf(path) + QStringLiteral("/Alt.rsd\n")).toUtf8());
    }

    // Under a file-size limit (ulimit -f) the converter answers that the
    // conversion failed, and leaves no new file; it is not ended by the
    // system's signal. The limit is the converter's alone, and the signal
    // keeps its default there, so its own handling is what counts.
    void fileSizeLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("no room for the new file") << 512;
        QTest::newRow("room for part of it") << 16 * 1024;
    }

    void fileSizeLimit()
    {
        QFETCH(int, limit);
        const QString path = oldFile(VdbTestFiles::demo());
        QProcess p;
        // The modifier runs in the child between fork and exec, so only the converter gets the
        // limit; with SIGXFSZ at its default, an unhandled oversize write would kill the process,
        // and the NormalExit check below would fail.
        p.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit r;
            getrlimit(RLIMIT_FSIZE, &r);
            // Only the soft limit is lowered, to 512 bytes or 16 KiB depending on the row; the
            // hard limit stays as it was read.
            r.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(program(), {path});
        QVERIFY(p.waitForFinished(Frist::Ms()));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // A normal exit with a non-zero code shows the converter handled the failed write itself;
        // only Alt.vdb may remain in the folder.
        QVERIFY(p.exitCode() != 0);
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(out.startsWith("Error:") && out.endsWith('\n') && out.count('\n') == 1, out.constData());
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Alt.vdb"}));
    }

    void relativePath()
    {
        // An upper-case extension and a non-ASCII name, passed relative to the working directory.
        const QString path = oldFile(VdbTestFiles::demo(), QStringLiteral("Üben.VDB"));
        QProcess p;
        p.setWorkingDirectory(VdbTestFiles::folderOf(path));
        p.start(program(), {QStringLiteral("Üben.VDB")});
        QVERIFY(p.waitForFinished(Frist::Ms()));
        QCOMPARE(p.exitCode(), 0);
        // The answer is the absolute path, with the extension replaced by a lower-case .rsd.
        QCOMPARE(p.readAllStandardOutput(), (VdbTestFiles::folderOf(path) + QStringLiteral("/Üben.rsd\n")).toUtf8());
    }
};

// Creates a QCoreApplication without a GUI, which program() needs for applicationDirPath.
QTEST_GUILESS_MAIN(TestUmtraxExecutable)
#include "tst_umtraxx.moc"
