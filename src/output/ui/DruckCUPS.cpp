/*
 * Builds and runs the CUPS print dialog. The constructor lays out the controls, calls Event_Open
 * to restore the remembered paper, resolution and measures and the stored command templates, and
 * only then connects the signals. Changing paper or resolution recomputes the four pixel measures
 * through SetDetail. OK first stores both templates together, then copies the chosen values into
 * the *Save fields that GetWerte hands back. Every close goes through done, which writes paper,
 * resolution and the four fields back once.
 */
#include "DruckCUPS.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/TagPopup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Key under which the window values are remembered; positions 1 to 6 hold the paper index,
// resolution index, left, border, width and height.
const QString wertKey = QStringLiteral("WerteCUPS");
// Default print template: shown when there are no preferences, and put back by the S button next
// to the print field.
const QString druckStandard = QStringLiteral("lpr -o media=^1 ^2");
// Default delete template: shown when there are no preferences, and put back by the S button next
// to the delete field.
const QString loeschStandard = QStringLiteral("rm ^1");

// Sheet size in points. The entries are in the same order as the rows of the paper popup, so a
// popup index picks its entry directly.
struct Papier
{
    int breite; // points
    int hoehe;
    const char *name;
};
const Papier papiere[] = {{595, 842, "A4"}, {612, 792, "Letter"}};

struct Aufloesung
{
    int dpi;
    // Matches dpi/72 rounded down: 150 gives 2, 300 gives 4 and 600 gives 8.
    int faktor; // pixels per point
};
const Aufloesung aufloesungen[] = {{150, 2}, {300, 4}, {600, 8}};

// Controls inside a group box are placed in window coordinates here and
// moved into the box.
QLabel *beschriftung(QWidget *eltern, const char *name, const QString &text, QRect platz, QPoint box = {})
{
    // Example: the Border label at window QRect(29, 110) in the box at (20, 80) lands at (9, 30)
    // inside the box.
    return DialogHilfsroutinen::Beschriftung(eltern, name, text, platz.translated(-box));
}

QLineEdit *feld(QWidget *eltern, const char *name, QRect platz, QPoint box)
{
    return DialogHilfsroutinen::Textfeld(eltern, name, platz.translated(-box));
}

QPushButton *standardKnopf(QWidget *eltern, const char *name, QRect platz, QPoint box)
{
    // Without focus and auto-default, tabbing skips this small S button and Enter keeps going to
    // OK.
    auto *b = new QPushButton(QStringLiteral("S"), eltern);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(platz.translated(-box));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setPointSize(8);
    b->setFont(f);
    return b;
}

} // namespace

DruckCUPS::DruckCUPS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DruckCUPS"));
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(359, 337);

    beschriftung(this, "PapierformatText", QStringLiteral("Paper size:"), QRect(20, 20, 91, 16));
    m_papierformat = new TagPopup(this);
    m_papierformat->setObjectName(QStringLiteral("Papierformat"));
    m_papierformat->setGeometry(114, 18, 142, 20);
    m_papierformat->addRow(QStringLiteral("DIN A4"));
    m_papierformat->addRow(QStringLiteral("Letter"));
    beschriftung(this, "DruckAuflösungText", QStringLiteral("Resolution:"), QRect(20, 50, 71, 16));
    m_druckAufloesung = new TagPopup(this);
    m_druckAufloesung->setObjectName(QStringLiteral("DruckAufloesung"));
    m_druckAufloesung->setGeometry(114, 46, 142, 20);
    for (const char *z : {"150 dpi", "300 dpi", "600 dpi"})
        m_druckAufloesung->addRow(QLatin1String(z));

    auto *details = new QGroupBox(QStringLiteral("Details:"), this);
    details->setObjectName(QStringLiteral("Detailbox"));
    details->setGeometry(20, 80, 319, 87);
    const QPoint d(20, 80);
    beschriftung(details, "RandText", QStringLiteral("Border:"), QRect(29, 110, 47, 16), d);
    m_rand = feld(details, "Rand", QRect(72, 107, 50, 22), d);
    beschriftung(details, "PixelText", QStringLiteral("Pixel"), QRect(128, 110, 35, 16), d);
    beschriftung(details, "LinksText", QStringLiteral("Left:"), QRect(29, 140, 47, 16), d);
    m_links = feld(details, "Links", QRect(72, 137, 50, 22), d);
    beschriftung(details, "PixelText", QStringLiteral("Pixel"), QRect(128, 140, 35, 16), d);
    beschriftung(details, "BreiteText", QStringLiteral("Width:"), QRect(189, 110, 40, 16), d);
    m_breite = feld(details, "Breite", QRect(238, 107, 50, 22), d);
    beschriftung(details, "PixelText", QStringLiteral("Pixel"), QRect(296, 110, 35, 16), d);
    beschriftung(details, "HoeheText", QStringLiteral("Height:"), QRect(189, 140, 42, 16), d);
    m_hoehe = feld(details, "Hoehe", QRect(238, 137, 50, 22), d);
    beschriftung(details, "PixelText", QStringLiteral("Pixel"), QRect(296, 140, 35, 16), d);

    auto *parameter = new QGroupBox(QStringLiteral("Parameter for Printing:"), this);
    parameter->setObjectName(QStringLiteral("Detailbox1"));
    parameter->setGeometry(20, 179, 319, 87);
    const QPoint p(20, 179);
    beschriftung(parameter, "DruckParaText", QStringLiteral("Print:"), QRect(29, 209, 62, 16), p);
    m_druckPara = feld(parameter, "DruckPara", QRect(93, 205, 215, 22), p);
    beschriftung(parameter, "LoeschParaText", QStringLiteral("Delete:"), QRect(29, 239, 62, 16), p);
    m_loeschPara = feld(parameter, "LoeschPara", QRect(93, 236, 215, 22), p);
    QPushButton *druckS = standardKnopf(parameter, "DruckParaStandard", QRect(313, 209, 18, 18), p);
    QPushButton *loeschS = standardKnopf(parameter, "LoeschParaStandard", QRect(313, 238, 18, 18), p);

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setGeometry(136, 297, 90, 20);
    m_abbrechen->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(261, 297, 78, 20);
    m_ok->setDefault(true);

    // The popups are not yet connected, so restoring them fires nothing. Event_Open therefore
    // calls SetDetail itself.
    Event_Open();

    connect(m_papierformat, &QComboBox::currentIndexChanged, this, &DruckCUPS::Papierformat_Change);
    connect(m_druckAufloesung, &QComboBox::currentIndexChanged, this, &DruckCUPS::DruckAufloesung_Change);
    connect(m_ok, &QPushButton::clicked, this, &DruckCUPS::OK_Action);
    connect(m_abbrechen, &QPushButton::clicked, this, &DruckCUPS::Abbrechen_Action);
    connect(druckS, &QPushButton::clicked, this, &DruckCUPS::DruckParaStandard_Action);
    connect(loeschS, &QPushButton::clicked, this, &DruckCUPS::LoeschParaStandard_Action);
}

void DruckCUPS::Event_Open()
{
    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    DialogHilfsroutinen::FokusInsErsteFeld(this);
    FensterRoutinen::GetFensterWert(wertKey, 1, m_papierformat, 0);
    FensterRoutinen::GetFensterWert(wertKey, 2, m_druckAufloesung, 0);
    SetDetail();
    // Remembered measures win over the computed ones.
    FensterRoutinen::GetFensterWert(wertKey, 3, m_links);
    FensterRoutinen::GetFensterWert(wertKey, 4, m_rand);
    FensterRoutinen::GetFensterWert(wertKey, 5, m_breite);
    FensterRoutinen::GetFensterWert(wertKey, 6, m_hoehe);
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // With preferences the stored templates are shown, without them the defaults.
    m_druckPara->setText(vorEin ? vorEin->GetCUPSDrucken() : druckStandard);
    m_loeschPara->setText(vorEin ? vorEin->GetCUPSLoeschen() : loeschStandard);
}

void DruckCUPS::SetDetail()
{
    // qBound keeps an empty popup (index -1) or a stray index inside the tables, falling back to
    // A4 and 150 dpi. Example: Letter at 600 dpi gives factor 8, left 400, border 40, width 4896
    // and height 6336.
    const Papier &papier = papiere[qBound(0, m_papierformat->currentIndex(), 1)];
    const Aufloesung &aufloesung = aufloesungen[qBound(0, m_druckAufloesung->currentIndex(), 2)];
    // The dpi is kept here rather than in SpeichereWerte, so GetWerte returns it even after
    // Cancel.
    m_aufloesungSave = aufloesung.dpi;
    const int f = aufloesung.faktor;
    // Each paper or resolution change overwrites measures that were typed by hand.
    m_links->setText(QString::number(50 * f));
    m_rand->setText(QString::number(5 * f));
    m_breite->setText(QString::number(papier.breite * f));
    m_hoehe->setText(QString::number(papier.hoehe * f));
}

void DruckCUPS::Papierformat_Change()
{
    SetDetail();
}

void DruckCUPS::DruckAufloesung_Change()
{
    SetDetail();
}

void DruckCUPS::DruckParaStandard_Action()
{
    m_druckPara->setText(druckStandard);
}

void DruckCUPS::LoeschParaStandard_Action()
{
    m_loeschPara->setText(loeschStandard);
}

void DruckCUPS::SpeichereWerte()
{
    // An index outside the tables leaves the paper name and scale as they were: empty and 0 if
    // they were never set.
    const int papier = m_papierformat->currentIndex();
    if (papier >= 0 && papier < 2)
        m_papierformatSave = QLatin1String(papiere[papier].name);
    const int aufloesung = m_druckAufloesung->currentIndex();
    if (aufloesung >= 0 && aufloesung < 3)
        m_skalierfaktorSave = aufloesungen[aufloesung].faktor;
    // The measures come from the typed text through DBWerte::leadingInt; nothing checks them
    // against the paper.
    m_breiteSave = DBWerte::leadingInt(m_breite->text());
    m_hoeheSave = DBWerte::leadingInt(m_hoehe->text());
    m_linksSave = DBWerte::leadingInt(m_links->text());
    m_randSave = DBWerte::leadingInt(m_rand->text());
}

void DruckCUPS::OK_Action()
{
    // The two templates as one change: the page is printed with what is
    // stored. When they cannot be stored, the user is told why and the
    // dialog stays open with what was typed.
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // Without preferences nothing is stored and the dialog closes as if storing had succeeded.
    if (vorEin && !vorEin->SpeichereZusammen([&] {
            vorEin->SetCUPSDrucken(m_druckPara->text());
            vorEin->SetCUPSLoeschen(m_loeschPara->text());
        })) {
        // The reason is added from the database when one is open; otherwise the plain text is
        // shown.
        Database *db = GlobaleDaten::Datenbank.get();
        const QString text = QStringLiteral("The print commands could not be stored.");
        Prompts::get().message(db ? FehlerGrund::Meldung(*db, text, QStringLiteral("storing the print commands"))
                                  : text);
        return;
    }
    // The flag and the *Save fields are set only after storing succeeded, so a failed OK leaves
    // GetWerte returning false.
    m_okGedrueckt = true;
    SpeichereWerte();
    accept();
}

void DruckCUPS::Abbrechen_Action()
{
    // reject reaches done like every other way out, so the window values are still remembered.
    m_okGedrueckt = false;
    reject();
}

void DruckCUPS::Event_Close()
{
    // Without preferences nothing is remembered. The fields are stored as their texts, so the next
    // Event_Open shows exactly what was there, even text that is not a number.
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!vorEin)
        return;
    vorEin->SetFensterWert(wertKey, 1, QString::number(m_papierformat->currentIndex()));
    vorEin->SetFensterWert(wertKey, 2, QString::number(m_druckAufloesung->currentIndex()));
    vorEin->SetFensterWert(wertKey, 3, m_links->text());
    vorEin->SetFensterWert(wertKey, 4, m_rand->text());
    vorEin->SetFensterWert(wertKey, 5, m_breite->text());
    vorEin->SetFensterWert(wertKey, 6, m_hoehe->text());
}

void DruckCUPS::done(int result)
{
    // m_geschlossen makes Event_Close run once, even if done is reached more than once.
    if (!m_geschlossen) {
        m_geschlossen = true;
        Event_Close();
    }
    QDialog::done(result);
}

bool DruckCUPS::GetWerte(QString &papier, int &skalierung, int &aufloesung, int &breite, int &hoehe, int &links,
                         int &rand) const
{
    // Only the *Save fields are read, never the controls, so the values are those taken when OK
    // succeeded.
    papier = m_papierformatSave;
    skalierung = m_skalierfaktorSave;
    aufloesung = m_aufloesungSave;
    breite = m_breiteSave;
    hoehe = m_hoeheSave;
    links = m_linksSave;
    rand = m_randSave;
    return m_okGedrueckt;
}

bool DruckCUPS::GetWerte(QString &papier, int &breite, int &hoehe) const
{
    papier = m_papierformatSave;
    breite = m_breiteSave;
    hoehe = m_hoeheSave;
    return m_okGedrueckt;
}
