/*
 * The filter controls above the main list: pop-ups for type, creator, the three stages and five
 * category levels. Any change of them emits Geaendert, and choosing the creator pop-up's change
 * entry emits ErstellerAendern. Filter turns the current choices into a ListenFilter.
 * MerkePositionen and Veraltet tell whether any pop-up moved since the last remembered state.
 * LadePositionen and SpeicherePositionen keep the type, stage and category choices per window key;
 * the creator choice is neither loaded nor stored.
 */
#include "ProjektFilter.h"

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Hilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *Beschriftung(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Per-window value numbers: 2 Art, 3..5 the stages, 6..10 the categories.
constexpr int kNummerArt = 2;
constexpr int kNummerStufe = 3;
constexpr int kNummerKategorie = 6;

} // namespace

ProjektFilter::ProjektFilter(QWidget *parent) : QWidget(parent)
{
    auto *spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(6);

    m_ersteZeile = new QHBoxLayout;
    m_ersteZeile->addWidget(Beschriftung(this, QStringLiteral("ArtText"), QStringLiteral("Type:")));
    m_art = NeuesPopup(QStringLiteral("Art"), 118);
    m_art->addRow(QString(), 0);
    // The tags 1 and 2 are the type values that ProjektListe::ArtText shows as "Error" and
    // "Function".
    m_art->addRow(QStringLiteral("Error"), 1);
    m_art->addRow(QStringLiteral("Function"), 2);
    m_ersteZeile->addWidget(m_art);
    m_ersteZeile->addSpacing(20);
    m_ersteZeile->addWidget(Beschriftung(this, QStringLiteral("ErstellerText"), QStringLiteral("Creator:")));
    m_ersteller = NeuesPopup(QStringLiteral("Ersteller"), 150);
    m_ersteZeile->addWidget(m_ersteller);
    m_ersteZeile->addStretch(1);
    spalte->addLayout(m_ersteZeile);

    auto *zweite = new QHBoxLayout;
    // The object names and the label texts are paired by index; each label's object name is its
    // pop-up's name plus "Text".
    const char *const namen[3] = {"Implementiert", "Dokumentiert", "Getestet"};
    const char *const texte[3] = {"Implemented", "Documented", "Tested"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            zweite->addSpacing(18);
        zweite->addWidget(Beschriftung(this, QLatin1String(namen[i]) + QStringLiteral("Text"), QLatin1String(texte[i])));
        TagPopup *p = NeuesPopup(QLatin1String(namen[i]), 100);
        // Each stage pop-up gets the same tags: 0 for the empty row, 1 for Open, 2 for Done.
        p->addRow(QString(), 0);
        p->addRow(QStringLiteral("Open"), 1);
        p->addRow(QStringLiteral("Done"), 2);
        m_stufe[std::size_t(i)] = p;
        zweite->addWidget(p);
    }
    zweite->addStretch(1);
    spalte->addLayout(zweite);

    auto *dritte = new QHBoxLayout;
    dritte->addWidget(Beschriftung(this, QStringLiteral("KategorieText"), QStringLiteral("Category:")));
    for (int i = 0; i < 5; ++i) {
        // All five level pop-ups share the object name "Kategorie"; the "Index" property 1..5
        // tells them apart.
        TagPopup *p = NeuesPopup(QStringLiteral("Kategorie"), 120);
        p->setProperty("Index", i + 1);
        p->setEnabled(false);
        m_kategorie[std::size_t(i)] = p;
        dritte->addWidget(p);
    }
    dritte->addStretch(1);
    spalte->addLayout(dritte);

    // The cascade takes m_kategorie here, so all five pop-ups must exist before this line.
    m_kaskade = new KategorieKaskade(m_kategorie, KategorieKaskade::Art::Filter, this);

    // The category pop-ups are not connected here; their changes reach Geaendert through the
    // cascade's own signal.
    for (TagPopup *p : {m_art, m_ersteller, m_stufe[0], m_stufe[1], m_stufe[2]})
        connect(p, qOverload<int>(&QComboBox::currentIndexChanged), this, &ProjektFilter::Geaendert);
    connect(m_kaskade, &KategorieKaskade::Geaendert, this, &ProjektFilter::Geaendert);
    // This uses activated rather than the index change, because activated is also emitted when the
    // user picks the entry already shown, so the change entry works every time.
    connect(m_ersteller, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QVariant tag = m_ersteller->tagAt(index);
        if (tag.isValid() && tag.toInt() == Hilfsroutinen::ErstellerAendernTag)
            Q_EMIT ErstellerAendern();
    });
}

TagPopup *ProjektFilter::NeuesPopup(const QString &name, int breite)
{
    auto *p = new TagPopup(this);
    p->setObjectName(name);
    p->setFixedWidth(breite);
    p->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return p;
}

TagPopup *ProjektFilter::Kategorie(int ebene) const
{
    // Levels outside 1..5 give nullptr.
    if (ebene < 1 || ebene > 5)
        return nullptr;
    return m_kategorie[std::size_t(ebene - 1)];
}

void ProjektFilter::FuelleErsteller()
{
    Hilfsroutinen::ErstellePopErstellerTexte(*m_ersteller, true);
    // After a refill no creator is chosen.
    m_ersteller->setCurrentIndexSilently(-1);
}

void ProjektFilter::FuelleKategorien()
{
    m_kaskade->ErstelleAlle();
}

ListenFilter ProjektFilter::Filter() const
{
    return Hilfsroutinen::FilterAusPopups(*m_art, *m_ersteller, m_stufe, *m_kaskade);
}

ProjektFilter::Positionen ProjektFilter::AktuellePositionen() const
{
    // Layout: 0 type, 1 creator, 2..4 the three stages, 5..9 the five category levels.
    Positionen p{};
    p[0] = m_art->currentIndex();
    p[1] = m_ersteller->currentIndex();
    for (int i = 0; i < 3; ++i)
        p[std::size_t(2 + i)] = m_stufe[std::size_t(i)]->currentIndex();
    for (int i = 0; i < 5; ++i)
        p[std::size_t(5 + i)] = m_kategorie[std::size_t(i)]->currentIndex();
    return p;
}

void ProjektFilter::MerkePositionen()
{
    m_letzt = AktuellePositionen();
}

bool ProjektFilter::Veraltet() const
{
    // Only indices are compared, so a pop-up refilled with other rows but left at the same index
    // does not count as changed.
    return AktuellePositionen() != m_letzt;
}

void ProjektFilter::LadePositionen(const QString &key)
{
    FensterRoutinen::GetFensterWert(key, kNummerArt, m_art, 0);
    for (int i = 0; i < 3; ++i) {
        TagPopup *p = m_stufe[std::size_t(i)];
        FensterRoutinen::GetFensterWert(key, kNummerStufe + i, p, 0);
    }
    FensterRoutinen::GetKaskadenWerte(key, kNummerKategorie, m_kaskade);
}

void ProjektFilter::SpeicherePositionen(const QString &key) const
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    // Without preferences nothing is stored, and no error is reported.
    if (!v)
        return;
    // The stored value is the row index, so reordering a pop-up's rows changes which row a stored
    // value selects.
    v->SetFensterWert(key, kNummerArt, QString::number(m_art->currentIndex()));
    for (int i = 0; i < 3; ++i)
        v->SetFensterWert(key, kNummerStufe + i, QString::number(m_stufe[std::size_t(i)]->currentIndex()));
    FensterRoutinen::SetKaskadenWerte(key, kNummerKategorie, m_kaskade);
}
