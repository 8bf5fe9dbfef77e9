#include "HilfsroutinenPopups.h"

#include "TagPopup.h"
#include "util/Hilfsroutinen.h"

#include <QFontDatabase>

namespace Hilfsroutinen {

void ErstellePopErstellerTexte(TagPopup &popup, bool mitAendern)
{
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

} // namespace Hilfsroutinen
