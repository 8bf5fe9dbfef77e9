/*
 * Hosts the category tree editor in one modal dialog held behind a guarded pointer: Instanz reuses
 * an open window, and Vorhanden returns it or null. Every way of closing passes through done. done
 * commits any open name edit and, on OK, stores the level names, keeping the window open if that
 * fails. It then runs Event_Close once, which saves the window's place, clears the category name
 * cache, refreshes the main window and emits Geschlossen.
 */
#include "KategorienBearbeiten.h"

#include "KategorienContainer.h"
#include "core/FehlerGrund.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "projectlist/ui/Projekte.h"
#include "util/Prompts.h"
#include "util/ui/FensterRoutinen.h"

#include <QPointer>
#include <QPushButton>

namespace {
// The QPointer becomes null when the window is deleted (WA_DeleteOnClose), so Instanz then builds
// a new one.
QPointer<KategorienBearbeiten> g_fenster;
const QString FensterKey = QStringLiteral("KategorienBearbeiten");
}

KategorienBearbeiten *KategorienBearbeiten::Instanz()
{
    if (!g_fenster)
        g_fenster = new KategorienBearbeiten;
    return g_fenster;
}

KategorienBearbeiten *KategorienBearbeiten::Vorhanden()
{
    return g_fenster;
}

KategorienBearbeiten::KategorienBearbeiten()
{
    setObjectName(FensterKey);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Categories"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setFixedSize(581, 490);

    m_container = new KategorienContainer(this);
    m_container->move(19, 19);

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setAutoDefault(false);
    m_abbrechen->setGeometry(369, 447, 90, 26);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_ok->setGeometry(499, 447, 62, 26);
    setTabOrder(m_container, m_abbrechen);
    setTabOrder(m_abbrechen, m_ok);

    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    Event_Open();
}

void KategorienBearbeiten::Event_Open()
{
    FensterRoutinen::LadeDialogInfo(this, FensterKey);
}

void KategorienBearbeiten::done(int result)
{
    // OK, Cancel, Escape and the close box all end here; the steps run once.
    if (!m_geschlossen) {
        m_container->BeendeBearbeitung();
        // Only an accepted close stores the level names; any other result goes straight on to the
        // closing steps.
        if (result == QDialog::Accepted && !m_container->SpeichereNamen()) {
            // None of the names was stored: the window stays open with them,
            // so that the user can try again once the cause is gone, or
            // cancel.
            Database *db = GlobaleDaten::Datenbank.get();
            const QString text = QStringLiteral("The category names could not be stored.");
            Prompts::get().message(db ? FehlerGrund::Meldung(*db, text, QStringLiteral("storing the category names"))
                                      : text);
            return;
        }
        // Set before Event_Close, so that a second call of done only reaches QDialog::done.
        m_geschlossen = true;
        Event_Close();
    }
    QDialog::done(result);
}

void KategorienBearbeiten::Event_Close()
{
    FensterRoutinen::SpeichereFensterInfo(this, FensterKey);
    GlobaleDaten::KategorienPuffer.clear();
    if (Projekte *haupt = Projekte::Vorhanden())
        haupt->GesamtAktualisiere();
    // Reset only while it still points here, so the pointer to a newer window is not lost.
    if (g_fenster == this)
        g_fenster = nullptr;
    Q_EMIT Geschlossen();
}
