#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <zlib.h>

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
    z_stream s = {};
    if (deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    const auto pumpe = [&s](const QByteArray &ein, int flush) {
        QByteArray aus;
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ein.constData()));
        s.avail_in = uInt(ein.size());
        char puffer[65536];
        int e = Z_OK;
        do {
            s.next_out = reinterpret_cast<Bytef *>(puffer);
            s.avail_out = sizeof puffer;
            e = deflate(&s, flush);
            aus.append(puffer, int(sizeof puffer - s.avail_out));
        } while (s.avail_out == 0 || (flush == Z_FINISH && e != Z_STREAM_END));
        return aus;
    };
    // After a full flush the compressor has forgotten what came before: the
    // repeated piece compresses to the same bytes every time.
    const QByteArray teil = anzahl > 0 ? pumpe(stueck, Z_FULL_FLUSH) : QByteArray();
    const QByteArray ende = pumpe(QByteArray(), Z_FINISH);
    deflateEnd(&s);
    const qint64 laenge = angegeben >= 0 ? angegeben : stueck.size() * anzahl;
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out += char((laenge >> (8 * i)) & 0xFF);
    out += "\x78\xDA";
    uLong adler = adler32(0, nullptr, 0);
    const uLong stueckAdler = adler32(1, reinterpret_cast<const Bytef *>(stueck.constData()), uInt(stueck.size()));
    for (qint64 i = 0; i < anzahl; ++i) {
        out += teil;
        adler = adler32_combine(adler, stueckAdler, z_off_t(stueck.size()));
    }
    out += ende;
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

} // namespace TestVolume
