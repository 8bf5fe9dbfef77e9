#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The small window with the program's lettering, version and copyright:
// the splash while the program starts and the about box of the Help menu.
class About : public QDialog
{
    Q_OBJECT
public:
    // The open window, or a new one (a closed window is gone for good).
    static About *Instanz();
    static About *Vorhanden();

    // Switches to the splash: no OK button, "Starting..." shown.
    void SetzeStart();

    // "Version 2.0", and "-" with the non-release number while Alt, Option,
    // Command or Control is held.
    static QString VersionText(Qt::KeyboardModifiers gehalten);
    // The copyright line; its year is the end of the long version text.
    static QString CopyrightText();
    static QString LangeVersion();
    static int NichtReleaseNummer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    explicit About(QWidget *parent = nullptr);
    void OK_Action();

    QLabel *m_version;
    QLabel *m_copyright;
    QPushButton *m_ok;
    QLabel *m_startText;
    QLabel *m_schriftLin;
    QLabel *m_schriftWin;
    QLabel *m_schriftMac;
    bool m_geschlossen = false;
};
