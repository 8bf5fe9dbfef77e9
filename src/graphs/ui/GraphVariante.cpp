/*
 * Holds the fixed data of the four stage graph windows in one static table. It is indexed by the
 * GraphStufe number, so its order must follow the enum.
 */
#include "GraphVariante.h"

const GraphVariante &GraphVariante::Von(GraphStufe stufe)
{
    // Each row leaves out its own stage's pop-up. Implemented keeps stages 1 and 2, Documented
    // keeps 0 and 2, and Tested keeps 0 and 1.
    static const GraphVariante tabelle[4] = {
        {"Created", "ErstelltGraph", GraphStufe::Erstellt, QColor(0, 128, 255),
         {{0, 3, 20, 99, 120}, {1, 4, 238, 99, 337}, {2, 5, 457, 64, 524}}, QRect(0, 121, 810, 282), 809},
        {"Implemented", "ImplementiertGraph", GraphStufe::Implementiert, QColor(128, 0, 64),
         {{1, 4, 20, 99, 119}, {2, 5, 239, 64, 306}}, QRect(0, 121, 810, 280), 810},
        {"Documented", "DokumentiertGraph", GraphStufe::Dokumentiert, QColor(255, 0, 0),
         {{0, 3, 20, 99, 120}, {2, 5, 238, 64, 305}}, QRect(1, 121, 810, 275), 810},
        {"Tested", "GetestetGraph", GraphStufe::Getestet, QColor(0, 128, 0),
         {{0, 3, 20, 99, 120}, {1, 4, 238, 99, 337}}, QRect(8, 121, 810, 280), 810},
    };
    return tabelle[int(stufe)];
}

QString GraphVariante::StufenName(int stufe)
{
    // The stage must lie in 0..2: Implementiert, Dokumentiert, Getestet.
    static const char *const namen[3] = {"Implementiert", "Dokumentiert", "Getestet"};
    return QLatin1String(namen[stufe]);
}

QString GraphVariante::StufenText(int stufe)
{
    static const char *const texte[3] = {"Implemented:", "Documented:", "Tested:"};
    return QLatin1String(texte[stufe]);
}
