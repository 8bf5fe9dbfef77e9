#pragma once

#include "editor/DokuZeile.h"
#include "editor/ProjektSpeicher.h"

// What the edit window knows of its item in change mode besides what its
// controls show: what it last showed of the item as taken from the table
// (the base of each field and of each column of each document), what its
// controls showed of each field when that base was taken, and what the user
// claims of the item.
//
// The user's claim on a field or on a document's column (the user changed
// it in the window) lasts until a store writes it (Gespeichert,
// DokumenteGespeichert for the documents) or the user takes the stored
// version (Lade). Taking in the item as stored (a refresh, Keep Mine, a
// store that failed) never ends a claim, also where the stored value is the
// user's: it moves the base only, so that what someone else writes there
// next is asked about and Keep Mine then stores what the user typed.
class Bearbeitung
{
public:
    // Why the window takes in its item as stored now.
    enum class Anlass {
        Auffrischen,          // a refresh
        Behalten,             // the user keeps their version over the stored one (Keep Mine), or an
                              // item that could not be loaded is read for the store
        DokumenteGespeichert, // a store wrote the user's documents alone
        Gespeichert,          // a store wrote the user's change
    };

    // What the window shows after a take-in.
    struct Aufnahme
    {
        ProjektFelder felder;
        DokuZeilen dokumente;
    };

    // The item as loaded (stand: as read; angezeigt: as the controls show
    // it now): the bases, and no claims. Also the user's Take Stored.
    void Lade(const ProjektSpeicher::Stand &stand, const ProjektFelder &angezeigt);
    // The controls show, of the fields given that the user does not claim,
    // what angezeigt holds, put there by the program (a stored category the
    // pop-ups do not offer shows as what they can; pop-ups filled late).
    void Angezeigt(const ProjektFelder &angezeigt,
                   const ProjektSpeicher::FeldListe &felder = {ProjektSpeicher::AlleFelder.cbegin(),
                                                               ProjektSpeicher::AlleFelder.cend()});

    // What the user changed: the fields and document columns the user
    // claims, with the values of the window (fenster) and of its documents
    // list (liste, loeschListe).
    ProjektSpeicher::Eigenes Eigene(const ProjektFelder &fenster, const DokuZeilen &liste,
                                    const QStringList &loeschListe) const;
    // What the window last showed of its item as taken from the table.
    const ProjektSpeicher::Stand &Basis() const { return m_basis; }

    // Takes in the item as stored now (jetzt) and says what the window is to
    // show: what the user claims stays as the window has it, everything else
    // shows as stored. After a store (Gespeichert) everything shows as
    // stored and the claims end; after a store of the documents alone, the
    // claims of the documents.
    Aufnahme Nimm(const ProjektSpeicher::Stand &jetzt, const ProjektFelder &fenster, const DokuZeilen &liste,
                  const QStringList &loeschListe, Anlass anlass);

private:
    ProjektSpeicher::Stand m_basis;
    // What the controls showed of each field when its base was taken: a
    // field that differs from it is one the user changed.
    ProjektFelder m_gezeigt;
    // The claims that outlived a take-in: of the fields, and of the columns
    // of each document.
    ProjektSpeicher::FeldListe m_felder;
    DokuSpaltenJeID m_dokumente;
};
