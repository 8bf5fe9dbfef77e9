#include "Ereignisse.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <exception>

namespace {

int g_tiefe = 0;
QList<QPointer<QObject>> g_zurueckgestellt;
std::deque<std::function<void()>> g_warteschlange;
bool g_zeitgeberLaeuft = false;
std::function<void(const QString &)> g_fehlerbehandlung;

void loescheZurueckgestellte()
{
    const QList<QPointer<QObject>> objekte = std::exchange(g_zurueckgestellt, {});
    for (const QPointer<QObject> &o : objekte) {
        if (o)
            o->deleteLater();
    }
}

// A call may run only from the main event loop itself (or, before it runs,
// from no loop at all).
bool darfLaufen()
{
    return g_tiefe == 0 && QThread::currentThread()->loopLevel() <= 1;
}

void plane(int verzoegerung);

void arbeite()
{
    g_zeitgeberLaeuft = false;
    while (!g_warteschlange.empty()) {
        if (!darfLaufen()) {
            plane(10);
            return;
        }
        std::function<void()> aufruf = std::move(g_warteschlange.front());
        g_warteschlange.pop_front();
        try {
            aufruf();
        } catch (const std::exception &fehler) {
            if (g_fehlerbehandlung)
                g_fehlerbehandlung(QString::fromLocal8Bit(fehler.what()));
        } catch (...) {
            if (g_fehlerbehandlung)
                g_fehlerbehandlung(QString());
        }
    }
}

void plane(int verzoegerung)
{
    if (g_zeitgeberLaeuft || !QCoreApplication::instance())
        return;
    g_zeitgeberLaeuft = true;
    QTimer::singleShot(verzoegerung, QCoreApplication::instance(), arbeite);
}

} // namespace

namespace Ereignisse {

void Verarbeite(QEventLoop::ProcessEventsFlags flags)
{
    if (!QCoreApplication::instance())
        return;
    ++g_tiefe;
    QCoreApplication::processEvents(flags);
    --g_tiefe;
    if (g_tiefe == 0)
        loescheZurueckgestellte();
}

bool LoeschungZurueckstellen(QObject *objekt)
{
    if (g_tiefe == 0 || !objekt || !objekt->isWidgetType())
        return false;
    g_zurueckgestellt << QPointer<QObject>(objekt);
    return true;
}

void Spaeter(std::function<void()> aufruf)
{
    g_warteschlange.push_back(std::move(aufruf));
    plane(0);
}

void SetzeFehlerbehandlung(std::function<void(const QString &)> behandlung)
{
    g_fehlerbehandlung = std::move(behandlung);
}

} // namespace Ereignisse
