#pragma once

#include "Graphiken.h"

// The "Documented" graph window.
class DokumentiertGraph : public Graphiken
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
