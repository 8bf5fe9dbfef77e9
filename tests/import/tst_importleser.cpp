// The readers of the import sources: delimited text (file and clipboard) and
// XML, each on its own.
#include "import/ImportLeser.h"

#include "import/ExcelLeser.h"
#include "output/ExportDatei.h"
#include "output/TextExport.h"
#include "support/FeindlicheMappen.h"
#include "support/Frist.h"
#include "support/RealistischeListe.h"
#include "support/TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Tabelle = QList<QStringList>;

namespace {

// Keeps only each row's cells, in their order, so a reader's result can be compared with a
// Tabelle; any other member of a Zeile is dropped here.
Tabelle zellen(const ImportLeser::Zeilen &zeilen)
{
    Tabelle t;
    for (const ImportLeser::Zeile &z : zeilen)
        t << z.zellen;
    return t;
}

// The names handed to every XML read below; the XML cases expect each row's cells in this order
// (Categorie1, Type, Title, Text), whatever order or letter case the file's elements have.
const QStringList kNamen = {QStringLiteral("Categorie1"), QStringLiteral("Type"), QStringLiteral("Title"),
                            QStringLiteral("Text")};

// A file of the size holding the bytes given, then zero bytes only, which
// take no room on the disk.
bool leereDatei(const QString &pfad, qint64 groesse, const QByteArray &anfang = QByteArray())
{
    // Truncate empties a file already there; the && chain stops at the first failed step, so false
    // means the file may not have the size asked for.
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(anfang) == anfang.size()
           && f.resize(groesse);
}

// The bytes repeated n times.
QByteArray mal(const QByteArray &teil, qsizetype n)
{
    // For example, mal("a\n", 3) gives "a\na\na\n", three rows of one cell.
    return teil.repeated(n);
}

// An XML file as the export writes it, its list holding the rows given.
QByteArray xmlListe(const QByteArray &zeilen)
{
    // The Liste element is where the reader looks for rows: a document without one reads as no
    // rows at all.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste>" + zeilen + "</Liste></Mac-Vosket>";
}

// The source of a bounds case: "text" (a file), "clipboard" or "xml", made
// by the case's name; the reader's result.
ImportLeser::Ergebnis liesGrenzfall(const QString &quelle, const QString &fall)
{
    // The folder and the file in it are removed when this function returns, after the reader has
    // run on them.
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("in"));
    if (quelle == QLatin1String("text")) {
        // An unknown case name leaves ok false, so it is warned about and a missing file is read.
        bool ok = false;
        if (fall == QLatin1String("rows"))
            ok = TestFiles::write(pfad, mal("a\n", ImportLeser::MaxZeilen + 1));
        else if (fall == QLatin1String("rows at the bound"))
            ok = TestFiles::write(pfad, mal("a\n", ImportLeser::MaxZeilen));
        else if (fall == QLatin1String("cells"))
            ok = TestFiles::write(pfad, mal("\t", ImportLeser::MaxZellen) + "\n");
        else if (fall == QLatin1String("cells at the bound"))
            ok = TestFiles::write(pfad, mal("\t", ImportLeser::MaxZellen - 1) + "\n");
        else if (fall == QLatin1String("cells of many rows"))
            ok = TestFiles::write(pfad, mal(mal("\t", 13) + "\n", ImportLeser::MaxZellen / 14 + 1));
        else if (fall == QLatin1String("characters"))
            ok = leereDatei(pfad, ImportLeser::MaxZeichen + 1);
        else if (fall == QLatin1String("characters of UTF-8"))
            ok = leereDatei(pfad, 3 + ImportLeser::MaxZeichen + 1, "\xEF\xBB\xBF");
        else if (fall == QLatin1String("characters of UTF-16"))
            ok = leereDatei(pfad, 2 + 2 * (ImportLeser::MaxZeichen + 1), "\xFF\xFE" "a");
        else if (fall == QLatin1String("size"))
            ok = leereDatei(pfad, ImportLeser::MaxTextBytes + 1);
        // The case is still read, so a file that could not be written shows up in the comparison
        // and not only as a warning.
        if (!ok)
            qWarning("cannot write %s", qPrintable(pfad));
        // Every text case is read with a TAB as its separator.
        return ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
    }
    // "rows at the bound, more after an empty line": an empty line ends clipboard data, so exactly
    // MaxZeilen rows are read and the MaxZeilen rows after it never count. "cells" has no line
    // end, so its MaxZellen TABs make one row of MaxZellen + 1 cells.
    if (quelle == QLatin1String("clipboard")) {
        QString text;
        if (fall == QLatin1String("rows"))
            text = QString::fromLatin1(mal("a\n", ImportLeser::MaxZeilen + 1));
        else if (fall == QLatin1String("rows at the bound, more after an empty line"))
            text = QString::fromLatin1(mal("a\n", ImportLeser::MaxZeilen) + "\n" + mal("b\n", ImportLeser::MaxZeilen));
        else if (fall == QLatin1String("cells"))
            text = QString::fromLatin1(mal("\t", ImportLeser::MaxZellen));
        else if (fall == QLatin1String("characters"))
            text = QString(ImportLeser::MaxZeichen + 1, u'x');
        // An unknown case name reads an empty text.
        return ImportLeser::LeseClipboardText(text);
    }
    // Every XML case but "size" is parsed from bytes in memory; an unknown case name parses empty
    // bytes.
    QByteArray xml;
    // "characters" spreads its text over rows of 1,000,000 characters each, below the 1 MiB
    // (1,048,576) bound for one text, so only the total can refuse it: with the 40,000,000 the
    // message names, 41 rows hold 41,000,000.
    if (fall == QLatin1String("rows"))
        xml = xmlListe(mal("<Zeile><Title>t</Title></Zeile>", ImportLeser::MaxZeilen + 1));
    else if (fall == QLatin1String("rows at the bound"))
        xml = xmlListe(mal("<Zeile><Title>t</Title></Zeile>", ImportLeser::MaxZeilen));
    else if (fall == QLatin1String("characters"))
        xml = xmlListe(mal("<Zeile><Text>" + QByteArray(1000000, 'x') + "</Text></Zeile>",
                           ImportLeser::MaxZeichen / 1000000 + 1));
    else if (fall == QLatin1String("tags and texts"))
        xml = "<r>" + mal("<a/>", ImportLeser::MaxXMLTokens / 2) + "</r>";
    else if (fall == QLatin1String("tags of 256 attributes")) {
        // Exactly 256 attributes per tag, the per-tag bound, so only the count over the whole file
        // can refuse this case; the document has no Liste, so no row count plays a part either.
        QByteArray tag = "<a";
        for (int i = 0; i < 256; ++i)
            tag += " a" + QByteArray::number(i) + "=\"\"";
        xml = "<r>" + mal(tag + "/>", ImportLeser::MaxXMLTokens / 256) + "</r>";
    }
    else if (fall == QLatin1String("a text of 2 MiB"))
        xml = xmlListe("<Zeile><Text>" + QByteArray(2 << 20, 'x') + "</Text></Zeile>");
    else if (fall == QLatin1String("a comment of 2 MiB"))
        xml = xmlListe("<Zeile><Text>x<!--" + QByteArray(2 << 20, 'x') + "-->y</Text></Zeile>");
    else if (fall == QLatin1String("a tag of 100,000 attributes")) {
        // One row tag of 100,000 attributes, far past the 256 one tag may hold.
        QByteArray tag = "<Zeile";
        for (int i = 0; i < 100000; ++i)
            tag += " a" + QByteArray::number(i) + "=\"\"";
        xml = xmlListe(tag + "><Title>t</Title></Zeile>");
    } else if (fall == QLatin1String("<?x \"?>, then a tag of 1,000 attributes")
               || fall == QLatin1String("<?x '?>, then a tag of 1,000 attributes")) {
        // The case name's first seven characters, a processing instruction holding one quote that
        // nothing closes, go into the list before the row; the 1,000-attribute tag after it must
        // be refused all the same.
        QByteArray tag = "<Zeile";
        for (int i = 0; i < 1000; ++i)
            tag += " a" + QByteArray::number(i) + "=\"\"";
        xml = xmlListe(fall.left(7).toLatin1() + tag + "><Title>t</Title></Zeile>");
    } else if (fall == QLatin1String("elements 100,000 deep"))
        xml = xmlListe("<Zeile><Text>" + mal("<a>", 100000) + mal("</a>", 100000) + "</Text></Zeile>");
    else if (fall == QLatin1String("different element names"))
        xml = xmlListe("<Zeile><Title>t</Title>" + FeindlicheMappen::VieleNamen(10001, true) + "</Zeile>");
    else if (fall == QLatin1String("different attribute names"))
        xml = xmlListe("<Zeile><Title>t</Title>" + FeindlicheMappen::VieleNamen(10001, false) + "</Zeile>");
    else if (fall == QLatin1String("a tag of 70 KB"))
        xml = xmlListe("<Zeile a=\"" + QByteArray(70000, 'x') + "\"><Title>t</Title></Zeile>");
    else if (fall == QLatin1String("size")) {
        // The one XML case read from a file: one zero byte past MaxXMLBytes, so the file is
        // refused by its size alone.
        if (!leereDatei(pfad, ImportLeser::MaxXMLBytes + 1))
            qWarning("cannot write %s", qPrintable(pfad));
        return ImportLeser::LeseXMLDatei(pfad, kNamen);
    }
    return ImportLeser::LeseXML(xml, kNamen);
}

// The text as UTF-16 with its mark, little or big endian.
QByteArray utf16(const QString &text, bool le)
{
    // FF FE marks little endian, FE FF big endian. Each QChar is one UTF-16 unit, so a character
    // past U+FFFF gives its two surrogates, each written as two bytes; for example 'a' (0x0061)
    // becomes 61 00 little endian and 00 61 big endian.
    QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char hoch = char(c.unicode() >> 8);
        const char tief = char(c.unicode() & 0xFF);
        b += le ? tief : hoch;
        b += le ? hoch : tief;
    }
    return b;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of named rows
// that the slot of the same name without it runs once per row.
class TestImportLeser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list's own text, XML and Excel exports of realistic items read
    // back cell for cell, up to the 50,000 rows the import keeps.
    void eigenerExport_data()
    {
        // Six rows in all: each of three formats with 1,000 and with 50,000 items.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("zeilen");
        for (const char *format : {"text", "XML", "Excel"})
            for (int zeilen : {1000, 50000})
                QTest::addRow("%s export of %d items", format, zeilen) << QString::fromLatin1(format) << zeilen;
    }

    void eigenerExport()
    {
        QFETCH(QString, format);
        QFETCH(int, zeilen);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("Export"));
        // The XML reader is given the model's header texts as its names, so its cells come back in
        // the model's column order.
        const RealistischeListe liste(zeilen);
        QString fehler;
        QStringList namen;
        for (int s = 0; s < RealistischeListe::kSpalten; ++s)
            namen << liste.headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        ImportLeser::Ergebnis e;
        if (format == QLatin1String("text")) {
            QVERIFY2(Exportieren::SchreibeTextDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
            e = ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
        } else if (format == QLatin1String("XML")) {
            QVERIFY2(Exportieren::SchreibeXMLDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
            e = ImportLeser::LeseXMLDatei(pfad, namen);
        } else {
            // As the Excel import reads the sheet: every column mapped to
            // its own.
            QVERIFY2(Exportieren::SchreibeExcelDatei(pfad, liste, {}, &fehler), qPrintable(fehler));
            // The sheet is read through a ZellLeser callback: LeseBlatt asks for each cell by its
            // reference and takes the text the callback fills in.
            ExcelLeser blatt;
            QVERIFY2(blatt.Oeffne(pfad), qPrintable(blatt.Fehler()));
            QList<int> gelesen;
            // Columns are counted from 1; every one of the kSpalten columns is read, out of
            // kSpalten in all.
            for (int s = 1; s <= RealistischeListe::kSpalten; ++s)
                gelesen << s;
            e = ImportLeser::LeseBlatt(
                [&blatt](const QString &bezug, QString &text) {
                    // This callback reports success for every cell, so only LeseBlatt's own rules
                    // can end or fail the reading.
                    text = blatt.LeseExcelWert(bezug);
                    return true;
                },
                blatt.LetzteZeile(), gelesen, RealistischeListe::kSpalten);
        }
        QVERIFY2(e.ok, qPrintable(e.fehler));
        QCOMPARE(e.zeilen.size(), zeilen);
        // Stops at the first row that differs and names it, its cells and the expected ones joined
        // by '|', out of up to 50,000 rows.
        for (int z = 0; z < zeilen; ++z) {
            const QStringList erwartet = RealistischeListe::Zeile(z);
            if (e.zeilen.at(z).zellen != erwartet)
                QFAIL(qPrintable(QStringLiteral("row %1: \"%2\" instead of \"%3\"")
                                     .arg(z)
                                     .arg(e.zeilen.at(z).zellen.join(QLatin1Char('|')), erwartet.join(QLatin1Char('|')))));
        }
    }

    // Each row: the file's bytes, the separator, and the table expected; text() takes
    // rows.first(), so every row expects at least one row.
    void text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("trenn");
        QTest::addColumn<Tabelle>("rows");
        const QString tab = QStringLiteral("\t");
        QTest::newRow("semicolon, empty third field")
            << QByteArray("a;b;;d\n") << QStringLiteral(";") << Tabelle{{"a", "b", "", "d"}};
        QTest::newRow("comma gives one field")
            << QByteArray("a;b;;d\n") << QStringLiteral(",") << Tabelle{{"a;b;;d"}};
        // With a blank as separator each blank ends a cell, so two blanks in turn enclose one
        // empty cell.
        QTest::newRow("blank: two blanks enclose an empty field")
            << QByteArray("a  b\n") << QStringLiteral(" ") << Tabelle{{"a", "", "b"}};
        QTest::newRow("LF line ends") << QByteArray("a\tb\nc\td\n") << tab << Tabelle{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR LF line ends")
            << QByteArray("a\tb\r\nc\td\r\n") << tab << Tabelle{{"a", "b"}, {"c", "d"}};
        QTest::newRow("lone CR line ends") << QByteArray("a\tb\rc\td\r") << tab << Tabelle{{"a", "b"}, {"c", "d"}};
        QTest::newRow("last line without line end")
            << QByteArray("a\nb") << tab << Tabelle{{"a"}, {"b"}};
        QTest::newRow("empty line in the middle is a row")
            << QByteArray("a\n\nb\n") << tab << Tabelle{{"a"}, {""}, {"b"}};
        // A file without bytes is still one row of one empty cell, unlike the clipboard, where
        // empty text gives no rows.
        QTest::newRow("empty file: one empty row") << QByteArray() << tab << Tabelle{{""}};
        QTest::newRow("quoted TAB") << QByteArray("\"x\ty\"\tz\n") << tab << Tabelle{{"x\ty", "z"}};
        QTest::newRow("quoted CR LF and LF")
            << QByteArray("\"one\r\ntwo\nthree\"\tz\r\nnext\r\n") << tab
            << Tabelle{{"one\r\ntwo\nthree", "z"}, {"next"}};
        QTest::newRow("doubled quotes") << QByteArray("\"\"\"Hi\"\" she said\"\tb\n") << tab
                                        << Tabelle{{"\"Hi\" she said", "b"}};
        // A quote begins a quoted cell only as the cell's first character; after "O" it is kept as
        // text. The second cell, two quotes, is a quoted empty cell and gives "".
        QTest::newRow("quote inside a cell is text")
            << QByteArray("O\"Brien\t\"\"\n") << tab << Tabelle{{"O\"Brien", ""}};
        QTest::newRow("quoted separator") << QByteArray("\"a;b\";c\n") << QStringLiteral(";")
                                          << Tabelle{{"a;b", "c"}};
        // With no closing quote the cell runs to the end of the file, taking the TAB, the line end
        // and the next line with it.
        QTest::newRow("unclosed quote takes the rest")
            << QByteArray("x\t\"open\tb\nc\n") << tab << Tabelle{{"x", "open\tb\nc\n"}};
        QTest::newRow("text after the closing quote stays")
            << QByteArray("\"a\"b\tc\n") << tab << Tabelle{{"ab", "c"}};
        // 0x8A is no valid UTF-8, so the bytes are read as Mac Roman, where 0x8A is ä and 0xA5 is
        // •.
        QTest::newRow("Mac Roman ae as 0x8A") << QByteArray("M\x8Anner\t\xA5\n") << tab
                                              << Tabelle{{QStringLiteral("M\u00E4nner"), QStringLiteral("\u2022")}};
        QTest::newRow("UTF-8 without mark") << QByteArray("M\xC3\xA4nner\t\xE2\x82\xAC\n") << tab
                                            << Tabelle{{QStringLiteral("M\u00E4nner"), QStringLiteral("\u20AC")}};
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80\ta\n") << tab
                                         << Tabelle{{QStringLiteral("\U0001F600"), "a"}};
        QTest::newRow("mark and ASCII only") << QByteArray("\xEF\xBB\xBF" "a\tb\n") << tab << Tabelle{{"a", "b"}};
        // Only the file's first mark is one: a U+FEFF after it is text, and
        // a quote after such a U+FEFF does not begin a quoted cell.
        QTest::newRow("U+FEFF first in the first cell")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "x\ta\n") << tab << Tabelle{{QStringLiteral("\uFEFFx"), "a"}};
        QTest::newRow("U+FEFF and a quote first")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\"x\ta\nb\tc\nd\te\n") << tab
            << Tabelle{{QStringLiteral("\uFEFF\"x"), "a"}, {"b", "c"}, {"d", "e"}};
        QTest::newRow("U+FEFF inside a cell")
            << QByteArray("\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b\t\xEF\xBB\xBF\n") << tab
            << Tabelle{{QStringLiteral("a\uFEFFb"), QStringLiteral("\uFEFF")}};
        QTest::newRow("U+FEFF in UTF-8 without mark")
            << QByteArray("\xC3\xA4\xEF\xBB\xBF\tb\n") << tab << Tabelle{{QStringLiteral("\u00E4\uFEFF"), "b"}};
        // Both encodings decode the same two rows: an emoji as a surrogate pair, and a second row
        // opening with U+FEFF, where the quote after it is text and starts no quoted cell.
        const QString mehr = QStringLiteral("M\u00E4nner\t\U0001F600\u4E2D\r\n\uFEFF\"q\tlast\r\n");
        const Tabelle mehrZeilen{{QStringLiteral("M\u00E4nner"), QStringLiteral("\U0001F600\u4E2D")},
                                 {QStringLiteral("\uFEFF\"q"), "last"}};
        QTest::newRow("UTF-16 little endian") << utf16(mehr, true) << tab << mehrZeilen;
        QTest::newRow("UTF-16 big endian") << utf16(mehr, false) << tab << mehrZeilen;
        QTest::newRow("UTF-16, U+FEFF first in the first cell")
            << utf16(QStringLiteral("\uFEFF\"x\ta\n"), true) << tab << Tabelle{{QStringLiteral("\uFEFF\"x"), "a"}};
        // A mark and nothing after it reads as one empty row, as an empty file does.
        QTest::newRow("UTF-16 mark only") << QByteArray("\xFE\xFF") << tab << Tabelle{{""}};
        // FF FE 00 00 also begins UTF-32: these are not.
        QTest::newRow("UTF-16 little endian, U+0000 first")
            << utf16(QStringLiteral("\u0000a\tb\n"), true) << tab << Tabelle{{QStringLiteral("\u0000a"), "b"}};
        // Little endian, these begin FF FE 00 00 and still read as UTF-16. In the third, the bytes
        // after those four are 01 00 00 00, which UTF-32 little endian would read as U+0001.
        QTest::newRow("UTF-16 little endian, U+0000 first, an odd count of characters")
            << utf16(QStringLiteral("\u0000\tb\n"), true) << tab << Tabelle{{QStringLiteral("\u0000"), "b"}};
        QTest::newRow("UTF-16 little endian, U+0000 and U+0001 in turns")
            << utf16(QStringLiteral("\u0000\u0001\u0000\u4E2D\n"), true) << tab
            << Tabelle{{QStringLiteral("\u0000\u0001\u0000\u4E2D")}};
    }

    // Each row's bytes go through a real file, so LeseDatei's reading of the file and its choice
    // of encoding are what is checked.
    void text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, trenn);
        QFETCH(Tabelle, rows);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(TestFiles::write(pfad, bytes));
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(pfad, trenn);
        QVERIFY(e.ok);
        QCOMPARE(zellen(e.zeilen), rows);
        // In every row the first row is also the widest, so this holds whether the count is taken
        // from the first row or the widest.
        QCOMPARE(ImportLeser::SpaltenAnzahl(e.zeilen), int(rows.first().size()));
    }

    // A file many times larger than the steps in which reading gives the
    // text's memory back: every cell comes back as the text export wrote it
    // (quoted cells with TABs, line breaks and quotes included), whatever
    // line end closes its row, with more distinct short cells than reading
    // shares.
    void grosseDatei()
    {
        // Row r ends with enden[r % 3], so rows 0, 1 and 2 end in LF, CR LF and a lone CR, and the
        // cycle repeats.
        const QStringList enden = {"\n", "\r\n", "\r"};
        Tabelle soll;
        QString text;
        for (int r = 0; r < 40000; ++r) {
            // Every seventh row (r % 7 == 0, row 0 first) has a text cell with quotes, a TAB, CR
            // LF and LF, which the export must quote; the third cell is always empty.
            const QStringList zeile = {
                QStringLiteral("n%1").arg(r),
                r % 2 ? QStringLiteral("Error") : QStringLiteral("Function"),
                QString(),
                QStringLiteral("Title of item %1 with a few more words").arg(r),
                r % 7 ? QStringLiteral("Text %1, plain").arg(r) : QStringLiteral("\"Quoted\"\tcell\r\nof %1\nrow").arg(r),
                QStringLiteral("%1.%2.2020").arg(1 + r % 28).arg(1 + r % 12)};
            soll << zeile;
            QStringList geschrieben;
            for (const QString &zelle : zeile)
                geschrieben << Exportieren::QuoteZelle(zelle);
            // Each cell as the text export quotes it, joined by TABs.
            text += geschrieben.join(QLatin1Char('\t')) + enden.at(r % 3);
        }
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("gross.txt"));
        // Every cell here is ASCII, so the UTF-8 bytes are those characters one byte each.
        QVERIFY(TestFiles::write(pfad, text.toUtf8()));
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
        QVERIFY(e.ok);
        const Tabelle ist = zellen(e.zeilen);
        QCOMPARE(ist.size(), soll.size());
        // QCOMPARE runs only for a row that differs, so it reports that row and stops there.
        for (int r = 0; r < soll.size(); ++r) {
            if (ist.at(r) != soll.at(r))
                QCOMPARE(ist.at(r), soll.at(r));
        }
    }

    // A file of many slices as the reader reads them: characters of two to
    // four bytes and surrogate pairs cut by the slices' ends come back as
    // the whole file's bytes decoded at once.
    void scheibenweise_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row holds characters of two, three and four bytes in UTF-8 (ä, €, 中, and the emoji
        // as a surrogate pair in UTF-16), and r % 5 adds zero to four ß, so the row lengths shift
        // and slices end inside different characters.
        QString text;
        for (int r = 0; r < 40000; ++r)
            text += QStringLiteral("%1\t\u00E4\u20AC\U0001F600 row with a few more words\t\u4E2D%2\n")
                        .arg(r)
                        .arg(QString(r % 5, u'\u00DF'));
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("UTF-8 without mark") << text.toUtf8();
        QTest::newRow("UTF-16 little endian") << utf16(text, true);
        QTest::newRow("UTF-16 big endian") << utf16(text, false);
        // A big-endian file of an odd byte count; whatever Dekodiere answers for it, reading by
        // slices must answer the same.
        QTest::newRow("UTF-16, one byte more") << "\xFE\xFF" + utf16(text, false).mid(2) + "x";
        // Each Mac Roman row ends in 0xC3, a UTF-8 lead byte followed by LF, which is no UTF-8.
        QByteArray macRoman;
        for (int r = 0; r < 40000; ++r)
            macRoman += "M\x8Anner\t\xA5 a few more words " + QByteArray::number(r) + "\xC3\n";
        QTest::newRow("Mac Roman") << macRoman;
        // F0 9F at the end is a four-byte UTF-8 sequence cut after two bytes.
        QTest::newRow("UTF-8 with mark, damaged") << "\xEF\xBB\xBF" + text.toUtf8() + "\xF0\x9F";
    }

    // The bytes decoded whole by Dekodiere and split by ZerlegeText are the reference: LeseDatei
    // must agree on success, on the reason and, when it succeeds, on every row; when it fails it
    // keeps no rows.
    void scheibenweise()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(TestFiles::write(pfad, bytes));
        QString text;
        QString fehler;
        const bool dekodiert = ImportLeser::Dekodiere(bytes, text, fehler);
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
        QCOMPARE(e.ok, dekodiert);
        QCOMPARE(e.fehler, fehler);
        const Tabelle soll = zellen(ImportLeser::ZerlegeText(text, QStringLiteral("\t")));
        const Tabelle ist = zellen(e.zeilen);
        QCOMPARE(ist.size(), dekodiert ? soll.size() : 0);
        for (int r = 0; r < ist.size(); ++r) {
            if (ist.at(r) != soll.at(r))
                QCOMPARE(ist.at(r), soll.at(r));
        }
    }

    // A missing file is refused with a reason and no rows.
    void unlesbareDatei()
    {
        QTemporaryDir dir;
        const ImportLeser::Ergebnis fehlt = ImportLeser::LeseDatei(dir.filePath(QStringLiteral("none.txt")), QStringLiteral("\t"));
        QVERIFY(!fehlt.ok);
        QVERIFY(!fehlt.fehler.isEmpty());
        QVERIFY(fehlt.zeilen.isEmpty());
        // A folder cannot be read as a file either.
        QVERIFY(!ImportLeser::LeseDatei(dir.path(), QStringLiteral("\t")).ok);
    }

    // Bytes that are no text the import reads are refused, and the reason
    // says which they are.
    void keinText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("grund");
        // The byte counts are given because the contents hold zero bytes. The UTF-32 files begin
        // with their marks, FF FE 00 00 and 00 00 FE FF.
        QTest::newRow("UTF-32 little endian") << QByteArray("\xFF\xFE\0\0" "a\0\0\0", 8) << "UTF-32";
        QTest::newRow("UTF-32 big endian") << QByteArray("\0\0\xFE\xFF\0\0\0" "a", 8) << "UTF-32";
        // Three bytes after the mark: one byte short of two UTF-16 units.
        QTest::newRow("UTF-16 cut in a character") << QByteArray("\xFF\xFE" "a\0b", 5) << "UTF-16";
        // D8 00 is a first surrogate, followed by 00 61, which is no second one.
        QTest::newRow("UTF-16 with a lone half") << QByteArray("\xFE\xFF\xD8\0\0a", 6) << "UTF-16";
        // The last unit, 00 D8 read little endian, is 0xD800, a first surrogate with nothing after
        // it.
        QTest::newRow("UTF-16 ending in a first half") << QByteArray("\xFF\xFE" "a\0\0\xD8", 6) << "UTF-16";
    }

    // Such bytes set keinText, and the reason names the encoding found.
    void keinText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, grund);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("in.txt"));
        QVERIFY(TestFiles::write(pfad, bytes));
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
        QVERIFY(!e.ok);
        QVERIFY(e.keinText);
        QVERIFY2(e.fehler.contains(grund), qPrintable(e.fehler));
        QVERIFY(e.zeilen.isEmpty());
    }


    // Each source is refused past each of its bounds, with the bound named,
    // before more of it is read or kept; at a bound it is read whole.
    void grenzen_data()
    {
        // Each row is a source, a case name liesGrenzfall knows, the exact reason expected, and
        // the rows kept; refused cases expect no rows.
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("grund"); // "" for a source read whole
        QTest::addColumn<int>("zeilen");
        const QString datei = QStringLiteral(", more than the import reads. Split it into smaller files.");
        const QString clipboard = QStringLiteral(", more than the import reads. Copy fewer rows at a time.");
        // Each row is named "source: case".
        const auto fall = [](const char *quelle, const char *name, const QString &grund, int zeilen = 0) {
            QTest::addRow("%s: %s", quelle, name) << QString::fromLatin1(quelle) << QString::fromLatin1(name) << grund
                                                 << zeilen;
        };
        fall("text", "rows", "The file holds more than 50,000 rows" + datei);
        fall("text", "rows at the bound", "", 50000);
        fall("text", "cells", "The file holds more than 650,000 cells (50,000 rows of 13)" + datei);
        fall("text", "cells at the bound", "", 1);
        fall("text", "cells of many rows", "The file holds more than 650,000 cells (50,000 rows of 13)" + datei);
        fall("text", "characters", "The file holds more than 40,000,000 characters" + datei);
        fall("text", "characters of UTF-8", "The file holds more than 40,000,000 characters" + datei);
        fall("text", "characters of UTF-16", "The file holds more than 40,000,000 characters" + datei);
        fall("text", "size", "The file is larger than 120 MB" + datei);
        fall("clipboard", "rows", "The clipboard holds more than 50,000 rows" + clipboard);
        fall("clipboard", "rows at the bound, more after an empty line", "", 50000);
        fall("clipboard", "cells", "The clipboard holds more than 650,000 cells (50,000 rows of 13)" + clipboard);
        fall("clipboard", "characters", "The clipboard holds more than 40,000,000 characters" + clipboard);
        fall("xml", "rows", "The file holds more than 50,000 rows" + datei);
        fall("xml", "rows at the bound", "", 50000);
        fall("xml", "characters", "The file holds more than 40,000,000 characters in its cells" + datei);
        fall("xml", "tags and texts", "The file holds more than 8,000,000 XML tags, attributes and texts" + datei);
        fall("xml", "tags of 256 attributes",
             "The file holds more than 8,000,000 XML tags, attributes and texts" + datei);
        fall("xml", "a text of 2 MiB", "The file holds a text or comment of more than 1 MiB, more than any list needs.");
        fall("xml", "a comment of 2 MiB",
             "The file holds a text or comment of more than 1 MiB, more than any list needs.");
        fall("xml", "a tag of 100,000 attributes",
             "The file holds a tag with more than 256 attributes, more than any list needs.");
        fall("xml", "a tag of 70 KB", "The file holds a tag of more than 64 KB, more than any list needs.");
        fall("xml", "<?x \"?>, then a tag of 1,000 attributes",
             "The file holds a tag with more than 256 attributes, more than any list needs.");
        fall("xml", "<?x '?>, then a tag of 1,000 attributes",
             "The file holds a tag with more than 256 attributes, more than any list needs.");
        fall("xml", "elements 100,000 deep",
             "The file holds elements nested more than 64 deep, more than any list needs.");
        fall("xml", "different element names",
             "The file holds more than 10,000 different names of elements and attributes, more than any list needs.");
        fall("xml", "different attribute names",
             "The file holds more than 10,000 different names of elements and attributes, more than any list needs.");
        fall("xml", "size", "The file is larger than 120 MB" + datei);
    }

    // The reason must match exactly, ok is set only with no reason, zuGross only with one, and
    // keinText never, since every case here is readable text.
    void grenzen()
    {
        QFETCH(QString, quelle);
        QFETCH(QString, fall);
        QFETCH(QString, grund);
        QFETCH(int, zeilen);
        const ImportLeser::Ergebnis e = liesGrenzfall(quelle, fall);
        QCOMPARE(e.fehler, grund);
        QCOMPARE(e.ok, grund.isEmpty());
        QCOMPARE(e.zuGross, !grund.isEmpty());
        QVERIFY(!e.keinText);
        QCOMPARE(e.zeilen.size(), zeilen);
    }

    // The clipboard is split unlike a file: a final line end adds no row, an empty line ends the
    // data, and empty text has no rows.
    void clipboard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tabelle>("rows");
        QTest::newRow("final line end adds no row") << QStringLiteral("a\tb\nc\td\n") << Tabelle{{"a", "b"}, {"c", "d"}};
        QTest::newRow("empty line ends the data")
            << QStringLiteral("1\n2\n3\n4\n5\n\nmore\n") << Tabelle{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}};
        // The first line is empty, so the data end before "a".
        QTest::newRow("leading line end: no rows") << QStringLiteral("\na\n") << Tabelle{};
        QTest::newRow("empty text") << QString() << Tabelle{};
        QTest::newRow("no line end: one row") << QStringLiteral("a\tb") << Tabelle{{"a", "b"}};
        // A line of TABs only is not empty: it is a row of three empty cells.
        QTest::newRow("TABs only is a row") << QStringLiteral("\t\t\nx\n") << Tabelle{{"", "", ""}, {"x"}};
        // An empty line inside quotes is cell text and does not end the data.
        QTest::newRow("quoted empty line does not end")
            << QStringLiteral("\"a\n\nb\"\tc\nd\n") << Tabelle{{"a\n\nb", "c"}, {"d"}};
        QTest::newRow("CR LF from other programs") << QStringLiteral("a\tb\r\nc\r\n") << Tabelle{{"a", "b"}, {"c"}};
    }

    // LeseClipboard gives the rows themselves, with no result to check.
    void clipboard()
    {
        QFETCH(QString, text);
        QFETCH(Tabelle, rows);
        QCOMPARE(zellen(ImportLeser::LeseClipboard(text)), rows);
    }

    // The fehler column is compared only where it is not empty; every refused file must still give
    // some reason.
    void xml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Tabelle>("rows");
        QTest::addColumn<QString>("fehler"); // for a file refused: its reason, where it matters
        // Character references are decoded: &#38; is &, &#10; LF, &#9; TAB, &#128512; U+1F600 and
        // &#8364; €. An empty row element gives four empty cells.
        QTest::newRow("as the export writes it")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste>"
                          "<Zeile><Categorie1>A</Categorie1><Type>Error</Type><Title>A &#38; B</Title>"
                          "<Text>line1&#10;line2&#9;&#128512;&#8364;</Text></Zeile>"
                          "<Zeile></Zeile></Liste></Mac-Vosket>")
            << true
            << Tabelle{{"A", "Error", "A & B", QStringLiteral("line1\nline2\t\U0001F600\u20AC")}, {"", "", "", ""}}
            << QString();
        // The list element's name is matched without regard to letter case, and any element inside
        // it is a row, whatever its name.
        QTest::newRow("cells out of order, other letter case")
            << QByteArray("<r><liste><x><TEXT>t</TEXT><title>T</title><Type>Function</Type></x></liste></r>")
            << true << Tabelle{{"", "Function", "T", "t"}} << QString();
        // Of two Title elements the second gives the cell; an element of no known name is skipped,
        // and a Text holding an element of its own gives an empty cell.
        QTest::newRow("later element of a name wins, unknown and nested skipped")
            << QByteArray("<r><Liste><Z><Title>1</Title><Title>2</Title><Other>o</Other>"
                          "<Text>a<b>x</b></Text></Z></Liste></r>")
            << true << Tabelle{{"", "", "2", ""}} << QString();
        QTest::newRow("blanks are kept") << QByteArray("<r><Liste><Z><Title>  </Title></Z></Liste></r>") << true
                                         << Tabelle{{"", "", "  ", ""}} << QString();
        // A document without a list is read, with no rows.
        QTest::newRow("no Liste") << QByteArray("<r><Other><Z><Title>1</Title></Z></Other></r>") << true << Tabelle{}
                                  << QString();
        // The rows of both lists come back, in file order.
        QTest::newRow("two Liste elements")
            << QByteArray("<r><Liste><Z><Title>1</Title></Z></Liste><Liste><Z><Title>2</Title></Z></Liste></r>")
            << true << Tabelle{{"", "", "1", ""}, {"", "", "2", ""}} << QString();
        QTest::newRow("not well-formed") << QByteArray("<r><Liste><Z><Title>1</Z></Liste></r>") << false << Tabelle{}
                                         << QString();
        QTest::newRow("cut off") << QByteArray("<r><Liste><Z><Title>1</Title></Z>") << false << Tabelle{} << QString();
        QTest::newRow("empty file") << QByteArray() << false << Tabelle{} << QString();
        // Any DTD is refused, whether its entity is external or internal, and no rows are kept.
        QTest::newRow("DTD with an external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
                          "<r><Liste><Z><Title>&ext;</Title></Z></Liste></r>")
            << false << Tabelle{} << QString();
        QTest::newRow("DTD with an internal entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\">]><r><Liste><Z><Title>&a;</Title></Z></Liste></r>")
            << false << Tabelle{} << QString();
        QTest::newRow("undeclared entity") << QByteArray("<r><Liste><Z><Title>&x;</Title></Z></Liste></r>") << false
                                           << Tabelle{} << QString();
        // A declaration naming UTF-16 in a file of single bytes, longer than
        // the 8,192 bytes a reader of a device may hold at a time, then a
        // row tag past the bound in UTF-16 from the next 8,192 bytes on: a
        // reader that decoded again only the bytes it held went on there,
        // another that decoded the whole file did not see the tag. The one
        // parser refuses the file as it stands.
        QByteArray erklaerung = "<?xml version=\"1.0\" encoding=\"UTF-16\"";
        // This makes the declaration 13,190 bytes plus "?>", 13,192 in all; the spaces after it
        // fill the single-byte part to 16,384 bytes, two blocks of 8,192.
        erklaerung += QByteArray(8192 + 5000 - 2 - erklaerung.size(), ' ') + "?>";
        QByteArray tag = "<Z";
        for (int i = 0; i < 1000; ++i)
            tag += " a" + QByteArray::number(i) + "=\"\"";
        QStringEncoder utf16("UTF-16LE");
        QTest::newRow("a declaration of 13 KB naming UTF-16, then a tag of 1,000 attributes")
            << erklaerung + QByteArray(16384 - erklaerung.size(), ' ')
                   + QByteArray(
                       utf16.encode(QString::fromLatin1("<r><Liste>" + tag + "><Title>1</Title></Z></Liste></r>")))
            << false << Tabelle{} << QString();
        // Encodings: read as the file declares or its first bytes tell (a
        // mark, UTF-16 or UTF-32 without one), whatever the parser reads
        // itself; an encoding no decoder knows is named.
        const QString text = QStringLiteral("\u00E4\u00DF\u20AC");
        // The whole document, any text before it included, is encoded in the encoding named.
        const auto datei = [&](const char *kodierung, const QString &vorher, const QString &zelle) {
            const QString xml = vorher + QStringLiteral("<r><Liste><Z><Title>") + zelle
                                + QStringLiteral("</Title></Z></Liste></r>");
            QStringEncoder e(kodierung);
            return QByteArray(e.encode(xml));
        };
        // Adds a declaration naming the same encoding that the bytes are written in.
        const auto erklaert = [&](const char *kodierung, const QString &zelle) {
            return datei(kodierung, QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(kodierung), zelle);
        };
        // The cell expected in the third column, Title, the others empty.
        const auto titel = [](const QString &zelle) { return Tabelle{{"", "", zelle, ""}}; };
        const QString nippon = QStringLiteral("\u65E5\u672C");
        QTest::newRow("windows-1252") << erklaert("windows-1252", text) << true << titel(text) << QString();
        QTest::newRow("macintosh") << erklaert("macintosh", text) << true << titel(text) << QString();
        QTest::newRow("ISO-8859-15") << erklaert("ISO-8859-15", text) << true << titel(text) << QString();
        // Only the first two characters, since € has no place in ISO-8859-1.
        QTest::newRow("ISO-8859-1 by another name")
            << erklaert("latin1", text.left(2)) << true << titel(text.left(2)) << QString();
        QTest::newRow("Shift_JIS") << erklaert("Shift_JIS", nippon) << true << titel(nippon) << QString();
        // The encoded U+FEFF is the file's mark; without it, the encoding must be told from how
        // the bytes of the first '<' are laid out.
        QTest::newRow("UTF-16 with its mark") << datei("UTF-16LE", QChar(0xFEFF), text) << true << titel(text)
                                              << QString();
        QTest::newRow("UTF-16 without mark") << datei("UTF-16BE", QString(), text) << true << titel(text)
                                             << QString();
        QTest::newRow("UTF-32 with its mark") << datei("UTF-32BE", QChar(0xFEFF), text) << true << titel(text)
                                              << QString();
        QTest::newRow("UTF-32 without mark") << datei("UTF-32LE", QString(), text) << true << titel(text)
                                             << QString();
        // The reason names the declared encoding exactly.
        QTest::newRow("an encoding no decoder knows")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><r/>") << false << Tabelle{}
            << "The file is written in the encoding \"x-none\", which the XML import does not read.";
    }

    // A source without an end (a device, a pipe) is refused as it is
    // opened: the reading never waits, also for a pipe without a writer. It
    // runs in a process of its own, which is stopped should it not end.
    void keineDatei_data()
    {
        // pfad is a path, or "fifo" for a pipe made in the temporary folder; schreiber holds a
        // writer's side open; xml picks the XML reader over the text reader.
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<bool>("schreiber");
        QTest::addColumn<bool>("xml");
        QTest::newRow("/dev/zero as a text file") << "/dev/zero" << false << false;
        QTest::newRow("a pipe with a writer as a text file") << "fifo" << true << false;
        QTest::newRow("a pipe without a writer as a text file") << "fifo" << false << false;
        QTest::newRow("/dev/zero as an XML file") << "/dev/zero" << false << true;
        QTest::newRow("a pipe without a writer as an XML file") << "fifo" << false << true;
    }

    void keineDatei()
    {
        QFETCH(QString, pfad);
        QFETCH(bool, schreiber);
        QFETCH(bool, xml);
        QTemporaryDir dir;
        if (pfad == QLatin1String("fifo")) {
            pfad = dir.filePath(pfad);
            // mkfifo makes a named pipe, readable only by its owner.
            QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        }
        // The writer's side held open, writing nothing.
        const int schreibend = schreiber ? ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_CLOEXEC) : -1;
        // A failed open of the writer's side fails the row before anything is forked.
        QVERIFY(!schreiber || schreibend >= 0);
        // The child's answer comes back through this pipe.
        int rohr[2];
        QCOMPARE(::pipe(rohr), 0);
        const pid_t kind = ::fork();
        QVERIFY(kind >= 0);
        // In the child: it runs the reader and writes its answer; _exit skips the exit handlers
        // and static destructors the child shares with the test process.
        if (kind == 0) {
            ::close(rohr[0]);
            const ImportLeser::Ergebnis e = xml ? ImportLeser::LeseXMLDatei(pfad, kNamen)
                                                : ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
            // The answer is two digits, ok then keinText, then the reason in UTF-8.
            const QByteArray antwort = QByteArray::number(int(e.ok)) + QByteArray::number(int(e.keinText))
                                       + e.fehler.toUtf8();
            const bool geschrieben = ::write(rohr[1], antwort.constData(), size_t(antwort.size())) == antwort.size();
            ::_exit(geschrieben ? 0 : 1);
        }
        ::close(rohr[1]);
        int status = 0;
        // Polls with WNOHANG until the child is reaped or Frist::Ms() milliseconds pass.
        const bool geendet = QTest::qWaitFor([&]() { return ::waitpid(kind, &status, WNOHANG) == kind; }, Frist::Ms());
        // A child still running is killed and reaped, so no process outlives the row.
        if (!geendet) {
            ::kill(kind, SIGKILL);
            ::waitpid(kind, &status, 0);
        }
        // One read of up to 4,096 bytes; a failed read (n of -1) leaves the answer empty.
        QByteArray antwort(4096, '\0');
        const ssize_t n = ::read(rohr[0], antwort.data(), size_t(antwort.size()));
        ::close(rohr[0]);
        if (schreibend >= 0)
            ::close(schreibend);
        antwort.resize(qMax<ssize_t>(n, 0));
        // The child's end is checked only after every descriptor is closed, so a failed row leaves
        // none open.
        QVERIFY2(geendet, "the reading did not end");
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // "0" for not ok, "1" for keinText, then the reason.
        QCOMPARE(QString::fromUtf8(antwort),
                 QStringLiteral("01It is not a regular file but a folder, a device or a pipe."));
    }

    // Each row lists the sheet's cells, the last used row, the columns read (from 1) out of three
    // in all, success, and the rows expected.
    void blatt_data()
    {
        QTest::addColumn<QStringList>("blatt"); // "A1=x" ...; "!B2": B2 cannot be read
        QTest::addColumn<int>("letzte");
        QTest::addColumn<QList<int>>("gelesen");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Tabelle>("rows");
        // Row 3 has no cell in the columns read, so reading ends there: A4 is never asked for,
        // though the last used row is 100.
        QTest::newRow("ends before the empty row")
            << QStringList{"A1=a", "C1=c", "B2=b", "A4=never"} << 100 << QList<int>{1, 2, 3} << true
            << Tabelle{{"a", "", "c"}, {"", "b", ""}};
        QTest::newRow("ends at the last used row")
            << QStringList{"A1=a", "A2=b", "A3=c"} << 2 << QList<int>{1} << true << Tabelle{{"a", "", ""}, {"b", "", ""}};
        // Column 2 is not read, so row 2, which holds only B2, counts as empty and ends the
        // reading; row 1 keeps its unread cells empty.
        QTest::newRow("unread columns stay empty and do not count")
            << QStringList{"A1=a", "B1=b", "B2=only b"} << 9 << QList<int>{1, 3} << true << Tabelle{{"a", "", ""}};
        QTest::newRow("no column read") << QStringList{"A1=a"} << 9 << QList<int>{} << true << Tabelle{};
        QTest::newRow("empty sheet") << QStringList{} << 0 << QList<int>{1, 2, 3} << true << Tabelle{};
        // A cell that cannot be read fails the whole sheet, and no rows are kept, not even row 1.
        QTest::newRow("a failed read fails it all")
            << QStringList{"A1=a", "!A2", "A3=c"} << 9 << QList<int>{1} << false << Tabelle{};
    }

    void blatt()
    {
        QFETCH(QStringList, blatt);
        QFETCH(int, letzte);
        QFETCH(QList<int>, gelesen);
        QFETCH(bool, ok);
        QFETCH(Tabelle, rows);
        QStringList gefragt;
        // Records every reference asked for; a "!" entry makes that cell fail, and otherwise the
        // last "ref=" entry gives the text, empty if there is none.
        const ImportLeser::ZellLeser lese = [&](const QString &ref, QString &text) {
            gefragt << ref;
            if (blatt.contains(QLatin1Char('!') + ref))
                return false;
            text.clear();
            for (const QString &z : blatt) {
                if (z.startsWith(ref + QLatin1Char('=')))
                    text = z.mid(ref.size() + 1);
            }
            return true;
        };
        const ImportLeser::Ergebnis e = ImportLeser::LeseBlatt(lese, letzte, gelesen, 3);
        QCOMPARE(e.ok, ok);
        QCOMPARE(zellen(e.zeilen), rows);
        // Nothing beyond the last used row is asked for.
        for (const QString &ref : gefragt)
            QVERIFY2(ref.mid(1).toInt() <= letzte, qPrintable(ref));
    }

    // Every row is parsed from bytes in memory with the four names of kNamen.
    void xml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, ok);
        QFETCH(Tabelle, rows);
        QFETCH(QString, fehler);
        const ImportLeser::Ergebnis e = ImportLeser::LeseXML(xml, kNamen);
        QCOMPARE(e.ok, ok);
        QCOMPARE(zellen(e.zeilen), rows);
        if (!ok)
            QVERIFY(!e.fehler.isEmpty());
        if (!fehler.isEmpty())
            QCOMPARE(e.fehler, fehler);
    }
};

// Runs every test slot without a GUI application; the moc file is included because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestImportLeser)
#include "tst_importleser.moc"
