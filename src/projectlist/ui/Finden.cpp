/*
 * The find dialog. SetzeWert hands it the list and refills the column choice, and DimOK keeps Find
 * enabled only while a column, a comparison and a non-empty text are chosen. Find runs Suche from
 * the top through ErneutFinden::SucheUndZeige, keeps the find-again parameters in m_speicherWert
 * and closes the dialog. Without SetzeWert, m_liste stays null: the search then returns -1, the
 * dialog beeps, and GetWert stays empty.
 */
#include "Finden.h"

#include "ErneutFinden.h"
#include "projectlist/FindeSuche.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Finden::Finden(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Finden"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(true);

    m_spalte = new QComboBox(this);
    m_spalte->setObjectName(QStringLiteral("Spalte"));
    m_spalte->setMinimumWidth(150);
    m_vergleich = new QComboBox(this);
    m_vergleich->setObjectName(QStringLiteral("Vergleich"));
    m_vergleich->setMinimumWidth(127);
    m_vergleich->addItems({QStringLiteral("is like"), QStringLiteral("contains"), QStringLiteral("starts with"),
                           QStringLiteral("ends with")});
    // The combo's index is passed straight on as the comparison, so the order of these four items
    // must match FindeSuche's comparison values.
    m_vergleich->setCurrentIndex(FindeSuche::Enthaelt);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setMinimumWidth(112);
    CMRoutinen::InstalliereEditMenue(m_text, false);

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("Find"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);

    auto *oben = new QHBoxLayout;
    oben->addWidget(m_spalte);
    oben->addWidget(m_vergleich);
    oben->addWidget(m_text, 1);
    auto *unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(m_abbrechen);
    unten->addWidget(m_ok);
    auto *spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(17, 17, 20, 20);
    spalte->addLayout(oben);
    spalte->addSpacing(16);
    spalte->addLayout(unten);
    setFixedSize(sizeHint().expandedTo(QSize(442, 98)));

    // Each change of column, comparison or text re-evaluates whether Find may be pressed.
    connect(m_spalte, qOverload<int>(&QComboBox::currentIndexChanged), this, &Finden::DimOK);
    connect(m_vergleich, qOverload<int>(&QComboBox::currentIndexChanged), this, &Finden::DimOK);
    connect(m_text, &QLineEdit::textChanged, this, &Finden::DimOK);
    // Typing goes into the search text at once.
    DialogHilfsroutinen::FokusInsErsteFeld(this);

    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        Suche();
        // The dialog is accepted even when nothing was found; GetWert is then empty because Suche
        // cleared it.
        accept();
    });
    DimOK();
}

void Finden::SetzeWert(dclistbox *liste, bool markieren)
{
    m_liste = liste;
    m_markieren = markieren;
    // Index 0 is "All Columns" and index 1 the separator, so the heading of list column s sits at
    // index s + 2. That combo index, not the column number, goes to the search and into the stored
    // parameters.
    m_spalte->clear();
    m_spalte->addItem(QStringLiteral("All Columns"));
    m_spalte->insertSeparator(1);
    if (liste) {
        for (int s = 0; s < liste->ColumnCount(); ++s)
            m_spalte->addItem(liste->Heading(s));
    }
    m_spalte->setCurrentIndex(FindeSuche::AlleSpalten);
    DimOK();
}

void Finden::DimOK()
{
    const bool text = !m_text->text().isEmpty();
    // An emptied combo reports index -1, which also keeps Find disabled.
    m_ok->setEnabled(m_spalte->currentIndex() >= 0 && m_vergleich->currentIndex() >= 0 && text);
    FensterRoutinen::SetzeTextFehler(m_text, text);
}

void Finden::Suche()
{
    // The value is cleared first, so a failed search leaves GetWert empty.
    m_speicherWert.clear();
    // The row -1 starts the search at the list's first row.
    const int r = ErneutFinden::SucheUndZeige(m_liste, m_spalte->currentIndex(), m_vergleich->currentIndex(),
                                              m_text->text(), -1, m_markieren);
    if (r < 0) {
        QApplication::beep();
        return;
    }
    FindeSuche::Parameter p;
    p.spalte = m_spalte->currentIndex();
    p.vergleich = m_vergleich->currentIndex();
    // The row found is stored so that find again continues after it.
    p.zeile = r;
    p.markieren = m_markieren;
    p.text = m_text->text();
    m_speicherWert = p.Schreibe();
}
