// Prints how fast each export writes the main list of generated items
// (bench/projectlist/ProjektGenerator: all five category levels, creators,
// stage dates, titles and texts of some hundred characters), beside SQLite's
// C library writing the same rows as tab-separated text: the list's cells,
// kept in a table of their own, read with sqlite3_step and written with
// stdio. Two exports do more than write the rows, and their anchors do as
// much: the text file's form (Mac Roman or UTF-8) depends on every
// character, so its anchor reads the rows twice, the first time looking at
// every byte of every cell (whether one is beyond ASCII, the least the form
// asks) before it writes; the clipboard text is made in memory, so its
// anchor makes the same text in memory (the cells as UTF-16, as Qt holds
// text, copied into one buffer of the text's length). Each export is
// measured in pairs with its anchor, the export and
// right after it the anchor, in processor time of this thread (which other
// programs on shared processors do not stretch, unlike the time on the
// clock); the verdict is the median of the pairs' ratios, with the lowest
// and highest.
//
// The targets, as times of the anchor:
//  - text file 3: the same bytes, but each cell is read through the list's
//    model (a QVariant made and taken apart) and looked at for quoting, the
//    text encoded (Mac Roman or UTF-8) from the list's UTF-16 strings,
//    which the anchor never holds, and its form told by the import's own
//    reader of forms; and the bytes are held whole until their form is
//    known (the lengths of the cells summed first, so that they are not
//    copied as they grow) where the anchor reads the rows again: the first
//    touch of as much memory as the file, which on a machine where that is
//    dear (a virtual machine: some 40 µs a page of 4 KiB) costs about as
//    much as the anchor's second read;
//  - clipboard text 1.5: the text the anchor makes in the same memory, but
//    each cell read through the list's model and looked at for quoting,
//    and the lengths of the cells summed first;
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
//    with its checksum, its row tags counted. It is timed in each of the
//    workbook's pairs, right after the anchor, and judged by the median of
//    its ratios to the export of the same pair.
// And the memory an export takes beyond what the process held before it
// (the peak, reset before each export): the text file and the clipboard
// text are made whole in memory (the file's encoding depends on every
// character), at most 1.5 times their size; the other files are written row
// by row, at most 16 MiB.
// The work happened, in every pair: every file holds every row (its line
// ends, rows or row tags counted), the anchor wrote the bytes of every cell
// and its line ends, the clipboard's anchor made the clipboard's very text,
// and the check counted every row.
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
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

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

// Milliseconds of this thread's processor time that f takes.
double ms(const std::function<void()> &f)
{
    const double vorher = Messung::ProzessorMs();
    f();
    return Messung::ProzessorMs() - vorher;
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

// The text file's anchor: every byte of every cell of Liste looked at
// through SQLite's C library (whether one is beyond ASCII: ascii), then the
// file written as anker() writes it. The bytes written, -1 on failure;
// zeilen gets the rows of the first read.
qint64 ankerMitForm(const QString &dbPfad, const QString &datei, bool &ascii, qint64 &zeilen)
{
    zeilen = -1;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select * from Liste", -1, &st, nullptr) == SQLITE_OK;
    const int spalten = ok ? sqlite3_column_count(st) : 0;
    unsigned char oder = 0;
    qint64 n = 0;
    int schritt = SQLITE_DONE;
    while (ok && (schritt = sqlite3_step(st)) == SQLITE_ROW) {
        for (int s = 0; s < spalten; ++s) {
            const unsigned char *text = sqlite3_column_text(st, s);
            const int laenge = sqlite3_column_bytes(st, s);
            for (int i = 0; i < laenge; ++i)
                oder |= text[i];
        }
        ++n;
    }
    ok = ok && schritt == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok)
        return -1;
    zeilen = n;
    ascii = (oder & 0x80) == 0;
    return anker(dbPfad, datei);
}

// The clipboard text's anchor: every row of Liste through SQLite's C
// library, each cell as UTF-16, joined by TAB, LF after each, copied into
// one buffer of the text's length (laenge UTF-16 units) made for it. The
// units written, -1 on failure; text keeps the buffer, to be freed after
// the pair as the export's text is.
qint64 ankerImSpeicher(const QString &dbPfad, qint64 laenge, std::unique_ptr<char16_t[]> &text)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    // Not filled: the first touch of its memory is the copy's.
    text.reset(new char16_t[std::size_t(laenge)]);
    char16_t *const anfang = text.get();
    char16_t *o = anfang;
    char16_t *const ende = anfang + laenge;
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select * from Liste", -1, &st, nullptr) == SQLITE_OK;
    const int spalten = ok ? sqlite3_column_count(st) : 0;
    int schritt = SQLITE_DONE;
    while (ok && (schritt = sqlite3_step(st)) == SQLITE_ROW) {
        for (int s = 0; ok && s < spalten; ++s) {
            const void *zelle = sqlite3_column_text16(st, s);
            const qint64 n = sqlite3_column_bytes16(st, s) / 2;
            ok = ende - o >= n + 1;
            if (ok && n > 0) {
                std::memcpy(o, zelle, std::size_t(n) * 2);
                o += n;
            }
            if (ok)
                *o++ = s + 1 < spalten ? u'\t' : u'\n';
        }
    }
    ok = ok && schritt == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? o - anfang : -1;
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

enum class Anker { Datei, DateiMitForm, Speicher };

struct Export
{
    QString name;
    Anker anker;
    double ziel;
    // The memory it may take, in MiB; negative: that many times the size of
    // what it makes (the file, or the clipboard's UTF-16 text).
    double speicher;
    QString datei; // "" for the clipboard text, whose anchor makes it in memory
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
    const auto lf = [](const QString &pfad) { return [pfad] { return zaehle(pfad, "\n"); }; };
    const QList<Export> exporte{
        {QStringLiteral("text file"), Anker::DateiMitForm, 3, -1.5, txt,
         [&] { return Exportieren::SchreibeTextDatei(txt, liste); }, lf(txt)},
        {QStringLiteral("clipboard text"), Anker::Speicher, 1.5, -1.5, QString(),
         [&] {
             clipboard = QString();
             clipboard = Exportieren::ClipboardText(liste);
             return !clipboard.isEmpty();
         },
         [&] { return qint64(clipboard.count(QLatin1Char('\n'))); }},
        {QStringLiteral("XML file"), Anker::Datei, 8, 16, xml, [&] { return Exportieren::SchreibeXMLDatei(xml, liste); },
         [&] { return zaehle(xml, "<Zeile>"); }},
        {QStringLiteral("HTML page"), Anker::Datei, 12, 16, html,
         [&] { return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects")); },
         [&] { return zaehle(html, "<TR") - 1; }},
        {QStringLiteral("HTML page, events/row"), Anker::Datei, 13, 16, html,
         [&] {
             return Exportieren::SchreibeHTMLDatei(html, liste, QStringLiteral("Projects"),
                                                   [] { QCoreApplication::processEvents(); });
         },
         [&] { return zaehle(html, "<TR") - 1; }},
        {QStringLiteral("workbook (.xlsx)"), Anker::Datei, 25, 16, xlsx, [&] { return Exportieren::SchreibeExcelDatei(xlsx, liste); },
         [&] { return Excel::BlattZeilen(xlsx); }},
    };

    // What the anchors must write: the cells' UTF-8 and their separators;
    // the cells' UTF-16 units and their separators.
    qint64 sollBytes = 0;
    qint64 sollEinheiten = 0;
    for (int z = 0; z < liste.rowCount(); ++z) {
        for (int s = 0; s < liste.columnCount(); ++s) {
            const QString zelle = Exportieren::Zelle(liste, z, s);
            sollBytes += zelle.toUtf8().size() + 1;
            sollEinheiten += zelle.size() + 1;
        }
    }

    aus() << zahl(n) << " rows of the main list of generated items (" << liste.columnCount()
          << " columns); ms of processor time, medians of " << laeufe
          << " pairs, each export right before the anchor; the process held "
          << QString::number(vorher / 1024.0, 'f', 0) << " MiB at its peak before the exports\n\n";
    aus() << "| export | ms | rows/s | file MB | / anchor: median (lowest-highest) | verdict | memory taken, MiB | verdict |\n";
    aus() << "|---|---:|---:|---:|---:|---|---:|---|\n";
    int ueber = 0;
    int unerwartet = 0;
    auto unerwartetWeil = [&](const QString &was) {
        aus() << "unexpected: " << was << "\n";
        ++unerwartet;
    };
    QVector<double> ankerAlle;
    // The completeness check in the workbook's pairs: its times and its
    // ratios to the export.
    QVector<double> pruefung;
    QVector<double> pruefAnteile;
    for (const Export &e : exporte) {
        Messung::Paare paare;
        qint64 dazu = -1;
        double mb = 0;
        for (int i = 0; i < laeufe; ++i) {
            // The memory the export takes beyond what the process held.
            malloc_trim(0);
            const qint64 davor = jetztKiB();
            const bool gemessen = spitzeZuruecksetzen();
            bool ok = false;
            const double m = ms([&] { ok = e.schreibe(); });
            if (gemessen)
                dazu = std::max(dazu, Messung::SpitzeKiB() - davor);
            qint64 ankerBytes = -1;
            qint64 formZeilen = n;
            bool ascii = true;
            std::unique_ptr<char16_t[]> ankerText;
            const bool imSpeicher = e.anker == Anker::Speicher;
            const double a = ms([&] {
                if (imSpeicher)
                    ankerBytes = ankerImSpeicher(listeDb, sollEinheiten, ankerText);
                else if (e.anker == Anker::DateiMitForm)
                    ankerBytes = ankerMitForm(listeDb, ankerDatei, ascii, formZeilen);
                else
                    ankerBytes = anker(listeDb, ankerDatei);
            });
            if (e.datei == xlsx) {
                qint64 gefunden = -1;
                const double p = ms([&] { gefunden = Excel::BlattZeilen(xlsx); });
                pruefung << p;
                pruefAnteile << p / m;
                if (gefunden != n)
                    unerwartetWeil(QStringLiteral("the check counted %1 rows of %2").arg(zahl(gefunden), zahl(n)));
            }
            // Checked after the pair: the export's rows, the anchor's bytes
            // and rows, or its text.
            mb = imSpeicher ? clipboard.size() * 2 / 1048576.0 : QFileInfo(e.datei).size() / 1048576.0;
            const qint64 zeilen = e.zeilen();
            if (!ok || zeilen != n)
                unerwartetWeil(QStringLiteral("%1%2, %3 rows of %4")
                                   .arg(e.name, ok ? QString() : QStringLiteral(" failed"), zahl(zeilen), zahl(n)));
            if (imSpeicher) {
                if (ankerBytes != clipboard.size()
                    || std::memcmp(ankerText.get(), clipboard.utf16(), std::size_t(clipboard.size()) * 2) != 0)
                    unerwartetWeil(QStringLiteral("the anchor made %1 characters, not the clipboard's text of %2")
                                       .arg(zahl(ankerBytes), zahl(clipboard.size())));
            } else {
                const qint64 ankerZeilen = zaehle(ankerDatei, "\n");
                if (ankerBytes != sollBytes || ankerZeilen != n || formZeilen != n)
                    unerwartetWeil(QStringLiteral("the anchor wrote %1 bytes and %2 rows, not %3 and %4")
                                       .arg(zahl(ankerBytes), zahl(ankerZeilen), zahl(sollBytes), zahl(n)));
                // Both told the same form: text beyond ASCII would be
                // written with a mark (generated items hold none).
                if (e.anker == Anker::DateiMitForm && ascii == (zaehle(e.datei, "\xEF\xBB\xBF") > 0))
                    unerwartetWeil(QStringLiteral("the anchor and the text file disagree about the form"));
                if (e.anker == Anker::Datei)
                    ankerAlle << a;
            }
            clipboard = QString();
            ankerText.reset();
            paare.Neu(m, a);
        }
        const bool haelt = paare.Haelt(e.ziel);
        const double speicher = e.speicher < 0 ? -e.speicher * mb : e.speicher;
        const bool dazuHaelt = dazu >= 0 && dazu / 1024.0 <= speicher;
        ueber += (haelt ? 0 : 1) + (dazuHaelt ? 0 : 1);
        const double t = Messung::Median(paare.werk);
        aus() << "| " << e.name << " | " << QString::number(t, 'f', 1) << " | " << zahl(qint64(n / (t / 1e3)))
              << " | " << QString::number(mb, 'f', 1) << (e.datei.isEmpty() ? " (UTF-16)" : "") << " | "
              << paare.Text() << " | " << (haelt ? "holds" : "ABOVE") << " (at most "
              << e.ziel << ") | " << QString::number(dazu / 1024.0, 'f', 1) << " | "
              << (dazuHaelt ? "holds" : "ABOVE") << " (at most " << QString::number(speicher, 'f', 0) << ") |\n";
        aus().flush();
    }

    const double anteil = Messung::Median(pruefAnteile);
    const bool pruefHaelt = anteil >= 0 && anteil <= 0.25;
    ueber += pruefHaelt ? 0 : 1;
    aus() << "\nanchor (SQLite's C library, tab-separated text): " << QString::number(Messung::Median(ankerAlle), 'f', 1)
          << " ms, " << QString::number(QFileInfo(ankerDatei).size() / 1048576.0, 'f', 1) << " MB\n";
    aus() << "workbook completeness check (the sheet unpacked, its rows counted): "
          << QString::number(Messung::Median(pruefung), 'f', 1) << " ms; / the workbook's export of its pair: "
          << Messung::Spanne(pruefAnteile, 2) << ", "
          << (pruefHaelt ? "holds" : "ABOVE") << " (at most 0.25)\n";
    aus() << (ueber == 0 ? QStringLiteral("every export within its target") : QStringLiteral("%1 ABOVE their target").arg(ueber))
          << (unerwartet == 0 ? QStringLiteral("; every export as expected")
                              : QStringLiteral("; %1 UNEXPECTED").arg(unerwartet))
          << "\n";
    return ueber == 0 && unerwartet == 0 ? 0 : 1;
}
