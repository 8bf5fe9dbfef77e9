// The scripted prompts: a question no test scripted fails the test function
// that asked it, with a message naming the question. Each case runs a test
// of its own in a child process (this program with "--innen"), whose
// outcome and output are then read.
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>

// The tests the child runs, one per case.
class Innen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No answer is scripted at all, so the caution question fails this test function; the expected
    // output reports "the script's next answer: none".
    void ungefragt()
    {
        ScriptedPrompts p;
        QVERIFY(!Prompts::get().caution(QStringLiteral("Delete all?"), QStringLiteral("Caution"),
                                         QStringLiteral("OK"), QStringLiteral("Cancel")));
    }

    // The script holds only a delete answer, so the saveFile question is unscripted. The failure
    // message names "delete" as the next answer, and reports the second argument
    // ("Exportfile.txt") as the text and the first as the title.
    void andereArt()
    {
        ScriptedPrompts p;
        p.answerDelete(true);
        QCOMPARE(Prompts::get().saveFile(QStringLiteral("Export"), QStringLiteral("Exportfile.txt"), QString()),
                 QString());
    }

    // Dialog answers match by object name: one scripted for "DruckPDF" does not answer a dialog
    // named "DruckCUPS". The message shows that name as text and the window title as title.
    void andererDialog()
    {
        ScriptedPrompts p;
        p.answerDialog(QStringLiteral("DruckPDF"), [](QDialog &) { return true; });
        QDialog d;
        d.setObjectName(QStringLiteral("DruckCUPS"));
        d.setWindowTitle(QStringLiteral("Print with CUPS"));
        QVERIFY(!Prompts::get().modalDialog(d));
    }

    // Each question here has a scripted answer, asked in the order scripted. The plain message
    // consumes nothing, and unexpected() stays empty.
    void geskriptet()
    {
        ScriptedPrompts p;
        p.answerCaution(true);
        p.answerDialog(QStringLiteral("DruckPDF"), [](QDialog &) { return true; });
        QVERIFY(Prompts::get().caution(QStringLiteral("Go on?"), QStringLiteral("Caution"), QStringLiteral("OK"),
                                       QStringLiteral("Cancel")));
        QDialog d;
        d.setObjectName(QStringLiteral("DruckPDF"));
        QVERIFY(Prompts::get().modalDialog(d));
        Prompts::get().message(QStringLiteral("Messages need no answer."));
        QVERIFY(p.unexpected().isEmpty());
    }
};

class TestScriptedPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frage_data()
    {
        // "fall" is either a slot of Innen or "ausserhalb", the case main handles outside any test
        // function.
        QTest::addColumn<QString>("fall");
        // True when the child must end with a crash or a nonzero exit code.
        QTest::addColumn<bool>("scheitert");
        // What the child's output must hold.
        QTest::addColumn<QStringList>("meldung");
        QTest::newRow("unscripted question")
            << "ungefragt" << true
            << QStringList{"FAIL!  : Innen::ungefragt()",
                           "Unscripted question: caution, text \"Delete all?\", title \"Caution\" (the script's next "
                           "answer: none)"};
        QTest::newRow("answer of another kind next")
            << "andereArt" << true
            << QStringList{"FAIL!  : Innen::andereArt()",
                           "Unscripted question: saveFile, text \"Exportfile.txt\", title \"Export\" (the script's "
                           "next answer: delete)"};
        QTest::newRow("dialog of another name")
            << "andererDialog" << true
            << QStringList{"FAIL!  : Innen::andererDialog()",
                           "Unscripted question: dialog, text \"DruckCUPS\", title \"Print with CUPS\" (the script's "
                           "next answer: dialog \"DruckPDF\")"};
        QTest::newRow("every question scripted") << "geskriptet" << false << QStringList{"PASS   : Innen::geskriptet()"};
        // No test function runs here, so no "FAIL!" line is expected: only the message, and an
        // exit that counts as failed.
        QTest::newRow("outside a test function")
            << "ausserhalb" << true
            << QStringList{"Unscripted question: choose, text \"Which one?\", title \"Choose\""};
    }

    void frage()
    {
        QFETCH(QString, fall);
        QFETCH(bool, scheitert);
        QFETCH(QStringList, meldung);
        QProcess p;
        // Merging the channels lets one readAll see everything the child printed, whichever
        // channel it used.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--innen"), fall});
        // The deadline turns a hanging child into a failed case instead of a blocked test run.
        QVERIFY(p.waitForFinished(Frist::Ms()));
        const QString aus = QString::fromUtf8(p.readAll());
        // A crash counts the same as a nonzero exit code.
        const bool gescheitert = p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0;
        // On a mismatch the child's whole output is printed to show why.
        QVERIFY2(gescheitert == scheitert, qPrintable(aus));
        for (const QString &m : meldung)
            QVERIFY2(aus.contains(m), qPrintable(aus));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The form is exactly: program, "--innen", case name.
    if (args.size() == 3 && args.at(1) == QLatin1String("--innen")) {
        if (args.at(2) == QLatin1String("ausserhalb")) {
            // No test function runs: the question ends the program.
            ScriptedPrompts p;
            Prompts::get().choose(QStringLiteral("Which one?"), QStringLiteral("Choose"), {QStringLiteral("A")});
            // Reached only if the question did not end the program; exit 0 then fails the "outside
            // a test function" row, which expects failure.
            return 0;
        }
        Innen innen;
        // Passing just the slot name as an argument makes qExec run that one test function.
        return QTest::qExec(&innen, {args.at(0), args.at(2)});
    }
    TestScriptedPrompts t;
    // Without "--innen", the program runs the outer tests with its own command line.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_scriptedprompts.moc"
