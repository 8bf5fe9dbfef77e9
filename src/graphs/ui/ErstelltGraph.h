#pragma once

#include "Graphiken.h"

// The "Created" graph window.
class ErstelltGraph : public Graphiken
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
