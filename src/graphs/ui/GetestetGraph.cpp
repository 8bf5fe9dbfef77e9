/*
 * Holds at most one open tested-stage graph window, which Instanz makes and shows on demand.
 */
#include "GetestetGraph.h"

#include <QPointer>

namespace {
QPointer<GetestetGraph> g_fenster;
}

GetestetGraph::GetestetGraph() : StufenGraph(GraphStufe::Getestet)
{
}

GetestetGraph *GetestetGraph::Instanz()
{
    if (!Vorhanden()) {
        g_fenster = new GetestetGraph;
        g_fenster->show();
    }
    return g_fenster;
}

GetestetGraph *GetestetGraph::Vorhanden()
{
    // Yields nullptr when the window was deleted or has been closed.
    return g_fenster && !g_fenster->IstGeschlossen() ? g_fenster.data() : nullptr;
}
