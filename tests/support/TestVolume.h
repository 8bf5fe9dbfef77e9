#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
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

// A number in 4 bytes, most significant first (as PNG writes them).
inline QByteArray Gross4(quint32 n)
{
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out += char((n >> (8 * i)) & 0xFF);
    return out;
}

// A PNG chunk: its length, type, data and CRC.
inline QByteArray PngBlock(const QByteArray &typ, const QByteArray &daten)
{
    const QByteArray inhalt = typ + daten;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(inhalt.constData()), uInt(inhalt.size()));
    return Gross4(quint32(daten.size())) + inhalt + Gross4(quint32(crc));
}

// The signature and header of a PNG file of breite x hoehe pixels, 8 bits a
// channel, red, green, blue and alpha, no interlace.
inline QByteArray PngAnfang(quint32 breite, quint32 hoehe)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
           + PngBlock("IHDR", Gross4(breite) + Gross4(hoehe) + QByteArray("\x08\x06\x00\x00\x00", 5));
}

// The start of a PNG file that declares a picture of breite x hoehe pixels:
// what a reader sees before it decodes the pixels, which are not there (the
// reader allocates the picture, then fails). Pictures of any size, made in
// a moment.
inline QByteArray PngKopf(quint32 breite, quint32 hoehe)
{
    return PngAnfang(breite, hoehe) + PngBlock("IDAT", QByteArray("\x78\x9c", 2)) + PngBlock("IEND", QByteArray());
}

// A whole PNG file of breite x hoehe pixels of one colour (red, green,
// blue, alpha), made in a moment however large: its rows are compressed
// once and copied (Gepackt).
inline QByteArray Png(quint32 breite, quint32 hoehe, const QByteArray &farbe = QByteArray("\x20\x60\xC0\xFF", 4))
{
    const QByteArray zeile = QByteArray(1, '\0') + farbe.repeated(breite);
    return PngAnfang(breite, hoehe) + PngBlock("IDAT", Gepackt(zeile, hoehe).mid(4)) // the zlib stream
           + PngBlock("IEND", QByteArray());
}

// The picture as a file of the format ("JPEG", "BMP", ...), as Qt writes it.
inline QByteArray Datei(const QImage &bild, const char *format)
{
    QByteArray bytes;
    QBuffer puffer(&bytes);
    if (!puffer.open(QIODevice::WriteOnly) || !bild.save(&puffer, format))
        return QByteArray();
    return bytes;
}

// A GIF file whose screen is 16 x 16 pixels, holding one picture of 64 x 64
// pixels of one colour: the reader cuts it to the screen.
inline QByteArray Gif()
{
    return QByteArray::fromHex("474946383961100010008000000080FFFFFFFF2C000000004000400000024584"
                               "8FA9CBED0FA39CB4DA8BB3DEBCFB0F86E24896E689A6EACAB6EE0BC7F24CD7F6"
                               "8DE7FACEF7FE0F0C0A87C4A2F1884C2A97CCA6F3098D4AA7D4AAF58ACD6AB7DC"
                               "AE175000003B");
}

// An .ico file of one picture whose directory says breite x hoehe (1 to
// 256) and that holds the file bild (a PNG), whatever its size.
inline QByteArray Ico(int breite, int hoehe, const QByteArray &bild)
{
    const auto klein = [](quint32 n, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((n >> (8 * i)) & 0xFF);
        return out;
    };
    return klein(0, 2) + klein(1, 2) + klein(1, 2) // reserved, icon, one picture
           + klein(quint32(breite % 256), 1) + klein(quint32(hoehe % 256), 1) + klein(0, 2) // no palette
           + klein(1, 2) + klein(32, 2) + klein(quint32(bild.size()), 4) + klein(6 + 16, 4) + bild;
}

} // namespace TestVolume
