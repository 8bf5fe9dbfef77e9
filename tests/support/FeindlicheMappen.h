#pragma once

#include "support/TestMappen.h"

// Workbooks made to cost a reader far more than they hold, for the tests
// and the benchmark of the spreadsheet reader: a tag of many attributes,
// many rows of one cell each, rows with numbers at the end of an int, a
// workbook cut short. Built on TestMappen's parts.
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
// anzahl attributes more in the start tag of its root element.
inline bool SchreibeVieleAttribute(const QString &pfad, const QString &teil, qint64 anzahl)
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
