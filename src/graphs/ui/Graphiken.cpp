#include "Graphiken.h"

#include "core/ui/HauptMenue.h"
#include "util/ui/FensterRoutinen.h"

#include <QCloseEvent>
#include <QLabel>

Graphiken::Graphiken(const QString &key, const QString &titel) : m_key(key)
{
    setObjectName(key);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titel);
    resize(825, 415);
    HauptMenue::Get().Installiere(this);
    m_anzeige = new QLabel(titel, this);
    m_anzeige->setObjectName(QStringLiteral("Anzeige"));
    m_anzeige->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_anzeige);
    FensterRoutinen::LadeFensterInfo(this, key);
}

void Graphiken::Aktualisiere()
{
    m_anzeige->update();
}

QStringList Graphiken::MenueNamen() const
{
    return {QStringLiteral("AblageSchliessen")};
}

bool Graphiken::MenueAktion(const QString &name)
{
    if (name == QLatin1String("AblageSchliessen")) {
        close();
        return true;
    }
    return false;
}

void Graphiken::closeEvent(QCloseEvent *event)
{
    FensterRoutinen::SpeichereFensterInfo(this, m_key);
    event->accept();
    m_geschlossen = true;
}
