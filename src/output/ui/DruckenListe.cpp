#include "DruckenListe.h"

#include "DruckCUPS.h"
#include "DruckPDF.h"
#include "DruckSchritte.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "output/Drucken.h"
#include "output/PdfDokument.h"
#include "util/Prompts.h"
#include "util/ui/dclistbox.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace Drucken {

namespace {

// Printers may offer more; the list needs no more than this.
constexpr int hoechsteAufloesung = 600;

DruckListe druckListe(dclistbox *liste)
{
    return DruckListe(*liste->Modell(), liste->ColumnWidths());
}

QString druckSchriftArt()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    return v ? v->GetSchriftArtDrucker() : QStringLiteral("System");
}

// The printed list's font size; 0 or less stands for the default size.
int druckSchriftGroesse()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    const int groesse = v ? v->GetSchriftGroesseDrucker() : 0;
    return groesse > 0 ? groesse : StandardSchriftGroesse;
}

void druckeAufDrucker(dclistbox *liste, const QString &titel)
{
    QPrinter drucker(QPrinter::HighResolution);
    if (!FrageDrucker(drucker, hoechsteAufloesung))
        return;

    const DruckListe zeilen = druckListe(liste);
    // Device pixels per point; a printer below 72 dpi still draws at 1.
    const int skalierung = std::max(1, int(drucker.resolution() / 72.0));
    const int groesse = druckSchriftGroesse();
    const QFont schrift = Schrift(druckSchriftArt(), groesse * skalierung);
    DruckRandSkaliert = 5 * skalierung;
    LinkerRandSkaliert = 50 * skalierung;
    SpaltenAbstandSkaliert = 10 * skalierung;
    // Asked before the job starts, so that not even a blank sheet comes out.
    if (!ZeilePasst(drucker, schrift)) {
        Prompts::get().message(ZuKleinText());
        return;
    }
    QPainter g;
    if (!StarteDrucker(g, drucker))
        return;
    g.setFont(schrift);

    DruckerZiel ziel(drucker, g);
    // A printer that makes the copies itself gets the document once; else
    // each copy is a run of its own, starting on a new sheet.
    for (int kopie = 1; kopie <= (drucker.supportsMultipleCopies() ? 1 : drucker.copyCount()); ++kopie) {
        const Ende ende = DruckeDokument(zeilen, titel, skalierung, ziel, groesse);
        if (ende == Ende::ZuKlein || ende == Ende::Fehler) {
            drucker.abort();
            return;
        }
        if (ende == Ende::Abgebrochen)
            break;
    }
    // A page range beyond the list's pages: no sheet at all.
    if (!ziel.Gezeichnet()) {
        drucker.abort();
        return;
    }
    g.end();
}

void druckeMitCUPS(dclistbox *liste, const QString &titel)
{
    DruckCUPS dialog(liste->window());
    Prompts::get().modalDialog(dialog);
    QString papier;
    int faktor = 0, dpi = 0, breite = 0, hoehe = 0;
    const bool ok = dialog.GetWerte(papier, faktor, dpi, breite, hoehe, LinkerRandSkaliert, DruckRandSkaliert);
    if (!ok)
        return;

    QImage bild = SeitenBild(breite, hoehe);
    if (bild.isNull())
        return;
    bild.setDotsPerMeterX(qRound(dpi / 0.0254));
    bild.setDotsPerMeterY(qRound(dpi / 0.0254));
    const int groesse = druckSchriftGroesse();
    SpaltenAbstandSkaliert = 10 * faktor;

    CupsZiel ziel(papier, bild, Schrift(druckSchriftArt(), groesse * faktor));
    const Ende ende = DruckeDokument(druckListe(liste), titel, faktor, ziel, groesse);
    if (ende == Ende::Fertig || ende == Ende::Abgebrochen)
        ziel.SendeSeite();
}

} // namespace

void DruckeListe(dclistbox *liste, bool mitAuswahl, const QString &titel)
{
    if (!liste)
        return;
    if (IsDruckenPDF(false)) {
        DruckeListePDF(liste, mitAuswahl, titel, false);
        return;
    }
    if (IsDruckenCUPS())
        druckeMitCUPS(liste, titel);
    else
        druckeAufDrucker(liste, titel);
}

void ExportiereListePDF(dclistbox *liste, bool mitAuswahl, const QString &titel)
{
    DruckeListePDF(liste, mitAuswahl, titel, true);
}

void DruckeListePDF(dclistbox *liste, bool, const QString &titel, bool)
{
    if (!liste)
        return;
    DruckPDF dialog(liste->window());
    Prompts::get().modalDialog(dialog);
    QString papier, ausrichtung, schriftArt;
    int groesse = 0;
    const bool ok = dialog.GetWerte(papier, ausrichtung, schriftArt, groesse, LinkerRandSkaliert, DruckRandSkaliert);
    if (!ok)
        return;
    if (groesse <= 0)
        groesse = StandardSchriftGroesse;

    PdfDokument pdf(ausrichtung, papier);
    pdf.SetFont(schriftArt, QString(), groesse);
    SetzeInfoPDF(pdf, QString(), QString(), titel);
    SpaltenAbstandSkaliert = 10;
    pdf.AddPage();
    PdfZiel ziel(pdf);
    const Ende ende = DruckeDokument(druckListe(liste), titel, 1, ziel, groesse);
    if (ende == Ende::ZuKlein || ende == Ende::Fehler)
        return;

    // The pages are laid out before the file is named; stopping with Escape
    // keeps the pages laid out so far.
    const QString pfad = FragePDFDatei();
    if (pfad.isEmpty())
        return;
    SchreibePDF(pdf, pfad);
}

} // namespace Drucken
