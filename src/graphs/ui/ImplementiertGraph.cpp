/*
 * Keeps one Implemented stage window behind a guarded pointer; a closed one awaiting deletion
 * counts as absent, so Instanz creates and shows a fresh window.
 */
#include "ImplementiertGraph.h"

#include <QPointer>

namespace {
QPointer<ImplementiertGraph> g_fenster;
}

ImplementiertGraph::ImplementiertGraph() : StufenGraph(GraphStufe::Implementiert)
{
}

ImplementiertGraph *ImplementiertGraph::Instanz()
{
    if (!Vorhanden()) {
        g_fenster = new ImplementiertGraph;
        g_fenster->show();
    }
    return g_fenster;
}

ImplementiertGraph *ImplementiertGraph::Vorhanden()
{
    return g_fenster && !g_fenster->IstGeschlossen() ? g_fenster.data() : nullptr;
}
