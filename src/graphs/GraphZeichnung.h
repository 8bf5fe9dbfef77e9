#pragma once

#include "GraphRechnung.h"
#include "GraphZaehlung.h"

#include <QColor>
#include <QDate>

#include <array>

class QPainter;

// One bar chart: its counts and the drawing of it into any QPainter (a
// window's canvas, a picture, a printer page, a PDF page) at an offset and a
// scale. Every position is worked out in chart units and only then
// multiplied by the scale and made whole, each coordinate, width and height
// on its own; so at scale 2 all of it doubles while the labels keep the
// painter's font.
//
// Layout in chart units for N periods: the y axis at x 66 from y 3 to 297,
// grid lines from 13 down over 265 units to the zero line, the x axis from
// 63 to the arrowhead ending at 72 + 50 N, bar i (from 1) 40 wide at
// x 73 + 50 (i - 1), the labels in the painter's current font.
class GraphZeichnung
{
public:
    static constexpr int MaxWerte = 49;
    static constexpr int Hoehe = 300;

    // --- the counts ---
    std::array<int, MaxWerte> GraphikWerte{};
    int GraphikAnzahl = 0;
    // The day the counts were made for: the x labels count back from it
    // (today while nothing has been counted).
    QDate GraphikStand;
    QColor ZeichenFarbe = QColor(0, 0, 0);

    // Keeps the counts of a count (at most MaxWerte; later ones are dropped).
    void SetzeWerte(const GraphWerte &werte);

    // Draws the whole chart of the first anzahl counts: y axis with its grid
    // and labels, x axis with one label per column, the bars. No background.
    // xOffset and yOffset (chart units) shift it left and up; a scale that
    // is not a positive number draws nothing.
    void ZeichneGraphik(int anzahl, bool jaehrlich, QPainter &g, int xOffset, int yOffset, double skalier);
    // The chart's width in device pixels at the scale of the last drawing.
    int GetGraphikBreite(int anzahl);

    // --- the state of the last drawing ---
    const GraphRechnung::Skala &Skala() const { return m_skala; }
    int NullHoehe() const { return m_nullHoehe; }
    double Skalier() const { return m_skalier; }
    bool IstJaehrlich() const { return m_istJaehrlich; }

private:
    int P(double einheiten) const;
    void ZeichneYAchse(QPainter &g);
    void ZeichneXAchse(QPainter &g);
    void ZeichneWerte(QPainter &g);

    GraphRechnung::Skala m_skala;
    int m_nullHoehe = 0;
    double m_skalier = 0;
    int m_xStart = 0;
    int m_yStart = 0;
    bool m_istJaehrlich = false;
};
