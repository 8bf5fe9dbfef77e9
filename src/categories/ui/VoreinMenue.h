#pragma once

#include <QColor>
#include <QDialog>

#include <array>

class FarbFeld;
class KategorienContainer;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TagPopup;

// The preferences window "Preferences": on page "General" the list fonts on
// the monitor and on paper, the coloured background lines and the shaded
// selection of lists, the dialog font and heights, the date format, print
// output (PDF or CUPS) and automatic saving; on page "Categories" the
// category tree editor.
//
// Every control shows its preference when the window opens. OK writes every
// value back (changed or not), stores the category level names, commits the
// open database once and has the main window rebuild its filters and list;
// where the values cannot be stored, the user is told why and the window
// stays open with them.
// Cancel, Escape and the close box store nothing. Every close stores the
// window's place and empties the category name cache.
class VoreinMenue : public QDialog
{
    Q_OBJECT
public:
    // The open preferences window, or a new one; the caller shows it modally.
    static VoreinMenue *Instanz();
    static VoreinMenue *Vorhanden();

    KategorienContainer *KatContainer() const { return m_katContainer; }
    QColor ListenFarbe() const { return m_listenFarbe; }

    // Applies the colour rule: the colour label and swatch show only while
    // "Colored background lines" is ticked.
    void DimFarbAuswahl();
    // Applies the print output rule: while PDF is ticked, CUPS is cleared
    // and disabled.
    void DimDruckAusgabe();

Q_SIGNALS:
    // The closing steps have run (once per window, however it was closed).
    void Geschlossen();

protected:
    void done(int result) override;

private:
    VoreinMenue();
    QWidget *ErstelleSeiteAllgemein();
    QWidget *ErstelleSeiteKategorien();
    QPushButton *ErstelleOK(QWidget *seite);
    QPushButton *ErstelleAbbrechen(QWidget *seite);
    // Cancel and OK of page nummer, right-aligned.
    QHBoxLayout *ErstelleKnoepfe(QWidget *seite, int nummer);

    void Event_Open();
    void LadeWerte();
    void ListFarbe_MouseDown();
    // Stores every value and the level names, commits and has the main
    // window rebuilt. False when they could not be stored: none was, and the
    // user has been told why.
    bool OK_Action();
    void Event_Close();

    QTabWidget *m_tab = nullptr;
    TagPopup *m_schriftArtBildschirm = nullptr;
    TagPopup *m_schriftGroesseBildschirm = nullptr;
    QCheckBox *m_listHintergrund = nullptr;
    QLabel *m_listFarbeText = nullptr;
    FarbFeld *m_listFarbe = nullptr;
    QCheckBox *m_listMarkierung = nullptr;
    TagPopup *m_schriftArtDrucker = nullptr;
    TagPopup *m_schriftGroesseDrucker = nullptr;
    TagPopup *m_schriftArtDialoge = nullptr;
    TagPopup *m_schriftGroesseDialoge = nullptr;
    QComboBox *m_feldHoeheDialoge = nullptr;
    QComboBox *m_controlHoeheDialoge = nullptr;
    QComboBox *m_datumformat = nullptr;
    QCheckBox *m_druckPDF = nullptr;
    QCheckBox *m_druckCUPS = nullptr;
    QCheckBox *m_autoSpeichern = nullptr;
    KategorienContainer *m_katContainer = nullptr;
    std::array<QPushButton *, 2> m_ok{};
    std::array<QPushButton *, 2> m_abbrechen{};

    QColor m_listenFarbe;
    bool m_geschlossen = false;
};
