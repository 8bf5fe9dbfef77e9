/*
 * Fills the shared pop-ups from the rows and selections that Hilfsroutinen computes, passing both
 * to TagPopup::rebuild, and reads a ListenFilter back from a set of pop-ups and a category
 * cascade.
 */
#include "HilfsroutinenPopups.h"

#include "KategorieKaskade.h"
#include "TagPopup.h"
#include "util/Hilfsroutinen.h"

#include <QFontDatabase>

#include <algorithm>

namespace Hilfsroutinen {

void ErstellePopErstellerTexte(TagPopup &popup, bool mitAendern)
{
    // -1 leaves no row selected.
    popup.rebuild(ErstellerZeilen(mitAendern), -1);
}

void ErstellePopSchriftArten(TagPopup &popup, const QString &schrift)
{
    const PopupZeilen zeilen = SchriftArtZeilen(QFontDatabase::families());
    popup.rebuild(zeilen, SchriftArtAuswahl(zeilen, schrift));
}

void ErstellePopSchriftGroessen(TagPopup &popup, int groesse, bool mitSystem)
{
    const PopupZeilen zeilen = SchriftGroessenZeilen(mitSystem);
    popup.rebuild(zeilen, SchriftGroesseAuswahl(zeilen, groesse, mitSystem));
}

ListenFilter FilterAusPopups(const TagPopup &art, const TagPopup &ersteller, const std::array<TagPopup *, 3> &stufen,
                             const KategorieKaskade &kaskade)
{
    ListenFilter f;
    // Index 0 is the empty row; the type is the row index itself.
    if (art.isEnabled() && art.currentIndex() > 0)
        f.art = art.currentIndex();
    if (ersteller.isEnabled() && ersteller.currentIndex() > 0)
        f.ersteller = std::max(ersteller.currentTag().toInt(), 0);
    for (int i = 0; i < 3; ++i) {
        const TagPopup *p = stufen[std::size_t(i)];
        if (p && p->isEnabled())
            f.stufe[std::size_t(i)] = ListenFilter::stufeAusIndex(p->currentIndex());
    }
    for (int ebene = 1; ebene <= 5; ++ebene)
        f.kategorie[std::size_t(ebene - 1)] = kaskade.Nummer(ebene);
    return f;
}

} // namespace Hilfsroutinen
