#pragma once

#include "util/ListenModell.h"

#include <QTableView>

class QKeyEvent;

// The program's list control: a table view over a ListenModell.
//
// It draws every second row in the list colour and selected rows with the
// shaded selection bar as the preferences say (read when the list is made),
// uses the preferences' list font, copies the selected rows as text, and
// reports context clicks, cell clicks, double clicks and keys to its owner.
// The item ID of a row is its tag (ListenModell::IdRole), never a column.
//
// Events that the owner may answer carry a bool pointer, false on entry; the
// owner sets it to true to say it handled the event, and the list then does
// nothing more with it. Connect them directly (the default in one thread).
class dclistbox : public QTableView
{
    Q_OBJECT

public:
    using Zeile = ListenModell::Zeile;
    enum { IdRole = ListenModell::IdRole };
    // Drawing flags (Typ).
    enum { HintergrundZeilen = 1, AuswahlBalken = 2 };

    explicit dclistbox(QWidget *parent = nullptr);

    ListenModell *Modell() const { return m_modell; }

    // Reads the drawing flags and the list font from the preferences again.
    void LeseVoreinstellungen();
    int Typ() const { return m_typ; }
    void SetzeTyp(int typ);

    // --- columns ---
    void SetzeSpalten(const QStringList &ueberschriften);
    int ColumnCount() const { return m_modell->Spaltenanzahl(); }
    void SetHeading(int spalte, const QString &text) { m_modell->SetzeUeberschrift(spalte, text); }
    QString Heading(int spalte) const { return m_modell->Ueberschrift(spalte); }
    QList<int> ColumnWidths() const;
    void SetColumnWidths(const QList<int> &breiten);
    // Cells of the column can be edited in place (CellTextChange reports it).
    void SetColumnEditable(int spalte, bool editierbar);

    // --- rows ---
    // Replaces every row at once (no per-row signals): the way to fill a
    // long list.
    void SetzeZeilen(QVector<Zeile> zeilen) { m_modell->SetzeZeilen(std::move(zeilen)); }
    int AddRow(const QStringList &zellen, const QVariant &tag = QVariant()) { return m_modell->AddRow(zellen, tag); }
    // The closing "..." row: never selected, never copied, sorted last.
    int AddPunktzeile() { return m_modell->AddPunktzeile(); }
    void RemoveRow(int zeile) { m_modell->RemoveRow(zeile); }
    // Removes every selected row.
    void RemoveAllSelected();
    void DeleteAllRows() { m_modell->DeleteAllRows(); }
    int ListCount() const { return m_modell->ListCount(); }
    QString Cell(int zeile, int spalte) const { return m_modell->Cell(zeile, spalte); }
    void SetCell(int zeile, int spalte, const QString &text) { m_modell->SetCell(zeile, spalte, text); }
    QVariant RowTag(int zeile) const { return m_modell->RowTag(zeile); }
    void SetRowTag(int zeile, const QVariant &tag) { m_modell->SetRowTag(zeile, tag); }
    bool IstPunktzeile(int zeile) const { return m_modell->IstPunktzeile(zeile); }
    bool CellBold(int zeile, int spalte) const { return m_modell->CellBold(zeile, spalte); }
    void SetCellBold(int zeile, int spalte, bool fett) { m_modell->SetCellBold(zeile, spalte, fett); }
    QColor CellHintergrund(int zeile, int spalte) const { return m_modell->CellHintergrund(zeile, spalte); }
    void SetCellHintergrund(int zeile, int spalte, const QColor &farbe) { m_modell->SetCellHintergrund(zeile, spalte, farbe); }

    // --- selection ---
    // The first selected row, -1 when none.
    int ListIndex() const;
    // Selects only that row (and makes it current); -1 clears the selection.
    void SetListIndex(int zeile);
    bool Selected(int zeile) const;
    void SetSelected(int zeile, bool ausgewaehlt);
    // Makes exactly these rows the selection, in one step.
    void SetSelectedRows(const QList<int> &zeilen);
    // The selected rows in list order.
    QList<int> SelectedRows() const;
    int SelCount() const { return int(SelectedRows().size()); }
    // Selects every row but the "..." row.
    void selectAll() override;

    // --- scrolling ---
    // The first visible row.
    int ScrollPosition() const;
    // Makes the row the first visible row (as far as the list can scroll).
    void SetScrollPosition(int zeile);
    // Scrolls just enough to show the row.
    void ScrollToRow(int zeile);

    // --- sorting ---
    int SortedColumn() const { return m_modell->SortSpalte(); }
    Qt::SortOrder SortDirection() const { return m_modell->SortRichtung(); }
    // Sorts by the column (-1: no sort column, the rows stay as they are).
    void SetSortedColumn(int spalte, Qt::SortOrder richtung = Qt::AscendingOrder);
    // Whether a click on a heading sorts (on by default).
    void SetSortierbar(bool an) { m_sortierbar = an; }
    void SetCompareRows(ListenModell::Vergleich vergleich) { m_modell->SetzeVergleich(std::move(vergleich)); }
    // Sorting by keys worked out once per row and sort (ListenModell::Ordnung).
    void SetSortOrdnung(ListenModell::Ordnung ordnung) { m_modell->SetzeOrdnung(std::move(ordnung)); }

    // --- copy ---
    // The selected rows as the copy command puts them on the clipboard.
    QString KopierText() const;
    // The Edit menu's Copy: puts KopierText on the clipboard when it is not
    // empty; always takes the command (returns true).
    bool EditCopy();

    // The row and column under a point of the viewport; -1 below the last
    // row or right of the last column.
    int ZeileBei(const QPoint &p) const;
    int SpalteBei(const QPoint &p) const;

Q_SIGNALS:
    // A context (secondary) click below the heading.
    void CMMclick(int zeile, int spalte, bool *behandelt);
    // A primary click on a cell; set *verschluckt to keep the list from acting.
    void CellClick(int zeile, int spalte, bool *verschluckt);
    // A double click on a row (spalte -1 right of the last column) ...
    void CellDoubleClick(int zeile, int spalte);
    // ... and then on every double click.
    void DoubleClick();
    // A key while the list has the focus; *behandelt ends its handling.
    void KeyDown(QKeyEvent *event, bool *behandelt);
    // The selection changed.
    void Change();
    void CellTextChange(int zeile, int spalte);
    void GotFocus();
    void LostFocus();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyboardSearch(const QString &) override {}
    QRegion visualRegionForSelection(const QItemSelection &auswahl) const override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void setzeZeilenhoehe();
    void ueberschriftGeklickt(int spalte);

    ListenModell *m_modell;
    int m_typ = 0;
    bool m_sortierbar = true;
};
