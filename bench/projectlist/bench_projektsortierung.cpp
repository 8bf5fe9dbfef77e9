// Prints how long sorting the main list by a date column takes: comparing
// two date texts at every comparison (each text read again each time)
// against the ordering that reads each row's text once per sort.
#include "projectlist/ProjektListe.h"
#include "projectlist/ProjektSortierung.h"
#include "util/ListenModell.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

// n rows whose "Created" cells are dates in the format dd.mm.yyyy, in a
// scattered order, every tenth one empty; then the closing "..." row.
QVector<ListenModell::Zeile> zeilen(int n)
{
    QVector<ListenModell::Zeile> out;
    out.reserve(n);
    const QDate start(2000, 1, 1);
    for (int i = 0; i < n; ++i) {
        ListenModell::Zeile z;
        z.zellen = QStringList(ProjektListe::SpaltenAnzahl, QString());
        if (i % 10 != 0)
            z.zellen[ProjektListe::Erstellt] = start.addDays((i * 7919) % 9000).toString(QStringLiteral("dd.MM.yyyy"));
        z.tag = QString::number(i);
        out << std::move(z);
    }
    return out;
}

// Best of five sorts (ascending, then descending, so each sort has work to do).
qint64 besteZeit(ListenModell &m, int n)
{
    qint64 beste = -1;
    for (int lauf = 0; lauf < 5; ++lauf) {
        m.SetzeZeilen(zeilen(n));
        m.AddPunktzeile();
        QElapsedTimer t;
        t.start();
        m.sort(ProjektListe::Erstellt, Qt::AscendingOrder);
        m.sort(ProjektListe::Erstellt, Qt::DescendingOrder);
        const qint64 ns = t.nsecsElapsed() / 2;
        beste = beste < 0 ? ns : std::min(beste, ns);
    }
    return beste;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "Sorting the main list by \"Created\" (best of 5, one sort):\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("rows"), 8)
               .arg(QStringLiteral("per comparison"), 16)
               .arg(QStringLiteral("once per row"), 14)
               .arg(QStringLiteral("ratio"), 8);
    for (int n : {1001, 10000, 100000}) {
        ListenModell paarweise;
        paarweise.SetzeSpalten(ProjektListe::Ueberschriften());
        paarweise.SetzeVergleich([](const QString &a, const QString &b, int, int &r) {
            r = ProjektSortierung::VergleicheDatum(a, b);
            return true;
        });
        ListenModell geordnet;
        geordnet.SetzeSpalten(ProjektListe::Ueberschriften());
        geordnet.SetzeOrdnung(ProjektSortierung::Ordnung);
        const qint64 vorher = besteZeit(paarweise, n);
        const qint64 nachher = besteZeit(geordnet, n);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(n, 8)
                   .arg(QStringLiteral("%1 ms").arg(vorher / 1e6, 0, 'f', 2), 16)
                   .arg(QStringLiteral("%1 ms").arg(nachher / 1e6, 0, 'f', 2), 14)
                   .arg(QStringLiteral("%1").arg(double(nachher) / double(vorher), 0, 'f', 3), 8);
    }
    return 0;
}
