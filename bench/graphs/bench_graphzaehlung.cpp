// Prints how long counting a stage chart takes over generated items, beside
// a plain read, in the same run, of the columns the count looks at (the
// stage's date as stored, and the filtered columns) through the engine's own
// C library: SQLite's library for the local file, libpq for the server.
// Every stage is counted monthly and yearly without a filter (the yearly
// Created chart counts nearly every item), and twice with filters.
//
// Target: a count takes at most 1.5 times the plain read of its columns, at
// every size measured. The verdict is the median of the ratios of 25 pairs
// (9 from 1,000,000 items on), each of a plain read and a count measured
// one right after the other (so that both meet the same load of the
// machine), with the lowest and highest ratio; one pair before them is not
// timed, so that both find the engine's caches filled. Measured pinned to
// two cores with the six others busy, the medians stayed within 1.15 on the
// file and 1.2 on the server, where the yearly Created chart of 100,000
// items costs most beside its read: the server groups nearly every item by
// its day, where the plain read only hands the dates over.
// Both are timed by processor time, which other programs on shared
// processors do not stretch the way they stretch the time on the clock: on
// the local file this thread's, on the server this thread's and that of the
// server processes serving the two connections (Basislesen::ServerZeit).
// A count must give the items a plain condition on the stored dates finds,
// and the plain read must read every item.
//
//   bench_graphzaehlung [--data DIR] [--sizes N,N,...]
//       local database files of 100,000 and 1,000,000 items by default,
//       kept in DIR between runs (default $MV_BENCH_DATA, else a temporary
//       folder) and written when missing
//   bench_graphzaehlung --server [--data DIR] [--sizes N,...]
//       the same on the PostgreSQL server named by MV_PG_HOST, MV_PG_PORT,
//       MV_PG_DB, MV_PG_USER and MV_PG_PASSWORD, which must run on this
//       machine, in a database of the run's own that is dropped when the
//       run ends, loaded from the local files of the same sizes
#include "Basislesen.h"
#include "Messung.h"
#include "ProjektGenerator.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "graphs/GraphZaehlung.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSqlQuery>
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

constexpr double kZiel = 1.5;

int runden(int anzahl)
{
    return anzahl >= 1000000 ? 9 : 25;
}

// The processor time up to now: this thread's, on the server with that of
// its processes.
std::function<double()> g_jetzt = Messung::ProzessorMs;

double miss(const std::function<void()> &f)
{
    const double c = g_jetzt();
    f();
    return g_jetzt() - c;
}

struct Fall
{
    QString name;
    GraphStufe stufe;
    ListenFilter filter;
    bool jaehrlich;
    // The plain columns the count looks at.
    QString spalten;
    // The items the chart counts, as a plain condition on the generated
    // items (every date in the stored form), for checking the count.
    QString bedingung;
};

// The generated items are created from 2015 to late 2024; the charts are
// counted on the last day of 2024: monthly from December 2022, yearly from
// 2006.
const QDate kHeute(2024, 12, 31);

QString imZeitraum(const QString &spalte, bool jaehrlich)
{
    return QStringLiteral("%1 >= '%2' and %1 < '2025-01-01 00:00:00'")
        .arg(spalte, jaehrlich ? QStringLiteral("2006-01-01 00:00:00") : QStringLiteral("2022-12-01 00:00:00"));
}

QList<Fall> faelle()
{
    QList<Fall> f;
    const char *const namen[4] = {"Created", "Implemented", "Documented", "Tested"};
    const GraphStufe stufen[4] = {GraphStufe::Erstellt, GraphStufe::Implementiert, GraphStufe::Dokumentiert,
                                  GraphStufe::Getestet};
    for (bool jaehrlich : {false, true}) {
        for (int s = 0; s < 4; ++s) {
            const QString spalte = StufenSpalte(stufen[s]);
            f.append({QStringLiteral("%1, %2").arg(QLatin1String(namen[s]),
                                                    jaehrlich ? QStringLiteral("yearly") : QStringLiteral("monthly")),
                      stufen[s], ListenFilter(), jaehrlich, spalte, imZeitraum(spalte, jaehrlich)});
        }
    }
    // Three filters that keep few items, and one that keeps half of them.
    ListenFilter drei;
    drei.ersteller = 2;
    drei.stufe[1] = ListenFilter::Stufe::Erledigt;
    drei.kategorie[0] = QStringLiteral("G1");
    f.append({QStringLiteral("Implemented, monthly, 3 filters"), GraphStufe::Implementiert, drei, false,
              QStringLiteral("Implementiert, Ersteller, Dokumentiert, Kategorie1"),
              imZeitraum(QStringLiteral("Implementiert"), false)
                  + QStringLiteral(" and Ersteller = 3 and Dokumentiert >= '1716-01-01 00:00:00' and Kategorie1 = 'G1'")});
    ListenFilter fehler;
    fehler.art = 1;
    f.append({QStringLiteral("Created, yearly, type Error"), GraphStufe::Erstellt, fehler, true,
              QStringLiteral("Erstellt, Art"), imZeitraum(QStringLiteral("Erstellt"), true) + QStringLiteral(" and Art = 1")});
    return f;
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

// The verdicts of the whole run.
struct Ergebnis
{
    int ueber = 0;       // lines above the target
    int unerwartet = 0;  // lines whose work did not happen as it should
};

// The counts of the open database of anzahl items; false when the server's
// processor time cannot be read.
bool missDatenbank(int anzahl, bool server, Ergebnis &e)
{
    Database &db = *GlobaleDaten::Datenbank;
    std::unique_ptr<Basislesen::SqliteLeser> sqlite;
    std::unique_ptr<Basislesen::PgLeser> pg;
    Basislesen::ServerZeit serverZeit;
    g_jetzt = Messung::ProzessorMs;
    if (server) {
        pg = std::make_unique<Basislesen::PgLeser>(db.server());
        QString fehler;
        if (!serverZeit.Setze(db, *pg, &fehler)) {
            aus() << "server: " << fehler << "\n";
            return false;
        }
        g_jetzt = [&serverZeit] { return serverZeit.Jetzt(); };
    } else {
        sqlite = std::make_unique<Basislesen::SqliteLeser>(db);
    }
    auto roh = [&](const QString &sql) { return server ? pg->Lies(sql, {}) : sqlite->Lies(sql, {}); };

    aus() << "\n" << zahl(anzahl) << " items, " << (server ? "PostgreSQL server" : "SQLite file")
          << "; ms of processor time"
          << (server ? " (this thread's and the server processes' of both connections)" : " of this thread")
          << ", medians of " << runden(anzahl) << " pairs taken in turns\n\n";
    aus() << "| chart | plain columns, C library | count | count / plain read: median (lowest-highest) "
             "| verdict (at most "
          << kZiel << ") | counted |\n";
    aus() << "|---|---:|---:|---:|---|---:|\n";
    for (const Fall &f : faelle()) {
        const QString sql = QStringLiteral("select %1 from Projekte").arg(f.spalten);
        Basislesen::Gelesen gelesen;
        GraphWerte gezaehlt;
        bool ok = false;
        gelesen = roh(sql);
        gezaehlt = LeseGraphWerte(db, f.stufe, f.filter, f.jaehrlich, kHeute, &ok);
        Messung::Paare paare;
        for (int i = 0; i < runden(anzahl); ++i) {
            const double r = miss([&] { gelesen = roh(sql); });
            const double z = miss([&] { gezaehlt = LeseGraphWerte(db, f.stufe, f.filter, f.jaehrlich, kHeute, &ok); });
            paare.Neu(z, r);
        }
        qint64 summe = 0;
        for (int w : gezaehlt.werte)
            summe += w;
        const bool passt = paare.Haelt(kZiel);
        if (!passt)
            ++e.ueber;
        aus() << "| " << f.name << " | " << QString::number(Messung::Median(paare.anker), 'f', 1) << " | "
              << QString::number(Messung::Median(paare.werk), 'f', 1) << " | " << paare.Text() << " | "
              << (passt ? "holds" : "ABOVE") << " | " << zahl(summe) << " |\n";

        // The work happened: the plain read read every item, and the count
        // counted the items a plain condition finds.
        QSqlQuery soll = db.select(QStringLiteral("select count(*) from Projekte where %1").arg(f.bedingung));
        const qint64 erwartet = soll.next() ? soll.value(0).toLongLong() : -1;
        if (!ok || gelesen.zeilen != anzahl || summe != erwartet || summe == 0) {
            aus() << "unexpected: " << zahl(gelesen.zeilen) << " plain rows of " << zahl(anzahl) << ", "
                  << zahl(summe) << " counted, " << zahl(erwartet) << " expected" << (ok ? "" : ", the count failed")
                  << "\n";
            ++e.unerwartet;
        }
    }
    aus().flush();
    g_jetzt = Messung::ProzessorMs;
    return true;
}

// The server's table anew, in the run's own database, copied from the
// local file.
bool ladeServer(const QString &pfad, QString *fehler)
{
    GlobaleDaten::Datenbank =
        TestDb::freshWithSchema(Database::Engine::PostgreSQL, QString(), QStringLiteral("Test.rsd"), fehler);
    if (!GlobaleDaten::Datenbank)
        return false;
    Basislesen::PgLeser pg(GlobaleDaten::Datenbank->server());
    if (!pg.KopiereProjekte(pfad)) {
        *fehler = pg.Fehler();
        return false;
    }
    // The table as the server's autovacuum leaves it after such a load: its
    // statistics, and its rows marked visible to all (else the first reads
    // of each row mark it, while the pairs run).
    if (!GlobaleDaten::Datenbank->exec(QStringLiteral("vacuum analyze Projekte"))) {
        *fehler = GlobaleDaten::Datenbank->errorText();
        return false;
    }
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication programm(argc, argv);
    const QStringList args = programm.arguments();
    const bool server = args.contains(QStringLiteral("--server"));
    QList<int> groessen;
    for (const QString &g : wert(args, QStringLiteral("--sizes"), QStringLiteral("100000,1000000")).split(QLatin1Char(',')))
        groessen << g.toInt();
    QTemporaryDir tmp;
    const QString ordner = wert(args, QStringLiteral("--data"),
                                qEnvironmentVariableIsEmpty("MV_BENCH_DATA") ? tmp.path()
                                                                             : qEnvironmentVariable("MV_BENCH_DATA"));
    QDir().mkpath(ordner);
    if (server && !Basislesen::MitLibpq()) {
        aus() << "built without libpq (libpq-dev): no plain read on the server\n";
        return 1;
    }

    Ergebnis e;
    for (int anzahl : groessen) {
        QString fehler;
        const QString pfad = QDir(ordner).filePath(QStringLiteral("Projekte-%1.rsd").arg(anzahl));
        bool bereit = ProjektGenerator::OeffneOderErzeuge(pfad, anzahl, &fehler);
        if (bereit && server) {
            GlobaleDaten::Datenbank.reset();
            GlobaleDaten::VorEin.reset();
            bereit = ladeServer(pfad, &fehler);
        }
        if (!bereit) {
            aus() << "failed: " << fehler << "\n";
            return 1;
        }
        if (!missDatenbank(anzahl, server, e))
            return 1;
        GlobaleDaten::Datenbank.reset();
        GlobaleDaten::VorEin.reset();
    }

    aus() << "\nplain read: \"select <the columns> from Projekte\" through the engine's C library, every value of "
             "every row once.\n"
          << (e.ueber == 0 ? QStringLiteral("every count within %1 times its plain read").arg(kZiel)
                           : QStringLiteral("%1 counts ABOVE %2 times their plain read").arg(e.ueber).arg(kZiel))
          << (e.unerwartet == 0 ? QStringLiteral("; every count as expected") : QStringLiteral("; %1 counts UNEXPECTED").arg(e.unerwartet))
          << "\n";
    return e.ueber == 0 && e.unerwartet == 0 ? 0 : 1;
}
