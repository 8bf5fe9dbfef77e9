#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <minizip/zip.h>
#include <zlib.h>

// Workbooks written part by part, as other programs write them, for the
// tests and benchmarks of the spreadsheet reader; and workbooks that unpack
// to far more than they take on disk, made in a moment.
namespace TestMappen {

// The namespaces of the format, put in for @pkg, @rel and @main (raw
// strings stay free of "//", which moc would take for a comment).
inline QByteArray Ns(QByteArray xml)
{
    return xml.replace("@pkg", "http://schemas.openxmlformats.org/package/2006/relationships")
        .replace("@rel", "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
        .replace("@main", "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
}

// One part of a zip: its name and its bytes, kopf, then stueck anzahl
// times, then fuss. A part of many repetitions is compressed once per piece
// (see Packe), so a part of gigabytes takes a moment to write.
struct Teil
{
    QString name;
    QByteArray kopf;
    QByteArray stueck = QByteArray();
    qint64 anzahl = 0;
    QByteArray fuss = QByteArray();

    qint64 groesse() const { return kopf.size() + anzahl * stueck.size() + fuss.size(); }
};

// The part kopf, stueck anzahl times, fuss: the repeated piece gathered into
// pieces of about 1 MiB, which compress far better than one small piece
// after another.
inline Teil Wiederholt(const QString &name, const QByteArray &kopf, const QByteArray &stueck, qint64 anzahl,
                       const QByteArray &fuss)
{
    const qint64 je = qMax<qint64>(1, qMin<qint64>(anzahl, (1 << 20) / qMax<qint64>(1, stueck.size())));
    return {name, kopf + stueck.repeated(anzahl % je), stueck.repeated(je), anzahl / je, fuss};
}

// The part's bytes as raw deflate data, with their CRC. Every piece is
// compressed up to a full flush, which makes the compressor forget what
// came before: the compressed repeated piece is the same every time and is
// copied, not compressed again.
inline bool Packe(const Teil &t, QByteArray &daten, uLong &crc)
{
    z_stream s = {};
    if (deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const auto pumpe = [&s](const QByteArray &ein, int flush, QByteArray &aus) {
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ein.constData()));
        s.avail_in = uInt(ein.size());
        char puffer[65536];
        int e = Z_OK;
        do {
            s.next_out = reinterpret_cast<Bytef *>(puffer);
            s.avail_out = sizeof puffer;
            e = deflate(&s, flush);
            if (e == Z_STREAM_ERROR)
                return false;
            aus.append(puffer, int(sizeof puffer - s.avail_out));
        } while (s.avail_out == 0 || (flush == Z_FINISH && e != Z_STREAM_END));
        return true;
    };
    QByteArray kopf;
    QByteArray stueck;
    QByteArray nochmal;
    QByteArray fuss;
    bool ok = pumpe(t.kopf, Z_FULL_FLUSH, kopf);
    if (t.anzahl > 0)
        ok = ok && pumpe(t.stueck, Z_FULL_FLUSH, stueck) && pumpe(t.stueck, Z_FULL_FLUSH, nochmal);
    ok = ok && pumpe(t.fuss, Z_FINISH, fuss);
    deflateEnd(&s);
    // The copy rests on the compressor giving the same bytes again.
    if (!ok || stueck != nochmal)
        return false;
    daten = kopf;
    daten.reserve(kopf.size() + stueck.size() * t.anzahl + fuss.size());
    crc = crc32(0, reinterpret_cast<const Bytef *>(t.kopf.constData()), uInt(t.kopf.size()));
    const uLong stueckCrc = crc32(0, reinterpret_cast<const Bytef *>(t.stueck.constData()), uInt(t.stueck.size()));
    for (qint64 i = 0; i < t.anzahl; ++i) {
        daten += stueck;
        crc = crc32_combine(crc, stueckCrc, z_off_t(t.stueck.size()));
    }
    daten += fuss;
    crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef *>(t.fuss.constData()), uInt(t.fuss.size())),
                        z_off_t(t.fuss.size()));
    return true;
}

// A zip file of the parts. With an angegebeneGroesse of 0 each part's
// directory entry gives its true size; else the entries of parts larger
// than it claim that size (a zip that lies about what it unpacks to).
inline bool SchreibeZip(const QString &pfad, const QList<Teil> &teile, qint64 angegebeneGroesse = 0)
{
    zipFile z = zipOpen64(QFile::encodeName(pfad).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    bool ok = true;
    for (const Teil &t : teile) {
        QByteArray daten;
        uLong crc = 0;
        ok = ok && Packe(t, daten, crc);
        const qint64 groesse =
            angegebeneGroesse > 0 && t.groesse() > angegebeneGroesse ? angegebeneGroesse : t.groesse();
        zip_fileinfo info = {};
        ok = ok
             && zipOpenNewFileInZip2_64(z, t.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 9, 1, groesse >= 0xffffffffLL ? 1 : 0)
                    == ZIP_OK;
        for (qint64 i = 0; ok && i < daten.size(); i += 1 << 20) {
            const int n = int(qMin<qint64>(1 << 20, daten.size() - i));
            ok = zipWriteInFileInZip(z, daten.constData() + i, unsigned(n)) == ZIP_OK;
        }
        ok = ok && zipCloseFileInZipRaw64(z, ZPOS64_T(groesse), crc) == ZIP_OK;
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// A zip file of whole parts (name, bytes), the namespaces put in.
inline bool SchreibeZip(const QString &pfad, const QList<QPair<QString, QByteArray>> &teile)
{
    QList<Teil> t;
    for (const auto &p : teile)
        t.append({p.first, Ns(p.second)});
    return SchreibeZip(pfad, t);
}

// The parts around a first sheet: package and workbook relationships, the
// workbook, and the shared strings part when gemeinsam is true.
inline QList<Teil> Rahmen(bool gemeinsam)
{
    QByteArray mappenRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="@pkg">
<Relationship Id="rId1" Type="@rel/worksheet" Target="worksheets/sheet1.xml"/>)";
    if (gemeinsam)
        mappenRels += R"(<Relationship Id="rId2" Type="@rel/sharedStrings" Target="sharedStrings.xml"/>)";
    mappenRels += "</Relationships>";
    return {
        {QStringLiteral("[Content_Types].xml"), "<Types/>"},
        {QStringLiteral("_rels/.rels"), Ns(R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="@pkg">
<Relationship Id="rId1" Type="@rel/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)")},
        {QStringLiteral("xl/workbook.xml"), Ns(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="@main" xmlns:r="@rel"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), Ns(mappenRels)},
    };
}

inline const QByteArray kBlattKopf =
    Ns(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="@main"><sheetData>)");
inline const QByteArray kBlattFuss = "</sheetData></worksheet>";

// A workbook whose first sheet is sheetData's rows (whole XML) as given.
inline bool SchreibeBlatt(const QString &pfad, const QByteArray &zeilen, const QByteArray &gemeinsam = QByteArray())
{
    QList<Teil> teile = Rahmen(!gemeinsam.isNull());
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"), kBlattKopf + zeilen + kBlattFuss});
    if (!gemeinsam.isNull())
        teile.append({QStringLiteral("xl/sharedStrings.xml"), Ns(gemeinsam)});
    return SchreibeZip(pfad, teile);
}

// A workbook of a few MB whose cell A1 holds a text of groesse characters:
// its sheet unpacks to more than groesse bytes.
inline bool SchreibeLangeZelle(const QString &pfad, qint64 groesse, qint64 angegebeneGroesse = 0)
{
    const qint64 mib = 1 << 20;
    QList<Teil> teile = Rahmen(false);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  kBlattKopf + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)", QByteArray(int(mib), 'x'),
                  (groesse + mib - 1) / mib, "</t></is></c></row>" + kBlattFuss});
    return SchreibeZip(pfad, teile, angegebeneGroesse);
}

// A workbook of zeilen rows of spalten cells, each cell a shared string
// (one of spalten strings), the rows and cells without references.
inline bool SchreibeVieleZellen(const QString &pfad, qint64 zeilen, int spalten, qint64 angegebeneGroesse = 0)
{
    QByteArray zeile = "<row>";
    QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="@main">)";
    for (int s = 0; s < spalten; ++s) {
        zeile += "<c t=\"s\"><v>" + QByteArray::number(s) + "</v></c>";
        strings += "<si><t>s" + QByteArray::number(s) + "</t></si>";
    }
    zeile += "</row>";
    strings += "</sst>";
    QList<Teil> teile = Rahmen(true);
    teile.append(Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"), kBlattKopf, zeile, zeilen, kBlattFuss));
    teile.append({QStringLiteral("xl/sharedStrings.xml"), Ns(strings)});
    return SchreibeZip(pfad, teile, angegebeneGroesse);
}

} // namespace TestMappen
