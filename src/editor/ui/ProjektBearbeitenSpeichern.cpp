// Storing the item of the edit window, and stepping through the main list.
#include "ProjektBearbeiten.h"

#include "DokuControl.h"
#include "core/DBAusfall.h"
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

using ProjektSpeicher::Aenderung;

const char *const kNichtGespeichert = "The item could not be stored.";
const char *const kFehlt = "The item no longer exists in the database; it may have been deleted meanwhile. "
                           "The modifications cannot be stored.";
const char *const kKategorieFehlt = "A category chosen for this item has been deleted meanwhile.\n\n"
                                    "Please choose the categories again.";
const char *const kDokumenteNichtGespeichert = "The documents could not be stored.";

void Melde(const char *text)
{
    DialogHilfsroutinen::MsgDlg(QString::fromLatin1(text));
}

// A store that failed. Where another user's lock or the server connection
// was the reason, the message says so (the window keeps the entries).
void MeldeNichtGespeichert(Database &db)
{
    const QString grund = DBAusfall::EintragText(DBAusfall::Von(db));
    if (grund.isEmpty())
        Melde(kNichtGespeichert);
    else
        DialogHilfsroutinen::MsgDlg(grund);
}

void MeldeDokumenteNichtGespeichert(Database &db)
{
    const QString grund = DBAusfall::Text(DBAusfall::Von(db), QStringLiteral("storing the documents"));
    if (grund.isEmpty())
        Melde(kDokumenteNichtGespeichert);
    else
        DialogHilfsroutinen::MsgDlg(grund);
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
    return Speichere(QStringLiteral("Insert Projekte bearbeiten"),
                     [](Database &db, const Projekt &projekt) {
                         return ProjektSpeicher::Einfuegen(db, projekt) ? Aenderung::Gespeichert
                                                                        : Aenderung::Fehler;
                     })
           == Aenderung::Gespeichert;
}

bool ProjektBearbeiten::DBAenderung()
{
    for (;;) {
        ProjektSpeicher::Stand gespeichert;
        const auto schreibe = [this, &gespeichert](Database &db, const Projekt &p) {
            return ProjektSpeicher::Aendere(db, p, m_geladen, gespeichert);
        };
        const Aenderung ergebnis = Speichere(QStringLiteral("Modify Projekte bearbeiten"), schreibe);
        if (ergebnis == Aenderung::Gespeichert) {
            MerkeGeladen();
            return true;
        }
        if (ergebnis != Aenderung::Konflikt || !BehalteEigene())
            return false;
        // The user has been told of the other change: it is the one this
        // store replaces, unless yet another comes first.
        m_geladen = gespeichert;
    }
}

Aenderung ProjektBearbeiten::Speichere(const QString &debugText,
                                       const std::function<Aenderung(Database &, const Projekt &)> &schreibe)
{
    DatumRegeln::Stufen stufen = LeseStufen();
    stufen.FuelleVorSpeichern();
    SchreibeStufen(stufen);

    Database *db = GlobaleDaten::Datenbank.get();
    if (!db) {
        Melde(kNichtGespeichert);
        return Aenderung::Fehler;
    }
    const Projekt projekt = ProjektSpeicher::AusFeldern(Felder(), m_projektID, m_erstellt);
    {
        // The item and its documents together, or neither; committed with
        // what is pending on a local file. A failed commit undoes only this
        // store: earlier pending writes (documents written while stepping,
        // category edits) stay pending.
        Database::Work arbeit(*db);
        Aenderung ergebnis = arbeit.isActive() ? schreibe(*db, projekt) : Aenderung::Fehler;
        if (ergebnis == Aenderung::Gespeichert && !m_dokumente->SchreibeListe())
            ergebnis = Aenderung::Fehler;
        if (ergebnis == Aenderung::Gespeichert) {
            // Asked after the item was written, within its unit: a category
            // delete of another user is either seen here or waits for it.
            const std::optional<int> fehlt = ProjektSpeicher::FehlendeKategorie(*db, projekt);
            if (!fehlt)
                ergebnis = Aenderung::Fehler;
            else if (*fehlt > 0)
                ergebnis = Aenderung::KategorieFehlt;
        }
        if (ergebnis != Aenderung::Gespeichert) {
            if (ergebnis == Aenderung::Fehler)
                Debug::DBErrorDebug(*db);
            arbeit.rollback();
            switch (ergebnis) {
            case Aenderung::Fehlt:
                Melde(kFehlt);
                break;
            case Aenderung::KategorieFehlt:
                Melde(kKategorieFehlt);
                // The pop-ups without the deleted category; the user
                // chooses again.
                SetzeKategorie(projekt.Kategorie);
                break;
            case Aenderung::Konflikt:
                break;
            case Aenderung::Gespeichert:
            case Aenderung::Fehler:
                MeldeNichtGespeichert(*db);
                break;
            }
            return ergebnis;
        }
        Debug::SchreibeDebug(debugText);
        if (!arbeit.commitAll()) {
            Debug::DBErrorDebug(*db);
            MeldeNichtGespeichert(*db);
            return Aenderung::Fehler;
        }
    }
    Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projekte bearbeiten"));
    Aktualisieren();
    return Aenderung::Gespeichert;
}

bool ProjektBearbeiten::BehalteEigene()
{
    if (Prompts::get().caution(QStringLiteral("This item has been changed by someone else since you opened it.\n\n"
                                              "Keep your version and store it over the other change, or take "
                                              "the stored version and drop your modifications?"),
                               QStringLiteral("Item Changed Meanwhile"), QStringLiteral("Keep Mine"),
                               QStringLiteral("Take Stored")))
        return true;
    WerteEintragen(m_projektID);
    return false;
}

void ProjektBearbeiten::MerkeGeladen()
{
    if (Database *db = GlobaleDaten::Datenbank.get())
        ProjektSpeicher::LeseStand(*db, m_projektID, m_geladen);
}

bool ProjektBearbeiten::SchreibeDokumente()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    // Nothing of this window's: writing the list as read would only bring
    // back documents that someone else deleted meanwhile.
    if (!m_dokumente->HatAenderungen())
        return true;
    for (;;) {
        // They reach the file with the next commit.
        Database::Work arbeit(*db);
        ProjektSpeicher::Stand gespeichert;
        Aenderung ergebnis =
            arbeit.isActive() ? ProjektSpeicher::LeseZumSpeichern(*db, m_projektID, gespeichert) : Aenderung::Fehler;
        if (ergebnis == Aenderung::Gespeichert
            && !ProjektSpeicher::GleicheDokumente(gespeichert.dokumente, m_geladen.dokumente))
            ergebnis = Aenderung::Konflikt;
        if (ergebnis == Aenderung::Gespeichert && (!m_dokumente->SchreibeListe() || !arbeit.commit()))
            ergebnis = Aenderung::Fehler;
        if (ergebnis == Aenderung::Gespeichert) {
            MerkeGeladen();
            return true;
        }
        if (ergebnis == Aenderung::Fehler || ergebnis == Aenderung::Fehlt)
            Debug::DBErrorDebug(*db);
        arbeit.rollback();
        if (ergebnis != Aenderung::Konflikt) {
            MeldeDokumenteNichtGespeichert(*db);
            return false;
        }
        if (!BehalteEigene())
            return false;
        m_geladen.dokumente = gespeichert.dokumente;
    }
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
        MeldeNichtGespeichert(*db);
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
    // The documents are written in any case (what the window changed of
    // them).
    return SchreibeDokumente();
}
