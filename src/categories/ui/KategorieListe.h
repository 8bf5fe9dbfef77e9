#pragma once

#include "util/ui/dclistbox.h"

// One level list of the category tree editor: one visible column with the
// category's name, edited in place, and the category's Nummer kept as a
// hidden second cell of the row. Single selection, no heading, no sorting.
//
// Keys typed while a name is being edited are offered to CellKeyDown first;
// the owner may refuse them.
class KategorieListe : public dclistbox
{
    Q_OBJECT

public:
    KategorieListe(int index, QWidget *parent = nullptr);
    using dclistbox::edit;

    // The level (1 to 5).
    int Index() const { return m_index; }

    // The Nummer of a row, and of the selected row ("" when none is selected).
    QString Nummer(int zeile) const { return Cell(zeile, 1); }
    QString AusgewaehlteNummer() const;
    // Selects the row with that Nummer; none when no row has it. True when
    // one was found.
    bool WaehleNummer(const QString &nummer);

    // Stores a name still being edited and closes the editor.
    void BeendeBearbeitung();
    // Whether a name is being edited.
    bool IstInBearbeitung() const { return state() == QAbstractItemView::EditingState; }
    // The name the row being edited (or edited last) had when its editing
    // began.
    QString NameVorBearbeitung() const { return m_vorher; }

Q_SIGNALS:
    // A key typed into the cell editor; set *ignorieren to drop it.
    void CellKeyDown(int zeile, int spalte, const QString &taste, bool *ignorieren);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    int m_index;
    QPersistentModelIndex m_bearbeitet;
    QString m_vorher;
};
