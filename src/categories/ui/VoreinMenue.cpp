/*
 * Builds the modal Preferences dialog as two tab pages, General and Categories, each with its own
 * Cancel and OK, and keeps one window behind a guarded pointer. The constructor builds both pages,
 * LadeWerte copies the stored preferences into the General controls, and Event_Open restores the
 * window's place. Every close passes through done. done commits the category editor's open edit
 * and, on OK, lets OK_Action write all values and level names as one committed change; when that
 * fails, the window stays open. Event_Close then runs once, saving the window's place and clearing
 * the category name cache.
 */
#include "VoreinMenue.h"

#include "FarbFeld.h"
#include "KategorienContainer.h"
#include "core/FehlerGrund.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Menue.h"
#include "projectlist/ui/Projekte.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/TagPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Null once the window has been deleted (WA_DeleteOnClose), so Instanz then builds a new one.
QPointer<VoreinMenue> g_fenster;
const QString FensterKey = QStringLiteral("VoreinMenue");

// Rows of the two height pop-ups: row n is n - 6 pixels, row 6 the standard.
QStringList HoehenZeilen()
{
    QStringList zeilen;
    // Thirteen rows from -6 to +6: row 0 reads -6 Pixel, row 6 Standard and row 12 +6 Pixel, with
    // the plus added only for positive values because a negative number carries its own sign.
    for (int n = -6; n <= 6; ++n) {
        if (n == 0)
            zeilen << QStringLiteral("Standard");
        else
            zeilen << QStringLiteral("%1%2 Pixel").arg(n > 0 ? QStringLiteral("+") : QString()).arg(n);
    }
    return zeilen;
}

// The default row for a stored height outside the list.
constexpr int HoeheVorgabe = 10;

// Sets the object name and returns the same pointer with its own type, so a widget can be created
// and named in one expression.
template<typename T>
T *benannt(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *text(const QString &name, const QString &beschriftung, QWidget *parent)
{
    return benannt(new QLabel(beschriftung, parent), name);
}

TagPopup *popup(const QString &name, int breite, QWidget *parent)
{
    auto *p = benannt(new TagPopup(parent), name);
    p->setMinimumWidth(breite);
    return p;
}

QComboBox *liste(const QString &name, const QStringList &zeilen, int breite, QWidget *parent)
{
    auto *p = benannt(new QComboBox(parent), name);
    p->addItems(zeilen);
    p->setMinimumWidth(breite);
    return p;
}

QCheckBox *kasten(const QString &name, const QString &beschriftung, QWidget *parent)
{
    return benannt(new QCheckBox(beschriftung, parent), name);
}

// Row 0 of a list or dialog box: font and size with their pop-ups, named
// after where the setting applies (wo).
void SchriftZeile(QGridLayout *g, QWidget *box, const QString &wo, TagPopup *&art, TagPopup *&groesse)
{
    // Names are built from wo; for example, Drucker gives SchriftArtDruckerText, SchriftArtDrucker
    // and SchriftGroesseDrucker. Column 2 stays empty as the stretch column that callers set.
    g->addWidget(text(QStringLiteral("SchriftArt%1Text").arg(wo), QStringLiteral("Font:"), box), 0, 0);
    art = popup(QStringLiteral("SchriftArt") + wo, 215, box);
    g->addWidget(art, 0, 1);
    g->addWidget(text(QStringLiteral("SchriftGroesse%1Text").arg(wo), QStringLiteral("Size:"), box), 0, 3,
                 Qt::AlignRight);
    groesse = popup(QStringLiteral("SchriftGroesse") + wo, 89, box);
    g->addWidget(groesse, 0, 4);
}

// The text of the chosen font row; empty when no font row is chosen.
QString gewaehlteSchrift(const TagPopup *p)
{
    const int i = p->currentIndex();
    // No selection and a separator row both give an empty string, which OK_Action takes as leaving
    // the stored font unchanged.
    if (i < 0 || p->isSeparatorRow(i))
        return QString();
    return p->itemText(i);
}

void waehleZeile(QComboBox *p, int zeile, int vorgabe)
{
    // A stored row outside the list selects vorgabe instead; for example, a stored height of 20
    // with 13 rows selects row 10.
    p->setCurrentIndex(zeile >= 0 && zeile < p->count() ? zeile : vorgabe);
}

} // namespace

VoreinMenue *VoreinMenue::Instanz()
{
    if (!g_fenster)
        g_fenster = new VoreinMenue;
    return g_fenster;
}

VoreinMenue *VoreinMenue::Vorhanden()
{
    return g_fenster;
}

VoreinMenue::VoreinMenue()
{
    setObjectName(FensterKey);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setFixedSize(585, 511);

    m_tab = benannt(new QTabWidget(this), QStringLiteral("VoreinTab"));
    m_tab->setGeometry(5, 5, 575, 501);
    m_tab->addTab(ErstelleSeiteAllgemein(), QStringLiteral("General"));
    m_tab->addTab(ErstelleSeiteKategorien(), QStringLiteral("Categories"));
    m_tab->setCurrentIndex(0);
    // Return presses the OK button of the page on show.
    connect(m_tab, &QTabWidget::currentChanged, this, [this](int seite) {
        // Checks against -1, which QTabWidget reports when it has no current page.
        if (seite >= 0 && seite < int(m_ok.size()))
            m_ok[std::size_t(seite)]->setDefault(true);
    });

    // LadeWerte fills only the General page; the category container loads its level names and
    // lists in its own constructor.
    LadeWerte();
    Event_Open();
}

QPushButton *VoreinMenue::ErstelleOK(QWidget *seite)
{
    auto *b = benannt(new QPushButton(QStringLiteral("OK"), seite), QStringLiteral("OK"));
    b->setMinimumWidth(62);
    // Both pages' OK buttons lead to accept, and so to done and OK_Action.
    connect(b, &QPushButton::clicked, this, &QDialog::accept);
    return b;
}

QPushButton *VoreinMenue::ErstelleAbbrechen(QWidget *seite)
{
    auto *b = benannt(new QPushButton(QStringLiteral("Cancel"), seite), QStringLiteral("Abbrechen"));
    b->setMinimumWidth(90);
    // With autoDefault off, Cancel never becomes the default button while it has focus, so Return
    // still reaches OK.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, &QDialog::reject);
    return b;
}

QHBoxLayout *VoreinMenue::ErstelleKnoepfe(QWidget *seite, int nummer)
{
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    // nummer is the tab index, 0 for General and 1 for Categories, which the currentChanged
    // handler uses to find the shown page's OK.
    m_abbrechen[std::size_t(nummer)] = ErstelleAbbrechen(seite);
    m_ok[std::size_t(nummer)] = ErstelleOK(seite);
    knoepfe->addWidget(m_abbrechen[std::size_t(nummer)]);
    knoepfe->addSpacing(30);
    knoepfe->addWidget(m_ok[std::size_t(nummer)]);
    return knoepfe;
}

QWidget *VoreinMenue::ErstelleSeiteAllgemein()
{
    // Created without a parent; addTab reparents the page to the tab widget.
    auto *seite = new QWidget;
    auto *spalten = new QVBoxLayout(seite);
    spalten->setContentsMargins(18, 10, 18, 10);

    // Lists on the monitor.
    auto *monitor = benannt(new QGroupBox(QStringLiteral("Lists (Monitor):"), seite),
                            QStringLiteral("ListenBildchirmBox"));
    auto *g = new QGridLayout(monitor);
    SchriftZeile(g, monitor, QStringLiteral("Bildschirm"), m_schriftArtBildschirm, m_schriftGroesseBildschirm);
    m_listHintergrund = kasten(QStringLiteral("ListHintergrund"), QStringLiteral("Colored background lines"), monitor);
    g->addWidget(m_listHintergrund, 1, 0, 1, 2);
    m_listFarbeText = text(QStringLiteral("ListFarbeText"), QStringLiteral("Color:"), monitor);
    g->addWidget(m_listFarbeText, 1, 3, Qt::AlignRight);
    m_listFarbe = benannt(new FarbFeld(monitor), QStringLiteral("ListFarbe"));
    m_listFarbe->setFixedSize(25, 18);
    g->addWidget(m_listFarbe, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
    m_listMarkierung = kasten(QStringLiteral("ListMarkierung"),
                              QStringLiteral("Use three-dimensional lines (like iApps)"), monitor);
    g->addWidget(m_listMarkierung, 2, 0, 1, 5);
    // Column 2 stretches and pushes the Size and Color columns to the right edge.
    g->setColumnStretch(2, 1);
    spalten->addWidget(monitor);

    // Lists on paper.
    auto *drucker = benannt(new QGroupBox(QStringLiteral("Lists (Printer):"), seite), QStringLiteral("ListenDrucker"));
    g = new QGridLayout(drucker);
    SchriftZeile(g, drucker, QStringLiteral("Drucker"), m_schriftArtDrucker, m_schriftGroesseDrucker);
    g->setColumnStretch(2, 1);
    spalten->addWidget(drucker);

    // Dialogs.
    auto *dialoge = benannt(new QGroupBox(QStringLiteral("Dialogs (Linux):"), seite), QStringLiteral("DialogLinuxBox"));
    g = new QGridLayout(dialoge);
    SchriftZeile(g, dialoge, QStringLiteral("Dialoge"), m_schriftArtDialoge, m_schriftGroesseDialoge);
    g->addWidget(text(QStringLiteral("FeldHoeheDialogeText"), QStringLiteral("Text fields:"), dialoge), 1, 0);
    m_feldHoeheDialoge = liste(QStringLiteral("FeldHoeheDialoge"), HoehenZeilen(), 130, dialoge);
    g->addWidget(m_feldHoeheDialoge, 1, 1, Qt::AlignLeft);
    g->addWidget(text(QStringLiteral("ControlHoeheDialogeText"), QStringLiteral("Controls:"), dialoge), 1, 3,
                 Qt::AlignRight);
    m_controlHoeheDialoge = liste(QStringLiteral("ControlHoeheDialoge"), HoehenZeilen(), 130, dialoge);
    g->addWidget(m_controlHoeheDialoge, 1, 4);
    g->setColumnStretch(2, 1);
    spalten->addWidget(dialoge);

    // Miscellaneous, in keyboard order.
    auto *sonstiges = benannt(new QGroupBox(QStringLiteral("Miscellaneous:"), seite), QStringLiteral("SonstigesBox"));
    g = new QGridLayout(sonstiges);
    g->addWidget(text(QStringLiteral("DatumformatText"), QStringLiteral("Date:"), sonstiges), 0, 0);
    // The row index is what is stored (SetDatumFormat), so these three rows must keep their order.
    m_datumformat = liste(QStringLiteral("Datumformat"),
                          {QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy")},
                          103, sonstiges);
    g->addWidget(m_datumformat, 0, 1, Qt::AlignLeft);
    m_druckPDF = kasten(QStringLiteral("DruckPDF"), QStringLiteral("Redirect print output to a PDF file"), sonstiges);
    m_druckPDF->setToolTip(QStringLiteral("With activated option the print output will be redirected to a PDF-file. "));
    g->addWidget(m_druckPDF, 1, 0, 1, 3);
    m_druckCUPS = kasten(QStringLiteral("DruckCUPS"), QStringLiteral("Direct usage of CUPS for printing (Linux only)"),
                         sonstiges);
    m_druckCUPS->setToolTip(QStringLiteral(
        "On some Linux systems the printout may be bad. The problem comes from a problem in the used frame-work, "
        "which we can't solve. To get nevertheless a good printout you can activate this option."));
    g->addWidget(m_druckCUPS, 2, 0, 1, 3);
    m_autoSpeichern = kasten(QStringLiteral("AutoSpeichern"),
                             QStringLiteral("Store changes automatic when going to next page"), sonstiges);
    g->addWidget(m_autoSpeichern, 3, 0, 1, 3);
    g->setColumnStretch(2, 1);
    spalten->addWidget(sonstiges);

    spalten->addStretch();
    spalten->addLayout(ErstelleKnoepfe(seite, 0));

    connect(m_listHintergrund, &QCheckBox::toggled, this, &VoreinMenue::DimFarbAuswahl);
    connect(m_druckPDF, &QCheckBox::toggled, this, &VoreinMenue::DimDruckAusgabe);
    connect(m_druckCUPS, &QCheckBox::toggled, this, &VoreinMenue::DimDruckAusgabe);
    connect(m_listFarbe, &FarbFeld::MouseDown, this, &VoreinMenue::ListFarbe_MouseDown);
    return seite;
}

QWidget *VoreinMenue::ErstelleSeiteKategorien()
{
    auto *seite = new QWidget;
    auto *spalten = new QVBoxLayout(seite);
    spalten->setContentsMargins(10, 10, 18, 10);
    // The container fills its name fields and lists when it is built, from the preferences and the
    // open database.
    m_katContainer = new KategorienContainer(seite);
    spalten->addWidget(m_katContainer, 0, Qt::AlignHCenter);
    spalten->addStretch();
    spalten->addLayout(ErstelleKnoepfe(seite, 1));
    return seite;
}

void VoreinMenue::LadeWerte()
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // Without preferences the controls keep their empty or default state.
    if (!vorEin)
        return;
    Hilfsroutinen::ErstellePopSchriftArten(*m_schriftArtBildschirm, vorEin->GetSchriftArtBildschirm());
    Hilfsroutinen::ErstellePopSchriftGroessen(*m_schriftGroesseBildschirm, vorEin->GetSchriftGroesseBildschirm(), true);
    m_listHintergrund->setChecked(vorEin->GetListHintergrund());
    // The colour is kept in m_listenFarbe as well as in the swatch, because OK_Action stores the
    // member.
    m_listenFarbe = vorEin->GetListFarbe();
    m_listFarbe->SetzeFarbe(m_listenFarbe);
    m_listMarkierung->setChecked(vorEin->GetListMarkierung());
    Hilfsroutinen::ErstellePopSchriftArten(*m_schriftArtDrucker, vorEin->GetSchriftArtDrucker());
    Hilfsroutinen::ErstellePopSchriftGroessen(*m_schriftGroesseDrucker, vorEin->GetSchriftGroesseDrucker(), false);
    Hilfsroutinen::ErstellePopSchriftArten(*m_schriftArtDialoge, vorEin->GetSchriftArtDialoge());
    Hilfsroutinen::ErstellePopSchriftGroessen(*m_schriftGroesseDialoge, vorEin->GetSchriftGroesseDialoge(), true);
    // A stored height outside the 13 rows selects row 10, which reads +4 Pixel.
    waehleZeile(m_feldHoeheDialoge, vorEin->GetFeldHoeheDialoge(), HoeheVorgabe);
    waehleZeile(m_controlHoeheDialoge, vorEin->GetControlHoeheDialoge(), HoeheVorgabe);
    m_autoSpeichern->setChecked(vorEin->GetAutoSpeichern());
    m_druckPDF->setChecked(vorEin->GetDruckenPDF());
    waehleZeile(m_datumformat, vorEin->GetDatumFormat(), 0);
    m_druckCUPS->setChecked(vorEin->GetDruckenCUPS());
    // Called explicitly, because setChecked emits toggled only when the state actually changes,
    // and the dimming must match the loaded values either way.
    DimFarbAuswahl();
    DimDruckAusgabe();
}

void VoreinMenue::Event_Open()
{
    FensterRoutinen::LadeDialogInfo(this, FensterKey);
    // Makes the General page's OK the default, as that page is shown first.
    m_ok[0]->setDefault(true);
}

void VoreinMenue::DimFarbAuswahl()
{
    const bool an = m_listHintergrund->isChecked();
    // When background lines are off, the swatch and its label are hidden rather than disabled.
    m_listFarbeText->setVisible(an);
    m_listFarbe->setVisible(an);
}

void VoreinMenue::DimDruckAusgabe()
{
    if (m_druckPDF->isChecked()) {
        // PDF output and CUPS printing exclude each other. Unchecking CUPS here calls this method
        // again through its toggled signal; PDF is still checked, so that call repeats the same
        // steps and stops. Turning PDF off only unlocks CUPS and leaves it unchecked.
        m_druckCUPS->setChecked(false);
        m_druckCUPS->setEnabled(false);
    } else {
        m_druckCUPS->setEnabled(true);
    }
}

void VoreinMenue::ListFarbe_MouseDown()
{
    // Works on a copy, so a cancelled or invalid choice leaves m_listenFarbe as it was.
    QColor farbe = m_listenFarbe;
    if (Prompts::get().chooseColor(farbe, QStringLiteral("List backgound")) && farbe.isValid())
        m_listenFarbe = farbe;
    // Repainted in every case, so the swatch always shows m_listenFarbe.
    m_listFarbe->SetzeFarbe(m_listenFarbe);
}

void VoreinMenue::done(int result)
{
    // OK, Cancel, Escape and the close box all end here; the steps run once.
    if (!m_geschlossen) {
        // Commits a category name still being typed, before anything is stored and whatever the
        // result.
        m_katContainer->BeendeBearbeitung();
        // Where OK could not store the values, the window stays open with
        // them.
        if (result == QDialog::Accepted && !OK_Action())
            return;
        // Set only after a successful OK or a close other than OK, so a failed OK can be tried
        // again through done.
        m_geschlossen = true;
        Event_Close();
    }
    QDialog::done(result);
}

bool VoreinMenue::OK_Action()
{
    // May be null; nothing is written then, and OK_Action still clears the cache, refreshes and
    // hides the window.
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // Every value and the level names as one change: stored all, or none.
    const auto schreibe = [this, vorEin] {
        QString schrift = gewaehlteSchrift(m_schriftArtBildschirm);
        if (!schrift.isEmpty())
            vorEin->SetSchriftArtBildschirm(schrift);
        // Sizes come from the chosen row's tag; toInt gives 0 for a tag that is not a number.
        vorEin->SetSchriftGroesseBildschirm(m_schriftGroesseBildschirm->currentTag().toInt());
        schrift = gewaehlteSchrift(m_schriftArtDrucker);
        if (!schrift.isEmpty())
            vorEin->SetSchriftArtDrucker(schrift);
        vorEin->SetSchriftGroesseDrucker(m_schriftGroesseDrucker->currentTag().toInt());
        schrift = gewaehlteSchrift(m_schriftArtDialoge);
        if (!schrift.isEmpty())
            vorEin->SetSchriftArtDialoge(schrift);
        vorEin->SetSchriftGroesseDialoge(m_schriftGroesseDialoge->currentTag().toInt());
        // Heights and the date format are stored as row indices; for example, Standard is row 6.
        vorEin->SetFeldHoeheDialoge(m_feldHoeheDialoge->currentIndex());
        vorEin->SetControlHoeheDialoge(m_controlHoeheDialoge->currentIndex());
        vorEin->SetListHintergrund(m_listHintergrund->isChecked());
        vorEin->SetListFarbe(m_listenFarbe);
        vorEin->SetListMarkierung(m_listMarkierung->isChecked());
        vorEin->SetAutoSpeichern(m_autoSpeichern->isChecked());
        vorEin->SetDruckenCUPS(m_druckCUPS->isChecked());
        vorEin->SetDruckenPDF(m_druckPDF->isChecked());
        vorEin->SetDatumFormat(m_datumformat->currentIndex());
        m_katContainer->SpeichereNamen();
    };
    // One change with the category level names, committed with everything
    // pending (the tree's changes of this window among it).
    if (vorEin && !vorEin->SpeichereZusammen(schreibe, Voreinstellungen::Festschreiben::Jetzt)) {
        // When a database is open, the message explains the failure from its last error.
        Database *db = GlobaleDaten::Datenbank.get();
        const QString text = QStringLiteral("The settings could not be stored.");
        Prompts::get().message(db ? FehlerGrund::Meldung(*db, text, QStringLiteral("storing the settings")) : text);
        return false;
    }

    // The main window looks the category names up again.
    GlobaleDaten::KategorienPuffer.clear();
    // The main window, when one is open, is told to rebuild with the new values.
    if (Projekte *haupt = Projekte::Vorhanden())
        haupt->GesamtAktualisiere();
    // Hidden here, before done goes on to the closing steps and QDialog::done.
    hide();
    Menue::AktualisiereSpaeter();
    return true;
}

void VoreinMenue::Event_Close()
{
    FensterRoutinen::SpeichereFensterInfo(this, FensterKey);
    // Cleared on every close, Cancel included, because changes to the category tree are written at
    // once either way.
    GlobaleDaten::KategorienPuffer.clear();
    // Reset only while the pointer still names this window, so a newer window is kept.
    if (g_fenster == this)
        g_fenster = nullptr;
    Q_EMIT Geschlossen();
}
