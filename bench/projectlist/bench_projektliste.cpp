// Prints how long the main list takes to build from a generated database:
// with no filter and with filters that keep no item (every item read),
// beside the bare read "select * from Projekte order by ID" of the same
// database in the same run, for 25,000, 50,000 and 100,000 items.
//
//   bench_projektliste               the figures
//   bench_projektliste --file P N    only writes a database of N items to P
//                                    and a preference file naming it (in the
//                                    preferences folder of XDG_CONFIG_HOME)
#include "ProjektGenerator.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "projectlist/ProjektListe.h"
#include "projectlist/ui/ProjektFilter.h"
#include "projectlist/ui/Projekte.h"
#include "util/ListenFilter.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#ifdef MV_BENCH_SQLITE3
#include <sqlite3.h>
#endif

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

const char *const kSelect = "select * from Projekte order by ID";

// The read through the SQLite library itself: every row, every column's text.
double sqliteAllein(const QString &pfad)
{
#ifdef MV_BENCH_SQLITE3
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    qint64 bytes = 0;
    const double ms = miss([&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                sqlite3_column_text(st, c);
                bytes += sqlite3_column_bytes(st, c);
            }
        }
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    return bytes > 0 ? ms : -1;
#else
    Q_UNUSED(pfad);
    return -1;
#endif
}

// The same read through the program's database object: every row, every value.
double qtAllein(Database &db)
{
    return miss([&] {
        QSqlQuery q = db.select(QString::fromLatin1(kSelect));
        const int n = q.record().count();
        while (q.next()) {
            for (int c = 0; c < n; ++c)
                q.value(c);
        }
    });
}

double lese(Database &db, const ListenFilter &f, int *zeilen)
{
    return miss([&] { *zeilen = int(ProjektListe::Lese(db, f).zeilen.size()); });
}

void pruefe(bool ok, const char *was)
{
    if (!ok)
        aus() << "unexpected: " << was << "\n";
}

QString ms(double wert)
{
    return wert < 0 ? QStringLiteral("-") : QString::number(wert, 'f', 1);
}

QString verhaeltnis(double wert, double basis)
{
    return basis <= 0 ? QStringLiteral("-") : QString::number(wert / basis, 'f', 2);
}

int nurDatei(const QString &pfad, int anzahl)
{
    QString fehler;
    if (!ProjektGenerator::ErzeugeUndOeffne(pfad, anzahl, &fehler)) {
        aus() << "failed: " << fehler << "\n";
        return 1;
    }
    GlobaleDaten::DatenbankTyp = 3;
    GlobaleDaten::DatenbankPfad = pfad;
    GlobaleDaten::VorEin->Speichern();
    GlobaleDaten::Datenbank->close();
    aus() << anzahl << " items written to " << pfad << "\n";
    return 0;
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

    QTemporaryDir dir;
    aus() << "Main list build (ms, best of 5); bare = \"" << kSelect << "\" through SQLite alone\n";
    aus() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                 .arg("items", 7)
                 .arg("bare", 8)
                 .arg("bare Qt", 8)
                 .arg("no filter", 10)
                 .arg("creator", 8)
                 .arg("ratio", 6)
                 .arg("5 filters", 10)
                 .arg("ratio", 6)
                 .arg("window", 8);
    for (int anzahl : {25000, 50000, 100000}) {
        const QString pfad = dir.filePath(QStringLiteral("Bench%1.rsd").arg(anzahl));
        QString fehler;
        QElapsedTimer t;
        t.start();
        if (!ProjektGenerator::ErzeugeUndOeffne(pfad, anzahl, &fehler)) {
            aus() << "failed: " << fehler << "\n";
            return 1;
        }
        const qint64 erzeugt = t.elapsed();
        Database &db = *GlobaleDaten::Datenbank;

        const double bare = sqliteAllein(pfad);
        const double bareQt = qtAllein(db);

        int zeilen = 0;
        const double ohne = lese(db, ListenFilter(), &zeilen);
        pruefe(zeilen == ProjektListe::MaxZeilen, "1001 rows without a filter");
        // Creator 9 ("Nobody") has no items: every item is read.
        ListenFilter ersteller;
        ersteller.ersteller = 9;
        const double keiner = lese(db, ersteller, &zeilen);
        pruefe(zeilen == 0, "no row for creator 9");
        // Type, three stages and a category that no item has together.
        ListenFilter fuenf;
        fuenf.art = 1;
        fuenf.stufe = {ListenFilter::Stufe::Erledigt, ListenFilter::Stufe::Offen, ListenFilter::Stufe::Erledigt};
        fuenf.kategorie[0] = QStringLiteral("none");
        const double fuenfMs = lese(db, fuenf, &zeilen);
        pruefe(zeilen == 0, "no row for the five filters");

        // The window itself: Update with the creator filter on "Nobody".
        GlobaleDaten::AutoBeenden = false;
        Projekte *p = Projekte::Instanz();
        TagPopup *e = p->Filter()->Ersteller();
        e->setCurrentIndex(e->findTag(9));
        const double fenster = miss([&] { p->Aktualisiere(); });
        pruefe(p->GetListAnzahl() == 0, "an empty window list");
        e->setCurrentIndex(0);
        const double fensterOhne = miss([&] { p->Aktualisiere(); });
        p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const double basis = bare > 0 ? bare : bareQt;
        aus() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                     .arg(anzahl, 7)
                     .arg(ms(bare), 8)
                     .arg(ms(bareQt), 8)
                     .arg(ms(ohne), 10)
                     .arg(ms(keiner), 8)
                     .arg(verhaeltnis(keiner, basis), 6)
                     .arg(ms(fuenfMs), 10)
                     .arg(verhaeltnis(fuenfMs, basis), 6)
                     .arg(ms(fenster), 8);
        aus() << QStringLiteral("        (generated in %1 ms; window with no filter: %2 ms)\n")
                     .arg(erzeugt)
                     .arg(ms(fensterOhne));
        aus().flush();
        GlobaleDaten::Datenbank.reset();
        GlobaleDaten::VorEin.reset();
    }
    aus() << "creator: creator filter on a name no item has; 5 filters: type, three stages and a category\n"
             "that keep no item together; window: the window's Update with the creator filter;\n"
             "ratio: against the bare read through SQLite alone (the C library when built with it).\n";
    return 0;
}
