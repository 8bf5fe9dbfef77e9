// Prints what reading workbook bombs costs the spreadsheet reader: wall
// time, CPU time and peak memory of a process that opens the workbook,
// beside minizip's plain inflate of the same sheet part (the work an
// unbounded reader starts with), and their ratio. Each case runs three
// times in a fresh process; the figures are the median and the spread
// (lowest to highest). Targets: under 2 s and under 200 MiB each.
//
//   bench_excelleser
//
// Cases: a sheet of one cell of 1.1 GB, and 65,536 rows of 128 shared-string
// cells, each with its true size in the zip and with a zip that claims
// 16 MiB (the reader then unpacks and parses up to its bound); and a sheet
// at the bounds (50,000 rows of 13 cells), which is read.
#include "import/ExcelLeser.h"
#include "Messung.h"
#include "support/TestMappen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <minizip/unzip.h>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// Child: opens the workbook with the reader and prints one line,
// "<wall ms> <cpu ms> <peak KiB> <outcome>".
int lies(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    ExcelLeser leser;
    const bool ok = leser.Oeffne(pfad);
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = Messung::CpuMs() - cpu0;
    const QString ergebnis = ok ? QStringLiteral("read %1 rows, M%1 \"%2\"")
                                      .arg(leser.LetzteZeile())
                                      .arg(leser.LeseExcelWert(QStringLiteral("M%1").arg(leser.LetzteZeile())))
                                : QStringLiteral("refused: ") + leser.Fehler();
    aus() << Messung::Zeile(ms, cpu, ergebnis) << '\n';
    return 0;
}

// Child: unpacks the sheet part with minizip alone, every byte minizip
// gives, and prints "<wall ms> <cpu ms> <peak KiB> <bytes>".
int entpacke(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    qint64 bytes = -1;
    if (unzFile zip = unzOpen64(QFile::encodeName(pfad).constData())) {
        if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
            static char puffer[1 << 16];
            bytes = 0;
            int n = 0;
            while ((n = unzReadCurrentFile(zip, puffer, sizeof puffer)) > 0)
                bytes += n;
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0, QString::number(bytes)) << '\n';
    return 0;
}

struct Fall
{
    QString name;
    std::function<bool(const QString &)> schreibe;
    // The start of the outcome that shows the work was done.
    QString erwartet;
};

} // namespace

using Messung::Lauf;

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--lies") == 0)
        return lies(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--entpacke") == 0)
        return entpacke(QFile::decodeName(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const qint64 behauptet = qint64(16) << 20;
    const QList<Fall> faelle = {
        {QStringLiteral("a cell of 1.1 GB"),
         [](const QString &p) { return TestMappen::SchreibeLangeZelle(p, qint64(1100) << 20); },
         QStringLiteral("refused: The part xl/worksheets/sheet1.xml unpacks to more than 16 MiB.")},
        {QStringLiteral("a cell of 1.1 GB, the zip claiming 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeLangeZelle(p, qint64(1100) << 20, behauptet); },
         QStringLiteral("refused: ")},
        {QStringLiteral("65,536 rows of 128 shared-string cells"),
         [](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 65536, 128); },
         QStringLiteral("refused: The part xl/worksheets/sheet1.xml unpacks to more than 16 MiB.")},
        {QStringLiteral("65,536 rows of 128 cells, the zip claiming 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 65536, 128, behauptet); },
         QStringLiteral("refused: ")},
        {QStringLiteral("50,000 rows of 13 cells (at the bounds)"),
         [](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 50000, 13); },
         QStringLiteral("read 50000 rows, M50000 \"s12\"")},
    };

    bool gut = true;
    int nr = 0;
    for (const Fall &f : faelle) {
        const QString pfad = dir.filePath(QStringLiteral("bombe%1.xlsx").arg(++nr));
        if (!f.schreibe(pfad)) {
            aus() << f.name << ": the workbook could not be written\n";
            return 1;
        }
        QList<Lauf> leser;
        QList<Lauf> zlib;
        if (!Messung::Laeufe({QStringLiteral("--lies"), pfad}, leser)
            || !Messung::Laeufe({QStringLiteral("--entpacke"), pfad}, zlib)) {
            aus() << f.name << ": a run failed\n";
            return 1;
        }
        const bool getan = std::all_of(leser.cbegin(), leser.cend(),
                                       [&f](const Lauf &l) { return l.ergebnis.startsWith(f.erwartet); });
        const double ms = Messung::Median(leser, &Lauf::ms);
        const double mib = Messung::Median(leser, &Lauf::kib) / 1024;
        const bool ziel = ms < 2000 && mib < 200;
        gut = gut && getan && ziel;
        aus() << f.name << " (" << QFileInfo(pfad).size() / 1024 << " KiB on disk)\n"
              << "  reader:  " << Messung::Figur(leser, &Lauf::ms, 1) << " ms, CPU " << Messung::Figur(leser, &Lauf::cpu, 1)
              << " ms, peak " << Messung::Figur(leser, &Lauf::kib, 0) << " KiB\n"
              << "           " << leser.first().ergebnis << (getan ? "" : "  <- NOT THE EXPECTED OUTCOME") << "\n"
              << "  minizip inflate of the sheet part: " << Messung::Figur(zlib, &Lauf::ms, 1) << " ms, CPU "
              << Messung::Figur(zlib, &Lauf::cpu, 1) << " ms, peak " << Messung::Figur(zlib, &Lauf::kib, 0) << " KiB, "
              << zlib.first().ergebnis << " bytes\n"
              << "  ratio reader / inflate (median wall time): "
              << QString::number(ms / std::max(0.001, Messung::Median(zlib, &Lauf::ms)), 'f', 3) << "\n"
              << "  target (under 2 s, under 200 MiB): " << (ziel ? "met" : "MISSED") << "\n";
        aus().flush();
    }
    return gut ? 0 : 2;
}
