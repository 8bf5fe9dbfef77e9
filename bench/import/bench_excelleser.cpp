// Prints what the spreadsheet reader costs on the largest workbook the
// import promises to read and on workbooks made against its bounds, beside
// two anchors on the same parts (the package's and the workbook's
// relationships, the workbook part, the shared strings and the sheet):
//   - minizip's plain C inflate of them, the work any reader starts with;
//   - libexpat alone parsing them as they are inflated, taking every start
//     tag's attributes and every text (counted, nothing kept), without any
//     bound: the floor of a reader built on it.
// Each case runs in rounds: the inflate, expat alone and the reader, each
// in a fresh process, one right after the other, so that all three meet the
// same load of the machine; each round gives the ratio reader / expat, and
// the median of the rounds' ratios is judged, shown with the lowest and
// highest.
//
//   bench_excelleser [--runden N]          (rounds per case, default 3; the
//                                           judged case at least 9)
//   bench_excelleser --schreibe <file> <items>   (the list's export, for a
//                                                profiler: then --lies <file>)
//
// Every line is judged:
//   - the reader's outcome, in every round: a workbook read gives every
//     row, checked cell by cell against what was written (a digest of all
//     cells read); a workbook past a bound is refused with the reason of the
//     bound;
//   - the inflate: it unpacked every part whole (as many bytes as the zip's
//     directory gives);
//   - expat alone: the same outcome in every round (bytes, tags, attributes,
//     text bytes, how each part ended);
//   - the ratio reader / expat on the list's export of 50,000 items: at most
//     kMaxVerhaeltnis (argued there); on the other cases it is not printed:
//     the reader refuses most of them long before the end that expat alone
//     reads to;
//   - the target: every workbook is read or refused in under 2 s of CPU and
//     200 MiB.
//
// The verdicts go by the CPU time of each process, not by the time on the
// clock, which other work on the same cores stretches by up to three times
// on a shared machine: the CPU time is the reader's own work, and what the
// user waits on a machine that does nothing else.
//
// What the cases of different names stood at before the names were counted
// (on this machine, CPU time and peak memory): 4,100,000 different
// attribute names in the sheet were read after 10.8 s and 240 MiB;
// 4,500,000 different element names were refused by the bound on tags and
// texts after 13.0 s and 294 MiB in the sheet, 15.2 s and 292 MiB in the
// shared strings.
//
// What the cases stood at before the reader parsed with expat (Qt's XML
// reader behind a tag check of its own, on this machine): a tag of 134,000
// attributes behind the processing instruction <?x "?> (which hid it from
// the tag check) was read after 42 to 50 s, in each of the three parts;
// 30,000 tags of 256 attributes in one sheet after 5.8 s; the list's export
// of 50,000 items after 1.7 to 2.3 s.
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

#include <expat.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// The parts the reader reads of the workbooks here, in its order.
const char *const kTeile[] = {"_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/sharedStrings.xml",
                              "xl/worksheets/sheet1.xml"};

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

// Each part of kTeile the workbook holds, unpacked by minizip slice by
// slice; jeStueck gets every slice (none at the end of a part) and returns
// false to stop that part. The bytes unpacked and the bytes the directory
// gives, summed.
void entpacke(const QString &pfad, qint64 &bytes, qint64 &angegeben,
              const std::function<bool(const char *teil, const char *daten, int n)> &jeStueck)
{
    bytes = -1;
    angegeben = 0;
    unzFile zip = unzOpen64(QFile::encodeName(pfad).constData());
    if (!zip)
        return;
    bytes = 0;
    static char puffer[1 << 16];
    for (const char *teil : kTeile) {
        unz_file_info64 info = {};
        if (unzLocateFile(zip, teil, 1) != UNZ_OK
            || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        angegeben += qint64(info.uncompressed_size);
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            bytes = -1;
            break;
        }
        int n = 0;
        bool weiter = true;
        while ((n = unzReadCurrentFile(zip, puffer, sizeof puffer)) > 0) {
            bytes += n;
            if (weiter)
                weiter = jeStueck(teil, puffer, n);
        }
        if (weiter)
            jeStueck(teil, puffer, 0);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
}

// Child: unpacks the parts with minizip alone, every byte minizip gives,
// and prints "<wall ms> <cpu ms> <peak KiB> <bytes>/<bytes the directory
// gives>".
int inflate(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    qint64 bytes = 0;
    qint64 angegeben = 0;
    entpacke(pfad, bytes, angegeben, [](const char *, const char *, int) { return true; });
    const double ms = t.nsecsElapsed() / 1e6;
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0, QStringLiteral("%1/%2").arg(bytes).arg(angegeben)) << '\n';
    return 0;
}

// What expat alone saw.
struct ExpatZaehler
{
    qint64 tags = 0;
    qint64 attribute = 0;
    qint64 textBytes = 0;
};

// Child: expat alone parses the parts as minizip unpacks them (namespaces
// processed, as the reader has them), counting start tags, their attributes
// and the bytes of texts, and prints "<wall ms> <cpu ms> <peak KiB> <bytes>
// bytes of XML, <tags> tags, <attributes> attributes, <text bytes> text
// bytes; <how each part ended>".
int expatAllein(const QString &pfad)
{
    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    ExpatZaehler z;
    QStringList enden;
    XML_Parser p = nullptr;
    qint64 geparst = 0;
    qint64 bytes = 0;
    qint64 angegeben = 0;
    entpacke(pfad, bytes, angegeben, [&](const char *teil, const char *daten, int n) {
        if (!p) {
            p = XML_ParserCreateNS(nullptr, '\x01');
            XML_SetUserData(p, &z);
            XML_SetStartElementHandler(p, [](void *u, const XML_Char *, const XML_Char **a) {
                auto *z = static_cast<ExpatZaehler *>(u);
                ++z->tags;
                for (; *a; a += 2)
                    ++z->attribute;
            });
            XML_SetCharacterDataHandler(p, [](void *u, const XML_Char *, int laenge) {
                static_cast<ExpatZaehler *>(u)->textBytes += laenge;
            });
        }
        geparst += n;
        const bool ok = XML_Parse(p, daten, n, n == 0) == XML_STATUS_OK;
        if (ok && n > 0)
            return true;
        enden << QStringLiteral("%1 %2").arg(QString::fromLatin1(teil),
                                             ok ? QStringLiteral("whole")
                                                : QString::fromLatin1(XML_ErrorString(XML_GetErrorCode(p))));
        XML_ParserFree(p);
        p = nullptr;
        return false;
    });
    const double ms = t.nsecsElapsed() / 1e6;
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0,
                            QStringLiteral("%1 bytes of XML, %2 tags, %3 attributes, %4 text bytes; %5")
                                .arg(geparst)
                                .arg(z.tags)
                                .arg(z.attribute)
                                .arg(z.textBytes)
                                .arg(enden.join(QStringLiteral(", "))))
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
    // The ratio reader / expat alone is judged (kMaxVerhaeltnis).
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
const char kNamen[] = "The part ^1 holds more than 10,000 different names of elements and attributes";
const QString kBlatt = QStringLiteral("xl/worksheets/sheet1.xml");

// The target of every case.
constexpr double kZielMs = 2000;
constexpr double kZielMiB = 200;

// The reader's CPU time at most this many times expat alone on the list's
// export of 50,000 items. The reader does what expat alone does and more:
// it finds each cell's place, undoes the format's escapes and keeps the
// texts of 650,000 cells, 17 million characters, in 20 MiB of buffers of
// its own, whose fresh memory this machine makes dear (zeroing it is a
// tenth of the reader's time); it counts its bounds at every tag. Measured
// here: 1.7 to 2.6 times expat alone, by the load of the machine. The
// reader before it, Qt's XML reader behind a tag check of its own, took 3.5
// to 4.7 times expat alone on the same machine and workbook (1.7 to 2.3 s
// of CPU): the new one must cost no more than that, and with room for the
// load of a shared machine it is judged against 3.
constexpr double kMaxVerhaeltnis = 3;
// Rounds of the case whose ratio is judged: with the other cores busy its
// single rounds ranged from 0.97 to 2.92 times expat alone (the first touch
// of fresh memory in each process weighs unevenly), and a median of three
// came to 2.57 in one run and 1.16 in the next; a median of nine keeps the
// verdict to the reader's work.
constexpr int kRundenVerhaeltnis = 9;

} // namespace

using Messung::Lauf;

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--lies") == 0)
        return lies(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--entpacke") == 0)
        return inflate(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--expat") == 0)
        return expatAllein(QFile::decodeName(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--schreibe") == 0)
        return Exportieren::SchreibeExcelDatei(QFile::decodeName(argv[2]), RealistischeListe(atoi(argv[3]))) ? 0 : 1;

    QCoreApplication app(argc, argv);
    int runden = 3;
    if (argc == 3 && qstrcmp(argv[1], "--runden") == 0)
        runden = std::max(1, atoi(argv[2]));
    QTemporaryDir dir;
    const qint64 mib = 1 << 20;
    const int realistisch = 50000;
    const auto nurA1 = [](const QString &text) {
        return gelesen(1, [text](int, int s) { return s == 0 ? text : QString(); });
    };
    const QString quote = QStringLiteral("<?x \"?>");
    QList<Fall> faelle = {
        {QStringLiteral("the list's export of 50,000 realistic items"),
         [&](const QString &p) { return Exportieren::SchreibeExcelDatei(p, RealistischeListe(realistisch)); },
         gelesen(realistisch, [](int z, int s) { return RealistischeListe::Zeile(z).at(s); }), true},
        {QStringLiteral("the list's export of 100,000 realistic items"),
         [&](const QString &p) { return Exportieren::SchreibeExcelDatei(p, RealistischeListe(2 * realistisch)); },
         abgelehnt(kZeilen)},
    };
    // A tag of many attributes (about 950 KB, under the bound of one piece
    // of markup the parser may hold) behind a quote in a processing
    // instruction, in each part before the sheet and in the sheet.
    for (const QString &teil : {QStringLiteral("_rels/.rels"), QStringLiteral("xl/workbook.xml"), kBlatt})
        faelle.append({QStringLiteral("<?x \"?>, then a tag of 134,000 attributes in ") + teil,
                       [teil, quote](const QString &p) {
                           return FeindlicheMappen::SchreibeVieleAttribute(p, teil, 134000, quote.toLatin1());
                       },
                       abgelehnt(kAttribute, teil)});
    faelle += QList<Fall>{
        // Within every bound: 46 MB of tags of many attributes.
        {QStringLiteral("30,000 tags of 256 attributes in the sheet"),
         [](const QString &p) { return FeindlicheMappen::SchreibeAttributTags(p, 30000, 256); }, nurA1("1")},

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
         [&](const QString &p) { return TestMappen::SchreibeGrosseTeile(p, kBlatt, 16 * mib); }, abgelehnt(kTokens)},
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
        // Markup that hands the reader no element: texts between comments,
        // white space after the root.
        {QStringLiteral("1 GiB of texts of 1 MiB between comments in the sheet"),
         [](const QString &p) {
             QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
             teile.append(TestMappen::Wiederholt(kBlatt, TestMappen::kBlattKopf,
                                                 QByteArray((1 << 20) - 7, 'x') + "<!---->", 1024,
                                                 R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + TestMappen::kBlattFuss));
             return TestMappen::SchreibeZip(p, teile);
         },
         abgelehnt(kUebrig)},
        {QStringLiteral("1 GiB of white space after the sheet's root"),
         [](const QString &p) {
             QList<TestMappen::Teil> teile = TestMappen::Rahmen(false);
             teile.append(TestMappen::Wiederholt(
                 kBlatt, TestMappen::kBlattKopf + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + TestMappen::kBlattFuss,
                 QByteArray(1 << 20, ' '), 1024, QByteArray()));
             return TestMappen::SchreibeZip(p, teile);
         },
         abgelehnt("The part ^1 holds a text, tag or comment of more than 1 MiB", kBlatt)},
        {QStringLiteral("65,536 rows of 128 cells, the zip claiming 16 MiB"),
         [&](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 65536, 128, 16 * mib); },
         abgelehnt("The workbook is damaged: its part ^1 ends early.", kBlatt)},

        // Different names, each of which expat keeps till the end of the
        // part, within the bounds on tags and bytes.
        {QStringLiteral("4,100,000 different attribute names in the sheet"),
         [](const QString &p) {
             return FeindlicheMappen::SchreibeVieleNamen(p, QStringLiteral("sheet"), false, 4100000);
         },
         abgelehnt(kNamen, kBlatt)},
        {QStringLiteral("4,500,000 different element names in the sheet"),
         [](const QString &p) {
             return FeindlicheMappen::SchreibeVieleNamen(p, QStringLiteral("sheet"), true, 4500000);
         },
         abgelehnt(kNamen, kBlatt)},
        {QStringLiteral("4,500,000 different element names in the shared strings"),
         [](const QString &p) {
             return FeindlicheMappen::SchreibeVieleNamen(p, QStringLiteral("strings"), true, 4500000);
         },
         abgelehnt(kNamen, QStringLiteral("xl/sharedStrings.xml"))},
        {QStringLiteral("9,900 different attribute names in the sheet"),
         [](const QString &p) { return FeindlicheMappen::SchreibeVieleNamen(p, QStringLiteral("sheet"), false, 9900); },
         nurA1(QStringLiteral("s"))},

        // At the bounds of what is kept.
        {QStringLiteral("50,000 rows of 13 shared-string cells"),
         [](const QString &p) { return TestMappen::SchreibeVieleZellen(p, 50000, 13); },
         gelesen(50000, [](int, int s) { return QStringLiteral("s%1").arg(s); })},
        {QStringLiteral("39,999 shared strings of 1,000 characters"),
         [](const QString &p) { return TestMappen::SchreibeVieleStrings(p, QByteArray(1000, 'y'), 39999); },
         nurA1(QString(1000, u'y'))},
    };

    aus() << "CPU times in ms, medians of " << runden << " rounds (" << std::max(runden, kRundenVerhaeltnis)
          << " where the ratio is judged; lowest-highest); in each round the inflate, expat alone and the reader, one right after the "
             "other\n\n";
    bool gut = true;
    int nr = 0;
    for (const Fall &f : faelle) {
        const QString pfad = dir.filePath(QStringLiteral("mappe%1.xlsx").arg(++nr));
        if (!f.schreibe(pfad)) {
            aus() << f.name << ": the workbook could not be written\n";
            return 1;
        }
        QList<Lauf> zlib;
        QList<Lauf> expat;
        QList<Lauf> leser;
        // A judged ratio is the median of at least kRundenVerhaeltnis rounds.
        const int n = f.verhaeltnis ? std::max(runden, kRundenVerhaeltnis) : runden;
        for (int r = 0; r < n; ++r) {
            Lauf z, e, l;
            if (!Messung::Einmal({QStringLiteral("--entpacke"), pfad}, z)
                || !Messung::Einmal({QStringLiteral("--expat"), pfad}, e)
                || !Messung::Einmal({QStringLiteral("--lies"), pfad}, l)) {
                aus() << f.name << ": a run failed\n";
                return 1;
            }
            zlib << z;
            expat << e;
            leser << l;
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
        const bool expatGleich = std::all_of(expat.cbegin(), expat.cend(),
                                             [&](const Lauf &l) { return l.ergebnis == expat.first().ergebnis; });
        const double ms = Messung::Median(leser, &Lauf::cpu);
        const double spitze = Messung::Median(leser, &Lauf::kib) / 1024;
        Messung::Paare zuExpat;
        for (qsizetype i = 0; i < leser.size() && i < expat.size(); ++i)
            zuExpat.Neu(leser.at(i).cpu, expat.at(i).cpu);
        const bool ziel = ms < kZielMs && spitze < kZielMiB;
        const bool schnell = !f.verhaeltnis || zuExpat.Haelt(kMaxVerhaeltnis);
        gut = gut && getan && ganz && expatGleich && ziel && schnell;
        aus() << f.name << " (" << QFileInfo(pfad).size() / 1024 << " KiB on disk, the parts "
              << bytes.value(1).toLongLong() / 1024 << " KiB unpacked)\n"
              << "  minizip inflate of the parts: CPU " << Messung::Figur(zlib, &Lauf::cpu, 1) << ", " << bytes.value(0) << " bytes"
              << (ganz ? "  (every part whole)" : "  <- NOT EVERY PART WHOLE") << "\n"
              << "  expat alone:  CPU " << Messung::Figur(expat, &Lauf::cpu, 1) << ", peak " << Messung::Figur(expat, &Lauf::kib, 0)
              << " KiB\n"
              << "                " << expat.first().ergebnis
              << (expatGleich ? "  (alike in every round)" : "  <- NOT ALIKE IN EVERY ROUND") << "\n"
              << "  reader:       CPU " << Messung::Figur(leser, &Lauf::cpu, 1) << ", peak " << Messung::Figur(leser, &Lauf::kib, 0)
              << " KiB\n"
              << "                " << leser.first().ergebnis
              << (getan ? "  (as expected)" : "  <- NOT THE EXPECTED OUTCOME") << "\n";
        if (f.verhaeltnis)
            aus() << "  ratio reader / expat alone: " << zuExpat.Text() << "  (at most " << kMaxVerhaeltnis << ": "
                  << (schnell ? "met" : "MISSED") << ")\n";
        aus() << "  target (under " << kZielMs / 1000 << " s of CPU, under " << kZielMiB
              << " MiB): " << (ziel ? "met" : "MISSED") << "\n";
        aus().flush();
    }
    aus() << (gut ? "All verdicts met.\n" : "Some verdicts MISSED.\n");
    return gut ? 0 : 2;
}
