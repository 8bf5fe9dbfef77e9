#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The common frame of the two confirmation dialogs: the caution icon, a
// message, "Cancel" (Escape) and "OK" (the default button, Return). No close
// box and no resizing; the window ends only through its buttons.
class BestaetigungsDialog : public QDialog
{
    Q_OBJECT

public:
    // True when the dialog was closed with OK.
    bool GetOKGedrueckt() const { return m_okGedrueckt; }

    void accept() override;
    void reject() override;

protected:
    struct Layout
    {
        QString titel;
        QSize groesse;
        QRect text;
        QString meldung;
        int knopfOben;
        int abbrechenLinks;
        int okLinks;
    };
    BestaetigungsDialog(const Layout &layout, QWidget *parent);

    QLabel *m_meldung;
    QPushButton *m_abbrechen;
    QPushButton *m_ok;

private:
    bool m_okGedrueckt = false;
};
