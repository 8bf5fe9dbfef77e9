#pragma once

#include "output/Drucken.h"

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A page-sized paint device that records the texts drawn on it and draws
// nothing, so a test sees which text a print run put where, in which font,
// on which page. Fonts and widths are real: they come from the font files at
// the device's resolution (72 dpi unless given).
class AufnahmeFlaeche : public QPaintDevice
{
public:
    struct Text
    {
        int seite = 1;
        QString text;
        QPointF punkt; // start of the baseline
        QFont schrift;
    };

    AufnahmeFlaeche(int breite, int hoehe, int dpi = 72);
    ~AufnahmeFlaeche() override;

    QPaintEngine *paintEngine() const override;

    // A vector device (as a PDF page) or a raster one (the default).
    void SetzeVektor(bool vektor) { m_vektor = vektor; }
    bool Vektor() const { return m_vektor; }

    // Texts drawn from now on belong to the next page.
    void NeueSeite() { ++m_seite; }
    int Seite() const { return m_seite; }

    // Every piece as drawn (a text in several fonts comes in pieces).
    const QList<Text> &Stuecke() const { return m_texte; }
    // The texts of a page: the pieces that continue one another on one
    // baseline joined, in the order drawn.
    QList<Text> Texte(int seite) const;
    // Only the strings of Texte(seite).
    QStringList Strings(int seite) const;
    // The first text of the page that equals s; none when there is none.
    std::optional<Text> Finde(int seite, const QString &s) const;

    void Zeichne(const Text &t) { m_texte << t; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int m_breite;
    int m_hoehe;
    int m_dpi;
    int m_seite = 1;
    bool m_vektor = false;
    QList<Text> m_texte;
    mutable std::unique_ptr<QPaintEngine> m_engine;
};

// A print target on a recording surface: its painter carries the font given,
// NeueSeite moves to the next page.
class AufnahmeZiel : public Drucken::DruckZiel
{
public:
    AufnahmeZiel(int breite, int hoehe, const QFont &schrift, int dpi = 72);
    ~AufnahmeZiel() override;

    QPainter &Flaeche() override { return m_painter; }
    int ErsteSeite() const override { return m_erste; }
    int LetzteSeite() const override { return m_letzte; }
    bool NeueSeite() override;

    void SetzeBereich(int erste, int letzte)
    {
        m_erste = erste;
        m_letzte = letzte;
    }
    // Called at each page break before the next page starts.
    std::function<bool()> BeiNeueSeite;

    AufnahmeFlaeche &Geraet() { return m_geraet; }
    // Pages begun (1 before the first break).
    int Seiten() const { return m_geraet.Seite(); }

private:
    AufnahmeFlaeche m_geraet;
    QPainter m_painter;
    int m_erste = 1;
    int m_letzte = INT_MAX;
};
