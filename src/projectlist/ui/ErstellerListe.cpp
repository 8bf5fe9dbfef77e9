/*
 * A single modal dialog for the nine creator names. Instanz hands out the open dialog or builds a
 * new one. The constructor fills the fields from ProjektListe::LeseErstellerNamen, and OK_Action
 * stores all nine through SchreibeErstellerNamen. g_dialog is shared by Instanz and the finished
 * handler, and WA_DeleteOnClose deletes the dialog once it closes.
 */
#include "ErstellerListe.h"

#include "core/FehlerGrund.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "projectlist/ProjektListe.h"
#include "util/Prompts.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A QPointer turns null when its dialog is deleted, so Instanz never hands out a deleted dialog
// even if the finished handler did not run.
QPointer<ErstellerListe> g_dialog;
}

ErstellerListe *ErstellerListe::Instanz()
{
    if (!g_dialog)
        g_dialog = new ErstellerListe;
    return g_dialog;
}

ErstellerListe::ErstellerListe()
{
    setObjectName(QStringLiteral("ErstellerListe"));
    setWindowTitle(QStringLiteral("Texts for creators"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A closed dialog is never handed out again.
    connect(this, &QDialog::finished, this, [this] {
        // This checks for this dialog, so an older dialog that closes late cannot clear the
        // pointer to a newer one.
        if (g_dialog == this)
            g_dialog = nullptr;
    });

    auto *raster = new QGridLayout;
    raster->setHorizontalSpacing(7);
    raster->setVerticalSpacing(8);
    const ProjektListe::ErstellerNamen namen = ProjektListe::LeseErstellerNamen();
    for (int n = 1; n <= 9; ++n) {
        auto *label = new QLabel(QStringLiteral("Text %1:").arg(n), this);
        label->setObjectName(QStringLiteral("Text%1Text").arg(n));
        auto *feld = new QLineEdit(this);
        feld->setObjectName(QStringLiteral("Text%1").arg(n));
        feld->setMaxLength(250);
        feld->setMinimumWidth(343);
        feld->setText(namen[std::size_t(n - 1)]);
        CMRoutinen::InstalliereEditMenue(feld, false);
        raster->addWidget(label, n - 1, 0);
        raster->addWidget(feld, n - 1, 1);
        // Slot n - 1 holds field n; Feld and OK_Action both rely on this mapping.
        m_felder[std::size_t(n - 1)] = feld;
    }

    auto *abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    abbrechen->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("Change"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &ErstellerListe::OK_Action);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(ok);
    auto *spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 17, 20, 20);
    spalte->addLayout(raster);
    spalte->addSpacing(14);
    spalte->addLayout(knoepfe);
    // The dialog cannot be resized and is never smaller than 438 by 340.
    setFixedSize(sizeHint().expandedTo(QSize(438, 340)));

    DialogHilfsroutinen::AllesSelektieren(m_felder[0]);
}

QLineEdit *ErstellerListe::Feld(int n) const
{
    // Numbers outside 1..9 give nullptr rather than indexing past the array.
    if (n < 1 || n > 9)
        return nullptr;
    return m_felder[std::size_t(n - 1)];
}

void ErstellerListe::OK_Action()
{
    // All nine texts are taken as typed, so an emptied field stores an empty name.
    ProjektListe::ErstellerNamen namen;
    for (int n = 1; n <= 9; ++n)
        namen[std::size_t(n - 1)] = m_felder[std::size_t(n - 1)]->text();
    if (!ProjektListe::SchreibeErstellerNamen(namen)) {
        // Nothing was stored: the dialog keeps what was typed, so that the
        // user can try again once the cause is gone, or cancel.
        Database *db = GlobaleDaten::Datenbank.get();
        const QString text = QStringLiteral("The creator names could not be stored.");
        // With a database open, the message adds the database's reason for the failure; without
        // one it is the bare text.
        Prompts::get().message(db ? FehlerGrund::Meldung(*db, text, QStringLiteral("storing the creator names")) : text);
        return;
    }
    // Reached only after a successful store, so the opener's result is Accepted only when the
    // names were written.
    accept();
}
