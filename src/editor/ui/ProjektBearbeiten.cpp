/*
 * Manages one project window in two modes. Insert mode (SetzeEinfuegen) draws a new ID and applies
 * category presets; change mode (SetzeAendern) loads a stored project by ID and shows the back and
 * forward buttons. The content widget holds category pop-ups run by a KategorieKaskade, type,
 * creator, title, a tab widget with the text and a DokuControl, and three date fields. Bottom-row
 * widgets are stored with their design positions, so Anordnen can shift them when the height
 * changes. m_bearbeitung records what was loaded and what the program itself filled, and LeseNach
 * catches up on what could not be read before.
 */
#include "ProjektBearbeiten.h"

#include "DokuControl.h"
#include "TippGrenze.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/HauptMenue.h"
#include "editor/Blaettern.h"
#include "projectlist/ui/Projekte.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"
#include "util/ui/Bilder.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using DialogHilfsroutinen::Beschriftung;

namespace {

// QPointer becomes null by itself when the window, deleted on close, is destroyed; a later Instanz
// then builds a new one.
QPointer<ProjektBearbeiten> g_fenster;
// Set through SetzeHauptliste; while null, Liste falls back to a ProjekteListe.
const Hauptliste *g_hauptliste = nullptr;

// The window's content in the design size; the height may change.
const int kBreite = 732;
// Design content height; Anordnen shifts widgets by the difference from it.
const int kHoehe = 490;
const int kMinHoehe = 350;

// The main window's list.
class ProjekteListe : public Hauptliste
{
public:
    // Without a Projekte window, the count is 0 and every ID is empty.
    int GetListAnzahl() const override
    {
        const Projekte *p = Projekte::Vorhanden();
        return p ? p->GetListAnzahl() : 0;
    }
    QString GetID(int zeile) const override
    {
        const Projekte *p = Projekte::Vorhanden();
        return p ? p->GetID(zeile) : QString();
    }
};

// The icon is 6 pixels smaller than the button each way, so 23×23 gives 17×17. NoFocus keeps these
// buttons out of the tab order.
QToolButton *bildKnopf(QWidget *eltern, const char *name, const QPixmap &bild, const QRect &platz)
{
    auto *k = new QToolButton(eltern);
    k->setObjectName(QLatin1String(name));
    k->setIcon(QIcon(bild));
    k->setIconSize(platz.size() - QSize(6, 6));
    k->setFocusPolicy(Qt::NoFocus);
    k->setGeometry(platz);
    return k;
}

} // namespace

// Creates the window on the first call or after the last one closed. Vorhanden never creates and
// may return null.
ProjektBearbeiten *ProjektBearbeiten::Instanz()
{
    if (!g_fenster)
        g_fenster = new ProjektBearbeiten;
    return g_fenster;
}

ProjektBearbeiten *ProjektBearbeiten::Vorhanden()
{
    return g_fenster;
}

void ProjektBearbeiten::SetzeHauptliste(const Hauptliste *liste)
{
    g_hauptliste = liste;
}

const Hauptliste &ProjektBearbeiten::Liste() const
{
    // One static fallback serves every call made while no list is set.
    static const ProjekteListe projekte;
    return g_hauptliste ? *g_hauptliste : projekte;
}

ProjektBearbeiten::ProjektBearbeiten()
{
    setObjectName(QStringLiteral("ProjektBearbeiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Insert Project"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::CustomizeWindowHint);
    HauptMenue::Get().Installiere(this);
    ErstelleControls();
    BindeMenue({
        {Befehl::AblageSchliessen, [this] { close(); return true; }},
        // Copy in the documents list copies its selected rows.
        {Befehl::EditCopy,
         [this] { return focusWidget() == m_dokumente->HauptListe() && m_dokumente->HauptListe()->EditCopy(); }},
    });

    // The menu bar sits above the content.
    const int menue = menuBar() ? menuBar()->sizeHint().height() : 0;
    // Measured after the menu is installed, so the content keeps its design height: a 22-pixel
    // menu gives 512. Width is fixed at 732, and only the height may change.
    setMinimumSize(kBreite, kMinHoehe + menue);
    setMaximumSize(kBreite, 32000);
    resize(kBreite, kHoehe + menue);
    // Centres the window on the primary screen's available area, when there is a screen.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }

    // Opening: the pop-ups are filled, every date counts as valid.
    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    // With every date valid, DimOK alone decides whether OK starts enabled.
    m_implementiertOK = m_dokumentiertOK = m_getestetOK = true;
    m_aendern = false;
    DimOK();
    m_ok->setDefault(true);
}

void ProjektBearbeiten::ErstelleControls()
{
    m_inhalt = new QWidget(this);
    m_inhalt->setObjectName(QStringLiteral("Inhalt"));
    setCentralWidget(m_inhalt);
    // The content's own Resize events reach eventFilter, which calls Anordnen.
    m_inhalt->installEventFilter(this);
    QWidget *w = m_inhalt;

    Beschriftung(w, "KategorieText", QStringLiteral("Category:"), QRect(20, 20, 73, 16));
    // Five category pop-ups, 125 pixels apart and 120 wide, all handed to the cascade.
    const int links[5] = {92, 217, 342, 467, 592};
    for (int i = 0; i < 5; ++i) {
        auto *p = new TagPopup(w);
        p->setObjectName(QStringLiteral("Kategorie%1").arg(i + 1));
        p->setGeometry(links[i], 18, 120, 20);
        m_kategorie[std::size_t(i)] = p;
    }
    m_kaskade = new KategorieKaskade(m_kategorie, KategorieKaskade::Art::Auswahl, this);
    connect(m_kaskade, &KategorieKaskade::AendernGewaehlt, this, &ProjektBearbeiten::Kategorie_AendernGewaehlt);

    Beschriftung(w, "ArtText", QStringLiteral("Type:"), QRect(20, 50, 38, 16));
    m_art = new TagPopup(w);
    m_art->setObjectName(QStringLiteral("Art"));
    // Art values are 1-based: Error is 1 and Function is 2, at pop-up index Art − 1 elsewhere.
    m_art->addRow(QStringLiteral("Error"), 1);
    m_art->addRow(QStringLiteral("Function"), 2);
    m_art->setCurrentIndex(0);
    m_art->setGeometry(60, 48, 118, 20);

    Beschriftung(w, "ErstellerText", QStringLiteral("Creator:"), QRect(202, 50, 60, 16));
    m_ersteller = new TagPopup(w);
    m_ersteller->setObjectName(QStringLiteral("Ersteller"));
    m_ersteller->setGeometry(271, 48, 150, 20);
    connect(m_ersteller, qOverload<int>(&QComboBox::activated), this, &ProjektBearbeiten::Ersteller_Change);

    Beschriftung(w, "ErstelltText", QStringLiteral("Created:"), QRect(447, 50, 60, 16));
    m_erstelltLabel = Beschriftung(w, "Erstellt", QString(), QRect(515, 50, 85, 16));

    Beschriftung(w, "TitelText", QStringLiteral("Title:"), QRect(20, 80, 38, 16));
    m_titel = new QLineEdit(w);
    m_titel->setObjectName(QStringLiteral("Titel"));
    m_titel->setGeometry(60, 77, 652, 22);
    TippGrenze::SetzeGrenze(m_titel, 250);

    m_hauptPanel = new QTabWidget(w);
    m_hauptPanel->setObjectName(QStringLiteral("HauptPanel"));
    m_hauptPanel->setGeometry(20, 110, 692, 288);
    auto *textSeite = new QWidget;
    auto *textLayout = new QVBoxLayout(textSeite);
    textLayout->setContentsMargins(10, 6, 10, 6);
    m_text = new QPlainTextEdit(textSeite);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setTabChangesFocus(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textLayout->addWidget(m_text);
    m_hauptPanel->addTab(textSeite, QStringLiteral("Text"));
    auto *dokuSeite = new QWidget;
    auto *dokuLayout = new QVBoxLayout(dokuSeite);
    dokuLayout->setContentsMargins(10, 6, 10, 0);
    m_dokumente = new DokuControl(dokuSeite);
    dokuLayout->addWidget(m_dokumente);
    m_hauptPanel->addTab(dokuSeite, QStringLiteral("Documents"));
    m_hauptPanel->setCurrentIndex(0);

    auto datumsFeld = [w](const char *name, const QRect &platz) {
        auto *f = new QLineEdit(w);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(platz);
        TippGrenze::SetzeGrenze(f, 10);
        return f;
    };
    const QPixmap kalender = Bilder::KalenderIcon();
    // Labels are stored with explicit design points; the controls below are stored with pos() as
    // just set.
    m_unten << qMakePair<QWidget *, QPoint>(
        Beschriftung(w, "ImplementiertText", QStringLiteral("Implemented:"), QRect(20, 413, 99, 16)), {20, 413});
    m_implementiert = datumsFeld("Implementiert", QRect(122, 410, 90, 22));
    m_implementiertKalender = bildKnopf(w, "ImplementiertKalender", kalender, QRect(218, 410, 23, 23));
    m_unten << qMakePair<QWidget *, QPoint>(
        Beschriftung(w, "DokumentiertText", QStringLiteral("Documented:"), QRect(271, 413, 99, 16)), {271, 413});
    m_dokumentiert = datumsFeld("Dokumentiert", QRect(373, 410, 90, 22));
    m_dokumentiertKalender = bildKnopf(w, "DokumentiertKalender", kalender, QRect(468, 410, 23, 23));
    m_unten << qMakePair<QWidget *, QPoint>(
        Beschriftung(w, "GetestetText", QStringLiteral("Tested:"), QRect(527, 413, 64, 16)), {527, 413});
    m_getestet = datumsFeld("Getestet", QRect(594, 410, 90, 22));
    m_getestetKalender = bildKnopf(w, "GetestetKalender", kalender, QRect(689, 410, 23, 23));

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), w);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setGeometry(522, 450, 90, 20);
    m_ok = new QPushButton(QStringLiteral("Insert"), w);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(632, 450, 80, 20);
    m_rueck = bildKnopf(w, "RueckButton", Bilder::LinksPfeilGross(), QRect(20, 444, 26, 26));
    m_vor = bildKnopf(w, "VorButton", Bilder::RechtsPfeilGross(), QRect(55, 444, 26, 26));

    // These positions are the baseline Anordnen adds the height difference to.
    for (QWidget *c : std::initializer_list<QWidget *>{m_implementiert, m_implementiertKalender, m_dokumentiert,
                                                       m_dokumentiertKalender, m_getestet, m_getestetKalender,
                                                       m_abbrechen, m_ok, m_rueck, m_vor})
        m_unten << qMakePair(c, c->pos());

    // Focus order: categories, type, title, text, dates, buttons, creator.
    QList<QWidget *> folge;
    for (TagPopup *p : m_kategorie)
        folge << p;
    folge << m_art << m_titel << m_hauptPanel << m_text << m_implementiert << m_dokumentiert << m_getestet
          << m_abbrechen << m_ok << m_ersteller;
    for (int i = 1; i < folge.size(); ++i)
        setTabOrder(folge.at(i - 1), folge.at(i));

    for (QWidget *f : std::initializer_list<QWidget *>{m_titel, m_text, m_implementiert, m_dokumentiert, m_getestet}) {
        f->installEventFilter(this);
        CMRoutinen::InstalliereEditMenue(f, true);
    }
    for (QLineEdit *f : {m_implementiert, m_dokumentiert, m_getestet}) {
        // Every edit of a date field checks the dates again and updates OK.
        connect(f, &QLineEdit::textChanged, this, [this] {
            DatumTesten();
            DimOK();
        });
    }
    connect(m_implementiertKalender, &QToolButton::clicked, this, [this] { Kalender_Action(Feld::Implementiert); });
    connect(m_dokumentiertKalender, &QToolButton::clicked, this, [this] { Kalender_Action(Feld::Dokumentiert); });
    connect(m_getestetKalender, &QToolButton::clicked, this, [this] { Kalender_Action(Feld::Getestet); });
    connect(m_abbrechen, &QPushButton::clicked, this, &ProjektBearbeiten::close);
    connect(m_ok, &QPushButton::clicked, this, &ProjektBearbeiten::OK_Action);
    connect(m_rueck, &QToolButton::clicked, this, &ProjektBearbeiten::WechselZurueck);
    connect(m_vor, &QToolButton::clicked, this, &ProjektBearbeiten::WechselVor);
    connect(m_dokumente->HauptListe(), &dclistbox::Change, this, [] { Menue::AktualisiereSpaeter(); });
    connect(m_dokumente->HauptListe(), &dclistbox::GotFocus, this, [] { Menue::AktualisiereSpaeter(); });

    // Page Up and Page Down step through the list whatever has the focus.
    for (QWidget *c : m_inhalt->findChildren<QWidget *>())
        c->installEventFilter(this);

    // The pop-ups fill themselves as the window opens.
    m_kaskade->ErstelleAlle();
    // Fills the creator pop-up.
    Hilfsroutinen::ErstellePopErstellerTexte(*m_ersteller, true);
}

void ProjektBearbeiten::Anordnen()
{
    // dh is the content height minus 490. At 590, dh is 100: the bottom row moves down 100 and the
    // tabs grow from 288 to 388. At the minimum of 350, dh is −140 and the tabs are 148 high.
    const int dh = m_inhalt->height() - kHoehe;
    for (const auto &c : std::as_const(m_unten))
        c.first->move(c.second.x(), c.second.y() + dh);
    m_hauptPanel->resize(692, qMax(0, 288 + dh));
}

// --- modes ---------------------------------------------------------------------

QString ProjektBearbeiten::FensterKey() const
{
    // Each mode stores and restores its own window geometry.
    return m_aendern ? QStringLiteral("ProjektAendern") : QStringLiteral("ProjektEinfuegen");
}

void ProjektBearbeiten::SetzeEinfuegen(int k1, int k2, int k3, int k4, int k5, int art)
{
    m_aendern = false;
    FensterRoutinen::LadeFensterInfo(this, FensterKey());
    m_rueck->hide();
    m_vor->hide();
    const int k[5] = {k1, k2, k3, k4, k5};
    for (int ebene = 1; ebene <= 5; ++ebene) {
        // Presets are 1-based, and 0 or less means none. They are kept 0-based in m_vorgabe (−1
        // for none), so LeseNach can apply them if the cascade was not read yet. For example, k1 =
        // 3 sets level 1 to position 2.
        m_vorgabe[std::size_t(ebene - 1)] = k[ebene - 1] > 0 ? k[ebene - 1] - 1 : -1;
        if (k[ebene - 1] > 0)
            m_kaskade->SetzePosition(ebene, k[ebene - 1] - 1);
    }
    // An art outside 1 to the pop-up's count leaves the current type.
    if (art > 0 && art <= m_art->count())
        m_art->setCurrentIndex(art - 1);
    const QDateTime jetzt = Clock::now();
    // The ID is drawn before the documents list is built, so documents added now take it as their
    // mother.
    m_projektID = Hilfsroutinen::GetUniqueID();
    m_dokumente->ErstelleListe(m_projektID);
    m_erstellt = jetzt;
    ZeigeErstellt();
}

void ProjektBearbeiten::SetzeAendern(const QString &id, int zeile)
{
    setWindowTitle(QStringLiteral("Change Project"));
    m_aendern = true;
    FensterRoutinen::LadeFensterInfo(this, FensterKey());
    // The row in the main list that back and forward step from.
    m_listIndex = zeile;
    m_rueck->show();
    m_vor->show();
    DimVorZurueck();
    m_implementiertOK = m_dokumentiertOK = m_getestetOK = true;
    m_ok->setText(QStringLiteral("Change"));
    m_ok->setEnabled(true);
    // WerteEintragen clears m_zuLaden only after a successful load; a non-empty value afterwards
    // means the project is still to be read.
    m_zuLaden = id;
    WerteEintragen(id);
    // Not loaded (the server is away): what the user changes from here on
    // is told from the window as it is now.
    if (!m_zuLaden.isEmpty())
        m_bearbeitung.Lade({}, Felder());
}

void ProjektBearbeiten::Oeffne(bool einfuegen)
{
    // Change mode without an ID: nothing is loaded, and m_zuLaden stays empty.
    if (einfuegen)
        SetzeEinfuegen(0, 0, 0, 0, 0, 0);
    else
        SetzeAendern(QString(), -1);
    show();
}

void ProjektBearbeiten::WerteEintragen(const QString &id)
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return;
    const ProjektSpeicher::Geladen geladen = ProjektSpeicher::Lade(*db, id);
    if (geladen.status != ProjektSpeicher::Status::Gefunden)
        return;
    const Projekt &p = geladen.projekt;
    SetzeKategorie(p.Kategorie);
    TippGrenze::SetzeText(m_implementiert, StringUtils::Date2Text(p.Implementiert));
    // A stored Art out of range leaves the type pop-up with no selection.
    m_art->setCurrentIndex(p.Art >= 1 && p.Art <= m_art->count() ? p.Art - 1 : -1);
    SetzeErsteller(p.Ersteller);
    m_erstellt = p.Erstellt;
    ZeigeErstellt();
    TippGrenze::SetzeText(m_dokumentiert, StringUtils::Date2Text(p.Dokumentiert));
    TippGrenze::SetzeText(m_getestet, StringUtils::Date2Text(p.Getestet));
    TippGrenze::SetzeText(m_titel, p.Titel);
    m_text->setPlainText(p.Textfeld);
    m_projektID = id;
    m_zuLaden.clear();
    DatumTesten();
    const DokuZeilen dokumente = m_dokumente->ErstelleListe(m_projektID);
    // The loaded project and its documents become the base, together with the fields as now shown.
    m_bearbeitung.Lade({p, dokumente}, Felder());
    m_ungewiss.reset();
    DimOK();
}

void ProjektBearbeiten::ZeigeFelder(const ProjektFelder &f)
{
    const ProjektFelder jetzt = Felder();
    // Only fields that differ from the new values are set, so equal fields get no new text and no
    // textChanged.
    const auto anders = [&jetzt, &f](ProjektSpeicher::Feld feld) {
        return !ProjektSpeicher::GleichesFeld(jetzt, f, feld);
    };
    using Feld = ProjektSpeicher::Feld;
    if (anders(Feld::Kategorien))
        SetzeKategorie(f.kategorie);
    if (anders(Feld::Art))
        m_art->setCurrentIndex(f.art >= 1 && f.art <= m_art->count() ? f.art - 1 : -1);
    if (anders(Feld::Ersteller))
        SetzeErsteller(f.ersteller);
    if (anders(Feld::Implementiert))
        TippGrenze::SetzeText(m_implementiert, f.implementiert);
    if (anders(Feld::Dokumentiert))
        TippGrenze::SetzeText(m_dokumentiert, f.dokumentiert);
    if (anders(Feld::Getestet))
        TippGrenze::SetzeText(m_getestet, f.getestet);
    if (anders(Feld::Titel))
        TippGrenze::SetzeText(m_titel, f.titel);
    if (anders(Feld::Text))
        m_text->setPlainText(f.text);
}

void ProjektBearbeiten::Aktualisiere()
{
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projektbearbeiten"));
    // Catches up on unread data first, then takes in a newer stored state, then checks dates and
    // OK.
    LeseNach();
    if (m_aendern)
        NimmGespeichertesAuf();
    DatumTesten();
    DimOK();
    // The created date is kept as a date: it follows a new date format.
    ZeigeErstellt();
    update();
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projektbearbeiten Ende"));
}

void ProjektBearbeiten::NimmGespeichertesAuf()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db || m_projektID.isEmpty())
        return;
    // An item that cannot be read now is left to the next store, which
    // reports it.
    ProjektSpeicher::Stand gespeichert;
    if (ProjektSpeicher::LeseStand(*db, m_projektID, gespeichert) != ProjektSpeicher::Status::Gefunden)
        return;
    // Stored as the window last showed it: nothing to take in (an edit in
    // place in the documents list stays open).
    if (ProjektSpeicher::WieGezeigt(gespeichert, m_bearbeitung.Basis()) && gespeichert.projekt.Erstellt == m_erstellt)
        return;
    // Takes in the stored state as a refresh.
    Uebernehme(gespeichert, Bearbeitung::Anlass::Auffrischen);
}

void ProjektBearbeiten::LeseNach()
{
    if (!GlobaleDaten::Datenbank)
        return;
    // Categories are read only until one read succeeds.
    if (!m_kaskade->Gelesen()) {
        m_kaskade->ErstelleAlle();
        if (m_kaskade->Gelesen()) {
            // Insert mode applies the presets kept by SetzeEinfuegen. Change mode with a loaded
            // project sets the stored categories again.
            if (!m_aendern) {
                for (int ebene = 1; ebene <= 5; ++ebene) {
                    if (m_vorgabe[std::size_t(ebene - 1)] >= 0)
                        m_kaskade->SetzePosition(ebene, m_vorgabe[std::size_t(ebene - 1)]);
                }
            } else if (m_zuLaden.isEmpty() && !m_projektID.isEmpty()) {
                SetzeKategorie(m_bearbeitung.Basis().projekt.Kategorie);
            }
            // Filled by the program, not chosen by the user.
            m_bearbeitung.Angezeigt(Felder(), {ProjektSpeicher::Feld::Kategorien});
        }
    }
    // Loading is retried only in change mode, with an ID pending and Eigenes() reporting empty.
    if (m_aendern && !m_zuLaden.isEmpty() && Eigenes().leer())
        WerteEintragen(m_zuLaden);
}

void ProjektBearbeiten::ZeigeErstellt()
{
    m_erstelltLabel->setText(StringUtils::Date2Text(m_erstellt));
}

// --- window events -----------------------------------------------------------------

void ProjektBearbeiten::MenueAktivieren(MenueLeiste &leiste)
{
    // Copy is for a selection: the documents list's rows, or a text
    // field's selected text; nothing elsewhere.
    QWidget *fokus = focusWidget();
    bool kopieren = false;
    if (fokus == m_dokumente->HauptListe())
        kopieren = m_dokumente->HauptListe()->SelCount() > 0;
    else if (auto *zeile = qobject_cast<QLineEdit *>(fokus))
        kopieren = zeile->hasSelectedText();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(fokus))
        kopieren = text->textCursor().hasSelection();
    leiste.Aktiviere(Befehl::EditCopy, kopieren);
}

void ProjektBearbeiten::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The user comes back to the window: the server may answer again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LeseNach();
}

void ProjektBearbeiten::closeEvent(QCloseEvent *event)
{
    // Column widths are stored before the window goes.
    m_dokumente->SpeichereSpalten();
    // A visible window stores its geometry; otherwise, when window state is kept, the open mark
    // for this mode is reset.
    if (isVisible())
        FensterRoutinen::SpeichereFensterInfo(this, FensterKey());
    else if (GlobaleDaten::FensterStatusSpeichern && GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->ResetOffen(FensterKey());
    event->accept();
    // Cleared only if it still points at this window.
    if (g_fenster == this)
        g_fenster = nullptr;
}

void ProjektBearbeiten::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter act only while OK is enabled; otherwise they are swallowed.
        if (m_ok->isEnabled())
            OK_Action();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        // Keys DialogBlaettern does not take go on to QMainWindow.
        if (DialogBlaettern(event->key()))
            return;
    }
    QMainWindow::keyPressEvent(event);
}

bool ProjektBearbeiten::eventFilter(QObject *objekt, QEvent *event)
{
    // The content's events are never consumed; Resize only triggers Anordnen.
    if (objekt == m_inhalt) {
        if (event->type() == QEvent::Resize)
            Anordnen();
        return QMainWindow::eventFilter(objekt, event);
    }
    auto *feld = qobject_cast<QLineEdit *>(objekt);
    const bool datum = feld && (feld == m_implementiert || feld == m_dokumentiert || feld == m_getestet);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // A date field lets AendereDatum act on a key before paging is tried.
        if (datum && DialogHilfsroutinen::AendereDatum(k, feld))
            return true;
        // Any control of the window; an open pop-up list is a window of its
        // own and keeps its keys.
        auto *w = qobject_cast<QWidget *>(objekt);
        if (w && w->window() == this && DialogBlaettern(k->key()))
            return true;
    } else if (datum && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason grund = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or a pop-up does not count as leaving a date; Tab or a
        // click elsewhere does.
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
            DatumVerlassen(feld == m_implementiert   ? Feld::Implementiert
                           : feld == m_dokumentiert ? Feld::Dokumentiert
                                                    : Feld::Getestet);
    }
    return QMainWindow::eventFilter(objekt, event);
}
