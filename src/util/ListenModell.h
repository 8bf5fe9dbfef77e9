#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The rows behind a list control (dclistbox): text cells, a tag per row (the
// item ID, never a visible column), the closing "..." row, cell styles, the
// alternating row colour, sorting and the copy text.
//
// Rows are set in bulk (SetzeZeilen: one model reset, no per-row signals), so
// a list of 100,000 rows is built in one step.
class ListenModell : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Rollen {
        // The row's tag (the item ID).
        IdRole = Qt::UserRole + 1,
        // True for the closing "..." row.
        PunktzeileRole,
    };

    struct ZellStil
    {
        bool fett = false;
        QColor hintergrund; // invalid: none of its own
    };

    struct Zeile
    {
        // May hold cells beyond the shown columns: kept, never shown or copied.
        QStringList zellen;
        QVariant tag;
        bool punktzeile = false;
        QHash<int, ZellStil> stil;
    };

    // Compares the texts a and b of one column. Returns false to leave the
    // pair to text order; otherwise sets result (< 0: a first, 0: equal,
    // > 0: b first, for ascending order) and returns true.
    using Vergleich = std::function<bool(const QString &a, const QString &b, int spalte, int &result)>;
    // A comparison of two rows by their indexes into the texts it was made
    // from (< 0: a first, 0: equal, > 0: b first, for ascending order).
    using Reihenfolge = std::function<int(int a, int b)>;
    // Made once per sort from the sorted column's texts (one per row, in the
    // rows' order before the sort), so that what a text is worth is worked
    // out once per row, not at every comparison. An empty Reihenfolge leaves
    // the column to Vergleich and text order.
    using Ordnung = std::function<Reihenfolge(const QStringList &texte, int spalte)>;

    explicit ListenModell(QObject *parent = nullptr);

    // --- columns ---
    void SetzeSpalten(const QStringList &ueberschriften);
    int Spaltenanzahl() const { return int(m_ueberschriften.size()); }
    void SetzeUeberschrift(int spalte, const QString &text);
    QString Ueberschrift(int spalte) const;
    void SetzeEditierbar(int spalte, bool editierbar);

    // --- rows ---
    void SetzeZeilen(QVector<Zeile> zeilen);
    int AddRow(const QStringList &zellen, const QVariant &tag = QVariant());
    // Appends the "..." row: "..." in every shown column; never selectable,
    // sorted last.
    int AddPunktzeile();
    void RemoveRow(int zeile);
    // Removes the given rows (any order, duplicates allowed).
    void RemoveRows(QList<int> zeilen);
    void DeleteAllRows();
    int ListCount() const { return int(m_zeilen.size()); }
    const Zeile &ZeileAn(int zeile) const { return m_zeilen.at(zeile); }

    QString Cell(int zeile, int spalte) const;
    void SetCell(int zeile, int spalte, const QString &text);
    QVariant RowTag(int zeile) const;
    void SetRowTag(int zeile, const QVariant &tag);
    bool IstPunktzeile(int zeile) const;
    bool CellBold(int zeile, int spalte) const;
    void SetCellBold(int zeile, int spalte, bool fett);
    QColor CellHintergrund(int zeile, int spalte) const;
    void SetCellHintergrund(int zeile, int spalte, const QColor &farbe);

    // --- look ---
    // Every second row, from row 0 on, gets the colour when an is set. Sends
    // no signal: the view repaints.
    void SetzeHintergrund(bool an, const QColor &farbe);
    bool Hintergrund() const { return m_hintergrund; }

    // --- sorting ---
    void SetzeVergleich(Vergleich vergleich) { m_vergleich = std::move(vergleich); }
    // Takes precedence over Vergleich for the columns it orders.
    void SetzeOrdnung(Ordnung ordnung) { m_ordnung = std::move(ordnung); }
    // Stable; the "..." row stays last in either order. Persistent indexes
    // (selection, current row) follow their rows.
    void sort(int spalte, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortSpalte() const { return m_sortSpalte; }
    Qt::SortOrder SortRichtung() const { return m_sortRichtung; }

    // The rows' cells of the shown columns joined by ": ", one row a line,
    // the rows in list order; nothing after the last row.
    QString KopierText(QList<int> zeilen) const;

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user changed a cell's text in place.
    void CellTextChange(int zeile, int spalte);

private:
    bool gueltig(int zeile) const { return zeile >= 0 && zeile < m_zeilen.size(); }
    int vergleiche(const Zeile &a, const Zeile &b, int spalte) const;

    QStringList m_ueberschriften;
    QVector<bool> m_editierbar;
    QVector<Zeile> m_zeilen;
    bool m_hintergrund = false;
    QColor m_farbe;
    Vergleich m_vergleich;
    Ordnung m_ordnung;
    int m_sortSpalte = -1;
    Qt::SortOrder m_sortRichtung = Qt::AscendingOrder;
};
