#pragma once

#include "core/ui/Menue.h"

#include <QMainWindow>

class QLabel;

// The main window (a small stand-in until the project list is built):
// "Projects", 732 x 322, window key "Projekte".
class Projekte : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    // The open main window, or a new one, shown at once.
    static Projekte *Instanz();
    // The open main window, nullptr when none is open.
    static Projekte *Vorhanden();

    // Rebuilds the list from the open database.
    void Aktualisiere();

    QStringList MenueNamen() const override;
    bool MenueAktion(const QString &name) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Projekte();
    QLabel *m_inhalt;
};
