#pragma once

#include <QByteArray>
#include <QString>

// What a help page may hold for the viewer to show it. The viewer's HTML
// engine (QTextDocument) spends time that grows with the square of some
// counts on a page (elements left open, pictures, style rules against
// elements, the items of one list), and doubles with every level of tables
// nested in tables: a page of a few hundred KB can hold it for minutes. A page is
// therefore checked in one pass before it is shown or searched, and refused
// when it passes a bound; the help's own pages stay far below each.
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
//     quoted ("<'table'>"); letter case is ignored, and a reference to a
//     character by number is read as that character ("<t&#97;ble>");
//   - attributes follow only after white space; a quoted value may hold
//     ">"; the tag ends at the next ">" after them, and a "/" anywhere
//     before that ">" closes the element at once ("<div / >");
//   - an end tag's name follows "</" at once ("</ div>" ends nothing).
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
// The bounds, for a page of HTML:
//   - at most MaxSeite bytes (256 KiB);
//   - at most 10,000 elements (start tags, and the tables and rows the
//     engine adds);
//   - at most 100 elements open at once;
//   - tables nested at most 4 deep;
//   - at most 200 pictures and 1,000 list items;
//   - at most 2 style sheets (<style> and <link> elements, and the
//     "@import" rules of the <style> elements), their rules (each "{") at
//     most 200 in all: the engine reads a <style> element's rules again at
//     every end tag that comes while nothing else has started since, and
//     each such reading counts.
// A style sheet the page links to is checked when it is loaded (MaxStil);
// the pictures when they are loaded (Bilder).
namespace HilfeSeite {

constexpr qint64 MaxSeite = qint64(256) << 10;
constexpr qint64 MaxStil = qint64(16) << 10;
constexpr int MaxStilRegeln = 200;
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
    int stile = 0;
    int regeln = 0;
};
Umfang Zaehle(const QString &html);

// True for a style sheet the viewer may apply: at most MaxStil bytes and
// MaxStilRegeln rules, and no "@import" of further sheets.
bool PruefeStil(const QByteArray &css);

// The pictures the viewer decodes for one page. Each picture's size is read
// from its header before it is decoded: a picture whose size cannot be read
// or whose side is longer than MaxBildSeite is not shown, and once the
// page's pictures would take more than MaxBildPunkte pixels together, no
// further one is.
class Bilder
{
public:
    // A new page: nothing counted.
    void Neu()
    {
        m_punkte = 0;
        m_voll = false;
    }
    // True, counting it, when the picture (the bytes of its file) may be
    // decoded for the page; otherwise false with the reason in grund.
    bool Nimm(const QByteArray &bild, QString *grund = nullptr);
    // True once a picture was refused because the page's pictures together
    // passed MaxBildPunkte.
    bool Voll() const { return m_voll; }
    qint64 Punkte() const { return m_punkte; }

private:
    qint64 m_punkte = 0;
    bool m_voll = false;
};
// The reason given when the pictures of a page pass MaxBildPunkte.
QString BilderZuGross();

// The page the viewer shows in place of one it refuses: the reason, and
// that the help's other pages stay available.
QString Ersatz(const QString &grund);
// The page the viewer shows in place of a file outside the help.
QString Fremd();

} // namespace HilfeSeite
