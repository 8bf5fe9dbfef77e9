// Prints how long counting a stage chart takes over 100,000 generated items
// (a local database file), beside a bare read of the same columns through
// the program's database object in the same run, and their ratio. For
// comparison it also times once what reading the whole table once per
// period costs (25 reads for a monthly chart).
//
//   bench_graphzaehlung [items]            a local database file
//   bench_graphzaehlung --server [items]   the same on the PostgreSQL server
//                                          named by MV_PG_HOST, MV_PG_PORT,
//                                          MV_PG_DB, MV_PG_USER and
//                                          MV_PG_PASSWORD, in a database of
//                                          the run's own that is dropped
//                                          when the run ends
#include "ProjektGenerator.h"

#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "graphs/GraphZaehlung.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// The processor time this thread has used, in milliseconds: unlike the
// time on the clock it does not grow while other programs hold the
// processors.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Zeit
{
    double cpu = 1e12;
    double uhr = 1e12;
};

// Two runs measured in turns, nine times each, so that both meet the same
// state of the machine; the best times of each.
std::pair<Zeit, Zeit> missAbwechselnd(const std::function<void()> &a, const std::function<void()> &b)
{
    Zeit za;
    Zeit zb;
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            t.start();
            const double c = cpuMs();
            (k == 0 ? a : b)();
            Zeit &z = k == 0 ? za : zb;
            z.cpu = std::min(z.cpu, cpuMs() - c);
            z.uhr = std::min(z.uhr, t.nsecsElapsed() / 1e6);
        }
    }
    return {za, zb};
}

// Every row and every value of the statement, nothing done with them.
qint64 bareRead(Database &db, const QString &sql, const QVariantList &werte = {})
{
    qint64 n = 0;
    QSqlQuery q = db.select(sql, werte);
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

// A database of this run's own on the server named by the environment,
// with the program's tables.
std::unique_ptr<Database> Server(QString *fehler)
{
    std::unique_ptr<Database> db =
        TestDb::fresh(Database::Engine::PostgreSQL, QString(), QStringLiteral("Test.rsd"), fehler);
    if (!db)
        return nullptr;
    if (!DBAnlegen::MitDatenbank(*db)) {
        *fehler = db->errorText();
        return nullptr;
    }
    return db;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication programm(argc, argv);
    QStringList args = programm.arguments().mid(1);
    const bool server = args.removeAll(QStringLiteral("--server")) > 0;
    const int anzahl = args.isEmpty() ? 100000 : args.first().toInt();
    // The generated items are created from 2015 to late 2024.
    const QDate heute(2024, 12, 31);

    QTemporaryDir dir;
    QString fehler;
    if (server) {
        GlobaleDaten::Datenbank = Server(&fehler);
        if (GlobaleDaten::Datenbank) {
            GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
            if (!ProjektGenerator::Fuelle(*GlobaleDaten::Datenbank, anzahl, &fehler))
                GlobaleDaten::Datenbank.reset();
        }
    } else if (!ProjektGenerator::ErzeugeUndOeffne(dir.filePath(QStringLiteral("BenchGraph.rsd")), anzahl, &fehler)) {
        GlobaleDaten::Datenbank.reset();
    }
    if (!GlobaleDaten::Datenbank) {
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

    aus() << anzahl << " items, " << (server ? "PostgreSQL server" : "SQLite file")
          << "; ms of processor time (and on the clock), best of 9 taken in turns\n";
    aus() << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(QStringLiteral("chart"), -34)
                 .arg(QStringLiteral("bare read"), 16)
                 .arg(QStringLiteral("count"), 16)
                 .arg(QStringLiteral("ratio"), 6)
                 .arg(QStringLiteral("counted"), 8);
    auto zeit = [](const Zeit &z) {
        return QStringLiteral("%1 (%2)").arg(z.cpu, 0, 'f', 1).arg(z.uhr, 0, 'f', 1);
    };
    double schlechtestes = 0;
    for (const Fall &f : faelle) {
        QVariantList sqlWerte;
        const QString sql = GraphSelect(db, f.stufe, f.filter, sqlWerte);
        qint64 zeilen = 0;
        GraphWerte werte;
        const auto [bare, zaehlen] =
            missAbwechselnd([&] { zeilen = bareRead(db, sql, sqlWerte); },
                            [&] { werte = LeseGraphWerte(db, f.stufe, f.filter, f.jaehrlich, heute); });
        qint64 gezaehlt = 0;
        for (int w : werte.werte)
            gezaehlt += w;
        // On a server the client's processor time leaves out the server's
        // work: there the clock decides.
        const double ratio = server ? zaehlen.uhr / bare.uhr : zaehlen.cpu / bare.cpu;
        schlechtestes = std::max(schlechtestes, ratio);
        aus() << QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(QLatin1String(f.name), -34)
                     .arg(zeit(bare), 16)
                     .arg(zeit(zaehlen), 16)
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
    GlobaleDaten::Datenbank.reset();
    return 0;
}
