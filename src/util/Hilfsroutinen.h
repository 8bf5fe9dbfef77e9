#pragma once

#include <QString>

// General helpers shared by every window.
namespace Hilfsroutinen {

// The number of the operating system the program runs on (2 here); stored
// with the page setup so that one saved elsewhere is not used.
int GetTargetOS();

} // namespace Hilfsroutinen
