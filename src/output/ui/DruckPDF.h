#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TagPopup;

// The modal dialog "Export to PDF": paper, orientation, font, size, border
// and left border of a PDF. Made anew for each use and shown through the
// prompts (Prompts::modalDialog; its objectName is "DruckPDF"); afterwards the
// caller reads GetWerte.
//
// It shows the values remembered under "WertePDF" when it is made, and
// remembers the six controls whenever it closes (OK, Cancel or the close
// box), without a commit.
class DruckPDF : public QDialog
{
    Q_OBJECT

public:
    explicit DruckPDF(QWidget *parent = nullptr);

    // Greys the border and left-border rows (label, field, unit); their
    // values are still loaded, remembered and returned.
    void DisableBorder();

    // True after OK. The values are those of OK; after Cancel or the close
    // box empty codes and zeros: paper ("a3", "a4", "a5", "letter",
    // "legal"), orientation ("p", "l"), font family, font size, left border,
    // border.
    bool GetWerte(QString &papier, QString &ausrichtung, QString &schriftArt, int &schriftGroesse,
                  int &blattLinks, int &blattRand) const;

    void done(int result) override;

private:
    void OK_Action();
    void Abbrechen_Action();
    void Event_Open();
    void Event_Close();
    void SpeichereWerte();

    TagPopup *m_papierformat;
    TagPopup *m_ausrichtung;
    TagPopup *m_schriftArt;
    TagPopup *m_schriftGroesse;
    QLineEdit *m_blattRand;
    QLineEdit *m_blattLinks;
    QPushButton *m_ok;
    QPushButton *m_abbrechen;

    QString m_papierformatSave;
    int m_blattRandSave = 0;
    int m_blattLinksSave = 0;
    bool m_okGedrueckt = false;
    QString m_ausrichtungSave;
    QString m_schriftArtSave;
    int m_schriftGroesseSave = 0;
    bool m_geschlossen = false;
};
