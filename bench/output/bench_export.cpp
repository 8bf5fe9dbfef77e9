// Prints how fast each export writes a list of 100,000 rows of the main
// list's 13 columns (rows per second), and the memory the process peaked
// at. Usage: bench_export [rows] [folder for the files]
#include "output/ExportDatei.h"
#include "output/TextExport.h"
#include "util/ListenModell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

long spitzeMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

// Rows like the main list's: five category names, type, creator, four
// dates, a title and a text of a few lines; one title in ten with a letter
// beyond ASCII (Mac Roman holds them all).
QVector<ListenModell::Zeile> zeilen(int anzahl)
{
    QVector<ListenModell::Zeile> out;
    out.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        ListenModell::Zeile z;
        const QString datum = QStringLiteral("%1.%2.20%3")
                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                  .arg(10 + i % 14);
        z.zellen << QStringLiteral("Area %1").arg(i % 7) << QStringLiteral("Part %1").arg(i % 31)
                 << (i % 3 ? QString() : QStringLiteral("Detail")) << QString() << QString()
                 << (i % 2 ? QStringLiteral("Function") : QStringLiteral("Error")) << QStringLiteral("Anna")
                 << datum << (i % 2 ? datum : QString()) << QString() << (i % 5 ? QString() : datum)
                 << (i % 10 ? QStringLiteral("Item number %1 & more").arg(i)
                            : QStringLiteral("Größe des Fensters %1").arg(i))
                 << QStringLiteral("First line of the text of item %1\nsecond line\nthird line").arg(i);
        z.tag = QString::number(3000000000LL + i);
        out << std::move(z);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString ordner = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QTextStream out(stdout);

    ListenModell liste;
    QStringList kopf;
    for (int i = 1; i <= 5; ++i)
        kopf << QStringLiteral("Categorie %1").arg(i);
    kopf << QStringLiteral("Type") << QStringLiteral("Creator") << QStringLiteral("Created")
         << QStringLiteral("Implemented") << QStringLiteral("Documented") << QStringLiteral("Tested")
         << QStringLiteral("Title") << QStringLiteral("Text");
    liste.SetzeSpalten(kopf);
    liste.SetzeZeilen(zeilen(n));
    out << n << " rows of " << liste.columnCount() << " columns; memory before the exports: " << spitzeMB()
        << " MB\n\n";
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("format"), -24)
               .arg(QStringLiteral("seconds"), 8)
               .arg(QStringLiteral("rows/s"), 10)
               .arg(QStringLiteral("file MB"), 8);
    out.flush();

    const auto miss = [&](const QString &was, const QString &datei, const std::function<bool()> &f) {
        QElapsedTimer t;
        t.start();
        const bool ok = f();
        const double s = t.nsecsElapsed() / 1e9;
        const double mb = datei.isEmpty() ? 0 : QFileInfo(datei).size() / 1048576.0;
        out << QStringLiteral("%1 %2 %3 %4%5\n")
                   .arg(was, -24)
                   .arg(s, 8, 'f', 3)
                   .arg(qint64(n / s), 10)
                   .arg(mb, 8, 'f', 1)
                   .arg(ok ? QString() : QStringLiteral("  FAILED"));
        out.flush();
    };

    const QString txt = ordner + QStringLiteral("/bench.txt");
    const QString xml = ordner + QStringLiteral("/bench.xml");
    const QString html = ordner + QStringLiteral("/bench.html");
    const QString xlsx = ordner + QStringLiteral("/bench.xlsx");
    miss(QStringLiteral("text file"), txt, [&] { return Exportieren::SchreibeTextDatei(txt, liste); });
    miss(QStringLiteral("clipboard text"), QString(), [&] { return !Exportieren::ClipboardText(liste).isEmpty(); });
    miss(QStringLiteral("XML file"), xml, [&] { return Exportieren::SchreibeXMLDatei(xml, liste); });
    miss(QStringLiteral("HTML page"), html,
         [&] { return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects")); });
    // The window's HTML export lets the event loop run after every row.
    miss(QStringLiteral("HTML page, events/row"), html, [&] {
        return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects"),
                                              [] { QCoreApplication::processEvents(); });
    });
    miss(QStringLiteral("workbook (.xlsx)"), xlsx, [&] { return Exportieren::SchreibeExcelDatei(xlsx, liste); });

    // A list with one character beyond Mac Roman: the text file turns UTF-8.
    liste.SetCell(n - 1, 12, QStringLiteral("last \u4E2D"));
    miss(QStringLiteral("text file, UTF-8"), txt, [&] { return Exportieren::SchreibeTextDatei(txt, liste); });

    out << "\npeak memory: " << spitzeMB() << " MB\n";
    return 0;
}
