/*
 * Collects the steps that list printing shares: asking for and starting Qt's printer, its page
 * range and new sheets, a page picture, and choosing and writing the PDF file. Most failing steps
 * tell the user and return false or a null picture, so the caller can simply stop.
 */
#include "DruckSchritte.h"

#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/Papierformat.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Anbindung.h"
#include "output/PdfDokument.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace Drucken {

namespace {

void begrenzeAufloesung(QPrinter &drucker, int hoechsteAufloesung)
{
    if (drucker.resolution() > hoechsteAufloesung)
        drucker.setResolution(hoechsteAufloesung);
}

} // namespace

int DruckerZiel::ErsteSeite() const
{
    // fromPage 0 means no range was chosen, and printing then starts at page 1.
    return m_drucker.fromPage() > 0 ? m_drucker.fromPage() : 1;
}

int DruckerZiel::LetzteSeite() const
{
    // toPage 0 means no upper bound, so every page up to INT_MAX is allowed.
    return m_drucker.toPage() > 0 ? m_drucker.toPage() : INT_MAX;
}

bool DruckerZiel::NeueSeite()
{
    if (m_drucker.newPage())
        return true;
    Prompts::get().message(QStringLiteral("The printer did not take the next page."));
    return false;
}

bool FrageDrucker(QPrinter &drucker, int hoechsteAufloesung)
{
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get()) {
        // A stored page format that AusText does not accept leaves the printer's own layout in
        // place.
        if (const auto layout = Papierformat::AusText(v->GetPapierformat()))
            drucker.setPageLayout(*layout);
    }
    // The cap is applied before the dialog and again after it, because the dialog may raise the
    // resolution. For example, 1200 dpi becomes 600 for a list.
    begrenzeAufloesung(drucker, hoechsteAufloesung);
    if (!Prompts::get().printDialog(drucker))
        return false;
    begrenzeAufloesung(drucker, hoechsteAufloesung);
    return true;
}

bool StarteDrucker(QPainter &g, QPrinter &drucker)
{
    if (g.begin(&drucker))
        return true;
    Prompts::get().message(QStringLiteral("The printer could not be started."));
    return false;
}

QImage SeitenBild(int breite, int hoehe)
{
    // Sizes of 0 or below skip the allocation. A failed allocation is also null, and both cases
    // are reported with the two sizes.
    QImage bild = breite > 0 && hoehe > 0 ? QImage(breite, hoehe, QImage::Format_RGB32) : QImage();
    if (bild.isNull()) {
        Prompts::get().message(StringUtils::ErsetzeText(
            QStringLiteral("A page picture of ^1 x ^2 pixels cannot be made."), QString::number(breite),
            QString::number(hoehe)));
    }
    return bild;
}

QString FragePDFDatei()
{
    return Prompts::get().saveFile(QStringLiteral("Save as PDF"), QStringLiteral("Mac-Vosket.pdf"),
                                   QString::fromLatin1(FileTypes::pPDFDatei));
}

void SchreibePDF(PdfDokument &pdf, const QString &pfad)
{
    QString fehler;
    // On failure the path and error are reported and the file is not opened.
    if (!pdf.Output(pfad, &fehler)) {
        DialogHilfsroutinen::MeldeNichtGeschrieben(pfad, fehler);
        return;
    }
    Anbindung::ZeigeGeschriebeneDatei(pfad);
}

} // namespace Drucken
