#pragma once

#include "Graphiken.h"

// The "Tested" graph window.
class GetestetGraph : public Graphiken
{
    Q_OBJECT
public:
    // The open window of this kind, or a new one, shown at once.
    static GetestetGraph *Instanz();
    // The open window, nullptr when none is open.
    static GetestetGraph *Vorhanden();

private:
    GetestetGraph();
};
