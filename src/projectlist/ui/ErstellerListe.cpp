#include "ErstellerListe.h"

ErstellerListe *ErstellerListe::Instanz()
{
    auto *d = new ErstellerListe;
    d->setAttribute(Qt::WA_DeleteOnClose);
    return d;
}

ErstellerListe::ErstellerListe()
{
    setObjectName(QStringLiteral("ErstellerListe"));
    setModal(true);
}
