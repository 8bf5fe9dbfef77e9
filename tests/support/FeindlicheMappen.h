#pragma once

#include "support/TestMappen.h"

#include <minizip/unzip.h>

// Workbooks made to cost a reader far more than they hold, for the tests
// and the benchmark of the spreadsheet reader: a tag of many attributes,
// many tags of many attributes, many rows of one cell each, rows with
// numbers at the end of an int, a workbook cut short or damaged. Built on
// TestMappen's parts.
namespace FeindlicheMappen {

// anzahl attributes of empty values and names of three characters, each
// name its own (a repeated name makes the XML reader stop at once): seven
// bytes an attribute, up to 223,925 of them.
inline QByteArray Attribute(qint64 anzahl)
{
    static const QByteArray erste = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    static const QByteArray weitere = erste + "0123456789.-";
    QByteArray a;
    a.reserve(anzahl * 7);
    for (qint64 i = 0; i < anzahl; ++i) {
        const qint64 n = weitere.size();
        a += ' ';
        a += erste.at((i / (n * n)) % erste.size());
        a += weitere.at((i / n) % n);
        a += weitere.at(i % n);
        a += "=\"\"";
    }
    return a;
}

// A workbook as TestMappen::Rahmen writes it, with shared strings and a
// sheet of one cell (A1, the shared string "s"), whose part teil holds
// anzahl attributes more in the start tag of its root element, and the
// markup vorher right before that tag (a processing instruction ...).
inline bool SchreibeVieleAttribute(const QString &pfad, const QString &teil, qint64 anzahl,
                                   const QByteArray &vorher = QByteArray())
{
    QList<TestMappen::Teil> teile = TestMappen::Rahmen(true);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  TestMappen::kBlattKopf + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                      + TestMappen::kBlattFuss});
    teile.append({QStringLiteral("xl/sharedStrings.xml"),
                  TestMappen::Ns(R"(<sst xmlns="@main"><si><t>s</t></si></sst>)")});
    bool gefunden = false;
    for (TestMappen::Teil &t : teile) {
        if (t.name != teil)
            continue;
        const qsizetype wurzel = t.kopf.indexOf('<', t.kopf.startsWith("<?xml") ? t.kopf.indexOf("?>") : 0);
        qsizetype ende = t.kopf.indexOf('>', wurzel);
        if (t.kopf.at(ende - 1) == '/')
            --ende;
        t.kopf.insert(ende, Attribute(anzahl));
        t.kopf.insert(wurzel, vorher);
        gefunden = true;
    }
    return gefunden && TestMappen::SchreibeZip(pfad, teile);
}

// A workbook of zeilen rows, each holding one number cell in column A,
// rows and cells without references: a sheet of many rows and few cells.
inline bool SchreibeDuenneZeilen(const QString &pfad, qint64 zeilen)
{
    QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
    teile.append(TestMappen::Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"), TestMappen::kBlattKopf,
                                        "<row><c><v>1</v></c></row>", zeilen, TestMappen::kBlattFuss));
    return TestMappen::SchreibeZip(pfad, teile);
}

// A workbook whose sheet holds tags start tags of elements no reader knows,
// each of attribute attributes (empty values, names of two characters: six
// bytes an attribute), before its one cell (A1, "1").
inline bool SchreibeAttributTags(const QString &pfad, qint64 tags, int attribute)
{
    static const QByteArray zeichen = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray tag = "<x";
    for (int i = 0; i < attribute; ++i)
        tag += QByteArray(" ") + zeichen.at(i / zeichen.size() % zeichen.size()) + zeichen.at(i % zeichen.size())
               + "=\"\"";
    tag += "/>";
    QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
    teile.append(TestMappen::Wiederholt(QStringLiteral("xl/worksheets/sheet1.xml"), TestMappen::kBlattKopf, tag, tags,
                                        R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + TestMappen::kBlattFuss));
    return TestMappen::SchreibeZip(pfad, teile);
}

// anzahl different names ("n0", "n1", ... "nZZZZ", the digits of base 62),
// each once: of empty elements (elemente), or of empty attributes of
// elements named x, 256 a tag. Every new name costs the XML parser memory
// till the end of the document.
inline QByteArray VieleNamen(qint64 anzahl, bool elemente)
{
    static const QByteArray ziffern = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray xml;
    xml.reserve(anzahl * 10 + anzahl / 256 * 5);
    char name[16];
    for (qint64 i = 0; i < anzahl; ++i) {
        int n = 0;
        name[n++] = 'n';
        qint64 rest = i;
        do {
            name[n++] = ziffern.at(rest % ziffern.size());
            rest /= ziffern.size();
        } while (rest > 0);
        if (elemente) {
            xml += '<';
            xml.append(name, n);
            xml += "/>";
        } else {
            if (i % 256 == 0)
                xml += i == 0 ? "<x" : "/><x";
            xml += ' ';
            xml.append(name, n);
            xml += "=\"\"";
        }
    }
    if (!elemente && anzahl > 0)
        xml += "/>";
    return xml;
}

// A workbook whose sheet (teil "sheet") or shared strings (teil
// "strings") hold VieleNamen(anzahl, elemente) right after the root's start
// tag; the sheet has one cell (A1, the shared string "s").
inline bool SchreibeVieleNamen(const QString &pfad, const QString &teil, bool elemente, qint64 anzahl)
{
    const QByteArray namen = VieleNamen(anzahl, elemente);
    const bool blatt = teil == QLatin1String("sheet");
    QList<TestMappen::Teil> teile = TestMappen::Rahmen(true);
    teile.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  TestMappen::kBlattKopf + (blatt ? namen : QByteArray())
                      + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + TestMappen::kBlattFuss});
    teile.append({QStringLiteral("xl/sharedStrings.xml"), TestMappen::Ns(R"(<sst xmlns="@main">)")
                                                              + (blatt ? QByteArray() : namen)
                                                              + "<si><t>s</t></si></sst>"});
    return TestMappen::SchreibeZip(pfad, teile);
}

// Sets bytes bytes of the compressed data of the part teil to zero, from
// the given share (0 to 1) of it on: a workbook damaged on the disk or on
// its way.
inline bool NulleBlock(const QString &pfad, const QString &teil, double anteil, qint64 bytes)
{
    qint64 anfang = -1;
    qint64 laenge = 0;
    if (unzFile zip = unzOpen64(QFile::encodeName(pfad).constData())) {
        unz_file_info64 info = {};
        if (unzLocateFile(zip, teil.toUtf8().constData(), 1) == UNZ_OK
            && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
            && unzOpenCurrentFile(zip) == UNZ_OK) {
            anfang = qint64(unzGetCurrentFileZStreamPos64(zip));
            laenge = qint64(info.compressed_size);
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    }
    QFile f(pfad);
    if (anfang <= 0 || bytes > laenge || !f.open(QIODevice::ReadWrite))
        return false;
    const qint64 bei = anfang + qint64(double(laenge - bytes) * anteil);
    const QByteArray null(bytes, '\0');
    return f.seek(bei) && f.write(null) == bytes && f.flush();
}

// A workbook whose file is the first bytes of a whole one (a download or a
// copy broken off): its zip directory is lost.
inline bool SchreibeAbgeschnitten(const QString &pfad, qint64 bytes)
{
    if (!TestMappen::SchreibeBlatt(pfad, R"(<row r="1"><c r="A1"><v>1</v></c></row>)"))
        return false;
    QFile f(pfad);
    return f.size() > bytes && f.resize(bytes);
}

} // namespace FeindlicheMappen
