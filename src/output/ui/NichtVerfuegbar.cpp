/*
 * Supplies the fixed text for an unavailable command and shows it through the prompts.
 */
#include "NichtVerfuegbar.h"

#include "util/Prompts.h"

namespace NichtVerfuegbar {

QString Text()
{
    return QStringLiteral("This function is not available in this version.");
}

void Melde()
{
    Prompts::get().message(Text());
}

} // namespace NichtVerfuegbar
