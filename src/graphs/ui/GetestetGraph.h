#pragma once

#include "StufenGraph.h"

// The "Tested" graph window: one at a time.
class GetestetGraph : public StufenGraph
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
