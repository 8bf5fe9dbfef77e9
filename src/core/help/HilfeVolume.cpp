/*
 * Packs help pages into one volume file and gets them back out, bounding what a damaged volume can
 * unpack to. Lese checks the signature, format and entry count, then each entry's name, declared
 * length and running total before inflating it. Schreibe stores each page with qCompress behind a
 * header that Lese accepts, and Entpacke reads a whole volume first and only then writes each
 * entry as a file below a target folder.
 */
#include "HilfeVolume.h"

#include "util/SichereDatei.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zlib.h>

namespace HilfeVolume {

namespace {

const char kKennung[] = "MVHELPVV";
const quint32 kFormat = 1;

// Stores the message when the caller asked for one and returns false, so each failure path can end
// in a single return.
bool fehlschlag(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// The length of an entry's content as qCompress puts it in front of its
// zlib stream (4 bytes, big-endian); -1 when the entry is too short.
qint64 laengeVon(const QByteArray &gepackt)
{
    // Fewer than four bytes cannot hold the length prefix, and -1 then makes Lese report the entry
    // as damaged.
    if (gepackt.size() < 4)
        return -1;
    // The four prefix bytes read big-endian: 00 00 01 00 gives 256.
    return qint64(quint32(uchar(gepackt.at(0))) << 24 | quint32(uchar(gepackt.at(1))) << 16
                  | quint32(uchar(gepackt.at(2))) << 8 | quint32(uchar(gepackt.at(3))));
}

// Unpacks an entry's content of the length it names, never further: false
// when its stream gives anything but that length.
bool entpacke(const QByteArray &gepackt, qint64 laenge, QByteArray &inhalt)
{
    inhalt.clear();
    // An empty page needs no stream to be read.
    if (laenge == 0)
        return true;
    // The buffer is sized from the declared length, which Lese has already held to MaxEintrag, so
    // a stream that would inflate further has nowhere to go.
    inhalt.resize(laenge);
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        return false;
    // The first four bytes are the length prefix; the zlib stream begins after them.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gepackt.constData() + 4));
    z.avail_in = uInt(gepackt.size() - 4);
    z.next_out = reinterpret_cast<Bytef *>(inhalt.data());
    z.avail_out = uInt(laenge);
    // Z_STREAM_END together with a full buffer means the stream ended exactly at the declared
    // length; a shorter or longer stream fails the check.
    const bool ok = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!ok)
        inhalt.clear();
    return ok;
}

} // namespace

bool IstGueltigerName(const QString &name)
{
    // The whole part and nothing else: "$" would also match before a final
    // line feed.
    static const QRegularExpression teil(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._ -]+")));
    // At most two parts, a folder and a file. An empty part, as in "/a", "a/" or "a//b", fails the
    // pattern because it requires at least one character.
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
    // Running total of unpacked bytes, checked against MaxGesamt before each entry is inflated.
    qint64 gesamt = 0;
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
    // The count is checked before the loop, so a forged count ends the read without allocating
    // anything for it.
    if (anzahl > quint32(MaxEintraege))
        return fehlschlag(fehler, QStringLiteral("%1 holds more than %2 entries").arg(pfad).arg(MaxEintraege));
    for (quint32 i = 0; i < anzahl; ++i) {
        QString name;
        QByteArray gepackt;
        in >> name >> gepackt;
        if (in.status() != QDataStream::Ok)
            return fehlschlag(fehler, QStringLiteral("%1 is cut short").arg(pfad));
        if (!IstGueltigerName(name))
            return fehlschlag(fehler, QStringLiteral("%1 holds a bad name: %2").arg(pfad, name));
        const qint64 laenge = laengeVon(gepackt);
        // A declared length of -1 passes both checks here and is refused just below as damaged.
        if (laenge > MaxEintrag || gesamt + laenge > MaxGesamt) {
            eintraege.clear();
            return fehlschlag(fehler, laenge > MaxEintrag ? QStringLiteral("%1: %2 unpacks to more than %3 MiB")
                                                                .arg(pfad, name)
                                                                .arg(MaxEintrag >> 20)
                                                          : QStringLiteral("%1 unpacks to more than %2 MiB")
                                                                .arg(pfad)
                                                                .arg(MaxGesamt >> 20));
        }
        QByteArray inhalt;
        if (laenge < 0 || !entpacke(gepackt, laenge, inhalt)) {
            eintraege.clear();
            return fehlschlag(fehler, QStringLiteral("%1: %2 is damaged").arg(pfad, name));
        }
        // A name that appears twice keeps its later content, but both copies count toward the
        // total.
        gesamt += inhalt.size();
        eintraege.insert(name, inhalt);
    }
    return true;
}

bool Schreibe(const QString &pfad, const Eintraege &eintraege, QString *fehler)
{
    // Names are checked before anything is written, so a volume that Lese would refuse for its
    // names is never produced.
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
            // The entries are written in QMap order, sorted by name, and the count matches the
            // number written.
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
    // The whole volume is read and checked first, so a damaged volume writes no file at all.
    if (!Lese(pfad, eintraege, fehler))
        return false;
    const QDir ziel(zielOrdner);
    if (!ziel.exists())
        return fehlschlag(fehler, QStringLiteral("no folder %1").arg(zielOrdner));
    for (auto it = eintraege.cbegin(); it != eintraege.cend(); ++it) {
        const QString datei = ziel.filePath(it.key());
        // Creates the one folder a name may hold.
        if (!QDir().mkpath(QFileInfo(datei).absolutePath()))
            return fehlschlag(fehler, QStringLiteral("cannot create a folder for %1").arg(datei));
        QString grund;
        if (!SichereDatei::Schreibe(datei, it.value(), &grund))
            return fehlschlag(fehler, QStringLiteral("cannot write %1: %2").arg(datei, grund));
    }
    return true;
}

} // namespace HilfeVolume
