/*
 * Builds the XML import dialog from a file row and the frame, with Update disabled until a file is
 * chosen. The preview is filled by ImportLeser::LeseXMLDatei from the chosen file, which is given
 * the preview list's headings. SetzeDialog turns the main list's headings into element names
 * before the first preview. Choosing a file or pressing Update renews the preview. Unlike the
 * other import dialogs, this one has no column mapping box.
 */
#include "ImportDialogXML.h"

#include "core/FileTypes.h"
#include "output/XMLExport.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QFileInfo>
#include <QPushButton>

ImportDialogXML::ImportDialogXML()
    : Import(QStringLiteral("XMLImport"), QStringLiteral("Import from XML-File"), QSize(804, 220))
{
    setObjectName(QStringLiteral("ImportDialogXML"));
    DialogHilfsroutinen::Beschriftung(m_inhalt, "OrdnerText", QStringLiteral("File:"), QRect(20, 20, 52, 16));
    m_dateiKnopf = new QPushButton(QStringLiteral("..."), m_inhalt);
    m_dateiKnopf->setObjectName(QStringLiteral("Datei"));
    m_dateiKnopf->setGeometry(74, 18, 710, 20);
    m_dateiKnopf->setAutoDefault(false);
    connect(m_dateiKnopf, &QPushButton::clicked, this, &ImportDialogXML::Datei_Action);

    ErstelleRahmen({QRect(20, 50, 764, 110), QRect(614, 181, 90, 20), QRect(724, 180, 60, 20),
                    QRect(145, 181, 80, 20), QRect(20, 181, 105, 20), QStringLiteral("Aktualisieren"),
                    QRect(20, 68, 766, 92)});
    m_update->setToolTip(QStringLiteral(
        "Sie können die Importdatei bei geöffnetem Dialog mit einem anderen Programm korrigieren und wieder "
        "speichern. Um solche Änderungen in der Vorschau zu aktualisieren muss dieser Button gedrückt werden. "
        "Diese Funktionalität ist sehr hilfreich um einzelne Fehler in der Importdatei nacheinander zu "
        "eliminieren."));
    m_loeschen->setToolTip(QStringLiteral("Mit diesem Button löschen Sie eine Zeile aus dem Import. "));
    m_update->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, &ImportDialogXML::Aktualisiere);
    // The height limits add the amount by which the window's height exceeds the nominal 220. The
    // width is fixed at 804.
    setMinimumSize(804, 170 + (height() - 220));
    setMaximumSize(804, 32000);
}

void ImportDialogXML::SetzeDialog(dclistbox *liste)
{
    // The headings as element names, as the XML export names its cells.
    QStringList namen;
    for (int c = 0; c < liste->ColumnCount(); ++c)
        namen << Exportieren::ElementName(liste->Heading(c), c);
    SetzeSpalten(namen);
    ErstelleVorschau();
    DimOK();
}

void ImportDialogXML::ErstelleVorschau()
{
    // With no file chosen, the preview is emptied and nothing is read.
    if (m_datei.isEmpty()) {
        LeereVorschau();
        return;
    }
    const ImportLeser::Ergebnis e = ImportLeser::LeseXMLDatei(m_datei, ListenUeberschriften(m_liste));
    if (!e.ok) {
        // Nothing of a file that cannot be read is shown or imported.
        LeereVorschau();
        Debug::SchreibeDebug(QStringLiteral("XML import ") + m_datei + QStringLiteral(": ") + e.fehler);
        Prompts::get().message(QStringLiteral("It is not possible to read the XML-File.\n") + e.fehler);
        return;
    }
    FuelleVorschau(e.zeilen);
}

void ImportDialogXML::Datei_Action()
{
    m_buttonAenderung = true;
    m_datei = Prompts::get().openFile(QStringLiteral("Import from XML-File"), QLatin1String(FileTypes::pXMLDatei));
    // The button shows the absolute path. A cancelled choice clears the file, shows "..." and
    // disables Update.
    m_dateiKnopf->setText(m_datei.isEmpty() ? QStringLiteral("...") : QFileInfo(m_datei).absoluteFilePath());
    m_update->setEnabled(!m_datei.isEmpty());
    ErneuereVorschau(m_datei.isEmpty() ? QString() : QStringLiteral("Create preview..."));
}
