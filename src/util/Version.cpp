/*
 * Reports the version numbers the build sets as macros, and joins them as text.
 */
#include "Version.h"

namespace Version {
int majorNumber() { return MACVOSKET_VERSION_MAJOR; }
int minorNumber() { return MACVOSKET_VERSION_MINOR; }
int patchNumber() { return MACVOSKET_VERSION_PATCH; }

QString text()
{
    QString t = QStringLiteral("%1.%2").arg(majorNumber()).arg(minorNumber());
    // Version 2.3.0 gives "2.3", and 2.3.1 gives "2.3.1".
    if (patchNumber() >= 1)
        t += QStringLiteral(".%1").arg(patchNumber());
    return t;
}
} // namespace Version
