#pragma once

#include "StufenGraph.h"

// The "Documented" graph window: one at a time.
class DokumentiertGraph : public StufenGraph
{
    Q_OBJECT
public:
    // The open window of this kind, or a new one, shown at once.
    static DokumentiertGraph *Instanz();
    // The open window, nullptr when none is open.
    static DokumentiertGraph *Vorhanden();

private:
    DokumentiertGraph();
};
