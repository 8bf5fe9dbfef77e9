#pragma once

#include "core/ui/Menue.h"
#include "graphs/GraphZeichnung.h"

#include <QMainWindow>

class QPainter;

// The base of the stage graph windows: the counts of one bar chart, its
// drawing into any painter, and the output commands Print, Export "File..."
// (the picture) and Export "PDF...", which it enables while the window is
// in front. It has no controls of its own; the window on it brings them.
class Graphiken : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    // The counts and the drawing state of the chart.
    const GraphZeichnung &Graph() const { return m_graph; }
    // The chart's width at scale 1 as the window's last drawing kept it.
    int GraphikBreite() const { return m_graphikBreite; }

protected:
    explicit Graphiken(QWidget *parent = nullptr);

    // Draws the chart of the first anzahl counts (see GraphZeichnung).
    void ZeichneGraphik(int anzahl, bool jaehrlich, QPainter &g, int xOffset, int yOffset, double skalier);

    // The output commands; jaehrlich labels the periods as years.
    // Print: into a PDF file when the preferences say so, through the CUPS
    // commands when they say that, else on the printer; the window's chart
    // is drawn again afterwards.
    void Drucken(bool jaehrlich);
    // One page with the title, the chart fitted to it and the footer, as a
    // PDF file; settings and file name are asked first.
    void DruckePDF(bool jaehrlich);
    // Saves the chart as on screen, at scale 1 and from its top left
    // corner, as a picture file the user names.
    void ExportiereBild(bool jaehrlich);

    // Whether the output labels the periods as years: the view the window
    // shows when the command runs.
    virtual bool JaehrlichAnzeigen() const = 0;
    // Draws the window's chart again after an output drew elsewhere.
    virtual void NeuZeichnen() = 0;

    GraphZeichnung m_graph;
    int m_graphikBreite = 0;

private:
    void DruckeAufDrucker(bool jaehrlich);
    void DruckeCUPS(bool jaehrlich);
};
