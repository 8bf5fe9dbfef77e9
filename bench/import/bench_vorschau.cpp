// Prints what the preview of the file import costs for a text file with one
// field of 10 MB: the time from opening the dialog to its first painted
// picture (set-up, choosing the file, reading, checking, filling, painting),
// the time of one repaint of the preview list, and the peak memory; beside
// the C library reading the same file (fread) and decoding it, and their
// ratio. Each figure is the median and the spread (lowest to highest) of
// three fresh processes (offscreen). Targets: shown in under 1 s, a repaint
// in under 50 ms.
//
// Then the same for the Excel import's preview of a workbook of 650,000
// rows of one cell each (about 100 KB): the import reads at most 50,000
// rows, so the preview is refused with that bound named, beside minizip's
// inflate of the sheet. Target: refused in under 2 s and 200 MiB.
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
// Messung with the time from opening the dialog to its painted picture as
// wall time and "<preview rows> <message>" as outcome.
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

    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    Import *d = Import::Oeffne(new ImportDialogExcel, &hauptliste);
    d->findChild<QPushButton *>(QStringLiteral("Datei"))->click();
    const QImage bild = d->grab().toImage();
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = Messung::CpuMs() - cpu0;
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
    aus() << Messung::Zeile(t.nsecsElapsed() / 1e6, Messung::CpuMs() - cpu0, QString::number(bytes)) << '\n';
    return 0;
}

// Child: the dialog on the file. Prints the line of Messung with the time
// to show as wall time and "<repaint ms> <cell length> <marked>" as outcome.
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

    const double cpu0 = Messung::CpuMs();
    QElapsedTimer t;
    t.start();
    Import *d = Import::Oeffne(new ImportDialogDatei, &hauptliste);
    d->findChild<QComboBox *>(QStringLiteral("ImportTrenn"))->setCurrentIndex(2);
    d->findChild<QPushButton *>(QStringLiteral("Datei"))->click();
    const QImage bild = d->grab().toImage();
    const double zeigen = t.nsecsElapsed() / 1e6;
    const double cpu = Messung::CpuMs() - cpu0;

    // One repaint of the list: the best of five, so that one slice of the
    // machine's time lost elsewhere does not count.
    dclistbox *liste = d->Hauptliste();
    double neu = 1e12;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer r;
        r.start();
        liste->viewport()->grab();
        neu = std::min(neu, r.nsecsElapsed() / 1e6);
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
    const double cpu0 = Messung::CpuMs();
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
    aus() << Messung::Zeile(ms, Messung::CpuMs() - cpu0, QString::number(text.size())) << '\n';
    return 0;
}

} // namespace

using Messung::Lauf;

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
    if (!Messung::Laeufe({QStringLiteral("--zeige"), pfad}, vorschau)
        || !Messung::Laeufe({QStringLiteral("--lies"), pfad}, clib)) {
        aus() << "a run failed\n";
        return 1;
    }
    // The outcome "<repaint ms> <cell length> <marked>" as figures.
    QList<Lauf> neu;
    bool getan = true;
    for (const Lauf &l : vorschau) {
        const QStringList teile = l.ergebnis.split(QLatin1Char(' '));
        neu.append({teile.value(0).toDouble(), 0, 0, QString()});
        getan = getan && teile.value(1).toLongLong() == laenge && teile.value(2) == QLatin1String("1");
    }
    const double zeigen = Messung::Median(vorschau, &Lauf::ms);
    const double repaint = Messung::Median(neu, &Lauf::ms);
    aus() << "text file with one field of " << mb << " MB\n"
          << "  dialog shown (set-up, file, read, check, fill, paint): " << Messung::Figur(vorschau, &Lauf::ms, 1)
          << " ms, CPU " << Messung::Figur(vorschau, &Lauf::cpu, 1) << " ms, peak "
          << Messung::Figur(vorschau, &Lauf::kib, 0) << " KiB\n"
          << "  one repaint of the preview list (best of 5): " << Messung::Figur(neu, &Lauf::ms, 2) << " ms\n"
          << "  the cell holds the whole field and is marked: " << (getan ? "yes" : "NO") << "\n"
          << "  C library fread and UTF-8 decoding of the file: " << Messung::Figur(clib, &Lauf::ms, 1)
          << " ms, peak " << Messung::Figur(clib, &Lauf::kib, 0) << " KiB\n"
          << "  ratio shown / fread and decoding (median): "
          << QString::number(zeigen / std::max(0.001, Messung::Median(clib, &Lauf::ms)), 'f', 1) << "\n"
          << "  targets (shown under 1 s, repaint under 50 ms): "
          << (zeigen < 1000 && repaint < 50 ? "met" : "MISSED") << "\n";
    const bool datei = getan && zeigen < 1000 && repaint < 50;

    // The Excel import's preview of many rows of one cell each.
    const QString mappe = dir.filePath(QStringLiteral("Rows.xlsx"));
    if (!FeindlicheMappen::SchreibeDuenneZeilen(mappe, 650000)) {
        aus() << "cannot write the workbook\n";
        return 1;
    }
    QList<Lauf> excel;
    QList<Lauf> zlib;
    if (!Messung::Laeufe({QStringLiteral("--excel"), mappe}, excel)
        || !Messung::Laeufe({QStringLiteral("--entpacke"), mappe}, zlib)) {
        aus() << "a run of the Excel preview failed\n";
        return 1;
    }
    const QString erwartet = QStringLiteral(
        "0 It is not possible to read the Excel-File. The sheet holds filled cells in the columns A to M below row "
        "50,000, more rows than the import reads. Split it into smaller workbooks.");
    const bool abgelehnt =
        std::all_of(excel.cbegin(), excel.cend(), [&](const Lauf &l) { return l.ergebnis == erwartet; });
    const bool ganz = std::all_of(zlib.cbegin(), zlib.cend(), [](const Lauf &l) { return l.ergebnis.toLongLong() > 0; });
    const double excelMs = Messung::Median(excel, &Lauf::ms);
    const double excelMib = Messung::Median(excel, &Lauf::kib) / 1024;
    const bool excelZiel = excelMs < 2000 && excelMib < 200;
    aus() << "workbook of 650,000 rows of one cell each (" << QFileInfo(mappe).size() / 1024 << " KiB on disk)\n"
          << "  Excel import dialog shown (set-up, file, read, message, paint): "
          << Messung::Figur(excel, &Lauf::ms, 1) << " ms, CPU " << Messung::Figur(excel, &Lauf::cpu, 1)
          << " ms, peak " << Messung::Figur(excel, &Lauf::kib, 0) << " KiB\n"
          << "           rows, message: " << excel.first().ergebnis
          << (abgelehnt ? "  (as expected)" : "  <- NOT THE EXPECTED OUTCOME") << "\n"
          << "  minizip inflate of the sheet: " << Messung::Figur(zlib, &Lauf::ms, 1) << " ms, "
          << zlib.first().ergebnis << " bytes" << (ganz ? "  (the whole part)" : "  <- NOTHING UNPACKED") << "\n"
          << "  target (refused under 2 s, under 200 MiB): " << (excelZiel ? "met" : "MISSED") << "\n";
    return datei && abgelehnt && ganz && excelZiel ? 0 : 2;
}
