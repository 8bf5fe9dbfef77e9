#include "Bearbeitung.h"

void Bearbeitung::Lade(const ProjektSpeicher::Stand &stand, const ProjektFelder &angezeigt)
{
    m_basis = stand;
    m_gezeigt = angezeigt;
    m_felder.clear();
    m_dokumente.clear();
}

void Bearbeitung::Angezeigt(const ProjektFelder &angezeigt, const ProjektSpeicher::FeldListe &felder)
{
    for (const ProjektSpeicher::Feld feld : felder) {
        if (!m_felder.contains(feld))
            ProjektSpeicher::KopiereFeld(m_gezeigt, angezeigt, feld);
    }
}

ProjektSpeicher::Eigenes Bearbeitung::Eigene(const ProjektFelder &fenster, const DokuZeilen &liste,
                                             const QStringList &loeschListe) const
{
    ProjektSpeicher::Eigenes e;
    e.werte = fenster;
    e.felder = ProjektSpeicher::EigeneFelder(m_gezeigt, m_felder, fenster);
    e.dokumente = DokuSpeicher::Eigene(liste, loeschListe, m_basis.dokumente, m_dokumente);
    return e;
}

Bearbeitung::Aufnahme Bearbeitung::Nimm(const ProjektSpeicher::Stand &jetzt, const ProjektFelder &fenster,
                                        const DokuZeilen &liste, const QStringList &loeschListe, Anlass anlass)
{
    const bool gespeichert = anlass == Anlass::Gespeichert;
    const bool ueberEigene = anlass != Anlass::Auffrischen;
    // A store of the documents alone leaves the row as it was: for the
    // fields it is a refresh.
    const bool ueberEigeneFelder = ueberEigene && anlass != Anlass::DokumenteGespeichert;
    Aufnahme a;

    const ProjektSpeicher::Aufnahme felder =
        ProjektSpeicher::Nimm(m_basis.projekt, m_gezeigt, m_felder, fenster, jetzt.projekt, ueberEigeneFelder);
    m_basis.projekt = felder.basis;
    if (gespeichert) {
        // Written: every field shows as stored (the date-order rule may have
        // filled one the user emptied).
        a.felder = ProjektFelder::aus(jetzt.projekt);
        m_felder.clear();
    } else {
        a.felder = felder.felder;
        m_felder = felder.eigene;
    }
    // What the window is to show of the fields the user does not claim;
    // Angezeigt corrects it where the controls show otherwise.
    for (const ProjektSpeicher::Feld feld : ProjektSpeicher::AlleFelder) {
        if (!m_felder.contains(feld))
            ProjektSpeicher::KopiereFeld(m_gezeigt, a.felder, feld);
    }

    const DokuSpeicher::Aufnahme dokumente =
        DokuSpeicher::Nimm(liste, loeschListe, m_basis.dokumente, m_dokumente, jetzt.dokumente, ueberEigene);
    a.dokumente = dokumente.liste;
    m_basis.dokumente = dokumente.basis;
    if (gespeichert || anlass == Anlass::DokumenteGespeichert)
        m_dokumente.clear();
    else
        m_dokumente = dokumente.ansprueche;
    return a;
}
