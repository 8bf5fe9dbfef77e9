// Storing the item of the edit window, and stepping through the main list.
#include "ProjektBearbeiten.h"

#include "DokuControl.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "editor/Blaettern.h"
#include "util/Debug.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QPushButton>
#include <QToolButton>

namespace {

const char *const kNichtGespeichert = "The item could not be stored.";
const char *const kFehlt = "The item no longer exists in the database; it may have been deleted meanwhile. "
                           "The modifications cannot be stored.";

void Melde(const char *text)
{
    DialogHilfsroutinen::MsgDlg(QString::fromLatin1(text));
}

void Aktualisieren()
{
    if (app *a = App())
        a->Aktualisieren();
}

} // namespace

void ProjektBearbeiten::OK_Action()
{
    if (!m_ok->isEnabled())
        return;
    const bool gespeichert = m_aendern ? DBAenderung() : DBEinfuegen();
    if (gespeichert)
        close();
}

bool ProjektBearbeiten::DBEinfuegen()
{
    return Speichere(QStringLiteral("Insert Projekte bearbeiten"), [](Database &db, const Projekt &projekt) {
        return ProjektSpeicher::Einfuegen(db, projekt) ? ProjektSpeicher::Aenderung::Gespeichert
                                                       : ProjektSpeicher::Aenderung::Fehler;
    });
}

bool ProjektBearbeiten::DBAenderung()
{
    return Speichere(QStringLiteral("Modify Projekte bearbeiten"), ProjektSpeicher::Aendere);
}

bool ProjektBearbeiten::Speichere(const QString &debugText,
                                  const std::function<ProjektSpeicher::Aenderung(Database &, const Projekt &)> &schreibe)
{
    DatumRegeln::Stufen stufen = LeseStufen();
    stufen.FuelleVorSpeichern();
    SchreibeStufen(stufen);

    Database *db = GlobaleDaten::Datenbank.get();
    if (!db) {
        Melde(kNichtGespeichert);
        return false;
    }
    const Projekt projekt = ProjektSpeicher::AusFeldern(Felder(), m_projektID, m_erstellt);
    {
        // The item and its documents together, or neither; committed with
        // what is pending on a local file. A failed commit undoes only this
        // store: earlier pending writes (documents written while stepping,
        // category edits) stay pending.
        Database::Work arbeit(*db);
        ProjektSpeicher::Aenderung ergebnis =
            arbeit.isActive() ? schreibe(*db, projekt) : ProjektSpeicher::Aenderung::Fehler;
        if (ergebnis == ProjektSpeicher::Aenderung::Gespeichert && !m_dokumente->SchreibeListe())
            ergebnis = ProjektSpeicher::Aenderung::Fehler;
        if (ergebnis != ProjektSpeicher::Aenderung::Gespeichert) {
            Debug::DBErrorDebug(*db);
            arbeit.rollback();
            Melde(ergebnis == ProjektSpeicher::Aenderung::Fehlt ? kFehlt : kNichtGespeichert);
            return false;
        }
        Debug::SchreibeDebug(debugText);
        if (!arbeit.commitAll()) {
            Debug::DBErrorDebug(*db);
            Melde(kNichtGespeichert);
            return false;
        }
    }
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projekte bearbeiten"));
    Aktualisieren();
    return true;
}

// --- stepping ----------------------------------------------------------------------

void ProjektBearbeiten::WechselVor()
{
    Wechsel(true);
}

void ProjektBearbeiten::WechselZurueck()
{
    Wechsel(false);
}

void ProjektBearbeiten::Wechsel(bool vor)
{
    const QToolButton *knopf = vor ? m_vor : m_rueck;
    const int anzahlVorher = Liste().GetListAnzahl();
    if (!knopf->isEnabled() || knopf->isHidden())
        return;
    // The list may have changed since the button was last set.
    if (!(vor ? Liste().KannVor(m_listIndex) : Liste().KannZurueck(m_listIndex))) {
        DimVorZurueck();
        return;
    }
    if (!VerlasseItem())
        return;
    const int ziel = Liste().Ziel(m_listIndex, vor, anzahlVorher);
    if (ziel >= 0)
        m_listIndex = ziel;
    DimVorZurueck();
    if (ziel >= 0)
        WerteEintragen(Liste().GetID(ziel));
}

bool ProjektBearbeiten::VerlasseItem()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    const ProjektSpeicher::Geladen gespeichert = ProjektSpeicher::Lade(*db, m_projektID);
    if (gespeichert.status == ProjektSpeicher::Status::Fehler) {
        Debug::DBErrorDebug(*db);
        Melde(kNichtGespeichert);
        return false;
    }
    if (gespeichert.status == ProjektSpeicher::Status::Fehlt) {
        // Nothing can be stored for it, its documents neither.
        Melde(kFehlt);
        return true;
    }
    if (ProjektSpeicher::IstGeaendert(gespeichert.projekt, Felder())) {
        const bool speichern =
            (GlobaleDaten::VorEin && GlobaleDaten::VorEin->GetAutoSpeichern())
            || Prompts::get().caution(QStringLiteral("Save the modifications?"), QStringLiteral("Save Modifications"),
                                      QStringLiteral("Change"), QStringLiteral("Cancel"));
        // Storing writes the documents as well.
        if (speichern)
            return DBAenderung();
    }
    // The documents are written in any case; they reach the file with the
    // next commit.
    Database::Work arbeit(*db);
    if (!arbeit.isActive() || !m_dokumente->SchreibeListe() || !arbeit.commit()) {
        Debug::DBErrorDebug(*db);
        arbeit.rollback();
        DialogHilfsroutinen::MsgDlg(QStringLiteral("The documents could not be stored."));
        return false;
    }
    return true;
}
