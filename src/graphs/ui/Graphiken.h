#pragma once

#include "core/ui/Menue.h"

#include <QMainWindow>

class QLabel;

// The base of the four stage graph windows (a small stand-in until the
// graphs are built): 825 x 415, one window per kind, kept under its
// window key.
class Graphiken : public QMainWindow, public MenueZiel
{
    Q_OBJECT
public:
    QString FensterKey() const { return m_key; }
    // Closed windows wait only for their deletion.
    bool IstGeschlossen() const { return m_geschlossen; }

    // Counts and draws again.
    void Aktualisiere();

    QStringList MenueNamen() const override;
    bool MenueAktion(const QString &name) override;

protected:
    Graphiken(const QString &key, const QString &titel);
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_key;
    QLabel *m_anzeige;
    bool m_geschlossen = false;
};
