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
    // Rebuilds the category filters, then the list.
    void GesamtAktualisiere();
    // The number of item rows the list shows, and the ID of one of them
    // (empty for a row without an item).
    int GetListAnzahl() const;
    QString GetID(int zeile) const;

    QStringList MenueNamen() const override;
    bool MenueAktion(const QString &name) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Projekte();
    QLabel *m_inhalt;
};
