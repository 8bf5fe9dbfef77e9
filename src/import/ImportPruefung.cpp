#include "ImportPruefung.h"

#include "core/DBInterface.h"
#include "projectlist/ProjektListe.h"
#include "util/ZeitUtils.h"

namespace ImportPruefung {

std::optional<bool> KategorieSuche::AufEbene(const QString &wert, int ebene)
{
    const QString key = QString::number(ebene) + QLatin1Char('\n') + wert;
    const auto it = m_ebene.constFind(key);
    if (it != m_ebene.constEnd())
        return it.value();
    const std::optional<bool> da = DBInterface::DBAvailKategorieWertLevel(wert, ebene);
    m_ebene.insert(key, da);
    return da;
}

std::optional<QStringList> KategorieSuche::UnterMutter(const QString &wert, const QString &mutter)
{
    const QString key = mutter + QLatin1Char('\n') + wert;
    const auto it = m_mutter.constFind(key);
    if (it != m_mutter.constEnd())
        return it.value();
    std::optional<QStringList> nummern;
    if (const auto k = DBInterface::DBSelKategorienWertMother(wert, mutter)) {
        nummern = QStringList();
        for (const DBInterface::Kategorie &kat : *k)
            nummern->append(kat.Nummer);
    }
    m_mutter.insert(key, nummern);
    return nummern;
}

std::optional<QDate> DatumSuche::Lese(const QString &text)
{
    const auto it = m_tage.constFind(text);
    if (it != m_tage.constEnd())
        return it.value();
    QDateTime datum;
    std::optional<QDate> tag;
    if (ZeitUtils::ParseDatum(text, datum))
        tag = datum.date();
    m_tage.insert(text, tag);
    return tag;
}

KategorieKette Kategorien(const QStringList &zeile, KategorieSuche &suche)
{
    KategorieKette kette;
    QString mutter = QStringLiteral("Top");
    for (int ebene = 1; ebene <= 5; ++ebene) {
        const int spalte = ebene - 1;
        const QString zelle = zeile.value(spalte);
        QString &nummer = kette.nummer[std::size_t(spalte)];
        if (zelle.isEmpty()) {
            nummer = QStringLiteral("Top");
            continue;
        }
        const std::optional<bool> aufEbene = suche.AufEbene(zelle, ebene);
        const std::optional<QStringList> darunter =
            aufEbene.value_or(false) ? suche.UnterMutter(zelle, mutter) : std::nullopt;
        if (!darunter || darunter->size() != 1) {
            kette.gefunden = false;
            kette.fehler = spalte;
            return kette;
        }
        nummer = darunter->first();
        mutter = nummer;
    }
    return kette;
}

int Art(const QString &zelle)
{
    for (int art = 1; art <= 2; ++art) {
        if (zelle.compare(ProjektListe::ArtText(art), Qt::CaseInsensitive) == 0)
            return art;
    }
    return 0;
}

int Ersteller(const QString &zelle, const ProjektListe::ErstellerNamen &texte)
{
    for (int n = 1; n <= 9; ++n) {
        if (zelle.compare(texte[std::size_t(n - 1)], Qt::CaseInsensitive) == 0)
            return n;
    }
    return 0;
}

int Laenge(const QString &text)
{
    // Mac Roman holds one byte for every character, one it lacks included
    // (it becomes "?"): the length is the number of code points.
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return int(n);
}

Ergebnis Teste(const QVector<QStringList> &zeilen, const ProjektListe::ErstellerNamen &ersteller)
{
    using namespace ProjektListe;
    Ergebnis e;
    e.marken.resize(zeilen.size());
    KategorieSuche suche;
    DatumSuche daten;
    for (int r = 0; r < zeilen.size(); ++r) {
        const QStringList &z = zeilen.at(r);
        quint32 m = 0;
        auto markiere = [&m](int spalte) { m |= quint32(1) << spalte; };

        const KategorieKette kette = Kategorien(z, suche);
        if (!kette.gefunden)
            markiere(kette.fehler);
        if (Art(z.value(Spalte::Art)) == 0)
            markiere(Spalte::Art);
        if (Ersteller(z.value(Spalte::Ersteller), ersteller) == 0)
            markiere(Spalte::Ersteller);
        for (int c : {int(Spalte::Erstellt), int(Spalte::Implementiert), int(Spalte::Dokumentiert),
                      int(Spalte::Getestet)}) {
            const QString text = z.value(c);
            if (!text.isEmpty() && !daten.Lese(text))
                markiere(c);
        }
        if (Laenge(z.value(Spalte::Titel)) > TitelMax)
            markiere(Spalte::Titel);
        if (Laenge(z.value(Spalte::Text)) > TextMax)
            markiere(Spalte::Text);

        e.marken[r] = m;
        if (m != 0 && e.ok) {
            e.ok = false;
            e.ersteFehlerzeile = r;
        }
    }
    return e;
}

} // namespace ImportPruefung
