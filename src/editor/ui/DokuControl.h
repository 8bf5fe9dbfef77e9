#pragma once

#include "editor/DokuZeile.h"

#include <QStringList>
#include <QWidget>

class QMimeData;
class QProgressBar;
class QPushButton;
class QTimer;
class dclistbox;

// The documents of one item (web links, files, notices) in the edit window.
// Every change (rows added, titles and texts edited in place, rows deleted)
// stays in memory until SchreibeListe writes it; the control never commits.
//
// The edit window builds the list with ErstelleListe when it loads an item
// or begins a new one (the new item's ID drawn in advance), and has it
// written with SchreibeListe when it stores the item or steps to another.
class DokuControl : public QWidget
{
    Q_OBJECT

public:
    explicit DokuControl(QWidget *parent = nullptr);

    // Reads the documents of the item; drops every unwritten change. Rows
    // added afterwards belong to that item. Hands back the documents read
    // (none when the read failed).
    DokuZeilen ErstelleListe(const QString &motherId);
    // Ends an edit in place that is still open, then writes new rows,
    // changed rows and queued deletions to table Dokumente of the open
    // database. False (logged) when a statement failed. The list, its marks
    // and its queue stay as they are, so writing again adds nothing.
    bool SchreibeListe();

    // Shows these rows (the documents as the edit window took them in) in
    // place of the list's, unless it shows them already; the sort column
    // stays, and so do the queued deletions.
    void Zeige(const DokuZeilen &zeilen);

    // Gives the list the item's ID as its mother, when it has none yet,
    // and the rows that lack one (added while no ID could be drawn: the
    // server was away) a document ID and the item's ID. False when an ID
    // cannot be drawn now; the rows that got none stay without.
    bool ErgaenzeIDs(const QString &motherId);

    QString MotherID() const { return m_motherId; }
    QStringList LoeschListe() const { return m_loeschListe; }
    DokuZeilen Zeilen() const;
    dclistbox *HauptListe() const { return m_liste; }

    // The commands of the buttons (the forms without arguments show their
    // dialogs) and of a drop.
    void EinfuegeURL();
    void EinfuegeURL(const QString &titel, const QString &text, const QString &adresse);
    void EinfuegeNotiz();
    void EinfuegeNotiz(const QString &titel, const QString &text);
    void EinfuegeDatei();
    void EinfuegeDatei(const QString &pfad);
    void Ablegen(const QMimeData *daten);
    void Loesche();
    void Oeffne();

    // Ends an edit in place that is still open, keeping what was typed.
    void BeendeBearbeitung();
    // Stores the column widths (the edit window calls it when it closes).
    void SpeichereSpalten();

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ZeileAnhaengen(DokuZeile zeile);
    void DimButtons();
    void HauptListe_KeyDown(QKeyEvent *event, bool *behandelt);
    void HauptListe_CellTextChange(int zeile, int spalte);
    void OeffneURL(const QString &adresse);
    void OeffneDatei(const QString &shellPfad);
    void OeffneNotiz(int zeile);

    dclistbox *m_liste;
    QPushButton *m_urlEinfuegen;
    QPushButton *m_dateiEinfuegen;
    QPushButton *m_notizEinfuegen;
    QPushButton *m_loeschen;
    QPushButton *m_oeffnen;
    QProgressBar *m_inArbeit;
    QTimer *m_warteCursorTimer;

    QString m_motherId;
    QStringList m_loeschListe;
    bool m_spaltenGesetzt = false;
};
