#pragma once

#include <QObject>
#include <QString>

#include <array>

class TagPopup;

// Five category pop-ups, one per level of the category tree, that cascade:
// pop-up L offers the categories of level L below the category chosen in
// pop-up L - 1 (level 1: below "Top"), each row tagged with the category's
// Nummer. A change of level L, by the user or by the program, rebuilds
// level L + 1, whose new choice rebuilds level L + 2, down to level 5.
//
// A pop-up holds on to its position, not to its category: a rebuilt level
// chooses its old position again when it still has that many rows.
//
// Two kinds of rows:
//  - Filter (main window, graph windows): an empty row first ("no filter"),
//    then the categories; enabled with at least one category.
//  - Auswahl (item editor): the categories, then a separator and "Change";
//    enabled with any row. Choosing "Change" asks for the category editor
//    (signal AendernGewaehlt) and then rebuilds the level.
class KategorieKaskade : public QObject
{
    Q_OBJECT

public:
    enum class Art { Filter, Auswahl };

    KategorieKaskade(const std::array<TagPopup *, 5> &popups, Art art, QObject *parent = nullptr);

    TagPopup *Popup(int ebene) const;
    Art art() const { return m_art; }

    // Builds level L anew (nothing for L > 5); when a row gets chosen, the
    // levels below follow.
    void ErstelleKategorienListe(int ebene);
    // Builds levels 1 to 5 in turn (each keeps its position).
    void ErstelleAlle();
    // Whether the last build of every level read its categories; false
    // while a level could not be read (its pop-up then stays empty).
    bool Gelesen() const;

    // Chooses a position on level L as the program (the levels below follow
    // when the choice changes). A position the pop-up lacks chooses row 0.
    void SetzePosition(int ebene, int position);
    int Position(int ebene) const;

    // Rebuilds levels 1 to 5 and chooses on each the first row tagged with
    // the stored number; a level without such a row keeps what its build chose.
    void SetzeNummern(const std::array<QString, 5> &nummern);

    // The Nummer of the chosen category on level L; empty for the empty
    // row, the separator, "Change", no choice or a disabled pop-up.
    QString Nummer(int ebene) const;

Q_SIGNALS:
    // Level L changed and the levels below are rebuilt (the window's
    // enabling hook).
    void Geaendert(int ebene);
    // Auswahl only: the user chose "Change" on level L. The receiver shows
    // the category editor; the level is rebuilt when it returns.
    void AendernGewaehlt(int ebene);

private:
    void NachAenderung(int ebene);
    void BenutzerWahl(int ebene, int index);
    QString MotherNummer(int ebene) const;

    std::array<TagPopup *, 5> m_popups;
    Art m_art;
    // The position each pop-up showed before the user opened it.
    std::array<int, 5> m_letzt{{-1, -1, -1, -1, -1}};
    // Whether the last build of each level read its categories.
    std::array<bool, 5> m_gelesen{{true, true, true, true, true}};
};
