#include "ProjektBearbeiten.h"

#include "core/ui/Anbindung.h"
#include "core/ui/HauptMenue.h"
#include "util/Debug.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<ProjektBearbeiten> g_fenster;
}

ProjektBearbeiten *ProjektBearbeiten::Instanz()
{
    if (!g_fenster)
        g_fenster = new ProjektBearbeiten;
    return g_fenster;
}

ProjektBearbeiten *ProjektBearbeiten::Vorhanden()
{
    return g_fenster;
}

ProjektBearbeiten::ProjektBearbeiten()
{
    setObjectName(QStringLiteral("ProjektBearbeiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 500);
    HauptMenue::Get().Installiere(this);
}

QString ProjektBearbeiten::FensterKey() const
{
    return m_einfuegen ? QStringLiteral("ProjektEinfuegen") : QStringLiteral("ProjektAendern");
}

void ProjektBearbeiten::Oeffne(bool einfuegen)
{
    m_einfuegen = einfuegen;
    setWindowTitle(einfuegen ? QStringLiteral("Insert Project") : QStringLiteral("Change Project"));
    Anbindung::LadeFensterInfo(this, FensterKey());
    show();
}

void ProjektBearbeiten::SetzeEinfuegen(int, int, int, int, int, int)
{
    m_einfuegen = true;
    setWindowTitle(QStringLiteral("Insert Project"));
    Anbindung::LadeFensterInfo(this, FensterKey());
}

void ProjektBearbeiten::SetzeAendern(const QString &, int)
{
    m_einfuegen = false;
    setWindowTitle(QStringLiteral("Change Project"));
    Anbindung::LadeFensterInfo(this, FensterKey());
}

void ProjektBearbeiten::Aktualisiere()
{
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projektbearbeiten"));
    update();
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projektbearbeiten Ende"));
}

QStringList ProjektBearbeiten::MenueNamen() const
{
    return {QStringLiteral("AblageSchliessen")};
}

bool ProjektBearbeiten::MenueAktion(const QString &name)
{
    if (name == QLatin1String("AblageSchliessen")) {
        close();
        return true;
    }
    return false;
}

void ProjektBearbeiten::closeEvent(QCloseEvent *event)
{
    if (isVisible())
        Anbindung::SpeichereFensterInfo(this, FensterKey());
    event->accept();
    if (g_fenster == this)
        g_fenster = nullptr;
}
