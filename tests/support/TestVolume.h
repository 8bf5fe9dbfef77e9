#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zlib.h>

#include "TestMappen.h"

// Help volumes ("Help.vv", core/help/HilfeVolume.h) written byte by byte,
// as a damaged or hostile file may be: entries that unpack to far more than
// they take, made in a moment.
namespace TestVolume {

// An entry's content as the volume holds it (qCompress's form: the length
// in 4 bytes, big-endian, then a zlib stream) for stueck repeated anzahl
// times. The stream is made once for stueck and copied, so 100 MB take a
// moment. With angegeben of 0 or more, the length in front says that
// instead.
inline QByteArray Gepackt(const QByteArray &stueck, qint64 anzahl, qint64 angegeben = -1)
{
    // The repeated piece compressed once and copied (TestMappen::Packe).
    QByteArray roh;
    uLong crc = 0;
    if (!TestMappen::Packe({QString(), QByteArray(), stueck, anzahl, QByteArray()}, roh, crc))
        return QByteArray();
    const qint64 laenge = angegeben >= 0 ? angegeben : stueck.size() * anzahl;
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out += char((laenge >> (8 * i)) & 0xFF);
    out += "\x78\xDA";
    out += roh;
    uLong adler = adler32(0, nullptr, 0);
    const uLong stueckAdler = adler32(1, reinterpret_cast<const Bytef *>(stueck.constData()), uInt(stueck.size()));
    for (qint64 i = 0; i < anzahl; ++i)
        adler = adler32_combine(adler, stueckAdler, z_off_t(stueck.size()));
    for (int i = 3; i >= 0; --i)
        out += char((adler >> (8 * i)) & 0xFF);
    return out;
}

// A volume of the entries (name, content as Gepackt gives it).
inline bool Schreibe(const QString &pfad, const QList<QPair<QString, QByteArray>> &eintraege)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("MVHELPVV", 8);
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(1) << quint32(eintraege.size());
    for (const auto &e : eintraege)
        out << e.first << e.second;
    return out.status() == QDataStream::Ok && f.flush();
}

// The entries a volume needs to open: the contents and the index, naming
// the start page.
inline QList<QPair<QString, QByteArray>> Rahmen()
{
    return {{QStringLiteral("uhtoc.xml"),
             Gepackt(R"(<toc><page title="Introduction" file="001-Einleitung.html"/></toc>)", 1)},
            {QStringLiteral("uhindex.xml"), Gepackt(R"(<index><entry term="Start" file="001-Einleitung.html"/></index>)", 1)}};
}

// The start of a PNG file that declares a picture of breite x hoehe pixels:
// what a reader sees before it decodes the pixels, which are not there (the
// picture decodes to nothing, at once). Pictures of any size, made in a
// moment.
inline QByteArray PngKopf(quint32 breite, quint32 hoehe)
{
    const auto zahl = [](quint32 n) {
        QByteArray out;
        for (int i = 3; i >= 0; --i)
            out += char((n >> (8 * i)) & 0xFF);
        return out;
    };
    const auto block = [&zahl](const QByteArray &typ, const QByteArray &daten) {
        const QByteArray inhalt = typ + daten;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(inhalt.constData()), uInt(inhalt.size()));
        return zahl(quint32(daten.size())) + inhalt + zahl(quint32(crc));
    };
    // 8 bits a channel, red, green, blue and alpha, no interlace.
    const QByteArray kopf = zahl(breite) + zahl(hoehe) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + block("IHDR", kopf) + block("IDAT", QByteArray("\x78\x9c", 2))
           + block("IEND", QByteArray());
}

} // namespace TestVolume
