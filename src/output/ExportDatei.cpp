/*
 * Writes a table model to text, XML, HTML or spreadsheet files. The first three hand a writer of
 * the whole content to schreibeGanz, which runs it through SichereDatei::Schreibe so that the
 * target is replaced only by a complete file. The spreadsheet path instead fills an ExcelTabelle
 * cell by cell and takes over its error text. A failure reaches the caller only through the
 * optional fehler pointer, and every failing branch returns false.
 */
#include "ExportDatei.h"

#include "ExcelTabelle.h"
#include "HTMLExport.h"
#include "TextExport.h"
#include "XMLExport.h"

#include "util/SichereDatei.h"

#include <QAbstractItemModel>

namespace {

// Stores the text only when the caller asked for a reason (fehler not null) and always yields
// false, so each failing branch can return it directly.
bool misslungen(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// The whole file through the program's checked writer; the export's writer
// itself cannot fail.
bool schreibeGanz(const QString &pfad, const std::function<void(QIODevice &)> &schreibe, QString *fehler)
{
    return SichereDatei::Schreibe(
        pfad,
        [&schreibe](QIODevice &ziel, QString &) {
            schreibe(ziel);
            return true;
        },
        fehler);
}

} // namespace

namespace Exportieren {

QString Zelle(const QAbstractItemModel &liste, int zeile, int spalte)
{
    return liste.data(liste.index(zeile, spalte), Qt::DisplayRole).toString();
}

QString Ueberschrift(const QAbstractItemModel &liste, int spalte)
{
    return liste.headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool SchreibeTextDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                       QString *fehler)
{
    return schreibeGanz(pfad, [&](QIODevice &d) { SchreibeText(d, liste, jeZeile); }, fehler);
}

bool SchreibeXMLDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                      QString *fehler)
{
    return schreibeGanz(pfad, [&](QIODevice &d) { SchreibeXML(d, liste, jeZeile); }, fehler);
}

bool SchreibeHTMLDatei(const QString &pfad, const QAbstractItemModel &liste, const QString &titel,
                       const JeZeile &jeZeile, QString *fehler)
{
    return schreibeGanz(pfad, [&](QIODevice &d) { SchreibeHTML(d, liste, titel, jeZeile); }, fehler);
}

bool SchreibeExcelDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                        QString *fehler)
{
    ExcelTabelle tabelle;
    if (!tabelle.ErstelleExcelTabelle(pfad))
        return misslungen(fehler, tabelle.Fehler());
    // The column count is taken once, but the row count is read again on every pass, because
    // jeZeile may let the event loop run between rows.
    const int spalten = liste.columnCount();
    for (int z = 0; z < liste.rowCount(); ++z) {
        for (int s = 0; s < spalten; ++s) {
            // Row z, column s becomes the cell of row z + 1, column s + 1. A text over 32,767
            // characters stops the export here, and the workbook is dropped with the table, so the
            // target stays untouched.
            if (!tabelle.SetzeExcelWert(z, s, Zelle(liste, z, s)))
                return misslungen(fehler, tabelle.Fehler());
        }
        if (jeZeile)
            jeZeile();
    }
    // Only Schliesse writes the workbook to the target, so any return before it leaves the target
    // as it was.
    if (!tabelle.Schliesse())
        return misslungen(fehler, tabelle.Fehler());
    return true;
}

} // namespace Exportieren
