// Packs the help pages into the help volume "Help.vv".
//
//   mv-helpvv <pages folder> <volume file>
//
// Every file of the folder (one subfolder level) goes in. The build stops
// when the contents or the index cannot be read, when they or a page refer
// to a page that is not there, or when the start page is missing.
#include "HilfeInhalt.h"
#include "HilfeVolume.h"
#include "util/SichereDatei.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

int fehler(const QString &text)
{
    QTextStream(stderr) << "mv-helpvv: " << text << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    SichereDatei::GroessenGrenzeOhneAbbruch();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fehler(QStringLiteral("usage: mv-helpvv <pages folder> <volume file>"));
    const QDir seiten(args.at(1));
    if (!seiten.exists())
        return fehler(QStringLiteral("no folder %1").arg(args.at(1)));

    HilfeVolume::Eintraege eintraege;
    QDirIterator it(seiten.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QString name = seiten.relativeFilePath(pfad);
        if (name.endsWith(QLatin1Char('~')) || name == QLatin1String("README.md"))
            continue;
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return fehler(QStringLiteral("cannot read %1").arg(pfad));
        eintraege.insert(name, f.readAll());
    }

    QString text;
    QList<HilfeInhalt::Eintrag> inhalt;
    QList<HilfeInhalt::IndexEintrag> index;
    if (!HilfeInhalt::LeseInhalt(eintraege.value(QStringLiteral("uhtoc.xml")), inhalt, &text))
        return fehler(QStringLiteral("uhtoc.xml: ") + text);
    if (!HilfeInhalt::LeseIndex(eintraege.value(QStringLiteral("uhindex.xml")), index, &text))
        return fehler(QStringLiteral("uhindex.xml: ") + text);

    QStringList verweise = HilfeInhalt::Dateien(inhalt);
    verweise << QStringLiteral("001-Einleitung.html");
    for (const HilfeInhalt::IndexEintrag &e : index)
        verweise << HilfeInhalt::OhneAnker(e.datei);
    for (const QString &v : verweise) {
        if (!eintraege.contains(v))
            return fehler(QStringLiteral("%1 is named but not there").arg(v));
    }
    // Links between pages.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (auto e = eintraege.cbegin(); e != eintraege.cend(); ++e) {
        if (!e.key().endsWith(QLatin1String(".html")))
            continue;
        auto m = link.globalMatch(QString::fromUtf8(e.value()));
        while (m.hasNext()) {
            const QString ziel = m.next().captured(1);
            if (!eintraege.contains(ziel))
                return fehler(QStringLiteral("%1 links to %2, which is not there").arg(e.key(), ziel));
        }
    }

    if (!HilfeVolume::Schreibe(args.at(2), eintraege, &text))
        return fehler(text);
    return 0;
}
