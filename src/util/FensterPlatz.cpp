#include "FensterPlatz.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/help/UniHelpEngine.h"
#include "core/GlobaleDaten.h"

#include <limits>

namespace FensterRoutinen {

namespace {

QPoint aufBildschirm(const QPoint &p, const QRect &s, int minTop)
{
    const qint64 x = p.x();
    const qint64 y = p.y();
    const qint64 links = s.x();
    const qint64 oben = s.y();
    QPoint ziel = p;
    if (x < links || x >= links + s.width())
        ziel.setX(s.x() + 10);
    if (y < oben + minTop || y >= oben + s.height())
        ziel.setY(s.y() + 50);
    return ziel;
}

// Squared distance from p to the nearest point of r.
qint64 abstand(const QPoint &p, const QRect &r)
{
    auto achse = [](qint64 v, qint64 von, qint64 bis) -> qint64 {
        if (v < von)
            return von - v;
        if (v > bis)
            return v - bis;
        return 0;
    };
    const qint64 dx = achse(p.x(), r.left(), qint64(r.x()) + r.width() - 1);
    const qint64 dy = achse(p.y(), r.top(), qint64(r.y()) + r.height() - 1);
    return dx * dx + dy * dy;
}

} // namespace

QPoint Platziere(const QPoint &gespeichert, const QList<QRect> &bildschirme, int minTop)
{
    if (bildschirme.isEmpty())
        return gespeichert;
    if (bildschirme.size() == 1)
        return aufBildschirm(gespeichert, bildschirme.first(), minTop);

    for (const QRect &s : bildschirme) {
        if (s.contains(gespeichert))
            return gespeichert;
    }
    int naechster = 0;
    qint64 besterAbstand = std::numeric_limits<qint64>::max();
    for (int i = 0; i < bildschirme.size(); ++i) {
        const qint64 a = abstand(gespeichert, bildschirme.at(i));
        if (a < besterAbstand) {
            besterAbstand = a;
            naechster = i;
        }
    }
    return aufBildschirm(gespeichert, bildschirme.at(naechster), minTop);
}

QList<int> SpaltenBreiten(const QString &gespeichert, int spalten, int listenBreite)
{
    QList<int> breiten;
    if (spalten <= 0)
        return breiten;
    const QStringList felder = gespeichert.split(QLatin1Char(','));
    const bool passt = !gespeichert.isEmpty() && felder.size() == spalten
        && !gespeichert.contains(QLatin1Char('*')) && !gespeichert.contains(QLatin1Char('%'));
    if (passt) {
        for (const QString &f : felder) {
            const qint64 b = DBWerte::leadingInteger(f.trimmed());
            breiten << int(qBound(qint64(0), b, qint64(std::numeric_limits<int>::max())));
        }
        return breiten;
    }
    const int verfuegbar = qMax(0, listenBreite - 15);
    const int anteil = verfuegbar / spalten;
    for (int i = 0; i < spalten - 1; ++i)
        breiten << anteil;
    breiten << verfuegbar - anteil * (spalten - 1);
    return breiten;
}

void LadeHilfeFensterPos(const QList<QRect> &bildschirme)
{
    using namespace UniHelpGlobals;
    LadePosition();
    if (!GlobaleDaten::VorEin)
        return;
    const QPoint platz = Platziere(QPoint(UHelpLeft, UHelpTop), bildschirme, 10);
    UHelpLeft = platz.x();
    UHelpTop = platz.y();
}

void SpeichereHilfeFensterPos()
{
    UniHelpGlobals::SpeicherePosition();
}

} // namespace FensterRoutinen
