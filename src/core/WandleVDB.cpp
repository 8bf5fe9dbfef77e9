// Launching the converter Umtrax X for a database of the previous generation.
#include "DBAktualisieren.h"

#include "Meldung.h"
#include "util/Debug.h"
#include "util/Ereignisse.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace DBAktualisieren {

namespace {

// The limit in milliseconds, checked against the elapsed time in the wait loop of WandleVDB.
// SetzeUmtraxZeitlimit changes it.
int g_zeitlimit = 6000000; // 100 minutes

const char *const kFehlt =
    "The Umtrax is not available.\n\nPlease copy the Folder 'Umtrax X' to the same folder as ^P";

// Compares case-insensitively, so "error:" matches the prefix "Error:". It is used to recognise
// failure texts in the converter's answer.
bool beginntMit(const QString &text, const char *praefix)
{
    return text.startsWith(QLatin1String(praefix), Qt::CaseInsensitive);
}

// The answer without its line end; nothing else is taken off.
QString ohneZeilenende(QString text)
{
    // "\r\n" is tested first so that both characters go. For example, "a.db\r\n" becomes "a.db",
    // while "a\n\n" keeps one "\n".
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

void SetzeUmtraxZeitlimit(int millisekunden)
{
    // Zero or a negative value brings back the default.
    g_zeitlimit = millisekunden > 0 ? millisekunden : 6000000;
}

QString GetUmtraxPfad()
{
    return QDir(Paths::applicationFolder()).filePath(QStringLiteral("Umtrax X/Umtrax X"));
}

bool UmtraxVorhanden()
{
    // isFile makes sure a folder with that name does not count as the converter.
    return QFileInfo(GetUmtraxPfad()).isFile();
}

bool ValDBVorhanden(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString WandleVDB(const QString &path)
{
    // Every early return, and every failure below, gives back the unchanged input path. Only a
    // successful conversion returns another path.
    if (Database::openLocal(path))
        return path; // a database of the current format
    if (!ValDBVorhanden(path))
        return path;

    Fortschritt::Scope fortschritt(QStringLiteral("Convert database..."), 0);
    if (!UmtraxVorhanden()) {
        // The progress window is closed before each message is shown.
        fortschritt.Schliesse();
        Meldung::Zeige(QString::fromUtf8(kFehlt));
        return path;
    }

    // The path is the one argument; no shell sees it.
    QProcess umtrax;
    umtrax.setProgram(GetUmtraxPfad());
    // The absolute path makes the argument independent of the converter's working directory.
    umtrax.setArguments({QFileInfo(path).absoluteFilePath()});
    // Only standard output is read as the answer, and separate channels keep standard error out of
    // it.
    umtrax.setProcessChannelMode(QProcess::SeparateChannels);
    umtrax.start(QIODevice::ReadOnly);
    if (!umtrax.waitForStarted(30000)) {
        const QString fehler = umtrax.errorString();
        Debug::SchreibeDebug(QStringLiteral("Umtrax X cannot be started: ") + fehler);
        fortschritt.Schliesse();
        Meldung::Zeige(QStringLiteral("The Umtrax cannot be started:\n\n") + fehler);
        return path;
    }

    // Wait for the end; the progress window stays alive meanwhile.
    QElapsedTimer uhr;
    uhr.start();
    bool zuLange = false;
    // The loop polls in steps of 100 ms so that progress and events are served between checks.
    while (umtrax.state() != QProcess::NotRunning) {
        if (umtrax.waitForFinished(100))
            break;
        if (umtrax.state() == QProcess::NotRunning)
            break;
        if (uhr.elapsed() >= g_zeitlimit) {
            zuLange = true;
            umtrax.kill();
            // After the kill, the code waits up to 5 s so that the process has ended before its
            // output is read.
            umtrax.waitForFinished(5000);
            break;
        }
        fortschritt.Bewege();
        // User input is held back while the windows still repaint.
        Ereignisse::Verarbeite(QEventLoop::ExcludeUserInputEvents);
    }

    // The whole answer is read only after the process has ended. On success it is the path of the
    // converted database.
    const QString text = ohneZeilenende(QString::fromUtf8(umtrax.readAllStandardOutput()));
    Debug::SchreibeDebug(text);

    QString fehler;
    // The checks run in order: time limit, crash, failure status or error prefix, empty answer,
    // and an answer that is no file. For example, exit code 0 with the answer "Error: locked"
    // fails, and "Error: locked" becomes the message.
    if (zuLange) {
        fehler = QStringLiteral("The conversion of the database did not end in time; the Umtrax was stopped.");
    } else if (umtrax.exitStatus() != QProcess::NormalExit) {
        fehler = text.isEmpty() ? QStringLiteral("The Umtrax ended unexpectedly; the database was not converted.")
                                : text;
    } else if (umtrax.exitCode() != 0 || beginntMit(text, "Fehler:") || beginntMit(text, "Error:")
               || beginntMit(text, "sh: line 1:")) {
        fehler = text.isEmpty()
                     ? QStringLiteral("The database could not be converted (the Umtrax ended with status %1).")
                           .arg(umtrax.exitCode())
                     : text;
    } else if (text.isEmpty()) {
        fehler = QStringLiteral("The Umtrax gave no answer; the database was not converted.");
    } else if (!QFileInfo(text).isFile()) {
        fehler = QStringLiteral("The converted database was not found:\n\n") + text;
    }

    fortschritt.Schliesse();
    if (!fehler.isEmpty()) {
        Debug::SchreibeDebug(QStringLiteral("WandleVDB failed: ") + fehler);
        Meldung::Zeige(fehler);
        return path;
    }
    // A relative answer is resolved against this process's current directory.
    return QFileInfo(text).absoluteFilePath();
}

} // namespace DBAktualisieren
