/*
 * Mends the ToUnicode maps of a PDF so that text taken from it gives the drawn characters.
 * Ergaenze reads the cross-reference table and trailer and visits every Type0 font. A font is
 * mended when its map leaves a glyph empty or starting with a control character. Such glyphs of
 * the embedded subset are matched by advance, contour count and bounding box against the glyphs
 * above U+FFFF of the installed font of the same PostScript name. The mended maps are appended as
 * an incremental update. A file that cannot be read this way comes back unchanged.
 */
#include "PdfTextKarte.h"

#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>

#include <optional>

#include <zlib.h>

namespace PdfTextKarte {

namespace {

// --- the file ---------------------------------------------------------------------------

struct Datei
{
    QByteArray daten;
    QMap<int, qint64> lage; // object number -> offset of "N 0 obj"
    // The offset of the cross-reference table that startxref names; -1 until read.
    qint64 xref = -1;
    QByteArray trailer;     // the text of the trailer dictionary
};

std::optional<Datei> lies(const QByteArray &pdf)
{
    Datei d;
    d.daten = pdf;
    // The last startxref names the newest table. Only a classic "xref" table is read, so anything
    // else makes the read fail.
    const qint64 sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return std::nullopt;
    bool ok = false;
    // The 9 skips "startxref", and the number is the first line of the next 24 bytes:
    // "\n1234\n%%EOF\n" gives 1234.
    d.xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || d.xref <= 0 || d.xref >= pdf.size() || !pdf.mid(d.xref, 4).startsWith("xref"))
        return std::nullopt;
    const qint64 tr = pdf.indexOf("trailer", d.xref);
    // The trailer must lie between this table and startxref, and its dictionary is the text in
    // between.
    if (tr < 0 || tr > sx)
        return std::nullopt;
    d.trailer = pdf.mid(tr + 7, sx - tr - 7).trimmed();

    // The cross-reference table: subsections "first count", then 20-byte entries.
    qint64 pos = d.xref + 4;
    // Each subsection header "first count" is followed by count entries of 20 bytes. An entry's
    // byte 17 is 'n' for an object in use, and its first ten digits are that object's offset; free
    // entries are skipped.
    while (pos < tr) {
        while (pos < tr && (pdf.at(pos) == '\n' || pdf.at(pos) == '\r' || pdf.at(pos) == ' '))
            ++pos;
        if (pos >= tr)
            break;
        const qint64 zeilenEnde = pdf.indexOf('\n', pos);
        const QList<QByteArray> kopf = pdf.mid(pos, zeilenEnde - pos).trimmed().split(' ');
        // A header line of anything but two numbers fails the whole read.
        if (kopf.size() != 2)
            return std::nullopt;
        const int erste = kopf.at(0).toInt();
        const int anzahl = kopf.at(1).toInt();
        pos = zeilenEnde + 1;
        for (int i = 0; i < anzahl; ++i, pos += 20) {
            const QByteArray eintrag = pdf.mid(pos, 20);
            // An entry may be as short as 18 bytes, so that the in-use flag at byte 17 still
            // exists, but no shorter.
            if (eintrag.size() < 18)
                return std::nullopt;
            if (eintrag.at(17) == 'n')
                d.lage.insert(erste + i, eintrag.left(10).toLongLong());
        }
    }
    return d;
}

// The dictionary text of an object (up to its stream or its end).
QByteArray woerterbuch(const Datei &d, int nummer)
{
    // An object missing from the table gives an empty text. A found one starts at "N 0 obj".
    const qint64 start = d.lage.value(nummer, -1);
    if (start < 0)
        return QByteArray();
    qint64 ende = d.daten.indexOf("endobj", start);
    const qint64 strom = d.daten.indexOf("stream", start);
    // The text stops at the object's own "stream" keyword when that comes before endobj, so a
    // stream's dictionary leaves its data out.
    if (strom >= 0 && (ende < 0 || strom < ende))
        ende = strom;
    return ende < 0 ? QByteArray() : d.daten.mid(start, ende - start);
}

std::optional<int> verweis(const QByteArray &dict, const char *schluessel)
{
    // Matches "/Key N 0 R", also inside an array as in "/DescendantFonts [5 0 R]". Only generation
    // 0 matches, and the first match wins.
    const QRegularExpression re(QStringLiteral("/%1\\s*\\[?\\s*(\\d+)\\s+0\\s+R").arg(QLatin1String(schluessel)));
    const auto m = re.match(QString::fromLatin1(dict));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// Flate-compressed data unpacked, or none when it is not.
std::optional<QByteArray> entpacke(const QByteArray &roh)
{
    // Inflates in chunks of 16,384 bytes until the stream ends.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(roh.constData()));
    z.avail_in = uInt(roh.size());
    QByteArray aus;
    int r = Z_OK;
    while (r == Z_OK) {
        char puffer[16384];
        z.next_out = reinterpret_cast<Bytef *>(puffer);
        z.avail_out = sizeof puffer;
        r = inflate(&z, Z_NO_FLUSH);
        aus.append(puffer, qsizetype(sizeof puffer - z.avail_out));
    }
    inflateEnd(&z);
    // Only a complete zlib stream counts: corrupt data or input that ends early also ends the
    // loop, and then no data is returned rather than part of it.
    if (r != Z_STREAM_END)
        return std::nullopt;
    return aus;
}

// The stream of an object, decompressed.
std::optional<QByteArray> strom(const Datei &d, int nummer)
{
    const QByteArray dict = woerterbuch(d, nummer);
    // The length is a number or a reference to an object that holds it.
    const auto laenge = QRegularExpression(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"))
                            .match(QString::fromLatin1(dict));
    if (dict.isEmpty() || !laenge.hasMatch())
        return std::nullopt;
    // With "/Length 12 0 R" the 12 names an object, and the number after that object's "obj"
    // keyword is the length.
    qint64 bytes = laenge.captured(1).toLongLong();
    if (!laenge.captured(2).isEmpty()) {
        const QByteArray wert = woerterbuch(d, int(bytes));
        const qint64 obj = wert.indexOf("obj");
        bool ok = false;
        bytes = obj < 0 ? -1 : wert.mid(obj + 3).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The dictionary text ends just before "stream", so its size plus 6 lands right after the
    // keyword. One CRLF or LF after it is then skipped.
    qint64 pos = d.lage.value(nummer) + dict.size() + 6; // after "stream"
    if (d.daten.mid(pos, 2) == "\r\n")
        pos += 2;
    else if (d.daten.mid(pos, 1) == "\n")
        pos += 1;
    const QByteArray roh = d.daten.mid(pos, bytes);
    // A stream without /FlateDecode is returned as stored, and no other filter is undone.
    if (!dict.contains("/FlateDecode"))
        return roh;
    return entpacke(roh);
}

// --- TrueType tables ----------------------------------------------------------------------

quint16 u16(const QByteArray &b, qint64 at)
{
    // Big-endian reads, as TrueType stores its numbers. A read past the end gives 0, so a short or
    // missing table reads as zeros.
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

// What identifies a glyph across a font and the subset Qt embeds (which
// redraws the outlines, so their bytes differ): its advance, its number of
// contours and its bounding box, in font units.
struct Kennung
{
    int vorschub = 0;
    int konturen = 0;
    int box[4] = {0, 0, 0, 0};

    // A glyph without contours (a blank, or one with no outline) counts as empty.
    bool leer() const { return konturen == 0; }
    bool gleich(const Kennung &k) const
    {
        if (vorschub != k.vorschub || konturen != k.konturen)
            return false;
        for (int i = 0; i < 4; ++i) {
            // The four bounds may each differ by up to 2 font units; advance and contour count
            // must match exactly.
            if (qAbs(box[i] - k.box[i]) > 2)
                return false;
        }
        return true;
    }
};

struct Glyphen
{
    QByteArray glyf, loca, hmtx;
    bool langeLoca = false;
    int anzahl = 0;
    int metriken = 0; // glyphs with an advance of their own in hmtx

    Kennung kennung(int g) const
    {
        Kennung k;
        if (g < 0 || g >= anzahl)
            return k;
        // Glyphs past the last hmtx entry share that entry's advance, so the index is clamped to
        // metriken - 1. Each entry is 4 bytes, with the advance first.
        const int m = qBound(0, g, qMax(0, metriken - 1));
        k.vorschub = u16(hmtx, 4 * m);
        // loca holds 32-bit offsets or 16-bit halves that are doubled. Glyph g spans glyf from
        // loca[g] to loca[g + 1].
        const qint64 a = langeLoca ? u32(loca, 4 * g) : 2 * qint64(u16(loca, 2 * g));
        const qint64 b = langeLoca ? u32(loca, 4 * g + 4) : 2 * qint64(u16(loca, 2 * g + 2));
        // Under 10 bytes there is not even the glyph header (the contour count and four box
        // values).
        if (b - a < 10)
            return k; // no outline
        // The contour count is signed, so a composite glyph reads as -1 and is still compared.
        k.konturen = qint16(u16(glyf, a));
        for (int i = 0; i < 4; ++i)
            k.box[i] = qint16(u16(glyf, a + 2 + 2 * i));
        return k;
    }
};

Glyphen glyphen(const QHash<QByteArray, QByteArray> &t)
{
    Glyphen g;
    g.glyf = t.value("glyf");
    g.loca = t.value("loca");
    g.hmtx = t.value("hmtx");
    // The header fields that the glyph reads need: head offset 50 is indexToLocFormat, maxp offset
    // 4 is numGlyphs, and hhea offset 34 is numberOfHMetrics.
    g.langeLoca = u16(t.value("head"), 50) == 1;
    g.anzahl = u16(t.value("maxp"), 4);
    g.metriken = u16(t.value("hhea"), 34);
    return g;
}

// The tables of a font file as a QByteArray.
QHash<QByteArray, QByteArray> tabellen(const QByteArray &font)
{
    QHash<QByteArray, QByteArray> t;
    // The table directory: numTables sits at offset 4, and from byte 12 there is one 16-byte
    // record per table holding its tag, checksum, offset and length.
    const int n = u16(font, 4);
    for (int i = 0; i < n; ++i) {
        const qint64 e = 12 + 16 * qint64(i);
        t.insert(font.mid(e, 4), font.mid(u32(font, e + 8), u32(font, e + 12)));
    }
    return t;
}

// The PostScript name in a font's name table (name 6).
QString postscriptName(const QByteArray &name)
{
    // Name records are 12 bytes each from offset 6, and the string area starts at the offset
    // stored at 4. The first record with name ID 6 decides: platforms 0 and 3 hold UTF-16BE, and
    // others are read as Latin-1.
    const int anzahl = u16(name, 2);
    const qint64 texte = u16(name, 4);
    for (int i = 0; i < anzahl; ++i) {
        const qint64 e = 6 + 12 * qint64(i);
        if (u16(name, e + 6) != 6)
            continue;
        const QByteArray roh = name.mid(texte + u16(name, e + 10), u16(name, e + 8));
        if (u16(name, e) == 3 || u16(name, e) == 0) {
            QString s;
            for (qint64 k = 0; k + 1 < roh.size(); k += 2)
                s += QChar(u16(roh, k));
            return s;
        }
        return QString::fromLatin1(roh);
    }
    return QString();
}

// An installed font by its PostScript name.
std::optional<QRawFont> installierteSchrift(const QString &psName)
{
    // Loads every family and style at 12 points until one's name table carries the same PostScript
    // name; the first such font is used.
    for (const QString &familie : QFontDatabase::families()) {
        for (const QString &stil : QFontDatabase::styles(familie)) {
            const QRawFont raw = QRawFont::fromFont(QFontDatabase::font(familie, stil, 12));
            if (raw.isValid() && postscriptName(raw.fontTable("name")) == psName)
                return raw;
        }
    }
    return std::nullopt;
}

// The characters beyond the first 65,536 that the font draws, each with its
// glyph's identity, lowest first. (Qt maps every glyph of the others.)
QList<QPair<char32_t, Kennung>> fernzeichen(const QRawFont &raw)
{
    QHash<QByteArray, QByteArray> t;
    for (const char *name : {"glyf", "loca", "hmtx", "head", "maxp", "hhea"})
        t.insert(name, raw.fontTable(name));
    const Glyphen g = glyphen(t);
    QList<QPair<char32_t, Kennung>> out;
    // Every code point from U+10000 to U+10FFFF is tried. Only those mapping to exactly one
    // non-zero glyph are kept, in ascending order, so a later search finds the lowest character
    // first.
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        if (!raw.supportsCharacter(uint(c)))
            continue;
        const QList<quint32> index = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (index.size() == 1 && index.first() != 0)
            out << qMakePair(c, g.kennung(int(index.first())));
    }
    return out;
}

// --- ToUnicode maps ------------------------------------------------------------------------

QString ausHex(const QString &hex)
{
    // Four hex digits per UTF-16 unit: "00410042" gives "AB". Leftover digits short of four are
    // dropped.
    QString s;
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        s += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
    return s;
}

QString hex16(quint32 wert)
{
    // Four upper-case hex digits, padded with zeros: 0x3A gives "003A".
    return QStringLiteral("%1").arg(wert, 4, 16, QLatin1Char('0')).toUpper();
}

QString alsHex(const QString &text)
{
    QString out;
    // Each UTF-16 unit is written separately, so a character above U+FFFF becomes eight digits,
    // one group for each surrogate.
    for (QChar c : text)
        out += hex16(c.unicode());
    return out;
}

// CID -> text of a map as Qt writes it (bfrange with arrays or one value,
// and bfchar).
QMap<int, QString> karte(const QByteArray &cmap)
{
    QMap<int, QString> k;
    const QString text = QString::fromLatin1(cmap);
    // Each bfrange or bfchar section is split into hex values and array brackets. bfchar takes
    // them in pairs (code, text). bfrange takes either a triple (first, last, start text) or
    // first, last and an array of texts.
    const QRegularExpression abschnitt(QStringLiteral("begin(bfrange|bfchar)(.*?)end\\1"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto a = abschnitt.globalMatch(text); a.hasNext();) {
        const auto m = a.next();
        const bool bereich = m.captured(1) == QLatin1String("bfrange");
        QStringList teile;
        for (auto h = hex.globalMatch(m.captured(2)); h.hasNext();) {
            const auto t = h.next();
            teile << (t.captured(0).startsWith(QLatin1Char('<')) ? t.captured(1) : t.captured(0));
        }
        for (int i = 0; i < teile.size();) {
            if (!bereich) {
                if (i + 1 < teile.size())
                    k.insert(teile.at(i).toInt(nullptr, 16), ausHex(teile.at(i + 1)));
                i += 2;
                continue;
            }
            if (i + 2 >= teile.size())
                break;
            const int von = teile.at(i).toInt(nullptr, 16);
            const int bis = teile.at(i + 1).toInt(nullptr, 16);
            if (teile.at(i + 2) == QLatin1String("[")) {
                int j = i + 3;
                for (int cid = von; j < teile.size() && teile.at(j) != QLatin1String("]"); ++j, ++cid)
                    k.insert(cid, ausHex(teile.at(j)));
                // After an array the scan resumes past its closing bracket.
                i = j + 1;
            } else {
                QString basis = ausHex(teile.at(i + 2));
                // One start text yields consecutive texts by raising its last unit: <0003> <0005>
                // <0041> maps 3, 4 and 5 to A, B and C. An empty start text maps nothing.
                for (int cid = von; cid <= bis && !basis.isEmpty(); ++cid) {
                    k.insert(cid, basis);
                    basis.back() = QChar(basis.back().unicode() + 1);
                }
                i += 3;
            }
        }
    }
    return k;
}

QByteArray cmapText(const QMap<int, QString> &k)
{
    // A new Identity-UCS map with two-byte codes from 0000 to FFFF.
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // CIDs with an empty text are left out of the new map.
    QList<int> cids;
    for (auto it = k.begin(); it != k.end(); ++it) {
        if (!it.value().isEmpty())
            cids << it.key();
    }
    // Entries go out in blocks of at most 100, so 250 CIDs give blocks of 100, 100 and 50.
    for (int i = 0; i < cids.size(); i += 100) {
        const int n = int(qMin<qsizetype>(100, cids.size() - i));
        out += QByteArray::number(n) + " beginbfchar\n";
        for (int j = i; j < i + n; ++j)
            out += QStringLiteral("<%1> <%2>\n").arg(hex16(quint32(cids.at(j))), alsHex(k.value(cids.at(j)))).toLatin1();
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// The mended map of one font, or none when it needs no mending.
std::optional<QByteArray> mendeSchrift(const Datei &d, int type0)
{
    // Follows the chain from the Type0 font to DescendantFonts, FontDescriptor and FontFile2. Only
    // a font with an identity CID-to-glyph map qualifies, where each CID is also the glyph number
    // in the embedded subset.
    const QByteArray dict = woerterbuch(d, type0);
    const auto toUnicode = verweis(dict, "ToUnicode");
    const auto cidFont = verweis(dict, "DescendantFonts");
    if (!toUnicode || !cidFont)
        return std::nullopt;
    const QByteArray cidDict = woerterbuch(d, *cidFont);
    if (!cidDict.contains("/CIDToGIDMap /Identity"))
        return std::nullopt;
    const auto beschreibung = verweis(cidDict, "FontDescriptor");
    if (!beschreibung)
        return std::nullopt;
    const QByteArray fdDict = woerterbuch(d, *beschreibung);
    const auto datei = verweis(fdDict, "FontFile2");
    // A subset prefix of six capital letters and "+" is dropped, leaving the PostScript name to
    // look up.
    const auto name = QRegularExpression(QStringLiteral("/FontName\\s*/(?:[A-Z]{6}\\+)?([^\\s/>]+)"))
                          .match(QString::fromLatin1(fdDict));
    const auto alt = strom(d, *toUnicode);
    const auto font = datei ? strom(d, *datei) : std::nullopt;
    if (!alt || !font || !name.hasMatch())
        return std::nullopt;

    const Glyphen teil = glyphen(tabellen(*font));
    QMap<int, QString> k = karte(*alt);
    QList<int> fehlend;
    // CID 0 is skipped. Every other glyph whose text is empty or starts below U+0020 needs
    // mending.
    for (int cid = 1; cid < teil.anzahl; ++cid) {
        const QString text = k.value(cid);
        if (text.isEmpty() || text.at(0).unicode() < 0x20)
            fehlend << cid;
    }
    if (fehlend.isEmpty())
        return std::nullopt;

    std::optional<QList<QPair<char32_t, Kennung>>> original;
    for (int cid : fehlend) {
        const Kennung kennung = teil.kennung(cid);
        // A glyph without an outline is taken as a blank and mapped to a space, without searching
        // the installed font.
        if (kennung.leer()) {
            k.insert(cid, QStringLiteral(" "));
            continue;
        }
        // The installed font is scanned at most once per font, and only when an outlined glyph
        // needs it. If no font is found, the list is empty and those CIDs stay unmapped.
        if (!original) {
            const auto raw = installierteSchrift(name.captured(1));
            original = raw ? fernzeichen(*raw) : QList<QPair<char32_t, Kennung>>();
        }
        k.remove(cid); // a control character is never what was drawn
        for (const auto &z : *original) {
            if (z.second.gleich(kennung)) {
                k.insert(cid, QString::fromUcs4(&z.first, 1));
                break;
            }
        }
    }
    // CID 0 never gets a text in the new map.
    k.remove(0);
    return cmapText(k);
}

} // namespace

QByteArray Ergaenze(const QByteArray &pdf)
{
    const auto d = lies(pdf);
    // A file that does not read, or that already has an update (/Prev), is returned as it came.
    if (!d || d->trailer.contains("/Prev"))
        return pdf;

    QMap<int, QByteArray> neu; // ToUnicode object -> its new stream
    for (auto it = d->lage.begin(); it != d->lage.end(); ++it) {
        const QByteArray dict = woerterbuch(*d, it.key());
        // Only Type0 fonts are looked at. A mended map replaces the old ToUnicode object under the
        // same number.
        if (!dict.contains("/Subtype /Type0"))
            continue;
        if (const auto cmap = mendeSchrift(*d, it.key()))
            neu.insert(*verweis(dict, "ToUnicode"), *cmap);
    }
    if (neu.isEmpty())
        return pdf;

    // An incremental update: the new objects, their cross-references and a
    // trailer that points back to the first.
    QByteArray out = pdf;
    // The appended objects must start on a line of their own.
    if (!out.endsWith('\n'))
        out += '\n';
    QMap<int, qint64> lage;
    for (auto it = neu.begin(); it != neu.end(); ++it) {
        // Each offset is taken before its object is appended, for the new cross-reference entries.
        lage.insert(it.key(), out.size());
        // The new stream is stored uncompressed, so its length is its byte count.
        out += QByteArray::number(it.key()) + " 0 obj\n<< /Length " + QByteArray::number(it.value().size())
            + " >>\nstream\n" + it.value() + "\nendstream\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n";
    // One subsection of one entry per object, such as "12 1" followed by "0000004711 00000 n ".
    // Ten digits plus " 00000 n " and LF make exactly 20 bytes.
    for (auto it = lage.begin(); it != lage.end(); ++it)
        out += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
            + " 00000 n \n";
    QByteArray trailer = d->trailer;
    // /Prev goes before the trailer's last ">>", so the old keys carry over. /Size still holds,
    // since no new object numbers are used.
    const int schluss = int(trailer.lastIndexOf(">>"));
    if (schluss < 0)
        return pdf;
    trailer.insert(schluss, "/Prev " + QByteArray::number(d->xref) + "\n");
    // startxref now points at the new section, which links back to the first one through /Prev.
    out += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace PdfTextKarte
