#pragma once

#include "util/Prompts.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Enter Server data": the five values that reach a database server.
// Shows the values it is given and hands back what was entered on OK.
class ServerEingabe : public QDialog
{
    Q_OBJECT
public:
    explicit ServerEingabe(const ServerLogin &werte, QWidget *parent = nullptr);

    bool GetOKGedrueckt() const { return m_okGedrueckt; }
    ServerLogin GetWerte() const { return m_werte; }

    // The dialog shown modally; true and the entered values on OK.
    static bool Frage(ServerLogin &werte, QWidget *parent = nullptr);

private:
    QLineEdit *Feld(const QString &name, const QString &beschriftung, int top, const QString &text);
    void OK_Action();
    void Abbrechen_Action();

    QLineEdit *m_name;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_user;
    QLineEdit *m_passwort;
    bool m_okGedrueckt = false;
    ServerLogin m_werte;
};
