// Prints how long counting a stage chart takes over 100,000 generated items
// (a local database file), beside a bare read of the same columns through
// the program's database object in the same run, and their ratio. For
// comparison it also times once what reading the whole table once per
// period costs (25 reads for a monthly chart).
//
//   bench_graphzaehlung [items]
#include "ProjektGenerator.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "graphs/GraphZaehlung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// Best of five runs, in milliseconds.
double miss(const std::function<void()> &f)
{
    double beste = 1e12;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        beste = std::min(beste, t.nsecsElapsed() / 1e6);
    }
    return beste;
}

// Every row and every value of the statement, nothing done with them.
qint64 bareRead(Database &db, const QString &sql)
{
    qint64 n = 0;
    QSqlQuery q = db.select(sql);
    const int spalten = q.record().count();
    while (q.next()) {
        for (int c = 0; c < spalten; ++c)
            q.value(c);
        ++n;
    }
    return n;
}

struct Fall
{
    const char *name;
    GraphStufe stufe;
    ListenFilter filter;
    bool jaehrlich;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication programm(argc, argv);
    const int anzahl = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // The generated items are created from 2015 to late 2024.
    const QDate heute(2024, 12, 31);

    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("BenchGraph.rsd"));
    QString fehler;
    if (!ProjektGenerator::ErzeugeUndOeffne(pfad, anzahl, &fehler)) {
        aus() << "failed: " << fehler << "\n";
        return 1;
    }
    Database &db = *GlobaleDaten::Datenbank;

    ListenFilter gefiltert;
    gefiltert.ersteller = 2;
    gefiltert.stufe[1] = ListenFilter::Stufe::Erledigt;
    gefiltert.kategorie[0] = QStringLiteral("G1");
    const Fall faelle[] = {
        {"Created, monthly", GraphStufe::Erstellt, ListenFilter(), false},
        {"Implemented, monthly, 3 filters", GraphStufe::Implementiert, gefiltert, false},
        {"Tested, yearly", GraphStufe::Getestet, ListenFilter(), true},
    };

    aus() << anzahl << " items, SQLite file; ms, best of 5\n";
    aus() << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(QStringLiteral("chart"), -34)
                 .arg(QStringLiteral("bare read"), 10)
                 .arg(QStringLiteral("count"), 8)
                 .arg(QStringLiteral("ratio"), 6)
                 .arg(QStringLiteral("counted"), 8);
    double schlechtestes = 0;
    for (const Fall &f : faelle) {
        const QString sql = GraphSelect(db, f.stufe, f.filter);
        qint64 zeilen = 0;
        const double bare = miss([&] { zeilen = bareRead(db, sql); });
        GraphWerte werte;
        const double zaehlen = miss([&] { werte = LeseGraphWerte(db, f.stufe, f.filter, f.jaehrlich, heute); });
        qint64 gezaehlt = 0;
        for (int w : werte.werte)
            gezaehlt += w;
        const double ratio = bare > 0 ? zaehlen / bare : 0;
        schlechtestes = std::max(schlechtestes, ratio);
        aus() << QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(QLatin1String(f.name), -34)
                     .arg(bare, 10, 'f', 1)
                     .arg(zaehlen, 8, 'f', 1)
                     .arg(ratio, 6, 'f', 2)
                     .arg(gezaehlt, 8);
        if (zeilen != anzahl)
            aus() << "unexpected: " << zeilen << " rows read\n";
    }

    // The whole table read once per period of a monthly chart, once.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 25; ++i)
        bareRead(db, QStringLiteral("select * from Projekte order by ID"));
    aus() << "for comparison, 25 reads of \"select * from Projekte order by ID\": " << t.elapsed() << " ms\n";
    aus() << "largest ratio: " << QString::number(schlechtestes, 'f', 2)
          << (schlechtestes <= 1.5 ? " (at most 1.5)" : " (ABOVE 1.5)") << "\n";
    return 0;
}
