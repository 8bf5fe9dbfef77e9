/*
 * Keeps one installed progress display, with a do-nothing display as the fallback, and a scope
 * that shows the display when it is built and closes it only once.
 */
#include "Fortschritt.h"

namespace Fortschritt {

namespace {
Anzeige *g_anzeige = nullptr;
}

Anzeige &Get()
{
    static Anzeige nichts;
    return g_anzeige ? *g_anzeige : nichts;
}

void Installiere(Anzeige *anzeige)
{
    g_anzeige = anzeige;
}

Scope::Scope(const QString &text, int maximum)
{
    Get().Zeige();
    Get().SetzeStart(text, maximum);
}

Scope::~Scope()
{
    Schliesse();
}

void Scope::Schliesse()
{
    if (!m_offen)
        return;
    m_offen = false;
    Get().Schliesse();
}

} // namespace Fortschritt
