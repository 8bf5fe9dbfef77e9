/*
 * Lays a DruckListe out as pages and draws them into a DruckZiel, either a PDF document or an
 * image sent to CUPS page by page. DruckeDokument resets the shared row cursor AktZeile and
 * computes the column positions once. Then, for each page number, it draws the frame, headings and
 * rows, or for pages outside the target's range only advances the cursor. The scaled margins and
 * the column gap live in namespace variables that the page functions read. Between pages the event
 * loop turns with other input held back, and Escape ends the run.
 */
#include "Drucken.h"

#include "PdfDokument.h"
#include "PrintString.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Clock.h"
#include "util/Ereignisse.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Drucken {

// These are the margin, the left margin and the column gap in device pixels, read by the layout
// functions below.
int DruckRandSkaliert = 0;
int LinkerRandSkaliert = 0;
int SpaltenAbstandSkaliert = 0;
// Holds the index of the next list row to print. It carries over from page to page, and
// DruckeDokument resets it to 0.
int AktZeile = 0;

namespace {

Voreinstellungen *vorEin()
{
    return GlobaleDaten::VorEin.get();
}

// The first of the families the system has, else Liberation Sans.
QString ersteVorhandene(std::initializer_list<const char *> namen)
{
    for (const char *name : namen) {
        if (QFontDatabase::hasFamily(QLatin1String(name)))
            return QLatin1String(name);
    }
    return QStringLiteral("Liberation Sans");
}

void setzeGroesse(QFont &f, int groesse)
{
    // A size of 0 or less falls back to StandardSchriftGroesse.
    f.setPixelSize(groesse > 0 ? groesse : StandardSchriftGroesse);
}

// Notes Escape while the event loop turns between two pages, and holds
// back the user's other input then, so that no click or key starts another
// command on the list being printed. Only in between: a dialog that a page
// break opens (a failed CUPS command) takes input as usual.
class AbbruchTaste : public QObject
{
public:
    AbbruchTaste()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~AbbruchTaste() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    bool Gedrueckt() const { return m_gedrueckt; }

protected:
    // Returning true swallows the event. That covers every key press (Escape is only noted), key
    // releases, shortcuts, mouse clicks, wheel, context menus and drops. A close sent by the
    // window system is held back, while one the program sends itself passes.
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                m_gedrueckt = true;
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return e->spontaneous();
        default:
            return false;
        }
    }

private:
    bool m_gedrueckt = false;
};

// Lets the event loop turn between two pages (windows repaint, input that
// came meanwhile arrives); true when the user pressed Escape.
bool zwischenDenSeiten()
{
    // The filter exists only during this call, so input outside the pause between pages is
    // untouched.
    AbbruchTaste taste;
    Ereignisse::Verarbeite();
    return taste.Gedrueckt();
}

// Whether page p is drawn (the others are laid out unseen).
bool IsDrucken(const DruckZiel &ziel, int p)
{
    return p >= ziel.ErsteSeite() && p <= ziel.LetzteSeite();
}

void DruckeNormalZelle(const DruckListe &liste, const QVector<int> &pos, int y, QPainter &g, int c,
                       const QString &text, bool fett)
{
    // The cell is bold when the caller asks for it or when the cell's style says so.
    const bool bold = fett || liste.CellBold(AktZeile, c);
    const int voll = pos.at(c + 1) - pos.at(c);
    const int x = pos.at(c);
    const int abstand = SpaltenAbstandSkaliert;
    // Alignment 0 (no style) and 1 print left. For example, pos[c] = 100, pos[c+1] = 250 and a gap
    // of 10 give a width of 140; a centred cell then has its middle at 170, and a right-aligned
    // one ends at 240.
    switch (liste.CellAlignment(AktZeile, c)) {
    case 0:
    case 1:
        StringUtils::PrintStringLeft(g, text, x, y, voll - abstand, bold);
        break;
    case 2:
        StringUtils::PrintStringCenter(g, text, int(x + (voll - abstand) / 2.0), y, voll - abstand, bold);
        break;
    case 3:
        StringUtils::PrintStringRight(g, text, pos.at(c + 1) - abstand, y, voll, bold);
        break;
    default:
        break; // an alignment the layout does not know: blank
    }
}

void DruckeZeile(const DruckListe &liste, const QVector<int> &pos, int y, QPainter &g)
{
    for (int c = 0; c < liste.ColumnCount(); ++c)
        DruckeNormalZelle(liste, pos, y, g, c, liste.Cell(AktZeile, c), false);
}

void DruckeUeberschrift(QPainter &g, int p, const DruckListe &liste, const QVector<int> &pos)
{
    const int y = CalcTitelZeilPos(g, p);
    for (int i = 1; i < pos.size(); ++i)
        StringUtils::PrintStringLeft(g, liste.Heading(i - 1), pos.at(i - 1), y,
                                     (pos.at(i) - pos.at(i - 1)) - SpaltenAbstandSkaliert, true);
}

// The bottom limit: a row's baseline must stay above it.
int untereGrenze(QPainter &g)
{
    return g.device()->height() - StringUtils::TextHeight(g) - DruckRandSkaliert;
}

// One page: the headings and the rows that fit, in the columns at pos
// (CalcSpaltenPos). False when the rows ran out.
bool DruckeSeite(const DruckListe &liste, int p, QPainter &g, bool zeichnen, const QVector<int> &pos)
{
    if (zeichnen)
        DruckeUeberschrift(g, p, liste, pos);
    const int h = StringUtils::TextHeight(g);
    int y = CalcTitelZeilPos(g, p) + h;
    // For example, with h = 20 and a margin of 30, page 2 has its headings at 50 and its rows at
    // 70, 90 and onward. On a 500 pixel page the limit is 450, so rows sit from 70 to 430, 19 in
    // all.
    const int unten = untereGrenze(g);
    for (;;) {
        // A full page first: when the last row fills a page exactly, one more
        // page with frame and headings follows.
        if (y >= unten)
            return true;
        if (liste.ListCount() <= AktZeile)
            return false;
        // Pages that are not drawn still advance AktZeile, so the first drawn page starts at the
        // right row.
        if (zeichnen)
            DruckeZeile(liste, pos, y, g);
        y += h;
        ++AktZeile;
    }
}

void DruckeTitel(int seite, const QString &titel, QPainter &g, int linkerRand, int rand)
{
    if (seite != 1)
        return;
    const QFont vorher = g.font();
    QFont doppelt = vorher;
    // The title font is twice the current size, in pixels or in points, whichever the font is set
    // in.
    if (vorher.pixelSize() > 0)
        doppelt.setPixelSize(vorher.pixelSize() * 2);
    else
        doppelt.setPointSizeF(vorher.pointSizeF() * 2);
    g.setFont(doppelt);
    const int mitte = int(linkerRand + (g.device()->width() - rand - linkerRand) / 2.0);
    StringUtils::PrintStringCenter(g, titel, mitte, StringUtils::TextHeight(g), true);
    // The font is put back not bold, whatever it was before.
    QFont zurueck = vorher;
    zurueck.setBold(false);
    g.setFont(zurueck);
}

} // namespace

// --- fonts ---------------------------------------------------------------------------

QString SchriftFamilie(const QString &familie)
{
    const QString name = familie.trimmed();
    const QString key = name.toLower();
    // Names are compared trimmed and in lowercase. An empty name or "system" takes the
    // application's font, or the system's general font when there is no application instance.
    if (key.isEmpty() || key == QLatin1String("system")) {
        const QFont system = QGuiApplication::instance() ? QGuiApplication::font()
                                                         : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        return system.family();
    }
    // A Liberation substitute is used only when it is installed; otherwise the trimmed name is
    // returned as given.
    const auto liberation = [&name](const char *ersatz) {
        return QFontDatabase::hasFamily(QLatin1String(ersatz)) ? QString::fromLatin1(ersatz) : name;
    };
    if (key == QLatin1String("arial") || key == QLatin1String("helvetica"))
        return liberation("Liberation Sans");
    if (key == QLatin1String("times"))
        return liberation("Liberation Serif");
    if (key == QLatin1String("courier"))
        return liberation("Liberation Mono");
    if (key == QLatin1String("symbol"))
        return ersteVorhandene({"Symbol", "Standard Symbols PS", "Standard Symbols L"});
    if (key == QLatin1String("zapfdingbats"))
        return ersteVorhandene({"ZapfDingbats", "Dingbats", "D050000L"});
    return name;
}

QFont Schrift(const QString &familie, int groesse)
{
    QFont f(SchriftFamilie(familie));
    setzeGroesse(f, groesse);
    // Widths as the font designs them, the same at every size and on every
    // device: a PDF has no pixels to fit, and the layout of a page does not
    // change with the printer's resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// --- the list -----------------------------------------------------------------------

DruckListe::DruckListe(const QAbstractItemModel &modell, const QList<int> &breiten)
{
    const int spalten = modell.columnCount();
    const int zeilen = modell.rowCount();
    for (int c = 0; c < spalten; ++c) {
        m_ueberschriften << modell.headerData(c, Qt::Horizontal).toString();
        // A column with no width in breiten gets 0.
        m_breiten << breiten.value(c);
    }
    m_zellen.reserve(zeilen);
    for (int r = 0; r < zeilen; ++r) {
        QStringList zellen;
        zellen.reserve(spalten);
        for (int c = 0; c < spalten; ++c) {
            const QModelIndex i = modell.index(r, c);
            zellen << modell.data(i).toString();
            const QVariant schrift = modell.data(i, Qt::FontRole);
            if (schrift.isValid() && schrift.value<QFont>().bold())
                SetCellBold(r, c, true);
            const QVariant ausrichtung = modell.data(i, Qt::TextAlignmentRole);
            if (ausrichtung.isValid()) {
                // Only the horizontal part counts: centre gives 2, right gives 3, and left or
                // justify gives 1, with centre checked first. A cell without an alignment keeps 0.
                const int h = ausrichtung.toInt() & Qt::AlignHorizontal_Mask;
                if (h & Qt::AlignHCenter)
                    SetCellAlignment(r, c, 2);
                else if (h & Qt::AlignRight)
                    SetCellAlignment(r, c, 3);
                else if (h & (Qt::AlignLeft | Qt::AlignJustify))
                    SetCellAlignment(r, c, 1);
            }
        }
        m_zellen << zellen;
    }
}

namespace {
quint64 stilKey(int zeile, int spalte)
{
    // Packs the row into the high 32 bits and the column into the low ones; for example, row 2,
    // column 5 gives 0x0000000200000005.
    return (quint64(quint32(zeile)) << 32) | quint32(spalte);
}
} // namespace

bool DruckListe::CellBold(int zeile, int spalte) const
{
    // Each style byte holds bold in bit 0x80 and the alignment in the low seven bits. A cell
    // without an entry reads 0: not bold, alignment 0.
    return m_stil.value(stilKey(zeile, spalte)) & 0x80;
}

int DruckListe::CellAlignment(int zeile, int spalte) const
{
    return m_stil.value(stilKey(zeile, spalte)) & 0x7f;
}

void DruckListe::SetzeSpalten(const QStringList &ueberschriften, const QList<int> &breiten)
{
    m_ueberschriften = ueberschriften;
    m_breiten = breiten;
}

void DruckListe::AddRow(const QStringList &zellen)
{
    m_zellen << zellen;
}

void DruckListe::SetCellBold(int zeile, int spalte, bool fett)
{
    // operator[] creates the entry when it is missing, and the alignment bits are kept.
    quint8 &s = m_stil[stilKey(zeile, spalte)];
    s = fett ? (s | 0x80) : (s & 0x7f);
}

void DruckListe::SetCellAlignment(int zeile, int spalte, int ausrichtung)
{
    quint8 &s = m_stil[stilKey(zeile, spalte)];
    // The alignment is cut to seven bits so that it never touches the bold bit.
    s = quint8((s & 0x80) | (ausrichtung & 0x7f));
}

// --- where the pages go ---------------------------------------------------------------

DruckZiel::~DruckZiel() = default;

QPainter &PdfZiel::Flaeche()
{
    return m_pdf.Painter();
}

bool PdfZiel::NeueSeite()
{
    m_pdf.AddPage();
    // Adding a page never fails here.
    return true;
}

CupsZiel::CupsZiel(const QString &papier, QImage &bild, const QFont &schrift)
    : m_papier(papier), m_bild(bild), m_painter(std::make_unique<QPainter>())
{
    // The image starts white, and the painter stays open on it except while SendeSeite hands it
    // on.
    m_bild.fill(Qt::white);
    m_painter->begin(&m_bild);
    m_painter->setFont(schrift);
}

CupsZiel::~CupsZiel() = default;

QPainter &CupsZiel::Flaeche()
{
    return *m_painter;
}

bool CupsZiel::SendeSeite()
{
    const QFont schrift = m_painter->font();
    // The painter is ended before the image is handed on and begun again afterwards with the same
    // font. DruckeSeiteCUPS fills the image white after saving it, so the next page starts blank.
    m_painter->end();
    const bool ok = DruckeSeiteCUPS(m_papier, m_bild);
    m_painter->begin(&m_bild);
    m_painter->setFont(schrift);
    return ok;
}

// --- a run ----------------------------------------------------------------------------

QString ZuKleinText()
{
    return QStringLiteral("The page is too small for one row.");
}

bool ZeilePasst(QPaintDevice &geraet, const QFont &schrift)
{
    // Page 2 on: heading line at h + border, first row one line below, and
    // a row's baseline must stay above height - h - border.
    const int h = QFontMetrics(schrift, &geraet).height();
    // For example, h = 20 and a margin of 30 need 70 < height − 50, so the page must be more than
    // 120 pixels tall.
    return h + DruckRandSkaliert + h < geraet.height() - h - DruckRandSkaliert;
}

Ende DruckeDokument(const DruckListe &liste, const QString &titel, int skalierung, DruckZiel &ziel,
                    int schriftGroesse)
{
    AktZeile = 0;
    // When not even one row fits, the run would never end.
    if (!ZeilePasst(*ziel.Flaeche().device(), ziel.Flaeche().font())) {
        Prompts::get().message(ZuKleinText());
        return Ende::ZuKlein;
    }

    // The same on every page: the page size, the margins and the font stay.
    const QVector<int> pos = CalcSpaltenPos(ziel.Flaeche(), liste, skalierung, schriftGroesse);
    // Pages run from 1 even when the range starts later, so that AktZeile reaches the row of the
    // first drawn page.
    for (int p = 1; p <= ziel.LetzteSeite(); ++p) {
        const bool zeichnen = IsDrucken(ziel, p);
        if (zeichnen) {
            // NeueSeite is asked for only once a page has been drawn, so the first drawn page uses
            // the surface as it stands. A refused new page ends the run with Fehler.
            if (ziel.Gezeichnet() && !ziel.NeueSeite())
                return Ende::Fehler;
            ziel.SetzeGezeichnet();
            DruckeRahmen(p, titel, ziel.Flaeche(), LinkerRandSkaliert, DruckRandSkaliert);
        }
        // When the rows run out the run is finished, even before the last page of the range.
        if (!DruckeSeite(liste, p, ziel.Flaeche(), zeichnen, pos))
            return Ende::Fertig;
        if (zwischenDenSeiten())
            return Ende::Abgebrochen;
    }
    return Ende::Fertig;
}

// --- pieces of a page -------------------------------------------------------------------

void DruckeRahmen(int seite, const QString &titel, QPainter &g, int linkerRand, int rand)
{
    DruckeTitel(seite, titel, g, linkerRand, rand);
    const int breite = g.device()->width();
    // This is the footer baseline: the date stands left, the program's name in the middle and the
    // page number right.
    const int fuss = g.device()->height() - rand;
    const int mitte = int(linkerRand + (breite - rand - linkerRand) / 2.0);
    StringUtils::PrintStringLeft(g, StringUtils::Date2Text(Clock::now()), linkerRand, fuss, false);
    StringUtils::PrintStringCenter(g, QStringLiteral("Created by Mac-Vosket"), mitte, fuss, false);
    StringUtils::PrintStringRight(g, QStringLiteral("Page:") + QString::number(seite), breite - rand, fuss, false);
}

int CalcTitelZeilPos(QPainter &g, int seite)
{
    const int h = StringUtils::TextHeight(g);
    // Page 1 leaves four lines for the title and later pages one. For example, with h = 20 and a
    // margin of 30 this gives 110 on page 1 and 50 afterwards.
    return (seite == 1 ? 4 * h : h) + DruckRandSkaliert;
}

QVector<int> CalcSpaltenPos(QPainter &g, const DruckListe &liste, int skalierung, int schriftGroesse)
{
    // This ratio scales the column widths measured for the screen font to the print font.
    const double faktor = GetSchriftFaktor(g, schriftGroesse);
    const double rechts = g.device()->width() - DruckRandSkaliert;
    double x = LinkerRandSkaliert;
    QVector<int> pos;
    pos.reserve(liste.ColumnCount() + 1);
    pos << LinkerRandSkaliert;
    for (int c = 0; c < liste.ColumnCount(); ++c) {
        // Each column adds its rounded, scaled width plus 10, times skalierung, clamped at the
        // right margin. For example, a left edge of 50, width 100, factor 1.2 and skalierung 1
        // give 180. The result has one more entry than there are columns.
        x = x + (std::round(liste.Breite(c) * faktor) + 10) * skalierung;
        x = std::min(x, rechts);
        pos << int(std::round(x));
    }
    return pos;
}

double GetSchriftFaktor(QPainter &g, int schriftGroesse)
{
    static const QString probe = QStringLiteral("QuendolaBirvanTessart");
    const QFont vorher = g.font();
    Voreinstellungen *v = vorEin();

    g.setFont(Schrift(v ? v->GetSchriftArtBildschirm() : QString(), v ? v->GetSchriftGroesseBildschirm() : 0));
    // A fixed probe text is measured in the screen font and then in the print font; for example,
    // 200 and 300 pixels give a factor of 1.5.
    const int a = StringUtils::StringWidth(g, probe);

    QFont druck = vorher;
    setzeGroesse(druck, schriftGroesse);
    g.setFont(druck);
    const int b = StringUtils::StringWidth(g, probe);

    g.setFont(vorher);
    // The painter's font is restored, and a zero screen width gives a factor of 1.0.
    return a > 0 ? double(b) / a : 1.0;
}

// --- the output switches ------------------------------------------------------------

bool IsDruckenPDF(bool erzwingen)
{
    Voreinstellungen *v = vorEin();
    // The stored setting turns PDF on; erzwingen can only add to it and never turns it off.
    if (v && v->GetDruckenPDF())
        return true;
    return erzwingen;
}

bool IsDruckenCUPS()
{
#ifdef Q_OS_LINUX
    // CUPS printing exists only in Linux builds, and there only when the setting is on.
    Voreinstellungen *v = vorEin();
    return v && v->GetDruckenCUPS();
#else
    return false;
#endif
}

// --- PDF --------------------------------------------------------------------------------

void SetzeInfoPDF(PdfDokument &pdf, const QString &autor, const QString &stichworte, const QString &titel)
{
    pdf.SetAuthor(autor);
    pdf.SetCreator(QStringLiteral("Mac-Vosket"));
    pdf.SetKeywords(stichworte);
    pdf.SetTitle(titel);
}

} // namespace Drucken
