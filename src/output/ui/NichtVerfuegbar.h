#pragma once

#include <QString>

// The text shown for an output or import command this version lacks.
namespace NichtVerfuegbar {

QString Text();
// Shows the text (through the prompts).
void Melde();

} // namespace NichtVerfuegbar
