#include "VoreinMenue.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ui/Anbindung.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<VoreinMenue> g_fenster;
}

VoreinMenue *VoreinMenue::Instanz()
{
    if (!g_fenster)
        g_fenster = new VoreinMenue;
    return g_fenster;
}

VoreinMenue *VoreinMenue::Vorhanden()
{
    return g_fenster;
}

VoreinMenue::VoreinMenue()
{
    setObjectName(QStringLiteral("VoreinMenue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    setFixedSize(585, 511);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    knoepfe->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
    Anbindung::LadeDialogInfo(this, QStringLiteral("VoreinMenue"));
}

void VoreinMenue::done(int result)
{
    if (result == QDialog::Accepted && GlobaleDaten::Datenbank)
        GlobaleDaten::Datenbank->commit();
    Anbindung::SpeichereFensterInfo(this, QStringLiteral("VoreinMenue"));
    GlobaleDaten::KategorienPuffer.clear();
    if (g_fenster == this)
        g_fenster = nullptr;
    QDialog::done(result);
}
