/*
 * Records text drawing instead of rendering it. A private paint engine turns each text item a
 * QPainter draws into a Text entry, stamped with the device's current page, and ignores every
 * other drawing call. The device reports its size and resolution through metric, so font metrics
 * and layout behave as on a real page at the given dpi. Texte joins pieces that continue one
 * another on a baseline, and Strings and Finde search that joined list. AufnahmeZiel opens its
 * painter on the device in its constructor and ends it in its destructor.
 */
#include "AufnahmeFlaeche.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTextItem>

#include <cmath>

namespace {

class AufnahmeEngine : public QPaintEngine
{
public:
    explicit AufnahmeEngine(AufnahmeFlaeche *flaeche) : QPaintEngine(QPaintEngine::AllFeatures), m_flaeche(flaeche) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // Pdf for a vector device and User otherwise, so printing code that checks the engine type
    // sees a vector or raster target.
    Type type() const override { return m_flaeche->Vektor() ? QPaintEngine::Pdf : QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        AufnahmeFlaeche::Text t;
        // The page is read when the text is drawn, so texts drawn after NeueSeite land on the next
        // page.
        t.seite = m_flaeche->Seite();
        t.text = ti.text();
        t.punkt = p;
        t.schrift = ti.font();
        m_flaeche->Zeichne(t);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}

private:
    AufnahmeFlaeche *m_flaeche;
};

} // namespace

AufnahmeFlaeche::AufnahmeFlaeche(int breite, int hoehe, int dpi) : m_breite(breite), m_hoehe(hoehe), m_dpi(dpi) {}

AufnahmeFlaeche::~AufnahmeFlaeche() = default;

QPaintEngine *AufnahmeFlaeche::paintEngine() const
{
    // The engine is made on first request and owned by the device. The const_cast is needed
    // because paintEngine is const while the engine must append to m_texte.
    if (!m_engine)
        m_engine = std::make_unique<AufnahmeEngine>(const_cast<AufnahmeFlaeche *>(this));
    return m_engine.get();
}

int AufnahmeFlaeche::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return m_breite;
    case PdmHeight:
        return m_hoehe;
    case PdmWidthMM:
        // Truncated to whole millimetres: 595 at 72 dpi gives 595 * 25.4 / 72 = 209.9, so 209.
        return int(m_breite * 25.4 / m_dpi);
    case PdmHeightMM:
        return int(m_hoehe * 25.4 / m_dpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

QList<AufnahmeFlaeche::Text> AufnahmeFlaeche::Texte(int seite) const
{
    QList<Text> out;
    qreal ende = 0;
    for (const Text &t : m_texte) {
        if (t.seite != seite)
            continue;
        // The width is measured with this device, so it follows the device's dpi just as the drawn
        // text did.
        const qreal breite = QFontMetricsF(t.schrift, const_cast<AufnahmeFlaeche *>(this)).horizontalAdvance(t.text);
        // A piece is joined only when its baseline y is exactly equal and it starts within half a
        // unit of where the previous piece ended. Example: "ab" at x=10 with width 12 ends at 22,
        // so "c" at x=22.3 on the same y becomes "abc".
        if (!out.isEmpty() && out.last().punkt.y() == t.punkt.y() && std::abs(t.punkt.x() - ende) < 0.5) {
            out.last().text += t.text;
        } else {
            out << t;
        }
        // The end is updated for joined pieces too, so a run of three or more pieces joins into
        // one text.
        ende = t.punkt.x() + breite;
    }
    return out;
}

QStringList AufnahmeFlaeche::Strings(int seite) const
{
    QStringList out;
    for (const Text &t : Texte(seite))
        out << t.text;
    return out;
}

std::optional<AufnahmeFlaeche::Text> AufnahmeFlaeche::Finde(int seite, const QString &s) const
{
    for (const Text &t : Texte(seite)) {
        if (t.text == s)
            return t;
    }
    return std::nullopt;
}

AufnahmeZiel::AufnahmeZiel(int breite, int hoehe, const QFont &schrift, int dpi) : m_geraet(breite, hoehe, dpi)
{
    m_painter.begin(&m_geraet);
    m_painter.setFont(schrift);
}

AufnahmeZiel::~AufnahmeZiel()
{
    m_painter.end();
}

bool AufnahmeZiel::NeueSeite()
{
    // The callback can refuse the break; the page counter then stays where it is.
    if (BeiNeueSeite && !BeiNeueSeite())
        return false;
    m_geraet.NeueSeite();
    return true;
}
