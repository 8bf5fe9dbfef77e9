/*
 * Records one end request and its code, and runs the set executor later through
 * Ereignisse::Spaeter so that the requesting handler returns first.
 */
#include "ProgrammEnde.h"

#include "Ereignisse.h"

namespace {
bool g_angefordert = false;
int g_code = 0;
std::function<void(int)> g_ausfuehrung;
} // namespace

void ProgrammBeenden(int exitCode)
{
    if (g_angefordert)
        return;
    g_angefordert = true;
    g_code = exitCode;
    if (g_ausfuehrung) {
        Ereignisse::Spaeter([] {
            // Checked again when the deferred call runs: Zuruecksetzen or clearing the executor
            // before then drops the end.
            if (g_ausfuehrung && g_angefordert)
                g_ausfuehrung(g_code);
        });
    }
}

namespace ProgrammEnde {

bool Angefordert()
{
    return g_angefordert;
}

int Code()
{
    return g_code;
}

void SetzeAusfuehrung(std::function<void(int)> beenden)
{
    g_ausfuehrung = std::move(beenden);
}

void Zuruecksetzen()
{
    g_angefordert = false;
    g_code = 0;
}

} // namespace ProgrammEnde
