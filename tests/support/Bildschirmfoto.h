#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QWidget>

// Screenshots a person keeps, for the tests that show windows: taken by the
// screen tool of the driven checks (tests/core/ui/tools/bildschirm.cpp,
// built beside the test programs, or where MV_BILDSCHIRM says), as every
// screenshot is. With MV_SCREENS=<folder> set, the test runs under an X
// server and each picture goes to <folder>/<test program>/<name>.png:
//
//   MV_SCREENS=/tmp/bilder QT_QPA_PLATFORM=xcb xvfb-run -a
//     -s "-screen 0 1280x1024x24" build/testbin/tst_editorablauf
//
// Without MV_SCREENS nothing is taken, nor where the windows are on no X
// screen (another platform than xcb, as under ctest): that is told once.
namespace Bildschirmfoto {

inline bool Gewuenscht()
{
    if (qEnvironmentVariableIsEmpty("MV_SCREENS"))
        return false;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    static bool gesagt = false;
    if (!gesagt)
        qWarning("MV_SCREENS is set, but the windows are on no X screen (run under xvfb-run with "
                 "QT_QPA_PLATFORM=xcb): no screenshots are taken");
    gesagt = true;
    return false;
}

// The screen cut to bereich (screen coordinates; empty: the whole screen)
// as <name>.png. The program's windows are drawn first: its event loop runs
// and every visible window paints itself before the tool reads the screen.
// True when taken or not asked for; false with the reason in *fehler.
inline bool Nimm(const QString &name, const QRect &bereich, QString *fehler)
{
    if (!Gewuenscht())
        return true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->repaint();
    }
    QCoreApplication::processEvents();
    const QString werkzeug = qEnvironmentVariableIsEmpty("MV_BILDSCHIRM")
                                 ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bildschirm"))
                                 : qEnvironmentVariable("MV_BILDSCHIRM");
    const QString ordner = QDir(qEnvironmentVariable("MV_SCREENS"))
                               .filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    if (!QDir().mkpath(ordner)) {
        *fehler = QStringLiteral("the folder %1 cannot be made").arg(ordner);
        return false;
    }
    QStringList argumente{QStringLiteral("bild"), QDir(ordner).filePath(name + QStringLiteral(".png"))};
    if (!bereich.isEmpty()) {
        argumente << QString::number(bereich.x()) << QString::number(bereich.y()) << QString::number(bereich.width())
                  << QString::number(bereich.height());
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(werkzeug, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *fehler = QStringLiteral("the screen tool %1 took no screenshot: %2 %3")
                      .arg(werkzeug, p.errorString(), QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

// The area the visible windows of the program cover, with a margin.
inline QRect Fensterbereich(int rand = 10)
{
    QRect bereich;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            bereich |= w->frameGeometry();
    }
    return bereich.adjusted(-rand, -rand, rand, rand);
}

} // namespace Bildschirmfoto
