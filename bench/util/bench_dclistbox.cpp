// Prints how long the list control (dclistbox over ListenModell) takes for
// the main list's work at 100,000 rows of 13 cells, and how long it takes to
// repaint cells of megabytes, each beside the same work done by Qt's own
// item view: a QTableView (set up as the list is: no grid, one line a row,
// shortened on the right, whole rows selected) over a model that only hands
// out the texts, sorting through Qt's QSortFilterProxyModel, searching by
// Qt's type-ahead. Both are measured in turns, five pairs (a repaint: 50
// or 20), in processor time of this thread (offscreen: the work is the
// program's alone), which other programs on shared processors do not
// stretch the way they stretch the time on the clock; a line shows the
// list's median, Qt's median and the median ratio of the pairs (lowest-
// highest), judged against the line's target.
//
//   bench_dclistbox [--long]
//       --long: only the repaints of long cells
//
// Targets:
//  - repainting long cells: the list draws the first line of each cell as
//    Qt's view draws a cell holding only that line; it may take at most 1.5
//    times that (a repaint that laid out the whole cell took seconds, every
//    time);
//  - painting, scrolling and selecting at most 2 times Qt's view: the list
//    adds the row colours and its own selection bookkeeping;
//  - filling at most 3 times a model reset: the list keeps a row's tag,
//    styles and flags beside its texts;
//  - sorting at most 1.5 times Qt's proxy sort: the list sorts its rows
//    themselves instead of a table of positions;
//  - removing every second row, selected, at most 2 times Qt's view doing
//    the same with what it has: its selection read and cleared, the rows
//    not selected kept and set as its model's rows (Qt's view has no way to
//    take out scattered rows but that or a filter, whose work shows only
//    when the view next asks for rows);
//  - the copy text at most 2 times joining the same texts directly; the
//    type-ahead at most 2 times Qt's search of the column.
// A time of Qt's below a millisecond counts as one: nobody waits for it.
// The work happened: both sides hold the same rows, the same selection, the
// same first row after a sort, and the same copy text.
#include "Messung.h"

#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

double miss(const std::function<void()> &f)
{
    const double c = Messung::ProzessorMs();
    f();
    return Messung::ProzessorMs() - c;
}

constexpr int kSpalten = 13;
constexpr int kPaare = 5;

// A model that hands out the texts and nothing else.
class NurTexte : public QAbstractTableModel
{
public:
    void Setze(QVector<QStringList> zeilen)
    {
        beginResetModel();
        m_zeilen = std::move(zeilen);
        endResetModel();
    }
    const QVector<QStringList> &Zeilen() const { return m_zeilen; }
    int rowCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : int(m_zeilen.size()); }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : kSpalten; }
    QVariant data(const QModelIndex &i, int rolle) const override
    {
        return rolle == Qt::DisplayRole ? QVariant(m_zeilen.at(i.row()).at(i.column())) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int rolle) const override
    {
        return o == Qt::Horizontal && rolle == Qt::DisplayRole ? QVariant(QStringLiteral("Column %1").arg(s + 1))
                                                             : QVariant();
    }

private:
    QVector<QStringList> m_zeilen;
};

// Qt's proxy sort with a comparison of the caller's.
class Sortierung : public QSortFilterProxyModel
{
public:
    std::function<bool(const QString &, const QString &)> kleiner;

protected:
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        if (kleiner)
            return kleiner(a.data().toString(), b.data().toString());
        return QSortFilterProxyModel::lessThan(a, b);
    }
};

void wieDieListe(QTableView &v, const dclistbox &liste)
{
    v.setSelectionBehavior(QAbstractItemView::SelectRows);
    v.setSelectionMode(QAbstractItemView::ExtendedSelection);
    v.setEditTriggers(QAbstractItemView::NoEditTriggers);
    v.setShowGrid(false);
    v.setWordWrap(false);
    v.setTextElideMode(Qt::ElideRight);
    v.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v.verticalHeader()->hide();
    v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v.verticalHeader()->setMinimumSectionSize(1);
    v.verticalHeader()->setDefaultSectionSize(liste.verticalHeader()->defaultSectionSize());
    v.setFont(liste.font());
    v.resize(liste.size());
    for (int s = 0; s < kSpalten; ++s)
        v.setColumnWidth(s, liste.columnWidth(s));
    v.show();
}

int g_ueber = 0;
int g_unerwartet = 0;

void pruefe(bool ok, const QString &was)
{
    if (!ok) {
        aus() << "unexpected: " << was << "\n";
        ++g_unerwartet;
    }
}

// One line: the list's and Qt's work in pairs, each after its set-up.
void zeile(const QString &name, double ziel, const std::function<void()> &vorher,
           const std::function<void()> &unser, const std::function<void()> &qt, int paare = kPaare)
{
    Messung::Paare p;
    QVector<double> qtMs;
    for (int i = 0; i < paare; ++i) {
        if (vorher)
            vorher();
        const double b = miss(qt);
        const double a = miss(unser);
        // Below a millisecond nobody waits: a shorter time of Qt's counts
        // as one.
        p.Neu(a, std::max(b, 1.0));
        qtMs << b;
    }
    const bool haelt = p.Haelt(ziel);
    g_ueber += haelt ? 0 : 1;
    aus() << "| " << name << " | " << QString::number(Messung::Median(p.werk), 'f', 1) << " | "
          << QString::number(Messung::Median(qtMs), 'f', 1) << " | " << p.Text() << " | "
          << (haelt ? "holds" : "ABOVE") << " (at most " << ziel << ") |\n";
    aus().flush();
}

QVector<QStringList> texte(const dclistbox &liste)
{
    QVector<QStringList> z;
    for (int r = 0; r < liste.ListCount(); ++r) {
        if (liste.IstPunktzeile(r))
            continue;
        QStringList zellen;
        for (int s = 0; s < kSpalten; ++s)
            zellen << liste.Cell(r, s);
        z << zellen;
    }
    return z;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int n = 100000;

    QStringList kopf;
    for (int i = 0; i < kSpalten; ++i)
        kopf << QStringLiteral("Column %1").arg(i + 1);
    QVector<QStringList> quelle;
    quelle.reserve(n);
    for (int i = 0; i < n; ++i) {
        QStringList z;
        for (int s = 0; s < kSpalten; ++s)
            z << QStringLiteral("r%1 c%2 %3").arg((i * 7919) % n).arg(s).arg(QChar('a' + (i % 26)));
        quelle << z;
    }
    QVector<dclistbox::Zeile> zeilen(n);
    for (int i = 0; i < n; ++i) {
        zeilen[i].zellen = quelle.at(i);
        zeilen[i].tag = QString::number(3000000000LL + i);
    }

    dclistbox liste;
    liste.SetzeSpalten(kopf);
    liste.resize(900, 500);
    liste.show();
    NurTexte nur;
    Sortierung proxy;
    proxy.setSourceModel(&nur);
    QTableView qt;
    qt.setModel(&proxy);
    wieDieListe(qt, liste);

    const auto fuelle = [&] {
        liste.SetzeZeilen(zeilen);
        DialogHilfsroutinen::AddPunktzeile(&liste);
        liste.SetCompareRows({});
        proxy.kleiner = nullptr;
        proxy.sort(-1);
        nur.Setze(quelle);
    };
    fuelle();

    const bool nurLang = app.arguments().contains(QStringLiteral("--long"));
    if (!nurLang) {
    aus() << "100,000 rows of 13 cells; ms of processor time, medians of " << kPaare
          << " pairs taken in turns\n\n";
    aus() << "| work | list | Qt's view | list / Qt: median (lowest-highest) | verdict |\n";
    aus() << "|---|---:|---:|---:|---|\n";
    // Rows of their own for each side, as the program hands its rows over.
    QVector<dclistbox::Zeile> eigene;
    QVector<QStringList> eigeneQt;
    zeile(QStringLiteral("set the rows"), 3,
          [&] {
              eigene = zeilen;
              eigene.detach();
              eigeneQt = quelle;
              eigeneQt.detach();
          },
          [&] {
              liste.SetzeZeilen(std::move(eigene));
              DialogHilfsroutinen::AddPunktzeile(&liste);
          },
          [&] { nur.Setze(std::move(eigeneQt)); });
    pruefe(liste.ListCount() == n + 1 && proxy.rowCount() == n, QStringLiteral("the rows set"));
    zeile(QStringLiteral("paint"), 2, nullptr, [&] { liste.viewport()->grab(); }, [&] { qt.viewport()->grab(); });
    zeile(QStringLiteral("sort by text"), 1.5, fuelle, [&] { liste.SetSortedColumn(1); }, [&] { proxy.sort(1); });
    pruefe(liste.Cell(0, 1) == proxy.index(0, 1).data().toString(), QStringLiteral("the first row after sorting"));
    const auto nachLaenge = [](const QString &a, const QString &b, int, int &r) {
        r = int(a.size() - b.size());
        return r != 0;
    };
    zeile(QStringLiteral("sort with a comparison hook"), 1.5, fuelle,
          [&] {
              liste.SetCompareRows(nachLaenge);
              liste.SetSortedColumn(2, Qt::DescendingOrder);
          },
          [&] {
              proxy.kleiner = [](const QString &a, const QString &b) {
                  return a.size() != b.size() ? a.size() < b.size() : a < b;
              };
              proxy.sort(2, Qt::DescendingOrder);
          });
    pruefe(liste.Cell(0, 2).size() == proxy.index(0, 2).data().toString().size(),
           QStringLiteral("the first row after the hook's sort"));
    zeile(QStringLiteral("select all"), 2, fuelle, [&] { liste.selectAll(); }, [&] { qt.selectAll(); });
    QList<int> gewaehlt;
    QModelIndexList qtGewaehlt;
    zeile(QStringLiteral("selected rows"), 2, nullptr, [&] { gewaehlt = liste.SelectedRows(); },
          [&] { qtGewaehlt = qt.selectionModel()->selectedRows(); });
    pruefe(gewaehlt.size() == n && qtGewaehlt.size() == n, QStringLiteral("every row selected"));
    zeile(QStringLiteral("sort with everything selected"), 1.5,
          [&] {
              fuelle();
              liste.selectAll();
              qt.selectAll();
          },
          [&] { liste.SetSortedColumn(0); }, [&] { proxy.sort(0); });
    pruefe(liste.SelCount() == n && qt.selectionModel()->selectedRows().size() == n,
           QStringLiteral("the selection kept by the sort"));
    QString kopie, direkt;
    zeile(QStringLiteral("copy text of every row"), 2,
          [&] {
              fuelle();
              liste.selectAll();
          },
          [&] { kopie = liste.KopierText(); },
          [&] {
              QStringList z;
              z.reserve(n);
              for (const QStringList &r : nur.Zeilen())
                  z << r.join(QStringLiteral(": "));
              direkt = z.join(QLatin1Char('\n'));
          });
    pruefe(kopie == direkt, QStringLiteral("the copy text"));
    zeile(QStringLiteral("type-ahead to the last match"), 2, fuelle,
          [&] { DialogHilfsroutinen::ListSprung(QStringLiteral("~"), &liste); }, [&] { qt.keyboardSearch(QStringLiteral("~")); });
    zeile(QStringLiteral("paint after scrolling"), 2, nullptr,
          [&] {
              liste.SetScrollPosition(n / 2);
              liste.viewport()->grab();
          },
          [&] {
              qt.scrollTo(proxy.index(n / 2, 0), QAbstractItemView::PositionAtTop);
              qt.viewport()->grab();
          });
    zeile(QStringLiteral("select 500 rows one by one"), 2, fuelle,
          [&] {
              for (int i = 0; i < 1000; i += 2)
                  liste.SetSelected(i, true);
          },
          [&] {
              for (int i = 0; i < 1000; i += 2)
                  qt.selectionModel()->select(proxy.index(i, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
          });
    pruefe(liste.SelCount() == 500 && qt.selectionModel()->selectedRows().size() == 500,
           QStringLiteral("500 rows selected"));
    QList<int> jedeZweite;
    for (int i = 0; i < n; i += 2)
        jedeZweite << i;
    zeile(QStringLiteral("select every second row at once"), 2, fuelle, [&] { liste.SetSelectedRows(jedeZweite); },
          [&] {
              QItemSelection zweite;
              for (int i : jedeZweite)
                  zweite.select(proxy.index(i, 0), proxy.index(i, kSpalten - 1));
              qt.selectionModel()->select(zweite, QItemSelectionModel::ClearAndSelect);
          });
    // Qt's selectedRows() takes minutes for 50,000 ranges: its selection
    // is counted by its ranges.
    qsizetype qtZeilen = 0;
    for (const QItemSelectionRange &r : qt.selectionModel()->selection())
        qtZeilen += r.bottom() - r.top() + 1;
    pruefe(liste.SelCount() == n / 2 && qtZeilen == n / 2,
           QStringLiteral("every second row selected: %1 in the list, %2 in Qt's view").arg(liste.SelCount()).arg(qtZeilen));
    // Qt's view does what it can with what it has: its selection read and
    // cleared, the rows not selected kept and set as its model's rows.
    zeile(QStringLiteral("remove every second row, selected"), 2,
          [&] {
              fuelle();
              liste.SetSelectedRows(jedeZweite);
              QItemSelection zweite;
              for (int i : jedeZweite)
                  zweite.select(proxy.index(i, 0), proxy.index(i, kSpalten - 1));
              qt.selectionModel()->select(zweite, QItemSelectionModel::ClearAndSelect);
          },
          [&] { liste.RemoveAllSelected(); },
          [&] {
              QVector<bool> weg(nur.Zeilen().size());
              for (const QItemSelectionRange &r : qt.selectionModel()->selection())
                  std::fill(weg.begin() + proxy.mapToSource(proxy.index(r.top(), 0)).row(),
                            weg.begin() + proxy.mapToSource(proxy.index(r.bottom(), 0)).row() + 1, true);
              QVector<QStringList> bleiben;
              bleiben.reserve(weg.size());
              for (int i = 0; i < weg.size(); ++i) {
                  if (!weg.at(i))
                      bleiben << nur.Zeilen().at(i);
              }
              qt.selectionModel()->clearSelection();
              nur.Setze(std::move(bleiben));
          });
    QVector<QStringList> rest;
    for (int i = 1; i < n; i += 2)
        rest << quelle.at(i);
    pruefe(texte(liste) == rest, QStringLiteral("the rows left"));
    pruefe(nur.Zeilen() == rest && !qt.selectionModel()->hasSelection(), QStringLiteral("the rows left in Qt's view"));
    pruefe(liste.SelCount() == 0, QStringLiteral("no row selected after the removal"));
    }

    // Long cells: a list of 50 rows, the first holding 10 MB of short lines
    // in its first cell; then 20 rows whose 13 cells hold 10 MB each, every
    // second column one line, the others short lines. Qt's view holds what
    // the cells show: their first line, of a long line a start of 200
    // characters (wider than any cell here).
    const QString kurzeZeilen = QStringLiteral("line\n").repeated(2000000);
    const QString eineZeile = QStringLiteral("start ") + QString(10000000 - 6, u'x');
    const QString kurzeZeigt = QStringLiteral("line\n").repeated(2);
    const QString eineZeigt = eineZeile.left(200);
    QVector<dclistbox::Zeile> lang(50);
    QVector<QStringList> langQt(50);
    for (int r = 0; r < 50; ++r) {
        for (int s = 0; s < kSpalten; ++s) {
            lang[r].zellen << QStringLiteral("r%1 c%2").arg(r).arg(s);
            langQt[r] << lang[r].zellen.last();
        }
    }
    lang[0].zellen[0] = kurzeZeilen;
    langQt[0][0] = kurzeZeigt;
    aus() << "\nLong cells (10 MB each); ms of processor time per repaint of the viewport (900 x 500); Qt's view "
             "holds what the cells show\n\n";
    aus() << "| repaint | list | Qt's view | list / Qt: median (lowest-highest) | verdict |\n";
    aus() << "|---|---:|---:|---:|---|\n";
    liste.SetzeZeilen(lang);
    proxy.kleiner = nullptr;
    proxy.sort(-1);
    nur.Setze(langQt);
    liste.SetScrollPosition(0);
    qt.scrollToTop();
    const auto neu = [](QAbstractItemView &v) { return [&v] { v.viewport()->grab(); }; };
    zeile(QStringLiteral("one cell of short lines, 50 repaints"), 1.5, nullptr, neu(liste), neu(qt), 50);
    pruefe(liste.Cell(0, 0).size() == kurzeZeilen.size(), QStringLiteral("the long cell kept whole"));
    QVector<dclistbox::Zeile> alle(20);
    QVector<QStringList> alleQt(20);
    for (int r = 0; r < 20; ++r) {
        for (int s = 0; s < kSpalten; ++s) {
            alle[r].zellen << (s % 2 ? kurzeZeilen : eineZeile);
            alleQt[r] << (s % 2 ? kurzeZeigt : eineZeigt);
        }
    }
    liste.SetzeZeilen(alle);
    nur.Setze(alleQt);
    zeile(QStringLiteral("20 rows x 13 cells, 20 repaints"), 1.5, nullptr, neu(liste), neu(qt), 20);
    pruefe(liste.ListCount() == 20 && liste.Cell(19, 12).size() == eineZeile.size(),
           QStringLiteral("the long cells kept whole"));

    aus() << "\n"
          << (g_ueber == 0 ? QStringLiteral("every line within its target")
                           : QStringLiteral("%1 lines ABOVE their target").arg(g_ueber))
          << (g_unerwartet == 0 ? QStringLiteral("; every check as expected")
                                : QStringLiteral("; %1 checks UNEXPECTED").arg(g_unerwartet))
          << "\n";
    return g_ueber == 0 && g_unerwartet == 0 ? 0 : 1;
}
