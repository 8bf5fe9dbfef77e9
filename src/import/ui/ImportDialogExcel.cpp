/*
 * Builds the Excel import dialog from three parts. The controls of the other import dialogs are
 * shifted down by one file row. A file button picks the workbook. The preview is read cell by cell
 * through ExcelLeser and ImportLeser::LeseBlatt. SetzeDialog restores the last workbook's path and
 * reads it with m_stumm set, so no message appears; Datei_Action and the update button read it
 * with messages. SpeichereWerte stores the path so that the next set-up can find it again.
 */
#include "ImportDialogExcel.h"

#include "SpaltenZuordnung.h"

#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "import/ExcelLeser.h"
#include "import/ImportPruefung.h"
#include "util/Debug.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"
#include "util/ui/dclistbox.h"

#include <QFileInfo>
#include <QPushButton>

// A cell the reader cuts is still longer than any field: the check marks it.
static_assert(Excel::MaxZellZeichen > ImportPruefung::TextMax);

namespace {

// The row of the file button above the frame's own controls.
constexpr int kDateiZeile = 30;

// Gives the positions of the 15 label and pop-up pairs, each y lowered by kDateiZeile; the pop-up
// tops differ per column by a pixel. For example, i = 6 is column 1, row 1: its label stands at
// (286, 107) and its pop-up at (413, 106).
SpaltenZuordnung::Platz platz()
{
    SpaltenZuordnung::Platz p;
    const int labelLinks[3] = {32, 286, 547};
    const int popLinks[3] = {159, 413, 674};
    const int popTops[3][5] = {{45, 76, 106, 136, 166}, {46, 76, 106, 136, 166}, {46, 75, 105, 135, 164}};
    for (int i = 0; i < SpaltenZuordnung::MaxFelder; ++i) {
        const int c = i / 5;
        const int r = i % 5;
        p.label[i] = QPoint(labelLinks[c], 47 + 30 * r + kDateiZeile);
        p.popup[i] = QPoint(popLinks[c], popTops[c][r] + kDateiZeile);
    }
    return p;
}

// Returns the same rectangle moved kDateiZeile pixels lower.
QRect tiefer(int x, int y, int w, int h)
{
    return QRect(x, y + kDateiZeile, w, h);
}

} // namespace

ImportDialogExcel::ImportDialogExcel()
    : Import(QStringLiteral("ExcelImport"), QStringLiteral("Import from Excel"), QSize(818, 430 + kDateiZeile))
{
    setObjectName(QStringLiteral("ImportDialogExcel"));
    m_dateiKnopf = ErstelleDateiZeile();
    connect(m_dateiKnopf, &QPushButton::clicked, this, &ImportDialogExcel::Datei_Action);

    m_zuordnung = new SpaltenZuordnung(tiefer(20, 20, 778, 175), platz(), m_inhalt);
    connect(m_zuordnung, &SpaltenZuordnung::Geaendert, this, &ImportDialogExcel::QuelleGeaendert);
    ErstelleRahmen({tiefer(20, 215, 778, 155), tiefer(628, 390, 90, 20), tiefer(738, 390, 60, 20),
                    tiefer(145, 390, 80, 20), tiefer(20, 390, 105, 20), QStringLiteral("GetExcel"),
                    tiefer(19, 232, 780, 138)});
    connect(m_update, &QPushButton::clicked, this, &ImportDialogExcel::GetExcel_Action);
    // menue is the amount by which the window's height exceeds the nominal 460. Both limits add
    // it, so with menue 0 the height ranges from 330 to 848.
    const int menue = height() - (430 + kDateiZeile);
    setMinimumSize(64, 300 + kDateiZeile + menue);
    setMaximumSize(818, 818 + kDateiZeile + menue);
}

void ImportDialogExcel::SetzeDialog(dclistbox *liste)
{
    SetzeSpalten(ListenUeberschriften(liste));
    // The workbook of the last import, while it is there.
    QString pfad;
    // A remembered path that no longer names a file is ignored, and m_datei stays as it was.
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get(); v && v->GetFensterWert(WertKey(), 3, pfad)
                                                          && QFileInfo(pfad).isFile())
        m_datei = pfad;
    ZeigeDatei();
    // The dialog is not shown yet, and a failure of the remembered workbook
    // was told when it was read before: it leaves the preview empty.
    m_stumm = true;
    GetExcel_Action();
    m_stumm = false;
}

void ImportDialogExcel::ZeigeDatei()
{
    m_dateiKnopf->setText(m_datei.isEmpty() ? QStringLiteral("...") : QFileInfo(m_datei).fileName());
}

void ImportDialogExcel::ErstelleVorschau()
{
    if (m_datei.isEmpty()) {
        LeereVorschau();
        return;
    }
    Fortschritt::Scope fortschritt(QStringLiteral("Vorschau wird erstellt..."), 0);
    QList<int> gelesen;
    // Collects the distinct source columns the pop-ups select, in field order. 0 (the empty row)
    // and -1 (no pop-up or no selection) are skipped; for example, choices 3, 0, 3, 5 give [3, 5].
    for (int i = 1; i <= m_feldAnzahl; ++i) {
        const int k = m_zuordnung->Auswahl(i);
        if (k > 0 && !gelesen.contains(k))
            gelesen << k;
    }
    ExcelLeser blatt;
    ImportLeser::Ergebnis e;
    if (blatt.Oeffne(m_datei)) {
        e = ImportLeser::LeseBlatt(
            [&blatt](const QString &bezug, QString &text) {
                text = blatt.LeseExcelWert(bezug);
                return true;
            },
            blatt.LetzteZeile(), gelesen, GetSpaltenAnzahl());
    } else {
        // A workbook that does not open gives a failed result that carries the reader's error.
        e.ok = false;
        e.fehler = blatt.Fehler();
    }
    if (!e.ok) {
        LeereVorschau();
        fortschritt.Schliesse();
        Debug::SchreibeDebug(QStringLiteral("Excel import ") + m_datei + QStringLiteral(": ") + e.fehler);
        // The second line tells why: a workbook too large for the import
        // and a damaged one ask for different things of the user.
        if (!m_stumm)
            Prompts::get().message(QStringLiteral("It is not possible to read the Excel-File.\n") + e.fehler);
        return;
    }
    FuelleVorschau(e.zeilen);
}

void ImportDialogExcel::GetExcel_Action()
{
    ErneuereVorschau(QString());
}

void ImportDialogExcel::Datei_Action()
{
    const QString pfad = Prompts::get().openFile(QStringLiteral("Import from Excel"),
                                                 QLatin1String(FileTypes::pExcelDatei),
                                                 m_datei.isEmpty() ? QString() : QFileInfo(m_datei).path());
    // A cancelled choice keeps the current workbook and its preview.
    if (pfad.isEmpty())
        return;
    m_datei = pfad;
    ZeigeDatei();
    GetExcel_Action();
}

void ImportDialogExcel::SpeichereWerte()
{
    // An empty path is not stored, so a dialog that never had a workbook keeps the stored one.
    if (Voreinstellungen *v = GlobaleDaten::VorEin.get(); v && !m_datei.isEmpty())
        v->SetFensterWert(WertKey(), 3, m_datei);
    Import::SpeichereWerte();
}
