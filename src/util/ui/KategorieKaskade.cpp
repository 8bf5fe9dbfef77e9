/*
 * Drives five TagPopup boxes as a cascade. Each level's rows come from
 * DBInterface::DBSelKategorienLevelMother, queried with the level and the tag of the row chosen
 * one level up. A rebuild that ends with a chosen row calls NachAenderung, which stores the
 * position in m_letzt, rebuilds the next level (recursing until level 6 is refused) and emits
 * Geaendert. User choices arrive only through the activated signal, in BenutzerWahl. The program
 * moves pop-ups only through the silent setters and then calls NachAenderung itself, so each
 * change cascades exactly once.
 */
#include "KategorieKaskade.h"

#include "TagPopup.h"
#include "core/DBInterface.h"

#include <algorithm>

namespace {
const char *const kAendern = "Change";
}

KategorieKaskade::KategorieKaskade(const std::array<TagPopup *, 5> &popups, Art art, QObject *parent)
    : QObject(parent), m_popups(popups), m_art(art)
{
    // The level is captured by value, so each lambda reports its own level, 1 to 5, to
    // BenutzerWahl.
    for (int i = 0; i < 5; ++i) {
        TagPopup *p = m_popups[std::size_t(i)];
        const int ebene = i + 1;
        // Only activated is connected, which TagPopup sends for user choices. rebuild and
        // setCurrentIndexSilently block signals, so program changes never re-enter BenutzerWahl.
        connect(p, qOverload<int>(&QComboBox::activated), this,
                [this, ebene](int index) { BenutzerWahl(ebene, index); });
    }
}

TagPopup *KategorieKaskade::Popup(int ebene) const
{
    if (ebene < 1 || ebene > 5)
        return nullptr;
    return m_popups[std::size_t(ebene - 1)];
}

QString KategorieKaskade::MotherNummer(int ebene) const
{
    // Level 1, and any level whose upper pop-up has no chosen row, asks for the categories below
    // "Top".
    if (ebene <= 1)
        return QStringLiteral("Top");
    const TagPopup *oben = Popup(ebene - 1);
    const int index = oben->currentIndex();
    if (index < 0)
        return QStringLiteral("Top");
    // An upper row without a tag, such as the Filter's empty row, yields an empty mother string.
    return oben->tagAt(index).toString();
}

void KategorieKaskade::ErstelleKategorienListe(int ebene)
{
    if (ebene < 1 || ebene > 5)
        return;
    TagPopup *p = Popup(ebene);
    const QString mother = MotherNummer(ebene);
    // The old position is offered again to the rebuilt level, so a level keeps its position rather
    // than its category.
    const int alt = p->currentIndex();

    const std::optional<DBInterface::Kategorien> kategorien =
        DBInterface::DBSelKategorienLevelMother(ebene, mother);
    // Records whether this build read its categories; Gelesen reads the record.
    m_gelesen[std::size_t(ebene - 1)] = kategorien.has_value();

    PopupZeilen zeilen;
    // The Filter's "no filter" row comes first and has no tag, so Nummer returns empty for it.
    if (m_art == Art::Filter)
        zeilen.append(PopupZeile{QString(), QVariant(), false});
    if (kategorien) {
        for (const DBInterface::Kategorie &k : *kategorien)
            zeilen.append(PopupZeile{k.Wert, k.Nummer, false});
        // "Change" appears only below at least one category, so an Auswahl level without
        // categories has no rows at all.
        if (m_art == Art::Auswahl && !kategorien->isEmpty()) {
            zeilen.append(PopupZeile::Trenner());
            zeilen.append(PopupZeile::Befehl(QString::fromLatin1(kAendern)));
        }
    }

    // A failed read or an empty row list leaves no choice. Otherwise the old position is kept when
    // it still exists, else row 0. Example: Filter, alt 5, three categories → 4 rows → row 0.
    int neu = -1;
    if (kategorien && !zeilen.isEmpty())
        neu = (alt >= 0 && alt < zeilen.size()) ? alt : 0;
    // With no choice, NachAenderung is not called, so the levels below keep their old rows.
    p->rebuild(zeilen, neu);
    // A Filter level is enabled only with a row beyond its empty one; an Auswahl level is enabled
    // with any row.
    const bool aktiv = m_art == Art::Filter ? p->count() > 1 : p->count() > 0;

    // Choosing a row after the rows were replaced counts as a change.
    if (neu >= 0)
        NachAenderung(ebene);
    p->setEnabled(aktiv);
}

void KategorieKaskade::ErstelleAlle()
{
    // Building level 1 already cascades to the lower levels when it chooses a row, so the loop
    // builds them again, each time with its old position.
    for (int ebene = 1; ebene <= 5; ++ebene)
        ErstelleKategorienListe(ebene);
}

bool KategorieKaskade::Gelesen() const
{
    // Stays false until every level's latest build has read successfully.
    return std::all_of(m_gelesen.cbegin(), m_gelesen.cend(), [](bool gelesen) { return gelesen; });
}

void KategorieKaskade::NachAenderung(int ebene)
{
    // m_letzt is written only here, so BenutzerWahl compares against the last position that went
    // through a cascade.
    m_letzt[std::size_t(ebene - 1)] = Popup(ebene)->currentIndex();
    ErstelleKategorienListe(ebene + 1);
    Q_EMIT Geaendert(ebene);
}

void KategorieKaskade::BenutzerWahl(int ebene, int index)
{
    TagPopup *p = Popup(ebene);
    const int vorher = m_letzt[std::size_t(ebene - 1)];
    // "Change" is the last row, and it exists only after at least one category and a separator.
    // Example: one category gives 3 rows, and index 2 is "Change".
    const bool aendern = m_art == Art::Auswahl && index == p->count() - 1 && p->count() > 2;
    if (!aendern) {
        // Re-choosing the same row starts no cascade.
        if (index != vorher)
            NachAenderung(ebene);
        return;
    }
    Q_EMIT AendernGewaehlt(ebene);
    // The tree may have changed: rebuild the level, then go back to where
    // the user came from.
    p->setCurrentIndexSilently(vorher);
    // The pop-up was already put back on vorher, so the rebuild offers vorher as the old position
    // and, if it chooses a row, cascades by itself.
    ErstelleKategorienListe(ebene);
    if (vorher >= 0 && vorher < p->count() && p->currentIndex() != vorher) {
        p->setCurrentIndexSilently(vorher);
        NachAenderung(ebene);
    }
}

void KategorieKaskade::SetzePosition(int ebene, int position)
{
    TagPopup *p = Popup(ebene);
    if (!p)
        return;
    // An out-of-range position falls back to row 0, or to -1 when there are no rows. Example: 4
    // rows, position 7 → 0.
    const int ziel = (position >= 0 && position < p->count()) ? position : (p->count() > 0 ? 0 : -1);
    if (ziel == p->currentIndex())
        return;
    // The row is set silently and NachAenderung is called directly, so the cascade runs once,
    // without BenutzerWahl.
    p->setCurrentIndexSilently(ziel);
    NachAenderung(ebene);
}

int KategorieKaskade::Position(int ebene) const
{
    const TagPopup *p = Popup(ebene);
    return p ? p->currentIndex() : -1;
}

void KategorieKaskade::SetzeNummern(const std::array<QString, 5> &nummern)
{
    // Levels go top-down because each level's rows depend on the number chosen above it.
    for (int ebene = 1; ebene <= 5; ++ebene) {
        ErstelleKategorienListe(ebene);
        TagPopup *p = Popup(ebene);
        const QString &nummer = nummern[std::size_t(ebene - 1)];
        for (int i = 0; i < p->count(); ++i) {
            // Separators and untagged rows are skipped, so an empty number does not match the
            // Filter's empty row.
            if (!p->isSeparatorRow(i) && p->tagAt(i).isValid() && p->tagAt(i).toString() == nummer) {
                if (i != p->currentIndex()) {
                    p->setCurrentIndexSilently(i);
                    // This already rebuilds the next level, which the loop then builds again,
                    // keeping the position just chosen.
                    NachAenderung(ebene);
                }
                break;
            }
        }
    }
}

QString KategorieKaskade::Nummer(int ebene) const
{
    const TagPopup *p = Popup(ebene);
    // A disabled pop-up yields empty even with a chosen row, for example a Filter level holding
    // only its empty row.
    if (!p || !p->isEnabled() || p->currentIndex() < 0)
        return QString();
    const QVariant tag = p->tagAt(p->currentIndex());
    return tag.isValid() ? tag.toString() : QString();
}
