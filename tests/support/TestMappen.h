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

// A workbook whose one cell A1 shows the first of anzahl shared strings,
// each the text text.
inline bool SchreibeVieleStrings(const QString &pfad, const QByteArray &text, qint64 anzahl)
{
    QList<Teil> teile = Rahmen(true);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  kBlattKopf + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + kBlattFuss});
    teile.append(Wiederholt(QStringLiteral("xl/sharedStrings.xml"), Ns(R"(<sst xmlns="@main">)"),
                            "<si><t>" + text + "</t></si>", anzahl, "</sst>"));
    return SchreibeZip(pfad, teile);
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

// A workbook whose part teil ("sheet" or "strings") declares an entity of
// laenge characters in its document type declaration and refers to it
// anzahl times: in the text of cell A1, or as the text of each of anzahl
// shared strings. A few KB that unpack to laenge * anzahl characters.
inline bool SchreibeEntitaeten(const QString &pfad, const QString &teil, int laenge, qint64 anzahl)
{
    const QByteArray dtd = "<!DOCTYPE x [<!ENTITY e \"" + QByteArray(laenge, 'x') + "\">]>";
    const QByteArray kopf = R"(<?xml version="1.0" encoding="UTF-8"?>)" + dtd;
    QList<Teil> teile = Rahmen(teil == QLatin1String("strings"));
    if (teil == QLatin1String("strings")) {
        teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                      kBlattKopf + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + kBlattFuss});
        teile.append(Wiederholt(QStringLiteral("xl/sharedStrings.xml"), kopf + Ns(R"(<sst xmlns="@main">)"),
                                "<si><t>&e;</t></si>", anzahl, "</sst>"));
    } else {
        teile.append(Wiederholt(
            QStringLiteral("xl/worksheets/sheet1.xml"),
            kopf + Ns(R"(<worksheet xmlns="@main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>)"), "&e;",
            anzahl, "</t></is></c></row>" + kBlattFuss));
    }
    return SchreibeZip(pfad, teile);
}

// A workbook whose part (name) begins with a harmless document type
// declaration and is otherwise as Rahmen writes it, with a sheet of one cell.
inline bool SchreibeMitDtd(const QString &pfad, const QString &name)
{
    QList<Teil> teile = Rahmen(false);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + kBlattFuss});
    for (Teil &t : teile) {
        if (t.name == name) {
            const qsizetype ende = t.kopf.startsWith("<?xml") ? t.kopf.indexOf("?>") + 2 : 0;
            t.kopf.insert(ende, "<!DOCTYPE x>");
        }
    }
    return SchreibeZip(pfad, teile);
}

// A workbook whose cell A1 holds tiefe nested elements (each opened and
// closed), inside its inline text.
inline bool SchreibeVerschachtelt(const QString &pfad, qint64 tiefe)
{
    QList<Teil> teile = Rahmen(false);
    teile.append(Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"),
                            kBlattKopf + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x</t>)", "<x>", tiefe,
                            QByteArray("</x>").repeated(tiefe) + "</is></c></row>" + kBlattFuss));
    return SchreibeZip(pfad, teile);
}

// A zip of whole parts (name, bytes), stored as they are, written here
// rather than by minizip, whose writer cannot count past 65,535 entries:
// with more, the directory's end carries the count in its 64-bit form.
inline bool SchreibeRohZip(const QString &pfad, const QList<QPair<QByteArray, QByteArray>> &teile)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray verzeichnis;
    // wert in bytes bytes, little-endian; bytes past the eighth are 0.
    const auto zahl = [](QByteArray &b, quint64 wert, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(i < 8 ? char((wert >> (8 * i)) & 0xFF) : '\0');
    };
    quint64 pos = 0;
    bool ok = true;
    for (const auto &t : teile) {
        const quint64 crc = crc32(0, reinterpret_cast<const Bytef *>(t.second.constData()), uInt(t.second.size()));
        QByteArray kopf;
        zahl(kopf, 0x04034b50, 4);
        zahl(kopf, 20, 2);
        zahl(kopf, 0, 2 + 2 + 2 + 2);
        zahl(kopf, crc, 4);
        zahl(kopf, quint64(t.second.size()), 4);
        zahl(kopf, quint64(t.second.size()), 4);
        zahl(kopf, quint64(t.first.size()), 2);
        zahl(kopf, 0, 2);
        QByteArray eintrag;
        zahl(eintrag, 0x02014b50, 4);
        zahl(eintrag, 20, 2);
        zahl(eintrag, 20, 2);
        zahl(eintrag, 0, 2 + 2 + 2 + 2);
        zahl(eintrag, crc, 4);
        zahl(eintrag, quint64(t.second.size()), 4);
        zahl(eintrag, quint64(t.second.size()), 4);
        zahl(eintrag, quint64(t.first.size()), 2);
        zahl(eintrag, 0, 2 + 2 + 2 + 2 + 4);
        zahl(eintrag, pos, 4);
        verzeichnis += eintrag + t.first;
        const QByteArray lokal = kopf + t.first + t.second;
        ok = ok && f.write(lokal) == lokal.size();
        pos += quint64(lokal.size());
    }
    const quint64 anzahl = quint64(teile.size());
    QByteArray ende;
    zahl(ende, 0x06064b50, 4);
    zahl(ende, 44, 8);
    zahl(ende, 45, 2);
    zahl(ende, 45, 2);
    zahl(ende, 0, 4 + 4);
    zahl(ende, anzahl, 8);
    zahl(ende, anzahl, 8);
    zahl(ende, quint64(verzeichnis.size()), 8);
    zahl(ende, pos, 8);
    zahl(ende, 0x07064b50, 4);
    zahl(ende, 0, 4);
    zahl(ende, pos + quint64(verzeichnis.size()), 8);
    zahl(ende, 1, 4);
    zahl(ende, 0x06054b50, 4);
    zahl(ende, 0, 2 + 2);
    zahl(ende, 0xFFFF, 2);
    zahl(ende, 0xFFFF, 2);
    zahl(ende, quint64(verzeichnis.size()), 4);
    zahl(ende, pos, 4);
    zahl(ende, 0, 2);
    ok = ok && f.write(verzeichnis) == verzeichnis.size() && f.write(ende) == ende.size();
    return f.flush() && ok;
}

// A workbook of a sheet of one cell (A1, "1") and anzahl more parts of a few
// bytes each, which no relationship names.
inline bool SchreibeVieleTeile(const QString &pfad, int anzahl)
{
    QList<QPair<QByteArray, QByteArray>> teile;
    for (const Teil &t : Rahmen(false))
        teile.append({t.name.toUtf8(), t.kopf});
    teile.append({"xl/worksheets/sheet1.xml", kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + kBlattFuss});
    for (int i = 0; i < anzahl; ++i)
        teile.append({"xl/media/p" + QByteArray::number(i) + ".xml", "<a/>"});
    return SchreibeRohZip(pfad, teile);
}

// A workbook whose named parts (a list joined by ",", or all of them for
// "*") each hold about groesse bytes of elements no reader knows ("<x/>"),
// besides what Rahmen writes and a sheet of one cell (A1, "1") with shared
// strings (one string, "s").
inline bool SchreibeGrosseTeile(const QString &pfad, const QString &name, qint64 groesse)
{
    QList<Teil> teile = Rahmen(true);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + kBlattFuss});
    teile.append({QStringLiteral("xl/sharedStrings.xml"), Ns(R"(<sst xmlns="@main"><si><t>s</t></si></sst>)")});
    for (Teil &t : teile) {
        if (name != QLatin1String("*") && !name.split(QLatin1Char(',')).contains(t.name))
            continue;
        // The junk goes right after the root element's start tag.
        const qsizetype wurzel = t.kopf.indexOf('<', t.kopf.startsWith("<?xml") ? t.kopf.indexOf("?>") : 0);
        if (wurzel < 0 || t.name == QLatin1String("[Content_Types].xml"))
            continue;
        const qsizetype nach = t.kopf.indexOf('>', wurzel) + 1;
        t = Wiederholt(t.name, t.kopf.left(nach), "<x/>", groesse / 4, t.kopf.mid(nach));
    }
    return SchreibeZip(pfad, teile);
}

// A workbook whose first row holds anzahl inline string cells of laenge
// characters in column N, right of what an import reads, before its cell
// A1 ("1").
inline bool SchreibeTextRechts(const QString &pfad, qint64 anzahl, int laenge)
{
    QList<Teil> teile = Rahmen(false);
    teile.append(Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"), kBlattKopf + R"(<row r="1">)",
                            R"(<c r="N1" t="inlineStr"><is><t>)" + QByteArray(laenge, 'x') + "</t></is></c>", anzahl,
                            R"(<c r="A1"><v>1</v></c></row>)" + kBlattFuss));
    return SchreibeZip(pfad, teile);
}

} // namespace TestMappen
