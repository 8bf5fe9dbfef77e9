#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>

struct XML_ParserStruct;

// The one parser of XML from outside the program: the workbook's parts, the
// XML import and the help volume's contents and index are read through it,
// each reader a subclass that takes the elements and texts as they are
// reported. It hands libexpat the bytes in slices of 64 KB as they come and
// counts the bounds in expat's callbacks, as expat reports what it read;
// the first bound passed stops expat at once (XML_StopParser). Nothing
// reads the bytes before expat: each bound is counted by the parser that
// does the work. expat's work grows with its input only (it does not
// compare an attribute with every other one of its tag), and its protection
// against entities that expand to far more than the document (the "billion
// laughs") is left on; a document type declaration is refused anyway, as
// soon as its start is reported.
//
// Bounds (Grenzen), each counted as expat reports:
//   - the attributes of one start tag, its namespace declarations among
//     them;
//   - the bytes of one tag: a start or end tag, a processing instruction,
//     the XML declaration;
//   - the elements open at once;
//   - the different names of the document (of its elements, of its
//     attributes and of its namespace prefixes, each name as written,
//     prefix and all: as expat keeps them, till the end of the document, a
//     hundred bytes and a few microseconds each), and their bytes. expat
//     keeps a new name in memory it allocates then, so the names of a start
//     tag are looked up only where expat allocated since the last tag
//     looked up;
//   - the bytes of one text (the character data between two pieces of
//     markup, CDATA sections and references included; white space before
//     and after the root element, which is not handed on) and of one
//     comment;
//   - what expat holds while a piece of markup is not yet whole: after each
//     slice it has the bytes from the end of what it last reported, and a
//     tag or comment still open after as many bytes as one text may take
//     is refused then, so its memory stays bounded even where the markup
//     never ends;
//   - optionally the tokens: start and end tags, texts, comments, processing
//     instructions and the XML declaration, each counting one (and, where
//     asked, each attribute);
//   - optionally the bytes of the document besides those the reader keeps,
//     looked at after each slice.
//
// Encodings: expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII itself.
// A document in UTF-32 (told by its first bytes as Qt's decoders tell them)
// or declaring another encoding that Qt's decoders know (windows-1252,
// macintosh, Shift_JIS, ...) is decoded with that decoder as it comes and
// given to expat as UTF-8, expat told to read UTF-8 whatever the document
// declares: an encoding read wrongly can only make the document fail to
// parse, the bounds are counted on what expat reads. A declared encoding no
// decoder knows ends the reading (Ausgang::Kodierung).
//
// Names come as expat gives them with namespaces: "uri" + kNamensraumTrenner
// + local name for a name in a namespace, followed by kNamensraumTrenner +
// prefix where the name is written with one; the local name alone
// otherwise (Lokal, MitNamensraum). Texts and attribute values are UTF-8.
class XmlStrom
{
public:
    struct Grenzen
    {
        int attribute = 256;
        qint64 tagBytes = 64 * 1024;
        int tiefe = 64;
        // The different names: a part of a workbook that a reader reads
        // uses a few dozen (the sheet of the list's own export 24), the XML
        // export 16, the help's contents 5. At the bound expat has spent
        // some 20 ms and 1 MB on them.
        int namen = 10000;
        qint64 namenBytes = 1 << 20;
        qint64 textBytes = 1 << 20;
        // 0: not counted.
        qint64 tokens = 0;
        // Each attribute counts as a token too.
        bool attributeAlsTokens = false;
        // The bytes of the document besides those the reader keeps
        // (Behalte); 0: not counted.
        qint64 uebrigBytes = 0;
    };

    enum class Grenze { Keine, Attribute, TagBytes, Tiefe, Namen, NamenBytes, TextBytes, Tokens, Uebrig };

    enum class Ausgang {
        Offen,     // still reading
        Gelesen,   // read to its end
        Grenze,    // a bound of Grenzen passed (grenze() tells which)
        Dtd,       // a document type declaration
        Kodierung, // an encoding no decoder knows (Kodierung() names it)
        Fehler,    // not well-formed (Fehlertext(), Zeile(), Spalte())
        Halt,      // stopped by the reader (Halt())
    };

    static constexpr char kNamensraumTrenner = '\x01';

    explicit XmlStrom(const Grenzen &grenzen);
    XmlStrom(const XmlStrom &) = delete;
    XmlStrom &operator=(const XmlStrom &) = delete;
    virtual ~XmlStrom();

    // Takes the next bytes of the document, letzte with its last ones (which
    // may be none). False once the reading has ended, by an error, a bound
    // or Halt; ausgang() then tells how. With letzte, true when the whole
    // document was read.
    bool Lese(const char *daten, qsizetype anzahl, bool letzte = false);
    bool LeseGanz(const QByteArray &dokument) { return Lese(dokument.constData(), dokument.size(), true); }

    Ausgang ausgang() const { return m_ausgang; }
    Grenze grenze() const { return m_grenze; }
    const Grenzen &grenzen() const { return m_grenzen; }
    // The bound passed as a phrase for a message ("a tag with more than 256
    // attributes"); "" when none was.
    QString GrenzText() const;
    // The encoding a document declared that no decoder knows.
    QString Kodierung() const { return m_kodierung; }
    // expat's reason for a document that is not well-formed.
    QString Fehlertext() const { return m_fehlertext; }
    // The document is not well-formed as its bytes ended before its markup
    // did: without an element, in an element, a tag or a character.
    bool ZuFrueh() const;
    // Where expat is, the line from 1, the column from 0: within a handler
    // at the event reported, after the reading at what ended it.
    qint64 Zeile() const;
    qint64 Spalte() const;

    // What was read so far: tokens, and the bytes given to expat up to the
    // event being reported (within a handler) or up to the end of the last
    // one (between slices).
    qint64 Tokens() const { return m_tokens; }
    qint64 Position() const;
    // The elements open: within Beginn the new one among them, within Ende
    // the one ended no longer.
    int Tiefe() const { return m_tiefe; }

    // The local part of a name as expat gives it (of a name written with a
    // prefix a copy, good till the next call in the thread); whether it is
    // in a namespace.
    static const char *Lokal(const char *name);
    static bool MitNamensraum(const char *name);
    // The value of the attribute of that name (without namespace) among
    // expat's attributes; nullptr when there is none.
    static const char *Wert(const char **attribute, const char *name);
    // Text or a value as expat gives it (UTF-8) as a string; a U+FEFF at
    // its start stays text (QString::fromUtf8 drops it as a byte order
    // mark).
    static QString Zeichen(const char *utf8, qsizetype laenge = -1);

protected:
    // A start tag: its name and its attributes as name, value, name, value,
    // ..., nullptr (namespace declarations not among them).
    virtual void Beginn(const char *name, const char **attribute);
    virtual void Ende(const char *name);
    // Character data, in pieces of whole characters: the pieces of one text
    // follow each other without another call between them.
    virtual void Text(const char *text, int laenge);

    // Ends the reading from a handler: nothing more is reported and Lese
    // returns false, ausgang() Halt.
    void Halt();
    // The reader keeps so many bytes of the document (Grenzen::uebrigBytes).
    void Behalte(qint64 bytes) { m_behalten += bytes; }

private:
    struct Expat;
    friend struct Expat;

    bool Erzeuge(const char *kodierung);
    bool Weiter(const char *daten, qsizetype anzahl, bool letzte);
    bool Gib(const char *daten, qsizetype anzahl, bool letzte);
    bool Umkodieren(const char *rest, qsizetype anzahl, bool letzte);
    bool OffenesMarkup();
    bool Endet(Ausgang ausgang, Grenze grenze = Grenze::Keine);
    bool Ereignis();
    bool Zaehle(qint64 anzahl = 1);
    bool Markup(qint64 bytes);

    Grenzen m_grenzen;
    XML_ParserStruct *m_parser = nullptr;
    Ausgang m_ausgang = Ausgang::Offen;
    Grenze m_grenze = Grenze::Keine;
    QString m_kodierung;
    QString m_fehlertext;
    int m_fehlerCode = 0;

    qint64 m_tokens = 0;
    int m_tiefe = 0;

    // The names met (XmlStrom.cpp), made anew with each parser, and what
    // expat had allocated when they were last looked up.
    struct Namen;
    std::unique_ptr<Namen> m_namen;
    quint64 m_allokationen = 0;
    int m_namensraeume = 0;
    bool m_imText = false;
    qint64 m_textBytes = 0;
    // The bytes given to expat, and those gathered for its next slice.
    qint64 m_gegeben = 0;
    qint64 m_behalten = 0;
    QByteArray m_vorrat;

    // The first bytes, until they tell the document's form.
    QByteArray m_kopf;
    // Until expat reports its first event the bytes it was given are kept:
    // the encoding the document declares may be one expat hands back, and
    // then they are read again, decoded.
    bool m_begonnen = false;
    QByteArray m_anfang;
    // The encoding expat handed back, while the reading starts again.
    QByteArray m_unbekannt;
    std::optional<QStringDecoder> m_decoder;
};
