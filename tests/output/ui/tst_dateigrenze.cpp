// The program under a file-size limit (ulimit -f): each export of the list
// and of a chart window reports "File too large" as it reports every failed
// write, leaves the file that was there, and the program goes on. The
// exports run in a program of their own (tools/exportgrenze.cpp) made like
// mac-vosket, so that a program ended by the system's signal shows here as
// a crash. This test leaves that signal alone, and the child starts with
// its default: the program's own handling is what is tested.
#include "support/Frist.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

class TestDateiGrenze : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportiere_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tempOrdner"); // the reason names the temporary folder
        QTest::newRow("text") << "text" << "Exportfile.txt" << false;
        QTest::newRow("XML") << "xml" << "Exportfile.xml" << false;
        QTest::newRow("HTML") << "html" << "Projects.html" << false;
        QTest::newRow("workbook") << "workbook" << "Exportfile.xlsx" << true;
        QTest::newRow("PDF of the list") << "pdf" << "Mac-Vosket.pdf" << false;
        QTest::newRow("chart picture") << "chart" << "Created.png" << false;
        QTest::newRow("PDF of the chart") << "chartpdf" << "Created.pdf" << false;
    }

    void exportiere()
    {
        QFETCH(QString, art);
        QFETCH(QString, name);
        QFETCH(bool, tempOrdner);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ziel = dir.filePath(name);
        QVERIFY(TestFiles::write(ziel, "the file that was there"));
        const QString temp = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        // Whatever this process inherited, the program starts with the
        // signal's default action.
        p.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/exportgrenze"),
                {art, ziel, QStringLiteral("256")});
        QVERIFY(p.waitForFinished(Frist::Ms()));
        const QString aus = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by signal; stderr: ") + QString::fromLocal8Bit(p.readAllStandardError())));
        QCOMPARE(p.exitCode(), 0);

        const QString grund = QString::fromLocal8Bit(std::strerror(EFBIG))
                              + (tempOrdner ? QStringLiteral(" (temporary folder %1)").arg(QDir::cleanPath(temp))
                                            : QString());
        QCOMPARE(aus, QStringLiteral("The file \"%1\" could not be written: %2\n--\nalive\n").arg(ziel, grund));
        QCOMPARE(TestFiles::read(ziel), QByteArray("the file that was there"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
};

QTEST_GUILESS_MAIN(TestDateiGrenze)
#include "tst_dateigrenze.moc"
