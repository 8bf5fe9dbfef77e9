#pragma once

// Waiting until the program has nothing left to do for what a test did: a
// menu command or the end of the program runs through Ereignisse::Spaeter
// once the event that asked for it has been handled, however late that is.
#include "support/Frist.h"
#include "util/Ereignisse.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace Ruhe {

// Queues a call of its own behind every deferred call queued so far and
// handles events until it has run (each call queued before it has run
// then), then the events those calls posted. False when that did not
// happen within the time (default: the deadline of a wait): the program is
// still busy.
inline bool Warte(int millisekunden = Frist::Ms())
{
    auto gelaufen = std::make_shared<bool>(false);
    Ereignisse::Spaeter([gelaufen] { *gelaufen = true; });
    if (!QTest::qWaitFor([gelaufen] { return *gelaufen; }, millisekunden))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return *gelaufen;
}

} // namespace Ruhe
