// Prints how long the main list takes to build from generated databases of
// 10,000, 100,000 and 1,000,000 items, under the filters a user meets and
// every choice of the stage pop-ups that keeps nothing, beside a bare read of
// every column of every row of the same database ("select * from Projekte
// order by ID" through the engine's C library). One table for the local
// file (processor time) and, when the MV_PG_* variables name a server, one
// for PostgreSQL (in a database of the run's own on it; time on the clock).
//
// Every build is measured in pairs with the bare read, one right after the
// other, so that both meet the same load of the machine; a cell shows the
// build's median time and the median ratio of the pairs, and every cell is
// judged:
//  - from 100,000 items on, a build takes at most 0.5 of the bare read: the
//    list shows at most 1,001 items, so a build must not read the table;
//  - at 10,000 items at most 0.8: there the up to 1,001 shown items are a
//    tenth of the table, and each of them goes whole through Qt's driver
//    (which costs about 2.5 times the C library's read of a row) and into
//    13 texts, about 0.4 of the bare read; a filter that keeps fewer than
//    1,001 items looks at every item, and the engine reads every page of the
//    table for it as the bare read does, about 0.3 more.
//
//   bench_projektliste [--data DIR] [--sizes N,N,...] [--runs N]
//                      [--engines sqlite,server]
//       --data: the folder that keeps the generated database files between
//       runs (default: $MV_BENCH_DATA, else a temporary folder); a file is
//       written when it is missing. The server's table is loaded from the
//       same file for every size. --runs: pairs per build (default 5; 3 at
//       1,000,000 items and more).
//   bench_projektliste --file P N
//       only writes a database of N items to P and a preference file naming
//       it (in the preferences folder of XDG_CONFIG_HOME), for trying the
//       program on it.
#include "Basislesen.h"
#include "ProjektGenerator.h"

#include "core/DBAktualisieren.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "projectlist/ProjektListe.h"
#include "projectlist/ui/ProjektFilter.h"
#include "projectlist/ui/Projekte.h"
#include "support/TestDb.h"
#include "util/ListenFilter.h"
#include "util/ui/KategorieKaskade.h"

#include <QApplication>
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
#include <limits>
#include <map>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

int g_laeufe = 5;
// Measure the processor time of this thread instead of the time on the
// clock: on a local file the program does all the work itself, and unlike
// the clock's time its processor time does not grow while other programs
// hold the processors. A server's work shows on the clock only.
bool g_prozessorzeit = false;

double prozessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double einmal(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    const double vorher = prozessorMs();
    f();
    return g_prozessorzeit ? prozessorMs() - vorher : t.nsecsElapsed() / 1e6;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

// A build measured in pairs with the bare read.
struct Messwert
{
    double ms = -1;     // the build's median
    double ratio = -1;  // the median ratio of the pairs
    double tiefst = -1;
    double hoechst = -1;
};

Messwert paare(int laeufe, const std::function<void()> &basis, const std::function<void()> &f)
{
    QVector<double> ms;
    QVector<double> ratios;
    for (int i = 0; i < laeufe; ++i) {
        const double b = einmal(basis);
        const double m = einmal(f);
        ms << m;
        ratios << (b > 0 ? m / b : -1);
    }
    std::sort(ratios.begin(), ratios.end());
    return {median(ms), median(ratios), ratios.first(), ratios.last()};
}

// The target of a build at a size, as a share of the bare read.
double ziel(int groesse)
{
    return groesse <= 10000 ? 0.8 : 0.5;
}

using S = ListenFilter::Stufe;

struct Fall
{
    QString name;
    ListenFilter filter;
    // The generated items hold none that passes.
    bool keines = false;
};

ListenFilter kategorien(ListenFilter f, std::initializer_list<const char *> nummern)
{
    int i = 0;
    for (const char *n : nummern)
        f.kategorie[std::size_t(i++)] = QLatin1String(n);
    return f;
}

// The generated items: type Error 55%; creator numbers 1 to 5 (18% each) or
// none; Implemented set for 70%, Documented for 70% and Tested for 60% of
// those; three category levels ("G2", "G2.3", "G2.3.4" ...) used by 95%,
// 81% and 57% of the items. Creator 9 ("Nobody") has no items, and no item
// is Documented or Tested without being Implemented.
QList<Fall> faelle()
{
    QList<Fall> f;
    f.append({QStringLiteral("no filter"), ListenFilter()});
    ListenFilter ersteller;
    ersteller.ersteller = 9;
    f.append({QStringLiteral("creator, keeps none"), ersteller, true});
    ListenFilter stufen;
    stufen.stufe = {S::Erledigt, S::Offen, S::Offen};
    f.append({QStringLiteral("three stages (Done, Open, Open)"), stufen});
    // Every choice of the stage pop-ups that keeps nothing: Implemented
    // Open with Documented or Tested Done.
    const char *const stufenNamen[3] = {"Implemented", "Documented", "Tested"};
    for (const std::array<S, 3> &wahl : {std::array<S, 3>{S::Offen, S::Erledigt, S::Alle},
                                         std::array<S, 3>{S::Offen, S::Alle, S::Erledigt},
                                         std::array<S, 3>{S::Offen, S::Erledigt, S::Offen},
                                         std::array<S, 3>{S::Offen, S::Offen, S::Erledigt},
                                         std::array<S, 3>{S::Offen, S::Erledigt, S::Erledigt}}) {
        ListenFilter nichts;
        nichts.stufe = wahl;
        QStringList name;
        for (int i = 0; i < 3; ++i) {
            if (wahl[std::size_t(i)] != S::Alle)
                name << QStringLiteral("%1 %2").arg(QLatin1String(stufenNamen[i]),
                                                    wahl[std::size_t(i)] == S::Offen ? QStringLiteral("Open")
                                                                                     : QStringLiteral("Done"));
        }
        f.append({name.join(QStringLiteral(" + ")), nichts, true});
    }
    ListenFilter keins;
    keins.art = 1;
    keins.stufe = {S::Offen, S::Erledigt, S::Erledigt};
    f.append({QStringLiteral("type, 3 stages, 3 levels: none"), kategorien(keins, {"G2", "G2.3", "G2.3.4"}), true});
    ListenFilter prozent;
    prozent.art = 2;
    prozent.stufe[2] = S::Offen;
    f.append({QStringLiteral("type, Tested, 2 levels: ~1%"), kategorien(prozent, {"G2", "G2.3"})});
    ListenFilter promille;
    promille.ersteller = 2;
    f.append({QStringLiteral("creator, 3 levels: ~0.1%"), kategorien(promille, {"G2", "G2.3", "G2.3.4"})});
    return f;
}

const char *const kBasis = "bare read, C library";
const char *const kFenster = "window Update, 3 levels";

// The figures of one engine: per row, per size.
struct Tabelle
{
    QString titel;
    QList<int> groessen;
    QStringList zeilen;
    std::map<int, double> basis;
    std::map<QString, std::map<int, Messwert>> werte;
    std::map<QString, std::map<int, qint64>> behalten;
    // Measured in processor time (else on the clock).
    bool prozessorzeit = false;
    // Cells above their target.
    int ueber = 0;

    void setze(const QString &zeile, int groesse, const Messwert &wert)
    {
        if (!zeilen.contains(zeile))
            zeilen << zeile;
        werte[zeile][groesse] = wert;
    }
};

QString zahl(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

void drucke(Tabelle &t)
{
    aus() << "\n### " << t.titel << "\n\n";
    aus() << "ms " << (t.prozessorzeit ? "of processor time" : "on the clock") << ", medians of " << g_laeufe
          << " pairs (3 from 1,000,000 items on) with the bare read, each build right after a bare read; "
             "in parentheses the median ratio to the bare read (lowest-highest) and the verdict: at most "
          << ziel(10000) << " at 10,000 items, " << ziel(100000) << " from 100,000 on\n\n";
    aus() << "| build |";
    for (int g : t.groessen)
        aus() << " " << zahl(g) << " |";
    aus() << "\n|---|";
    for (int i = 0; i < t.groessen.size(); ++i)
        aus() << "---:|";
    aus() << "\n| " << kBasis << " |";
    for (int g : t.groessen) {
        const auto it = t.basis.find(g);
        aus() << " " << (it == t.basis.end() ? QStringLiteral("-") : QString::number(it->second, 'f', 1)) << " |";
    }
    aus() << "\n";
    std::map<int, std::pair<QString, double>> langsamste;
    for (const QString &z : t.zeilen) {
        aus() << "| " << z << " |";
        for (int g : t.groessen) {
            const auto it = t.werte.at(z).find(g);
            if (it == t.werte.at(z).end()) {
                aus() << " - |";
                continue;
            }
            const Messwert &w = it->second;
            const bool haelt = w.ratio >= 0 && w.ratio <= ziel(g);
            if (!haelt)
                ++t.ueber;
            aus() << " " << QString::number(w.ms, 'f', 1) << " (" << QString::number(w.ratio, 'f', 3) << ", "
                  << QString::number(w.tiefst, 'f', 3) << "-" << QString::number(w.hoechst, 'f', 3) << ", "
                  << (haelt ? "holds" : "ABOVE") << ") |";
            if (!langsamste.count(g) || w.ratio > langsamste[g].second)
                langsamste[g] = {z, w.ratio};
        }
        aus() << "\n";
    }
    aus() << "\nItems each filter keeps (the list shows at most 1,001):\n\n";
    for (const QString &z : t.zeilen) {
        const auto gefunden = t.behalten.find(z);
        if (gefunden == t.behalten.end())
            continue;
        const std::map<int, qint64> &werte = gefunden->second;
        aus() << "- " << z << ":";
        for (int g : t.groessen) {
            const auto it = werte.find(g);
            if (it != werte.end())
                aus() << " " << zahl(it->second) << " of " << zahl(g) << ";";
        }
        aus() << "\n";
    }
    aus() << "\n";
    for (const auto &[g, l] : langsamste)
        aus() << "slowest build at " << zahl(g) << " items: " << l.first << ", " << QString::number(l.second, 'f', 3)
              << " of the bare read " << (l.second <= ziel(g) ? "(at most " : "(ABOVE ") << ziel(g) << ")\n";
    aus().flush();
}

int g_unerwartet = 0;

// The work happened as it should.
void pruefe(bool ok, const QString &was)
{
    if (!ok) {
        aus() << "unexpected: " << was << "\n";
        ++g_unerwartet;
    }
}

// The list builds of one database: every filter, then the window's Update
// with the category levels "G2", "G2.3", "G2.3.4" chosen in its pop-ups.
void missListe(Tabelle &t, int groesse, const std::function<void()> &basis)
{
    Database &db = *GlobaleDaten::Datenbank;
    const int laeufe = groesse >= 1000000 ? std::min(g_laeufe, 3) : g_laeufe;
    QVector<double> b;
    for (int i = 0; i < 3; ++i)
        b << einmal(basis);
    t.basis[groesse] = median(b);

    for (const Fall &f : faelle()) {
        int zeilen = 0;
        t.setze(f.name, groesse,
                paare(laeufe, basis, [&] { zeilen = int(ProjektListe::Lese(db, f.filter).zeilen.size()); }));
        if (!f.filter.istLeer()) {
            const ProjektListe::Aufbau alle = ProjektListe::Lese(db, f.filter, std::numeric_limits<int>::max());
            pruefe(alle.ok, QStringLiteral("%1 read").arg(f.name));
            pruefe(zeilen == std::min<int>(int(alle.zeilen.size()), ProjektListe::MaxZeilen),
                   QStringLiteral("%1: %2 rows").arg(f.name).arg(zeilen));
            pruefe(alle.zeilen.isEmpty() == f.keines, QStringLiteral("%1: keeps %2").arg(f.name).arg(alle.zeilen.size()));
            t.behalten[f.name][groesse] = alle.zeilen.size();
        } else {
            pruefe(zeilen == std::min(groesse, ProjektListe::MaxZeilen), QStringLiteral("no filter: %1 rows").arg(zeilen));
        }
    }

    GlobaleDaten::AutoBeenden = false;
    Projekte *p = Projekte::Instanz();
    p->Filter()->Kaskade()->SetzeNummern({"G2", "G2.3", "G2.3.4", "", ""});
    pruefe(p->Filter()->Filter().kategorie[2] == QLatin1String("G2.3.4"), QStringLiteral("the window's category filter"));
    t.setze(QLatin1String(kFenster), groesse, paare(laeufe, basis, [&] { p->Aktualisiere(); }));
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString dateiPfad(const QString &ordner, int anzahl)
{
    return QDir(ordner).filePath(QStringLiteral("Projekte-%1.rsd").arg(anzahl));
}

bool lokal(Tabelle &t, const QString &ordner, int anzahl, bool messen)
{
    const QString pfad = dateiPfad(ordner, anzahl);
    QString fehler;
    QElapsedTimer uhr;
    uhr.start();
    if (!ProjektGenerator::OeffneOderErzeuge(pfad, anzahl, &fehler)) {
        aus() << "failed: " << fehler << "\n";
        return false;
    }
    // What the program does when it opens the file.
    if (!DBAktualisieren::AktualisiereDB(*GlobaleDaten::Datenbank) || !GlobaleDaten::Datenbank->commit()) {
        aus() << "failed: the update on opening\n";
        return false;
    }
    aus() << "local file " << pfad << " ready in " << uhr.elapsed() << " ms\n";
    aus().flush();
    if (messen) {
        Basislesen::SqliteLeser leser(pfad);
        g_prozessorzeit = t.prozessorzeit;
        qint64 bytes = leser.Lies();
        pruefe(bytes > 0, QStringLiteral("the bare read of %1 items").arg(anzahl));
        missListe(t, anzahl, [&] { pruefe(leser.Lies() == bytes, QStringLiteral("the bare read")); });
    }
    GlobaleDaten::Datenbank.reset();
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::KategorienPuffer.clear();
    return true;
}

// The server's tables anew (in the run's own database), filled from the
// local file of the same size.
bool ladeServer(Basislesen::PgLeser &pg, const QString &pfad, QString *fehler)
{
    std::unique_ptr<Database> quelle = Database::openLocal(pfad, fehler, true);
    if (!quelle)
        return false;
    GlobaleDaten::Datenbank = TestDb::freshWithSchema(Database::Engine::PostgreSQL, QString(),
                                                      QStringLiteral("Test.rsd"), fehler);
    if (!GlobaleDaten::Datenbank)
        return false;
    Database &db = *GlobaleDaten::Datenbank;
    auto scheitern = [&](const QString &text) {
        *fehler = text + QStringLiteral(": ") + db.errorText();
        return false;
    };
    {
        Database::Work work(db);
        QSqlQuery k = quelle->select(QStringLiteral("select ID, Nummer, MotherNummer, Ebene, Wert from Kategorien"));
        while (k.next()) {
            if (!db.insert(QStringLiteral("Kategorien"),
                           {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                            QStringLiteral("Ebene"), QStringLiteral("Wert")},
                           {k.value(0).toString(), k.value(1).toString(), k.value(2).toString(), k.value(3).toInt(),
                            k.value(4).toString()}))
                return scheitern(QStringLiteral("categories"));
        }
        if (!work.commit())
            return scheitern(QStringLiteral("categories"));
    }
    if (!pg.KopiereProjekte(pfad)) {
        *fehler = pg.Fehler();
        return false;
    }
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    ProjektGenerator::SetzeNamen();
    // What the program does when it connects.
    if (!DBAktualisieren::AktualisiereDB(db))
        return scheitern(QStringLiteral("update on connecting"));
    // A server's own statistics, as its autovacuum keeps them.
    if (!db.exec(QStringLiteral("analyze Projekte")))
        return scheitern(QStringLiteral("analyze"));
    return true;
}

bool server(Tabelle &t, const ServerParams &p, const QString &ordner, int anzahl)
{
    Basislesen::PgLeser pg(p);
    if (!pg.Verbunden()) {
        aus() << "server: " << pg.Fehler() << "\n";
        return false;
    }
    QString fehler;
    QElapsedTimer uhr;
    uhr.start();
    if (!ladeServer(pg, dateiPfad(ordner, anzahl), &fehler)) {
        aus() << "server: " << fehler << "\n";
        return false;
    }
    aus() << "server table of " << zahl(anzahl) << " items loaded in " << uhr.elapsed() << " ms\n";
    aus().flush();
    g_prozessorzeit = t.prozessorzeit;
    const qint64 bytes = pg.Lies();
    pruefe(bytes > 0, QStringLiteral("the server's bare read of %1 items").arg(anzahl));
    missListe(t, anzahl, [&] { pruefe(pg.Lies() == bytes, QStringLiteral("the server's bare read")); });
    GlobaleDaten::Datenbank.reset();
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::KategorienPuffer.clear();
    return true;
}

int nurDatei(const QString &pfad, int anzahl)
{
    QString fehler;
    if (!ProjektGenerator::ErzeugeUndOeffne(pfad, anzahl, &fehler)) {
        aus() << "failed: " << fehler << "\n";
        return 1;
    }
    GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
    GlobaleDaten::DatenbankPfad = pfad;
    GlobaleDaten::VorEin->Speichern();
    GlobaleDaten::Datenbank->close();
    aus() << anzahl << " items written to " << pfad << "\n";
    return 0;
}

QString wert(const QStringList &args, const QString &name, const QString &vorgabe)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : vorgabe;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication programm(argc, argv);
    const QStringList args = programm.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--file"))
        return nurDatei(args.at(2), args.at(3).toInt());

    QTemporaryDir tmp;
    const QString ordner = wert(args, QStringLiteral("--data"),
                                qEnvironmentVariableIsEmpty("MV_BENCH_DATA") ? tmp.path()
                                                                             : qEnvironmentVariable("MV_BENCH_DATA"));
    QDir().mkpath(ordner);
    QList<int> groessen;
    for (const QString &g : wert(args, QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(',')))
        groessen << g.toInt();
    g_laeufe = std::max(1, wert(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QStringList engines = wert(args, QStringLiteral("--engines"), QStringLiteral("sqlite,server")).split(QLatin1Char(','));
    // The server's tables are made in a database of this run's own, which
    // is dropped when the run ends.
    bool mitServer = !qEnvironmentVariableIsEmpty("MV_PG_DB") && engines.contains(QLatin1String("server"));
    ServerParams p;
    if (mitServer) {
        QString fehler;
        p = TestDb::serverParams(&mitServer, &fehler);
        if (!mitServer)
            aus() << "server: " << fehler << "\n";
    }

    if (mitServer && !Basislesen::MitLibpq())
        aus() << "built without libpq (libpq-dev): the server is not measured\n";

    Tabelle datei;
    datei.titel = QStringLiteral("Local file (SQLite)");
    datei.groessen = groessen;
    datei.prozessorzeit = true;
    Tabelle srv;
    srv.titel = QStringLiteral("PostgreSQL server");
    srv.groessen = groessen;
    bool alleDa = true;
    for (int g : groessen) {
        // The file is the server's source too.
        if (!lokal(datei, ordner, g, engines.contains(QLatin1String("sqlite"))))
            return 1;
    }
    if (engines.contains(QLatin1String("sqlite")))
        drucke(datei);
    if (mitServer && Basislesen::MitLibpq()) {
        for (int g : groessen)
            alleDa = server(srv, p, ordner, g) && alleDa;
        drucke(srv);
    }
    aus() << "\nbare read: \"select * from Projekte order by ID\", every column of every row, through the C library\n"
             "(SQLite's for the file, libpq for the server).\n"
             "window Update: the main window's Update with the category pop-ups on \"Umtrax X\", \"Graphs\", \"Data\".\n";
    const int ueber = datei.ueber + srv.ueber;
    aus() << (ueber == 0 ? QStringLiteral("every build within its target") : QStringLiteral("%1 builds ABOVE their target").arg(ueber))
          << (g_unerwartet == 0 ? QStringLiteral("; every build as expected") : QStringLiteral("; %1 checks UNEXPECTED").arg(g_unerwartet))
          << "\n";
    return alleDa && ueber == 0 && g_unerwartet == 0 ? 0 : 1;
}
