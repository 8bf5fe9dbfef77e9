#pragma once

// Ending the program ends the current handler at once: nothing after the
// request runs. ProgrammBeenden throws ProgrammEnde; the application catches
// it at the top (around the start-up and in its event dispatch), closes the
// windows, runs its quit sequence and leaves with the code.
//
// Code that forces an end (nothing is to be saved) sets
// GlobaleDaten::ForceQuit first.
struct ProgrammEnde
{
    int exitCode = 0;
};

[[noreturn]] void ProgrammBeenden(int exitCode = 0);
