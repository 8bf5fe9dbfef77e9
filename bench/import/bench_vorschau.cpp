// Prints what the preview of the file import costs for a text file with one
// field of 10 MB: the time from opening the dialog to its first painted
// picture (set-up, choosing the file, reading, checking, filling, painting),
// the time of one repaint of the preview list, and the peak memory; beside
// the C library reading the same file (fread) and decoding it, and their
// ratio. Each figure is the median and the spread (lowest to highest) of
// three fresh processes (offscreen). Targets: shown in under 1 s, a repaint
// in under 50 ms.
//
//   bench_vorschau [MB]
#include "Messung.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "import/ui/ImportDialogDatei.h"
#include "projectlist/ProjektListe.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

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

private:
    QString m_pfad;
};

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
    return getan && zeigen < 1000 && repaint < 50 ? 0 : 2;
}
