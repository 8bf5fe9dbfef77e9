// The one parser of outside XML: each bound stops it where the document
// passes it, however the bytes are sliced, and a document in an encoding
// the parser does not read itself is read decoded.
#include "support/FeindlicheMappen.h"
#include "util/XmlStrom.h"

#include <QStringEncoder>
#include <QTest>

namespace {

using Ausgang = XmlStrom::Ausgang;
using Grenze = XmlStrom::Grenze;

// What a document gave: its elements' local names and its texts.
class Mitschrift : public XmlStrom
{
public:
    // Default bounds unless a test passes its own, so grenzen checks the parser's built-in limits.
    explicit Mitschrift(const Grenzen &g = Grenzen())
        : XmlStrom(g)
    {
    }
    QStringList namen;
    QString text;
    // Count of started elements at which Beginn calls Halt; -1 never equals a list size, so by
    // default the reader never halts.
    int haltBei = -1;

protected:
    void Beginn(const char *name, const char **) override
    {
        // Only the local part is kept, so prefixed names are recorded without their prefix.
        namen << QString::fromUtf8(Lokal(name));
        if (namen.size() == haltBei)
            Halt();
    }
    // Appended, so text the parser reports in pieces, as when a slice ends mid-text, adds up to
    // the whole.
    void Text(const char *t, int laenge) override { text += Zeichen(t, laenge); }
};

// The document fed in slices of the given size (0: whole).
Mitschrift &lies(Mitschrift &m, const QByteArray &dokument, qsizetype scheibe = 0)
{
    // Slices run to the end with a shorter last one: 2,500 bytes in slices of 1,000 give 1,000,
    // 1,000 and 500. Feeding stops as soon as Lese returns false; otherwise a closing call with no
    // bytes and true ends the document.
    if (scheibe <= 0) {
        m.LeseGanz(dokument);
        return m;
    }
    for (qsizetype i = 0; i < dokument.size(); i += scheibe) {
        if (!m.Lese(dokument.constData() + i, qMin(scheibe, dokument.size() - i)))
            return m;
    }
    m.Lese(nullptr, 0, true);
    return m;
}

QByteArray attribute(int anzahl)
{
    QByteArray a;
    // n distinct empty attributes, each with a leading space: attribute(2) gives a0="" a1="".
    for (int i = 0; i < anzahl; ++i)
        a += " a" + QByteArray::number(i) + "=\"\"";
    return a;
}

// A root r and anzahl empty elements of different names of laenge bytes.
QByteArray langeNamen(int anzahl, int laenge)
{
    QByteArray xml = "<r>";
    for (int i = 0; i < anzahl; ++i)
        xml += "<n" + QByteArray::number(i).rightJustified(laenge - 1, '0') + "/>";
    return xml + "</r>";
}

// A root r and one name in a namespace under anzahl prefixes, each
// declared where it is used.
QByteArray praefixe(int anzahl)
{
    QByteArray xml = "<r>";
    for (int i = 0; i < anzahl; ++i) {
        const QByteArray p = "p" + QByteArray::number(i);
        // Each prefix is new and bound to the same namespace u: praefixe(1) gives <r><p0:x
        // xmlns:p0="u"/></r>.
        xml += "<" + p + ":x xmlns:" + p + "=\"u\"/>";
    }
    return xml + "</r>";
}

QByteArray kodiert(const char *kodierung, const QString &text)
{
    // The encoder writes no byte order mark, so rows that want one add U+FEFF to the text.
    QStringEncoder e(kodierung);
    return e.encode(text);
}

} // namespace

class TestXmlStrom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each bound: at it the document is read, past it the parser stops with
    // that bound, also where the markup never ends.
    void grenzen_data()
    {
        QTest::addColumn<QByteArray>("dokument");
        QTest::addColumn<int>("ausgang");
        QTest::addColumn<int>("grenze");
        // The enums go in as ints because the columns are int.
        const int gelesen = int(Ausgang::Gelesen);
        const int grenze = int(Ausgang::Grenze);
        const int keine = int(Grenze::Keine);
        // The bound is 256 attributes on one element; 257 stops with Attribute.
        QTest::newRow("256 attributes") << "<a" + attribute(256) + "/>" << gelesen << keine;
        QTest::newRow("257 attributes") << "<a" + attribute(257) + "/>" << grenze << int(Grenze::Attribute);
        // Two declarations and 255 attributes make 257.
        QTest::newRow("namespace declarations count as attributes")
            << "<a xmlns=\"u\" xmlns:p=\"v\"" + attribute(255) + "/>" << grenze << int(Grenze::Attribute);
        // The lone quote must not open a string that swallows the rest, so the thousand attributes
        // after it still reach the bound.
        QTest::newRow("a quote in a processing instruction hides nothing")
            << "<?x \"?><a" + attribute(1000) + "/>" << grenze << int(Grenze::Attribute);
        QTest::newRow("a bracket in a processing instruction is text")
            << QByteArray("<?x [?><a b=\"1\"/>") << gelesen << keine;
        // The markup around the value is 9 bytes, so this tag is exactly 65,536 bytes and the next
        // row's tag one byte more.
        QTest::newRow("a tag of 64 KB") << "<a b=\"" + QByteArray(65536 - 9, 'x') + "\"/>" << gelesen << keine;
        QTest::newRow("a tag of 64 KB and a byte")
            << "<a b=\"" + QByteArray(65536 - 8, 'x') + "\"/>" << grenze << int(Grenze::TagBytes);
        // Processing instructions and the declaration fall under the same tag bound.
        QTest::newRow("a processing instruction of 70 KB")
            << "<a><?x " + QByteArray(70000, 'x') + "?></a>" << grenze << int(Grenze::TagBytes);
        QTest::newRow("a declaration of 70 KB")
            << "<?xml version=\"1.0\"" + QByteArray(70000, ' ') + "?><a/>" << grenze << int(Grenze::TagBytes);
        // Three MiB with no closing quote: the bound stops the parser long before the document
        // could end.
        QTest::newRow("a tag that never ends")
            << "<a b=\"" + QByteArray(3 << 20, 'x') << grenze << int(Grenze::TagBytes);
        QTest::newRow("64 elements deep")
            << QByteArray("<a>").repeated(64) + QByteArray("</a>").repeated(64) << gelesen << keine;
        QTest::newRow("65 elements deep")
            << QByteArray("<a>").repeated(65) + QByteArray("</a>").repeated(65) << grenze << int(Grenze::Tiefe);
        QTest::newRow("a text of 1 MiB") << "<a>" + QByteArray(1 << 20, 'x') + "</a>" << gelesen << keine;
        QTest::newRow("a text of 1 MiB and a byte")
            << "<a>" + QByteArray((1 << 20) + 1, 'x') + "</a>" << grenze << int(Grenze::TextBytes);
        // Each reference is five bytes as written and one once decoded, so the text passes 1 MiB
        // either way.
        QTest::newRow("a text of references")
            << "<a>" + QByteArray("&amp;").repeated((1 << 20) + 1) + "</a>" << grenze << int(Grenze::TextBytes);
        // White space outside the root counts under the text bound too.
        QTest::newRow("white space of 1 MiB and a byte before the root")
            << QByteArray((1 << 20) + 1, ' ') + "<a/>" << grenze << int(Grenze::TextBytes);
        QTest::newRow("white space of 1 MiB and a byte after the root")
            << "<a/>" + QByteArray((1 << 20) + 1, '\n') << grenze << int(Grenze::TextBytes);
        // Half a MiB on each side of the comment is read, and so are the three full-MiB texts
        // split by comments in the next row.
        QTest::newRow("white space after a declaration and a comment")
            << "<?xml version=\"1.0\"?>" + QByteArray(1 << 19, ' ') + "<!---->" + QByteArray(1 << 19, ' ') + "<a/>"
            << gelesen << keine;
        QTest::newRow("texts of 1 MiB between comments")
            << "<a>" + (QByteArray(1 << 20, 'x') + "<!---->").repeated(3) + "</a>" << gelesen << keine;
        // With its four opening and three closing bytes, the comment is 1 MiB and a byte.
        QTest::newRow("a comment of 1 MiB and a byte")
            << "<a><!--" + QByteArray((1 << 20) - 6, 'x') + "--></a>" << grenze << int(Grenze::TextBytes);
        QTest::newRow("a comment that never ends")
            << "<a><!--" + QByteArray(3 << 20, 'x') << grenze << int(Grenze::TextBytes);
        // The different names, as the parser keeps them: the root's among
        // them, a name written with another prefix another one, a prefix
        // one too.
        QTest::newRow("10,000 different element names")
            << "<r>" + FeindlicheMappen::VieleNamen(9999, true) + "</r>" << gelesen << keine;
        QTest::newRow("10,001 different element names")
            << "<r>" + FeindlicheMappen::VieleNamen(10000, true) + "</r>" << grenze << int(Grenze::Namen);
        QTest::newRow("10,000 different element and attribute names")
            << "<r>" + FeindlicheMappen::VieleNamen(9998, false) + "</r>" << gelesen << keine;
        QTest::newRow("10,001 different element and attribute names")
            << "<r>" + FeindlicheMappen::VieleNamen(9999, false) + "</r>" << grenze << int(Grenze::Namen);
        // The bound lies between 4,999 and 5,000 prefixed elements.
        QTest::newRow("a name in a namespace under 4,999 prefixes") << praefixe(4999) << gelesen << keine;
        QTest::newRow("a name in a namespace under 5,000 prefixes")
            << praefixe(5000) << grenze << int(Grenze::Namen);
        // 1,023 names of 1,024 bytes stay under 1 MiB; 1,025 of them pass it.
        QTest::newRow("names of 1 MiB less a KB") << langeNamen(1023, 1024) << gelesen << keine;
        QTest::newRow("names of 1 MiB and a KB") << langeNamen(1025, 1024) << grenze << int(Grenze::NamenBytes);
        // A repeated name adds nothing to the count of different names.
        QTest::newRow("one name 100,000 times")
            << "<r>" + QByteArray("<x a=\"1\"/>").repeated(100000) + "</r>" << gelesen << keine;
        // A document type declaration gives its own outcome, Dtd, and no bound; so does the entity
        // row.
        QTest::newRow("a document type declaration") << QByteArray("<!DOCTYPE a><a/>") << int(Ausgang::Dtd) << keine;
        QTest::newRow("entities")
            << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>") << int(Ausgang::Dtd) << keine;
        QTest::newRow("not well-formed") << QByteArray("<a></b>") << int(Ausgang::Fehler) << keine;
        QTest::newRow("an undeclared entity") << QByteArray("<a>&e;</a>") << int(Ausgang::Fehler) << keine;
        QTest::newRow("an unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>") << int(Ausgang::Kodierung) << keine;
    }

    void grenzen()
    {
        QFETCH(QByteArray, dokument);
        QFETCH(int, ausgang);
        QFETCH(int, grenze);
        // Read whole, in slices of 1,000 bytes, and in slices one byte past the 64 KB tag bound:
        // the outcome must not depend on where a slice ends.
        for (const qsizetype scheibe : {qsizetype(0), qsizetype(1000), qsizetype(65537)}) {
            // A new reader each time, since a stopped parser keeps its outcome.
            Mitschrift m;
            lies(m, dokument, scheibe);
            QCOMPARE(int(m.ausgang()), ausgang);
            QCOMPARE(int(m.grenze()), grenze);
        }
    }

    // The tokens: tags, texts, comments, processing instructions and the
    // declaration each count one.
    void tokens()
    {
        // This document counts nine tokens, so a bound of 9 reads it and a bound of 8 stops it.
        const QByteArray dokument = "<?xml version=\"1.0\"?><a>x<!--c-->y<?p?><b/></a>";
        XmlStrom::Grenzen g;
        g.tokens = 9;
        Mitschrift genug(g);
        QCOMPARE(int(lies(genug, dokument).ausgang()), int(Ausgang::Gelesen));
        QCOMPARE(genug.Tokens(), qint64(9));
        g.tokens = 8;
        Mitschrift zuViel(g);
        QCOMPARE(int(lies(zuViel, dokument).ausgang()), int(Ausgang::Grenze));
        QCOMPARE(int(zuViel.grenze()), int(Grenze::Tokens));
        // The message names the bound in force.
        QCOMPARE(zuViel.GrenzText(), QStringLiteral("more than 8 XML tags and texts"));
        // Attributes too, where asked: the declaration's pseudo-attributes
        // are none.
        g.tokens = 10;
        g.attributeAlsTokens = true;
        Mitschrift mitAttributen(g);
        // The added attribute c raises the count to exactly 10.
        QCOMPARE(int(lies(mitAttributen, QByteArray(dokument).replace("<b/>", "<b c=\"1\"/>")).ausgang()),
                 int(Ausgang::Gelesen));
        QCOMPARE(mitAttributen.Tokens(), qint64(10));
    }

    // The number of different names, and their bytes, in the message.
    void namenText()
    {
        Mitschrift namen;
        // 10,000 names pass the bound on different names, as in the grenzen rows.
        lies(namen, "<r>" + FeindlicheMappen::VieleNamen(10000, true) + "</r>");
        QCOMPARE(namen.GrenzText(), QStringLiteral("more than 10,000 different names of elements and attributes"));
        Mitschrift bytes;
        lies(bytes, langeNamen(1025, 1024));
        QCOMPARE(bytes.GrenzText(), QStringLiteral("more than 1 MiB of different names of elements and attributes"));
    }

    // A name written with a prefix reaches the reader as a name in its
    // namespace: its local part without the prefix, at its start and end.
    void praefix()
    {
        // Marks a name in a namespace with *: a, b, d and lang through their prefixes, and e
        // through the default namespace v, while the unprefixed attribute c stays unmarked and the
        // xmlns declarations are not reported as attributes.
        class Namen : public XmlStrom
        {
        public:
            Namen()
                : XmlStrom(Grenzen())
            {
            }
            QStringList namen;

        protected:
            void Beginn(const char *name, const char **attribute) override
            {
                namen << QStringLiteral("<") + QString::fromUtf8(Lokal(name)) + (MitNamensraum(name) ? "*" : "");
                // Attributes come as name and value pairs ended by a null name, hence the step of
                // two.
                for (const char **a = attribute; *a; a += 2)
                    namen << QString::fromUtf8(Lokal(*a)) + (MitNamensraum(*a) ? "*" : "") + "=" + a[1];
            }
            // End tags report the local name as well.
            void Ende(const char *name) override { namen << QStringLiteral("/") + QString::fromUtf8(Lokal(name)); }
        } leser;
        QVERIFY(leser.LeseGanz(R"(<p:a xmlns:p="u" xmlns="v" p:b="1" c="2"><p:d xml:lang="en"/><e/></p:a>)"));
        QCOMPARE(leser.namen, QStringList({"<a*", "b*=1", "c=2", "<d*", "lang*=en", "/d", "<e*", "/e", "/a"}));
    }

    // The reader stops the parser: nothing more is reported.
    void halt()
    {
        Mitschrift m;
        // Halt comes at the second start tag, b, so c is never reported.
        m.haltBei = 2;
        // After Halt the closing call returns false and the outcome is Halt.
        QVERIFY(!lies(m, "<a><b/><c/></a>").Lese(nullptr, 0, true));
        QCOMPARE(int(m.ausgang()), int(Ausgang::Halt));
        QCOMPARE(m.namen, QStringList({"a", "b"}));
    }

    // Encodings: read as the document declares or its first bytes tell,
    // whatever the slices.
    void kodierungen_data()
    {
        QTest::addColumn<QByteArray>("dokument");
        // Characters of two and three UTF-8 bytes, so slices of 1, 3 and 7 cut through them.
        const QString text = QStringLiteral("\u00E4\u20AC\u65E5");
        const QString xml = QStringLiteral("<r>") + text + QStringLiteral("</r>");
        // The declaration names the encoding, and the declaration itself is encoded in it.
        const auto erklaert = [&](const char *kodierung) {
            return kodiert(kodierung, QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(kodierung) + xml);
        };
        QTest::newRow("UTF-8") << xml.toUtf8();
        QTest::newRow("UTF-16 little endian with its mark") << kodiert("UTF-16LE", QChar(0xFEFF) + xml);
        QTest::newRow("UTF-16 big endian without mark") << kodiert("UTF-16BE", xml);
        QTest::newRow("UTF-32 with its mark") << kodiert("UTF-32BE", QChar(0xFEFF) + xml);
        QTest::newRow("UTF-32 little endian without mark") << kodiert("UTF-32LE", xml);
        QTest::newRow("Shift_JIS declared") << kodiert(
            "Shift_JIS", QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\u65E5\u672C</r>"));
        QTest::newRow("GB18030 declared") << erklaert("GB18030");
        QTest::newRow("UTF-8 declared as UTF8") << erklaert("UTF8");
    }

    void kodierungen()
    {
        QFETCH(QByteArray, dokument);
        QString erwartet;
        for (const qsizetype scheibe : {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(7)}) {
            Mitschrift m;
            lies(m, dokument, scheibe);
            QCOMPARE(int(m.ausgang()), int(Ausgang::Gelesen));
            QCOMPARE(m.namen, QStringList{QStringLiteral("r")});
            // The text from the whole document becomes the expectation, and every slice size must
            // match it.
            if (erwartet.isNull())
                erwartet = m.text;
            QCOMPARE(m.text, erwartet);
        }
        // It must be one of the two texts the rows use, so the decoding is checked against known
        // characters, not only against itself.
        QVERIFY(erwartet == QStringLiteral("\u00E4\u20AC\u65E5") || erwartet == QStringLiteral("\u65E5\u672C"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestXmlStrom)
#include "tst_xmlstrom.moc"
