#pragma once

#include "core/ui/Menue.h"

#include <QMainWindow>

// The edit window (a small stand-in until the item editor is built). It
// inserts ("Insert Project", window key "ProjektEinfuegen") or changes
// ("Change Project", window key "ProjektAendern") one item.
class ProjektBearbeiten : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    // The open edit window, or a new one that stays hidden until shown.
    static ProjektBearbeiten *Instanz();
    // The open edit window, nullptr when none exists.
    static ProjektBearbeiten *Vorhanden();

    // Shows the window to insert (true) or change (false) an item; its
    // window key is then marked open.
    void Oeffne(bool einfuegen);
    // Prepare insert mode with the main window's five category filter
    // positions and its type filter position, or change mode for one item
    // and its row in the main list. The caller shows the window.
    void SetzeEinfuegen(int k1, int k2, int k3, int k4, int k5, int art);
    void SetzeAendern(const QString &id, int zeile);
    QString FensterKey() const;

    // Checks the fields again.
    void Aktualisiere();

    QStringList MenueNamen() const override;
    bool MenueAktion(const QString &name) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ProjektBearbeiten();
    bool m_einfuegen = true;
};
