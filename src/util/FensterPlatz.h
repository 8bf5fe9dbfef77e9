#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Window places and column widths as plain values, so that the rules can be
// checked without any window. The windows' side is in util/ui/FensterRoutinen.h.
namespace FensterRoutinen {

// Where a window whose stored top-left corner is `gespeichert` goes, given the
// screens' full rectangles (the first is the primary screen).
//
// One screen: a left outside the screen becomes the screen's left + 10, a top
// above the screen's top + minTop or below its bottom becomes its top + 50
// (each edge on its own). Several screens: a place on any screen is kept as it
// is; a place on none is corrected as above against the nearest screen. No
// screens: the place is kept.
QPoint Platziere(const QPoint &gespeichert, const QList<QRect> &bildschirme, int minTop = 50);

// The column widths a list gets from its stored widths text ("100,80,120"):
// the stored widths when the text has exactly one field per column and holds
// no "*" or "%"; otherwise equal shares of (listenBreite - 15), the last column
// taking what the division leaves.
QList<int> SpaltenBreiten(const QString &gespeichert, int spalten, int listenBreite);

// The help viewer's place (UniHelpGlobals::UHelpLeft, UHelpTop, UHelpWidth,
// UHelpHeight of core/help/UniHelpEngine.h): loaded from the preferences
// ("UHelpFenster" 1..4) with a left or top that lies off the screens brought
// back (top threshold 10, not 50), one screen or several.
void LadeHilfeFensterPos(const QList<QRect> &bildschirme);
// Stores the place in the preferences.
void SpeichereHilfeFensterPos();

} // namespace FensterRoutinen
