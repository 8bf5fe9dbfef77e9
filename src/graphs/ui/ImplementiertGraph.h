#pragma once

#include "Graphiken.h"

// The "Implemented" graph window.
class ImplementiertGraph : public Graphiken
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
