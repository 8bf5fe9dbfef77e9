#pragma once

#include <QString>

// Messages of the storage layer. Texts are written with "\n" line breaks.
namespace Meldung {

// The text with every "^P" replaced by the program's name "Mac-Vosket".
QString MitProgrammName(QString text);

// Shows the text (after MitProgrammName) in the message box.
void Zeige(const QString &text);

} // namespace Meldung
