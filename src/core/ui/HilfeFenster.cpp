/*
 * Shows the help engine's pages in a help window: a contents tree, an index filtered as the user
 * types and, when the engine allows, a full-text search, beside a browser that loads pages through
 * HilfeDokument. Opening a page from the trees, lists or home button ends in ZeigeSeite.
 * ZeigeSeite sets the words to highlight and a flag telling the sourceChanged handler the
 * navigation is the window's own, so link and history navigation clears the highlights. The
 * window's geometry is written to UniHelpGlobals when it closes or loses activation, and is
 * applied when a hidden window is shown. Hilfe::Befehl creates the engine once; Hilfe::Starten
 * resolves the page and gives the engine zeigeImFenster as its display, which reuses the window
 * kept in g_offen.
 */
#include "HilfeFenster.h"

#include "HauptMenue.h"
#include "core/GlobaleDaten.h"
#include "core/help/HilfeDokument.h"
#include "core/help/UniHelpEngine.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QTabBar>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The window currently alive. It is set at the end of the constructor and cleared only by that
// same window's destructor, so a newer window replaces it.
HilfeFenster *g_offen = nullptr;

// Item data roles: the page a row links to, the search words to mark on that page, and whether a
// contents row is a chapter.
const int kVerweisRolle = Qt::UserRole + 1;
const int kWoerterRolle = Qt::UserRole + 2;
const int kKapitelRolle = Qt::UserRole + 3;

// The pictures the engine names: a closed and an open blue book for a
// chapter, a white sheet for a page.
QIcon bild(const QString &name)
{
    // Each picture is drawn once per name and kept for the rest of the program.
    static QHash<QString, QIcon> bilder;
    const auto gefunden = bilder.constFind(name);
    if (gefunden != bilder.constEnd())
        return *gefunden;

    // Drawn at the size the views show, so no view has to scale it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes below are drawn in a 32-unit space halved onto 16 pixels; for example, the closed
    // book's body from x 7 to 26 covers pixels 3.5 to 13.
    p.scale(0.5, 0.5);
    const QColor blau(40, 90, 190), hell(120, 160, 230), rand(20, 40, 90);
    // Any name other than the two books draws the page sheet.
    if (name == QLatin1String("bookblue")) {
        p.setPen(QPen(rand, 1.5));
        p.setBrush(blau);
        p.drawRoundedRect(QRectF(7, 3, 19, 26), 2, 2);
        p.setBrush(rand);
        p.drawRect(QRectF(7, 3, 4, 26));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(14, 10), QPointF(23, 10));
    } else if (name == QLatin1String("bookblueopen")) {
        p.setPen(QPen(rand, 1.5));
        p.setBrush(hell);
        p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(3, 5), QPointF(3, 26), QPointF(16, 29)}));
        p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(29, 5), QPointF(29, 26), QPointF(16, 29)}));
        p.setPen(QPen(blau, 1.2));
        for (int y = 12; y <= 22; y += 5) {
            p.drawLine(QPointF(6, y - 1), QPointF(13, y + 1));
            p.drawLine(QPointF(19, y + 1), QPointF(26, y - 1));
        }
    } else {
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(20, 3), QPointF(26, 9), QPointF(26, 29), QPointF(7, 29)}));
        p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        for (int y = 14; y <= 24; y += 5)
            p.drawLine(QPointF(10, y), QPointF(23, y));
    }
    p.end();
    const QIcon icon(pixmap);
    bilder.insert(name, icon);
    return icon;
}

// The page view: every page is read as HTML, whatever its name, and
// everything it loads passes through its document's loader (HilfeDokument):
// only files of the help folder, within the bounds of HilfeSeite.
class SeitenAnzeige : public QTextBrowser
{
public:
    // The loader's lambda captures the engine by reference and asks for the help folder on each
    // load, so the engine must outlive this view.
    explicit SeitenAnzeige(const UniHelpEngine &engine)
        : m_dokument(new HilfeDokument([&engine] { return engine.HelpFolder(); }, this))
    {
        setDocument(m_dokument);
    }

protected:
    // Whatever type the browser would infer from the name, the source is set as HTML.
    void doSetSource(const QUrl &name, QTextDocument::ResourceType) override
    {
        QTextBrowser::doSetSource(name, QTextDocument::HtmlResource);
    }

public:
    // The page itself, which the browser loads on its own: through the
    // document's loader too.
    QVariant loadResource(int typ, const QUrl &name) override { return m_dokument->Lade(typ, name); }

private:
    HilfeDokument *m_dokument;
};

// The most places a page marks for the words searched.
constexpr int kMaxHervorhebungen = 500;

// Splits at the first '#': "a.html#b" becomes a file URL for "a.html" with fragment "b"; without
// '#' the whole text is the path.
QUrl seitenUrl(const QString &seitenDatei)
{
    const int anker = seitenDatei.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(anker < 0 ? seitenDatei : seitenDatei.left(anker));
    if (anker >= 0)
        url.setFragment(seitenDatei.mid(anker + 1));
    return url;
}

// Builds rows recursively, appending an item's children before the item joins its parent. Chapters
// get the engine's category picture and pages its page picture.
void fuelleInhalt(QStandardItem *eltern, const QList<HilfeInhalt::Eintrag> &eintraege, const UniHelpEngine &engine)
{
    for (const HilfeInhalt::Eintrag &e : eintraege) {
        auto *item = new QStandardItem(bild(e.kapitel ? engine.IconCategory : engine.IconPage), e.titel);
        item->setEditable(false);
        item->setData(e.datei, kVerweisRolle);
        item->setData(e.kapitel, kKapitelRolle);
        fuelleInhalt(item, e.kinder, engine);
        eltern->appendRow(item);
    }
}

} // namespace

// The engine is kept by reference and must outlive the window.
HilfeFenster::HilfeFenster(UniHelpEngine &engine, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine)
{
    setObjectName(QStringLiteral("HilfeFenster"));
    setWindowTitle(engine.HelpTitle);
    setMinimumSize(320, 200);

    m_zurueck = new QToolButton(this);
    m_zurueck->setObjectName(QStringLiteral("Zurueck"));
    m_zurueck->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_zurueck->setToolTip(tr("Back"));
    m_vorwaerts = new QToolButton(this);
    m_vorwaerts->setObjectName(QStringLiteral("Vorwaerts"));
    m_vorwaerts->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_vorwaerts->setToolTip(tr("Forward"));
    m_startseite = new QToolButton(this);
    m_startseite->setObjectName(QStringLiteral("Startseite"));
    m_startseite->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_startseite->setToolTip(tr("Home"));
    auto *leiste = new QHBoxLayout;
    leiste->setContentsMargins(0, 0, 0, 0);
    leiste->addWidget(m_zurueck);
    leiste->addWidget(m_vorwaerts);
    leiste->addWidget(m_startseite);
    leiste->addStretch();

    // Contents.
    m_inhaltModell = new QStandardItemModel(this);
    // Views created without a parent get one when placed into the tabs and the splitter.
    m_inhalt = new QTreeView;
    m_inhalt->setObjectName(QStringLiteral("Inhalt"));
    m_inhalt->setModel(m_inhaltModell);
    m_inhalt->header()->hide();
    m_inhalt->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Index.
    m_indexModell = new QStandardItemModel(this);
    // The index list shows the proxy, so OeffneVerweis receives proxy indexes; their data() reads
    // through to the source rows.
    m_indexFilter = new QSortFilterProxyModel(this);
    m_indexFilter->setSourceModel(m_indexModell);
    m_indexFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_indexFeld = new QLineEdit;
    m_indexFeld->setObjectName(QStringLiteral("IndexFeld"));
    m_indexFeld->setPlaceholderText(tr("Type a word"));
    m_indexListe = new QListView;
    m_indexListe->setObjectName(QStringLiteral("IndexListe"));
    m_indexListe->setModel(m_indexFilter);
    m_indexListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *indexSeite = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexSeite);
    indexLayout->addWidget(m_indexFeld);
    indexLayout->addWidget(m_indexListe);

    // Search.
    m_ergebnisModell = new QStandardItemModel(this);
    m_suchFeld = new QLineEdit;
    m_suchFeld->setObjectName(QStringLiteral("SuchText"));
    m_suchen = new QPushButton(tr("Search"));
    m_suchen->setObjectName(QStringLiteral("Suchen"));
    m_ergebnisse = new QListView;
    m_ergebnisse->setObjectName(QStringLiteral("SuchErgebnis"));
    m_ergebnisse->setModel(m_ergebnisModell);
    m_ergebnisse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *suchSeite = new QWidget;
    auto *suchLayout = new QVBoxLayout(suchSeite);
    auto *suchZeile = new QHBoxLayout;
    suchZeile->addWidget(m_suchFeld);
    suchZeile->addWidget(m_suchen);
    suchLayout->addLayout(suchZeile);
    suchLayout->addWidget(m_ergebnisse);

    m_reiter = new QTabWidget;
    m_reiter->setObjectName(QStringLiteral("Navigation"));
    // Tabs neither scroll nor shorten their labels.
    m_reiter->tabBar()->setUsesScrollButtons(false);
    m_reiter->tabBar()->setElideMode(Qt::ElideNone);
    m_reiter->addTab(m_inhalt, tr("Contents"));
    m_reiter->addTab(indexSeite, tr("Index"));
    if (engine.UseFullTextSearch)
        m_reiter->addTab(suchSeite, tr("Search"));
    else
        delete suchSeite;

    m_seite = new SeitenAnzeige(engine);
    m_seite->setObjectName(QStringLiteral("Seite"));
    // Links to outside pages are handed to the desktop's handler instead of being loaded in the
    // viewer.
    m_seite->setOpenExternalLinks(true);
    QFont schrift;
    // The engine's font first, with its alternative font as fallback family.
    schrift.setFamilies({engine.FontName, engine.AltFont});
    schrift.setPointSize(engine.FontSize);
    m_seite->document()->setDefaultFont(schrift);

    auto *teiler = new QSplitter(Qt::Horizontal);
    teiler->addWidget(m_reiter);
    teiler->addWidget(m_seite);
    teiler->setStretchFactor(0, 0);
    teiler->setStretchFactor(1, 1);
    // Starts 230 and 370 pixels wide; with stretch 0 the navigation keeps its width while the page
    // side takes any resize.
    teiler->setSizes({230, 370});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The window gets its own bar from the shared definition; its Close item is bound to closing
    // this window, and that handler returns true.
    layout->setMenuBar(HauptMenue::Get().ErstelleMenuBar(this));
    BindeMenue({{Befehl::AblageSchliessen, [this] { close(); return true; }}});
    layout->addLayout(leiste);
    layout->addWidget(teiler, 1);

    BaueInhalt();
    BaueIndex();

    // Both history buttons start disabled and then follow the browser's availability signals.
    m_zurueck->setEnabled(false);
    m_vorwaerts->setEnabled(false);
    connect(m_seite, &QTextBrowser::backwardAvailable, m_zurueck, &QWidget::setEnabled);
    connect(m_seite, &QTextBrowser::forwardAvailable, m_vorwaerts, &QWidget::setEnabled);
    connect(m_zurueck, &QToolButton::clicked, m_seite, &QTextBrowser::backward);
    connect(m_vorwaerts, &QToolButton::clicked, m_seite, &QTextBrowser::forward);
    connect(m_startseite, &QToolButton::clicked, this,
            [this] { ZeigeSeite(m_engine.SeitenPfad(m_engine.HomePage)); });
    connect(m_seite, &QTextBrowser::sourceChanged, this, [this] {
        // A page reached by a link or the history shows no search words.
        if (!m_eigeneNavigation)
            m_hervorheben.clear();
        Hervorheben();
    });
    connect(m_inhalt, &QTreeView::clicked, this, &HilfeFenster::OeffneVerweis);
    connect(m_inhalt, &QTreeView::activated, this, &HilfeFenster::OeffneVerweis);
    // expandAll() reports pages too: only a chapter changes its picture.
    connect(m_inhalt, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (i.data(kKapitelRolle).toBool())
            m_inhaltModell->itemFromIndex(i)->setIcon(bild(m_engine.IconCategoryOpen));
    });
    connect(m_inhalt, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (i.data(kKapitelRolle).toBool())
            m_inhaltModell->itemFromIndex(i)->setIcon(bild(m_engine.IconCategory));
    });
    // Fixed-string filtering, case-insensitive as set above: typing "pri" keeps every term
    // containing "pri" anywhere.
    connect(m_indexFeld, &QLineEdit::textChanged, m_indexFilter, [this](const QString &text) {
        m_indexFilter->setFilterFixedString(text);
    });
    // Enter opens the first row the filter leaves, if there is one.
    connect(m_indexFeld, &QLineEdit::returnPressed, this, [this] {
        if (m_indexFilter->rowCount() > 0)
            OeffneVerweis(m_indexFilter->index(0, 0));
    });
    connect(m_indexListe, &QListView::clicked, this, &HilfeFenster::OeffneVerweis);
    connect(m_indexListe, &QListView::activated, this, &HilfeFenster::OeffneVerweis);
    connect(m_suchen, &QPushButton::clicked, this, &HilfeFenster::Suche);
    connect(m_suchFeld, &QLineEdit::returnPressed, this, &HilfeFenster::Suche);
    connect(m_ergebnisse, &QListView::clicked, this, &HilfeFenster::OeffneVerweis);
    connect(m_ergebnisse, &QListView::activated, this, &HilfeFenster::OeffneVerweis);

    g_offen = this;
}

HilfeFenster::~HilfeFenster()
{
    // Only clears the pointer when it still names this window.
    if (g_offen == this)
        g_offen = nullptr;
}

HilfeFenster *HilfeFenster::Offen()
{
    return g_offen;
}

void HilfeFenster::BaueInhalt()
{
    // Cleared first so that building again does not duplicate rows.
    m_inhaltModell->clear();
    fuelleInhalt(m_inhaltModell->invisibleRootItem(), m_engine.Inhalt(), m_engine);
}

void HilfeFenster::BaueIndex()
{
    m_indexModell->clear();
    for (const HilfeInhalt::IndexEintrag &e : m_engine.Index()) {
        auto *item = new QStandardItem(e.begriff);
        item->setData(e.datei, kVerweisRolle);
        m_indexModell->appendRow(item);
    }
}

// The words split by HilfeSuche::Woerter are stored on each hit row, so opening a hit highlights
// them. A search with words but no hits shows one disabled "Nothing found." row; a search with no
// words shows no row at all.
void HilfeFenster::Suche()
{
    m_ergebnisModell->clear();
    m_letzteSuche = HilfeSuche::Woerter(m_suchFeld->text());
    const QList<HilfeSuche::Treffer> treffer = m_engine.Suche(m_suchFeld->text());
    for (const HilfeSuche::Treffer &t : treffer) {
        auto *item = new QStandardItem(bild(m_engine.IconPage), t.titel);
        item->setData(t.datei, kVerweisRolle);
        item->setData(m_letzteSuche, kWoerterRolle);
        m_ergebnisModell->appendRow(item);
    }
    if (treffer.isEmpty() && !m_letzteSuche.isEmpty()) {
        auto *item = new QStandardItem(tr("Nothing found."));
        item->setEnabled(false);
        m_ergebnisModell->appendRow(item);
    }
}

// Serves rows of all three lists. Rows without a link, like the "Nothing found." row, and links
// the engine maps to no path are ignored. Everything from the first '#' of the link is appended to
// the resolved path.
void HilfeFenster::OeffneVerweis(const QModelIndex &index)
{
    const QString verweis = index.data(kVerweisRolle).toString();
    if (verweis.isEmpty())
        return;
    const QString pfad = m_engine.SeitenPfad(verweis);
    if (pfad.isEmpty())
        return;
    const int anker = verweis.indexOf(QLatin1Char('#'));
    ZeigeSeite(anker < 0 ? pfad : pfad + verweis.mid(anker), index.data(kWoerterRolle).toStringList());
}

// The flag is true only around setSource, so the sourceChanged handler keeps the words passed
// here. When the URL is already shown, the page is reloaded first and then set again. Hervorheben
// runs once more afterwards with the words just set.
void HilfeFenster::ZeigeSeite(const QString &seitenDatei, const QStringList &hervorheben)
{
    if (seitenDatei.isEmpty())
        return;
    m_hervorheben = hervorheben;
    m_eigeneNavigation = true;
    const QUrl url = seitenUrl(seitenDatei);
    if (m_seite->source() == url)
        m_seite->reload();
    m_seite->setSource(url);
    m_eigeneNavigation = false;
    Hervorheben();
}

// QTextDocument::find without flags matches regardless of case. Marks stop at kMaxHervorhebungen
// for all words together, so once 500 are collected, later words add none. With highlights off in
// the engine, or no words, the empty list removes earlier marks.
void HilfeFenster::Hervorheben()
{
    QList<QTextEdit::ExtraSelection> auswahl;
    if (m_engine.ShowSearchHighlights) {
        QTextCharFormat format;
        format.setBackground(QColor(255, 235, 90));
        QTextDocument *doc = m_seite->document();
        for (const QString &wort : std::as_const(m_hervorheben)) {
            QTextCursor c = doc->find(wort);
            while (!c.isNull() && auswahl.size() < kMaxHervorhebungen) {
                auswahl.append({c, format});
                c = doc->find(wort, c);
            }
        }
    }
    m_seite->setExtraSelections(auswahl);
}

// Copies the window's geometry into the UniHelpGlobals fields, then has them saved.
void HilfeFenster::MerkePosition()
{
    const QRect r = geometry();
    UniHelpGlobals::UHelpLeft = r.left();
    UniHelpGlobals::UHelpTop = r.top();
    UniHelpGlobals::UHelpWidth = r.width();
    UniHelpGlobals::UHelpHeight = r.height();
    UniHelpGlobals::SpeicherePosition();
}

void HilfeFenster::closeEvent(QCloseEvent *event)
{
    MerkePosition();
    QWidget::closeEvent(event);
}

void HilfeFenster::changeEvent(QEvent *event)
{
    // Saves when the visible window loses activation, so the stored position follows the window
    // while it stays open.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        MerkePosition();
    QWidget::changeEvent(event);
}

// --- the command ------------------------------------------------------------------

namespace {

// Reuses the open window, or creates one that deletes itself when closed; its destructor then
// clears g_offen.
void zeigeImFenster(UniHelpEngine &engine, const QString &seitenDatei)
{
    HilfeFenster *fenster = HilfeFenster::Offen();
    if (!fenster) {
        fenster = new HilfeFenster(engine);
        fenster->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A hidden window takes the stored geometry, loaded once on first need, unless the engine's
    // AutoSet is on.
    if (!fenster->isVisible() && !engine.AutoSet) {
        if (!UniHelpGlobals::PositionGeladen())
            UniHelpGlobals::LadePosition();
        fenster->setGeometry(UniHelpGlobals::UHelpLeft, UniHelpGlobals::UHelpTop, UniHelpGlobals::UHelpWidth,
                             UniHelpGlobals::UHelpHeight);
    }
    // Over a modal dialog (whose bar offers Help) a plain window would be
    // blocked until the dialog closes: the viewer is then modal itself, in
    // front of the dialog, for as long as it is open.
    QWidget *modal = QApplication::activeModalWidget();
    // A modal widget that is the help window itself does not count, so the viewer becomes
    // non-modal again once no other modal window is active.
    const Qt::WindowModality art = modal && modal != fenster ? Qt::ApplicationModal : Qt::NonModal;
    if (fenster->windowModality() != art) {
        fenster->hide(); // modality changes only while the window is hidden
        fenster->setWindowModality(art);
    }
    fenster->ZeigeSeite(seitenDatei);
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
}

} // namespace

namespace Hilfe {

// Creates the engine once, under a progress indicator, and only when help is available; without an
// engine it returns quietly.
void Befehl()
{
    if (GlobaleDaten::HelpAvailable && !UniHelpGlobals::UniHelp) {
        Fortschritt::Scope fortschritt(QStringLiteral("Initilize Help..."), 0);
        UniHelpGlobals::UniHelp = std::make_unique<UniHelpEngine>();
    }
    if (!UniHelpGlobals::UniHelp)
        return;
    Starten(QStringLiteral("001-Einleitung.html"));
}

// When the help folder is empty, unpacking the volume is tried again. A page that still maps to no
// path shows a message naming the volume. Otherwise zeigeImFenster is registered as the engine's
// display before Run is given the path.
void Starten(const QString &seite)
{
    UniHelpEngine *engine = UniHelpGlobals::UniHelp.get();
    if (!engine)
        return;
    if (engine->HelpFolder().isEmpty()) {
        // The volume could not be unpacked before; try again.
        Fortschritt::Scope fortschritt(QStringLiteral("Initilize Help..."), 0);
        engine->VVInitialize(HilfeVolumeName());
    }
    const QString pfad = engine->SeitenPfad(seite);
    if (pfad.isEmpty()) {
        Prompts::get().message(QStringLiteral("The help could not be opened: the help file \"")
                               + HilfeVolumeName() + QStringLiteral("\" beside the program cannot be read."));
        return;
    }
    UniHelpEngine::SetzeAnzeige(zeigeImFenster);
    engine->Run(pfad);
}

} // namespace Hilfe
