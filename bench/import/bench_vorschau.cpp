// Prints what the preview of the file import costs for a text file with one
// field of 10 MB: the processor time from opening the dialog to its first
// painted picture (set-up, choosing the file, reading, checking, filling,
// painting) and of one repaint of the preview list, beside the C library
// reading the same file (fread) and decoding it, the least any import does
// with it. Each dialog and each anchor runs in a fresh process of its own
// (offscreen), in pairs, the dialog right before the anchor, and both are
// timed by the processor time of their thread, which other programs on
// shared processors do not stretch the way they stretch the time on the
// clock; each pair gives the ratios dialog / anchor and repaint / anchor,
// and their medians are judged:
//  - shown at most 3 times the anchor. The dialog reads the file in slices
//    and decodes it into one text as the anchor does, the first touch of
//    its memory included (on a virtual machine most of the anchor's time),
//    then splits it, checks the row, keeps the cell in the list and paints
//    its first line; the set-up of a first dialog in a process (fonts,
//    styles) comes on top. Measured pinned to two cores with the six
//    others busy: medians 1.0 to 1.3, single pairs 0.8 to 1.7.
//  - one repaint of the list (the best of five) at most 0.25 times the
//    anchor: it lays out only the start of the cell that shows, some
//    tenths of a millisecond; a repaint that laid out the whole cell took
//    seconds, many times the anchor.
//
// Then the Excel import's preview of a workbook of 650,000 rows of one cell
// each (about 40 KB): the import reads at most 50,000 rows, so the preview is
// refused with that bound named, beside minizip's inflate of the sheet (the
// check that the part is whole). Target: refused in under 2 s of processor
// time of the thread and under 200 MiB: the bound of every refusal of the
// workbook reader, whose work stops at the 50,001st row; measured 65 to 170
// ms with the other cores busy (medians 72 to 112), so the bound has room
// for ten times that.
//
//   bench_vorschau [MB]
#include "Messung.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "import/ui/ImportDialogDatei.h"
#include "import/ui/ImportDialogExcel.h"
#include "support/FeindlicheMappen.h"
#include "projectlist/ProjektListe.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

// Answers the file dialog with the file; everything else as headless.
class DateiPrompts : public HeadlessPrompts
{
public:
    explicit DateiPrompts(const QString &pfad)
        : m_pfad(pfad)
    {
    }
    QString openFile(const QString &, const QString &, const QString &) override { return m_pfad; }
    void message(const QString &text) override { m_meldungen << text; }

    QStringList m_meldungen;

private:
    QString m_pfad;
};

// A database and the preferences for a dialog in a child process.
struct Umgebung
{
    QTemporaryDir dir;
    bool ok = false;

    Umgebung()
    {
        QString fehler;
        GlobaleDaten::Datenbank = Database::createLocal(dir.filePath(QStringLiteral("Bench.rsd")), &fehler);
        if (!GlobaleDaten::Datenbank) {
            aus() << "cannot create the database: " << fehler << "\n";
            return;
        }
        for (const QString &s : DBSchema::Anweisungen(GlobaleDaten::Datenbank->engine()))
            GlobaleDaten::Datenbank->exec(s);
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        ok = true;
    }
    ~Umgebung()
    {
        GlobaleDaten::VorEin.reset();
        GlobaleDaten::Datenbank.reset();
    }
};

// Child: the Excel import's dialog on the workbook. Prints the line of
// Messung with the time from opening the dialog to its painted picture
// (processor time of the thread beside the clock's) and "<preview rows>
// <message>" as outcome.
int excel(int argc, char **argv, const QString &pfad)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app programm(argc, argv);
    Umgebung umgebung;
    if (!umgebung.ok)
        return 1;
    DateiPrompts prompts(pfad);
    Prompts::install(&prompts);
    dclistbox hauptliste;
    hauptliste.SetzeSpalten(ProjektListe::Ueberschriften());

    const double cpu0 = Messung::ProzessorMs();
    QElapsedTimer t;
    t.start();
    Import *d = Import::Oeffne(new ImportDialogExcel, &hauptliste);
    d->findChild<QPushButton *>(QStringLiteral("Datei"))->click();
    const QImage bild = d->grab().toImage();
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = Messung::ProzessorMs() - cpu0;
    const QString meldung = prompts.m_meldungen.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    aus() << Messung::Zeile(ms, cpu, QStringLiteral("%1 %2").arg(bild.isNull() ? -1 : d->Hauptliste()->ListCount()).arg(meldung))
          << '\n';
    aus().flush();
    d->close();
    Prompts::install(nullptr);
    return 0;
}

// Child: minizip unpacks the workbook's sheet, every byte it gives.
int entpacke(const QString &pfad)
{
    const double cpu0 = Messung::ProzessorMs();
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
    aus() << Messung::Zeile(t.nsecsElapsed() / 1e6, Messung::ProzessorMs() - cpu0, QString::number(bytes)) << '\n';
    return 0;
}

// Child: the dialog on the file. Prints the line of Messung with the time
// to show (processor time of the thread beside the clock's) and "<repaint
// ms> <cell length> <marked>" as outcome, the repaint in processor time.
int zeige(int argc, char **argv, const QString &pfad)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app programm(argc, argv);
    QTemporaryDir dir;
    QString fehler;
    GlobaleDaten::Datenbank = Database::createLocal(dir.filePath(QStringLiteral("Bench.rsd")), &fehler);
    if (!GlobaleDaten::Datenbank) {
        aus() << "cannot create the database: " << fehler << "\n";
        return 1;
    }
    for (const QString &s : DBSchema::Anweisungen(GlobaleDaten::Datenbank->engine()))
        GlobaleDaten::Datenbank->exec(s);
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    DateiPrompts prompts(pfad);
    Prompts::install(&prompts);
    dclistbox hauptliste;
    hauptliste.SetzeSpalten(ProjektListe::Ueberschriften());

    const double cpu0 = Messung::ProzessorMs();
    QElapsedTimer t;
    t.start();
    Import *d = Import::Oeffne(new ImportDialogDatei, &hauptliste);
    d->findChild<QComboBox *>(QStringLiteral("ImportTrenn"))->setCurrentIndex(2);
    d->findChild<QPushButton *>(QStringLiteral("Datei"))->click();
    const QImage bild = d->grab().toImage();
    const double zeigen = t.nsecsElapsed() / 1e6;
    const double cpu = Messung::ProzessorMs() - cpu0;

    // One repaint of the list: the best of five.
    dclistbox *liste = d->Hauptliste();
    double neu = 1e12;
    for (int i = 0; i < 5; ++i) {
        const double vorher = Messung::ProzessorMs();
        liste->viewport()->grab();
        neu = std::min(neu, Messung::ProzessorMs() - vorher);
    }
    const QString ergebnis = QStringLiteral("%1 %2 %3")
                                 .arg(neu)
                                 .arg(liste->ListCount() == 1 && !bild.isNull() ? liste->Cell(0, 12).size() : -1)
                                 .arg(liste->CellBold(0, 12) ? 1 : 0);
    aus() << Messung::Zeile(zeigen, cpu, ergebnis) << '\n';
    aus().flush();
    d->close();
    Prompts::install(nullptr);
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    return 0;
}

// Child: the C library reads the file and it is decoded, as the least any
// import does with it.
int lies(const QString &pfad)
{
    const double cpu0 = Messung::ProzessorMs();
    QElapsedTimer t;
    t.start();
    QByteArray bytes;
    if (FILE *f = std::fopen(QFile::encodeName(pfad).constData(), "rb")) {
        char puffer[1 << 16];
        size_t n = 0;
        while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
            bytes.append(puffer, qsizetype(n));
        std::fclose(f);
    }
    const QString text = QString::fromUtf8(bytes);
    const double ms = t.nsecsElapsed() / 1e6;
    aus() << Messung::Zeile(ms, Messung::ProzessorMs() - cpu0, QString::number(text.size())) << '\n';
    return 0;
}

} // namespace

using Messung::Lauf;

namespace {

// The targets (see above).
constexpr double kZeigen = 3;     // dialog shown / anchor
constexpr double kNeu = 0.25;     // one repaint / anchor
constexpr double kExcelMs = 2000; // the refusal, processor ms
constexpr double kExcelMiB = 200; // the refusal's peak memory
constexpr int kPaare = 5;

// Runs the two children in pairs, the first right before the second.
bool paarweise(const QStringList &erstes, const QStringList &zweites, QList<Lauf> &a, QList<Lauf> &b)
{
    for (int i = 0; i < kPaare; ++i) {
        Lauf x;
        Lauf y;
        if (!Messung::Einmal(erstes, x) || !Messung::Einmal(zweites, y))
            return false;
        a << x;
        b << y;
    }
    return true;
}

QString mib(const QList<Lauf> &l)
{
    QList<Lauf> m = l;
    for (Lauf &x : m)
        x.kib /= 1024;
    return Messung::Figur(m, &Lauf::kib, 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--zeige") == 0)
        return zeige(argc, argv, QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--lies") == 0)
        return lies(QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--excel") == 0)
        return excel(argc, argv, QFile::decodeName(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--entpacke") == 0)
        return entpacke(QFile::decodeName(argv[2]));

    QCoreApplication a(argc, argv);
    const int mb = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const qsizetype laenge = qsizetype(mb) * 1000 * 1000;
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("Long.txt"));
    {
        // One row as the text export writes it: the title and a text of mb MB.
        QByteArray zeile = QByteArray("\t").repeated(11) + "A title\t";
        zeile += QByteArray(laenge, 'x') + '\n';
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(zeile) != zeile.size()) {
            aus() << "cannot write the file\n";
            return 1;
        }
    }

    QList<Lauf> vorschau;
    QList<Lauf> clib;
    if (!paarweise({QStringLiteral("--zeige"), pfad}, {QStringLiteral("--lies"), pfad}, vorschau, clib)) {
        aus() << "a run failed\n";
        return 1;
    }
    // Per pair: the dialog and the repaint (the outcome's first figure)
    // against the anchor; the work happened: the cell holds the whole field
    // and is marked.
    Messung::Paare zeigen;
    Messung::Paare neu;
    bool getan = true;
    for (int i = 0; i < kPaare; ++i) {
        const QStringList teile = vorschau.at(i).ergebnis.split(QLatin1Char(' '));
        zeigen.Neu(vorschau.at(i).cpu, clib.at(i).cpu);
        neu.Neu(teile.value(0).toDouble(), clib.at(i).cpu);
        getan = getan && teile.value(1).toLongLong() == laenge && teile.value(2) == QLatin1String("1")
                && clib.at(i).ergebnis.toLongLong() == QFileInfo(pfad).size();
    }
    const bool zeigenHaelt = zeigen.Haelt(kZeigen);
    const bool neuHaelt = neu.Haelt(kNeu);
    aus() << "text file with one field of " << mb << " MB; ms of processor time of the thread, median "
          << "(lowest-highest) of " << kPaare << " pairs, each dialog right before the anchor, each in a process of its own\n"
          << "  anchor: C library fread and UTF-8 decoding of the file: " << Messung::Spanne(zeigen.anker, 1) << "\n"
          << "  dialog shown (set-up, file, read, check, fill, paint): " << Messung::Spanne(zeigen.werk, 1)
          << "; / anchor per pair " << zeigen.Text() << ": " << (zeigenHaelt ? "holds" : "ABOVE") << " (at most "
          << kZeigen << ")\n"
          << "  one repaint of the preview list (best of 5): " << Messung::Spanne(neu.werk, 2) << "; / anchor per pair "
          << neu.Text(4) << ": " << (neuHaelt ? "holds" : "ABOVE") << " (at most " << kNeu << ")\n"
          << "  the cell holds the whole field and is marked, the anchor decoded every character: "
          << (getan ? "yes" : "NO") << "\n";
    const bool datei = getan && zeigenHaelt && neuHaelt;

    // The Excel import's preview of many rows of one cell each.
    const QString mappe = dir.filePath(QStringLiteral("Rows.xlsx"));
    if (!FeindlicheMappen::SchreibeDuenneZeilen(mappe, 650000)) {
        aus() << "cannot write the workbook\n";
        return 1;
    }
    QList<Lauf> excel;
    QList<Lauf> zlib;
    if (!paarweise({QStringLiteral("--excel"), mappe}, {QStringLiteral("--entpacke"), mappe}, excel, zlib)) {
        aus() << "a run of the Excel preview failed\n";
        return 1;
    }
    const QString erwartet = QStringLiteral(
        "0 It is not possible to read the Excel-File. The sheet holds filled cells in the columns A to M below row "
        "50,000, more rows than the import reads. Split it into smaller workbooks.");
    const bool abgelehnt =
        std::all_of(excel.cbegin(), excel.cend(), [&](const Lauf &l) { return l.ergebnis == erwartet; });
    const bool ganz = std::all_of(zlib.cbegin(), zlib.cend(), [&](const Lauf &l) {
        return l.ergebnis.toLongLong() > 0 && l.ergebnis == zlib.first().ergebnis;
    });
    const double excelMs = Messung::Median(excel, &Lauf::cpu);
    const double excelMib = Messung::Median(excel, &Lauf::kib) / 1024;
    const bool excelZiel = excelMs < kExcelMs && excelMib < kExcelMiB;
    aus() << "workbook of 650,000 rows of one cell each (" << QFileInfo(mappe).size() / 1024 << " KiB on disk)\n"
          << "  Excel import dialog shown (set-up, file, read, message, paint): "
          << Messung::Figur(excel, &Lauf::cpu, 1) << " ms of processor time of the thread, peak " << mib(excel)
          << " MiB: " << (excelZiel ? "holds" : "ABOVE") << " (under " << kExcelMs << " ms and " << kExcelMiB
          << " MiB)\n"
          << "           rows, message: " << excel.first().ergebnis
          << (abgelehnt ? "  (as expected)" : "  <- NOT THE EXPECTED OUTCOME") << "\n"
          << "  minizip inflate of the sheet: " << zlib.first().ergebnis << " bytes"
          << (ganz ? "  (the whole part, every time)" : "  <- NOT THE WHOLE PART") << "\n";
    return datei && abgelehnt && ganz && excelZiel ? 0 : 2;
}
