/*
 * Keeps a single open created-stage graph window; Instanz makes and shows one when none is open.
 */
#include "ErstelltGraph.h"

#include <QPointer>

namespace {
QPointer<ErstelltGraph> g_fenster;
}

ErstelltGraph::ErstelltGraph() : StufenGraph(GraphStufe::Erstellt)
{
}

ErstelltGraph *ErstelltGraph::Instanz()
{
    if (!Vorhanden()) {
        g_fenster = new ErstelltGraph;
        g_fenster->show();
    }
    return g_fenster;
}

ErstelltGraph *ErstelltGraph::Vorhanden()
{
    // A deleted window leaves the QPointer null, and a closed window counts as none.
    return g_fenster && !g_fenster->IstGeschlossen() ? g_fenster.data() : nullptr;
}
