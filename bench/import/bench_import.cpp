// Prints how long the import of a text file takes (read, map the 13
// columns, check, write into a local database file) beside a prepared
// insert of the same values through SQLite's own C library, and the
// import's peak memory; then how long the files the import refuses cost it
// most take to be refused, beside the C library reading them.
//
// The file is the program's own text export of the main list of generated
// items (bench/projectlist/ProjektGenerator): all five category levels,
// creators, stage dates, titles and texts of some hundred characters. It is
// imported into a database that holds the same category tree and creator
// names, so every row passes the check. The import and the C insert are
// measured in pairs, one right after the other, in processor time of this
// thread (Messung::ProzessorMs), so that both meet the same load of the
// machine and other programs on shared processors stretch neither; one
// pair before them is not timed. The verdict is the median ratio of 15
// pairs (with the lowest and the highest). The process keeps the memory an
// import frees for the next one (mallopt): the first touch of a fresh page,
// which a loaded virtual machine makes dear and uneven, was a fifth of the
// import's processor time with the other cores busy and a tenth of the C
// insert's, and moved the ratio of a pair between 2.1 and 4.5; what the
// import allocates is judged by its peak memory below.
//
// The targets: at most 3 at 10,000 rows, at most 2.4 at the import's
// 50,000. SQLite's insert costs less a row in a smaller table (about 5 µs
// of processor time at 10,000 rows, 6 µs at 50,000), while the import's
// own work a row stays about the same at both (some 12 µs): reading and
// splitting the line, checking its 13 cells, making its 14 values and
// binding them through Qt's driver (some 2.6 µs a row alone, which Qt
// spends on the names of the bound values). Measured pinned to two cores
// with the six others busy, the median was 2.25 to 2.76 at 10,000 rows and
// 2.00 to 2.20 at 50,000 (eight runs of 15 pairs), and with the import made
// 30 % slower (a busy loop put in for the check) 3.19 to 3.32 and 2.60 to
// 2.80: each target lies between the two. Three more imports run each in a
// process of its own, for the peak memory (at most 150 MiB). Every import
// and every C insert must leave the target holding what the source held.
//
// The refused files (missVerweigerung) are the export repeated to
// 1,000,000 rows, which took 29 s and 982 MiB before the import had bounds,
// and the file that reaches furthest before it is refused: just under the
// size and character bounds, 50,001 rows of 798 euro signs (three bytes
// each), so that the whole file is read twice, decoded and split before its
// last row passes the row bound. Each must be refused, with that bound
// named, within 200 MiB, and within a multiple of an anchor that runs in a
// process of its own right after each refusal (five pairs):
//  - the export repeated: at most 0.25 times the C library reading its
//    bytes and counting its lines. It is refused by its size before it is
//    read (measured 0.01 to 0.06), where a reader that read it first would
//    take at least that read.
//  - the euro signs: at most 2 times the C library reading the file twice
//    in slices (the first time looking at every byte, as telling its form
//    asks), decoding it with iconv into one text and counting its line ends,
//    the least a reader holding the text decoded does. The refusal does
//    that with Qt's decoder and finds the rows as it counts them; measured
//    0.96 to 1.44 with the other cores busy (the first touch of the 80 MB of
//    decoded text, dear on a loaded virtual machine, is in both).
//
//   bench_import [--sizes N,N,...] [--runs N] [--data DIR]
//       default sizes 10000,50000, 15 pairs each (no size above 50,000: the
//       import refuses such a file); --data keeps the exported files
//       (Export-N.txt) and the empty target (Leer.rsd) in DIR for trying or
//       profiling single runs.
//   bench_import --file DIR N
//       only writes, for trying the program on them: DIR/Export-N.txt, the
//       text export of N generated items, and DIR/Import.rsd, the database
//       to import it into (the tree and the names, no items), with a
//       preference file naming it (in the preferences folder of
//       XDG_CONFIG_HOME).
//   bench_import --lauf FILE DB
//       one import of FILE into the database file DB; prints
//       "<ms> <processor ms> <peak KiB> <rows> <failed rows>".
//   bench_import --verweigere FILE
//       one reading of FILE; prints "<ms> <processor ms> <peak KiB>" and
//       the reason it was refused (or "read, N rows").
//   bench_import --lies FILE, bench_import --dekodiere FILE
//       the two anchors of the refusals, once.
#include "Messung.h"
#include "ProjektGenerator.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "import/ImportLeser.h"
#include "import/ImportPruefung.h"
#include "import/ImportSchreiber.h"
#include "output/ExportDatei.h"
#include "projectlist/ProjektListe.h"
#include "util/Clock.h"
#include "util/ListenModell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <iconv.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The targets and the pairs (see above).
constexpr double kImport = 3;                 // import / C insert, 10,000 rows
constexpr double kImportVoll = 2.4;           // the same at the import's 50,000 rows
constexpr double kVerweigerungGroesse = 0.25; // refused by its size / its C read
constexpr double kVerweigerungGanz = 2;       // refused at its last row / its C decoding
constexpr int kPaare = 15;
constexpr int kVerweigerungPaare = 5;

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

struct Lauf
{
    double ms = -1; // processor time of the import
    qint64 kib = 0;
    int zeilen = 0;
    int fehler = 0;
};

// The import as the file dialog and OK run it, without windows: the file
// read and split, the 13 columns mapped (source column i to field i), the
// rows checked, then written into the database file at dbPfad.
std::optional<Lauf> importiere(const QString &datei, const QString &dbPfad)
{
    GlobaleDaten::Datenbank = Database::openLocal(dbPfad);
    if (!GlobaleDaten::Datenbank) {
        aus() << "cannot open " << dbPfad << "\n";
        return std::nullopt;
    }
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    Database &db = *GlobaleDaten::Datenbank;
    Lauf lauf;

    const double vorher = Messung::ProzessorMs();
    ImportLeser::Ergebnis e = ImportLeser::LeseDatei(datei, QStringLiteral("\t"));
    if (e.ok) {
        QVector<QStringList> zeilen;
        zeilen.reserve(e.zeilen.size());
        for (ImportLeser::Zeile &z : e.zeilen) {
            z.zellen.resize(ProjektListe::SpaltenAnzahl);
            zeilen << std::move(z.zellen);
        }
        e = ImportLeser::Ergebnis();
        const ProjektListe::ErstellerNamen ersteller = ProjektListe::LeseErstellerNamen();
        const ImportPruefung::Ergebnis pruefung = ImportPruefung::Teste(zeilen, ersteller);
        if (pruefung.ok) {
            const ImportSchreiber::Ergebnis ergebnis = ImportSchreiber::Importiere(db, zeilen, ersteller);
            lauf.ms = Messung::ProzessorMs() - vorher;
            lauf.zeilen = ergebnis.zeilen;
            lauf.fehler = ergebnis.fehlgeschlagen;
        } else {
            aus() << "row " << pruefung.ersteFehlerzeile + 1 << " does not pass the check\n";
        }
    } else {
        aus() << "cannot read " << datei << ": " << e.fehler << "\n";
    }
    lauf.kib = Messung::SpitzeKiB();
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    if (lauf.ms < 0)
        return std::nullopt;
    return lauf;
}

// A child's one measured step: prints Messung.h's line, with the processor
// time of the thread (beside the clock's), and the outcome the step gives;
// 1 when it gives none.
int einSchritt(const std::function<std::optional<QString>()> &schritt)
{
    const double vorher = Messung::ProzessorMs();
    QElapsedTimer t;
    t.start();
    const std::optional<QString> ergebnis = schritt();
    const double cpu = Messung::ProzessorMs() - vorher;
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ergebnis)
        return 1;
    aus() << Messung::Zeile(ms, cpu, *ergebnis) << "\n";
    return 0;
}

// --verweigere: one reading of a file the import refuses; the reason it was
// refused (or "read, N rows") as the outcome.
int verweigere(const QString &datei)
{
    return einSchritt([&]() -> std::optional<QString> {
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(datei, QStringLiteral("\t"));
        return e.ok ? QStringLiteral("read, %1 rows").arg(e.zeilen.size()) : e.fehler;
    });
}

// A file opened for reading through the C library, with a buffer of a MiB;
// closed when it goes.
struct CDatei
{
    explicit CDatei(const QString &pfad)
        : f(std::fopen(QFile::encodeName(pfad).constData(), "rb"))
        , puffer(1 << 20)
    {
    }
    ~CDatei()
    {
        if (f)
            std::fclose(f);
    }
    CDatei(const CDatei &) = delete;
    CDatei &operator=(const CDatei &) = delete;

    // Its bytes from the start, read in slices of the buffer, each handed to
    // jeStueck and counted in bytes; false on a read error.
    bool Lies(const std::function<void(const char *, size_t)> &jeStueck)
    {
        if (!f)
            return false;
        std::rewind(f);
        bytes = 0;
        size_t n = 0;
        while ((n = std::fread(puffer.data(), 1, puffer.size(), f)) > 0) {
            bytes += qint64(n);
            jeStueck(puffer.data(), n);
        }
        return !std::ferror(f);
    }

    FILE *f;
    std::vector<char> puffer;
    qint64 bytes = 0;
};

// --lies: what the least reader of the file does, through the C library:
// its bytes read in slices of 1 MiB and its line ends counted; "<bytes>
// <lines>" as the outcome.
int cLesen(const QString &datei)
{
    return einSchritt([&]() -> std::optional<QString> {
        CDatei d(datei);
        qint64 zeilen = 0;
        const bool ok = d.Lies([&](const char *p, size_t n) {
            const char *ende = p + n;
            while ((p = static_cast<const char *>(std::memchr(p, '\n', size_t(ende - p)))) != nullptr) {
                ++zeilen;
                ++p;
            }
        });
        return ok ? std::optional<QString>(QStringLiteral("%1 %2").arg(d.bytes).arg(zeilen)) : std::nullopt;
    });
}

// --dekodiere: the least a reader does that holds the file's text decoded,
// through the C library: its bytes read twice in slices of 1 MiB, the first
// time every byte looked at (whether one is beyond ASCII, the least telling
// its form asks), the second time decoded from UTF-8 into one buffer of
// UTF-16 (iconv) made for as many characters as the file has bytes (pages
// never written take no memory), then the text's line ends counted;
// "<characters> <lines> <form>" as the outcome.
int cDekodieren(const QString &datei)
{
    return einSchritt([&]() -> std::optional<QString> {
        CDatei d(datei);
        unsigned char oder = 0;
        bool ok = d.Lies([&](const char *p, size_t n) {
            for (size_t i = 0; i < n; ++i)
                oder |= static_cast<unsigned char>(p[i]);
        });
        iconv_t wandler = iconv_open("UTF-16LE", "UTF-8");
        ok = ok && wandler != iconv_t(-1);
        std::unique_ptr<char16_t[]> text(new char16_t[std::size_t(d.bytes) + 1]);
        char *ziel = reinterpret_cast<char *>(text.get());
        size_t frei = (std::size_t(d.bytes) + 1) * 2;
        size_t rest = 0; // bytes of a character cut by the slice's end
        size_t n = 0;
        std::rewind(d.f);
        while (ok && (n = std::fread(d.puffer.data() + rest, 1, d.puffer.size() - rest, d.f)) > 0) {
            char *quelle = d.puffer.data();
            size_t offen = rest + n;
            ok = iconv(wandler, &quelle, &offen, &ziel, &frei) != size_t(-1) || errno == EINVAL;
            std::memmove(d.puffer.data(), quelle, offen);
            rest = offen;
        }
        ok = ok && rest == 0 && !std::ferror(d.f);
        if (wandler != iconv_t(-1))
            iconv_close(wandler);
        const char16_t *ende = reinterpret_cast<const char16_t *>(ziel);
        qint64 zeilen = 0;
        for (const char16_t *c = text.get(); c < ende; ++c)
            zeilen += *c == u'\n';
        if (!ok)
            return std::nullopt;
        return QStringLiteral("%1 %2 %3")
            .arg(ende - text.get())
            .arg(zeilen)
            .arg(oder >= 0x80 ? QStringLiteral("beyond-ASCII") : QStringLiteral("ASCII"));
    });
}

// The files the import refuses that cost it most, each refused in a process
// of its own and paired with its anchor in a process of its own, the
// refusal right before the anchor (Fall::anker, Fall::ziel): the program's
// own export repeated to 1,000,000 rows (without the bounds, 29 s and 982
// MiB), refused by its size before it is read; and a file just under every
// bound but the rows, whose last row passes it: the whole file is read,
// decoded and split before the row is found. Each must be refused with the
// bound it passes named, the median of its ratios to its anchor within its
// target, and its peak memory within 200 MiB.
bool missVerweigerung(const QString &exportDatei, int exportZeilen, const QDir &dir, int laeufe, int &ueber)
{
    struct Fall
    {
        QString name;
        QString datei;
        QString grund;
        QString anker; // the anchor's argument
        QString ankerName;
        double ziel;
        qint64 zeilen; // the file's lines
    };
    QList<Fall> faelle;
    {
        const QString datei = dir.filePath(QStringLiteral("Rows-1000000.txt"));
        const QByteArray eine = [&] {
            QFile f(exportDatei);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QFile f(datei);
        bool ok = !eine.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; ok && i < (1000000 + exportZeilen - 1) / exportZeilen; ++i)
            ok = f.write(eine) == eine.size();
        ok = ok && f.flush();
        f.close();
        if (!ok) {
            aus() << "cannot write " << datei << "\n";
            return false;
        }
        faelle.append({QStringLiteral("the export of %1 items repeated to 1,000,000 rows").arg(exportZeilen), datei,
                       QStringLiteral("The file is larger than 120 MB"), QStringLiteral("--lies"),
                       QStringLiteral("its bytes read and lines counted in C"), kVerweigerungGroesse,
                       eine.count('\n') * ((1000000 + exportZeilen - 1) / exportZeilen)});
    }
    {
        // 50,001 rows of 798 euro signs: 39,950,799 characters in
        // 119,752,395 bytes.
        const QString datei = dir.filePath(QStringLiteral("Rows-50001.txt"));
        QByteArray zeile;
        for (int i = 0; i < 798; ++i)
            zeile += "\xE2\x82\xAC";
        zeile += '\n';
        QFile f(datei);
        bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int i = 0; ok && i < ImportLeser::MaxZeilen + 1; ++i)
            ok = f.write(zeile) == zeile.size();
        ok = ok && f.flush();
        f.close();
        if (!ok) {
            aus() << "cannot write " << datei << "\n";
            return false;
        }
        faelle.append({QStringLiteral("50,001 rows of 798 euro signs"), datei,
                       QStringLiteral("The file holds more than 50,000 rows"), QStringLiteral("--dekodiere"),
                       QStringLiteral("read twice and decoded in C, its lines counted"), kVerweigerungGanz,
                       ImportLeser::MaxZeilen + 1});
    }
    aus() << "refused files: ms of processor time of the thread, median (lowest-highest) of " << laeufe
          << " pairs, each refusal right before its anchor, each in a process of its own; peak MiB of the refusal\n";
    for (const Fall &fall : faelle) {
        Messung::Paare paare;
        QList<Messung::Lauf> verweigert;
        QString ankerErgebnis;
        for (int i = 0; i < laeufe; ++i) {
            Messung::Lauf v;
            Messung::Lauf a;
            if (!Messung::Einmal({QStringLiteral("--verweigere"), fall.datei}, v)
                || !Messung::Einmal({fall.anker, fall.datei}, a)) {
                aus() << "the refusal of " << fall.name << " or its anchor failed\n";
                return false;
            }
            if (!v.ergebnis.startsWith(fall.grund)) {
                aus() << "unexpected: " << fall.name << " gave \"" << v.ergebnis << "\", not \"" << fall.grund
                      << " ...\"\n";
                return false;
            }
            // The anchor read the whole file: its lines, every time alike.
            if (a.ergebnis.split(QLatin1Char(' ')).value(1).toLongLong() != fall.zeilen
                || (i > 0 && a.ergebnis != ankerErgebnis)) {
                aus() << "unexpected: the anchor of " << fall.name << " gave \"" << a.ergebnis << "\"\n";
                return false;
            }
            ankerErgebnis = a.ergebnis;
            v.kib /= 1024.0;
            verweigert << v;
            paare.Neu(v.cpu, a.cpu);
        }
        const bool schnell = paare.Haelt(fall.ziel);
        const bool klein = Messung::Median(verweigert, &Messung::Lauf::kib) <= 200;
        ueber += (schnell ? 0 : 1) + (klein ? 0 : 1);
        aus() << QStringLiteral("  %1 (%2 MB): refused in %3 ms, %4: %5 ms; / anchor per pair %6: %7 (at most %8)\n")
                     .arg(fall.name)
                     .arg(QFileInfo(fall.datei).size() / 1e6, 0, 'f', 1)
                     .arg(Messung::Spanne(paare.werk, 0), fall.ankerName, Messung::Spanne(paare.anker, 0),
                          paare.Text(3), schnell ? QStringLiteral("holds") : QStringLiteral("ABOVE"))
                     .arg(fall.ziel);
        aus() << QStringLiteral("    peak memory of the refusal %1 MiB: %2 (at most 200)\n")
                     .arg(Messung::Figur(verweigert, &Messung::Lauf::kib, 1),
                          klein ? QStringLiteral("holds") : QStringLiteral("ABOVE"));
        QFile::remove(fall.datei);
    }
    aus().flush();
    return true;
}

// --lauf: one import, its figures on standard output (Messung.h's line,
// the rows and failed rows as its outcome).
int lauf(const QString &datei, const QString &dbPfad)
{
    const double cpu = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    const std::optional<Lauf> l = importiere(datei, dbPfad);
    if (!l)
        return 1;
    aus() << Messung::Zeile(t.nsecsElapsed() / 1e6, Messung::CpuMs() - cpu,
                            QStringLiteral("%1 %2").arg(l->zeilen).arg(l->fehler))
          << "\n";
    return 0;
}

// What the rows hold, to compare a written file with the source: the number
// of items and of items with a category on level 5, the characters of all
// titles and texts and of all category numbers, the sums of types, creators
// and the days of the four dates.
QString pruefsumme(Database &db)
{
    QSqlQuery q = db.select(QStringLiteral(
        "select count(*), sum(Kategorie5 <> 'Top' and Kategorie5 <> ''), sum(length(Titel) + length(Textfeld)), "
        "sum(length(Kategorie1 || Kategorie2 || Kategorie3 || Kategorie4 || Kategorie5)), sum(Art), "
        "sum(Ersteller), sum(julianday(substr(Erstellt, 1, 10)) + julianday(substr(Implementiert, 1, 10)) "
        "+ julianday(substr(Dokumentiert, 1, 10)) + julianday(substr(Getestet, 1, 10))) from Projekte"));
    QStringList w;
    if (q.next()) {
        for (int i = 0; i < 7; ++i)
            w << q.value(i).toString();
    }
    return w.join(QLatin1Char(' '));
}

QString pruefsumme(const QString &pfad)
{
    std::unique_ptr<Database> db = Database::openLocal(pfad);
    return db ? pruefsumme(*db) : QStringLiteral("<cannot open %1>").arg(pfad);
}

bool kopiere(const QString &von, const QString &nach)
{
    QFile::remove(nach);
    return QFile::copy(von, nach);
}

// The values the import stores, as SQLite's C library takes them: numbers
// as integers, everything else as UTF-8 text.
struct Wert
{
    bool zahl = false;
    sqlite3_int64 n = 0;
    QByteArray text;
};
using Werte = QVector<QVector<Wert>>;

// A prepared insert of the values in one transaction; milliseconds of
// processor time, -1 on failure. The file then holds the rows.
double cEinfuegen(const QString &pfad, const Werte &werte, const QStringList &spalten)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const QByteArray sql = QStringLiteral("insert into Projekte (%1) values (%2)")
                               .arg(spalten.join(QLatin1Char(',')),
                                    QStringList(spalten.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                               .toUtf8();
    const double vorher = Messung::ProzessorMs();
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
    for (int r = 0; ok && r < werte.size(); ++r) {
        const QVector<Wert> &zeile = werte.at(r);
        for (int i = 0; i < zeile.size(); ++i) {
            const Wert &w = zeile.at(i);
            if (w.zahl)
                sqlite3_bind_int64(st, i + 1, w.n);
            else
                sqlite3_bind_text(st, i + 1, w.text.constData(), int(w.text.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = Messung::ProzessorMs() - vorher;
    sqlite3_close(db);
    return ok ? ms : -1;
}

// The source: a database of anzahl generated items and its text export.
bool schreibeQuelle(const QString &quelle, const QString &datei, int anzahl)
{
    QString fehler;
    if (!ProjektGenerator::ErzeugeUndOeffneFuenfEbenen(quelle, anzahl, &fehler)) {
        aus() << "cannot generate the items: " << fehler << "\n";
        return false;
    }
    ProjektListe::Aufbau liste = ProjektListe::Lese(*GlobaleDaten::Datenbank, ListenFilter(), anzahl + 1);
    if (!liste.ok || liste.zeilen.size() != anzahl) {
        aus() << "the main list holds " << liste.zeilen.size() << " rows, not " << anzahl << "\n";
        return false;
    }
    ListenModell modell;
    modell.SetzeSpalten(ProjektListe::Ueberschriften());
    modell.SetzeZeilen(std::move(liste.zeilen));
    if (!Exportieren::SchreibeTextDatei(datei, modell, {}, &fehler)) {
        aus() << "cannot export: " << fehler << "\n";
        return false;
    }
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    return true;
}

// The values the import stores for the rows of the file, computed as the
// import computes them (categories looked up in the database at dbPfad).
Werte werteDerDatei(const QString &datei, const QString &dbPfad)
{
    Werte werte;
    GlobaleDaten::Datenbank = Database::openLocal(dbPfad);
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(datei, QStringLiteral("\t"));
    ImportSchreiber::Kontext kontext;
    kontext.ersteller = ProjektListe::LeseErstellerNamen();
    kontext.jetzt = Clock::now();
    werte.reserve(e.zeilen.size());
    for (int r = 0; r < e.zeilen.size(); ++r) {
        const QVariantList v =
            ImportSchreiber::Werte(*GlobaleDaten::Datenbank, QString::number(3000000000LL + r),
                                   e.zeilen.at(r).zellen.mid(0, ProjektListe::SpaltenAnzahl), kontext);
        QVector<Wert> zeile;
        for (const QVariant &x : v) {
            Wert w;
            w.zahl = x.typeId() == QMetaType::Int || x.typeId() == QMetaType::LongLong;
            if (w.zahl)
                w.n = x.toLongLong();
            else
                w.text = x.toString().toUtf8();
            zeile << w;
        }
        werte << zeile;
    }
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    return werte;
}

bool miss(int anzahl, int laeufe, const QDir &dir, int &ueber)
{
    const QString quelle = dir.filePath(QStringLiteral("Quelle-%1.rsd").arg(anzahl));
    const QString datei = dir.filePath(QStringLiteral("Export-%1.txt").arg(anzahl));
    const QString leer = dir.filePath(QStringLiteral("Leer.rsd"));
    const QString ziel = dir.filePath(QStringLiteral("Ziel.rsd"));
    if (!schreibeQuelle(quelle, datei, anzahl))
        return false;
    // The same tree and names without items.
    QString fehler;
    if (!ProjektGenerator::ErzeugeUndOeffneFuenfEbenen(leer, 0, &fehler)) {
        aus() << "cannot make the target: " << fehler << "\n";
        return false;
    }
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    const QString soll = pruefsumme(quelle);
    QFile::remove(quelle);

    // Every run writes into a copy of the empty target, which must then
    // hold what the source held.
    const auto geschrieben = [&](const QString &was, int zeilen, int fehlgeschlagen) {
        const QString ist = pruefsumme(ziel);
        if (zeilen == anzahl && fehlgeschlagen == 0 && ist == soll)
            return true;
        aus() << "unexpected: " << was << " wrote " << zeilen - fehlgeschlagen << " of " << anzahl
              << " rows, or other items than the source's: " << ist << " against " << soll << "\n";
        return false;
    };
    const Werte werte = werteDerDatei(datei, leer);
    // One pair first, not timed: the program and SQLite find their code and
    // the memory they take in the process, as in every later import.
    if (!kopiere(leer, ziel) || !importiere(datei, ziel) || !kopiere(leer, ziel)
        || cEinfuegen(ziel, werte, DBSchema::ProjekteSpalten()) < 0) {
        aus() << "the first import or C insert failed\n";
        return false;
    }
    // The import and the C insert in pairs, one right after the other.
    Messung::Paare paare;
    for (int i = 0; i < laeufe; ++i) {
        const std::optional<Lauf> l = kopiere(leer, ziel) ? importiere(datei, ziel) : std::nullopt;
        if (!l || !geschrieben(QStringLiteral("the import"), l->zeilen, l->fehler))
            return false;
        const double ms = kopiere(leer, ziel) ? cEinfuegen(ziel, werte, DBSchema::ProjekteSpalten()) : -1;
        if (ms < 0 || !geschrieben(QStringLiteral("the C insert"), int(werte.size()), 0))
            return false;
        paare.Neu(l->ms, ms);
    }
    // Three more, each in a process of its own, for the import's peak
    // memory and its processor time from a cold start.
    QList<Messung::Lauf> allein;
    for (int i = 0; i < 3; ++i) {
        QString ausgabe;
        const QStringList teile = kopiere(leer, ziel) && Messung::Allein({QStringLiteral("--lauf"), datei, ziel}, ausgabe)
                                      ? ausgabe.trimmed().split(QLatin1Char(' '))
                                      : QStringList();
        if (teile.size() != 5 || !geschrieben(QStringLiteral("the import"), teile.at(3).toInt(), teile.at(4).toInt())) {
            aus() << "the import in a process of its own failed: " << ausgabe << "\n";
            return false;
        }
        allein.append({teile.at(0).toDouble(), teile.at(1).toDouble(), teile.at(2).toDouble() / 1024.0, QString()});
    }
    QFile::remove(ziel);

    const double spitze = Messung::Median(allein, &Messung::Lauf::kib);
    const double grenze = anzahl >= ImportLeser::MaxZeilen ? kImportVoll : kImport;
    const bool schnell = paare.Haelt(grenze);
    const bool klein = spitze <= 150;
    ueber += (schnell ? 0 : 1) + (klein ? 0 : 1);
    // Every line a verdict: the two times by their ratio, the peak memory.
    aus() << QStringLiteral("%1 rows, file %2 MB; ms of processor time, median (lowest-highest)\n")
                 .arg(anzahl)
                 .arg(QFileInfo(datei).size() / 1e6, 0, 'f', 1);
    aus() << QStringLiteral("  import (read, check, write) %1 ms, prepared insert through SQLite's C library %2 ms, "
                            "%3 pairs: ratio per pair %4: %5 (at most %6)\n")
                 .arg(Messung::Spanne(paare.werk, 1), Messung::Spanne(paare.anker, 1))
                 .arg(laeufe)
                 .arg(paare.Text(), schnell ? QStringLiteral("holds") : QStringLiteral("ABOVE"))
                 .arg(grenze);
    aus() << QStringLiteral("  import in a process of its own, 3 runs: peak memory %1 MiB: %2 (at most 150)\n")
                 .arg(Messung::Figur(allein, &Messung::Lauf::kib, 1),
                      klein ? QStringLiteral("holds") : QStringLiteral("ABOVE"));
    aus().flush();
    return true;
}

int nurDateien(const QString &ordner, int anzahl)
{
    const QDir dir(ordner);
    if (!QDir().mkpath(ordner))
        return 1;
    const QString quelle = dir.filePath(QStringLiteral("Quelle.rsd"));
    const QString datei = dir.filePath(QStringLiteral("Export-%1.txt").arg(anzahl));
    const QString ziel = dir.filePath(QStringLiteral("Import.rsd"));
    QString fehler;
    if (!schreibeQuelle(quelle, datei, anzahl) || !QFile::remove(quelle)
        || !ProjektGenerator::ErzeugeUndOeffneFuenfEbenen(ziel, 0, &fehler)) {
        aus() << "failed: " << fehler << "\n";
        return 1;
    }
    GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
    GlobaleDaten::DatenbankPfad = ziel;
    GlobaleDaten::VorEin->Speichern();
    GlobaleDaten::Datenbank->close();
    aus() << datei << " and " << ziel << " written\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--lauf"))
        return lauf(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == QLatin1String("--verweigere"))
        return verweigere(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--lies"))
        return cLesen(args.at(2));
    if (args.size() == 3 && args.at(1) == QLatin1String("--dekodiere"))
        return cDekodieren(args.at(2));
    if (args.size() == 4 && args.at(1) == QLatin1String("--file"))
        return nurDateien(args.at(2), std::max(1, args.at(3).toInt()));

    QList<int> groessen{10000, ImportLeser::MaxZeilen};
    int laeufe = kPaare;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--sizes")) {
            groessen.clear();
            for (const QString &s : args.at(i + 1).split(QLatin1Char(',')))
                groessen << std::max(1, s.toInt());
        } else if (args.at(i) == QLatin1String("--runs")) {
            laeufe = std::max(1, args.at(i + 1).toInt());
        }
    }
    // The memory an import frees stays with the process for the next one
    // (see above); the runs in processes of their own keep the system's
    // handling, for their peak memory.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--data") && QDir().mkpath(args.at(i + 1)))
            dir.setPath(args.at(i + 1));
    }
    int ueber = 0;
    for (int n : groessen) {
        if (!miss(n, laeufe, dir, ueber))
            return 1;
    }
    const int groesste = *std::max_element(groessen.begin(), groessen.end());
    if (!missVerweigerung(dir.filePath(QStringLiteral("Export-%1.txt").arg(groesste)), groesste, dir,
                          kVerweigerungPaare, ueber))
        return 1;
    aus() << (ueber == 0 ? QStringLiteral("every figure within its target") : QStringLiteral("%1 figures ABOVE their target").arg(ueber))
          << "\n";
    return ueber == 0 ? 0 : 1;
}
