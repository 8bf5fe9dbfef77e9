// The main window's list build, its filters and the "Please update" state.
#include "Projekte.h"

#include "ErstellerListe.h"
#include "ProjektFilter.h"
#include "projectlist/ProjektListe.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Debug.h"
#include "util/Ereignisse.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

void Projekte::Aktualisiere()
{
    m_inArbeit->show();
    DialogHilfsroutinen::ZeigeCursor(m_liste, DialogHilfsroutinen::WarteCursorSet(m_warteCursorTimer));
    SetzeKategorienTitel();
    ErstelleListe();
}

void Projekte::GesamtAktualisiere()
{
    m_filter->FuelleKategorien();
    Aktualisiere();
    DimAktualisiere();
}

void Projekte::SetzeKategorienTitel()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    for (int ebene = 1; ebene <= 5; ++ebene)
        m_liste->SetHeading(ebene - 1, v ? v->GetKategorienName(ebene) : ProjektListe::Ueberschriften().at(ebene - 1));
}

// One build at a time: a build asked for while one runs (from an event the
// build lets through) follows it once it is done.
void Projekte::ErstelleListe()
{
    if (m_imAufbau) {
        m_nochmal = true;
        return;
    }
    m_imAufbau = true;
    Debug::SchreibeDebug(QStringLiteral("Projekte"));

    // The filters as they stand now decide the whole build.
    m_filter->MerkePositionen();
    m_aufbauFehlgeschlagen = false;
    DimAktualisiere();
    const ListenFilter filter = m_filter->Filter();
    const int sortSpalte = m_liste->SortedColumn();
    const Qt::SortOrder sortRichtung = m_liste->SortDirection();
    const int ausgewaehlt = m_liste->ListIndex();

    m_liste->DeleteAllRows();
    m_liste->LeseVoreinstellungen();
    // Draws the wheel and the wait cursor; the user's input waits.
    Ereignisse::Verarbeite(QEventLoop::ExcludeUserInputEvents);

    if (Database *db = GlobaleDaten::Datenbank.get()) {
        ProjektListe::Aufbau aufbau = ProjektListe::Lese(*db, filter);
        if (!aufbau.ok) {
            Debug::DBErrorDebug(*db);
            // An empty list would say that there are no items.
            m_aufbauFehlgeschlagen = true;
            DimAktualisiere();
        }
        m_liste->SetzeZeilen(std::move(aufbau.zeilen));
        if (aufbau.abgeschnitten)
            DialogHilfsroutinen::AddPunktzeile(m_liste);
    }
    Debug::SchreibeDebug(QStringLiteral("Projekte Ende"));

    if (sortSpalte >= 0)
        m_liste->SetSortedColumn(sortSpalte, sortRichtung);
    m_inArbeit->hide();
    DialogHilfsroutinen::ZeigeCursor(m_liste, DialogHilfsroutinen::WarteCursorReset(m_warteCursorTimer));
    unsetCursor();
    if (ausgewaehlt >= 0 && ausgewaehlt < m_liste->ListCount())
        m_liste->SetListIndex(ausgewaehlt);
    DimButtons();
    m_liste->setFocus();

    m_imAufbau = false;
    if (m_nochmal) {
        m_nochmal = false;
        ErstelleListe();
    }
}

void Projekte::DimAktualisiere()
{
    const bool veraltet = m_filter->Veraltet() || m_aufbauFehlgeschlagen;
    if (veraltet && !m_aktualisieren->isEnabled()) {
        m_aktualisieren->setEnabled(true);
        m_liste->setEnabled(false);
        m_hinweis->show();
        m_hinweis->raise();
        update();
    } else if (!veraltet && m_aktualisieren->isEnabled()) {
        m_aktualisieren->setEnabled(false);
        m_liste->setEnabled(true);
        m_hinweis->hide();
    }
}

// "Change menu" in the creator pop-up: the names dialog, then the pop-up
// and the list anew.
void Projekte::ErstellerAendern()
{
    ErstellerListe *dialog = ErstellerListe::Instanz();
    if (dialog->isVisible()) {
        dialog->raise();
        return;
    }
    connect(dialog, &QDialog::finished, this, [this] {
        m_filter->FuelleErsteller();
        ErstelleListe();
        DimAktualisiere();
    });
    // Modal to the whole program, as from the edit window; shown without a
    // loop of its own, so the pop-up's handler returns at once.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}
