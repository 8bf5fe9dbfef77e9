#pragma once

#include "core/ui/Menue.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class Import;
class ProjektFilter;
class dclistbox;

// The main window "Projects": the filters over the list of items, the list
// (Hauptliste, at most 1001 items and a closing "..." row), the item
// buttons and the menu commands on the list. One instance; closing it ends
// the program unless the application closes it to switch databases.
//
// Window key "Projekte": place and size, the column widths (value 1) and
// the positions of the type, stage and category filters (values 2 to 10).
class Projekte : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    // The open main window, or a new one, shown at once.
    static Projekte *Instanz();
    // The open main window, nullptr when none is open.
    static Projekte *Vorhanden();

    // Rebuilds the category filters, then the list.
    void GesamtAktualisiere();
    // Shows or clears the "Please update" state to match the filters. A
    // list whose last build could not read the items (the server away)
    // stays in that state too, so that Update builds it once more.
    void DimAktualisiere();
    // Rebuilds the list from the open database (new category headings).
    void Aktualisiere();
    // The item ID of a list row; "" for the "..." row and rows out of range.
    QString GetID(int zeile) const;
    // The number of list rows, the "..." row included.
    int GetListAnzahl() const;

    dclistbox *Hauptliste() const { return m_liste; }
    ProjektFilter *Filter() const { return m_filter; }
    // The find-again parameters of the last find ("" when none is pending).
    QString FindeInfo() const { return m_findeInfo; }

    void MenueAktivieren(MenueLeiste &leiste) override;

    // The list's context menu: given the enabled states of Insert, Change,
    // Delete and Copy, returns the chosen entry's tag (0: none). The
    // program's menu unless replaced (tests).
    using KontextMenue = std::function<int(bool einfuegen, bool aendern, bool loeschen, bool kopieren)>;
    void SetzeKontextMenue(KontextMenue menue);

    // The last import dialog of each kind, while it is open.
    QPointer<Import> ImportDatei;
    QPointer<Import> ImportXML;
    QPointer<Import> ImportExcel;
    QPointer<Import> ImportClipboard;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    Projekte();
    void Oeffne();
    void PlatziereHinweis();

    // The list build (ProjekteListe.cpp).
    void ErstelleListe();
    void SetzeKategorienTitel();
    void ErstellerAendern();

    // The item commands (ProjekteBefehle.cpp).
    void Einfuege();
    void Aendere();
    void Loesche();
    void Kopiere();
    void SetzeDatum(int stufe);
    void DimButtons();
    bool EditorOffen() const;
    QStringList AusgewaehlteIDs() const;
    void AlleAktualisieren();
    void KontextBefehl(int tag);

    // The list's events and the window's keys.
    void Hauptliste_KeyDown(QKeyEvent *event, bool *behandelt);
    void Hauptliste_CellClick(bool *verschluckt);
    void Hauptliste_CMMclick(bool *behandelt);
    void Hauptliste_DoubleClick();
    bool ListeHatFokus() const;
    bool TasteLoeschen(const QKeyEvent *event);

    // The menu commands: the table of the window's commands and their
    // handlers, and the handlers that are more than a call.
    void BindeMenueBefehle();
    void Finde();
    void FindeErneut();

    ProjektFilter *m_filter;
    QProgressBar *m_inArbeit;
    QPushButton *m_aktualisieren;
    dclistbox *m_liste;
    QLabel *m_hinweis;
    QPushButton *m_einfuegen;
    QPushButton *m_aendern;
    QPushButton *m_loeschen;
    QPushButton *m_kopieren;
    QToolButton *m_datumSetzen;
    QTimer *m_warteCursorTimer;

    QString m_findeInfo;
    KontextMenue m_kontextMenue;
    bool m_imAufbau = false;
    bool m_nochmal = false;
    // The last build could not read the items: the list is not what the
    // database holds.
    bool m_aufbauFehlgeschlagen = false;
};
