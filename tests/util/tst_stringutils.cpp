/*
 * Checks the text helpers of StringUtils: placeholder replacement, encoding to bytes, cutting text
 * to a pixel width, hashing texts, choosing how much of a long text a list cell needs measured,
 * spreadsheet column names, number and URL checks, line-break removal and the version string. The
 * width-based helpers take a measuring function, so the tests pass lambdas with fixed character
 * widths instead of real fonts, and can count how much gets measured. Element names made by
 * EntferneXMLSonder are read back through ImportLeser. IstXmlNamensZeichen is compared code point
 * by code point with the XmlStrom parser through utf8 and parserLiestName.
 */
#include "import/ImportLeser.h"
#include "util/StringUtils.h"
#include "util/Version.h"
#include "util/XmlStrom.h"

#include <QSet>
#include <QtTest>

namespace {

// The code point in UTF-8, surrogates included (as the three bytes their
// code would take): bytes a parser must refuse.
QByteArray utf8(char32_t c)
{
    // ASCII takes a single byte equal to the code point.
    if (c < 0x80)
        return QByteArray(1, char(c));
    // The count of continuation bytes: 1 below U+0800, 2 below U+10000 and 3 above; surrogates
    // fall in the three-byte range.
    const int folgende = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    // The lead byte's marker bits come from shifting 0xFF00: one continuation byte gives 0xC0, two
    // give 0xE0 and three give 0xF0, and the top bits of c fill the rest, so U+00E9 gives 0xC3.
    QByteArray b(1, char(((0xFF00 >> (folgende + 1)) & 0xFF) | (c >> (6 * folgende))));
    // Each continuation byte carries six bits, highest first, marked with 0x80; U+00E9 ends in
    // 0xA9.
    for (int i = folgende - 1; i >= 0; --i)
        b += char(0x80 | ((c >> (6 * i)) & 0x3F));
    return b;
}

// The XML import's parser reads an element of that name, and reports it by
// that name.
bool parserLiestName(const QByteArray &name)
{
    // A minimal subclass that keeps only the name of the last start element the parser reports.
    class Leser : public XmlStrom
    {
    public:
        Leser()
            : XmlStrom(Grenzen())
        {
        }
        QByteArray gelesen;

    protected:
        void Beginn(const char *n, const char **) override { gelesen = n; }
    } leser;
    // True only when the parser accepts the single empty element and reports exactly the given
    // bytes as its name.
    return leser.LeseGanz("<" + name + "/>") && leser.gelesen == name;
}

} // namespace

class TestStringUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ersetzeText_data()
    {
        QTest::addColumn<int>("werte"); // which form: 0, 1, 2 or 5 values
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QStringList>("liste");
        QTest::addColumn<QString>("erwartet");
        // Only ^P is replaced here; with no value given, ^1 stays as it is.
        QTest::newRow("program name") << 0 << "^P needs ^1" << QStringList() << "Mac-Vosket needs ^1";
        QTest::newRow("one value twice") << 1 << "^1 and ^1" << QStringList{"x"} << "x and x";
        // Values are inserted as they are: placeholders inside a value are not replaced again.
        QTest::newRow("value holding ^P stays")
            << 1 << "^1 in ^P" << QStringList{"^P"} << "^P in Mac-Vosket";
        QTest::newRow("value holding ^2 stays") << 2 << "^1/^2" << QStringList{"^2", "b"} << "^2/b";
        // Only ^P and ^1 up to the number of values given are replaced, so ^3 with two values
        // stays, and so does ^0.
        QTest::newRow("unknown placeholders stay")
            << 2 << "^3 ^0 ^1 ^2" << QStringList{"a", "b"} << "^3 ^0 a b";
        QTest::newRow("five values")
            << 5 << "^5^4^3^2^1 ^P" << QStringList{"1", "2", "3", "4", "5"} << "54321 Mac-Vosket";
        // A caret at the end names nothing and stays; in "^^1" the first caret stays and ^1 is
        // replaced.
        QTest::newRow("caret at the end") << 1 << "100^" << QStringList{"x"} << "100^";
        QTest::newRow("double caret") << 1 << "^^1" << QStringList{"x"} << "^x";
        QTest::newRow("CUPS template")
            << 2 << "lpr -o media=^1 ^2" << QStringList{"A4", "/tmp/a b"} << "lpr -o media=A4 /tmp/a b";
    }

    void ersetzeText()
    {
        QFETCH(int, werte);
        QFETCH(QString, vorlage);
        QFETCH(QStringList, liste);
        QFETCH(QString, erwartet);
        QString ergebnis;
        // Picks the overload by the werte column; 5, and any other count, reaches the five-value
        // form.
        switch (werte) {
        case 0:
            ergebnis = StringUtils::ErsetzeText(vorlage);
            break;
        case 1:
            ergebnis = StringUtils::ErsetzeText(vorlage, liste.at(0));
            break;
        case 2:
            ergebnis = StringUtils::ErsetzeText(vorlage, liste.at(0), liste.at(1));
            break;
        default:
            ergebnis = StringUtils::ErsetzeText(vorlage, liste.at(0), liste.at(1), liste.at(2),
                                                liste.at(3), liste.at(4));
            break;
        }
        QCOMPARE(ergebnis, erwartet);
    }

    void textEncode()
    {
        QCOMPARE(StringUtils::TextEncode(QStringLiteral("aü€")), QByteArray("a\x9f\xdb"));
        // A character the target encoding lacks becomes "?"; TextEncodeText gives the same result
        // as a QString, in which ü and ß survive.
        QCOMPARE(StringUtils::TextEncode(QStringLiteral("x中")), QByteArray("x?"));
        QCOMPARE(StringUtils::TextEncodeText(QStringLiteral("Grüße 中")), QStringLiteral("Grüße ?"));
    }

    void textKuerzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("grenze");
        QTest::addColumn<QString>("erwartet");
        // Widths below: "i" 3 px, "W" 15 px, every other character 10 px.
        QTest::newRow("limit 0") << "abc" << 0 << "";
        // A limit of zero or below gives an empty text, whatever the text.
        QTest::newRow("negative limit") << "abc" << -5 << "";
        QTest::newRow("fits exactly") << "abc" << 30 << "abc";
        QTest::newRow("empty text") << "" << 10 << "";
        QTest::newRow("one character too wide") << "W" << 10 << "...";
        // When the text is too wide, characters are dropped from the end until the rest plus "..."
        // fits: "ab..." is 10 + 9.9 + 30 = 49.9 pixels, within 50.
        QTest::newRow("cut to fit") << "abcdef" << 50 << "ab...";
        // When not even one character fits beside the dots, "..." alone comes back, even though
        // its 30 pixels exceed 29.
        QTest::newRow("nothing fits") << "abcdef" << 29 << "...";
        // Six i's and the dots take 18 + 30 = 48 pixels; a seventh i would need 51.
        QTest::newRow("narrow letters") << "iiiiiiiiiiWW" << 50 << "iiiiii...";
        QTest::newRow("wide letter stops") << "abWWWW" << 65 << "abW...";
        // "ab" measures 19.9, yet it still fits a limit of 19, so the fraction of a pixel is
        // dropped before the comparison.
        QTest::newRow("fraction dropped") << "ab" << 19 << "ab";
    }

    void textKuerzen()
    {
        QFETCH(QString, text);
        QFETCH(int, grenze);
        QFETCH(QString, erwartet);
        const auto breite = [](const QString &t) {
            qreal w = 0;
            // A "b" measures 9.9 rather than 10, which gives the fraction row a fractional width.
            for (const QChar c : t)
                w += c == QLatin1Char('i') ? 3 : c == QLatin1Char('W') ? 15 : (c == QLatin1Char('b') ? 9.9 : 10);
            return w;
        };
        QCOMPARE(StringUtils::TextKuerzen(breite, text, grenze), erwartet);
    }

    // The program's hash of texts: equal texts hash alike wherever they
    // are stored, and every character counts, in short texts (its own
    // hash) and long ones (Qt's); no two of many short texts meet.
    void textStreuung()
    {
        // A 49-character text whose prefixes below cover lengths on both sides of 32, where short
        // texts give way to long ones.
        const QString lang = QStringLiteral("Category %1").arg(QString(40, u'x'));
        for (int laenge : {0, 1, 7, 8, 16, 31, 32, 33, 45}) {
            const QString text = lang.left(laenge);
            const QString imPuffer = QStringLiteral("..") + text + QStringLiteral("..");
            // Hashing a view into the middle of a larger buffer must equal hashing a separate
            // string with the same seed 5, so the hash reads only the characters viewed.
            QCOMPARE(StringUtils::TextStreuung(QStringView(imPuffer).mid(2, laenge), 5),
                     StringUtils::TextStreuung(text, 5));
            for (int p = 0; p < laenge; ++p) {
                QString anders = text;
                // Flipping bit 8 changes only the high byte of these ASCII characters, so every
                // byte of every position must reach the hash.
                anders[p] = QChar(anders.at(p).unicode() ^ 0x100);
                QVERIFY2(StringUtils::TextStreuung(anders) != StringUtils::TextStreuung(text),
                         qPrintable(QStringLiteral("length %1, character %2").arg(laenge).arg(p)));
            }
            // For short texts an appended U+0000 must change the hash, so the length itself counts
            // and not only the nonzero characters.
            if (laenge < 32)
                QVERIFY(StringUtils::TextStreuung(text + QChar(0)) != StringUtils::TextStreuung(text));
        }
        // A different seed must give a different hash for the same text.
        QVERIFY(StringUtils::TextStreuung(u"Layout", 1) != StringUtils::TextStreuung(u"Layout", 2));
        QSet<size_t> werte;
        // The decimal numbers 0 to 99999 must give 100000 distinct hashes.
        for (int i = 0; i < 100000; ++i)
            werte.insert(StringUtils::TextStreuung(QString::number(i)));
        QCOMPARE(werte.size(), 100000);
    }

    // A list cell gets the start of its text that shows the same: the first
    // line, and of it a start wider than the cell, found by doubling from
    // 32 characters. Here a letter is 10 pixels wide, an "i" 3.
    void anzeigeAnfang_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("laenge");
        // A character beyond the first plane, which takes two UTF-16 units in a QString.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("short text stays whole") << QStringLiteral("abc") << 80 << 3;
        QTest::newRow("a line that fits stays whole") << QString(200, u'a') << 5000 << 200;
        // 32 a's measure 320 pixels, already wider than 100, so the first 32 characters are handed
        // on.
        QTest::newRow("a long line: the first 32 are wider") << QString(10000, u'a') << 100 << 32;
        // 32 a's give 320 pixels, 64 give 640 and 128 give 1280; 128 is the first start wider than
        // 1000.
        QTest::newRow("wide cell: doubled until wider") << QString(10000, u'a') << 1000 << 128;
        // With i's at 3 pixels, 64 give 192 and 128 give 384, the first width above 300.
        QTest::newRow("narrow letters") << QString(10000, u'i') << 300 << 128;
        QTest::newRow("unknown width") << QString(10000, u'a') << 0 << 32;
        // Only the first line counts: "line", its line feed and one more character give 6.
        QTest::newRow("lines: the first, its end and one more") << QStringLiteral("line\n").repeated(2000) << 100 << 6;
        QTest::newRow("U+2028 ends a line") << QStringLiteral("ab\u2028cd").repeated(100) << 100 << 4;
        // A carriage return ends no line, so "a\r" is the first line and the length is 4 with the
        // line feed and "b".
        QTest::newRow("CR is no line end") << QStringLiteral("a\r\nb").repeated(100) << 100 << 4;
        // An empty first line still hands on its line feed and one more character.
        QTest::newRow("empty first line") << QStringLiteral("\nabc") << 100 << 2;
        QTest::newRow("first line wider than the cell") << QString(50, u'x') + QStringLiteral("\nyyy") << 100 << 32;
        // The first line has 40 characters, 400 pixels within 1000, so the cut falls after its
        // line end and one more character: 42.
        QTest::newRow("line end after the first 32")
            << QString(40, u'a') + QStringLiteral("\n") + QString(10, u'b') << 1000 << 42;
        // A cut after 32 units would split the emoji's surrogate pair, so the length grows to 33.
        QTest::newRow("a surrogate pair at the cut stays whole")
            << QString(31, u'a') + emoji + QString(100, u'b') << 10 << 33;
        QTest::newRow("a surrogate pair after the line end stays whole")
            << QStringLiteral("a\n") + emoji + QStringLiteral("b") << 100 << 4;
    }

    void anzeigeAnfang()
    {
        QFETCH(QString, text);
        QFETCH(int, breite);
        QFETCH(int, laenge);
        int gemessen = 0;
        const auto breiteVon = [&gemessen](const QString &t) {
            // Counts every character handed to the measuring function, to bound how much
            // AnzeigeAnfang measures.
            gemessen += int(t.size());
            qreal w = 0;
            for (const QChar c : t)
                w += c == QLatin1Char('i') ? 3 : 10;
            return w;
        };
        QCOMPARE(StringUtils::AnzeigeAnfang(text, breite, breiteVon), text.left(laenge));
        // Never more measured than about twice what is handed on.
        QVERIFY2(gemessen <= 4 * std::max(laenge, 32), qPrintable(QString::number(gemessen)));
    }

    void getSpaltenName_data()
    {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        // Column names count in bijective base 26: 27 is AA, 53 is BA and 703 = 27 × 26 + 1 is
        // AAA; 0 has no name.
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
        QTest::newRow("0") << 0 << "";
    }

    void getSpaltenName()
    {
        QFETCH(int, spalte);
        QFETCH(QString, name);
        QCOMPARE(StringUtils::GetSpaltenName(spalte), name);
    }

    void istZahl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zahl");
        // IstZahl accepts any run of digits and minus signs in any order, the empty text included;
        // a point, a blank or a letter fails it.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("two minus signs") << "--" << true;
        QTest::newRow("12-3") << "12-3" << true;
        QTest::newRow("-5") << "-5" << true;
        QTest::newRow("1.5") << "1.5" << false;
        QTest::newRow("blank") << "1 2" << false;
        QTest::newRow("letter") << "a" << false;
    }

    void istZahl()
    {
        QFETCH(QString, text);
        QFETCH(bool, zahl);
        QCOMPARE(StringUtils::IstZahl(text), zahl);
    }

    void entferneXMLSonder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("category heading") << "Category (1)" << "Category1";
        // The ten removed characters are < > : / ; , . blank ( and ), so "Category (1)" loses its
        // blank and brackets.
        QTest::newRow("the ten characters") << "a<b>c:d/e;f,g.h i(j)k" << "abcdefghijk";
        QTest::newRow("inverted exclamation mark") << QString::fromUtf8("a\u00A1b") << "ab";
        // Latin-1 characters beyond ASCII, such as ö, ß and ¡, are dropped, while letters beyond
        // Latin-1 stay.
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("Größe") << "Gre";
        QTest::newRow("valid name stays") << "Created" << "Created";
        QTest::newRow("hyphen and underscore stay") << "a-b_c" << "a-b_c";
        QTest::newRow("letters beyond Latin-1 stay") << QString::fromUtf8("中文") << QString::fromUtf8("中文");
        // A name may not start with a digit or a hyphen, so "_" goes in front; other characters
        // not allowed in a name become "_".
        QTest::newRow("leading digit") << "1st" << "_1st";
        QTest::newRow("leading hyphen") << "-x" << "_-x";
        QTest::newRow("ampersand") << "a&b" << "a_b";
        QTest::newRow("exclamation mark") << "Hey!" << "Hey_";
        QTest::newRow("no-break space") << QString::fromUtf8("a\u00A0b") << "a_b";
        QTest::newRow("emoji") << QString::fromUtf8("a😀") << "a_";
        // When nothing is left, the name is "Column" followed by the number passed as the second
        // argument, here 3.
        QTest::newRow("nothing left") << "(. .)" << "Column3";
        QTest::newRow("empty") << "" << "Column3";
    }

    void entferneXMLSonder()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        const QString ergebnis = StringUtils::EntferneXMLSonder(text, 3);
        QCOMPARE(ergebnis, name);
        // An element of that name reads back through the XML import.
        const QByteArray element = ergebnis.toUtf8();
        // The cleaned name serves as the element and as the one wanted column; the read must
        // succeed and put "x" in the first row's cells.
        const ImportLeser::Ergebnis e = ImportLeser::LeseXML(
            "<r><Liste><Z><" + element + ">x</" + element + "></Z></Liste></r>", {ergebnis});
        QVERIFY2(e.ok, qPrintable(e.fehler));
        QCOMPARE(e.zeilen.value(0).zellen, QStringList{QStringLiteral("x")});
    }

    // The characters of an element name are those the XML import's parser
    // takes in one, first or after the first: every code point up to
    // U+FFFF, and a sample beyond.
    void xmlNamensZeichen()
    {
        QList<char32_t> punkte;
        // Every code point of the first plane is tried, surrogates included, since utf8 encodes
        // them as well.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            punkte << c;
        // Above that, every 97th code point, plus the first and last of each plane from 1 to 16,
        // keeps the run short.
        for (char32_t c = 0x10000; c <= 0x10FFFF; c += 97)
            punkte << c;
        for (char32_t ebene = 1; ebene <= 16; ++ebene)
            punkte << (ebene << 16) << ((ebene << 16) | 0xFFFF);
        QStringList abweichend;
        for (const char32_t c : punkte) {
            for (const bool amAnfang : {true, false}) {
                // As a first character the name is the code point alone; otherwise it follows an
                // "a", which the parser accepts.
                const bool parser = parserLiestName(amAnfang ? utf8(c) : "a" + utf8(c));
                // At most 20 differing code points are listed, enough for a readable failure
                // message.
                if (StringUtils::IstXmlNamensZeichen(c, amAnfang) != parser && abweichend.size() < 20)
                    abweichend << QStringLiteral("U+%1%2")
                                      .arg(uint(c), 4, 16, QLatin1Char('0'))
                                      .arg(amAnfang ? " first" : "");
            }
        }
        QVERIFY2(abweichend.isEmpty(), qPrintable(abweichend.join(QLatin1String(", "))));
    }

    void url2Titel_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("titel");
        // URL2Titel takes the host of an http or https address, in any letter case, as the title.
        QTest::newRow("http") << "http://example.com/path/x" << "example.com";
        QTest::newRow("https") << "https://www.example.org/a" << "www.example.org";
        QTest::newRow("letter case") << "HTTP://LONGHOST.COM" << "LONGHOST.COM";
        QTest::newRow("rest of 7 keeps the title") << "http://abc.def" << "old";
        QTest::newRow("rest of 8") << "http://abcd.def" << "abcd.def";
        QTest::newRow("other scheme") << "ftp://host/x" << "ftp:";
        QTest::newRow("short text") << "1234567" << "old";
    }

    void url2Titel()
    {
        QFETCH(QString, url);
        QFETCH(QString, titel);
        QString t = QStringLiteral("old");
        StringUtils::URL2Titel(url, t);
        QCOMPARE(t, titel);
    }

    void entferneZeilenumbruch()
    {
        // Both carriage returns and line feeds are removed, so "\r\r" leaves an empty text.
        QCOMPARE(StringUtils::EntferneZeilenumbruch(QStringLiteral("\r\r")), QString());
        QCOMPARE(StringUtils::EntferneZeilenumbruch(QStringLiteral("a\nb\r\nc")), QStringLiteral("abc"));
    }

    void getProgVersion()
    {
        QString erwartet = QStringLiteral("%1.%2").arg(Version::majorNumber()).arg(Version::minorNumber());
        // The patch number is added only when it is above zero.
        if (Version::patchNumber() > 0)
            erwartet += QStringLiteral(".%1").arg(Version::patchNumber());
        QCOMPARE(StringUtils::GetProgVersion(), erwartet);
    }
};

QTEST_GUILESS_MAIN(TestStringUtils)
#include "tst_stringutils.moc"
