// The spreadsheet layer: cell references, writing .xlsx workbooks cell by
// cell, reading them back, and reading workbooks written by other programs.
#include "output/ExcelTabelle.h"
#include "support/Frist.h"
#include "support/TestFiles.h"
#include "support/TestMappen.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/unzip.h>

#include <optional>

namespace {

using TestMappen::SchreibeZip;

// Root relationships part that names xl/workbook.xml as the office document; both workbooks built
// below share it.
const QByteArray kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="@pkg">
<Relationship Id="rId1" Type="@rel/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// A workbook of two sheets whose first sheet (in the workbook's order) is
// the part "sheet2.xml", with shared strings, as spreadsheet programs write.
QList<QPair<QString, QByteArray>> fremdeMappe(const QByteArray &ersterBlatt, const QByteArray &strings)
{
    // Parts of the workbook as a list of (path, bytes) pairs. The workbook lists "Data" (rId7)
    // before "Other" (rId1), and rId7 points at sheet2.xml through an absolute target beginning
    // with "/", while rId1 uses a target relative to xl/. sheet1.xml holds only "wrong sheet", so
    // any read of it shows that the wrong sheet was taken. The shared strings are reached through
    // rId9, and [Content_Types].xml is a bare element.
    return {
        {QStringLiteral("[Content_Types].xml"), "<Types/>"},
        {QStringLiteral("_rels/.rels"), kRels},
        {QStringLiteral("xl/workbook.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="@main" xmlns:r="@rel">
<x:sheets><x:sheet name="Data" sheetId="2" r:id="rId7"/><x:sheet name="Other" sheetId="1" r:id="rId1"/></x:sheets>
</x:workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="@pkg">
<Relationship Id="rId1" Type="@rel/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="@rel/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId9" Type="@rel/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         R"(<worksheet xmlns="@main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)"},
        {QStringLiteral("xl/worksheets/sheet2.xml"), ersterBlatt},
        {QStringLiteral("xl/sharedStrings.xml"), strings},
    };
}

// The bytes the workbook's sheet unpacks to; -1 when it cannot be found.
qint64 blattGroesse(const QString &datei)
{
    // Opens the archive by its file-system-encoded name; a null handle means it is not a readable
    // zip.
    unzFile zip = unzOpen64(QFile::encodeName(datei).constData());
    if (!zip)
        return -1;
    unz_file_info64 info = {};
    // Case-sensitive lookup of the sheet entry; the short-circuit reads the entry's info only once
    // the entry has been found.
    const bool ok = unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK
                    && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    // The archive is closed on both the found and the not-found path before the size is returned.
    unzClose(zip);
    // The size after unpacking, not the compressed size stored in the archive.
    return ok ? qint64(info.uncompressed_size) : -1;
}

} // namespace

// Tests the writer, reader and reference helpers against real .xlsx files in a temporary folder.
class TestExcelTabelle : public QObject
{
    Q_OBJECT

private:
    // Folder shared by every test of the object; names such as rund.xlsx are reused from one data
    // row to the next and written anew each time.
    QTemporaryDir m_dir;

    QString pfad(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Rows and columns are zero-based and letters are bijective base 26. Column 51 gives 52 = 1·26
    // + 26, so "AZ"; column 52 gives 53 = 2·26 + 1, so "BA". The last row covers the format's
    // limits of 1048576 rows and 16384 columns.
    void zellBezug_data()
    {
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("bezug");
        QTest::newRow("first cell") << 0 << 0 << "A1";
        QTest::newRow("last main list column") << 0 << 12 << "M1";
        QTest::newRow("second row") << 1 << 0 << "A2";
        QTest::newRow("column 26") << 9 << 25 << "Z10";
        QTest::newRow("column 27") << 0 << 26 << "AA1";
        QTest::newRow("column 52") << 0 << 51 << "AZ1";
        QTest::newRow("column 53") << 0 << 52 << "BA1";
        QTest::newRow("last cell of a sheet") << 1048575 << 16383 << "XFD1048576";
    }

    // Checks both directions. z and s start at -1, so a successful read has to write them.
    void zellBezug()
    {
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        QFETCH(QString, bezug);
        QCOMPARE(Excel::ZellBezug(zeile, spalte), bezug);
        int z = -1;
        int s = -1;
        QVERIFY(Excel::LeseZellBezug(bezug, z, s));
        QCOMPARE(z, zeile);
        QCOMPARE(s, spalte);
        // Lower-case column letters must parse to the same column.
        QVERIFY(Excel::LeseZellBezug(bezug.toLower(), z, s));
        QCOMPARE(s, spalte);
    }

    void keinZellBezug_data()
    {
        QTest::addColumn<QString>("bezug");
        // Each refused form is its own row: empty, letters only, digits only, digits first, row
        // zero, a leading zero, absolute "$" marks, blanks inside or after, XFE one column past
        // XFD, row 1048577 one past the last, and a letter outside A–Z.
        for (const char *b : {"", "A", "12", "1A", "A0", "A01", "$A$1", "A 1", "A1 ", "XFE1", "A1048577", "Ä1"})
            QTest::newRow(b) << QString::fromUtf8(b);
    }

    void keinZellBezug()
    {
        QFETCH(QString, bezug);
        int z = 0;
        int s = 0;
        QVERIFY(!Excel::LeseZellBezug(bezug, z, s));
        // Independent of the data row: a negative row and column 16384, one past the last, both
        // give an empty reference.
        QVERIFY(Excel::ZellBezug(-1, 0).isEmpty());
        QVERIFY(Excel::ZellBezug(0, 16384).isEmpty());
    }

    // Every text comes back as it was set: formulas, numbers and dates stay
    // text, blanks and line breaks stay, the format's escapes round-trip.
    void rundreise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Error";
        QTest::newRow("formula") << "=1+2";
        QTest::newRow("plus") << "+49 30 1234";
        QTest::newRow("minus") << "-5";
        QTest::newRow("at") << "@SUM(A1)";
        QTest::newRow("number with zeros") << "0042";
        QTest::newRow("decimal") << "1.50";
        QTest::newRow("date") << "04.03.2021";
        QTest::newRow("boolean") << "TRUE";
        QTest::newRow("markup") << "A & B <x> \"q\" O'Brien";
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("ä€≠…ﬁ中文😀");
        QTest::newRow("blanks around") << "  two  ";
        QTest::newRow("blank only") << " ";
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("CR LF") << "line 1\r\nline 2";
        QTest::newRow("lone CR") << "a\rb";
        QTest::newRow("line end only") << "\n";
        QTest::newRow("control character") << QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(31);
        // What no sheet XML holds: written as the format's escapes.
        QTest::newRow("NUL") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        // NUL at both ends checks that escapes are also decoded at the text's edges.
        QTest::newRow("NUL first and last") << QString(QChar(0)) + QStringLiteral("x") + QChar(0);
        // Noncharacters that XML cannot hold, so only the format's escapes can carry them.
        QTest::newRow("U+FFFE and U+FFFF")
            << QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b") + QChar(0xFFFF);
        // Each surrogate stands alone: D800 is followed by "b", and DC00 comes before the high
        // half DBFF, so they do not form a pair.
        QTest::newRow("halves of pairs alone")
            << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QChar(0xDBFF);
        // Valid surrogate pairs next to a NUL must stay whole pairs rather than be escaped half by
        // half.
        QTest::newRow("a pair beside a NUL") << QStringLiteral("\U0001F600") + QChar(0) + QStringLiteral("\U0010FFFF");
        // Under the format's escapes "_x0041_" reads as "A", so this text returns unchanged only
        // if its leading underscore is itself written escaped.
        QTest::newRow("escape-like text") << "_x0041_";
        QTest::newRow("escaped underscore text") << "_x005F_ and _x000D_ and _x0000_ and _xFFFF_";
        QTest::newRow("lower-case hex") << "_x00e4_";
        // Neither piece is an escape: "G" is not hex and "_x123_" has only three digits, so both
        // come back literally.
        QTest::newRow("almost an escape") << "_x12G4_ _x123_";
        // The longest allowed cell; 32768 characters are refused in abgelehnt.
        QTest::newRow("longest cell") << QString(32767, QLatin1Char('x'));
    }

    void rundreise()
    {
        QFETCH(QString, text);
        const QString datei = pfad(QStringLiteral("rund.xlsx"));
        {
            // The writer lives in its own scope, so it is gone before the reader opens the file.
            ExcelTabelle t;
            QVERIFY2(t.ErstelleExcelTabelle(datei), qPrintable(t.Fehler()));
            // A1 is written first because a row above the current one is refused (see abgelehnt).
            QVERIFY(t.SetzeExcelWert(QStringLiteral("A1"), QStringLiteral("before")));
            QVERIFY(t.SetzeExcelWert(QStringLiteral("B2"), text));
            // An empty value in C2 does not widen the used range: LetzteSpalte below is 2, counted
            // one-based from B2.
            QVERIFY(t.SetzeExcelWert(QStringLiteral("C2"), QString()));
            QVERIFY2(t.Schliesse(), qPrintable(t.Fehler()));
        }
        // A reader keeps the start of a cell longer than any item field.
        const QString gelesen = text.left(Excel::MaxZellZeichen);
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("B2")), gelesen);
        // Wert takes zero-based row and column, so (1, 1) is the same cell as "B2".
        QCOMPARE(l.Wert(1, 1), gelesen);
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QStringLiteral("before"));
        QCOMPARE(l.LeseExcelWert(QStringLiteral("C2")), QString());
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A2")), QString());
        // A reference outside the used range reads as empty rather than failing.
        QCOMPARE(l.LeseExcelWert(QStringLiteral("ZZ99")), QString());
        QCOMPARE(l.LetzteZeile(), 2);
        QCOMPARE(l.LetzteSpalte(), 2);
        // The free function opens the file by itself and accepts a lower-case reference.
        QCOMPARE(Excel::LeseExcelWert(datei, QStringLiteral("b2")), gelesen);
    }

    // The used range ends at the last non-empty cell, also with empty
    // cells set after it; a new workbook replaces the old file whole.
    void genutzterBereich()
    {
        const QString datei = pfad(QStringLiteral("bereich.xlsx"));
        ExcelTabelle t;
        QVERIFY(t.ErstelleExcelTabelle(datei));
        for (int z = 0; z < 3; ++z) {
            for (int s = 0; s < 13; ++s)
                QVERIFY(t.SetzeExcelWert(z, s, z == 2 || s == 12 ? QString() : Excel::ZellBezug(z, s)));
        }
        QVERIFY(t.Schliesse());
        ExcelLeser l;
        QVERIFY(l.Oeffne(datei));
        QCOMPARE(l.LetzteZeile(), 2);
        QCOMPARE(l.LetzteSpalte(), 12);
        QCOMPARE(l.LeseExcelWert(QStringLiteral("L2")), QStringLiteral("L2"));

        // The same writer object starts a new workbook after Schliesse, and it replaces the file
        // with an empty one.
        QVERIFY(t.ErstelleExcelTabelle(datei));
        QVERIFY(t.Schliesse());
        // Reopening the same reader drops what it held from the earlier file.
        QVERIFY(l.Oeffne(datei));
        QCOMPARE(l.LetzteZeile(), 0);
        QCOMPARE(l.LetzteSpalte(), 0);
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QString());
    }

    // The finished workbook's sheet is checked by unpacking it in pieces of
    // 64 KiB: a sheet whose last piece holds only part of its end tag, or
    // nothing but it, is whole all the same.
    void letztesStueck_data()
    {
        // rest is the number of bytes past two whole 64 KiB pieces; 0 makes the sheet exactly
        // 131072 bytes.
        QTest::addColumn<int>("rest");
        QTest::newRow("whole pieces only") << 0;
        QTest::newRow("one byte in the last piece") << 1;
        QTest::newRow("part of the end tag in the last piece") << 7;
        QTest::newRow("the end tag alone in the last piece") << 12;
        QTest::newRow("more than the end tag") << 40;
    }

    void letztesStueck()
    {
        QFETCH(int, rest);
        const QString datei = pfad(QStringLiteral("stueck.xlsx"));
        // Five cells of x: the sheet grows by one byte a character.
        constexpr int kZeilen = 5;
        // Spreads `zeichen` x's over five rows, giving the first zeichen % 5 rows one more. For
        // example, 100003 gives rows 0–2 20001 each and rows 3–4 20000 each. Returns the unpacked
        // sheet size, or -1 with the writer's error.
        const auto schreibe = [&datei](qint64 zeichen, QString &fehler) -> qint64 {
            ExcelTabelle t;
            bool ok = t.ErstelleExcelTabelle(datei);
            for (int z = 0; ok && z < kZeilen; ++z) {
                const qint64 hier = zeichen / kZeilen + (z < zeichen % kZeilen ? 1 : 0);
                ok = t.SetzeExcelWert(z, 0, QString(int(hier), QLatin1Char('x')));
            }
            ok = ok && t.Schliesse();
            fehler = t.Fehler();
            return ok ? blattGroesse(datei) : -1;
        };
        QString fehler;
        // The probe measures the fixed markup: probe − 100000 bytes are not cell text.
        const qint64 probe = schreibe(100000, fehler);
        QVERIFY2(probe > 100000, qPrintable(fehler));
        const qint64 ziel = 2 * 65536 + rest;
        // The adjusted character count must stay within five cells of Excel::MaxZellText, or the
        // second write would be refused.
        QVERIFY2(probe < ziel && 100000 + ziel - probe <= kZeilen * Excel::MaxZellText,
                 qPrintable(QString::number(probe)));
        // Adds exactly the missing bytes. With probe 100500 and rest 7, it writes 100000 + 131079
        // − 100500 = 130579 x's, for a sheet of 131079 bytes.
        const qint64 groesse = schreibe(100000 + ziel - probe, fehler);
        QVERIFY2(groesse >= 0, qPrintable(fehler));
        QCOMPARE(groesse, ziel);
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        // All five rows must be read back, which shows that the sheet ending in the last piece was
        // taken as whole.
        QCOMPARE(l.LetzteZeile(), kZeilen);
    }

    // What cannot be written is refused, and the target keeps what it held:
    // no partial workbook, no temporary file beside it.
    void abgelehnt_data()
    {
        QTest::addColumn<QString>("bezug");
        QTest::addColumn<QString>("text");
        // One character past the longest cell.
        QTest::newRow("cell too long") << "A2" << QString(32768, QLatin1Char('x'));
        QTest::newRow("no cell") << "A0" << "x";
        // C2 is written first in the test, so row 1 lies above the current row.
        QTest::newRow("row above the current one") << "A1" << "x";
    }

    void abgelehnt()
    {
        QFETCH(QString, bezug);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("alt.xlsx"));
        // Existing contents that a refused export must leave untouched.
        QVERIFY(TestFiles::write(datei, "old"));
        {
            ExcelTabelle t;
            QVERIFY(t.ErstelleExcelTabelle(datei));
            QVERIFY(t.SetzeExcelWert(QStringLiteral("C2"), QStringLiteral("kept")));
            QVERIFY(!t.SetzeExcelWert(bezug, text));
            QVERIFY(!t.Fehler().isEmpty());
        }
        QCOMPARE(TestFiles::read(datei), QByteArray("old"));
        // Hidden files are listed too, so a dot-named temporary file beside the target would also
        // fail the check.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.xlsx"});
    }

    void zielNichtSchreibbar_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("folder without write permission") << "readonly";
        QTest::newRow("folder that is a file") << "file";
    }

    void zielNichtSchreibbar()
    {
        QFETCH(QString, wie);
        QTemporaryDir dir;
        QString ordner = dir.filePath(QStringLiteral("ziel"));
        const bool nurLesen = wie == QLatin1String("readonly");
        std::optional<TestFiles::AsNobody> nobody;
        if (nurLesen) {
            nobody.emplace(dir.path());
            QVERIFY2(nobody->ok(), qPrintable(nobody->error()));
        }
        // Builds the target folder either without write permission or as a plain file, as chosen
        // by the data row.
        QVERIFY(TestFiles::makeUnwritableFolder(ordner, nurLesen));
        ExcelTabelle t;
        QVERIFY(!t.ErstelleExcelTabelle(ordner + QStringLiteral("/Exportfile.xlsx")));
        QVERIFY(!t.Fehler().isEmpty());
        // After a failed start, later writes and Schliesse fail as well.
        QVERIFY(!t.SetzeExcelWert(0, 0, QStringLiteral("x")));
        QVERIFY(!t.Schliesse());
        QVERIFY(!QFile::exists(ordner + QStringLiteral("/Exportfile.xlsx")));
        // Gives the owner read, write and search rights back on the folder before the temporary
        // directory is removed at scope end.
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A workbook as a spreadsheet program writes it: the first sheet in the
    // workbook's order, shared strings with rich text and phonetic runs,
    // numbers, booleans, errors, formulas, cells and rows without "r".
    void fremdeMappe()
    {
        // Index 1 mixes rich-text runs with a phonetic run that must not appear in the value.
        // Index 2 holds a real line break next to _x000D_, which yields "\r\n", and _x005F_
        // escapes the underscore, leaving a literal "_x0041_".
        const QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="@main" count="4" uniqueCount="4">
<si><t>Title</t></si>
<si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space="preserve"> and plain</t></r><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>
<si><t>line_x000D_
end _x005F_x0041_</t></si>
<si><t>A &amp; B</t></si>
</sst>)";
        // The third row and its first three cells carry no "r", so their places follow on from row
        // 2 and from column A. Index 99 is outside the shared strings and reads as empty. Row 5
        // holds only empty cells and does not extend the used range.
        const QByteArray blatt = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="@main"><dimension ref="A1:E3"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s" s="3"><v>3</v></c></row>
<row r="2"><c r="A2"><v>42</v></c><c r="B2" t="n"><v>3.5</v></c><c r="C2" t="b"><v>1</v></c><c r="D2" t="b"><v>0</v></c><c r="E2" t="e"><v>#DIV/0!</v></c></row>
<row><c><f>1+2</f><v>3</v></c><c t="str"><f>"x"</f><v>text_x0009_result</v></c><c t="s"><v>99</v></c><c r="E3" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>
<row r="5"><c r="B5" s="1"/><c r="C5" t="inlineStr"><is><t></t></is></c></row>
</sheetData></worksheet>)";
        const QString datei = pfad(QStringLiteral("fremd.xlsx"));
        // The global qualifier is needed because the test function of the same name hides the
        // helper.
        QVERIFY(SchreibeZip(datei, ::fremdeMappe(blatt, strings)));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(datei), qPrintable(l.Fehler()));
        // Pairs of reference and expected text. Numbers come back as written, booleans as
        // TRUE/FALSE, errors as their text, and formula cells as their cached value. A4 is never
        // in the sheet.
        const QStringList erwartet = {
            "A1", "Title", "B1", "bold and plain", "C1", "line\r\nend _x0041_", "D1", "A & B",
            "A2", "42", "B2", "3.5", "C2", "TRUE", "D2", "FALSE", "E2", "#DIV/0!",
            "A3", "3", "B3", "text\tresult", "C3", "", "E3", "inline",
            "B5", "", "C5", "", "A4", "",
        };
        for (int i = 0; i < erwartet.size(); i += 2)
            QCOMPARE(l.LeseExcelWert(erwartet.at(i)), erwartet.at(i + 1));
        QCOMPARE(l.LetzteZeile(), 3);
        QCOMPARE(l.LetzteSpalte(), 5);
    }

    void keineMappe_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<bool>("zip");
        // A null array means no file is written, while the empty but non-null array writes an
        // empty file.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray("") << false;
        QTest::newRow("text file") << QByteArray("Error\tTitle\n") << false;
        QTest::newRow("zip without a workbook") << QByteArray("x") << true;
        // Replaced below by the first half of a valid workbook's bytes.
        QTest::newRow("cut workbook") << QByteArray("cut") << false;
        // Put in place of the first sheet in the two-sheet layout, with empty shared strings.
        QTest::newRow("broken sheet") << QByteArray("<worksheet><sheetData><row>") << true;
    }

    // A file that is no readable workbook is refused with a reason, and the
    // reader holds nothing of it or of a workbook read before.
    void keineMappe()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, zip);
        const QString gut = pfad(QStringLiteral("gut.xlsx"));
        {
            ExcelTabelle t;
            QVERIFY(t.ErstelleExcelTabelle(gut));
            QVERIFY(t.SetzeExcelWert(QStringLiteral("A1"), QStringLiteral("earlier")));
            QVERIFY(t.Schliesse());
        }
        ExcelLeser l;
        // A valid workbook is read first so that the failed open below can be shown to drop it.
        QVERIFY(l.Oeffne(gut));

        const QString datei = pfad(QStringLiteral("kaputt.xlsx"));
        // Removes the previous row's file, which the missing-file row depends on.
        QFile::remove(datei);
        if (inhalt == "cut") {
            const QByteArray ganz = TestFiles::read(gut);
            QVERIFY(TestFiles::write(datei, ganz.left(ganz.size() / 2)));
        } else if (zip && inhalt.startsWith('<')) {
            QList<QPair<QString, QByteArray>> teile = ::fremdeMappe(inhalt, "<sst/>");
            QVERIFY(SchreibeZip(datei, teile));
        } else if (zip) {
            QVERIFY(SchreibeZip(datei, QList<QPair<QString, QByteArray>>{{QStringLiteral("readme.txt"), inhalt}}));
        } else if (!inhalt.isNull()) {
            QVERIFY(TestFiles::write(datei, inhalt));
        }
        QVERIFY(!l.Oeffne(datei));
        QVERIFY(!l.Fehler().isEmpty());
        QCOMPARE(l.LeseExcelWert(QStringLiteral("A1")), QString());
        QCOMPARE(l.LetzteZeile(), 0);
        QCOMPARE(Excel::LeseExcelWert(datei, QStringLiteral("A1")), QString());
    }

    // An export killed half-way leaves its work in the temporary folder; the
    // next export removes it, while the work of an export still running
    // beside it stays and is finished.
    void abgebrochen()
    {
        QTemporaryDir temp;
        const QByteArray tmpVorher = qgetenv("TMPDIR");
        // Points the temporary folder at a private one, so only export work shows up there; the
        // guard restores the old value, or unsets the variable if it was unset before.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto zurueck = qScopeGuard([&] {
            if (tmpVorher.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpVorher);
        });
        const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/mappenschreiber");
        QVERIFY2(QFileInfo(programm).isExecutable(), qPrintable(programm));
        // Starts the helper with a target and 50 rows, then waits until it prints a line or exits;
        // it succeeds only on "ready".
        const auto starte = [&](QProcess &p, const QString &ziel) {
            p.start(programm, {ziel, QStringLiteral("50")});
            while (p.state() != QProcess::NotRunning && !p.canReadLine())
                p.waitForReadyRead(Frist::Ms());
            return p.readLine() == "ready\n";
        };
        const auto imTempOrdner = [&temp] {
            return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };

        QProcess getoetet;
        QVERIFY(starte(getoetet, pfad(QStringLiteral("killed.xlsx"))));
        // Killed after "ready", the helper leaves exactly one entry behind.
        getoetet.kill();
        QVERIFY(getoetet.waitForFinished(Frist::Ms()));
        const QStringList liegenGeblieben = imTempOrdner();
        QCOMPARE(liegenGeblieben.size(), 1);

        // The next export removes it as it starts ...
        QProcess laufend;
        // The new export replaces the leftover with its own single entry under another name.
        QVERIFY(starte(laufend, pfad(QStringLiteral("running.xlsx"))));
        const QStringList arbeitLaufend = imTempOrdner();
        QCOMPARE(arbeitLaufend.size(), 1);
        QVERIFY(arbeitLaufend != liegenGeblieben);

        // ... and one beside it leaves that export's work alone.
        ExcelTabelle t;
        QVERIFY2(t.ErstelleExcelTabelle(pfad(QStringLiteral("next.xlsx"))), qPrintable(t.Fehler()));
        QVERIFY(t.SetzeExcelWert(0, 0, QStringLiteral("next")));
        QVERIFY2(t.Schliesse(), qPrintable(t.Fehler()));
        // The in-process export clears its own work but does not touch the running one's.
        QCOMPARE(imTempOrdner(), arbeitLaufend);

        // "go" lets the helper finish, and it reports "written".
        laufend.write("go\n");
        QVERIFY(laufend.waitForFinished(Frist::Ms()));
        QCOMPARE(laufend.readAll(), QByteArray("written\n"));
        ExcelLeser l;
        QVERIFY2(l.Oeffne(pfad(QStringLiteral("running.xlsx"))), qPrintable(l.Fehler()));
        QCOMPARE(l.LetzteZeile(), 50);
        QCOMPARE(imTempOrdner(), QStringList());
        // The killed export never produced its target file.
        QVERIFY(!QFile::exists(pfad(QStringLiteral("killed.xlsx"))));
    }
};

// Runs with a core application and no GUI.
QTEST_GUILESS_MAIN(TestExcelTabelle)
#include "tst_exceltabelle.moc"
