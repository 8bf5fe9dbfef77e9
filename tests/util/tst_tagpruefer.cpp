/*
 * Checks TagPruefer, which scans an XML document as bytes, fed whole or piece by piece through
 * Weiter, and reports a violation when a tag carries more than kMaxAttribute attributes or spans
 * more than kMaxBytes bytes. The cases mark where nothing must be counted: quoted values, text,
 * comments, CDATA sections and a document type's internal subset. Other cases feed documents in
 * UTF-16, UTF-32, UTF-7, EBCDIC and Latin-1, which the scanner must decode as the XML reader does.
 * The helpers build tags of a given attribute count or byte length and encode documents; Pruefe
 * returns the violation as text, empty when there is none.
 */
#include "util/TagPruefer.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A start tag of n attributes a0="" a1="" ...
QByteArray tagMit(int n)
{
    // The attribute names differ (a0, a1, …), so the XML reader accepts the tag.
    QByteArray t = "<c";
    for (int i = 0; i < n; ++i)
        t += " a" + QByteArray::number(i) + "=\"\"";
    return t + "/>";
}

// A start tag of exactly n bytes from "<" to ">", its length in one value.
QByteArray tagVonBytes(qsizetype n)
{
    // The frame with an empty value is nine bytes, so n must be at least 9; the rest of n is
    // filled with x inside the value.
    const QByteArray rahmen = "<c v=\"\"/>";
    QByteArray t = "<c v=\"" + QByteArray(n - rahmen.size(), 'x') + "\"/>";
    Q_ASSERT(t.size() == n);
    return t;
}

QByteArray utf16(const QByteArray &utf8, QStringConverter::Encoding e, bool mark)
{
    // WriteBom puts the byte order mark in front when mark is set.
    QStringEncoder enc(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return enc(QString::fromUtf8(utf8));
}

// A declaration naming UTF-8, put before some documents to show that it changes no count.
const QByteArray kKopf = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The text in UTF-7, every character in base 64: no "<", "=" or quote
// shows as its ASCII byte.
QByteArray utf7(const QByteArray &utf8)
{
    QStringEncoder enc(QStringConverter::Utf16BE);
    const QByteArray einheiten = enc(QString::fromUtf8(utf8));
    // Base 64 of the UTF-16BE units between "+" and "-" makes one shifted run; UTF-7 uses no "="
    // padding, hence OmitTrailingEquals.
    return "+" + einheiten.toBase64(QByteArray::OmitTrailingEquals) + "-";
}

// A document declaring the encoding, the rest in it.
QByteArray erklaert(const QByteArray &kodierung, const QByteArray &utf8)
{
    // The encoder is chosen by the name the declaration gives, so the bytes after the declaration
    // are in that encoding.
    QStringEncoder enc(kodierung.constData());
    return "<?xml version=\"1.0\" encoding=\"" + kodierung + "\"?>" + QByteArray(enc(QString::fromUtf8(utf8)));
}

// A document declaring UTF-32: the XML reader decodes it again from its
// first byte and reads on at the unit where the declaration ended, here
// after blanks put in for that.
QByteArray utf32(const QByteArray &utf8)
{
    const QByteArray kopf = "<?xml version=\"1.0\" encoding=\"UTF-32LE\"   ?>";
    // The declaration's length must be a multiple of four, so that its bytes decode into whole
    // UTF-32 units.
    Q_ASSERT(kopf.size() % 4 == 0);
    QStringDecoder dec("UTF-32LE");
    const QString gelesen = dec(kopf);
    QStringEncoder enc("UTF-32LE");
    // The ASCII declaration decodes into fewer UTF-32 units than it has characters; blanks make up
    // the difference, so the tags start at unit kopf.size(), where the reader goes on.
    return kopf + QByteArray(enc(QString(kopf.size() - gelesen.size(), u' ') + QString::fromUtf8(utf8)));
}

} // namespace

class TestTagPruefer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bounds_data()
    {
        using V = TagPruefer::Verstoss;
        // max and bytes are the checker's own bounds, so the rows test exactly at them and one
        // past them.
        const int max = TagPruefer::kMaxAttribute;
        const qsizetype bytes = TagPruefer::kMaxBytes;
        QTest::addColumn<QByteArray>("dokument");
        QTest::addColumn<TagPruefer::Verstoss>("verstoss");

        // The kind of tags a spreadsheet sheet holds, well within both bounds.
        QTest::newRow("a sheet's tags")
            << kKopf + "<worksheet xmlns=\"http://x\" xmlns:r=\"http://y\"><sheetData><row r=\"1\">"
                       "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>"
            << V::Keiner;
        QTest::newRow("attributes at the bound") << kKopf + "<a>" + tagMit(max) + "</a>" << V::Keiner;
        QTest::newRow("one attribute more") << kKopf + "<a>" + tagMit(max + 1) + "</a>" << V::ZuVieleAttribute;
        // The root tag is checked too, even with no declaration in front of it.
        QTest::newRow("the root tag itself") << tagMit(max + 1) << V::ZuVieleAttribute;
        QTest::newRow("a tag of the bound's bytes") << "<a>" + tagVonBytes(bytes) + "</a>" << V::Keiner;
        QTest::newRow("one byte more") << "<a>" + tagVonBytes(bytes + 1) + "</a>" << V::ZuLang;
        // Blanks count toward a tag's bytes, between attributes and in an end tag alike.
        QTest::newRow("blanks between attributes")
            << "<a" + QByteArray(bytes, ' ') + "b=\"\"/>" << V::ZuLang;
        QTest::newRow("end tag of many blanks") << "<a></a" + QByteArray(bytes, ' ') + ">" << V::ZuLang;

        // Quoted values, texts, comments and CDATA sections hold "=", ">"
        // and "<" that are no attributes and end no tag.
        QTest::newRow("= and > in quoted values")
            << "<a b=\"" + QByteArray(2 * max, '=') + ">\" c='" + QByteArray(2 * max, '=') + "\">'/>" << V::Keiner;
        // Inside double or single quotes, "=" counts as no attribute and ">" ends no tag; here b
        // and the max+1 attributes after its value all belong to one tag.
        QTest::newRow("a value that ends late")
            << "<a b=\"x>y\" " + tagMit(max + 1).mid(2) << V::ZuVieleAttribute;
        QTest::newRow("a long text") << "<a>" + QByteArray(4 * bytes, 'x') + "=</a>" << V::Keiner;
        QTest::newRow("= in a text") << "<a>" + QByteArray(2 * max, '=') + "</a>" << V::Keiner;
        QTest::newRow("a comment of many = and quotes")
            << "<a><!-- " + tagMit(max + 1) + " \" ' " + QByteArray(2 * bytes, '=') + " --></a>" << V::Keiner;
        QTest::newRow("a CDATA section holding a tag")
            << "<a><![CDATA[" + tagMit(max + 1) + "]]></a>" << V::Keiner;
        // A comment ends at "-->" even after a third dash, and a CDATA section ends at "]]>" after
        // a third bracket; the tag that follows is counted.
        QTest::newRow("after a comment of three dashes")
            << "<a><!-- x ---><b/>" + tagMit(max + 1) + "</a>" << V::ZuVieleAttribute;
        QTest::newRow("after a CDATA section") << "<a><![CDATA[x]]]>" + tagMit(max + 1) + "</a>"
                                               << V::ZuVieleAttribute;
        // "<!-" without a second dash starts no comment, so the attributes after it count.
        QTest::newRow("a tag that starts like a comment") << "<a><!-x" + tagMit(max + 1).mid(2) << V::ZuVieleAttribute;
        // mid(2, size - 4) drops "<c" and "/>" and leaves only the attributes, which count inside
        // the declaration too.
        QTest::newRow("a processing instruction's pseudo-attributes")
            << "<?xml" + tagMit(max + 1).mid(2, tagMit(max + 1).size() - 4) + "?><a/>" << V::ZuVieleAttribute;

        // A document type's internal subset holds ">" that ends no tag; the
        // readers refuse it themselves.
        QTest::newRow("a document type with its subset")
            << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\"><!ELEMENT a ANY>]><a>&e;</a>") << V::Keiner;
        // After the subset and its closing "]>", tags are counted again.
        QTest::newRow("a tag after a document type")
            << "<!DOCTYPE a [<!ENTITY e \"x\">]>" + tagMit(max + 1) << V::ZuVieleAttribute;

        // UTF-16 is recognised with its byte order mark and also without one.
        QTest::newRow("UTF-16 LE with its mark")
            << utf16(kKopf + tagMit(max + 1), QStringConverter::Utf16LE, true) << V::ZuVieleAttribute;
        QTest::newRow("UTF-16 BE without a mark")
            << utf16(tagMit(max + 1), QStringConverter::Utf16BE, false) << V::ZuVieleAttribute;
        // At the bound the tag passes, and the non-ASCII text after it does not disturb the count.
        QTest::newRow("UTF-16 LE at the bound")
            << utf16(tagMit(max) + "<b>\xc3\xa4\xe2\x82\xac</b>", QStringConverter::Utf16LE, false) << V::Keiner;
        QTest::newRow("UTF-8 beyond ASCII in values")
            << "<a b=\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\"/>" + tagMit(max) << V::Keiner;
        // Another encoding named by the declaration: the XML reader reads
        // the tags in it.
        const QByteArray utf7Kopf = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>";
        // The UTF-7 bytes show no "<" or "=", so only decoding by the declared encoding finds the
        // attributes.
        QTest::newRow("UTF-7 by the declaration") << utf7Kopf + utf7(tagMit(max + 1)) << V::ZuVieleAttribute;
        QTest::newRow("UTF-7 at the bound") << utf7Kopf + utf7(tagMit(max)) << V::Keiner;
        // The encoding name may be in any letter case and in single quotes, with blanks around
        // "=".
        QTest::newRow("UTF-7 declared with blanks and single quotes")
            << "<?xml version = '1.0'\n encoding = 'utf-7' ?>" + utf7(tagMit(max + 1)) << V::ZuVieleAttribute;
        QTest::newRow("EBCDIC by the declaration") << erklaert("IBM037", tagMit(max + 1)) << V::ZuVieleAttribute;
        QTest::newRow("UTF-32 by the declaration") << utf32(tagMit(max + 1)) << V::ZuVieleAttribute;
        QTest::newRow("UTF-32 at the bound") << utf32(tagMit(max)) << V::Keiner;
        QTest::newRow("Latin-1 by the declaration")
            << erklaert("ISO-8859-1", "<a b=\"\xc3\xa4\"/>" + tagMit(max + 1)) << V::ZuVieleAttribute;
        // A byte order mark decides: the declaration then changes nothing.
        QTest::newRow("UTF-7 declared after a byte order mark")
            << "\xEF\xBB\xBF" + utf7Kopf + tagMit(max + 1) << V::ZuVieleAttribute;
        // A declaration cut off before "?>" still has its pseudo-attributes counted.
        QTest::newRow("a declaration that never ends")
            << "<?xml" + tagMit(max + 1).mid(2, tagMit(max + 1).size() - 4) << V::ZuVieleAttribute;
        // An encoding the checker does not know still leaves the ASCII tag counted.
        QTest::newRow("an unknown encoding") << "<?xml version=\"1.0\" encoding=\"x-none\"?>" + tagMit(max + 1)
                                             << V::ZuVieleAttribute;
        // An empty document, or a lone "<" that never becomes a tag, gives no violation.
        QTest::newRow("empty") << QByteArray() << V::Keiner;
        QTest::newRow("one byte") << QByteArray("<") << V::Keiner;
    }

    // The same verdict whole and in pieces of any size, and for good once
    // given.
    void bounds()
    {
        QFETCH(QByteArray, dokument);
        QFETCH(TagPruefer::Verstoss, verstoss);
        // A piece size of 0 feeds the document whole; the other sizes split it, down to single
        // bytes, so a tag, a quote or a declaration can break anywhere.
        for (const qsizetype stueck : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7),
                                       qsizetype(4096)}) {
            TagPruefer p;
            bool ok = true;
            if (stueck == 0) {
                ok = p.Weiter(dokument);
            } else {
                // Weiter is called for every piece even after it returned false, and ok stays
                // false once it has been false.
                for (qsizetype i = 0; i < dokument.size(); i += stueck)
                    ok = p.Weiter(dokument.constData() + i, qMin(stueck, dokument.size() - i)) && ok;
            }
            QVERIFY2(p.verstoss() == verstoss, qPrintable(QStringLiteral("pieces of %1").arg(stueck)));
            QCOMPARE(ok, verstoss == TagPruefer::Verstoss::Keiner);
            // A verdict is final: after a violation even a harmless tag makes Weiter return false,
            // and without a violation Weiter returns true.
            QCOMPARE(p.Weiter(QByteArray("<a/>")), verstoss == TagPruefer::Verstoss::Keiner);
        }
        // Pruefe returns an empty text exactly when there is no violation.
        QCOMPARE(TagPruefer::Pruefe(dokument).isEmpty(), verstoss == TagPruefer::Verstoss::Keiner);
    }

    // The XML reader does read those documents' tags in the encoding their
    // declaration names (and so would spend minutes on 100,000 attributes).
    void leserFolgtDerErklaerung_data()
    {
        // One attribute over the bound, the same tag that bounds_data flags in these encodings.
        const QByteArray tag = tagMit(TagPruefer::kMaxAttribute + 1);
        QTest::addColumn<QByteArray>("dokument");
        QTest::newRow("UTF-7") << "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7(tag);
        QTest::newRow("EBCDIC") << erklaert("IBM037", tag);
        QTest::newRow("UTF-32") << utf32(tag);
    }

    void leserFolgtDerErklaerung()
    {
        QFETCH(QByteArray, dokument);
        QXmlStreamReader xml(dokument);
        // The reader must reach element c with all its attributes, which shows that it decoded the
        // declared encoding.
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("c"));
        QCOMPARE(xml.attributes().size(), TagPruefer::kMaxAttribute + 1);
    }

    void beschreibung()
    {
        QCOMPARE(TagPruefer::Pruefe(tagMit(TagPruefer::kMaxAttribute + 1)),
                 QStringLiteral("a tag with more than 256 attributes"));
        QCOMPARE(TagPruefer::Pruefe(tagVonBytes(TagPruefer::kMaxBytes + 1)), QStringLiteral("a tag of more than 64 KB"));
        // A tag within both bounds gives an empty description.
        QCOMPARE(TagPruefer::Pruefe(tagMit(3)), QString());
    }
};

QTEST_GUILESS_MAIN(TestTagPruefer)
#include "tst_tagpruefer.moc"
