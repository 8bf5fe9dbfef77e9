#pragma once

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"

#include <memory>

// A preferences object without a database for a test: what the test sets is
// kept in the preference buffer and read back from there.
struct TestVoreinstellungen
{
    TestVoreinstellungen()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    }
    ~TestVoreinstellungen() { GlobaleDaten::Zuruecksetzen(); }
    Voreinstellungen &operator*() const { return *GlobaleDaten::VorEin; }
    Voreinstellungen *operator->() const { return GlobaleDaten::VorEin.get(); }
};
