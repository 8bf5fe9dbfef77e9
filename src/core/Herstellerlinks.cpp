/*
 * Builds the Help menu's links from settings read anew on each call: Wert looks a key up in the
 * links file in the preferences folder and falls back to a built-in default, and AufServer joins a
 * server with a path.
 */
#include "Herstellerlinks.h"

#include "util/Paths.h"

#include <QSettings>

namespace Herstellerlinks {

namespace {

QString Wert(const char *key, const char *vorgabe)
{
    // The file is read on every call, so a change to it takes effect at the next link; an empty
    // path, a missing key or a value of only white space gives the default.
    const QString datei = Paths::preferencesFile(QStringLiteral("Mac-Vosket (Links).ini"));
    QString wert;
    if (!datei.isEmpty()) {
        QSettings s(datei, QSettings::IniFormat);
        wert = s.value(QString::fromLatin1(key)).toString().trimmed();
    }
    return wert.isEmpty() ? QString::fromLatin1(vorgabe) : wert;
}

QUrl AufServer(const QString &server, const QString &pfad)
{
    // Trailing slashes are cut so that only the path's own leading slash separates them: "host/"
    // and "/x" join as "host/x".
    QString s = server;
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return QUrl(s + pfad);
}

} // namespace

QString WebServer()
{
    return Wert("WebServer", "https://www.quarnholt.example");
}

QString ForumServer()
{
    return Wert("ForumServer", "https://forum.quarnholt.example");
}

QString MailAdresse()
{
    return Wert("MailAdresse", "mac-vosket@quarnholt.example");
}

QUrl Web()
{
    return AufServer(WebServer(), QStringLiteral("/Seiten/Englisch/english.htm"));
}

QUrl ProduktSeite()
{
    return AufServer(WebServer(), QStringLiteral("/Seiten/Englisch/Macintosh/MacVosket.htm"));
}

QUrl Mail()
{
    return QUrl(QStringLiteral("mailto:") + MailAdresse() + QStringLiteral("?subject=Mac-Vosket"));
}

QUrl Forum()
{
    return AufServer(ForumServer(), QStringLiteral("/"));
}

} // namespace Herstellerlinks
