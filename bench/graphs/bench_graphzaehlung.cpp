// Prints how long counting a stage chart takes over generated items, beside
// bare reads in the same run:
//  - the statement the count runs, read through the program's database
//    object (Qt's driver) and through the engine's own C library (SQLite's
//    library on the program's own connection, or libpq), every value once;
//  - the plain columns the count looks at (the stage dates as stored, one
//    date per row), read through the C library.
// The ratio that counts is the count's to the C library's read of its
// statement; it also shows the ratio to the plain columns' read.
//
//   bench_graphzaehlung [--data DIR] [--sizes N,N,...]
//       local database files of 100,000 and 1,000,000 items by default,
//       kept in DIR between runs (default $MV_BENCH_DATA, else a temporary
//       folder) and written when missing
//   bench_graphzaehlung --server [--sizes N,...]
//       the same on the PostgreSQL server named by MV_PG_HOST, MV_PG_PORT,
//       MV_PG_DB, MV_PG_USER and MV_PG_PASSWORD (100,000 items by default),
//       in a database of the run's own that is dropped when the run ends
#include "Basislesen.h"
#include "ProjektGenerator.h"

#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "graphs/GraphZaehlung.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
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

// Several runs measured in turns, nine times each, so that all meet the
// same state of the machine; the best times of each.
QVector<Zeit> missAbwechselnd(const QVector<std::function<void()>> &laeufe)
{
    QVector<Zeit> zeiten(laeufe.size());
    for (int i = 0; i < 9; ++i) {
        for (int k = 0; k < laeufe.size(); ++k) {
            QElapsedTimer t;
            t.start();
            const double c = cpuMs();
            laeufe.at(k)();
            Zeit &z = zeiten[k];
            z.cpu = std::min(z.cpu, cpuMs() - c);
            z.uhr = std::min(z.uhr, t.nsecsElapsed() / 1e6);
        }
    }
    return zeiten;
}

// Every row and every value of the statement through the program's
// database object, nothing done with them.
qint64 qtLesen(Database &db, const QString &sql, const QVariantList &werte = {})
{
    qint64 n = 0;
    QSqlQuery q = db.select(sql, werte);
    if (!q.isActive())
        return -1;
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
    // The plain columns the count looks at.
    const char *spalten;
    // The items the chart counts, as a plain condition on the generated
    // items (every date in the stored form), for checking the count.
    const char *bedingung;
};

// The generated items are created from 2015 to late 2024; the charts are
// counted on the last day of 2024: monthly from December 2022, yearly from
// 2006.
const QDate kHeute(2024, 12, 31);

QList<Fall> faelle()
{
    ListenFilter gefiltert;
    gefiltert.ersteller = 2;
    gefiltert.stufe[1] = ListenFilter::Stufe::Erledigt;
    gefiltert.kategorie[0] = QStringLiteral("G1");
    return {
        {"Created, monthly", GraphStufe::Erstellt, ListenFilter(), false, "Erstellt",
         "Erstellt >= '2022-12-01 00:00:00' and Erstellt < '2025-01-01 00:00:00'"},
        {"Implemented, monthly, 3 filters", GraphStufe::Implementiert, gefiltert, false,
         "Implementiert, Ersteller, Dokumentiert, Kategorie1",
         "Implementiert >= '2022-12-01 00:00:00' and Implementiert < '2025-01-01 00:00:00' and Ersteller = 3 "
         "and Dokumentiert >= '1716-01-01 00:00:00' and Kategorie1 = 'G1'"},
        {"Tested, yearly", GraphStufe::Getestet, ListenFilter(), true, "Getestet",
         "Getestet >= '2006-01-01 00:00:00' and Getestet < '2025-01-01 00:00:00'"},
    };
}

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

QString zahl(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

QString wert(const QStringList &args, const QString &name, const QString &vorgabe)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : vorgabe;
}

struct Ergebnis
{
    double schlechtestes = 0;      // the largest ratio to the C read of the statement
    double schlechtestesRoh = 0;   // the largest ratio to the C read of the plain columns
    bool stimmt = true;
};

// The chart counts of the open database of anzahl items.
void missDatenbank(int anzahl, bool server, Ergebnis &e)
{
    Database &db = *GlobaleDaten::Datenbank;
    std::unique_ptr<Basislesen::SqliteLeser> sqlite;
    std::unique_ptr<Basislesen::PgLeser> pg;
    if (server)
        pg = std::make_unique<Basislesen::PgLeser>(db.server());
    else
        sqlite = std::make_unique<Basislesen::SqliteLeser>(db);
    auto cLesen = [&](const QString &sql, const QVariantList &werte) {
        return server ? pg->Lies(sql, werte) : sqlite->Lies(sql, werte);
    };

    aus() << "\n" << zahl(anzahl) << " items, " << (server ? "PostgreSQL server" : "SQLite file") << "; ms of "
          << (server ? "time on the clock" : "processor time") << ", best of 9 taken in turns\n\n";
    aus() << "| chart | read, Qt driver | read, C library | plain columns, C library | count | count / C read "
             "| count / plain columns | counted |\n";
    aus() << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Fall &f : faelle()) {
        QVariantList werte;
        const QString sql = GraphSelect(db, f.stufe, f.filter, f.jaehrlich, kHeute, werte);
        const QString roh = QStringLiteral("select %1 from Projekte").arg(QLatin1String(f.spalten));
        qint64 qtZeilen = 0;
        Basislesen::Gelesen cZeilen;
        Basislesen::Gelesen rohZeilen;
        GraphWerte gezaehlt;
        const QVector<Zeit> z = missAbwechselnd({
            [&] { qtZeilen = qtLesen(db, sql, werte); },
            [&] { cZeilen = cLesen(sql, werte); },
            [&] { rohZeilen = cLesen(roh, {}); },
            [&] { gezaehlt = LeseGraphWerte(db, f.stufe, f.filter, f.jaehrlich, kHeute); },
        });
        auto ms = [server](const Zeit &t) { return server ? t.uhr : t.cpu; };
        qint64 summe = 0;
        for (int w : gezaehlt.werte)
            summe += w;
        const double ratio = ms(z[3]) / ms(z[1]);
        const double ratioRoh = ms(z[3]) / ms(z[2]);
        e.schlechtestes = std::max(e.schlechtestes, ratio);
        e.schlechtestesRoh = std::max(e.schlechtestesRoh, ratioRoh);
        aus() << "| " << f.name << " | " << QString::number(ms(z[0]), 'f', 1) << " | "
              << QString::number(ms(z[1]), 'f', 1) << " | " << QString::number(ms(z[2]), 'f', 1) << " | "
              << QString::number(ms(z[3]), 'f', 1) << " | " << QString::number(ratio, 'f', 2) << " | "
              << QString::number(ratioRoh, 'f', 2) << " | " << zahl(summe) << " |\n";

        // The work really happened: both reads of the statement read the
        // same rows, the plain read every item, and the count counted the
        // items a plain condition finds.
        QSqlQuery soll = db.select(QStringLiteral("select count(*) from Projekte where %1").arg(QLatin1String(f.bedingung)));
        const qint64 erwartet = soll.next() ? soll.value(0).toLongLong() : -1;
        if (qtZeilen != cZeilen.zeilen || qtZeilen < summe || rohZeilen.zeilen != anzahl || summe != erwartet
            || summe == 0) {
            aus() << "unexpected: " << qtZeilen << " rows through Qt, " << cZeilen.zeilen << " through C, "
                  << rohZeilen.zeilen << " plain rows, " << summe << " counted, " << erwartet << " expected\n";
            e.stimmt = false;
        }
    }
    aus().flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication programm(argc, argv);
    const QStringList args = programm.arguments();
    const bool server = args.contains(QStringLiteral("--server"));
    QList<int> groessen;
    for (const QString &g :
         wert(args, QStringLiteral("--sizes"), server ? QStringLiteral("100000") : QStringLiteral("100000,1000000"))
             .split(QLatin1Char(',')))
        groessen << g.toInt();
    QTemporaryDir tmp;
    const QString ordner = wert(args, QStringLiteral("--data"),
                                qEnvironmentVariableIsEmpty("MV_BENCH_DATA") ? tmp.path()
                                                                             : qEnvironmentVariable("MV_BENCH_DATA"));
    QDir().mkpath(ordner);
    if (server && !Basislesen::MitLibpq()) {
        aus() << "built without libpq (libpq-dev): no bare read on the server\n";
        return 1;
    }

    Ergebnis e;
    for (int anzahl : groessen) {
        QString fehler;
        if (server) {
            GlobaleDaten::Datenbank = Server(&fehler);
            if (GlobaleDaten::Datenbank) {
                GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
                if (!ProjektGenerator::Fuelle(*GlobaleDaten::Datenbank, anzahl, &fehler))
                    GlobaleDaten::Datenbank.reset();
            }
        } else {
            const QString pfad = QDir(ordner).filePath(QStringLiteral("Projekte-%1.rsd").arg(anzahl));
            if (!ProjektGenerator::OeffneOderErzeuge(pfad, anzahl, &fehler))
                GlobaleDaten::Datenbank.reset();
        }
        if (!GlobaleDaten::Datenbank) {
            aus() << "failed: " << fehler << "\n";
            return 1;
        }
        missDatenbank(anzahl, server, e);
        GlobaleDaten::Datenbank.reset();
        GlobaleDaten::VorEin.reset();
    }

    aus() << "\ncount / C read: the count to the read of its own statement through the engine's C library.\n"
             "count / plain columns: the count to the C library's read of the columns it looks at, as stored.\n"
             "largest count / C read: "
          << QString::number(e.schlechtestes, 'f', 2) << (e.schlechtestes <= 1.5 ? " (at most 1.5)" : " (ABOVE 1.5)")
          << "; largest count / plain columns: " << QString::number(e.schlechtestesRoh, 'f', 2) << "\n";
    return e.stimmt ? 0 : 1;
}
