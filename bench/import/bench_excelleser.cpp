// Prints what the spreadsheet reader costs on the largest workbook the
// import promises to read and on workbook bombs: wall time, CPU time and
// peak memory of a process that opens the workbook, beside minizip's plain
// C inflate of the same sheet part (the work any reader of the sheet starts
// with). Each case runs three times in a fresh process; the figures are the
// median and the spread (lowest to highest).
//
//   bench_excelleser
//   bench_excelleser --schreibe <file> <items>   (the list's export, for a
//                                                profiler: then --lies <file>)
//
// Every line is judged:
//   - the reader's outcome: a workbook read gives every row, checked cell by
//     cell against what was written (a digest of all cells read); a bomb is
//     refused with the reason of the bound it passes;
//   - the inflate: it unpacked the whole part (as many bytes as the zip's
//     directory gives);
//   - for the realistic workbook, Qt's XML reader alone on the same part
//     (the floor of a reader built on it): it read the whole part; its
//     ratio to the inflate is shown as what the reader's ratio rests on;
//   - the ratio reader / inflate, for the realistic workbook: at most
//     kMaxVerhaeltnis (argued there);
//   - the target: every workbook, the list's own export of 50,000 realistic
//     items among them, is read or refused in under 2 s and 200 MiB.
//
// The verdicts go by the CPU time of each process, the wall time is shown
// beside it. Other work on the same cores (taskset pins the benchmark but
// does not keep others off) stretches the wall time of a case by up to
// three times on a shared machine: with builds beside it, 5.7 s wall for
// 2.0 s CPU. The CPU time is the reader's own work, and what the user
// waits on a machine that does nothing else.
#include "import/ExcelLeser.h"
#include "Messung.h"
#include "output/ExportDatei.h"
#include "support/FeindlicheMappen.h"
#include "support/RealistischeListe.h"
#include "support/TestMappen.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// The outcome of a workbook read: its rows and a digest of the texts of
// columns A to M of every row.
QString gelesen(int zeilen, const std::function<QString(int zeile, int spalte)> &zelle)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int z = 0; z < zeilen; ++z) {
        for (int s = 0; s < Excel::GeleseneSpalten; ++s) {
            h.addData(zelle(z, s).toUtf8());
            h.addData(QByteArrayView("\x1f", 1));
        }
        h.addData(QByteArrayView("\x1e", 1));
    }
    return QStringLiteral("read %1 rows, cells %2").arg(zeilen).arg(QString::fromLatin1(h.result().toHex().left(16)));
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
    const QString ergebnis =
        ok ? gelesen(leser.LetzteZeile(), [&leser](int z, int s) { return leser.Wert(z, s); })
           : QStringLiteral("refused: ") + leser.Fehler();
    aus() << Messung::Zeile(ms, cpu, ergebnis) << '\n';
    return 0;
}

// Child: unpacks the sheet part with minizip alone, every byte minizip
// gives, and prints "<wall ms> <cpu ms> <peak KiB> <bytes>/<bytes the
// directory gives>".
int entpacke(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    qint64 bytes = -1;
    quint64 angegeben = 0;
    if (unzFile zip = unzOpen64(QFile::encodeName(pfad).constData())) {
        unz_file_info64 info = {};
        if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK
            && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
            && unzOpenCurrentFile(zip) == UNZ_OK) {
            angegeben = info.uncompressed_size;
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
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0, QStringLiteral("%1/%2").arg(bytes).arg(angegeben)) << '\n';
    return 0;
}

// Child: Qt's XML reader alone parses the sheet part as minizip unpacks it
// (taking each start tag's attributes, as any reader of cells must), and
// prints "<wall ms> <cpu ms> <peak KiB> <tokens> tokens, <error>".
int xmlAllein(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    qint64 tokens = -1;
    QString fehler = QStringLiteral("cannot be unpacked");
    if (unzFile zip = unzOpen64(QFile::encodeName(pfad).constData())) {
        if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
            static char puffer[1 << 16];
            QXmlStreamReader r;
            tokens = 0;
            qint64 attribute = 0;
            for (;;) {
                r.readNext();
                if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                    const int n = unzReadCurrentFile(zip, puffer, sizeof puffer);
                    if (n <= 0)
                        break;
                    r.addData(QByteArray(puffer, n));
                    continue;
                }
                if (r.atEnd() || r.hasError())
                    break;
                ++tokens;
                if (r.isStartElement())
                    attribute += r.attributes().size();
            }
            fehler = r.hasError() ? r.errorString() : (attribute > 0 ? QStringLiteral("no error") : QString());
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0, QStringLiteral("%1 tokens, %2").arg(tokens).arg(fehler))
          << '\n';
    return 0;
}

struct Fall
{
    QString name;
    std::function<bool(const QString &)> schreibe;
    // The outcome that shows the work was done: the whole line for a
    // workbook read, its start for a refusal.
    QString erwartet;
    // The target's time in ms (the memory is 200 MiB for all).
    double zielMs = 2000;
    // The reader's time against minizip's inflate is judged: only where the
    // sheet's compressed bytes are as a real workbook's (the bombs repeat
    // one piece, which inflates in next to no time).
    bool verhaeltnis = false;
};

QString abgelehnt(const char *grund, const QString &teil = QString())
{
    return QStringLiteral("refused: ") + QString::fromUtf8(grund).replace(QLatin1String("^1"), teil);
}

const char kDtd[] = "The part ^1 holds a document type declaration, which no workbook needs: its entities could "
                    "unpack to gigabytes.";
const char kAttribute[] = "The part ^1 holds a tag with more than 256 attributes";
const char kZeilen[] = "The sheet holds filled cells in the columns A to M below row 50,000";
const char kTexteTokens[] = "The workbook's shared strings hold more than 8,000,000 XML tags and texts";
const char kTokens[] = "The sheet holds more than 8,000,000 XML tags and texts";
const char kUebrig[] = "The sheet holds more than 48 MiB of XML besides the texts of the cells the import reads";
const QString kBlatt = QStringLiteral("xl/worksheets/sheet1.xml");

// The reader's CPU time at most this many times minizip's inflate of the
// sheet. A reader built on Qt's XML reader cannot go below what that reader
// alone takes to parse the part: 16 to 19 times the inflate here (shown in
// the line before the ratio). The reader adds the tag check, the cells'
// places and a copy of their texts, 17 million characters in 20 MiB more
// memory, which this machine's page faults make dear: about 1.4 times the
// XML reader alone, a ratio of 22 to 27 by the machine's load.
constexpr double kMaxVerhaeltnis = 30;

} // namespace

using Messung::Lauf;

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--lies") == 0)
        return lies(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--entpacke") == 0)
        return entpacke(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--xml") == 0)
        return xmlAllein(QFile::decodeName(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--schreibe") == 0)
        return Exportieren::SchreibeExcelDatei(QFile::decodeName(argv[2]), RealistischeListe(atoi(argv[3]))) ? 0 : 1;

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const qint64 mib = 1 << 20;
    const int realistisch = 50000;
    const auto nurA1 = [](const QString &text) {
        return gelesen(1, [text](int, int s) { return s == 0 ? text : QString(); });
    };
    const QList<Fall> faelle = {
        {QStringLiteral("the list's export of 50,000 realistic items"),
         [&](const QString &p) { return Exportieren::SchreibeExcelDatei(p, RealistischeListe(realistisch)); },
         gelesen(realistisch, [](int z, int s) { return RealistischeListe::Zeile(z).at(s); }), 2000, true},
        {QStringLiteral("the list's export of 100,000 realistic items"),
         [&](const QString &p) { return Exportieren::SchreibeExcelDatei(p, RealistischeListe(2 * realistisch)); },
         abgelehnt(kZeilen)},

        // A tag of many attributes (about 950 KB, under the bound of one
        // token): the XML reader compares each with every one before it.
        {QStringLiteral("a tag of 136,000 attributes in the package's relationships"),
         [](const QString &p) { return FeindlicheMappen::SchreibeVieleAttribute(p, QStringLiteral("_rels/.rels"), 136000); },
         abgelehnt(kAttribute, QStringLiteral("_rels/.rels"))},
        {QStringLiteral("a tag of 136,000 attributes in the workbook part"),
         [](const QString &p) {
             return FeindlicheMappen::SchreibeVieleAttribute(p, QStringLiteral("xl/workbook.xml"), 136000);
         },
         abgelehnt(kAttribute, QStringLiteral("xl/workbook.xml"))},
        {QStringLiteral("a tag of 136,000 attributes in the sheet"),
         [](const QString &p) { return FeindlicheMappen::SchreibeVieleAttribute(p, kBlatt, 136000); },
         abgelehnt(kAttribute, kBlatt)},

        // Many rows of few cells: within the bound of cells, but the import
        // would read every row.
        {QStringLiteral("650,000 rows of one cell each"),
         [](const QString &p) { return FeindlicheMappen::SchreibeDuenneZeilen(p, 650000); }, abgelehnt(kZeilen)},

        // Entities.
        {QStringLiteral("an entity of 4,000 characters 100,000 times in a cell"),
         [](const QString &p) { return TestMappen::SchreibeEntitaeten(p, QStringLiteral("sheet"), 4000, 100000); },
         abgelehnt(kDtd, kBlatt)},
        {QStringLiteral("an entity of 4,000 characters 1,000,000 times in a cell"),
         [](const QString &p) { return TestMappen::SchreibeEntitaeten(p, QStringLiteral("sheet"), 4000, 1000000); },
         abgelehnt(kDtd, kBlatt)},
        {QStringLiteral("600,000 shared strings of one entity of 4,000 characters"),
         [](const QString &p) { return TestMappen::SchreibeEntitaeten(p, QStringLiteral("strings"), 4000, 600000); },
         abgelehnt(kDtd, QStringLiteral("xl/sharedStrings.xml"))},

        // Other shapes.
        {QStringLiteral("2 million nested elements in a cell"),
         [](const QString &p) { return TestMappen::SchreibeVerschachtelt(p, 2000000); },
         abgelehnt("The part ^1 nests its elements more than 64 deep", kBlatt)},
        {QStringLiteral("300,000 zip entries"),
         [](const QString &p) { return TestMappen::SchreibeVieleTeile(p, 300000); },
         abgelehnt("The workbook consists of more than 10,000 parts")},
        {QStringLiteral("every part near 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeGrosseTeile(p, QStringLiteral("*"), 16 * mib); },
         abgelehnt("The part ^1 unpacks to more than 4 MiB", QStringLiteral("_rels/.rels"))},
        {QStringLiteral("the sheet and the shared strings near 16 MiB each"),
         [&](const QString &p) {
             return TestMappen::SchreibeGrosseTeile(p, kBlatt + QStringLiteral(",xl/sharedStrings.xml"), 16 * mib);
         },
         abgelehnt(kTexteTokens)},
        {QStringLiteral("the sheet near 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeGrosseTeile(p, kBlatt, 16 * mib); },
         abgelehnt(kTokens)},
        {QStringLiteral("a sheet of 1 GiB of elements no reader knows"),
         [&](const QString &p) { return TestMappen::SchreibeGrosseTeile(p, kBlatt, 1024 * mib); },
         abgelehnt(kTokens)},
        {QStringLiteral("a cell of 1.1 GB"),
         [&](const QString &p) { return TestMappen::SchreibeLangeZelle(p, 1100 * mib); },
         abgelehnt("The part ^1 holds a text, tag or comment of more than 1 MiB", kBlatt)},
        {QStringLiteral("a cell of 1.1 GB, the zip claiming 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeLangeZelle(p, 1100 * mib, 16 * mib); },
         abgelehnt("The part ^1 holds a text, tag or comment of more than 1 MiB", kBlatt)},
        {QStringLiteral("65,536 rows of 128 shared-string cells"),
         [](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 65536, 128); }, abgelehnt(kTokens)},
        {QStringLiteral("1 GB of text in cells right of column M"),
         [](const QString &p) { return TestMappen::SchreibeTextRechts(p, 250000, 4000); }, abgelehnt(kUebrig)},
        {QStringLiteral("65,536 rows of 128 cells, the zip claiming 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 65536, 128, 16 * mib); },
         abgelehnt("The workbook is damaged: its part ^1 ends early.", kBlatt)},

        // At the bounds of what is kept.
        {QStringLiteral("50,000 rows of 13 shared-string cells"),
         [](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 50000, 13); },
         gelesen(50000, [](int, int s) { return QStringLiteral("s%1").arg(s); })},
        {QStringLiteral("39,999 shared strings of 1,000 characters"),
         [](const QString &p) { return TestMappen::SchreibeVieleStrings(p, QByteArray(1000, 'y'), 39999); },
         nurA1(QString(1000, u'y'))},
    };

    bool gut = true;
    int nr = 0;
    for (const Fall &f : faelle) {
        const QString pfad = dir.filePath(QStringLiteral("mappe%1.xlsx").arg(++nr));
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
        QList<Lauf> xml;
        if (f.verhaeltnis && !Messung::Laeufe({QStringLiteral("--xml"), pfad}, xml)) {
            aus() << f.name << ": a run failed\n";
            return 1;
        }
        const bool liest = f.erwartet.startsWith(QLatin1String("read "));
        const bool getan = std::all_of(leser.cbegin(), leser.cend(), [&](const Lauf &l) {
            return liest ? l.ergebnis == f.erwartet : l.ergebnis.startsWith(f.erwartet);
        });
        const QStringList bytes = zlib.first().ergebnis.split(QLatin1Char('/'));
        const bool ganz = std::all_of(zlib.cbegin(), zlib.cend(), [&](const Lauf &l) {
            const QStringList b = l.ergebnis.split(QLatin1Char('/'));
            return b.size() == 2 && b.at(0).toLongLong() >= 0 && b.at(0) == b.at(1);
        });
        // The verdicts go by CPU time (see the top of this file).
        const double ms = Messung::Median(leser, &Lauf::cpu);
        const double mib = Messung::Median(leser, &Lauf::kib) / 1024;
        const double verhaeltnis = ms / std::max(0.001, Messung::Median(zlib, &Lauf::cpu));
        const bool ziel = ms < f.zielMs && mib < 200;
        const bool schnell = !f.verhaeltnis || verhaeltnis <= kMaxVerhaeltnis;
        gut = gut && getan && ganz && ziel && schnell;
        aus() << f.name << " (" << QFileInfo(pfad).size() / 1024 << " KiB on disk, the sheet "
              << bytes.value(1).toLongLong() / 1024 << " KiB unpacked)\n"
              << "  reader:  " << Messung::Figur(leser, &Lauf::ms, 1) << " ms, CPU "
              << Messung::Figur(leser, &Lauf::cpu, 1) << " ms, peak " << Messung::Figur(leser, &Lauf::kib, 0)
              << " KiB\n"
              << "           " << leser.first().ergebnis
              << (getan ? "  (as expected)" : "  <- NOT THE EXPECTED OUTCOME") << "\n"
              << "  minizip inflate of the sheet part: " << Messung::Figur(zlib, &Lauf::ms, 1) << " ms, CPU "
              << Messung::Figur(zlib, &Lauf::cpu, 1) << " ms, peak " << Messung::Figur(zlib, &Lauf::kib, 0) << " KiB, "
              << bytes.value(0) << " bytes" << (ganz ? "  (the whole part)" : "  <- NOT THE WHOLE PART") << "\n";
        if (f.verhaeltnis) {
            const bool xmlGanz = std::all_of(xml.cbegin(), xml.cend(), [&](const Lauf &l) {
                return l.ergebnis == xml.first().ergebnis && l.ergebnis.endsWith(QLatin1String(" tokens, no error"));
            });
            gut = gut && xmlGanz;
            const double xmlMs = Messung::Median(xml, &Lauf::cpu);
            aus() << "  Qt's XML reader alone on the sheet part: " << Messung::Figur(xml, &Lauf::ms, 1) << " ms, CPU "
                  << Messung::Figur(xml, &Lauf::cpu, 1) << " ms, peak " << Messung::Figur(xml, &Lauf::kib, 0)
                  << " KiB, " << xml.first().ergebnis
                  << (xmlGanz ? "  (the whole part)" : "  <- NOT THE WHOLE PART") << "\n"
                  << "  ratio XML reader alone / inflate (median CPU time): "
                  << QString::number(xmlMs / std::max(0.001, Messung::Median(zlib, &Lauf::cpu)), 'f', 1)
                  << "  (the floor of this design: shown, not judged)\n"
                  << "  ratio reader / inflate (median CPU time): " << QString::number(verhaeltnis, 'f', 1)
                  << "  (at most " << kMaxVerhaeltnis << ": " << (schnell ? "met" : "MISSED") << ")\n";
        }
        aus() << "  target (under " << f.zielMs / 1000 << " s of CPU, under 200 MiB): " << (ziel ? "met" : "MISSED")
              << "\n";
        aus().flush();
    }
    aus() << (gut ? "All verdicts met.\n" : "Some verdicts MISSED.\n");
    return gut ? 0 : 2;
}
