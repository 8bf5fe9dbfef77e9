#pragma once

#include "core/ui/Menue.h"
#include "import/ImportLeser.h"

#include <QMainWindow>
#include <QRect>
#include <QVector>

class QKeyEvent;
class QLabel;
class QPushButton;
class SpaltenZuordnung;
class dclistbox;

// The base window of the four import dialogs. A dialog reads its source
// into the preview list Hauptliste (the main list's columns), the check
// marks every cell that would not be accepted (bold on light red) and
// keeps OK disabled, and OK writes every preview row as a new item, with
// one commit and a refresh of every open window.
//
// The set-up and rebuild run in a fixed order of steps that the dialogs
// fill in: SetzeDialog, GetSpaltenAnzahl, ErstellePopUp, ErstelleVorschau.
// On close a dialog stores its place ("Win" + window key), the preview's
// column widths (value 1 of window key + "Projekte") and its own values.
class Import : public QMainWindow, public MenueZiel
{
    Q_OBJECT

public:
    // Sets up the dialog for the main list and shows it modally (the call
    // returns at once); the dialog deletes itself when closed.
    static Import *Oeffne(Import *dialog, dclistbox *liste);

    // The one public entry: the target table and the set-up for the list.
    void SetzeProjekte(dclistbox *liste);

    dclistbox *Hauptliste() const { return m_liste; }
    QString Tabelle() const { return m_tabelle; }
    int FeldAnzahl() const { return m_feldAnzahl; }

    void MenueAktivieren(MenueLeiste &leiste) override;

protected:
    Import(const QString &fensterKey, const QString &titel, const QSize &groesse);

    // The controls every dialog has, at their places in the dialog; the
    // update button gets its own name.
    struct Rahmen
    {
        QRect liste;
        QRect abbrechen;
        QRect ok;
        QRect loeschen;
        QRect update;
        QString updateName;
        QRect hinweis;
    };
    void ErstelleRahmen(const Rahmen &rahmen);
    // The row "File:" with the button that chooses the file (its text the
    // chosen path), at the top of the dialog.
    QPushButton *ErstelleDateiZeile();
    // Keeps the control's distance to the chosen window edges on resizing.
    void Verankere(QWidget *control, Qt::Edges kanten);

    // --- the steps ---
    bool Teste(dclistbox *liste);
    virtual void SetzeDialog(dclistbox *liste) = 0;
    void Importiere(dclistbox *liste);
    // The separator of a pop-up "Semicolon", "Comma", "Tabulator", "Blank".
    static QString GetTrennzeichen(int index);
    // Update: pop-ups, preview and buttons anew, under "Create Preview...".
    void Aktualisiere();
    // The same under the progress window of that title; without a title no
    // progress window (a dialog whose reading shows its own).
    void ErneuereVorschau(const QString &fortschrittTitel);
    virtual int GetSpaltenAnzahl() { return 0; }
    virtual void ErstellePopUp(int n);
    virtual void ErstelleVorschau() = 0;
    void DimOK();
    void DimLoeschen();
    // Stores what the dialog keeps beyond place and column widths.
    virtual void SpeichereWerte();

    // --- shared pieces ---
    // The headings of the list's columns.
    static QStringList ListenUeberschriften(const dclistbox *liste);
    // The key of the stored values: window key + table.
    QString WertKey() const { return m_fensterKey + m_tabelle; }
    // Headings, stored widths and mapping labels for the main list.
    void SetzeSpalten(const QStringList &ueberschriften);
    // The preview from source rows: field i reads source column k of the
    // pop-up's choice k > 0 (without pop-ups, cell i of each row).
    void FuelleVorschau(const ImportLeser::Zeilen &quelle);
    void LeereVorschau();
    void ZeigeHinweis(bool an);
    // A user's change of a mapping or separator: "Please update".
    void QuelleGeaendert();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QWidget *m_inhalt;
    dclistbox *m_liste = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_abbrechen = nullptr;
    QPushButton *m_loeschen = nullptr;
    QPushButton *m_update = nullptr;
    QLabel *m_hinweis = nullptr;
    SpaltenZuordnung *m_zuordnung = nullptr;

    QString m_tabelle;
    int m_feldAnzahl = 0;
    // True while the dialog sets its controls itself.
    bool m_buttonAenderung = true;

private:
    // The cells of every row of the list.
    static QVector<QStringList> ListenZeilen(const dclistbox *liste);
    void Hauptliste_KeyDown(QKeyEvent *event, bool *behandelt);
    void Loeschen_Action();
    void Anordnen();

    struct Anker
    {
        QWidget *control;
        QRect platz;
        Qt::Edges kanten;
    };
    QVector<Anker> m_anker;
    QSize m_entwurf;
    QString m_fensterKey;
};
