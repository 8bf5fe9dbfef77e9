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

// What a date cell is worth: its day, or no date (also the empty cell).
struct Tag
{
    bool gueltig = false;
    qint64 nummer = 0;
};

// The day of a date text, read with leser (one for all texts of a sort:
// the preferred format and today are taken once, not for every text).
Tag tag(const QString &text, const ZeitUtils::DatumLeser &leser)
{
    Tag t;
    QDateTime datum;
    if (text.isEmpty() || leser.Lese(text, datum) != ZeitUtils::DatumLesen::Gueltig)
        return t;
    t.gueltig = true;
    t.nummer = datum.date().toJulianDay();
    return t;
}

// Cells that are no date come first, by their text; dates by day.
int vergleicheTage(const Tag &ta, const QString &a, const Tag &tb, const QString &b)
{
    if (ta.gueltig != tb.gueltig)
        return ta.gueltig ? 1 : -1;
    if (!ta.gueltig)
        return vorzeichen(QString::compare(a, b, Qt::CaseSensitive));
    return ta.nummer < tb.nummer ? -1 : (ta.nummer > tb.nummer ? 1 : 0);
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
    const ZeitUtils::DatumLeser leser;
    return vergleicheTage(tag(a, leser), a, tag(b, leser), b);
}

ListenModell::Reihenfolge Ordnung(const QStringList &texte, int spalte)
{
    if (spalte >= ProjektListe::Kategorie1 && spalte < ProjektListe::Art)
        return [texte](int a, int b) { return VergleicheKategorie(texte.at(a), texte.at(b)); };
    if (spalte >= ProjektListe::Erstellt && spalte <= ProjektListe::Getestet) {
        // Each text is read once per sort, not at every comparison, by one
        // reader (the format and today taken once). Reading a text costs
        // about what looking it up among those read would cost, so a day
        // that many rows share is read again for each.
        QVector<Tag> tage;
        tage.reserve(texte.size());
        const ZeitUtils::DatumLeser leser;
        for (const QString &t : texte)
            tage << tag(t, leser);
        return [texte, tage](int a, int b) { return vergleicheTage(tage.at(a), texte.at(a), tage.at(b), texte.at(b)); };
    }
    return {};
}

} // namespace ProjektSortierung
