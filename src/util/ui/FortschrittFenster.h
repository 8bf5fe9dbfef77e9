#pragma once

#include "util/FortschrittZaehler.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The one progress window: a line of text and a bar, no button and no close
// box. While it is open the application's cursor is the animated wait cursor
// (a new picture every 500 ms while the event loop runs).
//
// Logic reaches it through the seam of util/Fortschritt.h (Fortschritt::Scope);
// the application installs it there once at start with Installiere().
class FortschrittFenster : public QDialog
{
    Q_OBJECT

public:
    // The open progress window, or a new one, shown at once.
    static FortschrittFenster *Fortschritt();
    // The open progress window, nullptr when none is open.
    static FortschrittFenster *Offen();
    // Puts the window behind Fortschritt::Get(). Nested scopes share one
    // window, which closes when the outermost scope ends.
    static void Installiere();

    // Text and maximum (0: a busy bar); the bar back to 0, the refresh rate
    // to 500; redraws.
    void SetzeStart(const QString &text, int maximum);
    void SetzeRefreshRate(int rate) { m_zaehler.SetzeRefreshRate(rate); }
    // One step; redraws on every (refresh rate + 1)-th.
    void Bewege();
    // Closes the window; the application's cursor goes back to the arrow.
    void Schliesse();

    int RefreshValue() const { return m_zaehler.RefreshValue(); }
    int RefreshRate() const { return m_zaehler.RefreshRate(); }
    // How often the window was redrawn.
    int Neuzeichnungen() const { return m_neuzeichnungen; }

    ~FortschrittFenster() override;

    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    explicit FortschrittFenster(QWidget *parent);
    void oeffne();
    void neuzeichnen();

    QLabel *m_hinweis;
    QProgressBar *m_balken;
    QTimer *m_timer;
    FortschrittZaehler m_zaehler;
    int m_neuzeichnungen = 0;
    bool m_schliessen = false;
};
