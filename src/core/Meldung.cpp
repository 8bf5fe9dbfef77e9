#include "Meldung.h"

#include "util/Prompts.h"

namespace Meldung {

QString MitProgrammName(QString text)
{
    return text.replace(QStringLiteral("^P"), QStringLiteral("Mac-Vosket"));
}

void Zeige(const QString &text)
{
    Prompts::get().message(MitProgrammName(text));
}

} // namespace Meldung
