/*
 * Keeps at most one open documented-stage graph window, held in a QPointer that Instanz fills.
 */
#include "DokumentiertGraph.h"

#include <QPointer>

namespace {
QPointer<DokumentiertGraph> g_fenster;
}

DokumentiertGraph::DokumentiertGraph() : StufenGraph(GraphStufe::Dokumentiert)
{
}

DokumentiertGraph *DokumentiertGraph::Instanz()
{
    if (!Vorhanden()) {
        g_fenster = new DokumentiertGraph;
        g_fenster->show();
    }
    return g_fenster;
}

DokumentiertGraph *DokumentiertGraph::Vorhanden()
{
    // The QPointer turns null when the window is deleted; a window that still exists but is closed
    // counts as absent.
    return g_fenster && !g_fenster->IstGeschlossen() ? g_fenster.data() : nullptr;
}
