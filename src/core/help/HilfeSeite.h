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
// The bounds, for a page of HTML in UTF-8:
//   - at most MaxSeite bytes (256 KiB);
//   - at most 10,000 elements (start tags);
//   - at most 100 elements open at once, not counting those the engine
//     closes by itself when the next one starts (p, li, dt, dd, tr, td,
//     th, thead, tbody, tfoot, caption): an element without its end tag
//     stays open to the end of the page;
//   - tables nested at most 4 deep;
//   - at most 200 pictures and 1,000 list items;
//   - at most 2 style sheets (<style> elements and <link>s), their rules
//     (each "{") at most 200 in the <style> elements.
// A style sheet the page links to is checked when it is loaded (MaxStil);
// a picture by its size in pixels (MaxBildSeite).
namespace HilfeSeite {

constexpr qint64 MaxSeite = qint64(256) << 10;
constexpr qint64 MaxStil = qint64(16) << 10;
constexpr int MaxStilRegeln = 200;
constexpr int MaxBildSeite = 4096;

// True when the viewer may show the page; otherwise false with the reason,
// a sentence for the user, in grund.
bool Pruefe(const QByteArray &html, QString *grund = nullptr);

// True for a style sheet the viewer may apply: at most MaxStil bytes and
// MaxStilRegeln rules.
bool PruefeStil(const QByteArray &css);

// The page the viewer shows in place of one it refuses: the reason, and
// that the help's other pages stay available.
QString Ersatz(const QString &grund);
// The page the viewer shows in place of a file outside the help.
QString Fremd();

} // namespace HilfeSeite
