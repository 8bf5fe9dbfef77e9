#pragma once

#include "StufenGraph.h"

// The "Implemented" graph window: one at a time.
class ImplementiertGraph : public StufenGraph
{
    Q_OBJECT
public:
    // The open window of this kind, or a new one, shown at once.
    static ImplementiertGraph *Instanz();
    // The open window, nullptr when none is open.
    static ImplementiertGraph *Vorhanden();

private:
    ImplementiertGraph();
};
