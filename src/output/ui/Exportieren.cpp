/*
 * Connects each export command of a list window to the writer of its format. The helper in the
 * anonymous namespace asks for the path, runs the writer inside a progress scope and reports a
 * failed write. Each command supplies the suggested name, the file type filter, the refresh rate
 * and a lambda that hands the list's model to its writer. The writer calls the per-row callback it
 * is given. That callback moves the progress window and, for HTML only, first processes pending
 * events. The clipboard command bypasses the helper entirely.
 */
#include "Exportieren.h"

#include "core/FileTypes.h"
#include "core/ui/Anbindung.h"
#include "output/ExportDatei.h"
#include "output/TextExport.h"
#include "util/Ereignisse.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using Schreiber = std::function<bool(const QString &pfad, const Exportieren::JeZeile &jeZeile, QString *fehler)>;

// Asks for the file and writes it under the progress window, which is
// redrawn after every (rate + 1)-th row. A cancelled dialog does nothing.
// Returns the file written, "" when none was.
QString exportiere(const QString &vorschlag, const char *dateiTyp, int rate, bool ereignisse,
                   const Schreiber &schreibe)
{
    const QString pfad =
        Prompts::get().saveFile(QStringLiteral("Export"), vorschlag, QString::fromLatin1(dateiTyp));
    if (pfad.isEmpty())
        return QString();
    QString fehler;
    bool ok = false;
    {
        // The inner block ends the scope's lifetime before any failure message is shown.
        Fortschritt::Scope fortschritt(QStringLiteral("Export file..."), 0);
        fortschritt.SetzeRefreshRate(rate);
        // The per-row callback captures the scope and the flag by reference, so it is valid only
        // while this call runs.
        ok = schreibe(
            pfad,
            [&] {
                if (ereignisse)
                    Ereignisse::Verarbeite();
                fortschritt.Bewege();
            },
            &fehler);
    }
    // The writer fills fehler, which goes into the message along with the path.
    if (!ok) {
        DialogHilfsroutinen::MeldeNichtGeschrieben(pfad, fehler);
        return QString();
    }
    return pfad;
}

} // namespace

namespace Exportieren {

void ExportiereDatei(dclistbox *liste)
{
    // Rate 50 redraws the progress window after every 51st row.
    exportiere(QStringLiteral("Exportfile.txt"), FileTypes::pTextDatei, 50, false,
               [liste](const QString &pfad, const JeZeile &jeZeile, QString *fehler) {
                   return SchreibeTextDatei(pfad, *liste->model(), jeZeile, fehler);
               });
}

void ExportiereXML(dclistbox *liste)
{
    exportiere(QStringLiteral("Exportfile.xml"), FileTypes::pXMLDatei, 50, false,
               [liste](const QString &pfad, const JeZeile &jeZeile, QString *fehler) {
                   return SchreibeXMLDatei(pfad, *liste->model(), jeZeile, fehler);
               });
}

void ExportiereHTML(dclistbox *liste)
{
    // The page is named after the list's window and shows its title.
    const QString titel = liste->window()->windowTitle();
    // Rate 1 with event processing redraws after every second row and keeps the window responsive
    // while the page is written.
    exportiere(titel + QStringLiteral(".html"), FileTypes::pHTMLDatei, 1, true,
               [liste, titel](const QString &pfad, const JeZeile &jeZeile, QString *fehler) {
                   return SchreibeHTMLDatei(pfad, *liste->model(), titel, jeZeile, fehler);
               });
}

void ExportiereExcel(dclistbox *liste)
{
    const QString pfad = exportiere(QStringLiteral("Exportfile.xlsx"), FileTypes::pExcelDatei, 50, false,
                                    [liste](const QString &pfad, const JeZeile &jeZeile, QString *fehler) {
                                        return SchreibeExcelDatei(pfad, *liste->model(), jeZeile, fehler);
                                    });
    // An empty path means the dialog was cancelled or the failure was already reported, so nothing
    // is opened.
    if (pfad.isEmpty())
        return;
    // The new sheet is shown in the desktop's program for workbooks.
    Anbindung::ZeigeGeschriebeneDatei(pfad);
}

void ExportiereClipboard(dclistbox *liste)
{
    // This command shows no file dialog and no progress window, and it reports no failure.
    QGuiApplication::clipboard()->setText(ClipboardText(*liste->model()));
}

} // namespace Exportieren
