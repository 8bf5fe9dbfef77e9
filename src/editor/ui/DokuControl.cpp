/*
 * Shows the documents of one item as a dclistbox with three headed columns, five command buttons,
 * a busy indicator and a timer that steps the wait cursor while rows load. ErstelleListe fills the
 * list from the database for one mother ID and empties the deletion queue. After that, the insert
 * commands, drops and in-place edits change only the list's cells: they mark changed rows and
 * queue the IDs of removed rows in m_loeschListe. SchreibeListe hands all rows and that queue to
 * DokuSpeicher in one call. Zeige, ErgaenzeIDs, SchreibeListe and Loesche first call
 * BeendeBearbeitung, so an open cell editor's text reaches the model before rows are read,
 * compared or removed.
 */
#include "DokuControl.h"

#include "NotizBearbeiten.h"
#include "URLEingabe.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/ui/Anbindung.h"
#include "editor/DokuRegeln.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QAbstractItemDelegate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Key under which the column widths are restored in showEvent and stored in SpeichereSpalten, both
// with index 1.
const char *const kSpaltenKey = "DokuListe";
// Space below the list for the buttons (design height 247, list 207).
const int kUnten = 40;

// Puts a 20-pixel-high button on the bottom row. The y of 219 is the design height 247 less 28,
// the same offset resizeEvent keeps as the control grows. autoDefault is off, so a focused button
// does not become the one that Return presses.
QPushButton *knopf(QWidget *eltern, const char *name, const QString &text, const QString &hilfe, int left,
                   int width)
{
    auto *k = new QPushButton(text, eltern);
    k->setObjectName(QLatin1String(name));
    k->setToolTip(hilfe);
    k->setAutoDefault(false);
    k->resize(width, 20);
    k->move(left, 219);
    return k;
}

} // namespace

// Widgets get fixed design positions here; the list's real size comes from resizeEvent. Only Title
// and Text are editable in place, so Type cannot be typed over. The viewport accepts drops and is
// filtered by this control, so drops end in Ablegen.
DokuControl::DokuControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dokumente"));
    setFocusPolicy(Qt::NoFocus);
    resize(616, 247);

    m_liste = new dclistbox(this);
    m_liste->setObjectName(QStringLiteral("HauptListe"));
    m_liste->setToolTip(QStringLiteral("This list shows all documents."));
    m_liste->SetzeSpalten({QStringLiteral("Type"), QStringLiteral("Title"), QStringLiteral("Text")});
    m_liste->SetColumnWidths({120, 200, 281});
    m_liste->SetColumnEditable(DokuZeile::ZTitel, true);
    m_liste->SetColumnEditable(DokuZeile::ZText, true);
    m_liste->setDragEnabled(false);
    m_liste->setAcceptDrops(true);
    m_liste->viewport()->setAcceptDrops(true);
    m_liste->viewport()->installEventFilter(this);

    m_urlEinfuegen = knopf(this, "UrlEinfuegen", QStringLiteral("Insert URL"),
                           QStringLiteral("With this Button, you add an URL to the List."), 0, 115);
    m_dateiEinfuegen = knopf(this, "DateiEinfuegen", QStringLiteral("Insert File"),
                             QStringLiteral("With this Button, you add a link to a file to the List."), 130, 115);
    m_notizEinfuegen = knopf(this, "NotizEinfuegen", QStringLiteral("Insert Notice"),
                             QStringLiteral("With this Button, you add a notice to the List."), 260, 115);
    m_inArbeit = new QProgressBar(this);
    m_inArbeit->setObjectName(QStringLiteral("InArbeit"));
    // A range of 0 to 0 makes the progress bar an endless busy indicator rather than a percentage.
    m_inArbeit->setRange(0, 0);
    m_inArbeit->setTextVisible(false);
    m_inArbeit->setGeometry(595, 221, 16, 16);
    m_inArbeit->hide();
    m_loeschen = knopf(this, "Loeschen", QStringLiteral("Delete"),
                       QStringLiteral("With this Button, you delete the selected document."), 490, 80);
    m_oeffnen = knopf(this, "Oeffnen", QStringLiteral("Open"),
                      QStringLiteral("With this Button, you open the selected document."), 395, 80);
    setTabOrder(m_liste, m_urlEinfuegen);
    setTabOrder(m_urlEinfuegen, m_dateiEinfuegen);
    setTabOrder(m_dateiEinfuegen, m_notizEinfuegen);
    setTabOrder(m_notizEinfuegen, m_loeschen);
    setTabOrder(m_loeschen, m_oeffnen);

    m_warteCursorTimer = new QTimer(this);
    m_warteCursorTimer->setObjectName(QStringLiteral("WarteCursorTimer"));
    m_warteCursorTimer->setInterval(200);
    // Every 200 ms the list shows the next wait-cursor frame. The timer is handed to
    // WarteCursorSet and WarteCursorReset in ErstelleListe.
    connect(m_warteCursorTimer, &QTimer::timeout, this,
            [this] { DialogHilfsroutinen::ZeigeCursor(m_liste, DialogHilfsroutinen::WarteCursorNext()); });

    connect(m_liste, &dclistbox::DoubleClick, this, &DokuControl::Oeffne);
    connect(m_liste, &dclistbox::Change, this, &DokuControl::DimButtons);
    connect(m_liste, &dclistbox::KeyDown, this, &DokuControl::HauptListe_KeyDown);
    connect(m_liste, &dclistbox::CellTextChange, this, &DokuControl::HauptListe_CellTextChange);
    // qOverload<> picks the argument-free forms, which show a dialog first. The other overloads
    // take ready values.
    connect(m_urlEinfuegen, &QPushButton::clicked, this, qOverload<>(&DokuControl::EinfuegeURL));
    connect(m_dateiEinfuegen, &QPushButton::clicked, this, qOverload<>(&DokuControl::EinfuegeDatei));
    connect(m_notizEinfuegen, &QPushButton::clicked, this, qOverload<>(&DokuControl::EinfuegeNotiz));
    connect(m_loeschen, &QPushButton::clicked, this, &DokuControl::Loesche);
    connect(m_oeffnen, &QPushButton::clicked, this, &DokuControl::Oeffne);

    // Sets the buttons for a list with nothing selected, so Delete and Open start disabled.
    DimButtons();
}

// --- building and writing ----------------------------------------------------

DokuZeilen DokuControl::ErstelleListe(const QString &motherId)
{
    // Empties the queued deletions, so a later SchreibeListe cannot delete documents of the item
    // shown before.
    m_motherId = motherId;
    m_loeschListe.clear();
    Debug::SchreibeDebug(QStringLiteral("DokuListe"));
    m_inArbeit->show();
    DialogHilfsroutinen::ZeigeCursor(m_liste, DialogHilfsroutinen::WarteCursorSet(m_warteCursorTimer));

    // Rows are removed even with no database or a failed read. The list is then empty, and an
    // empty DokuZeilen is handed back.
    m_liste->DeleteAllRows();
    std::optional<DokuZeilen> zeilen;
    if (GlobaleDaten::Datenbank)
        zeilen = DokuSpeicher::Lese(*GlobaleDaten::Datenbank, motherId);
    if (zeilen) {
        m_liste->LeseVoreinstellungen();
        QVector<dclistbox::Zeile> liste;
        liste.reserve(zeilen->size());
        for (const DokuZeile &d : *zeilen) {
            dclistbox::Zeile z;
            // Each row holds all cells of d.zellen(), not only the three headed ones. The ID,
            // mother ID and change mark are read back by the DokuZeile::Z… indices.
            z.zellen = d.zellen();
            liste << z;
        }
        m_liste->SetzeZeilen(std::move(liste));
    }

    Debug::SchreibeDebug(QStringLiteral("DokuListe Ende"));
    m_inArbeit->hide();
    DialogHilfsroutinen::ZeigeCursor(m_liste, DialogHilfsroutinen::WarteCursorReset(m_warteCursorTimer));
    DialogHilfsroutinen::ZeigeCursor(this, std::nullopt);
    DimButtons();
    return zeilen.value_or(DokuZeilen());
}

void DokuControl::Zeige(const DokuZeilen &neu)
{
    BeendeBearbeitung();
    // Read after the editor is closed, so text still being typed counts as part of the current
    // rows.
    const DokuZeilen jetzt = Zeilen();
    // The same rows, in whatever order: the list stays as the user left it.
    const auto gezeigt = [&jetzt](const DokuZeile &n) {
        // A new row counts as shown when any current row has the same cells. Order is ignored:
        // current [A,B] and new [B,A] have equal sizes and every new row is found, so nothing is
        // redrawn. Only membership is checked, not how often a row occurs.
        return std::any_of(jetzt.cbegin(), jetzt.cend(), [&n](const DokuZeile &j) { return j.zellen() == n.zellen(); });
    };
    if (jetzt.size() == neu.size() && std::all_of(neu.cbegin(), neu.cend(), gezeigt))
        return;
    // Sort column and direction are saved before the rows are replaced and applied again
    // afterwards. A negative column means unsorted and is left alone.
    const int spalte = m_liste->SortedColumn();
    const Qt::SortOrder richtung = m_liste->SortDirection();
    QVector<dclistbox::Zeile> liste;
    liste.reserve(neu.size());
    for (const DokuZeile &d : neu) {
        dclistbox::Zeile z;
        z.zellen = d.zellen();
        liste << z;
    }
    m_liste->SetzeZeilen(std::move(liste));
    if (spalte >= 0)
        m_liste->SetSortedColumn(spalte, richtung);
    DimButtons();
}

bool DokuControl::ErgaenzeIDs(const QString &motherId)
{
    BeendeBearbeitung();
    // An existing mother ID is kept; the argument only fills an empty one.
    if (m_motherId.isEmpty())
        m_motherId = motherId;
    // Row by row, an empty ID gets a fresh one and an empty mother ID gets m_motherId. If an ID
    // cannot be drawn, the loop stops with false: earlier rows keep what they got, later rows are
    // left as they were.
    for (int z = 0; z < m_liste->ListCount(); ++z) {
        if (m_liste->Cell(z, DokuZeile::ZID).isEmpty()) {
            const QString id = Hilfsroutinen::GetUniqueID();
            if (id.isEmpty())
                return false;
            m_liste->SetCell(z, DokuZeile::ZID, id);
        }
        if (m_liste->Cell(z, DokuZeile::ZMotherID).isEmpty())
            m_liste->SetCell(z, DokuZeile::ZMotherID, m_motherId);
    }
    return true;
}

DokuZeilen DokuControl::Zeilen() const
{
    DokuZeilen zeilen;
    // Reads through the model in model order. ausZellen rebuilds each DokuZeile from its cells, so
    // IDs and change marks set with SetCell come back in the result.
    const ListenModell *m = m_liste->Modell();
    for (int z = 0; z < m->ListCount(); ++z)
        zeilen << DokuZeile::ausZellen(m->ZeileAn(z).zellen);
    return zeilen;
}

void DokuControl::BeendeBearbeitung()
{
    // An open editor of a cell is the view's widget for that cell.
    const QModelIndex index = m_liste->currentIndex();
    QWidget *editor = m_liste->indexWidget(index);
    QAbstractItemDelegate *delegate = m_liste->itemDelegateForIndex(index);
    if (!editor || !delegate)
        return;
    // commitData must come first, so the editor's text is written to the model before closeEditor
    // removes the editor. NoHint leaves the current cell where it is.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool DokuControl::SchreibeListe()
{
    BeendeBearbeitung();
    // With no database open, the result is false and nothing is logged.
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    // On failure, the database's own error is logged before false is returned.
    const bool ok = DokuSpeicher::Schreibe(*db, Zeilen(), m_loeschListe);
    if (!ok)
        Debug::DBErrorDebug(*db);
    return ok;
}

// --- adding rows ---------------------------------------------------------------

void DokuControl::ZeileAnhaengen(DokuZeile zeile)
{
    // Sorting is switched off while the row is appended and then restored with the same column and
    // direction, so the new row is sorted in with the rest.
    const int spalte = m_liste->SortedColumn();
    const Qt::SortOrder richtung = m_liste->SortDirection();
    m_liste->SetSortedColumn(-1);
    // Every added row gets a fresh ID, the current mother ID and the change mark, so SchreibeListe
    // writes it. An ID that cannot be drawn stays empty until ErgaenzeIDs.
    zeile.id = Hilfsroutinen::GetUniqueID();
    zeile.motherId = m_motherId;
    zeile.geaendert = true;
    m_liste->AddRow(zeile.zellen());
    if (spalte >= 0)
        m_liste->SetSortedColumn(spalte, richtung);
}

void DokuControl::EinfuegeURL(const QString &titel, const QString &text, const QString &adresse)
{
    ZeileAnhaengen(DokuZeile::NeueURL(titel, text, adresse, QString(), QString()));
}

void DokuControl::EinfuegeNotiz(const QString &titel, const QString &text)
{
    ZeileAnhaengen(DokuZeile::NeueNotiz(titel, text, QString(), QString()));
}

void DokuControl::EinfuegeDatei(const QString &pfad)
{
    ZeileAnhaengen(DokuZeile::NeueDatei(pfad, QString(), QString()));
}

void DokuControl::EinfuegeURL()
{
    URLEingabe dialog(window());
    Prompts::get().modalDialog(dialog);
    QString titel, text, adresse;
    // Values are taken only when GetWerte reports OK. Cancel adds nothing.
    if (dialog.GetWerte(titel, text, adresse))
        EinfuegeURL(titel, text, adresse);
}

void DokuControl::EinfuegeNotiz()
{
    NotizBearbeiten dialog(window());
    Prompts::get().modalDialog(dialog);
    QString titel, text;
    if (dialog.GetWerte(titel, text))
        EinfuegeNotiz(titel, text);
}

void DokuControl::EinfuegeDatei()
{
    // An empty path means the file dialog was cancelled, and no row is added.
    const QString pfad = Prompts::get().openFile(QStringLiteral("Select a file"), QString());
    if (!pfad.isEmpty())
        EinfuegeDatei(pfad);
}

void DokuControl::Ablegen(const QMimeData *daten)
{
    // DokuRegeln turns the dropped data into rows; a drop of three files adds three rows, and data
    // it cannot use adds none.
    for (const DokuZeile &z : DokuRegeln::AblageZeilen(daten))
        ZeileAnhaengen(z);
}

bool DokuControl::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_liste->viewport()) {
        switch (event->type()) {
        // Every drag is accepted as a copy, whatever it carries; which rows, if any, result is
        // decided in Ablegen. The cast to QDragMoveEvent holds for DragEnter too, since
        // QDragEnterEvent derives from it. Returning true keeps the list's own drag handling out.
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            e->setDropAction(Qt::CopyAction);
            e->accept();
            Ablegen(e->mimeData());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(objekt, event);
}

// --- deleting, keys, enabling ---------------------------------------------------

void DokuControl::Loesche()
{
    if (!Prompts::get().confirmDelete())
        return;
    BeendeBearbeitung();
    // Rows are removed from the highest index down, so earlier removals do not shift rows still to
    // go. For selection {2,5}, row 5 goes first; in ascending order, removing 2 would move the old
    // row 5 to index 4.
    QList<int> zeilen = m_liste->SelectedRows();
    std::sort(zeilen.begin(), zeilen.end(), std::greater<int>());
    for (int z : zeilen) {
        // The ID is queued before the row disappears, including the empty ID of a row never
        // written.
        m_loeschListe << m_liste->Cell(z, DokuZeile::ZID);
        m_liste->RemoveRow(z);
    }
    DimButtons();
}

void DokuControl::DimButtons()
{
    // Delete needs at least one selected row, Open exactly one. With 0 selected both are off; with
    // 3, only Delete is on.
    const int n = m_liste->SelCount();
    m_loeschen->setEnabled(n >= 1);
    m_oeffnen->setEnabled(n == 1);
}

void DokuControl::HauptListe_KeyDown(QKeyEvent *event, bool *behandelt)
{
    switch (event->key()) {
    // These keys are reported as handled without any action.
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        *behandelt = true;
        return;
    // Other keys go with their text to ListSprung, and its result is reported as handled or not.
    default:
        *behandelt = DialogHilfsroutinen::ListSprung(event->text(), m_liste);
    }
}

void DokuControl::HauptListe_CellTextChange(int zeile, int)
{
    // Any in-place edit, in either editable column, marks the whole row changed with the same "1"
    // that OeffneNotiz sets.
    m_liste->SetCell(zeile, DokuZeile::ZGeaendert, QStringLiteral("1"));
}

// --- opening -----------------------------------------------------------------------

void DokuControl::Oeffne()
{
    const QList<int> zeilen = m_liste->SelectedRows();
    if (zeilen.isEmpty())
        return;
    // A double click can reach here with several rows selected; only the first in SelectedRows is
    // opened.
    const int zeile = zeilen.first();
    // Type "1" opens the URL cell, "2" the shell-path cell as a file, "3" the notice dialog. Any
    // other value does nothing.
    const QString art = m_liste->Cell(zeile, DokuZeile::ZArt);
    if (art == QLatin1String("1"))
        OeffneURL(m_liste->Cell(zeile, DokuZeile::ZURL));
    else if (art == QLatin1String("2"))
        OeffneDatei(m_liste->Cell(zeile, DokuZeile::ZPfadShell));
    else if (art == QLatin1String("3"))
        OeffneNotiz(zeile);
}

void DokuControl::OeffneURL(const QString &adresse)
{
    const DokuRegeln::UrlZiel ziel = DokuRegeln::UrlZumOeffnen(adresse);
    // An address that gives no valid URL is dropped without a message.
    if (!ziel.url.isValid())
        return;
    // DokuRegeln decides which addresses need confirmation. Cancel ends without opening.
    if (ziel.nachfragen
        && !Prompts::get().caution(
            StringUtils::ErsetzeText(QStringLiteral("The address \"^1\" is no web or mail address. "
                                                    "Do you want to open it anyway?"),
                                     adresse),
            QStringLiteral("Open Document"), QStringLiteral("Open"), QStringLiteral("Cancel")))
        return;
    // An unset open service and a failed open show the same message.
    const auto &oeffne = Anbindung::Dienste().OeffneUrl;
    if (!oeffne || !oeffne(ziel.url))
        DialogHilfsroutinen::MsgDlg(
            StringUtils::ErsetzeText(QStringLiteral("The address \"^1\" could not be opened."), adresse));
}

void DokuControl::OeffneDatei(const QString &shellPfad)
{
    const QString pfad = PfadAusShell(shellPfad);
    // A missing file only gets a message. A program needs confirmation first. Any other file opens
    // at once as a local-file URL through the same service as web addresses.
    switch (DokuRegeln::DateiZumOeffnen(pfad)) {
    case DokuRegeln::DateiZiel::Fehlt:
        DialogHilfsroutinen::MsgDlg(
            StringUtils::ErsetzeText(QStringLiteral("The file \"^1\" does not exist."), pfad));
        return;
    case DokuRegeln::DateiZiel::Nachfragen:
        if (!Prompts::get().caution(StringUtils::ErsetzeText(QStringLiteral("The file \"^1\" is a program. "
                                                                            "Do you want to start it?"),
                                                             pfad),
                                    QStringLiteral("Open Document"), QStringLiteral("Start"),
                                    QStringLiteral("Cancel")))
            return;
        break;
    case DokuRegeln::DateiZiel::Oeffnen:
        break;
    }
    const auto &oeffne = Anbindung::Dienste().OeffneUrl;
    if (!oeffne || !oeffne(QUrl::fromLocalFile(pfad)))
        DialogHilfsroutinen::MsgDlg(
            StringUtils::ErsetzeText(QStringLiteral("The file \"^1\" could not be opened."), pfad));
}

void DokuControl::OeffneNotiz(int zeile)
{
    NotizBearbeiten dialog(window());
    // The dialog starts with the row's current title and text.
    dialog.SetWerte(m_liste->Cell(zeile, DokuZeile::ZTitel), m_liste->Cell(zeile, DokuZeile::ZText));
    Prompts::get().modalDialog(dialog);
    QString titel, text;
    // Cancel leaves the row untouched.
    if (!dialog.GetWerte(titel, text))
        return;
    m_liste->SetCell(zeile, DokuZeile::ZTitel, titel);
    m_liste->SetCell(zeile, DokuZeile::ZText, text);
    // OK marks the row changed even when both texts come back unchanged.
    m_liste->SetCell(zeile, DokuZeile::ZGeaendert, QStringLiteral("1"));
}

// --- layout and column widths -------------------------------------------------------

void DokuControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    // The list fills the width and all but 40 pixels of the height, never below 0. At height 300
    // the list is 260 high.
    m_liste->setGeometry(0, 0, width(), qMax(0, h - kUnten));
    // Only y changes: buttons sit 28 above the bottom edge (272 at height 300), and the indicator
    // sits 26 above it.
    for (QPushButton *k : {m_urlEinfuegen, m_dateiEinfuegen, m_notizEinfuegen, m_loeschen, m_oeffnen})
        k->move(k->x(), h - 28);
    m_inArbeit->move(m_inArbeit->x(), h - 26);
}

void DokuControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Widths are restored only on the first show. The flag also gates SpeichereSpalten, so a
    // control that was never shown stores no widths.
    if (!m_spaltenGesetzt) {
        m_spaltenGesetzt = true;
        FensterRoutinen::SetzeSpaltenWerte(QLatin1String(kSpaltenKey), 1, m_liste);
    }
}

void DokuControl::SpeichereSpalten()
{
    if (m_spaltenGesetzt)
        FensterRoutinen::SetListenSpalten(QLatin1String(kSpaltenKey), 1, m_liste);
}
