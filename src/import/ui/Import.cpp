#include "Import.h"

#include "output/ui/NichtVerfuegbar.h"

// Importing is not part of this version.
namespace Import {

void ImportiereProjekte(Quelle, dclistbox *)
{
    NichtVerfuegbar::Melde();
}

} // namespace Import
