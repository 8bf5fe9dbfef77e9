#include "KategorienBearbeiten.h"

KategorienBearbeiten *KategorienBearbeiten::Instanz()
{
    auto *d = new KategorienBearbeiten;
    d->setAttribute(Qt::WA_DeleteOnClose);
    return d;
}

KategorienBearbeiten::KategorienBearbeiten()
{
    setObjectName(QStringLiteral("KategorienBearbeiten"));
    setModal(true);
}
