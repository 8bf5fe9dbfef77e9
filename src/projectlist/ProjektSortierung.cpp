#include "ProjektSortierung.h"

#include "ProjektListe.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

namespace ProjektSortierung {

namespace {

int vorzeichen(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The number a cell of digits and "-" begins with, as sign and digits
// without leading zeros ("" for 0), so that any length compares.
struct Zahl
{
    bool negativ = false;
    QStringView ziffern;
};

Zahl zahl(const QString &text)
{
    Zahl z;
    int i = 0;
    if (i < text.size() && text.at(i) == QLatin1Char('-')) {
        z.negativ = true;
        ++i;
    }
    int von = i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    int bis = i;
    while (von < bis && text.at(von) == QLatin1Char('0'))
        ++von;
    z.ziffern = QStringView(text).mid(von, bis - von);
    if (z.ziffern.isEmpty())
        z.negativ = false;
    return z;
}

int vergleicheBetrag(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return vorzeichen(a.compare(b));
}

int vergleicheZahl(const Zahl &a, const Zahl &b)
{
    if (a.negativ != b.negativ)
        return a.negativ ? -1 : 1;
    const int c = vergleicheBetrag(a.ziffern, b.ziffern);
    return a.negativ ? -c : c;
}

// Day number of a date cell; false when the cell is no date.
bool tag(const QString &text, qint64 &tagNummer)
{
    QDateTime datum;
    if (text.isEmpty() || ZeitUtils::LeseDatum(text, datum) != ZeitUtils::DatumLesen::Gueltig)
        return false;
    tagNummer = datum.date().toJulianDay();
    return true;
}

} // namespace

int VergleicheKategorie(const QString &a, const QString &b)
{
    const bool za = StringUtils::IstZahl(a);
    const bool zb = StringUtils::IstZahl(b);
    if (za != zb)
        return za ? -1 : 1;
    int c = za ? vergleicheZahl(zahl(a), zahl(b)) : vorzeichen(QString::compare(a, b, Qt::CaseInsensitive));
    if (c == 0)
        c = vorzeichen(QString::compare(a, b, Qt::CaseSensitive));
    return c;
}

int VergleicheDatum(const QString &a, const QString &b)
{
    qint64 ta = 0, tb = 0;
    const bool ga = tag(a, ta);
    const bool gb = tag(b, tb);
    if (ga != gb)
        return ga ? 1 : -1;
    if (!ga)
        return vorzeichen(QString::compare(a, b, Qt::CaseSensitive));
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

bool Vergleiche(const QString &a, const QString &b, int spalte, int &result)
{
    if (spalte >= ProjektListe::Kategorie1 && spalte < ProjektListe::Art) {
        result = VergleicheKategorie(a, b);
        return true;
    }
    if (spalte >= ProjektListe::Erstellt && spalte <= ProjektListe::Getestet) {
        result = VergleicheDatum(a, b);
        return true;
    }
    return false;
}

} // namespace ProjektSortierung
