#include "Drucken.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Prompts.h"
#include "util/SichereBild.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace Drucken {

namespace {

// A command template as a /bin/sh script: "^1" and "^2" become the
// positional parameters $1 and $2, quoted for the place they stand in (bare,
// inside "..." or inside '...'), so a value is always one word and never
// command text; "^P" becomes the program's name.
QString shellSkript(const QString &vorlage)
{
    enum class Quote { Keine, Einfach, Doppelt };
    Quote q = Quote::Keine;
    QString skript;
    const int n = int(vorlage.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = vorlage.at(i);
        const QChar naechstes = i + 1 < n ? vorlage.at(i + 1) : QChar();
        if (c == QLatin1Char('^') && (naechstes == QLatin1Char('1') || naechstes == QLatin1Char('2'))) {
            const QString parameter = QStringLiteral("$") + naechstes;
            if (q == Quote::Keine)
                skript += QLatin1Char('"') + parameter + QLatin1Char('"');
            else if (q == Quote::Doppelt)
                skript += parameter;
            else
                skript += QStringLiteral("'\"") + parameter + QStringLiteral("\"'");
            ++i;
            continue;
        }
        if (c == QLatin1Char('^') && naechstes == QLatin1Char('P')) {
            skript += StringUtils::ProgrammName();
            ++i;
            continue;
        }
        skript += c;
        if (q == Quote::Einfach) {
            if (c == QLatin1Char('\''))
                q = Quote::Keine;
        } else if (c == QLatin1Char('\\') && i + 1 < n) {
            skript += naechstes; // escaped: taken as it stands
            ++i;
        } else if (q == Quote::Keine && c == QLatin1Char('\'')) {
            q = Quote::Einfach;
        } else if (c == QLatin1Char('"')) {
            q = q == Quote::Doppelt ? Quote::Keine : Quote::Doppelt;
        }
    }
    return skript;
}

// Runs the template through /bin/sh with the values as $1, $2 and waits for
// it. Shows what went wrong and returns false when it cannot start or ends
// with an error.
bool fuehreAus(const QString &vorlage, const QStringList &werte)
{
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments(QStringList{QStringLiteral("-c"), shellSkript(vorlage), QStringLiteral("sh")} + werte);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1)) {
        Prompts::get().message(StringUtils::ErsetzeText(QStringLiteral("The command \"^1\" could not be started: ^2"),
                                                        vorlage, p.errorString()));
        return false;
    }
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString ausgabe = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().left(500);
        QString text = p.exitStatus() != QProcess::NormalExit
            ? StringUtils::ErsetzeText(QStringLiteral("The command \"^1\" ended abnormally."), vorlage)
            : StringUtils::ErsetzeText(QStringLiteral("The command \"^1\" ended with the error code ^2."), vorlage,
                                       QString::number(p.exitCode()));
        if (!ausgabe.isEmpty())
            text += QLatin1Char('\n') + ausgabe;
        Prompts::get().message(text);
        return false;
    }
    return true;
}

} // namespace

bool DruckeSeiteCUPS(const QString &papier, QImage &bild)
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    const QString drucken = v ? v->GetCUPSDrucken() : QStringLiteral("lpr -o media=^1 ^2");
    const QString loeschen = v ? v->GetCUPSLoeschen() : QStringLiteral("rm ^1");

    // A folder of this run's own: no other user can place or read the page.
    QTemporaryDir ordner(QDir::tempPath() + QStringLiteral("/Mac-Vosket-XXXXXX"));
    if (!ordner.isValid()) {
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("No temporary folder could be made for the printed page: ^1"), ordner.errorString()));
        return false;
    }
    const QString datei = ordner.filePath(QStringLiteral("LinVosketDruck.jpg"));
    // Through the checked writer, so that a disk that refuses part of the
    // picture never hands the print command a cut file.
    const bool gesichert = SichereDatei::SchreibeBild(datei, bild, "JPG");
    bild.fill(Qt::white);
    if (!gesichert) {
        Prompts::get().message(
            StringUtils::ErsetzeText(QStringLiteral("The printed page could not be saved as \"^1\"."), datei));
        return false;
    }
    return fuehreAus(drucken, {papier, datei}) && fuehreAus(loeschen, {datei});
}

} // namespace Drucken
