#pragma once

#include "output/Drucken.h"

#include <QString>

class PdfDokument;
class QImage;
class QPainter;
class QPrinter;

// The steps that a printed list (DruckenListe.h) and a printed graph window
// take alike: the printer with its dialog, a CUPS page picture, the PDF file.
namespace Drucken {

// The pages of Qt's printer, in the page range chosen in its dialog.
class DruckerZiel : public DruckZiel
{
public:
    DruckerZiel(QPrinter &drucker, QPainter &painter) : m_drucker(drucker), m_painter(painter) {}
    QPainter &Flaeche() override { return m_painter; }
    int ErsteSeite() const override;
    int LetzteSeite() const override;
    // A new sheet; when the printer does not take it, says so.
    bool NeueSeite() override;

private:
    QPrinter &m_drucker;
    QPainter &m_painter;
};

// Qt's print dialog for the printer on the stored page setup (preferences),
// its resolution capped at hoechsteAufloesung dpi before and after the
// dialog. False when the user cancelled.
bool FrageDrucker(QPrinter &drucker, int hoechsteAufloesung);
// Begins the painter on the printer; says so and returns false when the
// printer could not be started.
bool StarteDrucker(QPainter &g, QPrinter &drucker);

// A page picture of breite x hoehe pixels (RGB32, not cleared); when it
// cannot be made, says so and returns a null picture.
QImage SeitenBild(int breite, int hoehe);

// Asks for the PDF file ("Save as PDF", "Mac-Vosket.pdf" proposed); empty
// when the user cancelled.
QString FragePDFDatei();
// Writes the document to pfad and opens the file (when no program can be
// started to show it, says so); a file that could not be written is
// reported and not opened.
void SchreibePDF(PdfDokument &pdf, const QString &pfad);

} // namespace Drucken
