#include "Hilfsroutinen.h"

namespace Hilfsroutinen {

int GetTargetOS()
{
    return 2;
}

} // namespace Hilfsroutinen
