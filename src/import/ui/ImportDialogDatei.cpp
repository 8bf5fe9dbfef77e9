/*
 * Builds the file import dialog: a file button, a separator pop-up and the column mapping box.
 * Choosing a file calls ErneuereVorschau, and Update calls Aktualisiere. SetzeDialog restores the
 * separator, sizes the pop-ups and shows the preview. GetSpaltenAnzahl reads the whole file to
 * count its columns and parks the result in m_gelesen. The next ErstelleVorschau takes that result
 * instead of reading the file again, so the two share one read only when called in that order.
 */
#include "ImportDialogDatei.h"

#include "SpaltenZuordnung.h"

#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Gives the positions of the 15 label and pop-up pairs, three columns of five. For example, i = 7
// is column 1, row 2: its label stands at (290, 167) and its pop-up at (417, 165).
SpaltenZuordnung::Platz platz()
{
    SpaltenZuordnung::Platz p;
    const int labelLinks[3] = {35, 290, 547};
    const int popLinks[3] = {162, 417, 674};
    for (int i = 0; i < SpaltenZuordnung::MaxFelder; ++i) {
        const int c = i / 5;
        const int r = i % 5;
        p.label[i] = QPoint(labelLinks[c], 107 + 30 * r);
        p.popup[i] = QPoint(popLinks[c], 105 + 30 * r);
    }
    return p;
}

} // namespace

ImportDialogDatei::ImportDialogDatei()
    : Import(QStringLiteral("DateiImport"), QStringLiteral("Import from file"), QSize(818, 427))
{
    setObjectName(QStringLiteral("ImportDialogDatei"));
    m_dateiKnopf = ErstelleDateiZeile();
    connect(m_dateiKnopf, &QPushButton::clicked, this, &ImportDialogDatei::Datei_Action);

    m_trenn = new QComboBox(m_inhalt);
    m_trenn->setObjectName(QStringLiteral("ImportTrenn"));
    m_trenn->addItems({QStringLiteral("Semicolon"), QStringLiteral("Comma"), QStringLiteral("Tabulator"),
                       QStringLiteral("Blank")});
    m_trenn->setGeometry(20, 48, 117, 20);
    connect(m_trenn, qOverload<int>(&QComboBox::activated), this, &ImportDialogDatei::QuelleGeaendert);
    DialogHilfsroutinen::Beschriftung(m_inhalt, "ImportTrennText", QStringLiteral("usage for  separation of columns"),
                                      QRect(142, 50, 442, 16));

    m_zuordnung = new SpaltenZuordnung(QRect(20, 80, 778, 175), platz(), m_inhalt);
    connect(m_zuordnung, &SpaltenZuordnung::Geaendert, this, &ImportDialogDatei::QuelleGeaendert);

    ErstelleRahmen({QRect(20, 275, 778, 92), QRect(628, 387, 90, 20), QRect(738, 387, 60, 20),
                    QRect(145, 387, 80, 20), QRect(20, 387, 105, 20), QStringLiteral("Aktualisieren"),
                    QRect(19, 294, 779, 73)});
    // Nothing to update before a file is chosen.
    m_update->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, &ImportDialogDatei::Aktualisiere);
    setMinimumSize(818, 360 + (height() - 427));
    setMaximumSize(818, 32000);
}

void ImportDialogDatei::SetzeDialog(dclistbox *liste)
{
    SetzeSpalten(ListenUeberschriften(liste));
    // Restores the separator index from stored value 2 before the file is read with it, defaulting
    // to 0 (Semicolon).
    FensterRoutinen::GetFensterWert(WertKey(), 2, m_trenn, 0);
    // GetSpaltenAnzahl reads the file here, and ErstelleVorschau then uses that read.
    ErstellePopUp(GetSpaltenAnzahl());
    ErstelleVorschau();
    DimOK();
}

int ImportDialogDatei::GetSpaltenAnzahl()
{
    // Drops any earlier read, so that with no file chosen the next preview finds nothing parked.
    m_gelesen.reset();
    if (m_datei.isEmpty())
        return 0;
    m_gelesen = ImportLeser::LeseDatei(m_datei, GetTrennzeichen(m_trenn->currentIndex()));
    return ImportLeser::SpaltenAnzahl(m_gelesen->zeilen);
}

void ImportDialogDatei::ErstelleVorschau()
{
    // The file GetSpaltenAnzahl has just read; without it the file is read
    // here.
    std::optional<ImportLeser::Ergebnis> gelesen;
    // swap empties m_gelesen, so a read is used at most once. A later preview reads the file anew
    // with the separator then chosen.
    gelesen.swap(m_gelesen);
    if (m_datei.isEmpty()) {
        LeereVorschau();
        return;
    }
    const ImportLeser::Ergebnis e =
        gelesen ? std::move(*gelesen) : ImportLeser::LeseDatei(m_datei, GetTrennzeichen(m_trenn->currentIndex()));
    if (!e.ok) {
        LeereVorschau();
        Debug::SchreibeDebug(QStringLiteral("Import file ") + m_datei + QStringLiteral(": ") + e.fehler);
        // Bytes that are no text the import reads are told by what they
        // are, a file beyond a bound by the bound.
        QString meldung =
            QStringLiteral("It is not possible to read the file \"%1\".").arg(QFileInfo(m_datei).fileName());
        // For other failures the message names only the file, and the cause goes to the debug log
        // alone.
        if (e.keinText || e.zuGross)
            meldung += QLatin1Char(' ') + e.fehler;
        Prompts::get().message(meldung);
        return;
    }
    m_liste->hide();
    FuelleVorschau(e.zeilen);
    m_liste->show();
}

void ImportDialogDatei::Datei_Action()
{
    m_buttonAenderung = true;
    m_datei = Prompts::get().openFile(QStringLiteral("Import from file"), QLatin1String(FileTypes::pTextDatei));
    // A cancelled choice clears the file: the button shows "...", Update is disabled and the
    // preview is renewed with no text.
    m_dateiKnopf->setText(m_datei.isEmpty() ? QStringLiteral("...") : QFileInfo(m_datei).fileName());
    m_update->setEnabled(!m_datei.isEmpty());
    ErneuereVorschau(m_datei.isEmpty() ? QString() : QStringLiteral("Create preview..."));
}

void ImportDialogDatei::SpeichereWerte()
{
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get())
        v->SetFensterWert(WertKey(), 2, QString::number(m_trenn->currentIndex()));
    Import::SpeichereWerte();
}
