#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Bounds what one tag of an outside XML document may hold, before Qt's XML
// reader sees it.
//
// QXmlStreamReader compares each attribute of a start tag with every one
// before it, so one tag of 100,000 short attributes (a file of a few hundred
// KB) costs it tens of seconds; a bound on tokens or bytes does not catch
// that. The program's readers of outside XML (the workbook's parts, the help
// volume's contents and index, the XML import) hand every byte to a
// TagPruefer first and refuse the document once a tag passes a bound.
//
// A tag is what lies between "<" and its ">": start and end tags, processing
// instructions (the XML declaration) and declarations such as a document
// type (its internal subset included). Quoted values may hold ">" and "=";
// comments and CDATA sections are no tags and are passed over. Attributes
// are counted by their "=" outside quotes. The document may be UTF-8 (or
// any encoding that keeps ASCII as single bytes) or UTF-16 of either byte
// order, with or without its byte order mark. A document without a byte
// order mark that is not UTF-16 may name another encoding in its XML
// declaration ("UTF-7", an EBCDIC code page, "UTF-32"...), in which its
// tags need not show as ASCII bytes: the XML reader then decodes the whole
// document again in that encoding and reads on from where the declaration
// ended, and so does this check.
//
// The real tags of these documents hold a few attributes and well under a
// kilobyte; a long link target in a relationship may take a few KB.
class TagPruefer
{
public:
    static constexpr qsizetype kMaxBytes = 64 * 1024;
    static constexpr int kMaxAttribute = 256;

    enum class Verstoss { Keiner, ZuLang, ZuVieleAttribute };

    // Takes the next bytes of the document. False once a tag passed a bound
    // (here or earlier); the bytes after it are not looked at.
    bool Weiter(const char *daten, qsizetype anzahl);
    bool Weiter(const QByteArray &daten) { return Weiter(daten.constData(), daten.size()); }

    Verstoss verstoss() const { return m_verstoss; }
    // The bound that was passed, as a phrase for a message: "a tag of more
    // than 64 KB" or "a tag with more than 256 attributes"; "" when none.
    QString Beschreibung() const;

    // A whole document: "" when every tag keeps the bounds, else the
    // phrase of Beschreibung().
    static QString Pruefe(const QByteArray &dokument);

private:
    bool WeiterRoh(const char *daten, qsizetype anzahl);
    bool Einheiten(QStringView text);

    enum class Zustand {
        Text,        // outside any tag
        Oeffnung,    // after "<": what follows tells the kind
        Tag,         // within a start or end tag, a processing instruction or a declaration
        Wert,        // within a quoted value of a tag
        Kommentar,   // within "<!--" ... "-->"
        Cdata,       // within "<![CDATA[" ... "]]>"
    };

    bool Einheit(char16_t c);
    bool TagZeichen(char16_t c);
    void Oeffne();
    bool Verletzt(Verstoss v);
    void Ersetze(Zustand z);

    Zustand m_zustand = Zustand::Text;
    Verstoss m_verstoss = Verstoss::Keiner;
    // The bytes of the document seen so far decide its encoding.
    enum class Kodierung { Offen, Byte, Utf16Le, Utf16Be } m_kodierung = Kodierung::Offen;
    QByteArray m_anfang; // the first bytes while the encoding is open
    int m_halbeEinheit = -1;  // UTF-16: the first byte of a unit split between calls
    // After "<": the characters seen that may still start "!--" or "![CDATA[".
    char m_oeffnung[8] = {};
    int m_oeffnungLaenge = 0;
    // The closing sequence seen so far of a comment or CDATA section.
    int m_endeGesehen = 0;
    char16_t m_quote = 0;
    qsizetype m_tagBytes = 0;
    int m_attribute = 0;
    int m_klammern = 0;       // "[" open within a declaration (a document type's subset)
    // The first bytes, kept until it is known whether an XML declaration
    // names another encoding; then the decoder of that encoding and the
    // units of the document read again that are still to pass over.
    bool m_kopfOffen = true;
    QByteArray m_kopf;
    std::optional<QStringDecoder> m_decoder;
    qsizetype m_ueberspringen = 0;
};
