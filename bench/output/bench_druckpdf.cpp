// Prints how long the PDF of a list of 1,001 rows takes when its titles and
// texts are 2,000 characters long: laid out (every cell cut to its column
// with "...") and written, against drawing the same cells uncut at the same
// places in the same run. The ratio is the price of cutting.
#include "output/Drucken.h"
#include "output/PdfDokument.h"
#include "output/PrintString.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QStringList woerter = {QStringLiteral("print"), QStringLiteral("list"), QStringLiteral("column"),
                             QStringLiteral("Überschrift"), QStringLiteral("page"), QStringLiteral("error"),
                             QStringLiteral("function"), QStringLiteral("stage"), QStringLiteral("€"),
                             QStringLiteral("documented"), QStringLiteral("tested"), QStringLiteral("x")};

QString langerText(QRandomGenerator &z)
{
    QString t;
    while (t.size() < 2000)
        t += woerter.at(int(z.bounded(woerter.size()))) + QLatin1Char(' ');
    return t.left(2000);
}

Drucken::DruckListe liste()
{
    QRandomGenerator z(4711);
    Drucken::DruckListe l;
    l.SetzeSpalten({"Area", "Categorie 2", "Categorie 3", "Categorie 4", "Categorie 5", "Type", "Creator", "Created",
                    "Implemented", "Documented", "Tested", "Title", "Text"},
                   {70, 50, 50, 50, 50, 50, 60, 70, 70, 70, 70, 200, 200});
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTemporaryDir ordner;
    const Drucken::DruckListe l = liste();
    Drucken::LinkerRandSkaliert = 50;
    Drucken::DruckRandSkaliert = 5;
    Drucken::SpaltenAbstandSkaliert = 10;
    QTextStream aus(stdout);

    // The list as printed: frame, headings, every cell cut to its column.
    QElapsedTimer t;
    t.start();
    int seiten = 0;
    {
        PdfDokument pdf(QStringLiteral("p"), QStringLiteral("a4"));
        ersteSeite(pdf);
        Drucken::PdfZiel ziel(pdf);
        Drucken::DruckeDokument(l, QStringLiteral("Projects"), 1, ziel, 9);
        seiten = pdf.Seiten();
        pdf.Output(ordner.filePath(QStringLiteral("cut.pdf")));
    }
    const qint64 gekuerzt = t.elapsed();

    // The same cells drawn uncut, at the same places and page breaks.
    t.restart();
    {
        PdfDokument pdf(QStringLiteral("p"), QStringLiteral("a4"));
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
        pdf.Output(ordner.filePath(QStringLiteral("uncut.pdf")));
    }
    const qint64 ungekuerzt = t.elapsed();

    aus << "rows: " << l.ListCount() << ", title and text 2000 characters, pages: " << seiten << "\n";
    aus << QStringLiteral("lay out and write the PDF (cells cut).......... ") << gekuerzt << " ms\n";
    aus << QStringLiteral("draw and write the same cells uncut............ ") << ungekuerzt << " ms\n";
    aus << QStringLiteral("ratio cut / uncut (target at most 3)........... ")
        << QString::number(double(gekuerzt) / qMax<qint64>(1, ungekuerzt), 'f', 2) << "\n";
    return 0;
}
