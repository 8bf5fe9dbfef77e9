/*
 * Turns drop data into new document rows and sorts stored addresses and file paths into ways of
 * opening them. A drop prefers local files over text, and text becomes a URL row or a Notice row
 * according to its prefix. The two open helpers only classify; they open nothing themselves, and
 * the caller acts on the answer, asking first when told to.
 */
#include "DokuRegeln.h"

#include "util/StringUtils.h"

#include <QFileInfo>
#include <QMimeData>

namespace DokuRegeln {

namespace {

bool beginntMit(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool istAdresse(const QString &text)
{
    return beginntMit(text, "www.") || beginntMit(text, "http://") || beginntMit(text, "https://");
}

} // namespace

DokuZeilen AblageZeilen(const QMimeData *daten)
{
    DokuZeilen zeilen;
    if (!daten)
        return zeilen;
    if (daten->hasUrls()) {
        for (const QUrl &url : daten->urls()) {
            if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                zeilen << DokuZeile::NeueDatei(url.toLocalFile(), QString(), QString());
        }
        // Once files were found the drop ends here. A drag of only non-local URLs finds none and
        // falls through to its text.
        if (!zeilen.isEmpty())
            return zeilen;
    }
    if (!daten->hasText())
        return zeilen;
    const QString text = daten->text();
    if (text.isEmpty())
        return zeilen;
    if (istAdresse(text)) {
        QString titel;
        StringUtils::URL2Titel(text, titel);
        zeilen << DokuZeile::NeueURL(titel, text, text, QString(), QString());
    } else {
        // The whole text becomes the notice body, and the title is its first 20 characters.
        zeilen << DokuZeile::NeueNotiz(text.left(20), text, QString(), QString());
    }
    return zeilen;
}

UrlZiel UrlZumOeffnen(const QString &adresse)
{
    UrlZiel ziel;
    const QString text = adresse.trimmed();
    if (text.isEmpty())
        return ziel;
    if (beginntMit(text, "www.")) {
        ziel.url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
        return ziel;
    }
    ziel.url = QUrl(text, QUrl::TolerantMode);
    const QString schema = ziel.url.scheme().toLower();
    // The scheme is compared in lower case, so "HTTP" opens directly. An address without a scheme
    // has an empty one and asks.
    ziel.nachfragen = !(schema == QLatin1String("http") || schema == QLatin1String("https")
                        || schema == QLatin1String("ftp") || schema == QLatin1String("mailto"));
    return ziel;
}

DateiZiel DateiZumOeffnen(const QString &pfad)
{
    const QFileInfo info(pfad);
    // An empty path or a missing file gives Fehlt before anything else is checked. A directory
    // opens directly.
    if (pfad.isEmpty() || !info.exists())
        return DateiZiel::Fehlt;
    if (info.isDir())
        return DateiZiel::Oeffnen;
    static const QStringList programme = {QStringLiteral("desktop"), QStringLiteral("exe"), QStringLiteral("msi"),
                                          QStringLiteral("bat"),     QStringLiteral("cmd"), QStringLiteral("com"),
                                          QStringLiteral("jar"),     QStringLiteral("sh"),  QStringLiteral("run"),
                                          QStringLiteral("appimage")};
    // Either the executable bit or a listed suffix asks; the suffix is the part after the last
    // dot, in lower case, so "Setup.EXE" asks.
    if (info.isExecutable() || programme.contains(info.suffix().toLower()))
        return DateiZiel::Nachfragen;
    return DateiZiel::Oeffnen;
}

} // namespace DokuRegeln
