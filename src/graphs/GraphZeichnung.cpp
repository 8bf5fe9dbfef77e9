/*
 * Draws one bar chart through GraphZeichnung. SetzeWerte copies a count into the fixed array and
 * keeps its day. ZeichneGraphik takes the offset and scale and works out the value scale from the
 * counts. It then draws the y axis, the x axis and the bars, in that order. The y axis has to come
 * first because it sets m_nullHoehe, which the other two read.
 */
#include "GraphZeichnung.h"

#include "core/GlobaleDaten.h"
#include "output/PrintString.h"
#include "util/Clock.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

using GraphRechnung::Ganz;

namespace {

// The global colour when it is valid, else the given default.
QColor Farbe(const QColor &global, const QColor &vorgabe)
{
    return global.isValid() ? global : vorgabe;
}

QColor Schwarz()
{
    return Farbe(GlobaleDaten::Schwarz, QColor(0, 0, 0));
}

QColor HellGrau()
{
    return Farbe(GlobaleDaten::HellGrau, QColor(200, 200, 200));
}

// Pen width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
void SetzeFarbe(QPainter &g, const QColor &farbe)
{
    g.setPen(QPen(farbe, 0));
    g.setBrush(farbe);
}

} // namespace

void GraphZeichnung::SetzeWerte(const GraphWerte &werte)
{
    // At most MaxWerte (49) counts are kept; of 60 counts only the first 49 stay.
    GraphikAnzahl = std::min(int(werte.werte.size()), MaxWerte);
    for (int i = 0; i < GraphikAnzahl; ++i)
        GraphikWerte[std::size_t(i)] = werte.werte.at(i);
    GraphikStand = werte.stand;
}

// Chart units times the scale, made whole by Ganz; at scale 2, unit 66 becomes 132.
int GraphZeichnung::P(double einheiten) const
{
    return Ganz(einheiten * m_skalier);
}

int GraphZeichnung::GetGraphikBreite(int anzahl)
{
    Q_UNUSED(anzahl) // the callers have set GraphikAnzahl to it
    return GraphRechnung::GraphikBreite(GraphikAnzahl, m_skalier);
}

void GraphZeichnung::ZeichneGraphik(int anzahl, bool jaehrlich, QPainter &g, int xOffset, int yOffset,
                                    double skalier)
{
    // The offsets are negated, so positive offsets move the chart left and up.
    GraphikAnzahl = std::clamp(anzahl, 0, MaxWerte);
    m_xStart = -xOffset;
    m_yStart = -yOffset;
    m_istJaehrlich = jaehrlich;
    // A scale that is not finite or not positive becomes 0. The value scale is still worked out,
    // but nothing is drawn.
    m_skalier = std::isfinite(skalier) && skalier > 0 ? skalier : 0.0;
    m_skala = GraphRechnung::KalkWerte(GraphikWerte.data(), GraphikAnzahl);
    if (m_skalier <= 0)
        return;

    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    ZeichneYAchse(g);
    ZeichneXAchse(g);
    ZeichneWerte(g);
    g.restore();
    // After the restore the painter is left with a black pen and brush.
    SetzeFarbe(g, Schwarz());
}

void GraphZeichnung::ZeichneYAchse(QPainter &g)
{
    SetzeFarbe(g, Schwarz());
    g.drawLine(P(m_xStart + 66), P(m_yStart + 3), P(m_xStart + 66), P(m_yStart + 297));
    g.drawPolygon(QPolygon({QPoint(P(m_xStart + 66), P(m_yStart + 3)), QPoint(P(m_xStart + 63), P(m_yStart + 9)),
                            QPoint(P(m_xStart + 69), P(m_yStart + 9))}));

    const double hoehe = StringUtils::TextHeight(g);
    const int grenze = Ganz((60 + m_xStart) * m_skalier);
    // Stays at the top grid line (13 units down) when no grid line has the value 0.
    m_nullHoehe = m_yStart + 13;
    for (const GraphRechnung::YLinie &linie : GraphRechnung::YRaster(m_skala, m_yStart)) {
        SetzeFarbe(g, HellGrau());
        g.drawLine(P(m_xStart + 63), P(linie.y), P(m_xStart + 69 + m_skala.NettoBreite), P(linie.y));
        SetzeFarbe(g, Schwarz());
        g.drawLine(P(m_xStart + 63), P(linie.y), P(m_xStart + 69), P(linie.y));
        if (linie.wert == 0)
            m_nullHoehe = linie.y;
        // The label is right-aligned at unit 60 and lowered by a third of the text height, so it
        // sits on its grid line.
        StringUtils::PrintStringRight(g, linie.text, P(m_xStart + 60), P(Ganz(linie.y + hoehe / 3)), grenze, false);
    }
}

void GraphZeichnung::ZeichneXAchse(QPainter &g)
{
    SetzeFarbe(g, Schwarz());
    const int netto = m_skala.NettoBreite;
    g.drawLine(P(m_xStart + 63), P(m_nullHoehe), P(m_xStart + 66 + netto), P(m_nullHoehe));
    g.drawPolygon(QPolygon({QPoint(P(m_xStart + 66 + netto), P(m_nullHoehe - 3)),
                            QPoint(P(m_xStart + 72 + netto), P(m_nullHoehe)),
                            QPoint(P(m_xStart + 66 + netto), P(m_nullHoehe + 3))}));

    // Without a day for the counts, the labels count back from today.
    const QDate stand = GraphikStand.isValid() ? GraphikStand : Clock::today();
    const double hoehe = StringUtils::TextHeight(g);
    const int grenze = Ganz(40 * m_skalier);
    for (int i = 1; i <= GraphikAnzahl; ++i) {
        const int wert = GraphikWerte[std::size_t(i - 1)];
        // The label goes under the zero line for a non-negative count and above it for a negative
        // one, clear of a bar that hangs down.
        const int y = wert >= 0 ? Ganz(m_nullHoehe + 1.1 * hoehe) : Ganz(m_nullHoehe - hoehe / 3);
        // Centred at 93 + 50 (i - 1), the middle of the 40-unit bar that starts at 73 + 50 (i -
        // 1).
        StringUtils::PrintStringCenter(g, GraphRechnung::XBeschriftung(i, GraphikAnzahl, m_istJaehrlich, stand),
                                       P(m_xStart + 93 + 50 * (i - 1)), P(y), grenze, false);
    }
}

void GraphZeichnung::ZeichneWerte(QPainter &g)
{
    int x = 73;
    for (int i = 0; i < GraphikAnzahl; ++i, x += 50) {
        const int h = Ganz(GraphikWerte[std::size_t(i)] * m_skala.YSchrittweite);
        // A count that rounds to no height draws no bar.
        if (h == 0)
            continue;
        const int oben = h > 0 ? m_nullHoehe - h + 1 : m_nullHoehe;
        const QRect balken(P(m_xStart + x), P(oben), P(40), P(std::abs(h)));
        // At small scales P can round the width or height to 0.
        if (balken.width() <= 0 || balken.height() <= 0)
            continue;
        g.fillRect(balken, ZeichenFarbe);
        g.setPen(QPen(Schwarz(), 0));
        g.setBrush(Qt::NoBrush);
        // The outline is drawn one pixel in, because a rectangle drawn with a cosmetic pen reaches
        // one pixel further right and down than the filled one.
        g.drawRect(balken.adjusted(0, 0, -1, -1));
    }
}
