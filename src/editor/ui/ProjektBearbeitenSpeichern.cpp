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
const char *const kSchonGespeichert = "The item had already been stored: the store during which the connection to "
                                      "the database server was lost had gone through.";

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
void ProjektBearbeiten::MeldeNichtGespeichert(Database &db, FehlerGrund::Ausfall ausfall)
{
    const QString grund = FehlerGrund::EintragText(ausfall, m_ok->text());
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

Projekt ProjektBearbeiten::VorEinfuegen()
{
    DatumRegeln::Stufen stufen = LeseStufen();
    stufen.FuelleVorSpeichern();
    SchreibeStufen(stufen);
    m_dokumente->BeendeBearbeitung();
    return ProjektSpeicher::AusFeldern(Felder(), m_projektID, m_erstellt);
}

ProjektSpeicher::Eigenes ProjektBearbeiten::Eigenes()
{
    m_dokumente->BeendeBearbeitung();
    return m_bearbeitung.Eigene(Felder(), m_dokumente->Zeilen(), m_dokumente->LoeschListe());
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
        MeldeNichtGespeichert(*db, FehlerGrund::AusfallVon(*db));
        return false;
    }
    const Projekt projekt = VorEinfuegen();
    return ZeigeErgebnis(ProjektSpeicher::SpeichereNeu(*db, projekt, m_dokumente->Zeilen(), m_dokumente->LoeschListe(),
                                                       m_ungewiss ? &*m_ungewiss : nullptr),
                         projekt);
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
            MeldeNichtGespeichert(*db, FehlerGrund::AusfallVon(*db));
            return false;
        }
        m_projektID = m_zuLaden;
        m_zuLaden.clear();
        Uebernehme(gespeichert, Bearbeitung::Anlass::Behalten);
    }
    if (!ZieheIDs()) {
        MeldeNichtGespeichert(*db, FehlerGrund::AusfallVon(*db));
        return false;
    }
    m_dokumente->BeendeBearbeitung();
    for (;;) {
        const ProjektSpeicher::Speicherung s = ProjektSpeicher::SpeichereAenderung(
            *db, m_projektID, Eigenes(), m_bearbeitung.Basis(), m_ungewiss ? &*m_ungewiss : nullptr);
        if (s.ergebnis != Aenderung::Konflikt)
            return ZeigeErgebnis(s, ProjektSpeicher::AusFeldern(Felder(), m_projektID, m_erstellt));
        if (!BehalteEigene())
            return false;
        // The user has been told of the other change: the next store
        // writes the user's change over it, unless yet another change comes
        // first.
        Uebernehme(s.stand, Bearbeitung::Anlass::Behalten);
    }
}

bool ProjektBearbeiten::ZeigeErgebnis(const ProjektSpeicher::Speicherung &s, const Projekt &projekt)
{
    switch (s.ergebnis) {
    case Aenderung::Gespeichert:
        m_ungewiss.reset();
        if (m_aendern)
            Uebernehme(s.stand, Bearbeitung::Anlass::Gespeichert);
        if (s.schonGespeichert)
            Melde(kSchonGespeichert);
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
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db) {
        Melde(kNichtGespeichert);
        return false;
    }
    const FehlerGrund::Ausfall ausfall = FehlerGrund::AusfallVon(*db);
    // The commit was cut: the next store finds out whether it went through.
    if (ausfall == FehlerGrund::Ausfall::Ungewiss && !s.stand.projekt.ID.isEmpty())
        m_ungewiss = s.stand;
    MeldeNichtGespeichert(*db, ausfall);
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

void ProjektBearbeiten::Uebernehme(const ProjektSpeicher::Stand &gespeichert, Bearbeitung::Anlass anlass)
{
    m_dokumente->BeendeBearbeitung();
    const Bearbeitung::Aufnahme a =
        m_bearbeitung.Nimm(gespeichert, Felder(), m_dokumente->Zeilen(), m_dokumente->LoeschListe(), anlass);
    ZeigeFelder(a.felder);
    // What the controls show now of the fields taken in (a stored category
    // the pop-ups do not offer shows as what they can).
    m_bearbeitung.Angezeigt(Felder());
    m_erstellt = gespeichert.projekt.Erstellt;
    ZeigeErstellt();
    m_dokumente->Zeige(a.dokumente);
}

bool ProjektBearbeiten::SchreibeDokumente()
{
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    // Nothing of this window's: writing the list as read would only bring
    // back documents that someone else deleted meanwhile.
    if (Eigenes().dokumente.leer())
        return true;
    if (!ZieheIDs()) {
        MeldeDokumenteNichtGespeichert(*db);
        return false;
    }
    for (;;) {
        const ProjektSpeicher::Speicherung s =
            ProjektSpeicher::SpeichereDokumente(*db, m_projektID, Eigenes().dokumente, m_bearbeitung.Basis());
        if (s.ergebnis == Aenderung::Gespeichert) {
            // The row was not written: what the user changed in it stays
            // changed, and what someone else changed in it meanwhile is
            // taken in.
            Uebernehme(s.stand, Bearbeitung::Anlass::DokumenteGespeichert);
            return true;
        }
        if (s.ergebnis != Aenderung::Konflikt) {
            MeldeDokumenteNichtGespeichert(*db);
            return false;
        }
        if (!BehalteEigene())
            return false;
        Uebernehme(s.stand, Bearbeitung::Anlass::Behalten);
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
    const ProjektSpeicher::Eigenes eigenes = Eigenes();
    const bool geaendert = !eigenes.felder.isEmpty();
    if (eigenes.leer())
        return true;
    const ProjektSpeicher::Geladen gespeichert =
        ProjektSpeicher::Lade(*db, m_zuLaden.isEmpty() ? m_projektID : m_zuLaden);
    if (gespeichert.status == ProjektSpeicher::Status::Fehler) {
        Debug::DBErrorDebug(*db);
        MeldeNichtGespeichert(*db, FehlerGrund::AusfallVon(*db));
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
