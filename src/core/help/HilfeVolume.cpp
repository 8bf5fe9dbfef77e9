#include "HilfeVolume.h"

#include "util/SichereDatei.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace HilfeVolume {

namespace {

const char kKennung[] = "MVHELPVV";
const quint32 kFormat = 1;

bool fehlschlag(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

} // namespace

bool IstGueltigerName(const QString &name)
{
    // The whole part and nothing else: "$" would also match before a final
    // line feed.
    static const QRegularExpression teil(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._ -]+")));
    const QStringList teile = name.split(QLatin1Char('/'));
    if (teile.size() > 2)
        return false;
    for (const QString &t : teile) {
        if (t == QLatin1String(".") || t == QLatin1String("..") || !teil.match(t).hasMatch())
            return false;
    }
    return true;
}

bool Lese(const QString &pfad, Eintraege &eintraege, QString *fehler)
{
    eintraege.clear();
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return fehlschlag(fehler, QStringLiteral("cannot open %1").arg(pfad));
    if (f.read(8) != QByteArray(kKennung, 8))
        return fehlschlag(fehler, QStringLiteral("%1 is no help volume").arg(pfad));
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 format = 0, anzahl = 0;
    in >> format >> anzahl;
    if (in.status() != QDataStream::Ok || format != kFormat)
        return fehlschlag(fehler, QStringLiteral("%1 has an unknown format").arg(pfad));
    for (quint32 i = 0; i < anzahl; ++i) {
        QString name;
        QByteArray gepackt;
        in >> name >> gepackt;
        if (in.status() != QDataStream::Ok)
            return fehlschlag(fehler, QStringLiteral("%1 is cut short").arg(pfad));
        if (!IstGueltigerName(name))
            return fehlschlag(fehler, QStringLiteral("%1 holds a bad name: %2").arg(pfad, name));
        // qCompress puts the length of the content in front (4 bytes,
        // big-endian); an empty result for a non-empty content is damage.
        const QByteArray inhalt = qUncompress(gepackt);
        const bool leer = gepackt.size() >= 4 && gepackt.left(4) == QByteArray(4, '\0');
        if (gepackt.size() < 4 || (inhalt.isEmpty() && !leer))
            return fehlschlag(fehler, QStringLiteral("%1: %2 is damaged").arg(pfad, name));
        eintraege.insert(name, inhalt);
    }
    return true;
}

bool Schreibe(const QString &pfad, const Eintraege &eintraege, QString *fehler)
{
    for (auto it = eintraege.cbegin(); it != eintraege.cend(); ++it) {
        if (!IstGueltigerName(it.key()))
            return fehlschlag(fehler, QStringLiteral("bad name: %1").arg(it.key()));
    }
    // The old volume stays until the new one is complete on disk.
    QString grund;
    const bool ok = SichereDatei::Schreibe(
        pfad,
        [&eintraege](QIODevice &ziel, QString &) {
            ziel.write(kKennung, 8);
            QDataStream out(&ziel);
            out.setVersion(QDataStream::Qt_6_0);
            out << kFormat << quint32(eintraege.size());
            for (auto it = eintraege.cbegin(); it != eintraege.cend(); ++it)
                out << it.key() << qCompress(it.value(), 9);
            return true;
        },
        &grund);
    if (!ok)
        return fehlschlag(fehler, QStringLiteral("cannot write %1: %2").arg(pfad, grund));
    return true;
}

bool Entpacke(const QString &pfad, const QString &zielOrdner, QString *fehler)
{
    Eintraege eintraege;
    if (!Lese(pfad, eintraege, fehler))
        return false;
    const QDir ziel(zielOrdner);
    if (!ziel.exists())
        return fehlschlag(fehler, QStringLiteral("no folder %1").arg(zielOrdner));
    for (auto it = eintraege.cbegin(); it != eintraege.cend(); ++it) {
        const QString datei = ziel.filePath(it.key());
        if (!QDir().mkpath(QFileInfo(datei).absolutePath()))
            return fehlschlag(fehler, QStringLiteral("cannot create a folder for %1").arg(datei));
        QString grund;
        if (!SichereDatei::Schreibe(datei, it.value(), &grund))
            return fehlschlag(fehler, QStringLiteral("cannot write %1: %2").arg(datei, grund));
    }
    return true;
}

} // namespace HilfeVolume
