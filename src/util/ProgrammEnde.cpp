#include "ProgrammEnde.h"

void ProgrammBeenden(int exitCode)
{
    throw ProgrammEnde{exitCode};
}
