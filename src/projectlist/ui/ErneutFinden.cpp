/*
 * Runs FindeSuche::Suche over a dclistbox. SucheUndZeige feeds the search the list's row and
 * column counts, its cells and its "..." row test, then shows the row found. ErneutFinden reads
 * stored find parameters, corrects a column or row out of range, searches, and writes the
 * parameters back with the row found.
 */
#include "ErneutFinden.h"

#include "projectlist/FindeSuche.h"
#include "util/ui/dclistbox.h"

#include <QApplication>

namespace ErneutFinden {

int SucheUndZeige(dclistbox *liste, int spaltePosition, int vergleich, const QString &text, int ab,
                  bool markieren)
{
    if (!liste)
        return -1;
    // The callbacks capture the list pointer and are only used during the Suche call below.
    FindeSuche::Liste zeilen;
    zeilen.zeilen = liste->ListCount();
    zeilen.spalten = liste->ColumnCount();
    zeilen.zelle = [liste](int z, int s) { return liste->Cell(z, s); };
    zeilen.uebergehen = [liste](int z) { return liste->IstPunktzeile(z); };
    const int r = FindeSuche::Suche(zeilen, spaltePosition, vergleich, text, ab);
    if (r < 0)
        return -1;
    liste->SetListIndex(r);
    if (!markieren)
        liste->SetSelected(r, false);
    liste->ScrollToRow(r);
    return r;
}

QString ErneutFinden(dclistbox *liste, const QString &parameter)
{
    std::optional<FindeSuche::Parameter> p = FindeSuche::Parameter::Lese(parameter);
    if (!p || !liste) {
        QApplication::beep();
        return QString();
    }
    // A column stored for a list with more columns than this one falls back to searching every
    // column.
    if (FindeSuche::Spalte(p->spalte, liste->ColumnCount()) < 0)
        p->spalte = FindeSuche::AlleSpalten;
    // -1 means "before the first row", so any lower stored row starts at the top.
    if (p->zeile < -1)
        p->zeile = -1;
    const int r = SucheUndZeige(liste, p->spalte, p->vergleich, p->text, p->zeile, p->markieren);
    if (r < 0)
        QApplication::beep();
    // On failure r is -1, so the written parameters make the next call start at the top again.
    p->zeile = r;
    return p->Schreibe();
}

} // namespace ErneutFinden
