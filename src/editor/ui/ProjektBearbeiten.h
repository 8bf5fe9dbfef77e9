#pragma once

#include "core/FehlerGrund.h"
#include "core/ui/Menue.h"
#include "editor/Bearbeitung.h"
#include "editor/DatumRegeln.h"
#include "editor/ProjektSpeicher.h"

#include <QDateTime>
#include <QMainWindow>

#include <array>
#include <optional>

class Database;
class DokuControl;
class Hauptliste;
class KategorieKaskade;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TagPopup;

// The edit window: inserts one item ("Insert Project", window key
// "ProjektEinfuegen") or changes one ("Change Project", "ProjektAendern"),
// with its documents on the second tab page. At most one exists.
//
// A caller prepares it between creation and showing:
//
//     ProjektBearbeiten *f = ProjektBearbeiten::Instanz(); // hidden
//     f->SetzeEinfuegen(k1, k2, k3, k4, k5, art);          // or SetzeAendern(id, row)
//     f->show();
//
// OK stores the item with its documents in one unit, commits and refreshes
// the open windows (app::Aktualisieren); a failure is reported and the
// window stays open. Nothing is locked while the window is open. The window
// keeps, field by field and document column by column, what it last showed
// of its item as taken from the table (its load, or what a refresh took
// in), and what the user claims of it (Bearbeitung): a store writes only
// the fields and document columns the user changed, and a field or column
// the user did not touch keeps what is stored at that moment, whoever wrote
// it. A claim lasts until a store writes it or the user takes the stored
// version, also where someone else stored the user's value meanwhile. A
// store that finds the item stored otherwise than the window last showed
// it asks whether to keep the user's version or take the stored one;
// keeping it writes the user's change over the other one.
// A change this program commits elsewhere (the main window's Set) is taken
// in by the refresh and asks nothing. A store whose commit was cut by the
// server connection finds out at the next OK whether it went through. A category that was deleted meanwhile is
// refused (the user chooses again). Cancel, the close box and File > Close
// store nothing. In change mode Page Up / Page Down and the arrow buttons
// step through the main list's rows, storing an item the user changed after
// asking (or at once with the preference AutoSpeichern).
//
// A window prepared while the server was away keeps what the user types:
// what it could not read then (the category pop-ups, the item to change) it
// reads once the server answers again (a refresh, the window becoming the
// active one, OK), and the IDs it could not draw (the new item's, the new
// documents') are drawn when the item is stored.
class ProjektBearbeiten : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    // The open edit window, or a new one that stays hidden until shown.
    static ProjektBearbeiten *Instanz();
    // The open edit window, nullptr when none exists.
    static ProjektBearbeiten *Vorhanden();

    // The list the window steps through; nullptr: the main window's list.
    static void SetzeHauptliste(const Hauptliste *liste);

    // Prepares insert mode with the main window's five category filter
    // positions and its type filter position (0: no filter; row n of a
    // filter stands for row n - 1 here).
    void SetzeEinfuegen(int k1, int k2, int k3, int k4, int k5, int art);
    // Prepares change mode for an item and its row in the main list.
    void SetzeAendern(const QString &id, int zeile);
    // Prepares a mode without filters or item, and shows the window.
    void Oeffne(bool einfuegen);
    QString FensterKey() const;

    // After a change this program committed (app::Aktualisieren): in change
    // mode the item as stored now is taken in, so what the program changed
    // shows wherever the user changed nothing and is not taken for another
    // user's change by the next store; then the dates and the buttons are
    // checked again.
    void Aktualisiere();
    // Loads the item's row and its documents. An item that cannot be read
    // changes nothing.
    void WerteEintragen(const QString &id);
    // Steps to the next or previous row of the main list (change mode).
    void WechselVor();
    void WechselZurueck();

    // The OK button: stores; closes unless storing failed.
    void OK_Action();

    QString ProjektID() const { return m_projektID; }
    int ListIndex() const { return m_listIndex; }
    QDateTime Erstellt() const { return m_erstellt; }
    // The item as the controls hold it now.
    ProjektFelder Felder() const;
    DokuControl *Dokumente() const { return m_dokumente; }
    KategorieKaskade *Kaskade() const { return m_kaskade; }

    void MenueAktivieren(MenueLeiste &leiste) override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    ProjektBearbeiten();

    // Controls and layout.
    void ErstelleControls();
    void Anordnen();

    // Field rules (ProjektBearbeitenFelder.cpp).
    using Feld = DatumRegeln::Stufen::Feld;
    QLineEdit *DatumFeld(Feld feld) const;
    DatumRegeln::Stufen LeseStufen() const;
    void SchreibeStufen(const DatumRegeln::Stufen &stufen);
    void SetzeKategorie(const std::array<QString, 5> &nummern);
    void SetzeKategorienListe(int ebene, const QString &nummer);
    void Kategorie_AendernGewaehlt(int ebene);
    void SetzeErsteller(int ersteller);
    void Ersteller_Change(int index);
    void DatumTesten();
    void DimOK();
    void DimVorZurueck();
    void DatumVerlassen(Feld feld);
    void Kalender_Action(Feld feld);
    void FuelleNach(Feld feld);
    bool DialogBlaettern(int taste);
    void ZeigeErstellt();

    // Storing and stepping (ProjektBearbeitenSpeichern.cpp).
    bool DBEinfuegen();
    bool DBAenderung();
    // Insert mode: the item the fields hold, once the date fill rules ran
    // and an edit in place in the documents list ended.
    Projekt VorEinfuegen();
    // Change mode: what the user changed, the fields and document columns
    // the user claims (an edit in place in the documents list ended first).
    ProjektSpeicher::Eigenes Eigenes();
    // Shows the outcome of a store (every one but Konflikt): after
    // Gespeichert the item as stored is taken in and the open windows are
    // refreshed; any other outcome is reported. True for Gespeichert.
    bool ZeigeErgebnis(const ProjektSpeicher::Speicherung &s, const Projekt &projekt);
    // Writes the documents list alone (leaving an unchanged item).
    bool SchreibeDokumente();
    // The item was changed by someone else since the window last showed
    // it: true to store the user's change over it all the same; false when
    // the user takes the stored version, which is loaded into the window.
    bool BehalteEigene();
    // Takes in the item as stored now (gespeichert), field by field and
    // document column by column (Bearbeitung::Nimm): what the user does not
    // claim shows the stored value, which becomes its base; what the user
    // claims stays as the window has it.
    void Uebernehme(const ProjektSpeicher::Stand &gespeichert, Bearbeitung::Anlass anlass);
    // Shows the fields' values in the controls that hold others.
    void ZeigeFelder(const ProjektFelder &felder);
    // Takes in the item as stored now (a refresh).
    void NimmGespeichertesAuf();
    // Reads what could not be read when the window was prepared (the
    // server was away): the category pop-ups, whose levels then take the
    // positions the main list's filters chose for a new item, or the
    // loaded item's categories; in change mode the item itself, as long as
    // the user has changed nothing in the empty window.
    void LeseNach();
    // Draws the IDs a store needs that could not be drawn before: a new
    // item's, and those of the documents added meanwhile. False when they
    // cannot be drawn now.
    bool ZieheIDs();
    // The message of a store that failed on db (ausfall: what the failure
    // was), naming the window's button.
    void MeldeNichtGespeichert(Database &db, FehlerGrund::Ausfall ausfall);
    void Wechsel(bool vor);
    bool VerlasseItem();
    const Hauptliste &Liste() const;

    bool m_aendern = false;
    int m_listIndex = 0;
    QString m_projektID;
    // Change mode: what the window last showed of its item as taken from
    // the table, and what the user claims of it.
    Bearbeitung m_bearbeitung;
    // A store whose commit was cut (whether it went through is unknown):
    // the item as it would have left it, so that the next store finds out.
    std::optional<ProjektSpeicher::Stand> m_ungewiss;
    // Insert mode: the position each category level takes from the main
    // list's filters (-1: none), applied again when the pop-ups are read
    // only later.
    std::array<int, 5> m_vorgabe{{-1, -1, -1, -1, -1}};
    // Change mode: the ID of the item while it could not be loaded; empty
    // once it is.
    QString m_zuLaden;
    QDateTime m_erstellt;
    // Whether the three date fields hold a date or nothing.
    bool m_implementiertOK = true;
    bool m_dokumentiertOK = true;
    bool m_getestetOK = true;

    QWidget *m_inhalt = nullptr;
    std::array<TagPopup *, 5> m_kategorie{};
    KategorieKaskade *m_kaskade = nullptr;
    TagPopup *m_art = nullptr;
    TagPopup *m_ersteller = nullptr;
    QLabel *m_erstelltLabel = nullptr;
    QLineEdit *m_titel = nullptr;
    QTabWidget *m_hauptPanel = nullptr;
    QPlainTextEdit *m_text = nullptr;
    DokuControl *m_dokumente = nullptr;
    QLineEdit *m_implementiert = nullptr;
    QLineEdit *m_dokumentiert = nullptr;
    QLineEdit *m_getestet = nullptr;
    QToolButton *m_implementiertKalender = nullptr;
    QToolButton *m_dokumentiertKalender = nullptr;
    QToolButton *m_getestetKalender = nullptr;
    QPushButton *m_abbrechen = nullptr;
    QPushButton *m_ok = nullptr;
    QToolButton *m_rueck = nullptr;
    QToolButton *m_vor = nullptr;
    // The controls that keep their distance to the bottom edge, with their
    // place in a window of the design height.
    QList<QPair<QWidget *, QPoint>> m_unten;
};
