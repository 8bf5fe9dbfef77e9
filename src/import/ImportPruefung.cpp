#include "ImportPruefung.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "projectlist/ProjektListe.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

#include <QSqlQuery>

namespace ImportPruefung {

bool KategorieSuche::Lade()
{
    if (m_geladen)
        return m_ok;
    m_geladen = true;
    Database *db = m_db ? m_db : GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    QSqlQuery q = db->select(QStringLiteral("select Nummer, MotherNummer, Ebene, Wert from Kategorien"));
    if (!q.isActive())
        return false;
    while (q.next()) {
        const QVariant wert = q.value(3);
        if (wert.isNull())
            continue;
        const QString name = wert.toString();
        if (!q.value(2).isNull())
            m_ebene.insert({q.value(2).toInt(), name});
        if (!q.value(1).isNull())
            m_mutter[{q.value(1).toString(), name}].append(q.value(0).toString());
    }
    m_ok = true;
    return true;
}

std::optional<bool> KategorieSuche::AufEbene(const QString &wert, int ebene)
{
    if (!Lade())
        return std::nullopt;
    return m_ebene.contains({ebene, wert});
}

std::optional<QStringList> KategorieSuche::UnterMutter(const QString &wert, const QString &mutter)
{
    if (!Lade())
        return std::nullopt;
    return m_mutter.value({mutter, wert});
}

std::optional<QDate> DatumSuche::Lese(const QString &text)
{
    const auto it = m_tage.constFind(text);
    if (it != m_tage.constEnd())
        return it.value();
    if (!m_leser)
        m_leser.emplace();
    QDateTime datum;
    std::optional<QDate> tag;
    if (m_leser->Lese(text, datum) == ZeitUtils::DatumLesen::Gueltig)
        tag = datum.date();
    m_tage.insert(text, tag);
    return tag;
}

size_t qHash(const KategorieZellen &k, size_t seed)
{
    // Category names are often short, which Qt's own hash takes long for.
    for (const QString &z : k.zelle)
        seed = StringUtils::TextStreuung(z, seed);
    return seed;
}

KategorieKette KategorieSuche::Kette(const KategorieZellen &zellen)
{
    const auto it = m_ketten.constFind(zellen);
    if (it != m_ketten.constEnd())
        return it.value();
    KategorieKette kette;
    QString mutter = QStringLiteral("Top");
    for (int ebene = 1; ebene <= 5; ++ebene) {
        const int spalte = ebene - 1;
        const QString &zelle = zellen.zelle[std::size_t(spalte)];
        QString &nummer = kette.nummer[std::size_t(spalte)];
        if (zelle.isEmpty()) {
            nummer = QStringLiteral("Top");
            continue;
        }
        const std::optional<bool> aufEbene = AufEbene(zelle, ebene);
        const std::optional<QStringList> darunter =
            aufEbene.value_or(false) ? UnterMutter(zelle, mutter) : std::nullopt;
        if (!darunter || darunter->size() != 1) {
            kette.gefunden = false;
            kette.fehler = spalte;
            break;
        }
        nummer = darunter->first();
        mutter = nummer;
    }
    m_ketten.insert(zellen, kette);
    return kette;
}

KategorieKette Kategorien(const QStringList &zeile, KategorieSuche &suche)
{
    KategorieZellen zellen;
    for (int spalte = 0; spalte < 5; ++spalte)
        zellen.zelle[std::size_t(spalte)] = zeile.value(spalte);
    return suche.Kette(zellen);
}

namespace {

// Equal when letter case is ignored. Qt folds the case one UTF-16 unit (or
// surrogate pair) at a time, so texts of different lengths never are; the
// same text is, without folding.
bool gleichOhneFall(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

} // namespace

int Art(const QString &zelle)
{
    for (int art = 1; art <= 2; ++art) {
        if (gleichOhneFall(zelle, ProjektListe::ArtText(art)))
            return art;
    }
    return 0;
}

int Ersteller(const QString &zelle, const ProjektListe::ErstellerNamen &texte)
{
    for (int n = 1; n <= 9; ++n) {
        if (gleichOhneFall(zelle, texte[std::size_t(n - 1)]))
            return n;
    }
    return 0;
}

int Laenge(const QString &text)
{
    // Mac Roman holds one byte for every character, one it lacks included
    // (it becomes "?"): the length is the number of code points, a
    // surrogate pair counting once. No character is both a high and a low
    // surrogate, so pairs never overlap: every place where a high surrogate
    // meets a low one is a pair.
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    qsizetype paare = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        paare += ((d[i] & 0xFC00) == 0xD800) & ((d[i + 1] & 0xFC00) == 0xDC00);
    return int(n - paare);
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
        // A text has at most as many characters as UTF-16 units.
        const QString titel = z.value(Spalte::Titel);
        if (titel.size() > TitelMax && Laenge(titel) > TitelMax)
            markiere(Spalte::Titel);
        const QString text = z.value(Spalte::Text);
        if (text.size() > TextMax && Laenge(text) > TextMax)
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
