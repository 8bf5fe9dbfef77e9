/*
 * Builds and runs the PDF export dialog. The constructor lays out the popups and border fields,
 * connects OK and Cancel, then restores the six controls remembered under "WertePDF". OK turns the
 * selections into codes and numbers in the *Save fields that GetWerte returns. done remembers the
 * controls' indices and texts once on every close.
 */
#include "DruckPDF.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/TagPopup.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using DialogHilfsroutinen::Beschriftung;
using DialogHilfsroutinen::Textfeld;

namespace {

// Key for the remembered values: 1 paper, 2 orientation, 3 font and 4 size (as popup indices), 5
// border and 6 left border (as texts).
const QString wertKey = QStringLiteral("WertePDF");

// PDF paper codes in the order of the paper popup's rows; SpeichereWerte looks a code up by the
// popup index.
const char *const papierCodes[] = {"a3", "a4", "a5", "letter", "legal"};

TagPopup *popup(QWidget *eltern, const char *name, const QStringList &zeilen, const QRect &platz)
{
    auto *p = new TagPopup(eltern);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(platz);
    for (const QString &z : zeilen)
        p->addRow(z);
    return p;
}

} // namespace

DruckPDF::DruckPDF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DruckPDF"));
    setWindowTitle(QStringLiteral("Export to PDF"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(320, 256);

    Beschriftung(this, "PapierformatText", QStringLiteral("Paper size:"), QRect(20, 20, 90, 16));
    m_papierformat = popup(this, "Papierformat",
                           {QStringLiteral("DIN A3"), QStringLiteral("DIN A4"), QStringLiteral("DIN A5"),
                            QStringLiteral("Letter"), QStringLiteral("Legal")},
                           QRect(114, 18, 186, 20));
    Beschriftung(this, "AusrichtungText", QStringLiteral("Orientation:"), QRect(20, 50, 90, 16));
    m_ausrichtung = popup(this, "Ausrichtung", {QStringLiteral("Portrait"), QStringLiteral("Landscape")},
                          QRect(114, 48, 186, 20));
    Beschriftung(this, "SchriftArtText", QStringLiteral("Font:"), QRect(20, 80, 90, 16));
    m_schriftArt = popup(this, "SchriftArt",
                         {QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Helvetica"),
                          QStringLiteral("Times"), QStringLiteral("Symbol"), QStringLiteral("ZapfDingbats")},
                         QRect(114, 78, 186, 20));
    Beschriftung(this, "SchriftGroesseText", QStringLiteral("Size:"), QRect(20, 110, 90, 16));
    // The size popup starts empty; Event_Open fills it before restoring its index.
    m_schriftGroesse = popup(this, "SchriftGroesse", {}, QRect(114, 108, 89, 20));
    Beschriftung(this, "BlattRandText", QStringLiteral("Border:"), QRect(20, 140, 90, 16));
    m_blattRand = Textfeld(this, "BlattRand", QRect(114, 137, 50, 22));
    Beschriftung(this, "BlattRandEinheit", QStringLiteral("Pixel"), QRect(170, 140, 40, 16));
    Beschriftung(this, "BlattLinksText", QStringLiteral("Left border:"), QRect(20, 170, 90, 16));
    m_blattLinks = Textfeld(this, "BlattLinks", QRect(114, 167, 50, 22));
    Beschriftung(this, "BlattLinksEinheit", QStringLiteral("Pixel"), QRect(170, 170, 40, 16));

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setGeometry(97, 216, 90, 20);
    m_abbrechen->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(222, 216, 78, 20);
    m_ok->setDefault(true);

    connect(m_ok, &QPushButton::clicked, this, &DruckPDF::OK_Action);
    connect(m_abbrechen, &QPushButton::clicked, this, &DruckPDF::Abbrechen_Action);

    // Only the buttons are connected, so restoring the popups here triggers nothing.
    Event_Open();
}

void DruckPDF::Event_Open()
{
    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    DialogHilfsroutinen::FokusInsErsteFeld(this);
    // The last argument is the row used when nothing is remembered: DIN A4, then Portrait and
    // Courier below.
    FensterRoutinen::GetFensterWert(wertKey, 1, m_papierformat, 1);
    FensterRoutinen::GetFensterWert(wertKey, 2, m_ausrichtung, 0);
    FensterRoutinen::GetFensterWert(wertKey, 3, m_schriftArt, 1);
    // The sizes must be filled in before index 4 is restored, or there would be no row to select.
    Hilfsroutinen::ErstellePopSchriftGroessen(*m_schriftGroesse, 12, false);
    FensterRoutinen::GetFensterWert(wertKey, 4, m_schriftGroesse, 1);
    FensterRoutinen::GetFensterWert(wertKey, 5, m_blattRand);
    FensterRoutinen::GetFensterWert(wertKey, 6, m_blattLinks);
}

void DruckPDF::Event_Close()
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!vorEin)
        return;
    // Popups are remembered by index, so reordering their rows changes what a remembered value
    // means.
    vorEin->SetFensterWert(wertKey, 1, QString::number(m_papierformat->currentIndex()));
    vorEin->SetFensterWert(wertKey, 2, QString::number(m_ausrichtung->currentIndex()));
    vorEin->SetFensterWert(wertKey, 3, QString::number(m_schriftArt->currentIndex()));
    vorEin->SetFensterWert(wertKey, 4, QString::number(m_schriftGroesse->currentIndex()));
    vorEin->SetFensterWert(wertKey, 5, m_blattRand->text());
    vorEin->SetFensterWert(wertKey, 6, m_blattLinks->text());
}

void DruckPDF::done(int result)
{
    // Every way out (OK, Cancel, Escape, the close box) remembers the values.
    if (!m_geschlossen) {
        m_geschlossen = true;
        Event_Close();
    }
    QDialog::done(result);
}

void DruckPDF::DisableBorder()
{
    // These names must match the object names set in the constructor; a name that is not found is
    // skipped.
    for (const char *name : {"BlattRandText", "BlattRand", "BlattRandEinheit", "BlattLinksText", "BlattLinks",
                             "BlattLinksEinheit"}) {
        if (QWidget *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(false);
    }
}

bool DruckPDF::GetWerte(QString &papier, QString &ausrichtung, QString &schriftArt, int &schriftGroesse,
                        int &blattLinks, int &blattRand) const
{
    papier = m_papierformatSave;
    ausrichtung = m_ausrichtungSave;
    schriftArt = m_schriftArtSave;
    schriftGroesse = m_schriftGroesseSave;
    blattLinks = m_blattLinksSave;
    blattRand = m_blattRandSave;
    return m_okGedrueckt;
}

void DruckPDF::SpeichereWerte()
{
    const int papier = m_papierformat->currentIndex();
    // An index outside the codes, such as -1 for an empty popup, leaves the previous code, which
    // is empty after construction.
    if (papier >= 0 && papier < int(std::size(papierCodes)))
        m_papierformatSave = QLatin1String(papierCodes[papier]);
    // Any other orientation index leaves the code as it was.
    if (m_ausrichtung->currentIndex() == 0)
        m_ausrichtungSave = QStringLiteral("p");
    else if (m_ausrichtung->currentIndex() == 1)
        m_ausrichtungSave = QStringLiteral("l");
    // The font is returned as the row's shown text, for example "Courier".
    m_schriftArtSave = m_schriftArt->currentText();
    // The size is taken from the selected row's text.
    m_schriftGroesseSave = DBWerte::leadingInt(m_schriftGroesse->currentText());
    m_blattRandSave = DBWerte::leadingInt(m_blattRand->text());
    m_blattLinksSave = DBWerte::leadingInt(m_blattLinks->text());
}

void DruckPDF::OK_Action()
{
    // Unlike DruckCUPS, nothing is stored before accepting, so OK always closes the dialog.
    m_okGedrueckt = true;
    SpeichereWerte();
    accept();
}

void DruckPDF::Abbrechen_Action()
{
    m_okGedrueckt = false;
    reject();
}
