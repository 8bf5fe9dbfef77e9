#pragma once

#include "StufenGraph.h"

// The "Created" graph window: one at a time.
class ErstelltGraph : public StufenGraph
{
    Q_OBJECT
public:
    // The open window of this kind, or a new one, shown at once.
    static ErstelltGraph *Instanz();
    // The open window, nullptr when none is open.
    static ErstelltGraph *Vorhanden();

private:
    ErstelltGraph();
};
