/*
 * Builds the single main window of the project list and wires its parts together: a filter block
 * on top, the list with a red "Please update" label floating over its rows, the item buttons with
 * a pop-up menu for setting stage dates, and a busy bar with the Update button placed in the
 * filter's first row. The constructor creates every widget, connects filter changes to the
 * stale-state check and list events to the handlers in ProjekteBefehle.cpp, then calls Oeffne,
 * which restores the saved window state and runs the first build. A file-wide guarded pointer is
 * shared by Instanz, Vorhanden and closeEvent, which saves the window's state and clears it.
 */
#include "Projekte.h"

#include "ProjektFilter.h"
#include "projectlist/ProjektListe.h"
#include "projectlist/ProjektSortierung.h"

#include "core/GlobaleDaten.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "util/ProgrammEnde.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// QPointer turns null when the window is deleted (it has WA_DeleteOnClose), so after a close
// Instanz builds a fresh window instead of returning a dangling one.
QPointer<Projekte> g_fenster;

// Also the window's object name; every saved value (place, column widths as value 1, filter
// positions) is stored and loaded under it.
const QString kKey = QStringLiteral("Projekte");

QPushButton *Knopf(QWidget *parent, const QString &name, const QString &text)
{
    auto *k = new QPushButton(text, parent);
    k->setObjectName(name);
    k->setAutoDefault(false);
    k->setMinimumWidth(80);
    return k;
}

} // namespace

// Only the first call, or the first after a close, creates and shows the window; later calls
// return the open one without showing it again.
Projekte *Projekte::Instanz()
{
    if (!g_fenster) {
        g_fenster = new Projekte;
        g_fenster->show();
    }
    return g_fenster;
}

Projekte *Projekte::Vorhanden()
{
    return g_fenster;
}

Projekte::Projekte()
{
    setObjectName(kKey);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Projects"));
    HauptMenue::Get().Installiere(this);
    BindeMenueBefehle();
    // The lambda reads m_liste through this when the menu is opened, so it uses the list created
    // further down.
    m_kontextMenue = [this](bool e, bool a, bool l, bool k) { return CMRoutinen::CMListe(e, a, l, k, m_liste); };

    auto *inhalt = new QWidget(this);
    auto *spalte = new QVBoxLayout(inhalt);
    spalte->setContentsMargins(20, 18, 20, 20);
    spalte->setSpacing(10);

    m_filter = new ProjektFilter(inhalt);
    m_inArbeit = new QProgressBar(inhalt);
    m_inArbeit->setObjectName(QStringLiteral("InArbeit"));
    // A range of 0 to 0 makes the bar an endless busy indicator rather than a percentage.
    m_inArbeit->setRange(0, 0);
    m_inArbeit->setTextVisible(false);
    m_inArbeit->setFixedSize(40, 16);
    // Aktualisiere shows it when a build starts and ErstelleListe hides it at the end.
    m_inArbeit->hide();
    m_aktualisieren = Knopf(inhalt, QStringLiteral("Aktualisieren"), QStringLiteral("Update"));
    m_aktualisieren->setMinimumWidth(105);
    m_filter->ErsteZeile()->addWidget(m_inArbeit);
    m_filter->ErsteZeile()->addSpacing(4);
    m_filter->ErsteZeile()->addWidget(m_aktualisieren);
    spalte->addWidget(m_filter);

    m_liste = new dclistbox(inhalt);
    m_liste->setObjectName(QStringLiteral("Hauptliste"));
    m_liste->SetzeSpalten(ProjektListe::Ueberschriften());
    m_liste->SetSortOrdnung(ProjektSortierung::Ordnung);
    // Stays disabled until DimAktualisiere finds the filters current after a build.
    m_liste->setEnabled(false);
    spalte->addWidget(m_liste, 1);

    // The label is a child of the content widget but not in any layout, so it can lie over the
    // list; PlatziereHinweis gives it its size.
    m_hinweis = new QLabel(QStringLiteral("Please update"), inhalt);
    m_hinweis->setObjectName(QStringLiteral("Hinweis"));
    m_hinweis->setAlignment(Qt::AlignCenter);
    m_hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = m_hinweis->font();
    f.setPointSize(36);
    m_hinweis->setFont(f);
    m_hinweis->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    // The filter sees the list's resize, move and show events, so the label follows the list's
    // geometry.
    m_liste->installEventFilter(this);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(20);
    m_einfuegen = Knopf(inhalt, QStringLiteral("Einfuegen"), QStringLiteral("Insert"));
    m_aendern = Knopf(inhalt, QStringLiteral("Aendern"), QStringLiteral("Change"));
    m_loeschen = Knopf(inhalt, QStringLiteral("Loeschen"), QStringLiteral("Delete"));
    m_kopieren = Knopf(inhalt, QStringLiteral("Kopieren"), QStringLiteral("Copy"));
    m_datumSetzen = new QToolButton(inhalt);
    m_datumSetzen->setObjectName(QStringLiteral("DatumSetzen"));
    m_datumSetzen->setText(QStringLiteral("Set"));
    m_datumSetzen->setPopupMode(QToolButton::InstantPopup);
    m_datumSetzen->setMinimumWidth(80);
    auto *setzenMenue = new QMenu(m_datumSetzen);
    setzenMenue->setObjectName(QStringLiteral("DatumSetzenMenue"));
    const QStringList stufen{QStringLiteral("Created"), QStringLiteral("Implemented"), QStringLiteral("Documented"),
                             QStringLiteral("Tested")};
    for (int i = 0; i < stufen.size(); ++i) {
        QAction *a = setzenMenue->addAction(stufen.at(i));
        a->setData(i);
        // SetzeDatum gets 0 for Created up to 3 for Tested, in the order of the list above.
        connect(a, &QAction::triggered, this, [this, i] { SetzeDatum(i); });
    }
    m_datumSetzen->setMenu(setzenMenue);
    for (QWidget *w : {static_cast<QWidget *>(m_einfuegen), static_cast<QWidget *>(m_aendern),
                       static_cast<QWidget *>(m_loeschen), static_cast<QWidget *>(m_kopieren),
                       static_cast<QWidget *>(m_datumSetzen)})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    spalte->addLayout(knoepfe);
    setCentralWidget(inhalt);

    m_warteCursorTimer = new QTimer(this);
    m_warteCursorTimer->setObjectName(QStringLiteral("WarteCursorTimer"));
    // The timer is handed to WarteCursorSet and WarteCursorReset around each build; each 200 ms
    // tick sets the list's cursor to the next wait frame.
    m_warteCursorTimer->setInterval(200);

    // Filters.
    connect(m_filter, &ProjektFilter::Geaendert, this, &Projekte::DimAktualisiere);
    connect(m_filter, &ProjektFilter::ErstellerAendern, this, &Projekte::ErstellerAendern);
    connect(m_aktualisieren, &QPushButton::clicked, this, &Projekte::Aktualisiere);
    connect(m_warteCursorTimer, &QTimer::timeout, this, [this] {
        m_liste->setCursor(DialogHilfsroutinen::WarteCursorNext());
    });

    // The list.
    connect(m_liste, &dclistbox::Change, this, &Projekte::DimButtons);
    connect(m_liste, &dclistbox::KeyDown, this, &Projekte::Hauptliste_KeyDown);
    // Row and column are ignored; only the swallow flag is set by the handler.
    connect(m_liste, &dclistbox::CellClick, this, [this](int, int, bool *v) { Hauptliste_CellClick(v); });
    connect(m_liste, &dclistbox::CMMclick, this, [this](int, int, bool *b) { Hauptliste_CMMclick(b); });
    connect(m_liste, &dclistbox::DoubleClick, this, &Projekte::Hauptliste_DoubleClick);

    // The item buttons.
    connect(m_einfuegen, &QPushButton::clicked, this, &Projekte::Einfuege);
    connect(m_aendern, &QPushButton::clicked, this, &Projekte::Aendere);
    connect(m_loeschen, &QPushButton::clicked, this, &Projekte::Loesche);
    connect(m_kopieren, &QPushButton::clicked, this, &Projekte::Kopiere);

    // Runs last, so every widget and connection the first build touches already exists.
    Oeffne();
}

// The opening: filters filled, place, widths and filter positions restored,
// then the first build.
void Projekte::Oeffne()
{
    // The pop-ups are filled before LadePositionen, so the stored positions land on existing rows.
    m_filter->FuelleErsteller();
    m_filter->FuelleKategorien();

    const int menue = menuBar() ? menuBar()->sizeHint().height() : 0;
    // The menu bar's height is added, so the list area keeps its size whether or not the window
    // carries a menu bar.
    setMinimumSize(732, 240 + menue);
    resize(732, 322 + menue);
    // Centring comes first; LadeFensterInfo then may replace it with a saved place.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    FensterRoutinen::LadeFensterInfo(this, kKey);
    // Lay the window out now, so the list has its width for the columns.
    if (layout())
        layout()->activate();
    if (centralWidget()->layout())
        centralWidget()->layout()->activate();
    // Column widths are applied only after the layouts have given the list its real width.
    FensterRoutinen::SetzeSpaltenWerte(kKey, 1, m_liste);

    m_filter->LadePositionen(kKey);
    // Marks the loaded positions as the built ones; ErstelleListe records them once more when it
    // starts.
    m_filter->MerkePositionen();
    m_findeInfo.clear();
    PlatziereHinweis();
    Aktualisiere();
}

QString Projekte::GetID(int zeile) const
{
    // For example, -1 (no current row from ListIndex) or a row at ListCount gives an empty string.
    if (zeile < 0 || zeile >= m_liste->ListCount())
        return QString();
    return m_liste->RowTag(zeile).toString();
}

int Projekte::GetListAnzahl() const
{
    return m_liste->ListCount();
}

void Projekte::SetzeKontextMenue(KontextMenue menue)
{
    m_kontextMenue = std::move(menue);
}

void Projekte::PlatziereHinweis()
{
    // Over the list's rows, below its heading row.
    QRect r = m_liste->geometry();
    // For example, a list at y 100 with a 24-pixel heading places the label from y 124 down to the
    // list's bottom; with a hidden heading it covers the whole list.
    const int kopf = m_liste->horizontalHeader()->isVisible() ? m_liste->horizontalHeader()->height() : 0;
    r.setTop(r.top() + kopf);
    m_hinweis->setGeometry(r);
    m_hinweis->raise();
}

bool Projekte::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_liste && (event->type() == QEvent::Resize || event->type() == QEvent::Move
                              || event->type() == QEvent::Show))
        PlatziereHinweis();
    // The base call lets the list's events go on as usual; the filter only watches them.
    return QMainWindow::eventFilter(objekt, event);
}

void Projekte::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // An edit window opened or closed elsewhere changes EditorOffen, so the buttons are reckoned
    // anew when this window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        DimButtons();
}

void Projekte::closeEvent(QCloseEvent *event)
{
    // Window place, column widths and filter positions are saved before the pointer is cleared.
    FensterRoutinen::SpeichereFensterInfo(this, kKey);
    FensterRoutinen::SetListenSpalten(kKey, 1, m_liste);
    m_filter->SpeicherePositionen(kKey);
    event->accept();
    if (g_fenster == this)
        g_fenster = nullptr;
    // The program ends once this close has been handled.
    if (GlobaleDaten::AutoBeenden)
        ProgrammBeenden(0);
}
