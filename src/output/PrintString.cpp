/*
 * Draws one line of text at a point on any QPainter: left, right or centred, optionally shortened
 * to a width, and bold or not. Every public overload ends in drucke, which sets bold, turns line
 * breaks into blanks, shortens, works out the start from the whole-number width, draws, and then
 * clears bold again. Widths come from QFontMetricsF for the painter's font on the painter's
 * device, with the fraction dropped.
 */
#include "PrintString.h"

#include "util/StringUtils.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

namespace StringUtils {

namespace {

enum class Ausrichtung { Links, Rechts, Mitte };

QFontMetricsF metrik(QPainter &g)
{
    // Measuring on the painter's device rather than the screen makes widths match what is drawn
    // there, since font size in pixels depends on the device's resolution.
    return QFontMetricsF(g.font(), g.device());
}

// A PDF page keeps fractions of a unit; a raster device draws at whole pixels.
bool vektorSeite(QPainter &g)
{
    const QPaintEngine *e = g.paintEngine();
    // A painter with no engine (not begun) counts as a raster device.
    return e && e->type() == QPaintEngine::Pdf;
}

void setzeFett(QPainter &g, bool fett)
{
    QFont f = g.font();
    // The font is set again only when its boldness changes.
    if (f.bold() != fett) {
        f.setBold(fett);
        g.setFont(f);
    }
}

void drucke(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett,
            Ausrichtung ausrichtung)
{
    setzeFett(g, fett);
    const QString zeile = DruckZeile(text);
    // Shortening happens after line breaks become blanks, so the measured text is the text drawn.
    const QString gezeigt = kuerzen ? TextKuerzen(g, zeile, breite) : zeile;
    qreal start = x;
    if (ausrichtung == Ausrichtung::Rechts) {
        // StringWidth drops the fraction: a width of 40.7 gives 40, so the text starts at x - 40.
        start = x - StringWidth(g, gezeigt);
    } else if (ausrichtung == Ausrichtung::Mitte) {
        // Example: x = 100 and a width of 41 give 79.5, kept on a PDF page and made 79 on a raster
        // device.
        start = x - StringWidth(g, gezeigt) / 2.0;
        if (!vektorSeite(g))
            start = int(start);
    }
    // An empty text draws nothing, but bold is still cleared below.
    if (!gezeigt.isEmpty())
        g.drawText(QPointF(start, y), gezeigt);
    // Bold is cleared after every call, whatever fett was, so the next caller starts with a font
    // that is not bold.
    setzeFett(g, false);
}

} // namespace

void PrintStringLeft(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett)
{
    drucke(g, text, x, y, breite, kuerzen, fett, Ausrichtung::Links);
}

void PrintStringLeft(QPainter &g, const QString &text, int x, int y, int breite, bool fett)
{
    PrintStringLeft(g, text, x, y, breite, true, fett);
}

void PrintStringLeft(QPainter &g, const QString &text, int x, int y, bool fett)
{
    // Width 0 with kuerzen false: the text is never shortened.
    PrintStringLeft(g, text, x, y, 0, false, fett);
}

void PrintStringRight(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett)
{
    drucke(g, text, x, y, breite, kuerzen, fett, Ausrichtung::Rechts);
}

void PrintStringRight(QPainter &g, const QString &text, int x, int y, int breite, bool fett)
{
    PrintStringRight(g, text, x, y, breite, true, fett);
}

void PrintStringRight(QPainter &g, const QString &text, int x, int y, bool fett)
{
    PrintStringRight(g, text, x, y, 0, false, fett);
}

void PrintStringCenter(QPainter &g, const QString &text, int x, int y, int breite, bool kuerzen, bool fett)
{
    drucke(g, text, x, y, breite, kuerzen, fett, Ausrichtung::Mitte);
}

void PrintStringCenter(QPainter &g, const QString &text, int x, int y, int breite, bool fett)
{
    PrintStringCenter(g, text, x, y, breite, true, fett);
}

void PrintStringCenter(QPainter &g, const QString &text, int x, int y, bool fett)
{
    PrintStringCenter(g, text, x, y, 0, false, fett);
}

QString DruckZeile(const QString &text)
{
    QString zeile = text;
    for (QChar &c : zeile) {
        // Each character is replaced in place, so the length stays the same: CR LF becomes two
        // blanks.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return zeile;
}

QString TextKuerzen(QPainter &g, const QString &text, int breite)
{
    return StringUtils::TextKuerzen(metrik(g), text, breite);
}

int StringWidth(QPainter &g, const QString &text)
{
    return int(metrik(g).horizontalAdvance(text));
}

int TextHeight(QPainter &g)
{
    // The integer QFontMetrics is used here, so the height is already whole.
    return QFontMetrics(g.font(), g.device()).height();
}

} // namespace StringUtils
