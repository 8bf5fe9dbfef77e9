#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TagPopup;

// The modal dialog "Print" of the CUPS path (Linux): paper, resolution, the
// page picture's border, left margin, width and height in pixels, and the
// two command templates. Made anew for each use and shown through the
// prompts (Prompts::modalDialog; its objectName is "DruckCUPS"); afterwards the
// caller reads one form of GetWerte.
//
// Paper and resolution compute the four measures (points times 2, 4 or 8);
// the measures remembered under "WerteCUPS" win when it opens. It remembers
// paper, resolution and the four fields whenever it closes; the templates
// ("CUPSDrucken", "CUPSLoeschen") are stored on OK only.
class DruckCUPS : public QDialog
{
    Q_OBJECT

public:
    explicit DruckCUPS(QWidget *parent = nullptr);

    // Both forms return true after OK. After Cancel or the close box the
    // texts are empty and the numbers 0, except the resolution.
    // Paper ("A4", "Letter"), scale (pixels per point), resolution (dpi),
    // width, height, left margin, border.
    bool GetWerte(QString &papier, int &skalierung, int &aufloesung, int &breite, int &hoehe, int &links,
                  int &rand) const;
    // Paper, width and height.
    bool GetWerte(QString &papier, int &breite, int &hoehe) const;

    void done(int result) override;

private:
    void Papierformat_Change();
    void DruckAufloesung_Change();
    void OK_Action();
    void Abbrechen_Action();
    void DruckParaStandard_Action();
    void LoeschParaStandard_Action();
    void Event_Open();
    void Event_Close();
    void SetDetail();
    void SpeichereWerte();

    TagPopup *m_papierformat;
    TagPopup *m_druckAufloesung;
    QLineEdit *m_rand;
    QLineEdit *m_links;
    QLineEdit *m_breite;
    QLineEdit *m_hoehe;
    QLineEdit *m_druckPara;
    QLineEdit *m_loeschPara;
    QPushButton *m_ok;
    QPushButton *m_abbrechen;

    QString m_papierformatSave;
    int m_skalierfaktorSave = 0;
    int m_breiteSave = 0;
    int m_hoeheSave = 0;
    int m_linksSave = 0;
    int m_randSave = 0;
    bool m_okGedrueckt = false;
    int m_aufloesungSave = 0;
    bool m_geschlossen = false;
};
