/*
 * Chart arithmetic with no drawing. Period lists come from stepping CalcNaechstZeitraum from
 * CalcAnfangsZeitraum. The y scale takes the smallest and largest count and rounds them outward by
 * their leading digit. It then evens out the two ends and turns the span into units per count.
 * YRaster and the label functions build on that scale. Every double-to-int conversion goes through
 * Ganz.
 */
#include "GraphRechnung.h"

#include "util/Hilfsroutinen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GraphRechnung {

int Ganz(double wert)
{
    // Range checks come first because converting an out-of-range double to int is undefined; int()
    // then truncates, so -2.7 gives -2.
    if (std::isnan(wert))
        return 0;
    if (wert >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (wert <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(wert);
}

bool IstJaehrlich(int ansichtZeile)
{
    return ansichtZeile == 1;
}

void CalcAnfangsZeitraum(bool jaehrlich, const QDate &heute, int &monat, int &jahr)
{
    if (jaehrlich) {
        monat = 0;
        // Years heute-18 through heute inclusive: 19 periods.
        jahr = heute.year() - 18;
    } else {
        monat = heute.month();
        // For 2024, 2022.5 truncates to 2022, so March 2024 starts at March 2022.
        jahr = Ganz(heute.year() - 1.5);
    }
}

bool CalcNaechstZeitraum(bool jaehrlich, const QDate &heute, int &monat, int &jahr)
{
    if (jaehrlich) {
        ++jahr;
        return jahr <= heute.year();
    }
    ++monat;
    if (monat == 13) {
        monat = 1;
        ++jahr;
    }
    // Keeps stepping while the new period is not later than heute's month.
    return jahr < heute.year() || (jahr == heute.year() && monat <= heute.month());
}

QVector<Zeitraum> Zeitraeume(bool jaehrlich, const QDate &heute)
{
    QVector<Zeitraum> out;
    // The do-while appends at least the first period of a valid date.
    if (!heute.isValid())
        return out;
    Zeitraum z;
    CalcAnfangsZeitraum(jaehrlich, heute, z.monat, z.jahr);
    do {
        out.append(z);
    } while (CalcNaechstZeitraum(jaehrlich, heute, z.monat, z.jahr));
    return out;
}

void MinMaxWert(const int *werte, int anzahl, qint64 &kleinster, qint64 &groesster)
{
    kleinster = 0;
    groesster = 0;
    // A null pointer counts as no values; starting both at 0 keeps the smallest at 0 or below and
    // the largest at 0 or above.
    for (int i = 0; werte && i < anzahl; ++i) {
        kleinster = std::min<qint64>(kleinster, werte[i]);
        groesster = std::max<qint64>(groesster, werte[i]);
    }
    if (kleinster == 0 && groesster == 0)
        groesster = 1;
}

qint64 CalcMaxGraph(qint64 wert)
{
    qint64 f = 1;
    qint64 d = wert;
    // 2345: d goes 234, 23, 2 and f reaches 1000; 2000 is not 2345, so the result is 3000. An
    // exact 3000 stays 3000, 45 gives 50 and then 100, and 0 stays 0.
    while (d > 9) {
        d /= 10;
        f *= 10;
    }
    qint64 oben = f * d == wert ? wert : f * (d + 1);
    if (oben > 0 && oben < 100)
        oben = 100;
    return oben;
}

qint64 CalcMinGraph(qint64 wert)
{
    qint64 f = 1;
    qint64 d = wert;
    while (d < -9) {
        // Integer division truncates toward zero: -2345 gives d -2, f 1000, so the result is
        // -3000; -45 becomes -100.
        d /= 10; // towards 0
        f *= 10;
    }
    qint64 unten = f * d == wert ? wert : f * (d - 1);
    if (unten < 0 && unten > -100)
        unten = -100;
    return unten;
}

void GraphAngleich(qint64 &maxYSkala, qint64 &minYSkala)
{
    const int a = Hilfsroutinen::Absstellen(maxYSkala);
    const int b = Hilfsroutinen::Absstellen(minYSkala);
    // Only a negative bottom is widened; a bottom of 0 stays 0.
    if (b < a && minYSkala < 0)
        minYSkala = -Hilfsroutinen::Faktorisieren(a - 1);
    else if (a < b)
        maxYSkala = Hilfsroutinen::Faktorisieren(b - 1);
}

Skala KalkWerte(const int *werte, int anzahl)
{
    Skala s;
    qint64 kleinster = 0;
    qint64 groesster = 0;
    MinMaxWert(werte, anzahl, kleinster, groesster);
    s.MinYSkala = CalcMinGraph(kleinster);
    s.MaxYSkala = CalcMaxGraph(groesster);
    GraphAngleich(s.MaxYSkala, s.MinYSkala);
    // The scale's ends keep the range above 0; the guard keeps a division
    // by zero out should they ever not.
    const qint64 spanne = s.MaxYSkala - s.MinYSkala;
    // A scale from 0 to 100 gives 265 / 100 = 2.65 units per count.
    s.YSchrittweite = spanne > 0 ? 265.0 / double(spanne) : 0.0;
    s.NettoBreite = 50 * std::max(anzahl, 0);
    return s;
}

QString YSuffix(int stellen)
{
    static const char *const suffixe[] = {"",      "0",      "00",      " Tsd.", "0 Tsd.", "00 Tsd.",
                                          " Mio.", "0 Mio.", "00 Mio.", " Mrd.", "0 Mrd.", "00 Mrd."};
    // The index is stellen - 1, so 2 gives "0".
    if (stellen < 2 || stellen > 12)
        return QString();
    return QString::fromLatin1(suffixe[stellen - 1]);
}

QVector<YLinie> YRaster(const Skala &skala, int yStart)
{
    QVector<YLinie> out;
    const int a = Hilfsroutinen::Absstellen(skala.MinYSkala);
    const int b = Hilfsroutinen::Absstellen(skala.MaxYSkala);
    const qint64 lo = skala.MinYSkala / Hilfsroutinen::Faktorisieren(a - 1);
    const qint64 hi = skala.MaxYSkala / Hilfsroutinen::Faktorisieren(b - 1);
    // Otherwise there is one line for each whole k from hi down to lo. With yStart 0 and hi 10, lo
    // 0: step 26.5, lines at 13, 39, 65 and so on, 11 lines in all.
    if (hi <= lo)
        return out;
    const double schritt = 265.0 / double(hi - lo);
    const QString suffix = YSuffix(b);
    int g = yStart + 13;
    for (qint64 k = hi; k >= lo; --k) {
        out.append(YLinie{int(k), g, k == 0 ? QString() : QString::number(k) + suffix});
        g = Ganz(g + schritt);
    }
    return out;
}

QString MonatsText(int monat)
{
    // Index 0 is January's empty label, so months 1..12 map directly.
    static const char *const namen[] = {"",     "Feb.", "Mar.", "Apr.", "Mai",  "Jun.",
                                        "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    if (monat < 1 || monat > 12)
        return QString();
    return QString::fromLatin1(namen[monat - 1]);
}

QString XBeschriftung(int i, int anzahl, bool jaehrlich, const QDate &stand)
{
    if (jaehrlich)
        return QString::number(stand.year() - anzahl + i);
    // 480 is a multiple of 12 and leaves the remainder unchanged while keeping the sum positive.
    // For March and 25 columns: column 25 gives 482 % 12 = 2, "Mar."; column 23 gives 0, January
    // of the current year; column 11 gives 0 with year - 14 / 12 = year - 1.
    const int m = (stand.month() + 480 - anzahl + i - 1) % 12;
    if (m != 0)
        return MonatsText(m + 1);
    return QString::number(stand.year() - (anzahl - i) / 12);
}

int GraphikBreite(int anzahl, double skalier)
{
    if (!std::isfinite(skalier) || skalier < 0)
        return 0;
    // 50 units per period plus a 75-unit margin; a negative or non-finite scale gives 0.
    return Ganz((50.0 * std::max(anzahl, 0) + 75.0) * skalier);
}

double SeitenSkala(int seitenBreite, int seitenHoehe, int graphikBreite, double textHoehe, int textZeilen)
{
    if (graphikBreite <= 0)
        return 0;
    // Page 1000 x 1500, chart 1325 wide, five text lines of 20: the smaller of 0.755 and 4.67, so
    // 0.755.
    const double skala = std::min(double(seitenBreite) / graphikBreite,
                                  (seitenHoehe - textZeilen * textHoehe) / 300.0);
    return std::isfinite(skala) && skala > 0 ? skala : 0;
}

} // namespace GraphRechnung
