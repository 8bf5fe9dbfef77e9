#pragma once

#include <QCursor>
#include <QPixmap>

// The program's pictures and wait cursors, kept as Qt resources.
//
// A picture is read on first use and then held for the rest of the run; white
// is transparent. A picture that cannot be read gives a null pixmap (and the
// next call tries again), so a button or canvas without it just stays empty.
namespace Bilder {

QPixmap Linkspfeil();       // the calendar's year-back button
QPixmap Rechtspfeil();      // the calendar's year-forward button
QPixmap LinksPfeilGross();  // the item editor's previous button
QPixmap RechtsPfeilGross(); // the item editor's next button
QPixmap KalenderIcon();     // the item editor's calendar buttons
QPixmap SchriftzugMac();    // the lettering of the about box
QPixmap SchriftzugWin();
QPixmap SchriftzugLin();

// The three pictures of the animated wait cursor, in the order they are shown.
QCursor WarteCursor1();
QCursor WarteCursor2();
QCursor WarteCursor3();

} // namespace Bilder
