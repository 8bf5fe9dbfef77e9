#include "Graphiken.h"

#include "output/Drucken.h"
#include "output/PdfDokument.h"
#include "output/PrintString.h"
#include "output/ui/DruckCUPS.h"
#include "output/ui/DruckPDF.h"
#include "output/ui/DruckSchritte.h"
#include "util/Prompts.h"
#include "util/SichereBild.h"
#include "util/StringUtils.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>

namespace {

using GraphRechnung::Ganz;

// The printer draws at most one unit per point.
constexpr int kDruckerAufloesung = 72;

// The picture format of a file name: its extension when Qt writes that
// format, else PNG.
QByteArray BildFormat(const QString &pfad)
{
    const QByteArray endung = QFileInfo(pfad).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(endung) ? endung : QByteArray("png");
}

} // namespace

Graphiken::Graphiken(QWidget *parent) : QMainWindow(parent)
{
    BindeMenue({
        {Befehl::AblageDrucken, [this] { Drucken(JaehrlichAnzeigen()); return false; }},
        {Befehl::ExportierenDatei, [this] { ExportiereBild(JaehrlichAnzeigen()); return false; }},
        {Befehl::ExportierenPDF, [this] { DruckePDF(JaehrlichAnzeigen()); return false; }},
    });
}

void Graphiken::ZeichneGraphik(int anzahl, bool jaehrlich, QPainter &g, int xOffset, int yOffset, double skalier)
{
    m_graph.ZeichneGraphik(anzahl, jaehrlich, g, xOffset, yOffset, skalier);
}

void Graphiken::Drucken(bool jaehrlich)
{
    if (::Drucken::IsDruckenPDF(false))
        DruckePDF(jaehrlich);
    else if (::Drucken::IsDruckenCUPS())
        DruckeCUPS(jaehrlich);
    else
        DruckeAufDrucker(jaehrlich);
    // The chart is drawn on screen again, at scale 1.
    NeuZeichnen();
}

void Graphiken::DruckeAufDrucker(bool jaehrlich)
{
    QPrinter drucker(QPrinter::HighResolution);
    if (!::Drucken::FrageDrucker(drucker, kDruckerAufloesung))
        return;
    // Every copy on a sheet of its own: a printer that makes the copies
    // itself gets the page once, else each copy is a page of its own.
    const int kopien = drucker.supportsMultipleCopies() ? 1 : std::max(1, drucker.copyCount());
    QPainter g;
    if (!::Drucken::StarteDrucker(g, drucker))
        return;
    ::Drucken::DruckerZiel ziel(drucker, g);
    const int hoehe = StringUtils::TextHeight(g);
    const double skala =
        GraphRechnung::SeitenSkala(g.device()->width(), g.device()->height(), m_graphikBreite, hoehe, 10);
    for (int kopie = 1; kopie <= kopien; ++kopie) {
        if (kopie > 1 && !ziel.NeueSeite())
            break;
        ::Drucken::DruckeRahmen(1, windowTitle(), g, 50, 5);
        if (skala > 0)
            ZeichneGraphik(m_graph.GraphikAnzahl, jaehrlich, g, 0, Ganz(-3 * hoehe / skala), skala);
    }
    g.end();
}

void Graphiken::DruckeCUPS(bool jaehrlich)
{
    DruckCUPS dialog(this);
    Prompts::get().modalDialog(dialog);
    QString papier;
    int breite = 0;
    int hoehe = 0;
    if (!dialog.GetWerte(papier, breite, hoehe))
        return;
    QImage bild = ::Drucken::SeitenBild(breite, hoehe);
    if (bild.isNull())
        return;
    bild.fill(Qt::white);
    {
        QPainter g(&bild);
        const int zeile = StringUtils::TextHeight(g);
        const double skala = GraphRechnung::SeitenSkala(breite, hoehe, m_graphikBreite, zeile, 10);
        ::Drucken::DruckeRahmen(1, windowTitle(), g, 50, 5);
        if (skala > 0)
            ZeichneGraphik(m_graph.GraphikAnzahl, jaehrlich, g, 0, Ganz(-3 * zeile / skala), skala);
    }
    ::Drucken::DruckeSeiteCUPS(papier, bild);
}

void Graphiken::DruckePDF(bool jaehrlich)
{
    DruckPDF dialog(this);
    dialog.DisableBorder();
    Prompts::get().modalDialog(dialog);
    QString papier;
    QString ausrichtung;
    QString schrift;
    int groesse = 0;
    int links = 0;
    int rand = 0;
    if (!dialog.GetWerte(papier, ausrichtung, schrift, groesse, links, rand))
        return;
    // The file is named before the document is made.
    const QString pfad = ::Drucken::FragePDFDatei();
    if (pfad.isEmpty())
        return;

    // One page in points; the chart's lines and labels stay lines and text.
    PdfDokument pdf(ausrichtung, papier);
    pdf.SetFont(schrift, QString(), groesse);
    ::Drucken::SetzeInfoPDF(pdf, QString(), QString(), windowTitle());
    pdf.AddPage();
    QPainter &g = pdf.Painter();
    const int zeile = StringUtils::TextHeight(g);
    const double skala = GraphRechnung::SeitenSkala(pdf.GetWidth(), pdf.GetHeight(), m_graphikBreite, zeile, 12);
    ::Drucken::DruckeRahmen(1, windowTitle(), g, Ganz(50 * skala), Ganz(5 * skala));
    if (skala > 0)
        ZeichneGraphik(m_graph.GraphikAnzahl, jaehrlich, g, 0, Ganz(-6 * zeile / skala), skala);
    ::Drucken::SchreibePDF(pdf, pfad);
}

void Graphiken::ExportiereBild(bool jaehrlich)
{
    if (m_graphikBreite <= 0)
        return;
    // A new picture holds whatever memory it got: white first.
    QImage bild(m_graphikBreite, GraphZeichnung::Hoehe, QImage::Format_RGB32);
    if (bild.isNull())
        return;
    bild.fill(Qt::white);
    {
        QPainter g(&bild);
        ZeichneGraphik(m_graph.GraphikAnzahl, jaehrlich, g, 0, 0, 1.0);
    }
    const QString pfad = Prompts::get().saveFile(QStringLiteral("Export picture"),
                                                 windowTitle() + QStringLiteral(".png"), QString());
    if (pfad.isEmpty())
        return;
    // Written under a temporary name and renamed when complete; a disk that
    // refuses the bytes is reported with its reason.
    const QByteArray format = BildFormat(pfad);
    QString fehler;
    const bool ok = SichereDatei::SchreibeBild(pfad, bild, format, &fehler);
    if (!ok)
        DialogHilfsroutinen::MeldeNichtGeschrieben(pfad, fehler);
}
