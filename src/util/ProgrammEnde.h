#pragma once

#include <functional>

// Ending the program. A handler that must end the program asks for the end
// and returns at once: nothing after the request runs. The application then
// carries the end out once that handler has returned (Ereignisse::Spaeter):
// it closes the open windows, runs its quit sequence and leaves its event
// loop with the code. No exception is thrown on the way.
//
// Code that forces an end (nothing is to be saved) sets
// GlobaleDaten::ForceQuit first.
void ProgrammBeenden(int exitCode = 0);

namespace ProgrammEnde {

// Whether the end was asked for, and with which code. Later requests
// change nothing.
bool Angefordert();
int Code();

// How the application carries the end out; without it the request is only
// noted (a caller then looks at Angefordert).
void SetzeAusfuehrung(std::function<void(int exitCode)> beenden);

// Back to the state before any request (tests, and the application's own
// reset).
void Zuruecksetzen();

} // namespace ProgrammEnde
