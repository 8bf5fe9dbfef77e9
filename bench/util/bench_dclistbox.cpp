// Prints how long the list control takes for the main list's work at
// 100,000 rows: filling, painting, sorting, selecting, copying, type-ahead,
// removing.
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

template<typename F>
void miss(const char *was, F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    QTextStream(stdout) << QString::fromLatin1(was).leftJustified(40, QLatin1Char('.')) << " "
                        << t.elapsed() << " ms\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int n = 100000;

    QStringList kopf;
    for (int i = 0; i < 13; ++i)
        kopf << QStringLiteral("Column %1").arg(i + 1);
    dclistbox liste;
    liste.SetzeSpalten(kopf);
    liste.resize(900, 500);
    liste.show();

    QVector<dclistbox::Zeile> zeilen;
    miss("build 100,000 rows of 13 cells", [&] {
        zeilen.reserve(n);
        for (int i = 0; i < n; ++i) {
            dclistbox::Zeile z;
            for (int s = 0; s < 13; ++s)
                z.zellen << QStringLiteral("r%1 c%2 %3").arg((i * 7919) % n).arg(s).arg(QChar('a' + (i % 26)));
            z.tag = QString::number(3000000000LL + i);
            zeilen << std::move(z);
        }
    });
    miss("set the rows in the list", [&] {
        liste.SetzeZeilen(std::move(zeilen));
        DialogHilfsroutinen::AddPunktzeile(&liste);
    });
    miss("paint", [&] { liste.grab(); });
    miss("sort by text", [&] { liste.SetSortedColumn(1); });
    miss("sort with a comparison hook", [&] {
        liste.SetCompareRows([](const QString &a, const QString &b, int, int &r) {
            r = a.size() - b.size();
            return r != 0;
        });
        liste.SetSortedColumn(2, Qt::DescendingOrder);
    });
    miss("select all", [&] { liste.selectAll(); });
    miss("selected rows", [&] { liste.SelectedRows(); });
    miss("sort with everything selected", [&] { liste.SetSortedColumn(0); });
    QString text;
    miss("copy text of every row", [&] { text = liste.KopierText(); });
    miss("type-ahead to the last match", [&] { DialogHilfsroutinen::ListSprung(QStringLiteral("~"), &liste); });
    miss("paint after scrolling", [&] {
        liste.SetScrollPosition(n / 2);
        liste.grab();
    });
    miss("select 500 rows one by one", [&] {
        for (int i = 0; i < 1000; i += 2)
            liste.SetSelected(i, true);
    });
    miss("select every second row at once", [&] {
        QList<int> zeilen;
        for (int i = 0; i < n; i += 2)
            zeilen << i;
        liste.SetSelectedRows(zeilen);
    });
    miss("remove the selected rows", [&] { liste.RemoveAllSelected(); });
    QTextStream(stdout) << "rows left: " << liste.ListCount() << ", copied characters: " << text.size() << "\n";
    return 0;
}
