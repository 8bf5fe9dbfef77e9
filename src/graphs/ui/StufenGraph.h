#pragma once

#include "Graphiken.h"
#include "GraphVariante.h"

#include <array>

class KategorieKaskade;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class TagPopup;
class GraphAnzeige;
class GraphInhalt;

// A stage graph window: counts per month or year the items that reached
// its stage, under the filters view, type, creator, the other stages and
// five category levels, and shows the bar chart on a scrolling canvas. One
// class serves all four stages through their GraphVariante.
//
// The window counts only when asked (Aktualisiere: the Graphic menu, the
// application's refresh, its Update button). A changed filter marks the
// chart out of date: the note "Bitte aktualisieren", Update enabled, the
// Close button disabled; choosing the counted rows again undoes that.
//
// Under its window key it keeps place and size, the open flag and the
// chosen rows: 1 view, 2 type, 3..5 the stages it has, 6..10 the
// categories, 12 the creator.
//
// Sizes are those of the content area under the menu bar: 825 x 415 as
// built, at least 825 x 295; once a chart is drawn at most as wide as the
// chart + 15 (at least 825) and 435 high.
class StufenGraph : public Graphiken
{
    Q_OBJECT
public:
    // Positions of the pop-ups: view, type, creator, Implementiert,
    // Dokumentiert, Getestet, categories 1..5 (a stage the window has no
    // pop-up for stays 0).
    using Positionen = std::array<int, 11>;

    QString FensterKey() const { return QLatin1String(m_variante.key); }
    // Closed windows wait only for their deletion.
    bool IstGeschlossen() const { return m_geschlossen; }

    // Counts with the pop-ups as they stand and draws the chart.
    void Aktualisiere();

    // The size limits of the content area (see above).
    int MaxWidth() const;
    int MaxHeight() const;
    // The rows the chart was last counted with.
    const Positionen &Letzt() const { return m_letzt; }
    Positionen AktuellePositionen() const;
    // What the pop-ups choose now.
    ListenFilter Filter() const;
    // The five category pop-ups.
    KategorieKaskade *Kaskade() const { return m_kaskade; }

protected:
    explicit StufenGraph(GraphStufe stufe);

    bool JaehrlichAnzeigen() const override;
    void NeuZeichnen() override;

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class GraphAnzeige;

    void ErstelleControls();
    void PlatziereControls();
    void Oeffne();
    int MenueHoehe() const;

    void BerechneGraphik();
    void DimAktualisiere();
    // After a count, a resize or a scroll: brings the chart's width, the
    // window's size limits, the scroll ranges and the note up to date and
    // has the canvas painted again. While a count runs the canvas stays
    // white and both scroll bars go to 0.
    void Zeichnen();
    bool Zaehlt() const;
    void MaleAnzeige(QPainter &g);
    void Scrollt();

    void LadeWerte();
    void SpeichereWerte();
    TagPopup *StufenPopup(int stufe) const;

    const GraphVariante &m_variante;
    GraphInhalt *m_inhalt = nullptr;
    TagPopup *m_ansicht = nullptr;
    TagPopup *m_art = nullptr;
    TagPopup *m_ersteller = nullptr;
    std::array<TagPopup *, 3> m_stufen{}; // by stage; nullptr for the own one
    std::array<TagPopup *, 5> m_kategorie{};
    KategorieKaskade *m_kaskade = nullptr;
    QPushButton *m_aktualisieren = nullptr;
    QPushButton *m_schliessen = nullptr;
    QProgressBar *m_inArbeit = nullptr;
    QTimer *m_warteCursorTimer = nullptr;
    QFrame *m_farbVorgabe = nullptr;
    GraphAnzeige *m_anzeige = nullptr;
    QLabel *m_hinweis = nullptr;
    QScrollBar *m_scrollVert = nullptr;
    QScrollBar *m_scrollHori = nullptr;
    QFrame *m_trennlinie = nullptr;

    Positionen m_letzt{};
    bool m_geschlossen = false;
};
