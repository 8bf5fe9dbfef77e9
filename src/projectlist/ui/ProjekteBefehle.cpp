// The main window's item commands, the list's keys and clicks, and the
// window's menu commands.
#include "Projekte.h"

#include "ErneutFinden.h"
#include "Finden.h"
#include "ProjektFilter.h"
#include "projectlist/ProjektAktionen.h"

#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "import/ui/ImportDialogClipboard.h"
#include "import/ui/ImportDialogDatei.h"
#include "import/ui/ImportDialogExcel.h"
#include "import/ui/ImportDialogXML.h"
#include "output/ui/DruckenListe.h"
#include "output/ui/Exportieren.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/CMEintraege.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// The message after a failed item command: why, where another user's lock
// or the server connection stopped it; the command's own text otherwise,
// with the database's reason below it (a full disk, a read-only file ...).
QString FehlschlagText(const QString &text, const QString &was)
{
    // Without an open database only the command's own text is shown.
    Database *db = GlobaleDaten::Datenbank.get();
    return db ? FehlerGrund::Meldung(*db, text, was) : text;
}

void ZeigeEditor(ProjektBearbeiten *e)
{
    // Show, raise and activate bring an already open edit window to the front as well.
    e->show();
    e->raise();
    e->activateWindow();
}

} // namespace

// --- item commands --------------------------------------------------------

bool Projekte::EditorOffen() const
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    // An edit window counts as open when the preferences register either the change or the insert
    // window as open; with no preferences object, none is open.
    return v && (v->IstOffen(QStringLiteral("ProjektAendern")) || v->IstOffen(QStringLiteral("ProjektEinfuegen")));
}

void Projekte::DimButtons()
{
    // Change and Copy need exactly one selected row, Delete and Set at least one; for example,
    // three selected rows turn Change and Copy off and Delete and Set on. An open edit window then
    // turns off all but Delete, and Insert is on only while none is open.
    const int n = m_liste->SelCount();
    m_aendern->setEnabled(n == 1);
    m_loeschen->setEnabled(n >= 1);
    m_kopieren->setEnabled(n == 1);
    m_datumSetzen->setEnabled(n >= 1);
    if (EditorOffen()) {
        m_aendern->setEnabled(false);
        m_einfuegen->setEnabled(false);
        m_kopieren->setEnabled(false);
        m_datumSetzen->setEnabled(false);
    } else {
        m_einfuegen->setEnabled(true);
    }
    // The menu's Delete and Copy states read these buttons and the selection, so the menu is
    // refreshed too.
    Menue::AktualisiereSpaeter();
}

// The IDs of the selected rows, the last row first.
QStringList Projekte::AusgewaehlteIDs() const
{
    QStringList ids;
    const QList<int> zeilen = m_liste->SelectedRows();
    // Walks the selected rows backwards; rows that give no ID are dropped.
    for (auto it = zeilen.crbegin(); it != zeilen.crend(); ++it) {
        const QString id = GetID(*it);
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

// After a committed change: every open window rebuilds.
void Projekte::AlleAktualisieren()
{
    // Without an application object only this window rebuilds.
    if (app *a = App())
        a->Aktualisieren();
    else
        Aktualisiere();
}

void Projekte::Einfuege()
{
    // With Insert disabled, the list's key and click handlers treat the edit window as open from
    // now on.
    m_einfuegen->setEnabled(false);
    m_aendern->setEnabled(false);
    ProjektBearbeiten *e = ProjektBearbeiten::Instanz();
    e->hide();
    // A pop-up with no row chosen (-1) passes 0, so category 3 at -1 opens the editor at its first
    // row.
    auto position = [](const TagPopup *p) { return qMax(0, p->currentIndex()); };
    e->SetzeEinfuegen(position(m_filter->Kategorie(1)), position(m_filter->Kategorie(2)),
                      position(m_filter->Kategorie(3)), position(m_filter->Kategorie(4)),
                      position(m_filter->Kategorie(5)), position(m_filter->Art()));
    ZeigeEditor(e);
    const int r = m_liste->ListIndex();
    if (r >= 0)
        m_liste->SetSelected(r, false);
}

void Projekte::Aendere()
{
    const int r = m_liste->ListIndex();
    // Without a current row nothing opens and the buttons stay as they are.
    if (r < 0)
        return;
    m_einfuegen->setEnabled(false);
    m_aendern->setEnabled(false);
    ProjektBearbeiten *e = ProjektBearbeiten::Instanz();
    e->hide();
    e->SetzeAendern(GetID(r), r);
    ZeigeEditor(e);
    m_liste->SetSelected(r, false);
}

void Projekte::Loesche()
{
    // The confirmation comes before the selection is read; a confirmed delete with no IDs does
    // nothing more.
    if (!Prompts::get().confirmDelete())
        return;
    const QStringList ids = AusgewaehlteIDs();
    if (ids.isEmpty())
        return;
    if (!ProjektAktionen::Loesche(ids))
        Prompts::get().message(
            FehlschlagText(QStringLiteral("The entries could not be deleted."), QStringLiteral("the delete")));
    // The rebuild runs after a failure too, so the list shows what the database now holds.
    AlleAktualisieren();
}

void Projekte::Kopiere()
{
    const int r = m_liste->ListIndex();
    if (r < 0)
        return;
    switch (ProjektAktionen::Kopiere(GetID(r))) {
    case ProjektAktionen::KopieErgebnis::NichtGefunden:
        // An entry no longer found ends the command silently, without a message or rebuild.
        return;
    case ProjektAktionen::KopieErgebnis::Fehler:
        Prompts::get().message(
            FehlschlagText(QStringLiteral("The entry could not be copied."), QStringLiteral("the copy")));
        return;
    case ProjektAktionen::KopieErgebnis::Kopiert:
        Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projekte kopieren"));
        AlleAktualisieren();
        return;
    }
}

void Projekte::SetzeDatum(int stufe)
{
    const QStringList ids = AusgewaehlteIDs();
    if (ids.isEmpty())
        return;
    // Every selected item gets the same current time for the chosen stage.
    if (!ProjektAktionen::SetzeStufe(ids, stufe, Clock::now()))
        Prompts::get().message(
            FehlschlagText(QStringLiteral("The dates could not be set."), QStringLiteral("setting the dates")));
    AlleAktualisieren();
}

// --- the list's events -------------------------------------------------------

void Projekte::Hauptliste_KeyDown(QKeyEvent *event, bool *behandelt)
{
    // While the edit window is open, no key moves the selection.
    const bool editorOffen = !m_einfuegen->isEnabled();
    // Navigation keys are swallowed while the edit window is open; other keys go on below.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (editorOffen) {
            *behandelt = true;
            return;
        }
        break;
    default:
        break;
    }
    // Backspace is handled before the type-ahead jump, so it never starts a search.
    if (TasteLoeschen(event)) {
        *behandelt = true;
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        *behandelt = DialogHilfsroutinen::ListSprung(event->text(), m_liste);
    // A blank that no row begins with would select the current row.
    if (!*behandelt && editorOffen && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select))
        *behandelt = true;
}

// Backspace deletes the selected items.
bool Projekte::TasteLoeschen(const QKeyEvent *event)
{
    // With no current row, Backspace is left to the list or the window.
    if (event->key() != Qt::Key_Backspace || m_liste->ListIndex() < 0)
        return false;
    Loesche();
    return true;
}

void Projekte::Hauptliste_CellClick(bool *verschluckt)
{
    // While the edit window is open, clicks do not move the selection.
    *verschluckt = !m_einfuegen->isEnabled();
}

void Projekte::Hauptliste_CMMclick(bool *behandelt)
{
    *behandelt = false;
    // A disabled list (the "Please update" state) or a missing menu function leaves the press
    // unhandled.
    if (!m_liste->isEnabled() || !m_kontextMenue)
        return;
    // The button states are passed in, so the menu offers just what the buttons allow; a returned
    // 0 does nothing in KontextBefehl.
    KontextBefehl(m_kontextMenue(m_einfuegen->isEnabled(), m_aendern->isEnabled(), m_loeschen->isEnabled(),
                                 m_kopieren->isEnabled()));
    // The press then counts as a click on the list, which is swallowed while
    // the edit window is open.
    *behandelt = !m_einfuegen->isEnabled();
}

void Projekte::KontextBefehl(int tag)
{
    // Any tag not listed, 0 included, does nothing.
    switch (tag) {
    case CMRoutinen::TagListeEinfuegen:
        Einfuege();
        break;
    case CMRoutinen::TagListeAendern:
        Aendere();
        break;
    case CMRoutinen::TagListeLoeschen:
        Loesche();
        break;
    case CMRoutinen::TagListeKopieren:
        Kopiere();
        break;
    default:
        break;
    }
}

void Projekte::Hauptliste_DoubleClick()
{
    // An open edit window keeps what is typed in it; it comes to the front.
    if (EditorOffen()) {
        if (ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden()) {
            ZeigeEditor(e);
            return;
        }
    }
    // Otherwise the current row opens for change; without one nothing happens.
    Aendere();
}

void Projekte::keyPressEvent(QKeyEvent *event)
{
    if (TasteLoeschen(event)) {
        event->accept();
        return;
    }
    // Return or Enter rebuilds only while Update is enabled, that is while the list is out of
    // date; otherwise the key goes to the base window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_aktualisieren->isEnabled()) {
        Aktualisiere();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// --- menu commands -------------------------------------------------------------

void Projekte::BindeMenueBefehle()
{
    const QString titel = QStringLiteral("Projects");
    // Every handler reports the command as handled, except Copy, which reports EditCopy's result
    // and only while the list has focus.
    BindeMenue({
        {Befehl::AblageSchliessen, [this] { close(); return true; }},
        {Befehl::AblageDrucken, [this, titel] { Drucken::DruckeListe(m_liste, false, titel); return true; }},
        {Befehl::ExportierenDatei, [this] { Exportieren::ExportiereDatei(m_liste); return true; }},
        {Befehl::EditLoeschen, [this] { Loesche(); return true; }},
        {Befehl::ImportierenDatei, [this] { ImportDatei = Import::Oeffne(new ImportDialogDatei, m_liste); return true; }},
        {Befehl::BearbeitenFinden, [this] { Finde(); return true; }},
        {Befehl::BearbeitenErneutfinden, [this] { FindeErneut(); return true; }},
        {Befehl::ExportierenExcel, [this] { Exportieren::ExportiereExcel(m_liste); return true; }},
        {Befehl::ExportierenClipboard, [this] { Exportieren::ExportiereClipboard(m_liste); return true; }},
        {Befehl::ImportierenExcel, [this] { ImportExcel = Import::Oeffne(new ImportDialogExcel, m_liste); return true; }},
        {Befehl::ImportierenClipboard,
         [this] { ImportClipboard = Import::Oeffne(new ImportDialogClipboard, m_liste); return true; }},
        {Befehl::ExportierenXML, [this] { Exportieren::ExportiereXML(m_liste); return true; }},
        {Befehl::ImportierenXML, [this] { ImportXML = Import::Oeffne(new ImportDialogXML, m_liste); return true; }},
        {Befehl::ExportierenHTML, [this] { Exportieren::ExportiereHTML(m_liste); return true; }},
        {Befehl::ExportierenPDF, [this, titel] { Drucken::ExportiereListePDF(m_liste, false, titel); return true; }},
        {Befehl::BearbeitenAlles, [this] { m_liste->selectAll(); return true; }},
        {Befehl::EditCopy, [this] { return ListeHatFokus() && m_liste->EditCopy(); }},
    });
}

// Copy belongs to the list while it has the window's focus.
bool Projekte::ListeHatFokus() const
{
    // Only the list itself counts; focus on any other widget of the window does not.
    return focusWidget() == m_liste;
}

void Projekte::MenueAktivieren(MenueLeiste &leiste)
{
    // The level has enabled every command it binds; these depend on the
    // window's state.
    leiste.Aktiviere(Befehl::BearbeitenErneutfinden, !m_findeInfo.isEmpty());
    // Delete follows the Delete button, which DimButtons enables only with at least one selected
    // row.
    leiste.Aktiviere(Befehl::EditLoeschen, m_loeschen->isEnabled());
    // Copy copies the list's selected rows; elsewhere in the window there is
    // nothing for it to copy.
    leiste.Aktiviere(Befehl::EditCopy, ListeHatFokus() && m_liste->SelCount() > 0);
}

void Projekte::Finde()
{
    // open() shows the dialog window-modal and returns at once; the find parameters are taken when
    // it finishes.
    auto *dialog = new Finden(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetzeWert(m_liste, true);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_findeInfo = dialog->GetWert();
        Menue::AktualisiereSpaeter();
    });
    dialog->open();
}

void Projekte::FindeErneut()
{
    // The call's result replaces the stored parameters; an empty result turns Find again off
    // through MenueAktivieren.
    m_findeInfo = ErneutFinden::ErneutFinden(m_liste, m_findeInfo);
    Menue::AktualisiereSpaeter();
}
