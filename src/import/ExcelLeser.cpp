#include "ExcelLeser.h"

#include "output/ExcelTabelle.h"

#include "util/StringUtils.h"
#include "util/XmlStrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <minizip/unzip.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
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

// The longest text or comment of a part, and what the parser may hold of
// a tag or comment not yet whole: the longest cell a workbook holds (32,767
// characters, each up to seven bytes as an escape) is a fifth of it. A tag
// holds at most 256 attributes and 64 KB (XmlStrom's bounds).
constexpr qint64 kMaxStueck = qint64(1) << 20;

// After a part was refused, this many more of its bytes are unpacked to
// tell damage: a damaged stretch of the compressed bytes unpacks to
// anything (nested tags, a tag of many attributes ...), until the unpacking
// fails a little further on or the part's checksum does at its end.
constexpr int kMaxNachlese = 4 << 20;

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
// time: the parser's tokens (tags and texts) and the bytes of the XML
// besides what is kept (the markup around the kept texts, the cells right
// of M, formats and whatever else the parts hold). The parser's time goes
// by the tokens and by the bytes, most dearly by the bytes of attributes;
// with these bounds a workbook is read or refused in under two seconds
// (bench/import/bench_excelleser). The program's own export of 50,000 full
// rows holds 4.7 million tokens and about 31 MiB of markup; a workbook of
// 650,000 cells in shared strings holds 6.5 million tokens.
constexpr qint64 kMaxTokens = 8000000;
constexpr qint64 kMaxUebrig = qint64(48) << 20;

// The bytes of one cell gathered before its escapes are undone: enough for
// two characters more than it keeps, each written as two escapes (a
// surrogate pair, "_xD83D__xDE00_"; no character takes more bytes), so that
// an escape or a character cut at the end lies beyond what is kept, and the
// kept text is the same as when the whole cell had been gathered.
constexpr qsizetype kMaxRohBytes = 14 * (Excel::MaxZellZeichen + 2);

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

// The local part of an element's name (as the parser gives it) is the
// given one.
bool ist(const char *name, const char *lokal)
{
    return std::strcmp(XmlStrom::Lokal(name), lokal) == 0;
}

// The elements the two large parts are read by, told by the local part of
// their names at a glance: these names are compared at every tag of the
// sheet.
enum class Element { Anderes, C, V, Row, Is, T, RPh, Si };

Element element(const char *name)
{
    const char *n = XmlStrom::Lokal(name);
    switch (n[0]) {
    case 'c':
        return n[1] == 0 ? Element::C : Element::Anderes;
    case 'v':
        return n[1] == 0 ? Element::V : Element::Anderes;
    case 't':
        return n[1] == 0 ? Element::T : Element::Anderes;
    case 'r':
        if (std::strcmp(n, "row") == 0)
            return Element::Row;
        return std::strcmp(n, "rPh") == 0 ? Element::RPh : Element::Anderes;
    case 'i':
        return n[1] == 's' && n[2] == 0 ? Element::Is : Element::Anderes;
    case 's':
        return n[1] == 'i' && n[2] == 0 ? Element::Si : Element::Anderes;
    default:
        return Element::Anderes;
    }
}

// The raw text of a cell holds the start of an escape.
bool mitEscape(const QByteArray &roh)
{
    const char *p = roh.constData();
    const char *const ende = p + roh.size();
    while (const void *unter = std::memchr(p, '_', size_t(ende - p))) {
        p = static_cast<const char *>(unter) + 1;
        if (p < ende && *p == 'x')
            return true;
    }
    return false;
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
        if (m_stuecke.empty() || m_voll + 2 * text.size() > qsizetype(ExcelLeser::TextStueck)) {
            m_stuecke.push_back(neuerPuffer());
            m_voll = 0;
        }
        const qsizetype anfang = m_voll;
        char *ziel = m_stuecke.back().get() + anfang;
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
        m_voll = anfang + (schmal ? text.size() : 2 * text.size());
        return {quint32((qsizetype(m_stuecke.size()) - 1) * qsizetype(ExcelLeser::TextStueck) + anfang),
                quint32(text.size()), schmal};
    }

    std::vector<ExcelLeser::Puffer> &stuecke() { return m_stuecke; }

private:
    // A buffer of ExcelLeser::TextStueck bytes on a boundary of as many, so
    // that the system may back it with one huge page: touching the fresh
    // memory of the texts page by page costs the reader more than copying
    // them.
    static ExcelLeser::Puffer neuerPuffer()
    {
        const size_t groesse = ExcelLeser::TextStueck;
        void *raum = ::mmap(nullptr, 2 * groesse, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raum == MAP_FAILED)
            qBadAlloc();
        char *anfang = static_cast<char *>(raum);
        char *puffer =
            reinterpret_cast<char *>((reinterpret_cast<quintptr>(anfang) + groesse - 1) & ~quintptr(groesse - 1));
        if (puffer > anfang)
            ::munmap(anfang, size_t(puffer - anfang));
        if (anfang + 2 * groesse > puffer + groesse)
            ::munmap(puffer + groesse, size_t(anfang + 2 * groesse - (puffer + groesse)));
        ::madvise(puffer, groesse, MADV_HUGEPAGE);
        return ExcelLeser::Puffer(puffer);
    }

    std::vector<ExcelLeser::Puffer> m_stuecke;
    // The bytes of the last buffer taken.
    qsizetype m_voll = 0;
    QString m_hilf;
};

// A text takes at most 2 * 2,002 bytes (1,001 characters, each a pair of
// units); the buffers' places count in 32 bits.
static_assert(4 * Excel::MaxZellZeichen < ExcelLeser::TextStueck);
static_assert((2 * kMaxZeichen / (ExcelLeser::TextStueck - 4 * Excel::MaxZellZeichen) + 2) * ExcelLeser::TextStueck
              < std::numeric_limits<quint32>::max());
static_assert(2 * Excel::MaxZellZeichen < (1 << 11));

// The text of one cell (or shared string) as the XML gives it in pieces,
// UTF-8, gathered up to kMaxRohBytes; its buffer is kept from one cell to
// the next.
class ZellText
{
public:
    void leere() { m_roh.resize(0); }
    void haenge(const char *stueck, int laenge)
    {
        const qsizetype rest = kMaxRohBytes - m_roh.size();
        if (rest > 0)
            m_roh.append(stueck, qMin<qsizetype>(laenge, rest));
    }
    // The gathered bytes as they stand (a shared string's index, a number, a
    // boolean).
    const QByteArray &roh() const { return m_roh; }

private:
    QByteArray m_roh;
};

// The UTF-8 of the parser as UTF-16, in a buffer kept from one text to the
// next; a U+FEFF at the start stays text.
class Utf16
{
public:
    QStringView operator()(QByteArrayView utf8)
    {
        m_text.resize(utf8.size());
        const QChar *ende = m_decoder.appendToBuffer(m_text.data(), utf8);
        m_text.resize(ende - m_text.constData());
        return m_text;
    }

private:
    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QString m_text;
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
// kMaxZeichen and kMaxUebrig: their tokens, the bytes of their XML, and of
// those the ones kept (with their characters).
struct Aufwand
{
    qint64 tokens = 0;
    // Bytes of the parts read to their end.
    qint64 gelesen = 0;
    qint64 behaltenZeichen = 0;
    qint64 behaltenBytes = 0;
    // The part now read.
    Teil teil = Teil::Blatt;
};

// The parser's bounds for a part: every part is refused for a document
// type declaration (its entities expand without bound), for a tag of more
// than 256 attributes or 64 KB, for elements nested deeper than kMaxTiefe
// and for a text or comment of more than kMaxStueck; a part read with an
// Aufwand for tokens past kMaxTokens and bytes besides what is kept past
// kMaxUebrig (both counted over the two large parts).
XmlStrom::Grenzen teilGrenzen(const Aufwand *aufwand)
{
    XmlStrom::Grenzen g;
    g.tiefe = kMaxTiefe;
    g.textBytes = kMaxStueck;
    if (aufwand) {
        g.tokens = qMax<qint64>(1, kMaxTokens - aufwand->tokens);
        g.uebrigBytes = qMax<qint64>(1, kMaxUebrig - (aufwand->gelesen - aufwand->behaltenBytes));
    }
    return g;
}

// One XML part of the workbook, read by the parser while it is unpacked,
// so that a large sheet is never held whole in memory. Besides the
// parser's bounds (teilGrenzen), a part given a byte bound is refused when
// it unpacks to more. A refused part is unpacked a little further
// (kMaxNachlese): where the unpacking then fails, the part is damaged, and
// that is the reason.
class TeilLeser : public XmlStrom
{
public:
    TeilLeser(unzFile zip, const Verzeichnis &verzeichnis, const QString &name, quint64 maxBytes, Aufwand *aufwand)
        : XmlStrom(teilGrenzen(aufwand))
        , m_aufwand(aufwand)
        , m_zip(zip)
        , m_name(name)
        , m_maxBytes(maxBytes)
    {
        m_gefunden = verzeichnis.Gehe(m_zip, name);
    }

    // The part is in the zip (it may still fail to read).
    bool gefunden() const { return m_gefunden; }

    // Reads the part to its end, or until the reader has what it needs
    // (fertig) or a fault or bound ends it: true when it was read without
    // one, else fehler() tells why.
    bool Lies()
    {
        if (!m_gefunden)
            return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            m_fehler = nichtEntpackbar(m_name);
            return false;
        }
        quint64 entpackt = 0;
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, m_puffer, sizeof m_puffer);
            if (n < 0)
                return schliesse(nichtEntpackbar(m_name));
            entpackt += quint64(n);
            if (m_maxBytes > 0 && entpackt > m_maxBytes) {
                m_abgelehnt = true;
                return schliesse(teilZuGross(m_name));
            }
            if (!Lese(m_puffer, n, n == 0) || n == 0)
                break;
        }
        switch (ausgang()) {
        case Ausgang::Gelesen:
            if (m_aufwand) {
                m_aufwand->tokens += Tokens();
                m_aufwand->gelesen += Position();
            }
            // A damaged part shows at its end: its checksum.
            if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                m_fehler = nichtEntpackbar(m_name);
            return m_fehler.isEmpty();
        case Ausgang::Halt:
            if (m_fertig) {
                unzCloseCurrentFile(m_zip);
                return true;
            }
            break;
        case Ausgang::Grenze:
            m_abgelehnt = true;
            m_fehler = grenzGrund();
            break;
        case Ausgang::Dtd:
            m_abgelehnt = true;
            m_fehler = StringUtils::ErsetzeText(
                QStringLiteral("The part ^1 holds a document type declaration, which no workbook needs: its "
                               "entities could unpack to gigabytes."),
                m_name);
            break;
        case Ausgang::Kodierung:
            m_fehler = StringUtils::ErsetzeText(
                QStringLiteral("The workbook is damaged: its part ^1 is written in the encoding \"^2\", which no "
                               "workbook uses."),
                m_name, Kodierung());
            break;
        case Ausgang::Fehler:
        case Ausgang::Offen:
            // The bytes ended before the XML did: nothing more to unpack.
            if (ZuFrueh())
                return schliesse(StringUtils::ErsetzeText(
                    QStringLiteral("The workbook is damaged: its part ^1 ends early."), m_name));
            m_fehler = StringUtils::ErsetzeText(
                QStringLiteral("The workbook is damaged: its part ^1 is not well-formed XML (^2, line ^3)."), m_name,
                Fehlertext(), QString::number(Zeile()), QString(), QString());
            break;
        }
        if (beschaedigt()) {
            m_abgelehnt = false;
            m_fehler = nichtEntpackbar(m_name);
        }
        return schliesse(m_fehler);
    }

    // Why the part could not be read; "" when it was read.
    QString fehler() const { return m_fehler; }
    // The part went beyond a bound (rather than being damaged).
    bool abgelehnt() const { return m_abgelehnt; }

protected:
    // The reader has what it needs: the rest of the part is not read.
    void fertig()
    {
        m_fertig = true;
        Halt();
    }

    // The part goes beyond a bound of the reader's.
    void lehneAb(const QString &grund)
    {
        m_abgelehnt = true;
        m_fehler = grund;
        Halt();
    }

    const QString &name() const { return m_name; }
    Aufwand *m_aufwand;

private:
    QString grenzGrund() const
    {
        switch (grenze()) {
        case Grenze::Attribute:
        case Grenze::TagBytes:
            return tagZuGross(m_name, GrenzText());
        case Grenze::Tiefe:
            return StringUtils::ErsetzeText(
                QStringLiteral("The part ^1 nests its elements more than ^2 deep, deeper than any workbook."), m_name,
                QString::number(kMaxTiefe));
        case Grenze::Namen:
        case Grenze::NamenBytes:
            return StringUtils::ErsetzeText(QStringLiteral("The part ^1 holds ^2, far more than any workbook uses."),
                                            m_name, GrenzText());
        case Grenze::TextBytes:
            return StringUtils::ErsetzeText(QStringLiteral("The part ^1 holds a text, tag or comment of more than ^2 "
                                                           "MiB, more than any cell of a workbook holds."),
                                            m_name, QString::number(kMaxStueck >> 20));
        case Grenze::Tokens:
            return zuVieleTokens(m_aufwand ? m_aufwand->teil : Teil::Blatt);
        case Grenze::Uebrig:
            return zuVielUebrig(m_aufwand ? m_aufwand->teil : Teil::Blatt);
        case Grenze::Keine:
            break;
        }
        return QString();
    }

    // The unpacking fails within kMaxNachlese bytes more, or the part ends
    // there and its checksum fails.
    bool beschaedigt()
    {
        for (qint64 weiter = 0; weiter <= kMaxNachlese;) {
            const int n = unzReadCurrentFile(m_zip, m_puffer, sizeof m_puffer);
            if (n < 0)
                return true;
            if (n == 0)
                return unzCloseCurrentFile(m_zip) != UNZ_OK;
            weiter += n;
        }
        return false;
    }

    bool schliesse(const QString &grund)
    {
        m_fehler = grund;
        unzCloseCurrentFile(m_zip);
        return grund.isEmpty();
    }

    unzFile m_zip;
    QString m_name;
    quint64 m_maxBytes;
    bool m_gefunden = false;
    bool m_abgelehnt = false;
    bool m_fertig = false;
    QString m_fehler;
    char m_puffer[65536];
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

// A cell reference as the parser gives it, read by the export's reader of
// references in place (a reference of more bytes names no cell).
bool leseBezug(const char *r, int &zeile, int &spalte)
{
    char16_t zeichen[16];
    qsizetype n = 0;
    for (; r[n] != 0; ++n) {
        if (n == qsizetype(std::size(zeichen)) || uchar(r[n]) >= 0x80)
            return Excel::LeseZellBezug(QString::fromUtf8(r), zeile, spalte);
        zeichen[n] = char16_t(r[n]);
    }
    return Excel::LeseZellBezug(QStringView(zeichen, n), zeile, spalte);
}

// The attribute's value (without namespace) as text; "" when there is none.
QString wert(const char **attribute, const char *name)
{
    const char *w = XmlStrom::Wert(attribute, name);
    return w ? XmlStrom::Zeichen(w) : QString();
}

class BeziehungsLeser : public TeilLeser
{
public:
    BeziehungsLeser(unzFile zip, const Verzeichnis &v, const QString &relsName, const QString &ordner,
                    Beziehungen &out)
        : TeilLeser(zip, v, relsName, kMaxKleinerTeil, nullptr)
        , m_ordner(ordner)
        , m_out(out)
    {
    }

protected:
    void Beginn(const char *name, const char **attribute) override
    {
        if (!ist(name, "Relationship"))
            return;
        const char *modus = Wert(attribute, "TargetMode");
        if (modus && std::strcmp(modus, "External") == 0)
            return;
        m_out.insert(wert(attribute, "Id"), {wert(attribute, "Type"), teilPfad(m_ordner, wert(attribute, "Target"))});
    }

private:
    QString m_ordner;
    Beziehungen &m_out;
};

// The relationships of a part (of the package itself for ""); none when
// the part has no relationship part.
bool leseBeziehungen(unzFile zip, const Verzeichnis &v, const QString &teil, Beziehungen &out, QString &fehler)
{
    const QString ordner = ordnerVon(teil);
    const QString relsName = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + teil.mid(ordner.isEmpty() ? 0 : ordner.size() + 1) + QStringLiteral(".rels");
    out.clear();
    BeziehungsLeser x(zip, v, relsName, ordner, out);
    x.Lies();
    // A relationship part that cannot be read counts as what was read of
    // it, unless it is beyond the bounds.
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

// The relationship id of the workbook's first sheet in the workbook's order:
// the first sheet's attribute "id" in a namespace. The rest of the part is
// not read.
class MappenLeser : public TeilLeser
{
public:
    MappenLeser(unzFile zip, const Verzeichnis &v, const QString &mappe, QString &blattId)
        : TeilLeser(zip, v, mappe, kMaxKleinerTeil, nullptr)
        , m_blattId(blattId)
    {
    }

protected:
    void Beginn(const char *name, const char **attribute) override
    {
        if (!ist(name, "sheet"))
            return;
        for (const char **a = attribute; *a; a += 2) {
            if (MitNamensraum(*a) && std::strcmp(Lokal(*a), "id") == 0)
                m_blattId = Zeichen(a[1]);
        }
        if (!m_blattId.isEmpty())
            fertig();
    }

private:
    QString &m_blattId;
};

bool ErstesBlattId(unzFile zip, const Verzeichnis &v, const QString &mappe, QString &blattId, QString &fehler)
{
    MappenLeser x(zip, v, mappe, blattId);
    if (!x.gefunden()) {
        fehler = QStringLiteral("The file is not a workbook.");
        return false;
    }
    x.Lies();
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

// The two large parts, the shared strings and the sheet: what they keep is
// counted against kMaxZeichen (characters) and kMaxUebrig (bytes).
class GrosserTeilLeser : public TeilLeser
{
public:
    GrosserTeilLeser(unzFile zip, const Verzeichnis &v, const QString &name, Aufwand &aufwand, Texte &texte)
        : TeilLeser(zip, v, name, 0, &aufwand)
        , m_texte(texte)
    {
    }

protected:
    // The text of raw bytes kept, counted: cut as a cell is, with the
    // format's escapes undone when escapes is true. With it fehlt the
    // reader halted with the reason.
    Stelle behalte(const QByteArray &roh, bool escapes, bool &fehlt)
    {
        escapes = escapes && mitEscape(roh);
        const QStringView text = m_utf16(roh);
        m_aufwand->behaltenZeichen += text.size();
        m_aufwand->behaltenBytes += roh.size();
        Behalte(roh.size());
        fehlt = m_aufwand->behaltenZeichen > kMaxZeichen;
        if (fehlt) {
            lehneAb(zuVieleZeichen(m_aufwand->teil));
            return Stelle();
        }
        return m_texte.haenge(text, escapes);
    }

    // The element begun, by its name; and the one ended, the one begun
    // last at its depth: its name is not looked at again.
    Element beginnt(const char *name)
    {
        return m_offen[size_t(Tiefe())] = element(name);
    }
    Element endet() const { return m_offen[size_t(Tiefe()) + 1]; }

    Texte &m_texte;

private:
    Utf16 m_utf16;
    std::array<Element, kMaxTiefe + 1> m_offen{};
};

// The shared strings, each cut as a cell is, kept in texte; at most
// kMaxZellen of them.
class TexteLeser : public GrosserTeilLeser
{
public:
    TexteLeser(unzFile zip, const Verzeichnis &v, const QString &name, Aufwand &aufwand, Texte &texte,
               QList<Stelle> &gemeinsam)
        : GrosserTeilLeser(zip, v, name, aufwand, texte)
        , m_gemeinsam(gemeinsam)
    {
        aufwand.teil = Teil::Texte;
    }

protected:
    void Beginn(const char *name, const char **) override
    {
        switch (beginnt(name)) {
        case Element::Si:
            m_text.leere();
            break;
        case Element::RPh:
            ++m_inPhonetik;
            break;
        case Element::T:
            m_inT = true;
            break;
        default:
            break;
        }
    }

    void Ende(const char *) override
    {
        const Element e = endet();
        if (e == Element::Si) {
            if (m_gemeinsam.size() >= kMaxZellen)
                return lehneAb(StringUtils::ErsetzeText(
                    QStringLiteral("The workbook holds more than ^1 shared strings, more than the import "
                                   "reads. Split it into smaller workbooks."),
                    zahl(kMaxZellen)));
            bool fehlt = false;
            const Stelle stelle = behalte(m_text.roh(), true, fehlt);
            if (!fehlt)
                m_gemeinsam << stelle;
        } else if (e == Element::RPh) {
            --m_inPhonetik;
        } else if (e == Element::T) {
            m_inT = false;
        }
    }

    void Text(const char *text, int laenge) override
    {
        if (m_inT && m_inPhonetik == 0)
            m_text.haenge(text, laenge);
    }

private:
    QList<Stelle> &m_gemeinsam;
    ZellText m_text;
    int m_inPhonetik = 0;
    bool m_inT = false;
};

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
class BlattLeser : public GrosserTeilLeser
{
public:
    BlattLeser(unzFile zip, const Verzeichnis &v, const QString &name, Aufwand &aufwand, Texte &texte,
               const QList<Stelle> &gemeinsam, Zellen &zellen)
        : GrosserTeilLeser(zip, v, name, aufwand, texte)
        , m_gemeinsam(gemeinsam)
        , m_zellen(zellen)
    {
        aufwand.teil = Teil::Blatt;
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

protected:
    void Beginn(const char *name, const char **attribute) override
    {
        switch (beginnt(name)) {
        case Element::C: {
            int z = 0;
            int s = 0;
            const char *r = Wert(attribute, "r");
            if (r && leseBezug(r, z, s)) {
                m_zeile = z;
                m_spalte = s;
            } else {
                ++m_spalte;
            }
            m_typ = typVon(Wert(attribute, "t"));
            m_wert.leere();
            m_inline.leere();
            break;
        }
        case Element::V:
            m_inV = true;
            break;
        case Element::Row: {
            bool ok = false;
            const char *r = Wert(attribute, "r");
            const int z = r ? QByteArrayView(r).toInt(&ok) : 0;
            // A row without a number follows the one before; past the
            // last row of a sheet the count stays put (a row numbered
            // 2147483647 has no follower in an int).
            m_zeile = ok && z >= 1 ? z - 1 : qMin(m_zeile, Excel::MaxZeilen) + 1;
            m_spalte = -1;
            break;
        }
        case Element::Is:
            m_inIs = true;
            break;
        case Element::T:
            m_inT = true;
            break;
        case Element::RPh:
            ++m_inPhonetik;
            break;
        default:
            break;
        }
    }

    void Text(const char *text, int laenge) override
    {
        if (m_inV)
            m_wert.haenge(text, laenge);
        else if (m_inIs && m_inT && m_inPhonetik == 0)
            m_inline.haenge(text, laenge);
    }

    void Ende(const char *) override
    {
        switch (endet()) {
        case Element::V:
            m_inV = false;
            break;
        case Element::C:
            behalteZelle();
            break;
        case Element::Is:
            m_inIs = false;
            break;
        case Element::T:
            m_inT = false;
            break;
        case Element::RPh:
            --m_inPhonetik;
            break;
        default:
            break;
        }
    }

private:
    // What a cell holds, by its attribute t.
    enum class Typ { Wert, Gemeinsam, Inline, Formeltext, Wahrheit };

    static Typ typVon(const char *t)
    {
        if (!t)
            return Typ::Wert;
        if (std::strcmp(t, "s") == 0)
            return Typ::Gemeinsam;
        if (std::strcmp(t, "inlineStr") == 0)
            return Typ::Inline;
        if (std::strcmp(t, "str") == 0)
            return Typ::Formeltext;
        if (std::strcmp(t, "b") == 0)
            return Typ::Wahrheit;
        return Typ::Wert;
    }

    // The text of the cell just ended: a shared string where it stands,
    // any other text appended to the kept texts (fehlt: the reader halted).
    Stelle zellText(bool &fehlt)
    {
        fehlt = false;
        switch (m_typ) {
        case Typ::Gemeinsam: {
            bool ok = false;
            const int i = m_wert.roh().trimmed().toInt(&ok);
            return ok && i >= 0 && i < m_gemeinsam.size() ? m_gemeinsam.at(i) : Stelle();
        }
        case Typ::Inline:
            return behalte(m_inline.roh(), true, fehlt);
        case Typ::Formeltext:
            return behalte(m_wert.roh(), true, fehlt);
        case Typ::Wahrheit: {
            const QByteArray w = m_wert.roh().trimmed();
            if (w.isEmpty())
                return Stelle();
            return behalte(w == "0" ? QByteArrayLiteral("FALSE") : QByteArrayLiteral("TRUE"), false, fehlt);
        }
        case Typ::Wert:
            break;
        }
        return behalte(m_wert.roh(), false, fehlt);
    }

    void behalteZelle()
    {
        if (m_zeile < 0 || m_spalte < 0 || m_spalte >= Excel::GeleseneSpalten)
            return;
        bool fehlt = false;
        const Stelle text = zellText(fehlt);
        if (fehlt || text.laenge == 0)
            return;
        // The first filled cell below the rows kept ends the reading: a
        // sheet of many rows of one cell each holds few cells, but the
        // import would read every row.
        if (m_zeile >= kMaxZeilen)
            return lehneAb(StringUtils::ErsetzeText(
                QStringLiteral("The sheet holds filled cells in the columns A to M below row ^1, more rows than the "
                               "import reads. Split it into smaller workbooks."),
                zahl(kMaxZeilen)));
        if (m_zellen.liste.size() >= kMaxZellen)
            return lehneAb(StringUtils::ErsetzeText(
                QStringLiteral("The sheet holds more than ^1 filled cells in the columns A to M (^2 full rows), "
                               "more than the import reads. Split it into smaller workbooks."),
                zahl(kMaxZellen), zahl(kMaxZellen / Excel::GeleseneSpalten)));
        const quint32 k = schluessel(m_zeile, m_spalte);
        m_zellen.geordnet =
            m_zellen.geordnet && (m_zellen.liste.isEmpty() || m_zellen.liste.constLast().schluessel < k);
        ExcelLeser::Zelle z;
        z.anfang = text.anfang;
        z.schluessel = k;
        z.laenge = text.laenge;
        z.schmal = text.schmal;
        m_zellen.liste.append(z);
        m_zellen.letzteZeile = qMax(m_zellen.letzteZeile, m_zeile + 1);
        m_zellen.letzteSpalte = qMax(m_zellen.letzteSpalte, m_spalte + 1);
    }

    const QList<Stelle> &m_gemeinsam;
    Zellen &m_zellen;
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
    return istEscape(text, i);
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

void ExcelLeser::PufferFrei::operator()(char *puffer) const
{
    ::munmap(puffer, TextStueck);
}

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
    if (!teile.gemeinsam.isEmpty()) {
        TexteLeser t(zip, verzeichnis, teile.gemeinsam, aufwand, texte, gemeinsam);
        if (!t.Lies() && !t.fehler().isEmpty())
            return misslungen(t.fehler());
    }
    Zellen zellen;
    BlattLeser b(zip, verzeichnis, teile.blatt, aufwand, texte, gemeinsam, zellen);
    if (!b.gefunden())
        return misslungen(QStringLiteral("The workbook's first sheet is missing."));
    if (!b.Lies())
        return misslungen(b.fehler());
    BlattLeser::ordne(zellen);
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
    const char *text = m_texte.at(it->anfang / TextStueck).get() + it->anfang % TextStueck;
    if (it->schmal)
        return QString::fromLatin1(text, it->laenge);
    QString s(it->laenge, Qt::Uninitialized);
    std::memcpy(s.data(), text, 2 * size_t(it->laenge));
    return s;
}
