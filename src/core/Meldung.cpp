/*
 * Thin wrappers that put the program's name into a text and show it through the shared prompts.
 */
#include "Meldung.h"

#include "util/Prompts.h"
#include "util/StringUtils.h"

namespace Meldung {

QString MitProgrammName(QString text)
{
    return StringUtils::ErsetzeText(text);
}

void Zeige(const QString &text)
{
    Prompts::get().message(MitProgrammName(text));
}

} // namespace Meldung
