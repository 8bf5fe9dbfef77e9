#pragma once

#include "graphs/GraphZaehlung.h"

#include <QColor>
#include <QRect>
#include <QVector>

// What sets the four stage graph windows apart: title, window key, the
// counted stage, the bar colour, the stage filter pop-ups they have (the
// stages other than their own, the earlier first) and a few places of the
// layout.
struct GraphVariante
{
    // One stage filter pop-up ("", "Open", "Done") with its label.
    struct StufenFilter
    {
        int stufe;          // 0 Implementiert, 1 Dokumentiert, 2 Getestet
        int nummer;         // its stored value number under the window key
        int labelLinks;
        int labelBreite;
        int popupLinks;
    };

    const char *titel;
    const char *key;
    GraphStufe stufe;
    QColor farbe;
    QVector<StufenFilter> stufenFilter;
    QRect hinweis;          // the note "Bitte aktualisieren" over the canvas
    int scrollVertLinks;

    static const GraphVariante &Von(GraphStufe stufe);
    // The name of a stage filter pop-up ("Implementiert" ...) and its label.
    static QString StufenName(int stufe);
    static QString StufenText(int stufe);
};
