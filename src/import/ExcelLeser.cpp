#include "ExcelLeser.h"

#include "output/ExcelTabelle.h"

#include "util/StringUtils.h"
#include "util/TagPruefer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// --- the bounds -------------------------------------------------------------------

// The entries of the zip: a workbook has a few dozen parts.
constexpr quint64 kMaxEintraege = 10000;

// What a relationship part or the workbook part may unpack to: a few KB
// each in any workbook.
constexpr quint64 kMaxKleinerTeil = quint64(4) << 20;

// How deep the elements of a part nest: a sheet's cell text lies 7 deep.
constexpr int kMaxTiefe = 64;

// The bytes of XML given to the XML reader without a token coming out: the
// longest text, tag or comment. The XML reader holds a token whole; the
// longest cell a workbook holds (32,767 characters, each up to seven bytes
// as an escape) is a fifth of it.
constexpr qint64 kMaxStueck = qint64(1) << 20;

// The rows a reader keeps: a filled cell (in the columns it reads) in a
// row below this one refuses the workbook, at that cell, however few cells
// the rows above hold.
constexpr int kMaxZeilen = 50000;

// The cells a reader keeps (in the columns it reads), and as many shared
// strings: 50,000 full rows.
constexpr int kMaxZellen = kMaxZeilen * Excel::GeleseneSpalten;

// The characters of the kept cells and shared strings, as the XML gives
// them: with the per-cell bound this keeps the reader's memory below about
// 150 MiB.
constexpr qint64 kMaxZeichen = 40000000;

// The work of reading the sheet and the shared strings, which bounds the
// time: the XML reader's tokens (tags and texts) and the characters of the
// XML besides what is kept (the markup around the kept texts, the cells
// right of M, formats and whatever else the parts hold). The XML reader's
// time goes mostly by the tokens (80 to 180 ns each, by their kind) and then
// by the characters; with these bounds a workbook is read or refused in
// under two seconds. The program's own export of 50,000 full rows holds
// 4.7 million tokens and about 31 MiB of markup; a workbook of 650,000
// cells in shared strings holds 6.5 million tokens.
constexpr qint64 kMaxTokens = 8000000;
constexpr qint64 kMaxUebrig = qint64(48) << 20;

// The characters of one cell gathered before its escapes are undone: enough
// for two characters more than it keeps, each written as two escapes (a
// surrogate pair, "_xD83D__xDE00_"), so that an escape cut at the end lies
// beyond what is kept, and the kept text is the same as when the whole cell
// had been gathered.
constexpr qsizetype kMaxRohZeichen = 14 * (Excel::MaxZellZeichen + 2);

// --- the reasons ----------------------------------------------------------------

QString zahl(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

QString tagZuGross(const QString &teil, const QString &grenze)
{
    return StringUtils::ErsetzeText(QStringLiteral("The part ^1 holds ^2, far more than any tag of a workbook holds."),
                                    teil, grenze);
}

QString teilZuGross(const QString &teil)
{
    return StringUtils::ErsetzeText(QStringLiteral("The part ^1 unpacks to more than ^2 MiB, far more than a "
                                                   "workbook needs."),
                                    teil, QString::number(kMaxKleinerTeil >> 20));
}

QString nichtEntpackbar(const QString &teil)
{
    return StringUtils::ErsetzeText(QStringLiteral("The workbook is damaged: its part ^1 cannot be unpacked."), teil);
}

// Which of the two large parts is read: the bounds of kMaxTokens,
// kMaxUebrig and kMaxZeichen are counted over both, and a refusal tells
// what the part it came from holds.
enum class Teil { Blatt, Texte };

QString zuVieleZeichen(Teil teil)
{
    if (teil == Teil::Texte)
        return StringUtils::ErsetzeText(QStringLiteral("The workbook's shared strings hold more than ^1 characters, "
                                                       "more than the import reads. Split the workbook into "
                                                       "smaller ones."),
                                        zahl(kMaxZeichen));
    return StringUtils::ErsetzeText(QStringLiteral("The cells the import reads hold more than ^1 characters, more "
                                                   "than it reads. Split the workbook into smaller ones."),
                                    zahl(kMaxZeichen));
}

QString zuVielUebrig(Teil teil)
{
    if (teil == Teil::Texte)
        return StringUtils::ErsetzeText(
            QStringLiteral("The workbook's shared strings hold more than ^1 MiB of XML besides their texts "
                           "(formats of text runs, phonetic guides, other content). Split the workbook into "
                           "smaller ones."),
            QString::number(kMaxUebrig >> 20));
    return StringUtils::ErsetzeText(
        QStringLiteral("The sheet holds more than ^1 MiB of XML besides the texts of the cells the import reads "
                       "(cells right of column M, formats, other content). Delete what the import does not need, "
                       "or split the workbook into smaller ones."),
        QString::number(kMaxUebrig >> 20));
}

QString zuVieleTokens(Teil teil)
{
    if (teil == Teil::Texte)
        return StringUtils::ErsetzeText(
            QStringLiteral("The workbook's shared strings hold more than ^1 XML tags and texts, far more than the "
                           "cells the import reads need (texts of other cells, formats of text runs, phonetic "
                           "guides). Split the workbook into smaller ones."),
            zahl(kMaxTokens));
    return StringUtils::ErsetzeText(
        QStringLiteral("The sheet holds more than ^1 XML tags and texts, far more than the cells the import reads "
                       "need (cells right of column M, formats, other content). Delete what the import does not "
                       "need, or split the workbook into smaller ones."),
        zahl(kMaxTokens));
}

// The key of a kept cell, in 20 bits: its row (below kMaxZeilen) and
// column (below 16).
quint32 schluessel(int zeile, int spalte)
{
    return (quint32(zeile) << 4) | quint32(spalte);
}

// The name is the given one: compared in place, as the reader compares
// names for every tag of the sheet.
template <qsizetype N>
bool ist(QStringView name, const char (&text)[N])
{
    if (name.size() != N - 1)
        return false;
    for (qsizetype i = 0; i < N - 1; ++i) {
        if (name[i] != QLatin1Char(text[i]))
            return false;
    }
    return true;
}

bool istHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The length of the start of the text that holds at most max characters;
// a surrogate pair counts as one character and is never split.
qsizetype bisZeichen(QStringView text, int max)
{
    qsizetype i = 0;
    for (int n = 0; i < text.size() && n < max; ++n) {
        const bool paar = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        i += paar ? 2 : 1;
    }
    return qMin(i, text.size());
}

bool istEscape(QStringView text, qsizetype i)
{
    if (i < 0 || i + 6 >= text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!istHex(text.at(k)))
            return false;
    }
    return true;
}

// Where a kept text stands in the kept texts.
struct Stelle
{
    quint32 anfang = 0;
    // In UTF-16 units; 0 for no text.
    quint32 laenge = 0;
    bool schmal = false;
};

// The kept texts, the shared strings and then the cells, one after the
// other in buffers of ExcelLeser::TextStueck bytes: a cell costs no
// allocation of its own, a cell that shows a shared string refers to its
// text rather than copying it, and a buffer is never moved to grow. A text
// of characters up to U+00FF takes a byte a character (Latin-1), any other
// its UTF-16 units as they are (halves of pairs alone included): the memory
// a reader touches costs it more time than the bytes it copies. With the
// bound on the characters kept (kMaxZeichen) they stay below 90 MB.
class Texte
{
public:
    // Appends the text, with the format's escapes undone when escapes is
    // true, cut to Excel::MaxZellZeichen characters; where it stands.
    Stelle haenge(QStringView roh, bool escapes)
    {
        QStringView text = roh;
        if (escapes && roh.contains(QLatin1String("_x"))) {
            m_hilf.resize(0);
            for (qsizetype i = 0; i < roh.size();) {
                if (istEscape(roh, i)) {
                    m_hilf += QChar(char16_t(roh.mid(i + 2, 4).toUShort(nullptr, 16)));
                    i += 7;
                } else {
                    m_hilf += roh.at(i);
                    ++i;
                }
            }
            text = m_hilf;
        }
        // Each character takes at least one unit: a text of no more units
        // is whole.
        if (text.size() > Excel::MaxZellZeichen)
            text = text.left(bisZeichen(text, Excel::MaxZellZeichen));
        if (text.isEmpty())
            return Stelle();
        // Room for the text in either form; written a byte a character
        // until a character above U+00FF shows, then again as units.
        if (m_stuecke.isEmpty() || m_stuecke.constLast().size() + 2 * text.size() > qsizetype(ExcelLeser::TextStueck)) {
            m_stuecke.append(QByteArray());
            m_stuecke.last().reserve(ExcelLeser::TextStueck);
        }
        QByteArray &puffer = m_stuecke.last();
        const qsizetype anfang = puffer.size();
        puffer.resize(anfang + 2 * text.size());
        char *ziel = puffer.data() + anfang;
        const char16_t *quelle = text.utf16();
        bool schmal = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (quelle[i] >= 0x100) {
                schmal = false;
                break;
            }
            ziel[i] = char(quelle[i]);
        }
        if (!schmal)
            std::memcpy(ziel, quelle, 2 * size_t(text.size()));
        puffer.truncate(anfang + (schmal ? text.size() : 2 * text.size()));
        return {quint32((m_stuecke.size() - 1) * qsizetype(ExcelLeser::TextStueck) + anfang), quint32(text.size()),
                schmal};
    }

    QList<QByteArray> &stuecke() { return m_stuecke; }

private:
    QList<QByteArray> m_stuecke;
    QString m_hilf;
};

// A text takes at most 2 * 2,002 bytes (1,001 characters, each a pair of
// units); the buffers' places count in 32 bits.
static_assert(4 * Excel::MaxZellZeichen < ExcelLeser::TextStueck);
static_assert((2 * kMaxZeichen / (ExcelLeser::TextStueck - 4 * Excel::MaxZellZeichen) + 2) * ExcelLeser::TextStueck
              < std::numeric_limits<quint32>::max());
static_assert(2 * Excel::MaxZellZeichen < (1 << 11));

// The text of one cell (or shared string) as the XML gives it in pieces,
// gathered up to kMaxRohZeichen; its buffer is kept from one cell to the
// next.
class ZellText
{
public:
    void leere() { m_roh.resize(0); }
    void haenge(QStringView stueck)
    {
        const qsizetype rest = kMaxRohZeichen - m_roh.size();
        if (rest > 0)
            m_roh += stueck.left(rest);
    }
    // The gathered characters as they stand (a shared string's index, a
    // number, a boolean).
    QStringView roh() const { return m_roh; }

private:
    QString m_roh;
};

// --- reading the zip container -------------------------------------------------

// The file begins as a zip with content does: with the header of an entry.
// A workbook cut short keeps its start but loses the directory at its end,
// without which the zip cannot be opened.
bool beginntAlsZip(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("PK\x03\x04");
}

// The entries of the zip by name, from one walk of its directory: looking a
// part up by name walks the whole directory each time.
class Verzeichnis
{
public:
    // False (and fehler) for a zip of more entries than a workbook has, or
    // a damaged directory.
    bool Lese(unzFile zip, QString &fehler)
    {
        unz_global_info64 info = {};
        if (unzGetGlobalInfo64(zip, &info) != UNZ_OK) {
            fehler = QStringLiteral("The workbook is damaged or incomplete.");
            return false;
        }
        if (info.number_entry > kMaxEintraege) {
            fehler = StringUtils::ErsetzeText(
                QStringLiteral("The workbook consists of more than ^1 parts, far more than a workbook needs."),
                zahl(qint64(kMaxEintraege)));
            return false;
        }
        char name[1024];
        for (int e = unzGoToFirstFile(zip); e == UNZ_OK; e = unzGoToNextFile(zip)) {
            unz_file_info64 datei = {};
            unz64_file_pos pos = {};
            if (unzGetCurrentFileInfo64(zip, &datei, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
                || unzGetFilePos64(zip, &pos) != UNZ_OK) {
                fehler = QStringLiteral("The workbook is damaged: its list of parts cannot be read.");
                return false;
            }
            // A name longer than the buffer names no part the reader asks
            // for. Of a name given twice the later entry in the directory
            // counts: each replaces the one before.
            if (datei.size_filename < sizeof name)
                m_teile.insert(QString::fromUtf8(name, int(datei.size_filename)), pos);
        }
        return true;
    }

    // Makes the named part the zip's current file; false when there is none.
    bool Gehe(unzFile zip, const QString &teil) const
    {
        const auto it = m_teile.constFind(teil);
        if (it == m_teile.cend())
            return false;
        unz64_file_pos pos = *it;
        return unzGoToFilePos64(zip, &pos) == UNZ_OK;
    }

private:
    QHash<QString, unz64_file_pos> m_teile;
};

// What the sheet and the shared strings cost so far, against kMaxTokens,
// kMaxZeichen and kMaxUebrig: their tokens, the characters of their XML,
// and of those the ones kept.
struct Aufwand
{
    qint64 tokens = 0;
    // Characters of the parts read to their end.
    qint64 gelesen = 0;
    qint64 behalten = 0;
    // The part now read.
    Teil teil = Teil::Blatt;
};

// One XML part of the workbook, read token by token while it is unpacked, so
// that a large sheet is never held whole in memory. Every part is refused
// for a document type declaration (its entities expand without bound),
// for elements nested deeper than kMaxTiefe and for a token of more than
// kMaxStueck bytes; a part given a byte bound is refused when it unpacks to
// more, and a part given an Aufwand when its tokens pass kMaxTokens or its
// XML beyond what is kept passes kMaxUebrig.
class ZipXml
{
public:
    ZipXml(unzFile zip, const Verzeichnis &verzeichnis, const QString &name, quint64 maxBytes, Aufwand *aufwand)
        : m_zip(zip)
        , m_name(name)
        , m_maxBytes(maxBytes)
        , m_aufwand(aufwand)
    {
        if (!verzeichnis.Gehe(m_zip, name))
            return;
        m_gefunden = true;
        m_offen = unzOpenCurrentFile(m_zip) == UNZ_OK;
        if (!m_offen)
            m_fehler = nichtEntpackbar(m_name);
    }
    ~ZipXml()
    {
        if (m_offen)
            unzCloseCurrentFile(m_zip);
        if (m_aufwand)
            m_aufwand->gelesen += r.characterOffset();
    }

    // The part is in the zip (it may still fail to read).
    bool gefunden() const { return m_gefunden; }

    // The next token; false at the end of the part or on an error (fehler()
    // then tells which).
    bool weiter()
    {
        if (!m_offen || m_ende)
            return false;
        for (;;) {
            r.readNext();
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!nachfuellen())
                    return false;
                continue;
            }
            if (r.hasError())
                return beschaedigt(StringUtils::ErsetzeText(
                    QStringLiteral("The workbook is damaged: its part ^1 is not well-formed XML (^2, line ^3)."),
                    m_name, r.errorString(), QString::number(r.lineNumber()), QString(), QString()));
            m_seitToken = 0;
            switch (r.tokenType()) {
            case QXmlStreamReader::EndDocument:
                m_ende = true;
                // A damaged part shows at the end: its checksum.
                if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                    m_fehler = nichtEntpackbar(m_name);
                m_offen = false;
                return false;
            case QXmlStreamReader::DTD:
                return lehneAb(StringUtils::ErsetzeText(
                    QStringLiteral("The part ^1 holds a document type declaration, which no workbook needs: its "
                                   "entities could unpack to gigabytes."),
                    m_name));
            case QXmlStreamReader::StartElement:
                if (++m_tiefe > kMaxTiefe)
                    return lehneAb(StringUtils::ErsetzeText(
                        QStringLiteral("The part ^1 nests its elements more than ^2 deep, deeper than any workbook."),
                        m_name, QString::number(kMaxTiefe)));
                break;
            case QXmlStreamReader::EndElement:
                --m_tiefe;
                break;
            default:
                break;
            }
            if (m_aufwand) {
                if (++m_aufwand->tokens > kMaxTokens)
                    return lehneAb(zuVieleTokens(m_aufwand->teil));
                if (m_aufwand->gelesen + r.characterOffset() - m_aufwand->behalten > kMaxUebrig)
                    return lehneAb(zuVielUebrig(m_aufwand->teil));
            }
            return true;
        }
    }

    // Why the part could not be read; "" when it was read to its end.
    QString fehler() const { return m_fehler; }
    // The part went beyond a bound (rather than being damaged).
    bool abgelehnt() const { return m_abgelehnt; }

    QXmlStreamReader r;

private:
    // The part goes beyond a bound.
    bool lehneAb(const QString &grund)
    {
        beschaedigt(grund);
        m_abgelehnt = true;
        return false;
    }
    bool beschaedigt(const QString &grund)
    {
        m_fehler = grund;
        if (m_offen)
            unzCloseCurrentFile(m_zip);
        m_offen = false;
        return false;
    }

    bool nachfuellen()
    {
        char puffer[65536];
        const int n = unzReadCurrentFile(m_zip, puffer, sizeof puffer);
        if (n < 0)
            return beschaedigt(nichtEntpackbar(m_name));
        if (n == 0)
            return beschaedigt(
                StringUtils::ErsetzeText(QStringLiteral("The workbook is damaged: its part ^1 ends early."), m_name));
        m_entpackt += quint64(n);
        if (m_maxBytes > 0 && m_entpackt > m_maxBytes)
            return lehneAb(teilZuGross(m_name));
        // The XML reader compares each attribute of a tag with every one
        // before it: a tag must keep its bounds before the reader sees it.
        if (!m_tags.Weiter(puffer, n))
            return lehneAb(tagZuGross(m_name, m_tags.Beschreibung()));
        m_seitToken += n;
        if (m_seitToken > kMaxStueck)
            return lehneAb(StringUtils::ErsetzeText(
                QStringLiteral("The part ^1 holds a text, tag or comment of more than ^2 MiB, more than any cell "
                               "of a workbook holds."),
                m_name, QString::number(kMaxStueck >> 20)));
        r.addData(QByteArray(puffer, n));
        return true;
    }

    unzFile m_zip;
    QString m_name;
    quint64 m_maxBytes;
    Aufwand *m_aufwand;
    bool m_gefunden = false;
    bool m_offen = false;
    bool m_ende = false;
    bool m_abgelehnt = false;
    quint64 m_entpackt = 0;
    qint64 m_seitToken = 0;
    int m_tiefe = 0;
    TagPruefer m_tags;
    QString m_fehler;
};

// The part a relationship points at, from the folder of the part that holds
// the relationship.
QString teilPfad(const QString &ordner, const QString &ziel)
{
    if (ziel.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(ziel.mid(1));
    return QDir::cleanPath(ordner.isEmpty() ? ziel : ordner + QLatin1Char('/') + ziel);
}

QString ordnerVon(const QString &teil)
{
    const qsizetype i = teil.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : teil.left(i);
}

// Relationships of a part: id -> (type, target part).
struct Beziehung
{
    QString typ;
    QString ziel;
};
using Beziehungen = QHash<QString, Beziehung>;

// The relationships of a part (of the package itself for ""); none when
// the part has no relationship part.
bool leseBeziehungen(unzFile zip, const Verzeichnis &v, const QString &teil, Beziehungen &out, QString &fehler)
{
    const QString ordner = ordnerVon(teil);
    const QString relsName = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + teil.mid(ordner.isEmpty() ? 0 : ordner.size() + 1) + QStringLiteral(".rels");
    out.clear();
    ZipXml x(zip, v, relsName, kMaxKleinerTeil, nullptr);
    while (x.weiter()) {
        if (x.r.isStartElement() && x.r.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = x.r.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(),
                        teilPfad(ordner, a.value(QLatin1String("Target")).toString())});
        }
    }
    // A relationship part that cannot be read counts as none, unless it is
    // beyond the bounds.
    if (x.abgelehnt()) {
        fehler = x.fehler();
        return false;
    }
    return true;
}

QString beziehungMitTyp(const Beziehungen &b, const QString &typEnde)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (it->typ.endsWith(typEnde))
            return it->ziel;
    }
    return QString();
}

// --- the steps ------------------------------------------------------------------

// The parts the reader needs.
struct Teile
{
    QString blatt;
    // Empty when the workbook has no shared strings.
    QString gemeinsam;
};

// The relationship id of the workbook's first sheet in the workbook's order.
bool ErstesBlattId(unzFile zip, const Verzeichnis &v, const QString &mappe, QString &blattId, QString &fehler)
{
    ZipXml x(zip, v, mappe, kMaxKleinerTeil, nullptr);
    if (!x.gefunden()) {
        fehler = QStringLiteral("The file is not a workbook.");
        return false;
    }
    while (blattId.isEmpty() && x.weiter()) {
        if (x.r.isStartElement() && x.r.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : x.r.attributes()) {
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    blattId = a.value().toString();
            }
        }
    }
    if (blattId.isEmpty()) {
        fehler = x.fehler().isEmpty() ? QStringLiteral("The workbook holds no sheet.") : x.fehler();
        return false;
    }
    return true;
}

// Package -> workbook -> its first sheet and the shared strings.
bool FindeTeile(unzFile zip, const Verzeichnis &v, Teile &teile, QString &fehler)
{
    Beziehungen paket;
    if (!leseBeziehungen(zip, v, QString(), paket, fehler))
        return false;
    QString mappe = beziehungMitTyp(paket, QStringLiteral("/officeDocument"));
    if (mappe.isEmpty())
        mappe = QStringLiteral("xl/workbook.xml");
    Beziehungen mappenTeile;
    if (!leseBeziehungen(zip, v, mappe, mappenTeile, fehler))
        return false;
    QString blattId;
    if (!ErstesBlattId(zip, v, mappe, blattId, fehler))
        return false;
    teile.blatt = mappenTeile.value(blattId).ziel;
    if (teile.blatt.isEmpty()) {
        fehler = QStringLiteral("The workbook's first sheet is missing.");
        return false;
    }
    teile.gemeinsam = beziehungMitTyp(mappenTeile, QStringLiteral("/sharedStrings"));
    return true;
}

// Counts characters kept against kMaxZeichen; false (and fehler) beyond it.
bool behalteZeichen(Aufwand &aufwand, qsizetype zeichen, QString &fehler)
{
    aufwand.behalten += zeichen;
    if (aufwand.behalten <= kMaxZeichen)
        return true;
    fehler = zuVieleZeichen(aufwand.teil);
    return false;
}

// The shared strings, each cut as a cell is, kept in texte; at most
// kMaxZellen of them.
bool LeseGemeinsameTexte(unzFile zip, const Verzeichnis &v, const QString &teil, Aufwand &aufwand, Texte &texte,
                         QList<Stelle> &gemeinsam, QString &fehler)
{
    aufwand.teil = Teil::Texte;
    ZipXml x(zip, v, teil, 0, &aufwand);
    ZellText text;
    int inPhonetik = 0;
    bool inT = false;
    while (x.weiter()) {
        const QStringView n = x.r.name();
        if (x.r.isStartElement()) {
            if (ist(n, "si"))
                text.leere();
            else if (ist(n, "rPh"))
                ++inPhonetik;
            else if (ist(n, "t"))
                inT = true;
        } else if (x.r.isEndElement()) {
            if (ist(n, "si")) {
                if (gemeinsam.size() >= kMaxZellen) {
                    fehler = StringUtils::ErsetzeText(
                        QStringLiteral("The workbook holds more than ^1 shared strings, more than the import "
                                       "reads. Split it into smaller workbooks."),
                        zahl(kMaxZellen));
                    return false;
                }
                if (!behalteZeichen(aufwand, text.roh().size(), fehler))
                    return false;
                gemeinsam << texte.haenge(text.roh(), true);
            } else if (ist(n, "rPh")) {
                --inPhonetik;
            } else if (ist(n, "t")) {
                inT = false;
            }
        } else if (x.r.isCharacters() && inT && inPhonetik == 0) {
            text.haenge(x.r.text());
        }
    }
    if (!x.fehler().isEmpty()) {
        fehler = x.fehler();
        return false;
    }
    return true;
}

// The cells of a sheet as they are kept: in the order of the sheet, then in
// the keys' order (ordne).
struct Zellen
{
    QList<ExcelLeser::Zelle> liste;
    // Every key so far larger than the one before.
    bool geordnet = true;
    int letzteZeile = 0;
    int letzteSpalte = 0;
};

// The cells of the sheet, element by element: where a cell stands (its
// reference, else after the one before), what it is (t), its value (v) or
// inline text (is), and phonetic runs (rPh) left out. Only the non-empty
// cells of the read columns are kept, at most kMaxZellen.
class BlattLeser
{
public:
    BlattLeser(Texte &texte, const QList<Stelle> &gemeinsam, Aufwand &aufwand)
        : m_texte(texte)
        , m_gemeinsam(gemeinsam)
        , m_aufwand(aufwand)
    {
    }

    bool Lese(unzFile zip, const Verzeichnis &v, const QString &teil, Zellen &zellen, QString &fehler)
    {
        m_aufwand.teil = Teil::Blatt;
        ZipXml x(zip, v, teil, 0, &m_aufwand);
        if (!x.gefunden()) {
            fehler = QStringLiteral("The workbook's first sheet is missing.");
            return false;
        }
        while (x.weiter()) {
            if (x.r.isStartElement())
                beginn(x.r);
            else if (x.r.isEndElement() && !ende(x.r.name(), zellen, fehler))
                return false;
            else if (x.r.isCharacters())
                zeichen(x.r.text());
        }
        if (!x.fehler().isEmpty()) {
            fehler = x.fehler();
            return false;
        }
        ordne(zellen);
        return true;
    }

private:
    // What a cell holds, by its attribute t.
    enum class Typ { Wert, Gemeinsam, Inline, Formeltext, Wahrheit };

    static Typ typVon(QStringView t)
    {
        if (ist(t, "s"))
            return Typ::Gemeinsam;
        if (ist(t, "inlineStr"))
            return Typ::Inline;
        if (ist(t, "str"))
            return Typ::Formeltext;
        if (ist(t, "b"))
            return Typ::Wahrheit;
        return Typ::Wert;
    }

    // Sheets list their cells row by row: then the cells are in the keys'
    // order already. Otherwise they are sorted, and of a cell given twice
    // the later one stays.
    static void ordne(Zellen &zellen)
    {
        if (zellen.geordnet)
            return;
        auto &t = zellen.liste;
        std::stable_sort(t.begin(), t.end(), [](const ExcelLeser::Zelle &a, const ExcelLeser::Zelle &b) {
            return a.schluessel < b.schluessel;
        });
        qsizetype bleibt = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (i + 1 < t.size() && t.at(i + 1).schluessel == t.at(i).schluessel)
                continue;
            t[bleibt++] = t.at(i);
        }
        t.resize(bleibt);
    }

    void beginn(const QXmlStreamReader &r)
    {
        const QStringView n = r.name();
        if (ist(n, "row")) {
            bool ok = false;
            const int z = r.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a number follows the one before; past the
            // last row of a sheet the count stays put (a row numbered
            // 2147483647 has no follower in an int).
            m_zeile = ok && z >= 1 ? z - 1 : qMin(m_zeile, Excel::MaxZeilen) + 1;
            m_spalte = -1;
        } else if (ist(n, "c")) {
            const QXmlStreamAttributes a = r.attributes();
            int z = 0;
            int s = 0;
            if (Excel::LeseZellBezug(a.value(QLatin1String("r")), z, s)) {
                m_zeile = z;
                m_spalte = s;
            } else {
                ++m_spalte;
            }
            m_typ = typVon(a.value(QLatin1String("t")));
            m_wert.leere();
            m_inline.leere();
        } else if (ist(n, "v")) {
            m_inV = true;
        } else if (ist(n, "is")) {
            m_inIs = true;
        } else if (ist(n, "t")) {
            m_inT = true;
        } else if (ist(n, "rPh")) {
            ++m_inPhonetik;
        }
    }

    void zeichen(QStringView text)
    {
        if (m_inV)
            m_wert.haenge(text);
        else if (m_inIs && m_inT && m_inPhonetik == 0)
            m_inline.haenge(text);
    }

    bool ende(QStringView n, Zellen &zellen, QString &fehler)
    {
        if (ist(n, "v"))
            m_inV = false;
        else if (ist(n, "is"))
            m_inIs = false;
        else if (ist(n, "t"))
            m_inT = false;
        else if (ist(n, "rPh"))
            --m_inPhonetik;
        else if (ist(n, "c"))
            return behalte(zellen, fehler);
        return true;
    }

    // The text of the cell just ended: a shared string where it stands,
    // any other text appended to the kept texts.
    Stelle zellText()
    {
        switch (m_typ) {
        case Typ::Gemeinsam: {
            bool ok = false;
            const int i = m_wert.roh().trimmed().toInt(&ok);
            return ok && i >= 0 && i < m_gemeinsam.size() ? m_gemeinsam.at(i) : Stelle();
        }
        case Typ::Inline:
            return m_texte.haenge(m_inline.roh(), true);
        case Typ::Formeltext:
            return m_texte.haenge(m_wert.roh(), true);
        case Typ::Wahrheit: {
            const QStringView w = m_wert.roh().trimmed();
            if (w.isEmpty())
                return Stelle();
            return m_texte.haenge(w == QLatin1String("0") ? QStringView(u"FALSE") : QStringView(u"TRUE"), false);
        }
        case Typ::Wert:
            break;
        }
        return m_texte.haenge(m_wert.roh(), false);
    }

    bool behalte(Zellen &zellen, QString &fehler)
    {
        if (m_zeile < 0 || m_spalte < 0 || m_spalte >= Excel::GeleseneSpalten)
            return true;
        const Stelle text = zellText();
        if (text.laenge == 0)
            return true;
        // The first filled cell below the rows kept ends the reading: a
        // sheet of many rows of one cell each holds few cells, but the
        // import would read every row.
        if (m_zeile >= kMaxZeilen) {
            fehler = StringUtils::ErsetzeText(
                QStringLiteral("The sheet holds filled cells in the columns A to M below row ^1, more rows than the "
                               "import reads. Split it into smaller workbooks."),
                zahl(kMaxZeilen));
            return false;
        }
        if (zellen.liste.size() >= kMaxZellen) {
            fehler = StringUtils::ErsetzeText(
                QStringLiteral("The sheet holds more than ^1 filled cells in the columns A to M (^2 full rows), "
                               "more than the import reads. Split it into smaller workbooks."),
                zahl(kMaxZellen), zahl(kMaxZellen / Excel::GeleseneSpalten));
            return false;
        }
        if (!behalteZeichen(m_aufwand, m_wert.roh().size() + m_inline.roh().size(), fehler))
            return false;
        const quint32 k = schluessel(m_zeile, m_spalte);
        zellen.geordnet = zellen.geordnet && (zellen.liste.isEmpty() || zellen.liste.constLast().schluessel < k);
        ExcelLeser::Zelle z;
        z.anfang = text.anfang;
        z.schluessel = k;
        z.laenge = text.laenge;
        z.schmal = text.schmal;
        zellen.liste.append(z);
        zellen.letzteZeile = qMax(zellen.letzteZeile, m_zeile + 1);
        zellen.letzteSpalte = qMax(zellen.letzteSpalte, m_spalte + 1);
        return true;
    }

    Texte &m_texte;
    const QList<Stelle> &m_gemeinsam;
    Aufwand &m_aufwand;
    int m_zeile = -1;
    int m_spalte = -1;
    Typ m_typ = Typ::Wert;
    ZellText m_wert;
    ZellText m_inline;
    bool m_inV = false;
    bool m_inIs = false;
    bool m_inT = false;
    int m_inPhonetik = 0;
};

} // namespace

// --- the format's escapes -------------------------------------------------------------

namespace Excel {

bool IstEscape(const QString &text, qsizetype i)
{
    if (i < 0 || i + 6 >= text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!istHex(text.at(k)))
            return false;
    }
    return true;
}

QString EntEscape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (IstEscape(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

QString LeseExcelWert(const QString &pfad, const QString &bezug)
{
    ExcelLeser leser;
    if (!leser.Oeffne(pfad))
        return QString();
    return leser.LeseExcelWert(bezug);
}

} // namespace Excel

// --- reading -----------------------------------------------------------------------

ExcelLeser::ExcelLeser() = default;
ExcelLeser::~ExcelLeser() = default;

bool ExcelLeser::Oeffne(const QString &pfad)
{
    m_zellen.clear();
    m_texte.clear();
    m_letzteZeile = 0;
    m_letzteSpalte = 0;
    m_fehler.clear();
    const auto misslungen = [this](const QString &text) {
        m_fehler = text;
        return false;
    };

    if (!QFileInfo(pfad).isFile())
        return misslungen(QStringLiteral("The file does not exist."));
    const QByteArray name = QFile::encodeName(pfad);
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return misslungen(beginntAlsZip(pfad) ? QStringLiteral("The workbook is damaged or incomplete.")
                                              : QStringLiteral("The file is not a workbook."));
    struct Schliesser
    {
        unzFile z;
        ~Schliesser() { unzClose(z); }
    } schliesser{zip};

    QString fehler;
    Verzeichnis verzeichnis;
    if (!verzeichnis.Lese(zip, fehler))
        return misslungen(fehler);
    Teile teile;
    if (!FindeTeile(zip, verzeichnis, teile, fehler))
        return misslungen(fehler);
    Aufwand aufwand;
    Texte texte;
    QList<Stelle> gemeinsam;
    if (!teile.gemeinsam.isEmpty()
        && !LeseGemeinsameTexte(zip, verzeichnis, teile.gemeinsam, aufwand, texte, gemeinsam, fehler))
        return misslungen(fehler);
    Zellen zellen;
    if (!BlattLeser(texte, gemeinsam, aufwand).Lese(zip, verzeichnis, teile.blatt, zellen, fehler))
        return misslungen(fehler);
    m_zellen = std::move(zellen.liste);
    m_texte = std::move(texte.stuecke());
    m_letzteZeile = zellen.letzteZeile;
    m_letzteSpalte = zellen.letzteSpalte;
    return true;
}

QString ExcelLeser::LeseExcelWert(const QString &bezug) const
{
    int zeile = 0;
    int spalte = 0;
    if (!Excel::LeseZellBezug(bezug, zeile, spalte))
        return QString();
    return Wert(zeile, spalte);
}

QString ExcelLeser::Wert(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= kMaxZeilen || spalte < 0 || spalte >= Excel::GeleseneSpalten)
        return QString();
    const quint32 k = schluessel(zeile, spalte);
    const auto it = std::lower_bound(m_zellen.cbegin(), m_zellen.cend(), k,
                                     [](const Zelle &z, quint32 k) { return z.schluessel < k; });
    if (it == m_zellen.cend() || it->schluessel != k)
        return QString();
    const char *text = m_texte.at(it->anfang / TextStueck).constData() + it->anfang % TextStueck;
    if (it->schmal)
        return QString::fromLatin1(text, it->laenge);
    QString s(it->laenge, Qt::Uninitialized);
    std::memcpy(s.data(), text, 2 * size_t(it->laenge));
    return s;
}
