// Prints how long the main list takes to build from generated databases of
// 10,000, 100,000 and 1,000,000 items, under the filters a user meets and
// every choice of the stage pop-ups that keeps nothing, beside a bare read of
// every column of every row of the same database in the same run ("select *
// from Projekte order by ID" through the engine's C library), and the
// slowest filtered build of the largest size against it. One table for the
// local file (processor time) and, when the MV_PG_* variables name a
// server, one for PostgreSQL (in a database of the run's own on it; time on
// the clock).
//
//   bench_projektliste [--data DIR] [--sizes N,N,...] [--runs N]
//                      [--engines sqlite,server]
//       --data: the folder that keeps the generated database files between
//       runs (default: $MV_BENCH_DATA, else a temporary folder); a file is
//       written when it is missing. The server's table is loaded from the
//       same file for every size.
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

// Best of up to g_laeufe runs, in milliseconds; long builds stop after two.
double miss(const std::function<void()> &f)
{
    double beste = 1e12;
    double gesamt = 0;
    for (int i = 0; i < g_laeufe; ++i) {
        QElapsedTimer t;
        t.start();
        const double vorher = prozessorMs();
        f();
        const double ms = g_prozessorzeit ? prozessorMs() - vorher : t.nsecsElapsed() / 1e6;
        beste = std::min(beste, ms);
        gesamt += ms;
        if (i >= 1 && gesamt > 8000)
            break;
    }
    return beste;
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
const char *const kBasisQt = "bare read, Qt driver";
const char *const kFenster = "window Update, 3 levels";

// The figures of one engine: per row, per size.
struct Tabelle
{
    QString titel;
    QList<int> groessen;
    QStringList zeilen;
    std::map<QString, std::map<int, double>> ms;
    std::map<QString, std::map<int, qint64>> behalten;
    // The rows of builds under a filter.
    QStringList gefiltert;
    // Measured in processor time (else on the clock).
    bool prozessorzeit = false;

    void setze(const QString &zeile, int groesse, double wert)
    {
        if (!zeilen.contains(zeile))
            zeilen << zeile;
        ms[zeile][groesse] = wert;
    }
};

QString zahl(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

QString zelle(double wert, double basis, bool mitVerhaeltnis)
{
    if (wert < 0)
        return QStringLiteral("-");
    QString s = QString::number(wert, 'f', 1);
    if (mitVerhaeltnis && basis > 0)
        s += QStringLiteral(" (%1)").arg(wert / basis, 0, 'f', 3);
    return s;
}

void drucke(const Tabelle &t)
{
    aus() << "\n### " << t.titel << "\n\n";
    aus() << "ms " << (t.prozessorzeit ? "of processor time" : "on the clock") << ", best of up to " << g_laeufe
          << " runs; in parentheses the ratio to the bare read of the same size\n\n";
    aus() << "| build |";
    for (int g : t.groessen)
        aus() << " " << zahl(g) << " |";
    aus() << "\n|---|";
    for (int i = 0; i < t.groessen.size(); ++i)
        aus() << "---:|";
    aus() << "\n";
    for (const QString &z : t.zeilen) {
        aus() << "| " << z << " |";
        for (int g : t.groessen) {
            const auto it = t.ms.at(z).find(g);
            const double wert = it == t.ms.at(z).end() ? -1 : it->second;
            double basis = -1;
            if (t.ms.count(QLatin1String(kBasis)) && t.ms.at(QLatin1String(kBasis)).count(g))
                basis = t.ms.at(QLatin1String(kBasis)).at(g);
            aus() << " " << zelle(wert, basis, z != QLatin1String(kBasis)) << " |";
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
    // The slowest filtered build of the largest size.
    const int groesste = t.groessen.isEmpty() ? 0 : *std::max_element(t.groessen.cbegin(), t.groessen.cend());
    const auto basis = t.ms.find(QLatin1String(kBasis));
    if (basis != t.ms.end() && basis->second.count(groesste) && basis->second.at(groesste) > 0) {
        QString langsamste;
        double groessteRatio = -1;
        for (const QString &z : t.gefiltert) {
            const auto it = t.ms.at(z).find(groesste);
            if (it == t.ms.at(z).end())
                continue;
            const double ratio = it->second / basis->second.at(groesste);
            if (ratio > groessteRatio) {
                groessteRatio = ratio;
                langsamste = z;
            }
        }
        if (groessteRatio >= 0)
            aus() << "\nslowest filtered build at " << zahl(groesste) << " items: " << langsamste << ", "
                  << QString::number(groessteRatio, 'f', 3) << " of the bare read"
                  << (groessteRatio <= 0.5 ? " (at most 0.5)" : " (ABOVE 0.5)") << "\n";
    }
    aus().flush();
}

void pruefe(bool ok, const QString &was)
{
    if (!ok)
        aus() << "unexpected: " << was << "\n";
}

// The program's own read of every value through its database object.
double qtAllein(Database &db)
{
    return miss([&] {
        QSqlQuery q = db.select(QStringLiteral("select * from Projekte order by ID"));
        const int n = q.record().count();
        while (q.next()) {
            for (int c = 0; c < n; ++c)
                q.value(c);
        }
    });
}

// The list builds of one database: every filter, then the window's Update
// with the category levels "G2", "G2.3", "G2.3.4" chosen in its pop-ups.
void missListe(Tabelle &t, int groesse, double basis)
{
    Database &db = *GlobaleDaten::Datenbank;
    t.setze(QLatin1String(kBasis), groesse, basis);
    t.setze(QLatin1String(kBasisQt), groesse, qtAllein(db));

    for (const Fall &f : faelle()) {
        int zeilen = 0;
        const double ms = miss([&] { zeilen = int(ProjektListe::Lese(db, f.filter).zeilen.size()); });
        t.setze(f.name, groesse, ms);
        if (!f.filter.istLeer() && !t.gefiltert.contains(f.name))
            t.gefiltert << f.name;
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
    t.setze(QLatin1String(kFenster), groesse, miss([&] { p->Aktualisiere(); }));
    if (!t.gefiltert.contains(QLatin1String(kFenster)))
        t.gefiltert << QLatin1String(kFenster);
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
        double basis = -1;
        g_prozessorzeit = t.prozessorzeit;
        if (leser.Lies() > 0)
            basis = miss([&] { leser.Lies(); });
        missListe(t, anzahl, basis);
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
    double basis = -1;
    g_prozessorzeit = t.prozessorzeit;
    if (pg.Lies() > 0)
        basis = miss([&] { pg.Lies(); });
    missListe(t, anzahl, basis);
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

    Tabelle datei{QStringLiteral("Local file (SQLite)"), groessen, {}, {}, {}, {}, true};
    Tabelle srv{QStringLiteral("PostgreSQL server"), groessen, {}, {}, {}, {}, false};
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
             "(SQLite's for the file, libpq for the server); Qt driver: the same through the program's database object.\n"
             "window Update: the main window's Update with the category pop-ups on \"Umtrax X\", \"Graphs\", \"Data\".\n";
    return alleDa ? 0 : 1;
}
