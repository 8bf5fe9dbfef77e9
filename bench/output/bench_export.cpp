// Prints how fast each export writes the main list of generated items
// (bench/projectlist/ProjektGenerator: all five category levels, creators,
// stage dates, titles and texts of some hundred characters), beside SQLite's
// C library writing the same rows as tab-separated text: the list's cells,
// kept in a table of their own, read with sqlite3_step and written with
// stdio. Each export is measured in pairs with that anchor, one right after
// the other, so that both meet the same load of the machine; the verdict is
// the median ratio of the pairs, with the lowest and highest.
//
// The targets, as times of the anchor:
//  - text file 3, clipboard text 2: the same bytes, but each cell is looked
//    at for quoting and the text encoded (Mac Roman or UTF-8) from the
//    list's UTF-16 strings, which the anchor never holds;
//  - XML file 8: 1.7 times the text's bytes, every character through the
//    cell encoding (a character reference for all beyond ASCII);
//  - HTML page 12: 2.3 times the text's bytes, the cell encoding with the
//    page's line ends, and each cell's alignment asked of the list; the
//    window's HTML export, which lets the event loop run after every row,
//    13;
//  - workbook 25: the library writes the sheet's XML (some three times the
//    text's bytes) into a file of its own and deflates it into the zip
//    archive; the completeness check unpacks it again, and the finished
//    workbook is copied to its target;
//  - the completeness check alone at most 0.25 of the workbook's export.
//    The check runs inside the workbook's closing; it is timed here by doing
//    its work on the written workbook, as the export does before the
//    workbook replaces its target: the sheet's part unpacked through minizip
//    with its checksum, its row tags counted.
// And the memory an export takes beyond what the process held before it
// (the peak, reset before each export): the text file and the clipboard
// text are made whole in memory (the file's encoding depends on every
// character), at most 1.5 times their size; the other files are written row
// by row, at most 16 MiB.
// The work happened: every file holds every row (its line ends, rows or row
// tags counted), and the anchor wrote the bytes of every cell.
//
//   bench_export [--rows N] [--data DIR] [--runs N]
//       N generated items (default 100,000), their database kept in DIR
//       between runs (default $MV_BENCH_DATA, else a temporary folder);
//       --runs pairs per export (default 3).
#include "Messung.h"
#include "ProjektGenerator.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "output/ExcelTabelle.h"
#include "output/ExportDatei.h"
#include "output/TextExport.h"
#include "projectlist/ProjektListe.h"
#include "util/ListenModell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

QString zahl(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

QString wert(const QStringList &args, const QString &name, const QString &vorgabe)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : vorgabe;
}

// The list's cells in table Liste of a database file of their own, for the
// anchor. False on failure.
bool legeListeAn(const QString &pfad, const ListenModell &liste)
{
    QFile::remove(pfad);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(pfad).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const int spalten = liste.columnCount();
    QStringList namen;
    QStringList fragen;
    for (int s = 0; s < spalten; ++s) {
        namen << QStringLiteral("c%1").arg(s);
        fragen << QStringLiteral("?");
    }
    bool ok = sqlite3_exec(db, QStringLiteral("create table Liste (%1)").arg(namen.join(QLatin1Char(','))).toUtf8(),
                           nullptr, nullptr, nullptr)
                  == SQLITE_OK
              && sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db,
                               QStringLiteral("insert into Liste values (%1)").arg(fragen.join(QLatin1Char(','))).toUtf8(),
                               -1, &st, nullptr)
                == SQLITE_OK;
    for (int z = 0; ok && z < liste.rowCount(); ++z) {
        QList<QByteArray> texte;
        for (int s = 0; s < spalten; ++s) {
            texte << Exportieren::Zelle(liste, z, s).toUtf8();
            sqlite3_bind_text(st, s + 1, texte.last().constData(), int(texte.last().size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The anchor: every row of Liste through SQLite's C library, its cells
// joined by TAB, LF after each, written with stdio. The bytes written, -1 on
// failure.
qint64 anker(const QString &dbPfad, const QString &datei)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    FILE *f = std::fopen(QFile::encodeName(datei).constData(), "wb");
    sqlite3_stmt *st = nullptr;
    bool ok = f && sqlite3_prepare_v2(db, "select * from Liste", -1, &st, nullptr) == SQLITE_OK;
    qint64 bytes = 0;
    const int spalten = ok ? sqlite3_column_count(st) : 0;
    int schritt = SQLITE_DONE;
    while (ok && (schritt = sqlite3_step(st)) == SQLITE_ROW) {
        for (int s = 0; s < spalten; ++s) {
            const unsigned char *text = sqlite3_column_text(st, s);
            const int n = sqlite3_column_bytes(st, s);
            if (s > 0)
                ok = std::fputc('\t', f) != EOF && ok;
            ok = (n == 0 || std::fwrite(text, 1, std::size_t(n), f) == std::size_t(n)) && ok;
            bytes += n + 1;
        }
        ok = std::fputc('\n', f) != EOF && ok;
    }
    ok = ok && schritt == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (f)
        ok = std::fclose(f) == 0 && ok;
    return ok ? bytes : -1;
}

// How often was stands in the file, read a piece at a time.
qint64 zaehle(const QString &pfad, const QByteArray &was)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 n = 0;
    QByteArray hinten;
    while (!f.atEnd()) {
        const QByteArray stueck = hinten + f.read(1 << 20);
        n += stueck.count(was) - hinten.count(was);
        hinten = stueck.right(was.size() - 1);
    }
    return n;
}

// The process's resident memory now, in KiB.
qint64 jetztKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &zeile : f.readAll().split('\n')) {
        if (zeile.startsWith("VmRSS:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the process's peak memory (VmHWM) to what it holds now; false where
// the system does not allow it.
bool spitzeZuruecksetzen()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct Export
{
    QString name;
    double ziel;
    // The memory it may take, in MiB; negative: that many times the size of
    // what it makes (the file, or the clipboard's UTF-16 text).
    double speicher;
    QString datei; // "" for none
    std::function<bool()> schreibe;
    // The rows the result holds.
    std::function<qint64()> zeilen;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = std::max(1, wert(args, QStringLiteral("--rows"), QStringLiteral("100000")).toInt());
    const int laeufe = std::max(1, wert(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    QTemporaryDir tmp;
    const QString ordner = wert(args, QStringLiteral("--data"),
                                qEnvironmentVariableIsEmpty("MV_BENCH_DATA") ? tmp.path()
                                                                             : qEnvironmentVariable("MV_BENCH_DATA"));
    QDir().mkpath(ordner);
    const QDir dir(ordner);

    // The main list of the generated items, as the window shows it.
    QString fehler;
    if (!ProjektGenerator::OeffneOderErzeuge(dir.filePath(QStringLiteral("Projekte5-%1.rsd").arg(n)), n, &fehler,
                                             5)) {
        aus() << "cannot generate the items: " << fehler << "\n";
        return 1;
    }
    ProjektListe::Aufbau aufbau = ProjektListe::Lese(*GlobaleDaten::Datenbank, ListenFilter(), n + 1);
    if (!aufbau.ok || aufbau.zeilen.size() != n) {
        aus() << "the main list holds " << aufbau.zeilen.size() << " rows, not " << n << "\n";
        return 1;
    }
    ListenModell liste;
    liste.SetzeSpalten(ProjektListe::Ueberschriften());
    liste.SetzeZeilen(std::move(aufbau.zeilen));
    GlobaleDaten::Datenbank.reset();
    const QString listeDb = QDir(tmp.path()).filePath(QStringLiteral("Liste.db"));
    if (!legeListeAn(listeDb, liste)) {
        aus() << "cannot keep the list's cells for the anchor\n";
        return 1;
    }
    const qint64 vorher = Messung::SpitzeKiB();

    const QString ankerDatei = QDir(tmp.path()).filePath(QStringLiteral("anchor.txt"));
    const QString txt = QDir(tmp.path()).filePath(QStringLiteral("bench.txt"));
    const QString xml = QDir(tmp.path()).filePath(QStringLiteral("bench.xml"));
    const QString html = QDir(tmp.path()).filePath(QStringLiteral("bench.html"));
    const QString xlsx = QDir(tmp.path()).filePath(QStringLiteral("bench.xlsx"));
    QString clipboard;
    qint64 ankerBytes = -1;
    const auto lf = [](const QString &pfad) { return [pfad] { return zaehle(pfad, "\n"); }; };
    const QList<Export> exporte{
        {QStringLiteral("text file"), 3, -1.5, txt, [&] { return Exportieren::SchreibeTextDatei(txt, liste); }, lf(txt)},
        {QStringLiteral("clipboard text"), 2, -1.5, QString(),
         [&] {
             clipboard = QString();
             clipboard = Exportieren::ClipboardText(liste);
             return !clipboard.isEmpty();
         },
         [&] { return qint64(clipboard.count(QLatin1Char('\n'))); }},
        {QStringLiteral("XML file"), 8, 16, xml, [&] { return Exportieren::SchreibeXMLDatei(xml, liste); },
         [&] { return zaehle(xml, "<Zeile>"); }},
        {QStringLiteral("HTML page"), 12, 16, html,
         [&] { return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects")); },
         [&] { return zaehle(html, "<TR") - 1; }},
        {QStringLiteral("HTML page, events/row"), 13, 16, html,
         [&] {
             return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects"),
                                                   [] { QCoreApplication::processEvents(); });
         },
         [&] { return zaehle(html, "<TR") - 1; }},
        {QStringLiteral("workbook (.xlsx)"), 25, 16, xlsx, [&] { return Exportieren::SchreibeExcelDatei(xlsx, liste); },
         [&] { return Excel::BlattZeilen(xlsx); }},
    };

    aus() << zahl(n) << " rows of the main list of generated items (" << liste.columnCount()
          << " columns); ms on the clock, medians of " << laeufe
          << " pairs taken in turns with the anchor; the process held "
          << QString::number(vorher / 1024.0, 'f', 0) << " MiB at its peak before the exports\n\n";
    aus() << "| export | ms | rows/s | file MB | / anchor: median (lowest-highest) | verdict | memory taken, MiB | verdict |\n";
    aus() << "|---|---:|---:|---:|---:|---|---:|---|\n";
    int ueber = 0;
    int unerwartet = 0;
    double ankerMs = 0;
    double excelMs = 0;
    for (const Export &e : exporte) {
        QVector<double> zeiten;
        QVector<double> anker_;
        QVector<double> ratios;
        bool ok = true;
        qint64 dazu = -1;
        for (int i = 0; i < laeufe; ++i) {
            const double a = ms([&] { ankerBytes = anker(listeDb, ankerDatei); });
            // The memory the export takes beyond what the process held.
            malloc_trim(0);
            const qint64 davor = jetztKiB();
            const bool gemessen = spitzeZuruecksetzen();
            const double m = ms([&] { ok = e.schreibe() && ok; });
            if (gemessen)
                dazu = std::max(dazu, Messung::SpitzeKiB() - davor);
            anker_ << a;
            zeiten << m;
            ratios << m / a;
        }
        std::sort(ratios.begin(), ratios.end());
        const double ratio = median(ratios);
        const bool haelt = ratio <= e.ziel;
        const double mb = e.datei.isEmpty() ? clipboard.size() * 2 / 1048576.0 : QFileInfo(e.datei).size() / 1048576.0;
        const double speicher = e.speicher < 0 ? -e.speicher * mb : e.speicher;
        const bool dazuHaelt = dazu >= 0 && dazu / 1024.0 <= speicher;
        ueber += (haelt ? 0 : 1) + (dazuHaelt ? 0 : 1);
        const double t = median(zeiten);
        ankerMs = median(anker_);
        if (e.datei == xlsx)
            excelMs = t;
        aus() << "| " << e.name << " | " << QString::number(t, 'f', 1) << " | " << zahl(qint64(n / (t / 1e3)))
              << " | " << QString::number(mb, 'f', 1) << (e.datei.isEmpty() ? " (UTF-16)" : "") << " | "
              << QString::number(ratio, 'f', 2) << " (" << QString::number(ratios.first(), 'f', 2) << "-"
              << QString::number(ratios.last(), 'f', 2) << ") | " << (haelt ? "holds" : "ABOVE") << " (at most "
              << e.ziel << ") | " << QString::number(dazu / 1024.0, 'f', 1) << " | "
              << (dazuHaelt ? "holds" : "ABOVE") << " (at most " << QString::number(speicher, 'f', 0) << ") |\n";
        const qint64 zeilen = e.zeilen();
        clipboard = QString();
        if (!ok || zeilen != n) {
            aus() << "unexpected: " << e.name << (ok ? "" : " failed") << ", " << zahl(zeilen) << " rows of "
                  << zahl(n) << "\n";
            ++unerwartet;
        }
        aus().flush();
    }
    // The anchor wrote every cell: as many bytes as the cells' UTF-8 and
    // their separators.
    qint64 sollBytes = 0;
    for (int z = 0; z < liste.rowCount(); ++z) {
        for (int s = 0; s < liste.columnCount(); ++s)
            sollBytes += Exportieren::Zelle(liste, z, s).toUtf8().size() + 1;
    }
    const qint64 ankerZeilen = zaehle(ankerDatei, "\n");
    if (ankerBytes != sollBytes || ankerZeilen != n) {
        aus() << "unexpected: the anchor wrote " << zahl(ankerBytes) << " bytes and " << zahl(ankerZeilen)
              << " rows, not " << zahl(sollBytes) << " and " << zahl(n) << "\n";
        ++unerwartet;
    }

    // The completeness check of the workbook, its work on the written file.
    QVector<double> pruefung;
    qint64 gefunden = -1;
    for (int i = 0; i < laeufe; ++i)
        pruefung << ms([&] { gefunden = Excel::BlattZeilen(xlsx); });
    const double pruefMs = median(pruefung);
    const double anteil = excelMs > 0 ? pruefMs / excelMs : -1;
    const bool pruefHaelt = anteil >= 0 && anteil <= 0.25;
    ueber += pruefHaelt ? 0 : 1;
    aus() << "\nanchor (SQLite's C library, tab-separated text): " << QString::number(ankerMs, 'f', 1) << " ms, "
          << QString::number(QFileInfo(ankerDatei).size() / 1048576.0, 'f', 1) << " MB\n";
    aus() << "workbook completeness check (the sheet unpacked, " << zahl(gefunden)
          << " rows counted): " << QString::number(pruefMs, 'f', 1) << " ms, "
          << QString::number(anteil, 'f', 2) << " of the workbook's export, "
          << (pruefHaelt ? "holds" : "ABOVE") << " (at most 0.25)\n";
    if (gefunden != n) {
        aus() << "unexpected: the check counted " << zahl(gefunden) << " rows of " << zahl(n) << "\n";
        ++unerwartet;
    }
    aus() << (ueber == 0 ? QStringLiteral("every export within its target") : QStringLiteral("%1 ABOVE their target").arg(ueber))
          << (unerwartet == 0 ? QStringLiteral("; every export as expected")
                              : QStringLiteral("; %1 UNEXPECTED").arg(unerwartet))
          << "\n";
    return ueber == 0 && unerwartet == 0 ? 0 : 1;
}
