#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// What a help page may hold and load for the viewer to show it. The viewer's
// HTML engine (QTextDocument) spends time that grows with the square of some
// counts on a page (elements left open, pictures, style rules against
// elements, the items of one list), and doubles with every level of tables
// nested in tables: a page of a few hundred KB can hold it for minutes.
//
// Two things are bounded, each where the work happens:
//   - what the engine builds from the page's own text (its elements) is
//     checked in one pass before the page is shown or searched (Pruefe),
//     and the page is refused when it passes a bound;
//   - what the page loads (its style sheets and pictures, whatever tag,
//     attribute or rule asks for them) is counted by the document's loader
//     as it loads it (Quellen; core/help/HilfeDokument.h).
// The help's own pages stay far below each bound.
//
// The page is checked as the engine reads it. It is decoded as the engine
// decodes it (Text: a byte order mark, else a charset the page declares,
// else UTF-8), and the viewer hands the engine the very text it checked.
// Its tags are found as Qt's HTML parser finds them:
//   - every "<" starts a tag; white space after it is passed over, so
//     "< table>" and "<" line break "table>" are tables;
//   - "<!--" starts a comment up to the next "-->" (the rest of the page
//     when there is none); any other "<!" runs to the next ">";
//   - a tag's name runs up to white space, "<", ">", "=" or "/>", or is
//     quoted ("<'table'>"); it is lowercased as a whole after a reference
//     to a character by number is read as that character, whatever the
//     character ("<t&#97;ble>"; "&#8490;", the Kelvin sign, lowercases to
//     "k"), with the engine's reading of 128 to 159 as Windows Latin-1;
//   - attributes follow only after white space; a quoted value may hold
//     ">"; the tag ends at the next ">" after them, and a "/" anywhere
//     before that ">" closes the element at once ("<div / >");
//   - an end tag's name follows "</" at once ("</ div>" ends nothing).
// A reference by name ("&lt;") stays as written: the engine reads none of
// them as a letter or a digit, nor as anything that ends a name, so no
// name of an element the check counts is spelled with one; two names that
// differ only in such references may be one to the engine, and the check
// then keeps an element open that the engine closed (it counts more, never
// less).
// Elements open and close as the engine nests them: an element stays open
// until its end tag or the end tag of one around it, except that img, br,
// hr and meta never hold anything; a p or li directly in one of its kind
// ends that one; a table part outside its place ends the elements around
// it up to that place (td and th up to a tr, tr up to a table or its
// head, body or foot, those and caption up to a table, dd up to a dt or
// dl, dt up to a dl); and a td or tr outside any table gets a table (and
// a row) of its own. (The engine also ends the inline elements
// between two paragraphs; the check keeps them open, which counts more,
// never less.)
//
// The bounds of a page's text:
//   - at most MaxSeite bytes (256 KiB);
//   - at most 10,000 elements (start tags, and the tables and rows the
//     engine adds);
//   - at most 100 elements open at once;
//   - tables nested at most 4 deep;
//   - at most 200 img elements (each costs the engine time against the
//     others, loaded or not) and 1,000 list items;
//   - the rules of its <style> elements (each "{") at most 200 in all: the
//     engine reads a <style> element's rules again at every end tag that
//     comes while nothing else has started since, and each such reading
//     counts.
// The bounds of what a page loads (Quellen):
//   - at most MaxStile style sheets (2; a <link> or an "@import" of the
//     page or of a sheet it loads), each at most MaxStil bytes (16 KiB),
//     their rules at most MaxStilRegeln (200) together;
//   - at most MaxBilder pictures (200), each measured by the image it
//     decodes to (never by what its header says), at most MaxBildSeite
//     pixels a side, together at most MaxBildPunkte pixels (128 MiB).
namespace HilfeSeite {

constexpr qint64 MaxSeite = qint64(256) << 10;
constexpr qint64 MaxStil = qint64(16) << 10;
constexpr int MaxStile = 2;
constexpr int MaxStilRegeln = 200;
constexpr int MaxBilder = 200;
constexpr int MaxBildSeite = 4096;
// The pixels the pictures of one page may take together: twice a picture
// of the largest size, a few dozen screenshots. Decoded, a pixel takes 4
// bytes however small its file is.
constexpr qint64 MaxBildPunkte = qint64(2) * MaxBildSeite * MaxBildSeite;

// The text of a page as the viewer's engine decodes its bytes.
QString Text(const QByteArray &html);

// True when the viewer may show the page (its text, Text of the bytes of its
// file); otherwise false with the reason, a sentence for the user, in grund.
bool Pruefe(const QString &html, QString *grund = nullptr);

// What the check counts on a page's text, as the engine reads it.
struct Umfang
{
    int elemente = 0;
    int tiefe = 0;    // the most elements open at once
    int tabellen = 0; // the most tables open at once
    int bilder = 0;
    int listenpunkte = 0;
    int regeln = 0;
};
Umfang Zaehle(const QString &html);

// What one page loads, counted as the document loads it: every style sheet
// and picture the page asks for is handed here before the engine gets it.
// A resource past a bound of its own is refused alone (the page shows
// without it); once the page passes a bound of all it loads together, the
// page as a whole is refused (Abgelehnt) and nothing more is taken for it.
class Quellen
{
public:
    // A new page: nothing counted.
    void Neu() { *this = Quellen(); }

    // True, counting it, when the engine may apply the style sheet (the
    // bytes of its file, read up to MaxStil + 1); otherwise false with the
    // reason in grund.
    bool Stil(const QByteArray &css, QString *grund = nullptr);

    // The picture (the bytes of its file) decoded, counting it: at most the
    // page's pictures that are left are allocated for it, and it is measured
    // by the image it decodes to. A null image when it is refused, with the
    // reason in grund. A decode that fails counts the memory it took.
    QImage Bild(const QByteArray &datei, QString *grund = nullptr);

    // Why the page as a whole is refused; empty while it is not.
    QString Abgelehnt() const { return m_abgelehnt; }
    // The pixels the page's pictures have taken.
    qint64 Punkte() const { return m_punkte; }

private:
    bool Ablehnen(const QString &grund, QString *aussen);

    int m_stile = 0;
    int m_regeln = 0;
    int m_bilder = 0;
    qint64 m_punkte = 0;
    QString m_abgelehnt;
};
// The reason given when the pictures of a page pass MaxBildPunkte.
QString BilderZuGross();

// The page the viewer shows in place of one it refuses: the reason, and
// that the help's other pages stay available.
QString Ersatz(const QString &grund);
// The page the viewer shows in place of a file outside the help.
QString Fremd();

} // namespace HilfeSeite
