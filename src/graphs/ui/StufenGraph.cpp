/*
 * Builds and runs a stage graph window, with controls at fixed spots in an 825 x 415 content area;
 * the controls anchored right or bottom are shifted on each resize. The pop-ups' rows are taken as
 * Positionen: m_letzt holds the rows last counted, and DimAktualisiere compares the two to mark
 * the chart out of date. Aktualisiere counts synchronously from the database, when one is open,
 * into m_graph. Zeichnen then sets the scroll ranges and size limits, and the canvas paints
 * through MaleAnzeige at the scroll offsets. Oeffne restores the choices, place and size, and
 * closeEvent stores them under the window key.
 */
#include "StufenGraph.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/HauptMenue.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using DialogHilfsroutinen::Beschriftung;

// The chart's canvas: white, with the chart at the scroll bars' offsets
// unless a count runs.
class GraphAnzeige : public QWidget
{
public:
    GraphAnzeige(StufenGraph *fenster, QWidget *parent) : QWidget(parent), m_fenster(fenster) {}

protected:
    // All painting goes to the window, which holds the chart and the scroll offsets; MaleAnzeige
    // is private and reached through the friend declaration.
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        m_fenster->MaleAnzeige(g);
    }

private:
    StufenGraph *m_fenster;
};

// The content area: its controls keep their distances to the edges they
// are anchored to.
class GraphInhalt : public QWidget
{
public:
    using QWidget::QWidget;
    // Oeffne sets this only after the stored size and choices are applied, and closeEvent clears
    // it again.
    std::function<void()> beiGroesse;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // While the function is empty (before Oeffne, after closing), a resize neither moves
        // controls nor redraws.
        if (beiGroesse)
            beiGroesse();
    }
};

namespace {

// The content area as built, and its smallest size.
constexpr int kBreite = 825;
constexpr int kHoehe = 415;
// These measure the content area only; Oeffne adds the menu bar's height before handing them to
// the window's size calls.
constexpr int kMinHoehe = 295;
// Designed largest size before any chart is drawn.
constexpr int kGross = 32000;

// Stored value numbers under the window key.
constexpr int kNummerAnsicht = 1;
constexpr int kNummerArt = 2;
constexpr int kNummerErsteller = 12;
constexpr int kNummerKategorie = 6; // + level - 1

// With no rows given (creator, categories) the pop-up stays empty here; Oeffne and the category
// cascade fill those later.
TagPopup *Popup(QWidget *parent, const QString &name, const QRect &platz, const QStringList &zeilen = {})
{
    auto *p = new TagPopup(parent);
    p->setObjectName(name);
    p->setGeometry(platz);
    p->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int i = 0; i < zeilen.size(); ++i)
        p->addRow(zeilen.at(i), i);
    return p;
}

QPushButton *Knopf(QWidget *parent, const QString &name, const QString &text, const QRect &platz)
{
    auto *k = new QPushButton(text, parent);
    k->setObjectName(name);
    k->setAutoDefault(false);
    k->setGeometry(platz);
    return k;
}

QFrame *Rechteck(QWidget *parent, const QString &name, const QColor &fuellung, const QRect &platz)
{
    auto *r = new QFrame(parent);
    r->setObjectName(name);
    r->setGeometry(platz);
    r->setAutoFillBackground(true);
    QPalette p = r->palette();
    // The fill sits in the palette's Window role; Oeffne reads the chart colour back from there
    // for the hidden colour swatch.
    p.setColor(QPalette::Window, fuellung);
    r->setPalette(p);
    return r;
}

QScrollBar *Rollbalken(QWidget *parent, const QString &name, Qt::Orientation richtung, int zeile, int seite,
                       const QRect &platz)
{
    auto *s = new QScrollBar(richtung, parent);
    s->setObjectName(name);
    // The range stays 0..0 until Zeichnen sets the maxima from the chart's size; the minimum is 0,
    // so a value is the chart's offset in pixels at scale 1.
    s->setRange(0, 0);
    s->setSingleStep(zeile);
    s->setPageStep(seite);
    // With tracking on, valueChanged fires while the thumb is dragged, so Scrollt redraws
    // continuously.
    s->setTracking(true);
    s->setGeometry(platz);
    return s;
}

} // namespace

StufenGraph::StufenGraph(GraphStufe stufe) : m_variante(GraphVariante::Von(stufe))
{
    // The object name is the window key, under which place, size and choices are stored and read
    // back.
    setObjectName(FensterKey());
    // Closing deletes the window later; until then m_geschlossen, set in closeEvent, is what
    // ImplementiertGraph::Vorhanden checks.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QLatin1String(m_variante.titel));
    HauptMenue::Get().Installiere(this);
    BindeMenue({{Befehl::AblageSchliessen, [this] { close(); return false; }}});
    // Order matters: Oeffne fills, sizes and restores the controls and the cascade, so all of them
    // must exist first.
    ErstelleControls();
    Oeffne();
}

void StufenGraph::ErstelleControls()
{
    m_inhalt = new GraphInhalt(this);
    m_inhalt->setObjectName(QStringLiteral("Inhalt"));
    setCentralWidget(m_inhalt);
    QWidget *w = m_inhalt;

    Beschriftung(w, QStringLiteral("AnsichtText"), QStringLiteral("View:"), QRect(20, 20, 60, 16));
    m_ansicht = Popup(w, QStringLiteral("Ansicht"), QRect(83, 18, 101, 20),
                      {QStringLiteral("Monthly"), QStringLiteral("Yearly")});
    Beschriftung(w, QStringLiteral("ArtText"), QStringLiteral("Type:"), QRect(207, 20, 40, 16));
    m_art = Popup(w, QStringLiteral("Art"), QRect(249, 18, 118, 20),
                  {QString(), QStringLiteral("Error"), QStringLiteral("Function")});
    Beschriftung(w, QStringLiteral("ErstellerText"), QStringLiteral("Creator:"), QRect(395, 20, 60, 16));
    m_ersteller = Popup(w, QStringLiteral("Ersteller"), QRect(464, 18, 150, 20));
    // Only the stages the variant lists get a pop-up; the other slots of m_stufen stay nullptr.
    for (const GraphVariante::StufenFilter &s : m_variante.stufenFilter) {
        const QString name = GraphVariante::StufenName(s.stufe);
        Beschriftung(w, name + QStringLiteral("Text"), GraphVariante::StufenText(s.stufe),
                     QRect(s.labelLinks, 50, s.labelBreite, 16));
        m_stufen[std::size_t(s.stufe)] =
            Popup(w, name, QRect(s.popupLinks, 48, 100, 20), {QString(), QStringLiteral("Open"), QStringLiteral("Done")});
    }
    Beschriftung(w, QStringLiteral("KategorieText"), QStringLiteral("Category:"), QRect(20, 80, 73, 16));
    for (int i = 0; i < 5; ++i) {
        TagPopup *p = Popup(w, QStringLiteral("Kategorie"), QRect(92 + 125 * i, 78, 120, 20));
        // The five pop-ups share one object name; the Index property 1..5 tells the levels apart.
        p->setProperty("Index", i + 1);
        m_kategorie[std::size_t(i)] = p;
    }
    m_kaskade = new KategorieKaskade(m_kategorie, KategorieKaskade::Art::Filter, this);

    m_aktualisieren = Knopf(w, QStringLiteral("Aktualisieren"), QStringLiteral("Update"), QRect(700, 18, 105, 20));
    m_schliessen = Knopf(w, QStringLiteral("Schliessen"), QStringLiteral("Close"), QRect(715, 48, 90, 20));
    m_inArbeit = new QProgressBar(w);
    m_inArbeit->setObjectName(QStringLiteral("InArbeit"));
    // A range of 0..0 shows a busy indicator. Zaehlt treats the bar not being hidden as a count in
    // progress, and BerechneGraphik hides it when the count ends.
    m_inArbeit->setRange(0, 0);
    m_inArbeit->setTextVisible(false);
    m_inArbeit->setGeometry(664, 20, 16, 16);
    m_warteCursorTimer = new QTimer(this);
    m_warteCursorTimer->setObjectName(QStringLiteral("WarteCursorTimer"));
    // On each 200 ms timeout the canvas gets the next wait cursor (see the connection below); the
    // cursor helpers in Aktualisiere and BerechneGraphik receive this timer.
    m_warteCursorTimer->setInterval(200);
    // A hidden, disabled swatch that only carries the variant's colour into its palette for Oeffne
    // to copy into m_graph.
    m_farbVorgabe = Rechteck(w, QStringLiteral("FarbVorgabe"), m_variante.farbe, QRect(810, 10, 10, 53));
    m_farbVorgabe->hide();
    m_farbVorgabe->setEnabled(false);

    m_anzeige = new GraphAnzeige(this, w);
    m_anzeige->setObjectName(QStringLiteral("Anzeige"));
    m_anzeige->setFocusPolicy(Qt::NoFocus);
    m_anzeige->setGeometry(0, 120, 810, 280);
    m_hinweis = new QLabel(QStringLiteral("Bitte aktualisieren"), w);
    m_hinweis->setObjectName(QStringLiteral("Hinweis"));
    m_hinweis->setGeometry(m_variante.hinweis);
    m_hinweis->setAlignment(Qt::AlignCenter);
    // Clicks pass through the note to the canvas beneath it.
    m_hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = m_hinweis->font();
    f.setPointSize(30);
    m_hinweis->setFont(f);
    m_hinweis->setStyleSheet(QStringLiteral("color: rgb(175, 0, 49); background: transparent;"));
    m_scrollVert = Rollbalken(w, QStringLiteral("ScrollVert"), Qt::Vertical, 2, 20,
                              QRect(m_variante.scrollVertLinks, 120, 16, 280));
    m_scrollHori = Rollbalken(w, QStringLiteral("ScrollHori"), Qt::Horizontal, 5, 50, QRect(0, 399, 810, 17));
    // The separator runs one pixel above the canvas and one pixel wider than the content area.
    m_trennlinie = Rechteck(w, QStringLiteral("Trennlinie"), Qt::black, QRect(0, 119, 826, 1));

    // Every filter change only re-evaluates whether the chart is out of date.
    for (TagPopup *p : {m_ansicht, m_art, m_ersteller, m_stufen[0], m_stufen[1], m_stufen[2]}) {
        // Stage slots without a pop-up are nullptr and get no connection.
        if (p)
            connect(p, qOverload<int>(&QComboBox::currentIndexChanged), this, &StufenGraph::DimAktualisiere);
    }
    connect(m_kaskade, &KategorieKaskade::Geaendert, this, &StufenGraph::DimAktualisiere);
    connect(m_aktualisieren, &QPushButton::clicked, this, &StufenGraph::Aktualisiere);
    connect(m_schliessen, &QPushButton::clicked, this, &QWidget::close);
    connect(m_warteCursorTimer, &QTimer::timeout, this,
            [this] { m_anzeige->setCursor(DialogHilfsroutinen::WarteCursorNext()); });
    connect(m_scrollVert, &QScrollBar::valueChanged, this, &StufenGraph::Scrollt);
    connect(m_scrollHori, &QScrollBar::valueChanged, this, &StufenGraph::Scrollt);
}

// The opening: the pop-ups filled, place and size, the stored choices
// restored and taken as the counted ones.
void StufenGraph::Oeffne()
{
    Hilfsroutinen::ErstellePopErstellerTexte(*m_ersteller, false);
    m_ersteller->setCurrentIndexSilently(0);
    m_kaskade->ErstelleAlle();

    // Example: with a 22-pixel menu bar the window is built 825 x 437, at least 825 x 317.
    const int menue = MenueHoehe();
    setMinimumSize(kBreite, kMinHoehe + menue);
    setMaximumSize(kGross, kGross + menue);
    resize(kBreite, kHoehe + menue);
    // The stored place and size may replace the built size.
    FensterRoutinen::LadeFensterInfo(this, FensterKey());
    LadeWerte();
    // The restored choices count as already counted, so the note stays hidden and Update disabled,
    // though nothing has been counted yet.
    m_letzt = AktuellePositionen();
    m_graph.ZeichenFarbe = m_farbVorgabe->palette().color(QPalette::Window);
    DimAktualisiere();
    // Set only now, so that neither building nor restoring triggers a redraw.
    m_inhalt->beiGroesse = [this] {
        PlatziereControls();
        Zeichnen();
    };
    // Places the controls once for the current size, without drawing.
    PlatziereControls();
}

int StufenGraph::MenueHoehe() const
{
    return menuBar() ? menuBar()->sizeHint().height() : 0;
}

void StufenGraph::PlatziereControls()
{
    // Example: a content area of 1000 x 500 gives dx 175 and dy 85, so Update moves to x 875, the
    // canvas becomes 985 x 365 and the horizontal bar sits at y 484. Controls anchored top left
    // keep their places.
    const int dx = m_inhalt->width() - kBreite;
    const int dy = m_inhalt->height() - kHoehe;
    m_aktualisieren->move(700 + dx, 18);
    m_schliessen->move(715 + dx, 48);
    m_inArbeit->move(664 + dx, 20);
    m_farbVorgabe->move(810 + dx, 10);
    m_anzeige->setGeometry(0, 120, 810 + dx, 280 + dy);
    const QRect &h = m_variante.hinweis;
    m_hinweis->setGeometry(h.x(), h.y(), h.width() + dx, h.height() + dy);
    m_scrollVert->setGeometry(m_variante.scrollVertLinks + dx, 120, 16, 280 + dy);
    m_scrollHori->setGeometry(0, 399 + dy, 810 + dx, 17);
    m_trennlinie->setGeometry(0, 119, 826 + dx, 1);
}

int StufenGraph::MaxWidth() const
{
    return maximumWidth();
}

// The window and its content area share a width; only the height loses the menu bar.
int StufenGraph::MaxHeight() const
{
    return maximumHeight() - MenueHoehe();
}

// --- counting ----------------------------------------------------------------

void StufenGraph::Aktualisiere()
{
    m_inArbeit->show();
    // BerechneGraphik blocks the event loop until the count ends, so the bar is painted at once
    // rather than waiting for an update.
    if (m_inArbeit->isVisible())
        m_inArbeit->repaint();
    m_anzeige->setCursor(DialogHilfsroutinen::WarteCursorSet(m_warteCursorTimer));
    BerechneGraphik();
}

void StufenGraph::BerechneGraphik()
{
    // The rows are taken before counting, so DimAktualisiere hides the note, disables Update and
    // enables Close.
    m_letzt = AktuellePositionen();
    DimAktualisiere();

    const QDate heute = Clock::today();
    const bool jaehrlich = GraphRechnung::IstJaehrlich(m_ansicht->currentIndex());
    // Without a database the chart gets these values, with only the view and the date set.
    GraphWerte werte;
    werte.jaehrlich = jaehrlich;
    werte.stand = heute;
    if (Database *db = GlobaleDaten::Datenbank.get()) {
        bool ok = false;
        werte = LeseGraphWerte(*db, m_variante.stufe, Filter(), jaehrlich, heute, &ok);
        // A failed read is logged, and what LeseGraphWerte returned is still used.
        if (!ok)
            Debug::DBErrorDebug(*db);
    }
    m_graph.SetzeWerte(werte);

    // The bar must be hidden before Zeichnen, which otherwise takes the count as still running and
    // clears the canvas.
    m_inArbeit->hide();
    DialogHilfsroutinen::ZeigeCursor(m_anzeige, DialogHilfsroutinen::WarteCursorReset(m_warteCursorTimer));
    Zeichnen();
}

StufenGraph::Positionen StufenGraph::AktuellePositionen() const
{
    Positionen p{};
    p[0] = m_ansicht->currentIndex();
    p[1] = m_art->currentIndex();
    p[2] = m_ersteller->currentIndex();
    for (int i = 0; i < 3; ++i)
        p[std::size_t(3 + i)] = m_stufen[std::size_t(i)] ? m_stufen[std::size_t(i)]->currentIndex() : 0;
    for (int i = 0; i < 5; ++i)
        p[std::size_t(6 + i)] = m_kategorie[std::size_t(i)]->currentIndex();
    return p;
}

ListenFilter StufenGraph::Filter() const
{
    return Hilfsroutinen::FilterAusPopups(*m_art, *m_ersteller, m_stufen, *m_kaskade);
}

void StufenGraph::DimAktualisiere()
{
    // Any pop-up row that differs from the counted ones marks the chart out of date; choosing
    // those rows again clears the mark.
    const bool veraltet = AktuellePositionen() != m_letzt;
    m_schliessen->setEnabled(!veraltet);
    m_aktualisieren->setEnabled(veraltet);
    m_hinweis->setVisible(veraltet);
}

// --- drawing -----------------------------------------------------------------

bool StufenGraph::Zaehlt() const
{
    // isHidden reflects only the bar's own show and hide, so the answer holds even while the
    // window itself is not shown.
    return !m_inArbeit->isHidden();
}

void StufenGraph::Zeichnen()
{
    if (Zaehlt()) {
        m_scrollHori->setMaximum(0);
        m_scrollHori->setValue(0);
        m_scrollVert->setMaximum(0);
        m_scrollVert->setValue(0);
        m_anzeige->update();
        return;
    }
    // Example for the size limits below: a chart 1,200 wide allows a window 1,215 wide, while one
    // 600 wide still allows 825, the minimum width. The content height is capped at 435, canvas
    // top 120 plus 315.
    m_graphikBreite = GraphRechnung::GraphikBreite(m_graph.GraphikAnzahl, 1.0);
    setMaximumSize(std::max(minimumWidth(), m_graphikBreite + 15), m_anzeige->y() + 315 + MenueHoehe());
    // Example: a chart 1,200 wide on a canvas 985 wide scrolls 215 pixels; a chart narrower than
    // the canvas does not scroll.
    m_scrollHori->setMaximum(std::max(m_graphikBreite - m_anzeige->width(), 0));
    m_scrollVert->setMaximum(std::max(GraphZeichnung::Hoehe - m_anzeige->height(), 0));
    // The note follows the Update button, so every redraw shows it exactly while the chart is out
    // of date, also after Scrollt hid it.
    m_hinweis->setVisible(m_aktualisieren->isEnabled());
    m_anzeige->update();
}

void StufenGraph::MaleAnzeige(QPainter &g)
{
    // The global white is used when set, plain white otherwise; while a count runs the canvas
    // stays blank.
    g.fillRect(m_anzeige->rect(), GlobaleDaten::Weiss.isValid() ? GlobaleDaten::Weiss : QColor(Qt::white));
    if (Zaehlt())
        return;
    // The period labels follow the view pop-up as currently chosen (JaehrlichAnzeigen), at scale 1
    // and the scroll bars' offsets.
    ZeichneGraphik(m_graph.GraphikAnzahl, JaehrlichAnzeigen(), g, m_scrollHori->value(), m_scrollVert->value(), 1.0);
}

void StufenGraph::Scrollt()
{
    m_hinweis->hide();
    Zeichnen();
}

bool StufenGraph::JaehrlichAnzeigen() const
{
    return GraphRechnung::IstJaehrlich(m_ansicht->currentIndex());
}

void StufenGraph::NeuZeichnen()
{
    // Only schedules a repaint of the canvas; the size limits and scroll ranges stay as the last
    // Zeichnen left them.
    m_anzeige->update();
}

// --- stored choices ----------------------------------------------------------

TagPopup *StufenGraph::StufenPopup(int stufe) const
{
    return m_stufen[std::size_t(stufe)];
}

void StufenGraph::LadeWerte()
{
    const QString key = FensterKey();
    FensterRoutinen::GetFensterWert(key, kNummerAnsicht, m_ansicht, m_ansicht->currentIndex());
    FensterRoutinen::GetFensterWert(key, kNummerArt, m_art, m_art->currentIndex());
    FensterRoutinen::GetFensterWert(key, kNummerErsteller, m_ersteller, m_ersteller->currentIndex());
    for (const GraphVariante::StufenFilter &s : m_variante.stufenFilter) {
        // Only stages the variant lists are visited, and ErstelleControls made a pop-up for each
        // of those, so p is set.
        TagPopup *p = StufenPopup(s.stufe);
        FensterRoutinen::GetFensterWert(key, s.nummer, p, p->currentIndex());
    }
    // The category levels are read from number kNummerKategorie onward.
    FensterRoutinen::GetKaskadenWerte(key, kNummerKategorie, m_kaskade);
}

void StufenGraph::SpeichereWerte()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    // Without preferences nothing is stored.
    if (!v)
        return;
    const QString key = FensterKey();
    // Each choice is stored as the decimal text of its row index.
    v->SetFensterWert(key, kNummerAnsicht, QString::number(m_ansicht->currentIndex()));
    v->SetFensterWert(key, kNummerArt, QString::number(m_art->currentIndex()));
    v->SetFensterWert(key, kNummerErsteller, QString::number(m_ersteller->currentIndex()));
    for (const GraphVariante::StufenFilter &s : m_variante.stufenFilter)
        v->SetFensterWert(key, s.nummer, QString::number(StufenPopup(s.stufe)->currentIndex()));
    FensterRoutinen::SetKaskadenWerte(key, kNummerKategorie, m_kaskade);
}

// --- window events and menu --------------------------------------------------

void StufenGraph::closeEvent(QCloseEvent *event)
{
    FensterRoutinen::SpeichereFensterInfo(this, FensterKey());
    SpeichereWerte();
    // The timer stops so that no wait-cursor step runs on a closing window.
    m_warteCursorTimer->stop();
    // Resizes during teardown must no longer place controls or draw.
    m_inhalt->beiGroesse = nullptr;
    event->accept();
    // The window stays alive until its deferred deletion; the flag lets Vorhanden treat it as
    // gone.
    m_geschlossen = true;
}

void StufenGraph::changeEvent(QEvent *event)
{
    Graphiken::changeEvent(event);
    // Each time the window becomes active, the out-of-date state is worked out again from the
    // pop-ups.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        DimAktualisiere();
}

void StufenGraph::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Return and Enter count only while the chart is out of date, and Escape closes only while it
    // is current; every other key goes to the base class.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_aktualisieren->isEnabled())
        m_aktualisieren->click();
    else if (k == Qt::Key_Escape && m_schliessen->isEnabled())
        m_schliessen->click();
    else
        Graphiken::keyPressEvent(event);
}

