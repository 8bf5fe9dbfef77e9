// The exports of a list without windows: the text file, the clipboard
// text, the XML file, the HTML page and the workbook, their exact bytes for
// a plain list, the cell encoding, and the way back for every character.
#include "output/ExcelTabelle.h"
#include "output/ExportDatei.h"
#include "output/HTMLExport.h"
#include "output/TextExport.h"
#include "output/TextLesen.h"
#include "output/XMLExport.h"
#include "support/DateiGrenze.h"
#include "support/Frist.h"
#include "support/GrenzTexte.h"
#include "support/KleinesDateisystem.h"
#include "support/TestFiles.h"
#include "util/Clock.h"
#include "util/ListenModell.h"
#include "util/SichereDatei.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

using Tabelle = QList<QStringList>;
Q_DECLARE_METATYPE(Tabelle)

namespace {

struct Liste
{
    QStringList kopf;
    Tabelle zeilen;
    bool punktzeile = false;
};

// The list as the main window holds it: rows with a tag (the item ID) and,
// when asked, the closing "..." row.
void fuelle(ListenModell &m, const Liste &l)
{
    m.SetzeSpalten(l.kopf);
    int id = 3000000001;
    for (const QStringList &z : l.zeilen)
        m.AddRow(z, QString::number(id++));
    if (l.punktzeile)
        m.AddPunktzeile();
}

// Writes the list as the file export of the format ("txt", "xml", "html",
// "xlsx") does.
bool schreibeFormat(const QString &format, const QString &datei, const ListenModell &m, QString *fehler)
{
    if (format == QLatin1String("txt"))
        return Exportieren::SchreibeTextDatei(datei, m, {}, fehler);
    if (format == QLatin1String("xml"))
        return Exportieren::SchreibeXMLDatei(datei, m, {}, fehler);
    if (format == QLatin1String("html"))
        return Exportieren::SchreibeHTMLDatei(datei, m, QStringLiteral("Projects"), {}, fehler);
    return Exportieren::SchreibeExcelDatei(datei, m, {}, fehler);
}

// A plain list: blanks, markup characters, Mac Roman letters, the "..."
// row; no cell holds anything the formats quote or reference beyond the
// old reference set.
Liste schlicht()
{
    return {{"Category (1)", "Categorie 2", "Type", "Title", "Text"},
            {{"Kernel", "", "Error", QString::fromUtf8("Größe ä"), "two words"},
             {"", "", "Function", "A & B", "O'Brien <x> say \"hi\""}},
            true};
}

// Characters beyond Mac Roman and beyond the basic plane, markup
// characters, TABs and line breaks inside cells, and the cells the formats
// quote or escape (a leading quote, a leading formula sign, "_x0041_").
Liste ganz()
{
    return {{"Category (1)", "Type", "Title", "Text"},
            {{"", "...", "O'Brien", "A & B"},
             {QString::fromUtf8("≠"), QString::fromUtf8("…"), QString::fromUtf8("ﬁ ﬂ"), QString::fromUtf8("ä")},
             {QString::fromUtf8("€"), QString::fromUtf8("😀"), "a\tb", "line 1\r\nline 2"},
             {"\"quoted\" start", "=1+2", "+1", "@x"},
             {"-1", " ", "  two  ", "_x0041_"},
             {"a\rb\nc", "\"", "\t", "end\n"},
             {"", "", "", ""}},
            false};
}

// As ganz, without the emoji: every character fits Mac Roman.
Liste macRoman()
{
    Liste l = ganz();
    l.zeilen[2][1] = QStringLiteral("plain");
    return l;
}

// Headings no XML name can be made of as they stand.
Liste kopfProbe()
{
    return {{"1st", "", "a&b", QString::fromUtf8("Größe"), QString::fromUtf8("中文"), "x:y", "-"},
            {{"1", "2", "3", "4", "5", "6", "7"}},
            false};
}

QByteArray schreibe(const std::function<void(QIODevice &)> &f)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    f(b);
    return b.data();
}

// The rows of an XML file as the import finds them: each element of a
// Zeile goes to the column whose element name it has.
Tabelle leseXml(const QByteArray &xml, const QStringList &kopf, QString *fehler)
{
    QStringList namen;
    for (int s = 0; s < kopf.size(); ++s)
        namen << Exportieren::ElementName(kopf.at(s), s);
    Tabelle zeilen;
    QXmlStreamReader r(xml);
    int tiefe = 0;
    QString name;
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++tiefe;
            if (tiefe == 3)
                zeilen << QStringList(kopf.size(), QString());
            name = r.name().toString();
            text.clear();
        } else if (r.isCharacters()) {
            text += r.text();
        } else if (r.isEndElement()) {
            if (tiefe == 4) {
                const qsizetype s = namen.indexOf(name);
                if (s >= 0)
                    zeilen.last()[s] = text;
                else
                    zeilen.last() << QStringLiteral("unknown element ") + name;
            }
            --tiefe;
        }
    }
    *fehler = r.hasError() ? r.errorString() : QString();
    return zeilen;
}

bool nurAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

// Whether the cell holds a character the workbook format escapes.
bool escaped(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 && c != u'\t' && c != u'\n')
            return true;
    }
    return text.contains(QLatin1String("_x"));
}

// The Python of Debian's python3-openpyxl, "" when it is not installed.
QString openpyxl()
{
    const QString py = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(py))
        return QString();
    QProcess p;
    p.start(py, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!p.waitForFinished(Frist::Ms()) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return py;
}

// The text file of a list of one cell.
QByteArray textDatei(QStandardItemModel &m, const QString &zelle)
{
    m.setData(m.index(0, 0), zelle);
    return schreibe([&](QIODevice &d) { Exportieren::SchreibeText(d, m); });
}

// The rows of each file export as its import reads them back: the text
// file, the XML file and the workbook by the readers of the import dialogs.
Tabelle zellen(const ImportLeser::Zeilen &zeilen)
{
    Tabelle t;
    for (const ImportLeser::Zeile &z : zeilen)
        t << z.zellen;
    return t;
}

// The cells of the first sheet as python3-openpyxl reads them (None as
// ""), or the error in fehler.
Tabelle openpyxlZellen(const QString &python, const QString &datei, QString *fehler)
{
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([["" if c.value is None else c.value for c in row] for row in ws.iter_rows()]))
)"),
                     datei});
    Tabelle t;
    if (!p.waitForFinished(Frist::Ms()) || p.exitCode() != 0) {
        *fehler = QString::fromUtf8(p.readAllStandardError());
        return t;
    }
    for (const QJsonValue &z : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList zeile;
        for (const QJsonValue &c : z.toArray())
            zeile << c.toString();
        t << zeile;
    }
    return t;
}

Tabelle jeZelle(const Tabelle &t, QString (*f)(const QString &))
{
    Tabelle out;
    for (const QStringList &z : t) {
        QStringList zeile;
        for (const QString &c : z)
            zeile << f(c);
        out << zeile;
    }
    return out;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setNow(Clock::naive(QDate(2024, 2, 29), QTime(9, 30)));
    }

    void cleanupTestCase()
    {
        Clock::setNow(QDateTime());
    }

    // The exact bytes of each format for a plain list and an empty one: the
    // text file in Mac Roman (ä is 8A), the XML on one line, the HTML rows
    // shaded from row 0, the footer with the day of the export.
    void golden_data()
    {
        QTest::addColumn<bool>("leer");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("html");
        const QByteArray kopf = "<HTML>\n<HEAD>\n<META NAME=\"generator\" CONTENT=\"Created by Mac-Vosket\">\n"
                                "<TITLE>Mac-Vosket</TITLE>\n</HEAD>\n<h1><DIV align=center>Projects</DIV></h1>\n"
                                "<TABLE border=0>\n<TR><TD><B>Category (1)</B></TD><TD><B>Categorie 2</B></TD>"
                                "<TD><B>Type</B></TD><TD><B>Title</B></TD><TD><B>Text</B></TD></TR>";
        const QByteArray fuss = "</TABLE>\n<br>\n<b>Diese Liste wurde am 29.02.2024 mit Mac-Vosket erstellt.</b>\n"
                                "</HTML>\n";
        const QByteArray xmlAuf = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste>";
        const QByteArray xmlZu = "</Liste></Mac-Vosket>";

        QTest::newRow("rows") << false
                              << QByteArray("Kernel\t\tError\tGr\x9a\xa7" "e \x8a\ttwo words\n"
                                            "\t\tFunction\tA & B\tO'Brien <x> say \"hi\"\n"
                                            "...\t...\t...\t...\t...\n")
                              << xmlAuf
                                     + "<Zeile><Category1>Kernel</Category1><Type>Error</Type>"
                                       "<Title>Gr&#246;&#223;e &#228;</Title><Text>two words</Text></Zeile>"
                                       "<Zeile><Type>Function</Type><Title>A &#38; B</Title>"
                                       "<Text>O'Brien &#60;x&#62; say \"hi\"</Text></Zeile>"
                                       "<Zeile><Category1>...</Category1><Categorie2>...</Categorie2>"
                                       "<Type>...</Type><Title>...</Title><Text>...</Text></Zeile>"
                                     + xmlZu
                              << kopf
                                     + "<TR bgColor=#eeeeee >\n<TD><DIV align=left>Kernel</DIV></TD>\n"
                                       "<TD><DIV align=left></DIV></TD>\n<TD><DIV align=left>Error</DIV></TD>\n"
                                       "<TD><DIV align=left>Gr&#246;&#223;e &#228;</DIV></TD>\n"
                                       "<TD><DIV align=left>two words</DIV></TD>\n"
                                       "</TR><TR>\n<TD><DIV align=left></DIV></TD>\n<TD><DIV align=left></DIV></TD>\n"
                                       "<TD><DIV align=left>Function</DIV></TD>\n<TD><DIV align=left>A &#38; B</DIV></TD>\n"
                                       "<TD><DIV align=left>O'Brien &#60;x&#62; say \"hi\"</DIV></TD>\n"
                                       "</TR><TR bgColor=#eeeeee >\n<TD><DIV align=left>...</DIV></TD>\n"
                                       "<TD><DIV align=left>...</DIV></TD>\n<TD><DIV align=left>...</DIV></TD>\n"
                                       "<TD><DIV align=left>...</DIV></TD>\n<TD><DIV align=left>...</DIV></TD>\n"
                                       "</TR>"
                                     + fuss;
        QTest::newRow("empty list") << true << QByteArray("") << xmlAuf + xmlZu << kopf + fuss;
    }

    void golden()
    {
        QFETCH(bool, leer);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, html);
        Liste l = schlicht();
        if (leer) {
            l.zeilen.clear();
            l.punktzeile = false;
        }
        ListenModell m;
        fuelle(m, l);
        int zeilen = 0;
        const Exportieren::JeZeile zaehle = [&zeilen] { ++zeilen; };

        QCOMPARE(schreibe([&](QIODevice &d) { Exportieren::SchreibeText(d, m, zaehle); }), text);
        QCOMPARE(zeilen, m.rowCount());
        QCOMPARE(Exportieren::ClipboardText(m), ImportLeser::Dekodiere(text));
        QCOMPARE(schreibe([&](QIODevice &d) { Exportieren::SchreibeXML(d, m); }), xml);
        QCOMPARE(schreibe([&](QIODevice &d) { Exportieren::SchreibeHTML(d, m, QStringLiteral("Projects")); }), html);

        // The files hold the same bytes.
        const QString datei = m_dir.filePath(QStringLiteral("golden"));
        QVERIFY(Exportieren::SchreibeTextDatei(datei, m));
        QCOMPARE(TestFiles::read(datei), text);
        QVERIFY(Exportieren::SchreibeXMLDatei(datei, m));
        QCOMPARE(TestFiles::read(datei), xml);
        QVERIFY(Exportieren::SchreibeHTMLDatei(datei, m, QStringLiteral("Projects")));
        QCOMPARE(TestFiles::read(datei), html);
    }

    // The cell encoding in both modes: markup and every non-ASCII character
    // as one reference per code point; the page's line breaks and the four
    // characters it shows its own way.
    void kodierXML_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("html");
        const auto z = [](char32_t c) { return QString::fromUcs4(&c, 1); };
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("ASCII stays") << "Error 42 'x' \"y\" ~" << "Error 42 'x' \"y\" ~" << "Error 42 'x' \"y\" ~";
        QTest::newRow("markup") << "A & B <x>" << "A &#38; B &#60;x&#62;" << "A &#38; B &#60;x&#62;";
        QTest::newRow("reference set") << QString::fromUtf8("‡†‰Œ‘’“”•–—™œŸ")
                                       << "&#8225;&#8224;&#8240;&#338;&#8216;&#8217;&#8220;&#8221;&#8226;&#8211;"
                                          "&#8212;&#8482;&#339;&#376;"
                                       << "&#8225;&#8224;&#8240;&#338;&#8216;&#8217;&#8220;&#8221;&#8226;&#8211;"
                                          "&#8212;&#8482;&#339;&#376;";
        QTest::newRow("Latin-1 range") << QString::fromUtf8("¡ä©ÿ√") << "&#161;&#228;&#169;&#255;&#8730;"
                                       << "&#161;&#228;&#169;&#255;&#8730;";
        QTest::newRow("no-break space and soft hyphen") << z(0xA0) + z(0xAD) << "&#160;&#173;" << "&#160;&#173;";
        QTest::newRow("not equal") << QString::fromUtf8("a≠b") << "a&#8800;b" << "a&#60;&#62;b";
        QTest::newRow("ellipsis") << QString::fromUtf8("…") << "&#8230;" << "...";
        QTest::newRow("ligatures") << QString::fromUtf8("ﬁﬂ") << "&#64257;&#64258;" << "fifl";
        QTest::newRow("euro") << QString::fromUtf8("€") << "&#8364;" << "&#8364;";
        QTest::newRow("emoji, one reference") << QString::fromUtf8("😀") << "&#128512;" << "&#128512;";
        QTest::newRow("Chinese") << QString::fromUtf8("中文") << "&#20013;&#25991;" << "&#20013;&#25991;";
        QTest::newRow("code 128") << z(0x80) << "&#128;" << "&#128;";
        QTest::newRow("code 127 stays") << z(0x7F) << z(0x7F) << z(0x7F);
        QTest::newRow("tab") << "a\tb" << "a&#9;b" << "a&#9;b";
        QTest::newRow("LF") << "a\nb" << "a&#10;b" << "a<br>b";
        QTest::newRow("CR LF") << "a\r\nb" << "a&#13;&#10;b" << "a<br>b";
        QTest::newRow("lone CR") << "a\rb" << "a&#13;b" << "a<br>b";
        QTest::newRow("empty line") << "a\n\nb" << "a&#10;&#10;b" << "a<br><br>b";
        QTest::newRow("LF CR") << "a\n\rb" << "a&#10;&#13;b" << "a<br><br>b";
        QTest::newRow("control characters no XML holds") << "a" + z(1) + z(0x1F) + z(0) + "b"
                                                         << "ab" << "ab";
        QTest::newRow("unpaired half and non-characters")
            << QStringLiteral("a") + QChar(0xD800) + "b" + QChar(0xDC00) + z(0xFFFE) + z(0xFFFF) + "c"
            << "abc" << "abc";
    }

    void kodierXML()
    {
        QFETCH(QString, text);
        QFETCH(QString, xml);
        QFETCH(QString, html);
        QCOMPARE(Exportieren::KodierXML(text, false), xml);
        QCOMPARE(Exportieren::KodierXML(text, true), html);
    }

    // The quoting rule of the text formats, both ways.
    void quoten_data()
    {
        QTest::addColumn<QString>("zelle");
        QTest::addColumn<QString>("geschrieben");
        QTest::newRow("plain") << "Error" << "Error";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("quote inside") << "say \"hi\"" << "say \"hi\"";
        QTest::newRow("quote at the end") << "x\"" << "x\"";
        QTest::newRow("starts with a quote") << "\"x\" y" << "\"\"\"x\"\" y\"";
        QTest::newRow("one quote") << "\"" << "\"\"\"\"";
        QTest::newRow("tab") << "a\tb" << "\"a\tb\"";
        QTest::newRow("CR LF and quote") << "1\r\n\"2\"" << "\"1\r\n\"\"2\"\"\"";
        QTest::newRow("LF only") << "\n" << "\"\n\"";
        QTest::newRow("lone CR") << "a\rb" << "\"a\rb\"";
        QTest::newRow("blanks") << "  " << "  ";
        QTest::newRow("starts with U+FEFF") << QStringLiteral("\uFEFF\"x") << QStringLiteral("\"\uFEFF\"\"x\"");
        QTest::newRow("U+FEFF inside") << QStringLiteral("a\uFEFF") << QStringLiteral("a\uFEFF");
    }

    void quoten()
    {
        QFETCH(QString, zelle);
        QFETCH(QString, geschrieben);
        QCOMPARE(Exportieren::QuoteZelle(zelle), geschrieben);
        // Between other cells, and as the last cell of a text without a
        // final line end.
        QCOMPARE(TextLesen::Zeilen(QStringLiteral("a\t") + geschrieben + QStringLiteral("\tz\n")),
                 (Tabelle{{"a", zelle, "z"}}));
        QCOMPARE(TextLesen::Zeilen(QStringLiteral("a\t") + geschrieben), (Tabelle{{"a", zelle}}));
    }

    // What the reading side makes of records and line ends.
    void leseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tabelle>("zeilen");
        QTest::newRow("nothing") << "" << Tabelle{};
        QTest::newRow("one line end") << "\n" << Tabelle{{""}};
        QTest::newRow("LF, CR LF, CR") << "a\tb\nc\r\nd\re" << Tabelle{{"a", "b"}, {"c"}, {"d"}, {"e"}};
        QTest::newRow("empty cells") << "\t\t\n" << Tabelle{{"", "", ""}};
        QTest::newRow("quotes inside a plain cell") << "x\"y\"\tz\n" << Tabelle{{"x\"y\"", "z"}};
        QTest::newRow("text after a closing quote") << "\"a\"b\tc" << Tabelle{{"ab", "c"}};
        QTest::newRow("quote never closed") << "\"a\tb\nc" << Tabelle{{"a\tb\nc"}};
    }

    void leseText()
    {
        QFETCH(QString, text);
        QFETCH(Tabelle, zeilen);
        QCOMPARE(TextLesen::Zeilen(text), zeilen);
    }

    // Every cell of every list comes back unchanged from each format: the
    // text file (Mac Roman, or UTF-8 with a mark when a character does not
    // fit), the clipboard text, the XML file and the workbook.
    void rundreise_data()
    {
        QTest::addColumn<QStringList>("kopf");
        QTest::addColumn<Tabelle>("zeilen");
        QTest::addColumn<bool>("utf8");
        const Liste g = ganz();
        const Liste m = macRoman();
        const Liste k = kopfProbe();
        QTest::newRow("every character") << g.kopf << g.zeilen << true;
        QTest::newRow("fits Mac Roman") << m.kopf << m.zeilen << false;
        QTest::newRow("headings that are no names") << k.kopf << k.zeilen << false;
        QTest::newRow("Chinese") << QStringList{"Title"} << Tabelle{{QString::fromUtf8("中文")}} << true;
    }

    void rundreise()
    {
        QFETCH(QStringList, kopf);
        QFETCH(Tabelle, zeilen);
        QFETCH(bool, utf8);
        ListenModell m;
        fuelle(m, {kopf, zeilen, false});

        // Text file.
        const QByteArray text = schreibe([&](QIODevice &d) { Exportieren::SchreibeText(d, m); });
        QCOMPARE(text.startsWith("\xEF\xBB\xBF"), utf8);
        if (!utf8)
            QVERIFY(!text.contains('?'));
        QCOMPARE(TextLesen::Zeilen(ImportLeser::Dekodiere(text)), zeilen);

        // Clipboard.
        QCOMPARE(TextLesen::Zeilen(Exportieren::ClipboardText(m)), zeilen);

        // XML: well-formed, pure ASCII but for element names, every cell back.
        const QByteArray xml = schreibe([&](QIODevice &d) { Exportieren::SchreibeXML(d, m); });
        QString fehler;
        const Tabelle gelesen = leseXml(xml, kopf, &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(gelesen, zeilen);
        QVERIFY(!xml.contains('\n') && !xml.contains('\t') && !xml.contains('\r'));
        if (nurAscii(kopf.join(QString()).toUtf8()))
            QVERIFY(nurAscii(xml));

        // Workbook.
        const QString datei = m_dir.filePath(QStringLiteral("rund.xlsx"));
        QVERIFY(Exportieren::SchreibeExcelDatei(datei, m));
        ExcelLeser leser;
        QVERIFY2(leser.Oeffne(datei), qPrintable(leser.Fehler()));
        for (int z = 0; z < zeilen.size(); ++z) {
            for (int s = 0; s < kopf.size(); ++s)
                QCOMPARE(leser.LeseExcelWert(Excel::ZellBezug(z, s)), zeilen.at(z).at(s));
        }
    }

    // A second reader, the spreadsheet library for Python, opens the
    // workbook and sees every cell as a string, unchanged (it does not undo
    // the format's _xHHHH_ escapes, so those cells are left to ours).
    void zweiterLeser()
    {
        const QString python = openpyxl();
        if (python.isEmpty())
            QSKIP("python3-openpyxl is not installed");
        ListenModell m;
        const Liste g = ganz();
        fuelle(m, g);
        const QString datei = m_dir.filePath(QStringLiteral("openpyxl.xlsx"));
        QVERIFY(Exportieren::SchreibeExcelDatei(datei, m));
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[[c.value, c.data_type] for c in row] for row in ws.iter_rows()]))
)"),
                         datei});
        QVERIFY(p.waitForFinished(Frist::Ms()));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QJsonArray zeilen = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        // The last row of the list is empty: the sheet ends before it.
        QCOMPARE(zeilen.size(), g.zeilen.size() - 1);
        for (int z = 0; z < zeilen.size(); ++z) {
            const QJsonArray zellen = zeilen.at(z).toArray();
            QCOMPARE(zellen.size(), g.kopf.size());
            for (int s = 0; s < zellen.size(); ++s) {
                const QString erwartet = g.zeilen.at(z).at(s);
                const QJsonArray zelle = zellen.at(s).toArray();
                if (erwartet.isEmpty()) {
                    QVERIFY(zelle.at(0).isNull());
                    continue;
                }
                QCOMPARE(zelle.at(1).toString(), QStringLiteral("s"));
                if (!escaped(erwartet))
                    QCOMPARE(zelle.at(0).toString(), erwartet);
            }
        }
    }

    // The text file's bytes read back exactly, for every text of one and of
    // two Mac Roman characters and for the three- and four-byte forms of
    // UTF-8 spelled in Mac Roman. The file stays Mac Roman unless its Mac
    // Roman bytes would read as something else: a two-byte UTF-8 sequence
    // (C2-DF, then 80-BF) or a UTF-16 mark (FF FE, FE FF) at the start.
    void textKodierungGenau_data()
    {
        QTest::addColumn<int>("zeichen");
        QTest::newRow("every character alone") << 1;
        QTest::newRow("every pair of characters") << 2;
        QTest::newRow("three and four bytes of UTF-8") << 3;
    }

    void textKodierungGenau()
    {
        QFETCH(int, zeichen);
        QStringDecoder macRoman("macintosh");
        QByteArray alle;
        for (int b = 0; b < 256; ++b)
            alle += char(b);
        const QString zeichenVon = macRoman.decode(alle);
        QCOMPARE(zeichenVon.size(), 256);
        QStandardItemModel m(1, 1);
        int utf8 = 0;
        const auto pruefe = [&](const QByteArray &bytes, bool alsUtf8) {
            QString text;
            for (const char b : bytes)
                text += zeichenVon.at(uchar(b));
            const QByteArray datei = textDatei(m, text);
            const QString gelesen = ImportLeser::Dekodiere(datei);
            if (gelesen != Exportieren::ClipboardText(m))
                return QStringLiteral("%1 reads back as %2").arg(QString::fromLatin1(bytes.toHex(' ')), gelesen);
            if (datei.startsWith("\xEF\xBB\xBF") != alsUtf8)
                return QStringLiteral("%1 written as %2")
                    .arg(QString::fromLatin1(bytes.toHex(' ')),
                         alsUtf8 ? QStringLiteral("Mac Roman") : QStringLiteral("UTF-8"));
            utf8 += alsUtf8;
            return QString();
        };
        QString fehler;
        if (zeichen == 1) {
            for (int b = 0; b < 256 && fehler.isEmpty(); ++b)
                fehler = pruefe(QByteArray(1, char(b)), false);
        } else if (zeichen == 2) {
            for (int b1 = 0; b1 < 256 && fehler.isEmpty(); ++b1) {
                for (int b2 = 0; b2 < 256 && fehler.isEmpty(); ++b2) {
                    const bool folge = b1 >= 0xC2 && b1 <= 0xDF && b2 >= 0x80 && b2 <= 0xBF;
                    const bool marke = (b1 == 0xFF && b2 == 0xFE) || (b1 == 0xFE && b2 == 0xFF);
                    fehler = pruefe(QByteArray(1, char(b1)) + char(b2), folge || marke);
                }
            }
            QCOMPARE(utf8, 30 * 64 + 2);
        } else {
            // Leads of three and four bytes with every continuation byte in
            // second place: valid forms, overlong ones, halves of pairs and
            // forms beyond U+10FFFF; the UTF-8 mark among them.
            for (int lead = 0xE0; lead <= 0xF7 && fehler.isEmpty(); ++lead) {
                for (int b2 = 0x80; b2 <= 0xBF && fehler.isEmpty(); ++b2) {
                    QByteArray bytes = QByteArray(1, char(lead)) + char(b2) + char(0xBF);
                    if (lead >= 0xF0)
                        bytes += char(0x80);
                    // The second byte's range by the lead (RFC 3629); the
                    // later bytes here are always in 80-BF.
                    const int von = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
                    const int bis = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
                    const bool gueltig = lead <= 0xF4 && b2 >= von && b2 <= bis;
                    fehler = pruefe(bytes, gueltig);
                }
            }
        }
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // The round trip of every export through the import's own reader, over
    // texts at every edge (GrenzTexte): the text file (LeseDatei), the
    // clipboard text (LeseClipboard), the XML file (LeseXMLDatei) and the
    // workbook (ExcelLeser and LeseBlatt, as the spreadsheet import reads
    // it), also read by python3-openpyxl. Each gives back every cell, or
    // what its format documents for a character it cannot hold: a lone half
    // of a surrogate pair is "?" in the text file; the XML file leaves out
    // what XML 1.0 cannot hold (NUL and the other controls but TAB, LF and
    // CR, U+FFFE, U+FFFF, lone halves).
    void grenzRundreise_data()
    {
        QTest::addColumn<QStringList>("texte");
        QTest::addColumn<int>("form"); // 0 either, 1 Mac Roman, 2 UTF-8 with the mark
        const QStringList alle = GrenzTexte::Texte();
        QStringList macRoman;
        QStringList liestAlsUtf8;
        for (const QString &t : alle) {
            if (GrenzTexte::PasstMacRoman(t))
                macRoman << t;
        }
        // Mac Roman texts whose Mac Roman bytes form valid UTF-8, with ASCII.
        liestAlsUtf8 << QStringLiteral("Price \u221A\u00A9 ok") << QStringLiteral("\u00FF\u00E4")
                     << QStringLiteral("\u00D4\u00AA\u00F8 x");
        for (const QString &t : macRoman) {
            if (t.toLatin1() == t.toUtf8())
                liestAlsUtf8 << t;
        }
        QTest::newRow("every text") << alle << 2;
        QTest::newRow("Mac Roman only") << macRoman << 1;
        QTest::newRow("Mac Roman bytes that form UTF-8") << liestAlsUtf8 << 2;
    }

    void grenzRundreise()
    {
        QFETCH(QStringList, texte);
        QFETCH(int, form);
        const QStringList kopf = GrenzTexte::Kopf();
        const Tabelle zeilen = GrenzTexte::Tabelle(texte);
        ListenModell m;
        fuelle(m, {kopf, zeilen, false});
        QTemporaryDir dir;

        // Text file.
        const QString txt = dir.filePath(QStringLiteral("Exportfile.txt"));
        QVERIFY(Exportieren::SchreibeTextDatei(txt, m));
        QCOMPARE(TestFiles::read(txt).startsWith("\xEF\xBB\xBF"), form == 2);
        const ImportLeser::Ergebnis text = ImportLeser::LeseDatei(txt, QStringLiteral("\t"));
        QVERIFY2(text.ok, qPrintable(text.fehler));
        QCOMPARE(zellen(text.zeilen), jeZelle(zeilen, GrenzTexte::AlsTextDatei));

        // Clipboard text, in the program and as it goes between programs (as
        // UTF-8, which Qt reads with QString::fromUtf8, dropping a U+FEFF
        // at the start; a lone half becomes "?" on the way).
        const QString clipboard = Exportieren::ClipboardText(m);
        QCOMPARE(zellen(ImportLeser::LeseClipboard(clipboard)), zeilen);
        QCOMPARE(zellen(ImportLeser::LeseClipboard(QString::fromUtf8(clipboard.toUtf8()))),
                 jeZelle(zeilen, GrenzTexte::AlsTextDatei));

        // XML file.
        const QString xml = dir.filePath(QStringLiteral("Exportfile.xml"));
        QVERIFY(Exportieren::SchreibeXMLDatei(xml, m));
        QStringList namen;
        for (int s = 0; s < kopf.size(); ++s)
            namen << Exportieren::ElementName(kopf.at(s), s);
        const ImportLeser::Ergebnis ausXml = ImportLeser::LeseXMLDatei(xml, namen);
        QVERIFY2(ausXml.ok, qPrintable(ausXml.fehler));
        QCOMPARE(zellen(ausXml.zeilen), jeZelle(zeilen, GrenzTexte::AlsXml));

        // Workbook.
        const QString xlsx = dir.filePath(QStringLiteral("Exportfile.xlsx"));
        QString fehler;
        QVERIFY2(Exportieren::SchreibeExcelDatei(xlsx, m, {}, &fehler), qPrintable(fehler));
        ExcelLeser blatt;
        QVERIFY2(blatt.Oeffne(xlsx), qPrintable(blatt.Fehler()));
        QList<int> gelesen;
        for (int s = 1; s <= kopf.size(); ++s)
            gelesen << s;
        const ImportLeser::Ergebnis ausBlatt = ImportLeser::LeseBlatt(
            [&blatt](const QString &bezug, QString &t) {
                t = blatt.LeseExcelWert(bezug);
                return true;
            },
            blatt.LetzteZeile(), gelesen, int(kopf.size()));
        QVERIFY(ausBlatt.ok);
        QCOMPARE(zellen(ausBlatt.zeilen), zeilen);

        // A second reader of the workbook, which leaves the format's escapes
        // as they stand.
        const QString python = openpyxl();
        if (python.isEmpty())
            QSKIP("python3-openpyxl is not installed: the workbook was read by our reader only");
        const Tabelle zweiter = openpyxlZellen(python, xlsx, &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QCOMPARE(jeZelle(zweiter, GrenzTexte::OhneExcelEscapes), zeilen);
    }

    // The page's cell pieces follow each cell's own alignment.
    void htmlAusrichtung()
    {
        QStandardItemModel m(2, 4);
        const QList<QVariant> ausrichtung = {QVariant(), int(Qt::AlignLeft | Qt::AlignVCenter),
                                             int(Qt::AlignCenter), int(Qt::AlignRight)};
        for (int s = 0; s < 4; ++s) {
            m.setItem(1, s, new QStandardItem(QStringLiteral("x")));
            if (ausrichtung.at(s).isValid())
                m.item(1, s)->setData(ausrichtung.at(s), Qt::TextAlignmentRole);
        }
        const QByteArray zeile = schreibe([&](QIODevice &d) { Exportieren::HTMLInhaltZeile(d, m, 1); });
        QCOMPARE(zeile, QByteArray("<TR>\n<TD><DIV align=left>x</DIV></TD>\n<TD><DIV align=left>x</DIV></TD>\n"
                                   "<TD><DIV align=center>x</DIV></TD>\n<TD><DIV align=right>x</DIV></TD>\n</TR>"));
    }

    // A file that cannot be written is reported, and nothing is left at the
    // target: not the file, not a piece of it, not a temporary file.
    void nichtSchreibbar_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("wie");
        for (const char *f : {"txt", "xml", "html", "xlsx"}) {
            QTest::addRow("%s, folder without write permission", f) << f << "readonly";
            QTest::addRow("%s, folder that is a file", f) << f << "file";
        }
    }

    void nichtSchreibbar()
    {
        QFETCH(QString, format);
        QFETCH(QString, wie);
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("ziel"));
        const bool nurLesen = wie == QLatin1String("readonly");
        std::optional<TestFiles::AsNobody> nobody;
        if (nurLesen) {
            nobody.emplace(dir.path());
            QVERIFY2(nobody->ok(), qPrintable(nobody->error()));
        }
        QVERIFY(TestFiles::makeUnwritableFolder(ordner, nurLesen));
        ListenModell m;
        fuelle(m, schlicht());
        const QString datei = ordner + QStringLiteral("/Exportfile.") + format;
        QString fehler;
        QVERIFY(!schreibeFormat(format, datei, m, &fehler));
        QVERIFY(!fehler.isEmpty());
        QVERIFY(!QFile::exists(datei));
        if (wie == QLatin1String("readonly")) {
            QVERIFY(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // A disk that takes only part of the file (here a file size limit)
    // fails the export with the system's reason, and the file that was there
    // stays as it was. The workbook's data, which the spreadsheet library
    // writes to files of its own, is checked as well.
    void abgeschnitten_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *f : {"txt", "xml", "html", "xlsx"})
            QTest::addRow("%s", f) << f;
        QTest::addRow("one large write") << "bytes";
    }

    void abgeschnitten()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString datei = dir.filePath(QStringLiteral("Exportfile.") + format);
        QVERIFY(TestFiles::write(datei, "the old file"));
        Liste l{{"Title", "Text"}, {}, false};
        // Text that packs badly, so that the workbook is large too.
        for (int i = 0; i < 2000; ++i)
            l.zeilen << QStringList{QStringLiteral("Item %1").arg(i),
                                    QString::number(quint64(i + 1) * 0x9E3779B97F4A7C15ull, 36).repeated(15)};
        ListenModell m;
        fuelle(m, l);

        QString fehler;
        bool ok = true;
        {
            DateiGrenze grenze(64 * 1024);
            QVERIFY(grenze.ok());
            ok = format == QLatin1String("bytes") ? SichereDatei::Schreibe(datei, QByteArray(200 * 1024, 'x'), &fehler)
                                                   : schreibeFormat(format, datei, m, &fehler);
        }

        QVERIFY(!ok);
        QVERIFY2(fehler.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(fehler));
        QCOMPARE(TestFiles::read(datei), QByteArray("the old file"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(datei).fileName()});
    }

    // A workbook that cannot be finished (a cell too long for a sheet)
    // leaves the file that was there before as it was.
    void excelAbgebrochen()
    {
        ListenModell m;
        fuelle(m, {{"Text"}, {{"short"}, {QString(40000, QLatin1Char('x'))}}, false});
        const QString datei = m_dir.filePath(QStringLiteral("alt.xlsx"));
        QVERIFY(TestFiles::write(datei, "old"));
        QString fehler;
        QVERIFY(!Exportieren::SchreibeExcelDatei(datei, m, {}, &fehler));
        QVERIFY2(fehler.contains(QLatin1String("A2")), qPrintable(fehler));
        QCOMPARE(TestFiles::read(datei), QByteArray("old"));
    }

    // A temporary folder too small for the workbook the spreadsheet library
    // makes there: for lists of every size around what fits, the workbook is
    // either written whole or refused with the system's reason and the
    // folder it concerns, the old file kept and the folder left empty.
    void excelVollerTempOrdner()
    {
        KleinesDateisystem platte(256 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        const QByteArray tmpVorher = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(platte.pfad()));
        const auto zurueck = qScopeGuard([&] {
            if (tmpVorher.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmpVorher);
        });
        const QString datei = m_dir.filePath(QStringLiteral("voll.xlsx"));
        const QString grund = QStringLiteral("%1 (temporary folder %2)")
                                  .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), QDir::cleanPath(platte.pfad()));
        int geschrieben = 0;
        int abgelehnt = 0;
        for (int zeilen = 300; zeilen <= 1600; zeilen += 20) {
            QVERIFY(TestFiles::write(datei, "old"));
            Liste l{{"Text"}, {}, false};
            // Text that packs badly, so that the workbook is about as large
            // as the sheet.
            for (int i = 0; i < zeilen; ++i)
                l.zeilen << QStringList{QString::number(quint64(i + 1) * 0x9E3779B97F4A7C15ull, 36).repeated(15)};
            ListenModell m;
            fuelle(m, l);
            QString fehler;
            if (Exportieren::SchreibeExcelDatei(datei, m, {}, &fehler)) {
                ++geschrieben;
                ExcelLeser leser;
                QVERIFY2(leser.Oeffne(datei), qPrintable(leser.Fehler()));
                QCOMPARE(leser.LetzteZeile(), zeilen);
            } else {
                ++abgelehnt;
                QVERIFY2(fehler == grund, qPrintable(QStringLiteral("%1 rows: %2").arg(zeilen).arg(fehler)));
                QCOMPARE(TestFiles::read(datei), QByteArray("old"));
            }
            QCOMPARE(QDir(platte.pfad()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        }
        QVERIFY(geschrieben > 0);
        QVERIFY(abgelehnt > 0);
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
