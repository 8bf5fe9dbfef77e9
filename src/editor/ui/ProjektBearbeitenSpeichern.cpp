// Storing the item of the edit window, and stepping through the main list.
#include "ProjektBearbeiten.h"

#include "DokuControl.h"
#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "editor/Blaettern.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"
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

void MeldeDokumenteNichtGespeichert(Database &db)
{
    const QString grund = FehlerGrund::AusfallText(FehlerGrund::AusfallVon(db), QStringLiteral("storing the documents"));
    if (grund.isEmpty())
        DialogHilfsroutinen::MsgDlg(FehlerGrund::Meldung(QString::fromLatin1(kDokumenteNichtGespeichert), db));
    else
        DialogHilfsroutinen::MsgDlg(grund);
}

void Aktualisieren()
{
    if (app *a = App())
        a->Aktualisieren();
}

} // namespace

// A store that failed. Where another user's lock or the server connection
// was the reason, the message says so (the window keeps the entries); any
// other failure names the database's reason (a full disk, a read-only file
// ...) below the first line.
void ProjektBearbeiten::MeldeNichtGespeichert(Database &db)
{
    const QString grund = FehlerGrund::EintragText(FehlerGrund::AusfallVon(db), m_ok->text());
    if (grund.isEmpty())
        DialogHilfsroutinen::MsgDlg(FehlerGrund::Meldung(QString::fromLatin1(kNichtGespeichert), db));
    else
        DialogHilfsroutinen::MsgDlg(grund);
}

void ProjektBearbeiten::OK_Action()
{
    if (!m_ok->isEnabled())
        return;
    const bool gespeichert = m_aendern ? DBAenderung() : DBEinfuegen();
    if (gespeichert)
        close();
}

Projekt ProjektBearbeiten::VorSpeichern()
{
    DatumRegeln::Stufen stufen = LeseStufen();
    stufen.FuelleVorSpeichern();
    SchreibeStufen(stufen);
    m_dokumente->BeendeBearbeitung();
    return ProjektSpeicher::AusFeldern(Felder(), m_projektID, m_erstellt);
}

bool ProjektBearbeiten::ZieheIDs()
{
    if (m_projektID.isEmpty()) {
        // A change window without an item has nothing to store (the store
        // says so).
        if (m_aendern)
            return true;
        m_projektID = Hilfsroutinen::GetUniqueID();
        if (m_projektID.isEmpty())
            return false;
    }
    return m_dokumente->ErgaenzeIDs(m_projektID);
}

bool ProjektBearbeiten::DBEinfuegen()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db) {
        Melde(kNichtGespeichert);
        return false;
    }
    LeseNach();
    if (!ZieheIDs()) {
        MeldeNichtGespeichert(*db);
        return false;
    }
    const Projekt projekt = VorSpeichern();
    return ZeigeErgebnis(
        ProjektSpeicher::SpeichereNeu(*db, projekt, m_dokumente->Zeilen(), m_dokumente->LoeschListe()), projekt);
}

bool ProjektBearbeiten::DBAenderung()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db) {
        Melde(kNichtGespeichert);
        return false;
    }
    LeseNach();
    if (!m_zuLaden.isEmpty()) {
        // The item could not be loaded when the window opened, and the user
        // has changed the empty window since: what the user changed is
        // stored over the item as stored now, the rest stays as it is.
        ProjektSpeicher::Stand gespeichert;
        switch (ProjektSpeicher::LeseStand(*db, m_zuLaden, gespeichert)) {
        case ProjektSpeicher::Status::Gefunden:
            break;
        case ProjektSpeicher::Status::Fehlt:
            Melde(kFehlt);
            return false;
        case ProjektSpeicher::Status::Fehler:
            Debug::DBErrorDebug(*db);
            MeldeNichtGespeichert(*db);
            return false;
        }
        m_projektID = m_zuLaden;
        m_zuLaden.clear();
        Uebernehme(gespeichert, true);
    }
    if (!ZieheIDs()) {
        MeldeNichtGespeichert(*db);
        return false;
    }
    for (;;) {
        const Projekt projekt = VorSpeichern();
        const ProjektSpeicher::Speicherung s = ProjektSpeicher::SpeichereAenderung(
            *db, projekt, m_dokumente->Zeilen(), m_dokumente->LoeschListe(), m_geladen);
        if (s.ergebnis != Aenderung::Konflikt)
            return ZeigeErgebnis(s, projekt);
        if (!BehalteEigene())
            return false;
        // The user has been told of the other change: this store writes the
        // window's changes over it and keeps the rest of it, unless yet
        // another change comes first.
        Uebernehme(s.stand, true);
    }
}

bool ProjektBearbeiten::ZeigeErgebnis(const ProjektSpeicher::Speicherung &s, const Projekt &projekt)
{
    switch (s.ergebnis) {
    case Aenderung::Gespeichert:
        MerkeGeladen(s.stand);
        Debug::SchreibeDebug(QStringLiteral("Aktualisiere Projekte bearbeiten"));
        Aktualisieren();
        return true;
    case Aenderung::Fehlt:
        Melde(kFehlt);
        return false;
    case Aenderung::KategorieFehlt:
        Melde(kKategorieFehlt);
        // The pop-ups without the deleted category; the user chooses again.
        SetzeKategorie(projekt.Kategorie);
        return false;
    case Aenderung::Konflikt:
    case Aenderung::Fehler:
        break;
    }
    if (Database *db = GlobaleDaten::Datenbank.get())
        MeldeNichtGespeichert(*db);
    else
        Melde(kNichtGespeichert);
    return false;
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

void ProjektBearbeiten::MerkeGeladen(const ProjektSpeicher::Stand &stand)
{
    m_geladen = stand;
    m_geladenFelder = Felder();
    m_aufgenommen = stand;
}

void ProjektBearbeiten::Uebernehme(const ProjektSpeicher::Stand &gespeichert, bool behalten)
{
    m_dokumente->BeendeBearbeitung();
    const bool ueberschneidung =
        DokuSpeicher::Ueberschneidung(m_dokumente->Zeilen(), m_dokumente->LoeschListe(), m_geladen.dokumente,
                                      gespeichert.dokumente);
    const ProjektFelder fenster = Felder();
    const ProjektSpeicher::Uebernahme u =
        ProjektSpeicher::Uebernommen(m_geladenFelder, fenster, m_geladen.projekt, gespeichert.projekt);
    ZeigeFelder(u.felder);
    // What the window shows now of the fields the user did not change is
    // what it loaded.
    const ProjektFelder gezeigt = Felder();
    for (const ProjektSpeicher::Feld feld : ProjektSpeicher::AlleFelder) {
        if (ProjektSpeicher::GleichesFeld(fenster, m_geladenFelder, feld))
            ProjektSpeicher::KopiereFeld(m_geladenFelder, gezeigt, feld);
    }
    m_erstellt = gespeichert.projekt.Erstellt;
    ZeigeErstellt();
    m_dokumente->Uebernehme(gespeichert.dokumente);
    if (behalten || (!u.ueberschneidung && !ueberschneidung))
        m_geladen = gespeichert;
    m_aufgenommen = gespeichert;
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
    if (!ZieheIDs()) {
        MeldeDokumenteNichtGespeichert(*db);
        return false;
    }
    for (;;) {
        const ProjektSpeicher::Speicherung s = ProjektSpeicher::SpeichereDokumente(
            *db, m_projektID, m_dokumente->Zeilen(), m_dokumente->LoeschListe(), m_geladen);
        if (s.ergebnis == Aenderung::Gespeichert) {
            // The row was not written: what the user changed in it stays
            // changed, and what someone else changed in it meanwhile is
            // taken in.
            Uebernehme(s.stand, false);
            return true;
        }
        if (s.ergebnis != Aenderung::Konflikt) {
            MeldeDokumenteNichtGespeichert(*db);
            return false;
        }
        if (!BehalteEigene())
            return false;
        Uebernehme(s.stand, true);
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
    // Only what the user changed in the window is stored: a window as it
    // was loaded has nothing to store, whoever changed the item meanwhile.
    const bool geaendert = ProjektSpeicher::IstGeaendert(m_geladenFelder, Felder());
    if (!geaendert && !m_dokumente->HatAenderungen())
        return true;
    const ProjektSpeicher::Geladen gespeichert =
        ProjektSpeicher::Lade(*db, m_zuLaden.isEmpty() ? m_projektID : m_zuLaden);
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
    // An item the window could not load is stored only with what the user
    // changed of it (DBAenderung), its documents included.
    const bool ungeladen = !m_zuLaden.isEmpty();
    if (geaendert || ungeladen) {
        const bool speichern =
            (GlobaleDaten::VorEin && GlobaleDaten::VorEin->GetAutoSpeichern())
            || Prompts::get().caution(QStringLiteral("Save the modifications?"), QStringLiteral("Save Modifications"),
                                      QStringLiteral("Change"), QStringLiteral("Cancel"));
        // Storing writes the documents as well.
        if (speichern)
            return DBAenderung();
    }
    if (ungeladen)
        return true;
    // The documents are written in any case (what the window changed of
    // them).
    return SchreibeDokumente();
}
