#include "Projekte.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ui/Anbindung.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>

namespace {
QPointer<Projekte> g_fenster;
}

Projekte *Projekte::Instanz()
{
    if (!g_fenster) {
        g_fenster = new Projekte;
        g_fenster->show();
    }
    return g_fenster;
}

Projekte *Projekte::Vorhanden()
{
    return g_fenster;
}

Projekte::Projekte()
{
    setObjectName(QStringLiteral("Projekte"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Projects"));
    resize(732, 322);
    HauptMenue::Get().Installiere(this);
    m_inhalt = new QLabel(this);
    m_inhalt->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_inhalt);
    Anbindung::LadeFensterInfo(this, QStringLiteral("Projekte"));
    Aktualisiere();
}

void Projekte::Aktualisiere()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db || !db->isOpen()) {
        m_inhalt->setText(QString());
        return;
    }
    qint64 anzahl = 0;
    QSqlQuery q = db->select(QStringLiteral("select count(*) from Projekte"));
    if (q.next())
        anzahl = q.value(0).toLongLong();
    const QString wo = db->isServer() ? db->server().name + QStringLiteral(" @ ") + db->server().host : db->path();
    m_inhalt->setText(QStringLiteral("%1 items\n%2").arg(anzahl).arg(wo));
}

void Projekte::GesamtAktualisiere()
{
    Aktualisiere();
}

int Projekte::GetListAnzahl() const
{
    return 0;
}

QString Projekte::GetID(int) const
{
    return QString();
}

QStringList Projekte::MenueNamen() const
{
    return {QStringLiteral("AblageSchliessen")};
}

bool Projekte::MenueAktion(const QString &name)
{
    if (name == QLatin1String("AblageSchliessen")) {
        close();
        return true;
    }
    return false;
}

void Projekte::closeEvent(QCloseEvent *event)
{
    Anbindung::SpeichereFensterInfo(this, QStringLiteral("Projekte"));
    event->accept();
    if (g_fenster == this)
        g_fenster = nullptr;
    if (GlobaleDaten::AutoBeenden) {
        if (app *a = App())
            a->Beenden(0);
    }
}
