/*
 * Hands out record IDs from the installed source, or from the in-memory counter while none is
 * installed.
 */
#include "NeueID.h"

#include "GlobaleDaten.h"
#include "util/Clock.h"

#include <algorithm>

namespace NeueID {

namespace {
Quelle &installiert()
{
    static Quelle q;
    return q;
}
} // namespace

QString Ziehe()
{
    if (installiert())
        return installiert()();
    // Example: counter 100 and clock 50 give 101; counter 100 and clock 200 give 201.
    GlobaleDaten::LastUniqueID = std::max(GlobaleDaten::LastUniqueID, Clock::nowSeconds1904()) + 1;
    return QString::number(GlobaleDaten::LastUniqueID);
}

void Installiere(Quelle quelle)
{
    installiert() = std::move(quelle);
}

} // namespace NeueID
