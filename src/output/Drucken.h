#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <memory>

class PdfDokument;
class QAbstractItemModel;
class QImage;
class QPaintDevice;
class QPainter;

// Printed pages of a list and the pieces of them that the graph windows use
// too: the page frame, the output switches, one CUPS page, the PDF document
// information.
//
// Everything draws through one QPainter (output/PrintString.h). Its device
// gives the page size (width and height of the device) and every measure;
// its units are device pixels on a printer page or a picture, points on a
// PdfDokument page. Whole numbers throughout, y is a text's baseline.
namespace Drucken {

// --- margins of a run ---------------------------------------------------------------
// In the units of the run's painter. The caller of a run sets them first
// (printer: 5, 50 and 10 times the scale; CUPS: the dialog's border, left
// margin and 10 times the scale; PDF: the dialog's border, left border and
// 10); they keep their values between runs.

// Top margin of the heading line, bottom and right margin.
extern int DruckRandSkaliert;
// Left margin.
extern int LinkerRandSkaliert;
// Gap at the right end of every column.
extern int SpaltenAbstandSkaliert;
// The list row that the next row of a run takes: 0 at the start of a run,
// one more for every row laid out (also on pages outside the page range).
extern int AktZeile;

// --- fonts ---------------------------------------------------------------------------

// The size that a font size of 0 or less stands for.
constexpr int StandardSchriftGroesse = 12;

// The font of printed text: family as the preferences or the PDF settings
// name it, size in the painter's units (a pixel size; points on a PDF page).
// "System" and "" are the system's font; the PDF families "Arial" and
// "Helvetica" are Liberation Sans, "Times" Liberation Serif, "Courier"
// Liberation Mono, "Symbol" and "ZapfDingbats" whatever the system has of
// them, else Liberation Sans. A size of 0 or less is StandardSchriftGroesse.
// Unhinted: widths scale with the size alike on every device.
QFont Schrift(const QString &familie, int groesse);
// The family that Schrift uses for a name.
QString SchriftFamilie(const QString &familie);

// --- the list -----------------------------------------------------------------------

// A list as it is printed, taken whole from a list's model when a run starts,
// so that nothing the user does during the run changes it: the headings and
// the screen widths of the shown columns, and per cell its text, bold flag
// and alignment (Qt::TextAlignmentRole: left 1, centre 2, right 3, none 0).
class DruckListe
{
public:
    DruckListe() = default;
    // The shown columns are the model's columns; breiten are their widths
    // on screen in pixels (a missing width counts as 0).
    DruckListe(const QAbstractItemModel &modell, const QList<int> &breiten);

    int ColumnCount() const { return int(m_ueberschriften.size()); }
    int ListCount() const { return int(m_zellen.size()); }
    QString Heading(int spalte) const { return m_ueberschriften.value(spalte); }
    int Breite(int spalte) const { return m_breiten.value(spalte); }
    QString Cell(int zeile, int spalte) const { return m_zellen.at(zeile).value(spalte); }
    bool CellBold(int zeile, int spalte) const;
    int CellAlignment(int zeile, int spalte) const;

    // For lists made by hand.
    void SetzeSpalten(const QStringList &ueberschriften, const QList<int> &breiten);
    void AddRow(const QStringList &zellen);
    void SetCellBold(int zeile, int spalte, bool fett);
    void SetCellAlignment(int zeile, int spalte, int ausrichtung);

private:
    QStringList m_ueberschriften;
    QList<int> m_breiten;
    QVector<QStringList> m_zellen;
    // The cells with a style of their own, by row << 32 | column: the
    // alignment, and bold as the bit 0x80.
    QHash<quint64, quint8> m_stil;
};

// --- where the pages go ---------------------------------------------------------------

// The pages of a run: the painter of the current page, the page range the
// user chose, and the step to the next page.
class DruckZiel
{
public:
    virtual ~DruckZiel();

    // The painter of the current page (the same object for every page).
    virtual QPainter &Flaeche() = 0;
    // The pages to draw, counted from 1; the others are laid out unseen.
    virtual int ErsteSeite() const { return 1; }
    virtual int LetzteSeite() const { return INT_MAX; }
    // Finishes the current page and starts a blank one; false when the
    // page could not be put out (the reason has been shown), which ends
    // the run.
    virtual bool NeueSeite() = 0;

    // Whether a page of this target has been drawn on: the next page drawn
    // then starts on a new sheet (so a second copy never overprints the
    // first one's last page).
    bool Gezeichnet() const { return m_gezeichnet; }
    void SetzeGezeichnet() { m_gezeichnet = true; }

private:
    bool m_gezeichnet = false;
};

// The pages of a PdfDokument, which has its first page already.
class PdfZiel : public DruckZiel
{
public:
    explicit PdfZiel(PdfDokument &pdf) : m_pdf(pdf) {}
    QPainter &Flaeche() override;
    bool NeueSeite() override;

private:
    PdfDokument &m_pdf;
};

// One page picture sent through the CUPS commands at every page break; the
// caller sends the last page (SendeSeite) when the run has ended.
class CupsZiel : public DruckZiel
{
public:
    // The picture must stay alive as long as the target; the target paints
    // on it (white on start) with the font given.
    CupsZiel(const QString &papier, QImage &bild, const QFont &schrift);
    ~CupsZiel() override;
    QPainter &Flaeche() override;
    bool NeueSeite() override { return SendeSeite(); }
    // Sends the picture as it stands and clears it.
    bool SendeSeite();

private:
    QString m_papier;
    QImage &m_bild;
    std::unique_ptr<QPainter> m_painter;
};

// --- a run ----------------------------------------------------------------------------

enum class Ende {
    Fertig,      // the rows ran out, or the page range was passed
    Abgebrochen, // the user pressed Escape between two pages
    ZuKlein,     // not one row fits on a page: nothing was drawn
    Fehler,      // a page could not be put out (already reported)
};

// The text shown when not one row fits on a page.
QString ZuKleinText();
// Whether a row fits on the pages after the first (which hold the most)
// of the device, in that font, with the current margins. The printer path
// asks before it starts a job.
bool ZeilePasst(QPaintDevice &geraet, const QFont &schrift);

// Lays the whole list out on pages of the target: on every drawn page the
// frame (title on page 1), the headings and as many rows as fit. skalierung
// is the device pixels per point (1 on a PDF page), schriftGroesse the
// unscaled size of the printed list's font; the painter carries the font
// at its scaled size. Escape between two pages stops the run; the user's
// other input waits until the run ends. When not one row fits on a page,
// shows ZuKleinText and draws nothing.
Ende DruckeDokument(const DruckListe &liste, const QString &titel, int skalierung, DruckZiel &ziel,
                    int schriftGroesse);

// --- pieces of a page -------------------------------------------------------------------

// The page frame: on page 1 the title, bold at twice the painter's size,
// centred between the left margin and the right margin (the page's width
// less rand), its baseline one line height (of that size) below the top;
// then on every page the footer on the baseline height - rand: today's date
// left at linkerRand, "Created by Mac-Vosket" centred, "Page:" and the page
// number right-aligned at width - rand. The painter's font is as before
// afterwards (not bold).
void DruckeRahmen(int seite, const QString &titel, QPainter &g, int linkerRand, int rand);
// The baseline of the heading line: 4 line heights + DruckRandSkaliert on
// page 1 (below the title), 1 line height + DruckRandSkaliert after it.
int CalcTitelZeilPos(QPainter &g, int seite);
// The column positions: entry 0 is the left margin, entry c + 1 the right
// end of column c (gap included). A column is as wide as on screen, times
// the font factor, plus 10, times the scale; no column goes beyond the
// right margin.
QVector<int> CalcSpaltenPos(QPainter &g, const DruckListe &liste, int skalierung, int schriftGroesse);
// How much wider the printed list's font at schriftGroesse is than the
// screen list's font (preferences), measured on the painter's device.
double GetSchriftFaktor(QPainter &g, int schriftGroesse);

// --- the output switches ------------------------------------------------------------

// True when the preference "DruckenPDF" (print to a PDF file) is set or
// erzwingen is.
bool IsDruckenPDF(bool erzwingen);
// True in a build for Linux when the preference "DruckenCUPS" (print
// through the CUPS commands) is set.
bool IsDruckenCUPS();

// Prints one page picture through the CUPS command templates (preferences
// "CUPSDrucken", "CUPSLoeschen"): saves it as "LinVosketDruck.jpg" in a
// private temporary folder, clears it to white, runs the print command and
// then the delete command, and removes the folder. The templates run through
// /bin/sh; "^1" and "^2" in them stand for the paper and the file's path,
// which reach the shell as its positional parameters, never as command
// text. A command that cannot start or ends with an error is shown, and the
// result is false. No painter may be active on the picture.
bool DruckeSeiteCUPS(const QString &papier, QImage &bild);

// --- PDF --------------------------------------------------------------------------------

// The document information: author, creator "Mac-Vosket", keywords, title.
void SetzeInfoPDF(PdfDokument &pdf, const QString &autor, const QString &stichworte, const QString &titel);

} // namespace Drucken
