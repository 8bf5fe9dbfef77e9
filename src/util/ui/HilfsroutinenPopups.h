#pragma once

#include <QString>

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

} // namespace Hilfsroutinen
