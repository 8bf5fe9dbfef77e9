/*
 * Runs one shared, application-modal progress dialog held in g_offen. Fortschritt() creates and
 * shows it on demand, while Offen() only looks it up. FensterAnzeige, installed once into the
 * Fortschritt seam by Installiere, counts nested Zeige and Schliesse calls so that only the
 * outermost Schliesse closes the window. Closing must go through Schliesse: it sets m_schliessen,
 * closeEvent then resets the cursor and clears g_offen, and WA_DeleteOnClose deletes the dialog.
 */
#include "FortschrittFenster.h"

#include "DialogHilfsroutinen.h"

#include "util/Fortschritt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// A QPointer, so it turns null by itself when the dialog is deleted, for example together with its
// parent.
QPointer<FortschrittFenster> g_offen;

// The seam's side: nested uses share the one window.
class FensterAnzeige : public Fortschritt::Anzeige
{
public:
    void Zeige() override
    {
        // A window closed or deleted in the meantime drops the old depth, so a stale count cannot
        // keep a later window from closing.
        if (!FortschrittFenster::Offen())
            m_tiefe = 0;
        ++m_tiefe;
        FortschrittFenster::Fortschritt();
    }
    void SetzeStart(const QString &text, int maximum) override
    {
        // Unlike the step and rate calls below, this creates the window when none is open.
        FortschrittFenster::Fortschritt()->SetzeStart(text, maximum);
    }
    void SetzeRefreshRate(int count) override
    {
        if (FortschrittFenster *f = FortschrittFenster::Offen())
            f->SetzeRefreshRate(count);
    }
    void Bewege() override
    {
        if (FortschrittFenster *f = FortschrittFenster::Offen())
            f->Bewege();
    }
    void Schliesse() override
    {
        // Zeige, Zeige, Schliesse leaves depth 1 and the window open; the second Schliesse reaches
        // 0 and closes it. Extra calls never take the depth below 0.
        if (m_tiefe > 0)
            --m_tiefe;
        if (m_tiefe > 0)
            return;
        if (FortschrittFenster *f = FortschrittFenster::Offen())
            f->Schliesse();
    }

private:
    int m_tiefe = 0;
};

} // namespace

FortschrittFenster *FortschrittFenster::Offen()
{
    return g_offen.data();
}

FortschrittFenster *FortschrittFenster::Fortschritt()
{
    if (!g_offen) {
        // The parent is whatever window is active and can be null.
        g_offen = new FortschrittFenster(QApplication::activeWindow());
        g_offen->oeffne();
    }
    return g_offen.data();
}

void FortschrittFenster::Installiere()
{
    // Static, so the object that the seam points to lives until the program ends.
    static FensterAnzeige anzeige;
    Fortschritt::Installiere(&anzeige);
}

FortschrittFenster::FortschrittFenster(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Fortschritt"));
    // After an accepted close the dialog is deleted, and g_offen turns null with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Mac-Vosket"));
    setFixedSize(348, 95);

    m_hinweis = new QLabel(this);
    m_hinweis->setObjectName(QStringLiteral("Hinweis"));
    m_hinweis->setTextFormat(Qt::PlainText);
    m_hinweis->setGeometry(20, 20, 308, qMax(16, m_hinweis->fontMetrics().height()));

    m_balken = new QProgressBar(this);
    m_balken->setObjectName(QStringLiteral("FortschrittBalken"));
    m_balken->setTextVisible(false);
    m_balken->setGeometry(20, 51, 308, 24);
    // A range of 0..0 shows a busy bar until SetzeStart gives a maximum.
    m_balken->setRange(0, 0);
    m_balken->setValue(0);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("WarteCursorTimer"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this,
            [] { DialogHilfsroutinen::ZeigeAppCursor(DialogHilfsroutinen::WarteCursorNext()); });
}

FortschrittFenster::~FortschrittFenster()
{
    // Also when the window goes with its parent: no wait cursor stays behind.
    if (m_timer->isActive())
        DialogHilfsroutinen::ZeigeAppCursor(DialogHilfsroutinen::WarteCursorReset(m_timer));
}

void FortschrittFenster::oeffne()
{
    // Centred on the screen of the frontmost window.
    QWidget *vorne = QApplication::activeWindow();
    // Without an active window the primary screen is used; with no screen at all the window keeps
    // its default place.
    QScreen *schirm = vorne ? vorne->screen() : QGuiApplication::primaryScreen();
    if (schirm) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(schirm->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    DialogHilfsroutinen::ZeigeAppCursor(DialogHilfsroutinen::WarteCursorSet(m_timer));
}

void FortschrittFenster::neuzeichnen()
{
    ++m_neuzeichnungen;
    // Callers step the window inside loops that do not return to the event
    // loop: paint now.
    repaint();
}

void FortschrittFenster::SetzeStart(const QString &text, int maximum)
{
    m_hinweis->setText(text);
    // A negative maximum becomes 0, the busy bar.
    m_balken->setRange(0, qMax(0, maximum));
    m_balken->setValue(0);
    // This overrides any earlier SetzeRefreshRate, so a caller wanting another rate must set it
    // after SetzeStart.
    m_zaehler.SetzeRefreshRate(500);
    neuzeichnen();
}

void FortschrittFenster::Bewege()
{
    // The counter decides whether this step is one that gets drawn.
    if (m_zaehler.Bewege())
        neuzeichnen();
}

void FortschrittFenster::Schliesse()
{
    // Must be set before close(), or closeEvent would ignore the request.
    m_schliessen = true;
    close();
}

void FortschrittFenster::closeEvent(QCloseEvent *e)
{
    // The user cannot dismiss the window; only the program closes it.
    if (!m_schliessen) {
        e->ignore();
        return;
    }
    DialogHilfsroutinen::ZeigeAppCursor(DialogHilfsroutinen::WarteCursorReset(m_timer));
    // Cleared only when it still points to this window, so a newer window stays registered.
    if (g_offen == this)
        g_offen = nullptr;
    // Not QDialog's close handling: it goes through reject(), which does
    // nothing here, and would keep the window open.
    e->accept();
}
