#pragma once

#include <QString>

// The program's own version, from the build (CMake's project version).
namespace Version {
int majorNumber();
int minorNumber();
int patchNumber();
// "major.minor", and ".patch" when the fix level is 1 or more.
QString text();
} // namespace Version
