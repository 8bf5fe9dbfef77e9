#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// The arithmetic of the stage charts without any drawing: which periods a
// monthly or a yearly chart has, the y scale of a list of counts, and the
// texts of the axis labels.
//
// Chart units: the chart is laid out in units of one device pixel at scale
// 1; it is 50 x N + 75 units wide for N periods and 300 units high.
namespace GraphRechnung {

// The one conversion of a fractional number to a whole number in the
// charts: towards zero (so a monthly chart starts two years back and has
// 25 periods). Not a number gives 0; values beyond int are clamped.
int Ganz(double wert);

// The view pop-up's row: 1 is yearly, every other row (no row included)
// monthly.
bool IstJaehrlich(int ansichtZeile);

// A period: month 1..12 and year in the monthly view, month 0 in the yearly.
struct Zeitraum
{
    int monat = 0;
    int jahr = 0;
    bool operator==(const Zeitraum &o) const { return monat == o.monat && jahr == o.jahr; }
};

// The first period of a chart counted on the day heute: yearly 18 years
// back, monthly today's month of the year Ganz(year - 1.5).
void CalcAnfangsZeitraum(bool jaehrlich, const QDate &heute, int &monat, int &jahr);
// Steps to the next period; true while it is not after heute's period.
bool CalcNaechstZeitraum(bool jaehrlich, const QDate &heute, int &monat, int &jahr);
// Every period of a chart counted on heute, the oldest first, heute's last.
QVector<Zeitraum> Zeitraeume(bool jaehrlich, const QDate &heute);

// --- the y scale ---------------------------------------------------------

struct Skala
{
    qint64 MinYSkala = 0;       // bottom of the y axis, never above 0
    qint64 MaxYSkala = 0;       // top of the y axis, at least 100
    double YSchrittweite = 0;   // chart units per counted item
    int NettoBreite = 0;        // width of the bar area: 50 x periods
};

// The smallest and the largest of the counts, both starting at 0; 0 and 1
// when every count is 0 or there is none.
void MinMaxWert(const int *werte, int anzahl, qint64 &kleinster, qint64 &groesster);
// The largest count raised to the next multiple of its leading power of ten
// (a multiple stays), at least 100 unless it is 0.
qint64 CalcMaxGraph(qint64 wert);
// The mirror image for the smallest count (0 or below), at most -100 unless
// it is 0.
qint64 CalcMinGraph(qint64 wert);
// Gives both ends the same number of digits: 2000 and -300 become 2000 and
// -1000, 500 and -3000 become 1000 and -3000.
void GraphAngleich(qint64 &maxYSkala, qint64 &minYSkala);
// The whole scale of a chart of these counts.
Skala KalkWerte(const int *werte, int anzahl);

// --- labels ----------------------------------------------------------------

// What follows a y label's number, by the digits of the top of the scale:
// 3 "00", 4 " Tsd.", 5 "0 Tsd." ... 12 "00 Mrd."; "" for 1 and above 12.
QString YSuffix(int stellen);

// One grid line of the y axis.
struct YLinie
{
    int wert;      // k: the label's number (0 for the zero line)
    int y;         // vertical position in chart units, origin included
    QString text;  // "" for the zero line
};
// The grid lines from the top of the scale down to its bottom, the first
// at yStart + 13, spread over 265 units (each step made whole on its own).
QVector<YLinie> YRaster(const Skala &skala, int yStart);

// The month label: "" for January (its column shows the year), then
// "Feb." .. "Dec.".
QString MonatsText(int monat);
// The label of column i (1..n) of a chart whose last column is the period
// of stand: the year (yearly), or the month, January by its year.
QString XBeschriftung(int i, int anzahl, bool jaehrlich, const QDate &stand);

// The chart's width in device pixels for anzahl periods at a scale.
int GraphikBreite(int anzahl, double skalier);

// The scale that fits a chart graphikBreite pixels wide (at scale 1) and
// 300 high to a page: its width to the page's width, its height to the
// page's height less textZeilen text heights. 0 when the chart does not fit
// at all (no width, no room, a value that is no number).
double SeitenSkala(int seitenBreite, int seitenHoehe, int graphikBreite, double textHoehe, int textZeilen);

} // namespace GraphRechnung
