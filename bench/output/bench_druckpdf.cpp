// Prints how long the PDF of a list of 1,001 rows takes when its titles and
// texts are 2,000 characters long: laid out on A4 landscape pages (every
// cell cut to its column with "...") and written, against drawing the same
// cells uncut at the same places. The two are measured in pairs, the cut
// one right before the uncut one, in processor time of this thread (which
// other programs on shared processors do not stretch, unlike the time on
// the clock); the ratio cut / uncut is the price of cutting, and its
// median over the pairs is judged: at most 3. Cutting a cell measures a
// few short starts of it (doubled from 64 characters until one is too
// wide, then a binary search below that), where the uncut cell is laid out
// whole and all its glyphs are written; so the cut PDF costs less than the
// uncut one, and 3 times it means the cutting went wrong (one character at
// a time took 19 s for such a list).
//
// The columns leave Title and Text room on every page, and the run checks
// that the work it timed happened: the PDF's text (poppler's pdftotext)
// holds the title and the text of every row, each cut to its column and
// ending in "...". The program exits with 2 when the ratio is above its
// target, with 1 when the PDF could not be written or misses a cell.
//
//   bench_druckpdf [pairs]      (default 5)
#include "Messung.h"

#include "output/Drucken.h"
#include "output/PdfDokument.h"
#include "output/PrintString.h"
#include "support/PdfLesen.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const QStringList woerter = {QStringLiteral("print"), QStringLiteral("list"), QStringLiteral("column"),
                             QStringLiteral("Überschrift"), QStringLiteral("page"), QStringLiteral("error"),
                             QStringLiteral("function"), QStringLiteral("stage"), QStringLiteral("€"),
                             QStringLiteral("documented"), QStringLiteral("tested"), QStringLiteral("x")};

const int TitelSpalte = 11;
const double kZiel = 3;
const int TextSpalte = 12;

QString langerText(QRandomGenerator &z)
{
    QString t;
    while (t.size() < 2000)
        t += woerter.at(int(z.bounded(woerter.size()))) + QLatin1Char(' ');
    return t.left(2000);
}

// The main list's columns at widths a user might give them on screen, so
// that on an A4 landscape page all of them fit and Title and Text get the
// most room.
Drucken::DruckListe liste()
{
    QRandomGenerator z(4711);
    Drucken::DruckListe l;
    l.SetzeSpalten({"Area", "Categorie 2", "Categorie 3", "Categorie 4", "Categorie 5", "Type", "Creator", "Created",
                    "Implemented", "Documented", "Tested", "Title", "Text"},
                   {60, 50, 20, 20, 20, 50, 50, 55, 55, 55, 55, 200, 250});
    for (int i = 0; i < 1001; ++i) {
        l.AddRow({QStringLiteral("Kernel"), QStringLiteral("Drivers"), QString(), QString(), QString(),
                  i % 2 ? QStringLiteral("Error") : QStringLiteral("Function"), QStringLiteral("Anna"),
                  QStringLiteral("04.03.2021"), QString(), QStringLiteral("05.03.2021"), QString(), langerText(z),
                  langerText(z)});
    }
    return l;
}

void ersteSeite(PdfDokument &pdf)
{
    pdf.SetFont(QStringLiteral("Arial"), QString(), 9);
    Drucken::SetzeInfoPDF(pdf, QString(), QString(), QStringLiteral("Projects"));
    pdf.AddPage();
}

// The list as printed: frame, headings, every cell cut to its column.
int gekuerzt(const Drucken::DruckListe &l, const QString &datei)
{
    PdfDokument pdf(QStringLiteral("l"), QStringLiteral("a4"));
    ersteSeite(pdf);
    Drucken::PdfZiel ziel(pdf);
    Drucken::DruckeDokument(l, QStringLiteral("Projects"), 1, ziel, 9);
    const int seiten = pdf.Seiten();
    return pdf.Output(datei) ? seiten : -1;
}

// The same cells drawn uncut, at the same places and page breaks.
int ungekuerzt(const Drucken::DruckListe &l, const QString &datei)
{
    PdfDokument pdf(QStringLiteral("l"), QStringLiteral("a4"));
    ersteSeite(pdf);
    QPainter &g = pdf.Painter();
    const QVector<int> pos = Drucken::CalcSpaltenPos(g, l, 1, 9);
    const int h = StringUtils::TextHeight(g);
    const int unten = g.device()->height() - h - Drucken::DruckRandSkaliert;
    int y = Drucken::CalcTitelZeilPos(g, 1) + h;
    for (int r = 0; r < l.ListCount(); ++r) {
        if (y >= unten) {
            pdf.AddPage();
            y = Drucken::CalcTitelZeilPos(g, 2) + h;
        }
        for (int c = 0; c < l.ColumnCount(); ++c)
            StringUtils::PrintStringLeft(g, l.Cell(r, c), pos.at(c), y, false);
        y += h;
    }
    const int seiten = pdf.Seiten();
    return pdf.Output(datei) ? seiten : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir ordner;
    const Drucken::DruckListe l = liste();
    Drucken::LinkerRandSkaliert = 50;
    Drucken::DruckRandSkaliert = 5;
    Drucken::SpaltenAbstandSkaliert = 10;
    QTextStream aus(stdout);
    const QString cut = ordner.filePath(QStringLiteral("cut.pdf"));
    const QString uncut = ordner.filePath(QStringLiteral("uncut.pdf"));

    // Where the layout puts the columns, and what it makes of every title
    // and text: the cell cut to its column less the gap, in the page's font.
    QStringList erwartet;
    QVector<int> pos;
    int rechterRand = 0;
    {
        PdfDokument pdf(QStringLiteral("l"), QStringLiteral("a4"));
        ersteSeite(pdf);
        QPainter &g = pdf.Painter();
        pos = Drucken::CalcSpaltenPos(g, l, 1, 9);
        rechterRand = pdf.GetWidth() - Drucken::DruckRandSkaliert;
        for (int c : {TitelSpalte, TextSpalte}) {
            const int breite = pos.at(c + 1) - pos.at(c) - Drucken::SpaltenAbstandSkaliert;
            for (int r = 0; r < l.ListCount(); ++r)
                erwartet << StringUtils::TextKuerzen(g, l.Cell(r, c), breite);
        }
    }
    const int titelBreite = pos.at(TitelSpalte + 1) - pos.at(TitelSpalte);
    const int textBreite = pos.at(TextSpalte + 1) - pos.at(TextSpalte);

    Messung::Paare paare;
    int seiten = 0;
    for (int i = 0; i < laeufe; ++i) {
        double vorher = Messung::ProzessorMs();
        seiten = gekuerzt(l, cut);
        const double k = Messung::ProzessorMs() - vorher;
        vorher = Messung::ProzessorMs();
        const int s = ungekuerzt(l, uncut);
        const double u = Messung::ProzessorMs() - vorher;
        if (seiten < 1 || s != seiten) {
            aus << "the PDF could not be written (pages " << seiten << " and " << s << ")\n";
            return 1;
        }
        paare.Neu(k, u);
    }

    // Every title and text is in the PDF, cut with "...".
    const QString text = PdfLesen::Text(cut).simplified();
    int gefunden = 0;
    QString fehlt;
    for (const QString &e : erwartet) {
        if (e.endsWith(QLatin1String("...")) && e.size() > 3 && text.contains(e.simplified()))
            ++gefunden;
        else if (fehlt.isEmpty())
            fehlt = e;
    }

    aus << "rows: " << l.ListCount() << ", title and text 2000 characters, A4 landscape, pages: " << seiten
        << "\n";
    aus << "column widths on the page: Title " << titelBreite << " pt, Text " << textBreite
        << " pt; the last column ends at " << pos.last() << " of " << rechterRand << " pt\n";
    aus << "cut titles and texts found in the PDF (pdftotext): " << gefunden << " of " << erwartet.size() << "\n";
    const bool haelt = paare.Haelt(kZiel);
    aus << "ms of processor time, median (lowest-highest) of " << laeufe << " pairs, the cut PDF right before the uncut one\n";
    aus << "lay out and write the PDF (cells cut) ......... " << Messung::Spanne(paare.werk, 1) << "\n";
    aus << "draw and write the same cells uncut ........... " << Messung::Spanne(paare.anker, 1) << "\n";
    aus << "ratio cut / uncut per pair ..................... " << paare.Text() << ": "
        << (haelt ? "holds" : "ABOVE") << " (at most " << kZiel << ")\n";
    if (gefunden != erwartet.size()) {
        aus << "not in the PDF, for one: \"" << fehlt.left(80) << "\"\n";
        return 1;
    }
    return haelt ? 0 : 2;
}
