// Prints how long the main list takes to build from generated databases of
// 10,000, 100,000 and 1,000,000 items, under the filters a user meets and
// every choice of the stage pop-ups that keeps nothing, and the main
// window's Update, each beside the engine's C library reading the rows the
// build shows: "select * from Projekte where <the filter's conditions>
// order by ID limit 1001" through SQLite's library on the local file and
// libpq on the server. One table for the local file and, when the MV_PG_*
// variables name a server of this machine, one for PostgreSQL (in a
// database of the run's own on it). Both are timed by processor time, which
// other programs on shared processors do not stretch the way they stretch
// the time on the clock: on the local file this thread's, on the server
// this thread's and that of the server processes serving the program's
// connection and the C library's (Basislesen::ServerZeit).
//
// Every build is measured in pairs with the C library's read, one right
// after the other, so that both meet the same load of the machine; a line
// shows the medians and the median ratio of the pairs (lowest-highest),
// and every line is judged against its target, a multiple of the C
// library's read of the same rows. What the build does beyond the read
// depends on where the read's time goes: into the search for the shown
// rows, or into reading them. A line counts as a search when its read costs
// at least twice the read of the first 1,001 items without a filter on the
// same database (the most rows a build shows, found at once); that is a
// fact of the C library's, measured in the same run.
//  - Converting the shown rows: the read only touches each value where the
//    C library hands it over. The build takes each shown row whole through
//    Qt's driver, which makes a QString of every text (on a local file
//    SQLite first converts each one into UTF-16 in a copy of its own):
//    about 3.5 times the C library's read of the row; it then makes an item
//    of it with four read dates and the row's 13 cell texts, about 2 times
//    more: 5.5 times the reading of the rows.
//  - The search: the build makes the read's search. Its conditions, unlike
//    the plain ones of the read, also answer for values the generated items
//    do not hold (texts in a number column, dates the program cannot read),
//    at about the same cost.
//  - Fixed parts: the build prepares up to three statements (it asks which
//    index suits), one of them naming every column, where the read prepares
//    one short one: about 4 times a read that finds nothing at once.
// The targets, each with room for the spread of its kind's medians
// measured pinned to two cores with the six others busy (on the file and on
// the server), and those of the fixed parts and of the window tight enough
// that builds 30 % slower pass them:
//  - a build that shows rows found at once (no search): at most 8, the
//    rows' 5.5 and the fixed parts, which weigh beside a read of a few
//    rows; measured 1.9 to 6.9 (the 1,001 rows of 10,000 items on the file
//    spread most, 4.7 to 6.9; on the server 2.0 to 3.7, where the read holds
//    the server's own work of making the rows);
//  - a build that shows rows found by a search: at most 3. The search once
//    (some 1.2 with its wider conditions) and the rows' 5.5 times their
//    reading, which is at most half of such a read and in these lines a
//    fifth or less; measured 1.2 to 2.3;
//  - a build that shows no row after a search (a walk through the items):
//    at most 2, the search once and nothing else; measured 0.9 to 1.2
//    where the search walks many items, and up to 1.5 on the server where
//    it takes a few milliseconds (the type in three stages on three levels
//    of 1,000,000 items: 1.3 to 1.5), where the wider conditions weigh
//    more beside a short walk;
//  - a build that shows no row, found at once by an index: at most 4.4, the
//    fixed parts' 4; measured 1.1 to 4.1, the creator that keeps none on
//    the file 3.65 to 4.07, and 4.8 to 5.1 with the builds made 30 % slower
//    (a busy loop put in for the check);
//  - the window's Update builds the list as above, then sets the headings
//    and fills the window's list control, a fixed part of some milliseconds
//    that weighs as much as the build beside a read of a few rows: at most
//    9.5 without a search (measured 3.3 to 8.5, the 48 rows of 10,000 items
//    on the file 7.6 to 8.5, and 10.9 to 11.3 with the builds 30 % slower),
//    4 after a search (the part weighs little beside the search; measured
//    1.5 to 2.6).
// Every build must show exactly the rows the C library's read gives (their
// number and IDs, in order) and end with "..." exactly when 1,001 or more
// items pass; every read must read the same rows each time. The program
// exits with 2 when a line is too slow or a check fails, with 1 when a
// database could not be made.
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
#include "Messung.h"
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
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// The targets, as multiples of the C library's read of the shown rows
// (see above), by what the build does beyond the read.
enum class Art { Zeilen, SucheZeilen, SucheKeine, Index, Fenster, SucheFenster };

struct Ziel
{
    double hoechstens;
    const char *art;
};

Ziel ZielVon(Art a)
{
    switch (a) {
    case Art::Zeilen:
        return {8, "rows found at once"};
    case Art::SucheZeilen:
        return {3, "rows found by a search"};
    case Art::SucheKeine:
        return {2, "a search finding none"};
    case Art::Index:
        return {4.4, "none, found at once"};
    case Art::Fenster:
        return {9.5, "window, rows found at once"};
    case Art::SucheFenster:
        return {4, "window, rows found by a search"};
    }
    return {0, ""};
}

// A read that costs at least this many times the read of the first 1,001
// items without a filter is a search.
constexpr double kSuche = 2;

// The least processor time of one pair, in ms (see paare).
constexpr double kPaarMs = 100;

int g_laeufe = 5;
// The processor time up to now: this thread's, on the server with that of
// its processes.
std::function<double()> g_jetzt = Messung::ProzessorMs;

double einmal(const std::function<void()> &f)
{
    const double vorher = g_jetzt();
    f();
    return g_jetzt() - vorher;
}

QString zahl(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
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

// The conditions of a filter in their plainest form, enough for the
// generated items: every value is stored in its column's own type, and an
// empty stage date as 1715-01-01. A "+" before a column keeps SQLite from
// using an index for its term (Form).
struct Form
{
    bool kategorienOhneIndex = false;
    bool erstellerOhneIndex = false;
};

QString bedingungen(const ListenFilter &f, QVariantList &werte, Form form = Form())
{
    QStringList b;
    for (int i = 0; i < 5; ++i) {
        const QString &nummer = f.kategorie[std::size_t(i)];
        if (!nummer.isEmpty()) {
            b << QStringLiteral("%1Kategorie%2 = ?").arg(form.kategorienOhneIndex ? "+" : "").arg(i + 1);
            werte << nummer;
        }
    }
    if (f.art > 0) {
        b << QStringLiteral("Art = ?");
        werte << f.art;
    }
    if (f.ersteller > 0) {
        b << QStringLiteral("%1Ersteller = ?").arg(form.erstellerOhneIndex ? "+" : "");
        werte << f.ersteller + 1;
    }
    const char *const stufen[3] = {"Implementiert", "Dokumentiert", "Getestet"};
    for (int i = 0; i < 3; ++i) {
        const S s = f.stufe[std::size_t(i)];
        if (s == S::Alle)
            continue;
        b << QStringLiteral("%1 %2 ?").arg(QLatin1String(stufen[i]), s == S::Offen ? QStringLiteral("<") : QStringLiteral(">="));
        werte << QStringLiteral("1716-01-01 00:00:00");
    }
    return b.isEmpty() ? QString() : QStringLiteral(" where ") + b.join(QStringLiteral(" and "));
}

// The rows a build shows, as the C library reads them.
QString gezeigte(const ListenFilter &f, QVariantList &werte, Form form = Form())
{
    return QStringLiteral("select * from Projekte%1 order by ID limit %2")
        .arg(bedingungen(f, werte, form))
        .arg(ProjektListe::MaxZeilen);
}

const char *const kFenster = "window Update, 3 levels";

// One judged line.
struct Zeile
{
    QString name;
    int groesse = 0;
    qint64 behalten = 0; // items that pass
    int gezeigt = 0;     // rows the C library's read gives
    int mal = 1;         // each timed that many times in a row
    double cMs = -1;     // the read's median, once
    double ms = -1;      // the build's median, once
    Messung::Paare paare; // build / read
    double ziel = 0;
    QString art = QString();

    bool haelt() const { return paare.Haelt(ziel); }
};

// The figures of one engine.
struct Tabelle
{
    QString titel;
    QList<Zeile> zeilen;
    // Lines above their target.
    int ueber = 0;
};

// laeufe pairs: the C library's read, then the build right after it; each
// one's outcome is checked after it was timed (pruefeLesen, pruefeBau).
// One pair first, untimed: the program builds its list again and again,
// with its caches filled (the category names, the case folding table). A
// pair is mal reads and mal builds taken in turns, each timed on its own
// and summed, as many as make the pair last kPaarMs (by a second pair, not
// timed either): a read of a few rows takes some microseconds, where one
// slice of the processor taken by another program, or one cold cache,
// would weigh as much as the work; taken in turns, each read and each build
// finds the caches as a single pair leaves them.
void paare(Zeile &z, int laeufe, const std::function<void()> &lesen, const std::function<void()> &pruefeLesen,
           const std::function<void()> &bau, const std::function<void()> &pruefeBau)
{
    lesen();
    pruefeLesen();
    bau();
    pruefeBau();
    const double zweites = einmal([&] {
        lesen();
        bau();
    });
    const int mal = int(std::clamp(kPaarMs / std::max(zweites, 1e-3), 1.0, 1000.0));
    Messung::Paare paare;
    for (int i = 0; i < laeufe; ++i) {
        double l = 0;
        double b = 0;
        for (int k = 0; k < mal; ++k) {
            l += einmal(lesen);
            b += einmal(bau);
        }
        pruefeLesen();
        pruefeBau();
        paare.Neu(b / mal, l / mal);
    }
    z.mal = mal;
    z.cMs = Messung::Median(paare.anker);
    z.ms = Messung::Median(paare.werk);
    z.paare = paare;
}

using Leser = std::function<Basislesen::Gelesen(const QString &, const QVariantList &, QStringList *)>;

// The untimed facts of a filter: how many items pass (counted by the
// engine on the plain conditions), and the shown rows as the C library
// reads them in its fastest form.
struct Soll
{
    QString sql;
    QVariantList werte;
    qint64 behalten = -1;
    Basislesen::Gelesen gelesen;
    QStringList ids;
};

// On a local file, SQLite chooses an index without statistics, and for a
// filter on the creator and the categories it walks the creator index
// where the category index finds the few rows at once (the program asks
// how many items the categories hold). The read is therefore tried in
// every form that keeps one index or the other away, and the fastest form
// is the yardstick; every form must read the same rows.
Soll soll(Database &db, const Leser &leser, bool formen, const ListenFilter &f, const QString &name)
{
    Soll s;
    QVariantList zaehlWerte;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from Projekte%1").arg(bedingungen(f, zaehlWerte)), zaehlWerte);
    s.behalten = q.next() ? q.value(0).toLongLong() : -1;
    QList<Form> alle{Form()};
    if (formen)
        alle << Form{true, false} << Form{false, true} << Form{true, true};
    QStringList versucht;
    double schnellste = -1;
    for (const Form &form : alle) {
        Soll v = s;
        v.sql = gezeigte(f, v.werte, form);
        if (versucht.contains(v.sql))
            continue;
        versucht << v.sql;
        double ms = -1;
        for (int i = 0; i < 2; ++i) {
            v.ids.clear();
            const double m = einmal([&] { v.gelesen = leser(v.sql, v.werte, &v.ids); });
            ms = ms < 0 ? m : std::min(ms, m);
        }
        if (schnellste >= 0)
            pruefe(v.ids == s.ids, QStringLiteral("%1: \"%2\" reads other rows").arg(name, v.sql));
        if (schnellste < 0 || ms < schnellste) {
            schnellste = ms;
            s = v;
        }
    }
    pruefe(s.behalten >= 0 && s.gelesen.zeilen == std::min<qint64>(s.behalten, ProjektListe::MaxZeilen),
           QStringLiteral("%1: the C library reads %2 rows of %3 that pass").arg(name).arg(s.gelesen.zeilen).arg(s.behalten));
    return s;
}

Zeile zeile(const QString &name, int groesse, const Soll &s)
{
    Zeile z;
    z.name = name;
    z.groesse = groesse;
    z.behalten = s.behalten;
    z.gezeigt = int(s.gelesen.zeilen);
    return z;
}

// The list builds of one database: every filter, then the window's Update
// with the category levels "G2", "G2.3", "G2.3.4" chosen in its pop-ups.
void missListe(Tabelle &t, int groesse, const Leser &leser, bool formen)
{
    Database &db = *GlobaleDaten::Datenbank;
    const int laeufe = groesse >= 1000000 ? std::min(g_laeufe, 3) : g_laeufe;
    double zeilenLesenMs = -1;
    const auto setzeZiel = [](Zeile &z, Art a) {
        const Ziel ziel = ZielVon(a);
        z.ziel = ziel.hoechstens;
        z.art = QLatin1String(ziel.art);
    };

    for (const Fall &f : faelle()) {
        const Soll s = soll(db, leser, formen, f.filter, f.name);
        pruefe((s.behalten == 0) == f.keines, QStringLiteral("%1: keeps %2").arg(f.name).arg(s.behalten));
        Zeile z = zeile(f.name, groesse, s);
        Basislesen::Gelesen gelesen;
        ProjektListe::Aufbau aufbau;
        paare(
            z, laeufe, [&] { gelesen = leser(s.sql, s.werte, nullptr); },
            [&] {
                pruefe(gelesen.zeilen == s.gelesen.zeilen && gelesen.bytes == s.gelesen.bytes,
                       QStringLiteral("%1: the C library's read").arg(f.name));
            },
            [&] { aufbau = ProjektListe::Lese(db, f.filter); },
            [&] {
                QStringList ids;
                for (const ListenModell::Zeile &r : aufbau.zeilen)
                    ids << r.tag.toString();
                pruefe(aufbau.ok && ids == s.ids, QStringLiteral("%1: %2 rows shown, not the C library's %3")
                                                       .arg(f.name).arg(ids.size()).arg(s.ids.size()));
                pruefe(aufbau.abgeschnitten == (s.behalten >= ProjektListe::MaxZeilen),
                       QStringLiteral("%1: the closing row").arg(f.name));
                aufbau = ProjektListe::Aufbau();
            });
        // The first case, no filter: the read of the first 1,001 items.
        if (zeilenLesenMs < 0)
            zeilenLesenMs = z.cMs;
        const bool suche = z.cMs >= kSuche * zeilenLesenMs;
        setzeZiel(z, z.gezeigt > 0 ? (suche ? Art::SucheZeilen : Art::Zeilen) : (suche ? Art::SucheKeine : Art::Index));
        t.zeilen << z;
    }

    GlobaleDaten::AutoBeenden = false;
    Projekte *p = Projekte::Instanz();
    p->Filter()->Kaskade()->SetzeNummern({"G2", "G2.3", "G2.3.4", "", ""});
    const ListenFilter fensterFilter = p->Filter()->Filter();
    pruefe(fensterFilter == kategorien(ListenFilter(), {"G2", "G2.3", "G2.3.4"}),
           QStringLiteral("the window's filter is the three category levels"));
    const Soll s = soll(db, leser, formen, fensterFilter, QLatin1String(kFenster));
    Zeile z = zeile(QLatin1String(kFenster), groesse, s);
    Basislesen::Gelesen gelesen;
    paare(
        z, laeufe, [&] { gelesen = leser(s.sql, s.werte, nullptr); },
        [&] {
            pruefe(gelesen.zeilen == s.gelesen.zeilen && gelesen.bytes == s.gelesen.bytes,
                   QStringLiteral("%1: the C library's read").arg(QLatin1String(kFenster)));
        },
        [&] { p->Aktualisiere(); },
        [&] {
            const bool schluss = s.behalten >= ProjektListe::MaxZeilen;
            QStringList ids;
            for (int i = 0; i < p->GetListAnzahl() - (schluss ? 1 : 0); ++i)
                ids << p->GetID(i);
            pruefe(ids == s.ids, QStringLiteral("%1: %2 rows shown, not the C library's %3")
                                     .arg(QLatin1String(kFenster)).arg(ids.size()).arg(s.ids.size()));
            pruefe(p->GetListAnzahl() == ids.size() + (schluss ? 1 : 0),
                   QStringLiteral("%1: the closing row").arg(QLatin1String(kFenster)));
        });
    setzeZiel(z, z.cMs >= kSuche * zeilenLesenMs ? Art::SucheFenster : Art::Fenster);
    t.zeilen << z;
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void drucke(Tabelle &t)
{
    aus() << "\n### " << t.titel << "\n\n";
    aus() << "ms of processor time of one read and one build, medians of " << g_laeufe
          << " pairs (3 from 1,000,000 items on), each pair \"times\" reads through the C library of the rows the "
             "build shows and as many builds, in turns; the ratio build / read: median (lowest-highest) and its "
             "verdict\n\n";
    aus() << "| build | items | pass | shown | times | C library's read | build | ratio | kind | verdict |\n"
             "|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
    for (const Zeile &z : t.zeilen) {
        if (!z.haelt())
            ++t.ueber;
        aus() << "| " << z.name << " | " << zahl(z.groesse) << " | " << zahl(z.behalten) << " | " << zahl(z.gezeigt)
              << " | " << z.mal << " | " << QString::number(z.cMs, 'f', 3) << " | " << QString::number(z.ms, 'f', 3)
              << " | " << z.paare.Text() << " | " << z.art << " | " << (z.haelt() ? "ok" : "TOO SLOW")
              << ", at most " << z.ziel << " |\n";
    }
    aus().flush();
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
        // On the program's own connection, with the same cache.
        Basislesen::SqliteLeser leser(*GlobaleDaten::Datenbank);
        g_jetzt = Messung::ProzessorMs;
        missListe(t, anzahl, [&](const QString &sql, const QVariantList &werte, QStringList *ids) {
            return leser.Lies(sql, werte, ids);
        }, true);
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
    // The table as the server's autovacuum leaves it after such a load: its
    // statistics, and its rows marked visible to all (else the first reads
    // of each row mark it, while the pairs run).
    if (!db.exec(QStringLiteral("vacuum analyze Projekte")))
        return scheitern(QStringLiteral("vacuum analyze"));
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
    Basislesen::ServerZeit zeit;
    if (!zeit.Setze(*GlobaleDaten::Datenbank, pg, &fehler)) {
        aus() << "server: " << fehler << "\n";
        return false;
    }
    g_jetzt = [&zeit] { return zeit.Jetzt(); };
    missListe(t, anzahl, [&](const QString &sql, const QVariantList &werte, QStringList *ids) {
        return pg.Lies(sql, werte, ids);
    }, false);
    g_jetzt = Messung::ProzessorMs;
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
    Tabelle srv;
    srv.titel = QStringLiteral("PostgreSQL server");
    for (int g : groessen) {
        // The file is the server's source too.
        if (!lokal(datei, ordner, g, engines.contains(QLatin1String("sqlite"))))
            return 1;
    }
    if (engines.contains(QLatin1String("sqlite")))
        drucke(datei);
    if (mitServer && Basislesen::MitLibpq()) {
        for (int g : groessen) {
            if (!server(srv, p, ordner, g))
                return 1;
        }
        drucke(srv);
    }
    aus() << "\nC library's read: \"select * from Projekte where <the filter's conditions> order by ID limit "
          << ProjektListe::MaxZeilen
          << "\", every value of every row touched once (SQLite's library for the file, libpq for the server).\n"
             "Kinds: a read that costs at least "
          << kSuche
          << " times the read of the first 1,001 items without a filter is a search. Targets, as times the read: "
             "rows found at once "
          << ZielVon(Art::Zeilen).hoechstens
          << " (each shown row goes through Qt's driver, about 3.5 times the read of the row, and becomes an item "
             "and 13 cell texts, about 2 times more; and the fixed parts); rows found by a search "
          << ZielVon(Art::SucheZeilen).hoechstens
          << " (the search once, and the rows, here a fifth of the read or less); a search finding none "
          << ZielVon(Art::SucheKeine).hoechstens
          << " (the search once, whose conditions also answer for values the generated items do not hold); none, "
             "found at once "
          << ZielVon(Art::Index).hoechstens
          << " (it prepares up to three statements where the read prepares one, about 4 times the read); the "
             "window's Update "
          << ZielVon(Art::Fenster).hoechstens << " and " << ZielVon(Art::SucheFenster).hoechstens
          << " after a search (it also sets the headings and fills the window's list control).\n"
             "window Update: the main window's Update with the category pop-ups on \"Umtrax X\", \"Graphs\", "
             "\"Data\".\n";
    const int ueber = datei.ueber + srv.ueber;
    aus() << (ueber == 0 ? QStringLiteral("every build within its target")
                         : QStringLiteral("%1 builds TOO SLOW for their target").arg(ueber))
          << (g_unerwartet == 0 ? QStringLiteral("; every build showed the C library's rows")
                                : QStringLiteral("; %1 checks UNEXPECTED").arg(g_unerwartet))
          << "\n";
    return ueber == 0 && g_unerwartet == 0 ? 0 : 2;
}
