#pragma once

#include "util/ListenFilter.h"

#include <QString>

#include <array>

class KategorieKaskade;
class TagPopup;

// The shared pop-ups filled from the rows Hilfsroutinen computes. Each
// rebuilds the pop-up silently (no change signal).
namespace Hilfsroutinen {

// Creator names: an empty row, the names that are set (each row's tag its
// creator number), with mitAendern a separator and "Change menu"
// (tag ErstellerAendernTag). No row is selected afterwards.
void ErstellePopErstellerTexte(TagPopup &popup, bool mitAendern);
// "System", a separator and the installed fonts; selects the given font
// (letter case ignored), else "System".
void ErstellePopSchriftArten(TagPopup &popup, const QString &schrift);
// The font sizes (with "System" first when asked); selects the given size,
// else "System" or "12".
void ErstellePopSchriftGroessen(TagPopup &popup, int groesse, bool mitSystem);

// The filter that a list's or a chart's pop-ups choose: type, creator (the
// creator number its row carries, never the row's position), the three
// later stages (a missing stage pop-up is skipped) and the category levels.
// A disabled pop-up or one on its empty row chooses nothing.
ListenFilter FilterAusPopups(const TagPopup &art, const TagPopup &ersteller, const std::array<TagPopup *, 3> &stufen,
                             const KategorieKaskade &kaskade);

} // namespace Hilfsroutinen
