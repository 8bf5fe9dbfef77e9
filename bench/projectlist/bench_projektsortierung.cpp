// Prints how long the main list takes to sort by a column whose order the
// program supplies (ProjektSortierung): a date column ("Created") and a
// category column ("Category 1"), beside the C++ standard library sorting
// the same rows: a key made once per row in the plainest way (a date's
// digits as one number, -1 for an empty cell; a category name's bytes in
// small letters, the empty cell first), the rows' positions ordered by it
// with std::stable_sort, and the rows moved into that order.
//
// The list holds what the main list holds at most: 1,001 items and the
// closing "..." row, which stays last. Its dates are scattered over 25
// years, every tenth one empty; its category cells are 40 names in mixed
// letter case, every seventh one empty. A timing is 50 sorts, ascending and
// descending in turns, so that every sort has work to do; the program's
// and the anchor's timings are taken in pairs, the program right before the
// anchor, in processor time of this thread, 11 pairs a column; the verdict
// is the median of the pairs' ratios (with the lowest and the highest).
// After every pair the program's rows must stand in the anchor's order,
// the closing row last.
//
// The targets, as times of the anchor:
//  - "Created" at most 10. Once per sort the program reads each date text
//    through its one date reader (ZeitUtils::DatumLeser, made once per
//    sort: the text checked for its characters and split into fields, the
//    fields made a day and that day a date), some 100 ns a text where the
//    anchor's whole work is some 20 ns a row: 5 times. The comparisons,
//    about 10,000 a sort, go through the model's ordering function (a
//    std::function call, the closing row asked of both rows) and the
//    model's rows are moved (13 cells, a tag, the closing flag and the cell
//    styles each): 2 to 3 times more. Together about 8.
//  - "Category 1" at most 2: no reading before the sort, but every
//    comparison asks of both texts whether they are numbers and compares
//    them folding letter case, where the anchor folds each row's bytes once
//    and compares them with memcmp; the anchor's folding and UTF-8 copies
//    weigh about as much as the program's comparisons. About 1.5.
// The program exits with 2 when a line is above its target or the rows do
// not stand in the anchor's order.
#include "Messung.h"

#include "projectlist/ProjektListe.h"
#include "projectlist/ProjektSortierung.h"
#include "util/ListenModell.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

constexpr int kZeilen = 1001;
constexpr int kSortierungen = 50;
constexpr int kPaare = 11;

// The list's rows, without the closing row: a date in "Created" (every
// tenth empty) and a name in "Category 1" (every seventh empty); the tag is
// the row's number.
QVector<ListenModell::Zeile> zeilen()
{
    QVector<ListenModell::Zeile> out;
    out.reserve(kZeilen);
    const QDate start(2000, 1, 1);
    for (int i = 0; i < kZeilen; ++i) {
        ListenModell::Zeile z;
        z.zellen = QStringList(ProjektListe::SpaltenAnzahl, QString());
        if (i % 10 != 0)
            z.zellen[ProjektListe::Erstellt] = start.addDays((i * 7919) % 9000).toString(QStringLiteral("dd.MM.yyyy"));
        if (i % 7 != 0) {
            const int n = (i * 31) % 40;
            z.zellen[ProjektListe::Kategorie1] =
                QStringLiteral("%1 %2").arg(n % 3 == 0 ? QStringLiteral("Area") : QStringLiteral("area")).arg(n);
        }
        z.zellen[ProjektListe::Titel] = QStringLiteral("Item %1").arg(i);
        z.tag = QString::number(i);
        out << std::move(z);
    }
    return out;
}

// The anchor: the same rows as lists of cells, sorted through the C++
// standard library by a key made once per row.
class Anker
{
public:
    explicit Anker(const QVector<ListenModell::Zeile> &z)
    {
        for (const ListenModell::Zeile &r : z) {
            m_zellen << r.zellen;
            m_tags << r.tag.toString();
        }
    }

    void Sortiere(int spalte, bool absteigend)
    {
        const int n = int(m_zellen.size());
        QVector<int> folge(n);
        std::iota(folge.begin(), folge.end(), 0);
        if (spalte == ProjektListe::Erstellt) {
            // "dd.mm.yyyy" as yyyymmdd; -1 for the empty cell.
            QVector<qint64> schluessel(n);
            for (int i = 0; i < n; ++i) {
                const QString &t = m_zellen.at(i).at(spalte);
                if (t.size() != 10) {
                    schluessel[i] = -1;
                    continue;
                }
                auto ziffern = [&t](int von, int anzahl) {
                    qint64 w = 0;
                    for (int k = von; k < von + anzahl; ++k)
                        w = w * 10 + (t.at(k).unicode() - '0');
                    return w;
                };
                schluessel[i] = ziffern(6, 4) * 10000 + ziffern(3, 2) * 100 + ziffern(0, 2);
            }
            std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
                return absteigend ? schluessel.at(a) > schluessel.at(b) : schluessel.at(a) < schluessel.at(b);
            });
        } else {
            // The name's bytes folded to small letters, and the bytes
            // themselves for names that differ only in letter case.
            QVector<QByteArray> klein(n);
            QVector<QByteArray> genau(n);
            for (int i = 0; i < n; ++i) {
                genau[i] = m_zellen.at(i).at(spalte).toUtf8();
                klein[i] = genau.at(i);
                for (char &c : klein[i]) {
                    if (c >= 'A' && c <= 'Z')
                        c = char(c - 'A' + 'a');
                }
            }
            auto vergleiche = [](const QByteArray &a, const QByteArray &b) {
                const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
                return c != 0 ? c : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
            };
            std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
                int c = vergleiche(klein.at(a), klein.at(b));
                if (c == 0)
                    c = vergleiche(genau.at(a), genau.at(b));
                return absteigend ? c > 0 : c < 0;
            });
        }
        QVector<QStringList> zellen;
        QVector<QString> tags;
        zellen.reserve(n);
        tags.reserve(n);
        for (int i : std::as_const(folge)) {
            zellen << std::move(m_zellen[i]);
            tags << std::move(m_tags[i]);
        }
        m_zellen = std::move(zellen);
        m_tags = std::move(tags);
    }

    const QVector<QString> &Tags() const { return m_tags; }

private:
    QVector<QStringList> m_zellen;
    QVector<QString> m_tags;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    struct Spalte
    {
        QString name;
        int spalte;
        double ziel;
    };
    const QList<Spalte> spalten{{QStringLiteral("Created"), ProjektListe::Erstellt, 10},
                                {QStringLiteral("Category 1"), ProjektListe::Kategorie1, 2}};

    aus() << "Sorting the main list of " << kZeilen << " items and the closing row by a column; ms of processor "
          << "time for " << kSortierungen << " sorts (ascending and descending in turns), medians of " << kPaare
          << " pairs, the program right before the anchor (the C++ standard library: a key made once per row, "
             "std::stable_sort, the rows moved)\n\n";
    aus() << "| column | program | anchor | program / anchor: median (lowest-highest) | verdict |\n";
    aus() << "|---|---:|---:|---:|---|\n";
    int ueber = 0;
    int unerwartet = 0;
    for (const Spalte &s : spalten) {
        const QVector<ListenModell::Zeile> anfang = zeilen();
        ListenModell modell;
        modell.SetzeSpalten(ProjektListe::Ueberschriften());
        modell.SetzeOrdnung(ProjektSortierung::Ordnung);
        modell.SetzeZeilen(anfang);
        modell.AddPunktzeile();
        Anker anker(anfang);

        Messung::Paare paare;
        for (int paar = 0; paar < kPaare; ++paar) {
            double vorher = Messung::ProzessorMs();
            for (int i = 0; i < kSortierungen; ++i)
                modell.sort(s.spalte, i % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
            const double p = Messung::ProzessorMs() - vorher;
            vorher = Messung::ProzessorMs();
            for (int i = 0; i < kSortierungen; ++i)
                anker.Sortiere(s.spalte, i % 2 != 0);
            const double a = Messung::ProzessorMs() - vorher;
            paare.Neu(p, a);

            // The program's rows in the anchor's order, the closing row last.
            bool gleich = modell.rowCount() == kZeilen + 1 && modell.IstPunktzeile(kZeilen);
            for (int r = 0; gleich && r < kZeilen; ++r)
                gleich = modell.RowTag(r).toString() == anker.Tags().at(r);
            if (!gleich) {
                aus() << "unexpected: sorted by " << s.name << ", the rows do not stand in the anchor's order\n";
                ++unerwartet;
            }
        }
        const bool haelt = paare.Haelt(s.ziel);
        ueber += haelt ? 0 : 1;
        aus() << "| " << s.name << " | " << QString::number(Messung::Median(paare.werk), 'f', 2) << " | "
              << QString::number(Messung::Median(paare.anker), 'f', 2) << " | " << paare.Text() << " | "
              << (haelt ? "holds" : "ABOVE") << " (at most " << s.ziel << ") |\n";
        aus().flush();
    }
    aus() << (ueber == 0 ? QStringLiteral("every sort within its target")
                         : QStringLiteral("%1 sorts ABOVE their target").arg(ueber))
          << (unerwartet == 0 ? QStringLiteral("; every sort in the anchor's order")
                              : QStringLiteral("; %1 UNEXPECTED").arg(unerwartet))
          << "\n";
    return ueber == 0 && unerwartet == 0 ? 0 : 2;
}
