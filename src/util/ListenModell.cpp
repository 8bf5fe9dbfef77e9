/*
 * A table model of rows of text cells, each row with an optional tag, per-cell bold and
 * background, and a special row kind filled with dots (punktzeile). SetzeSpalten sets the column
 * headings and editable flags and resets the whole model. Changes to rows go through Qt's
 * begin/end insert, remove or reset calls. Removing scattered rows and sorting both remap
 * persistent indexes within a single layout change. Sorting uses an installed m_ordnung or
 * m_vergleich when present, and case-insensitive text otherwise, with dot rows always last.
 * setData takes view edits and emits CellTextChange only when the text actually differs.
 */
#include "ListenModell.h"

#include <QFont>

#include <algorithm>
#include <numeric>

namespace {
// The text of every cell in a dots row.
const QString kPunkte = QStringLiteral("...");
}

ListenModell::ListenModell(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// --- columns -----------------------------------------------------------------

void ListenModell::SetzeSpalten(const QStringList &ueberschriften)
{
    beginResetModel();
    m_ueberschriften = ueberschriften;
    // Every column starts read-only; sizing the flags to the headings lets SetzeEditierbar ignore
    // any column beyond them.
    m_editierbar = QVector<bool>(ueberschriften.size(), false);
    // The sort column is forgotten because it referred to the columns that were just replaced.
    m_sortSpalte = -1;
    endResetModel();
}

void ListenModell::SetzeUeberschrift(int spalte, const QString &text)
{
    if (spalte < 0 || spalte >= m_ueberschriften.size())
        return;
    m_ueberschriften[spalte] = text;
    // Only the heading text changes, so a header signal is enough and no reset is needed.
    Q_EMIT headerDataChanged(Qt::Horizontal, spalte, spalte);
}

QString ListenModell::Ueberschrift(int spalte) const
{
    return m_ueberschriften.value(spalte);
}

void ListenModell::SetzeEditierbar(int spalte, bool editierbar)
{
    if (spalte >= 0 && spalte < m_editierbar.size())
        m_editierbar[spalte] = editierbar;
}

// --- rows --------------------------------------------------------------------

void ListenModell::SetzeZeilen(QVector<Zeile> zeilen)
{
    beginResetModel();
    m_zeilen = std::move(zeilen);
    endResetModel();
}

int ListenModell::AddRow(const QStringList &zellen, const QVariant &tag)
{
    // The new row's index is the old count, and it is announced before the append as Qt requires.
    const int n = int(m_zeilen.size());
    beginInsertRows(QModelIndex(), n, n);
    Zeile z;
    z.zellen = zellen;
    z.tag = tag;
    m_zeilen.append(std::move(z));
    endInsertRows();
    return n;
}

int ListenModell::AddPunktzeile()
{
    const int n = int(m_zeilen.size());
    beginInsertRows(QModelIndex(), n, n);
    Zeile z;
    // Adds one dots cell per current column; a column added later reads as empty in this row.
    for (int i = 0; i < Spaltenanzahl(); ++i)
        z.zellen << kPunkte;
    z.punktzeile = true;
    m_zeilen.append(std::move(z));
    endInsertRows();
    return n;
}

void ListenModell::RemoveRow(int zeile)
{
    if (!gueltig(zeile))
        return;
    beginRemoveRows(QModelIndex(), zeile, zeile);
    m_zeilen.removeAt(zeile);
    endRemoveRows();
}

void ListenModell::RemoveRows(QList<int> zeilen)
{
    // Sorting the rows and dropping duplicates and out-of-range entries leaves ascending,
    // distinct, valid rows: {5,2,2,-1,99} with 10 rows becomes {2,5}.
    std::sort(zeilen.begin(), zeilen.end());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    while (!zeilen.isEmpty() && zeilen.first() < 0)
        zeilen.removeFirst();
    while (!zeilen.isEmpty() && zeilen.last() >= m_zeilen.size())
        zeilen.removeLast();
    if (zeilen.isEmpty())
        return;

    // One contiguous range: the ordinary removal.
    if (zeilen.last() - zeilen.first() + 1 == zeilen.size()) {
        // For ascending distinct rows, last - first + 1 equals the count only when there is no
        // gap: {3,4,5} gives 5 - 3 + 1 = 3.
        beginRemoveRows(QModelIndex(), zeilen.first(), zeilen.last());
        m_zeilen.remove(zeilen.first(), int(zeilen.size()));
        endRemoveRows();
        return;
    }

    // Scattered rows: one layout change for all of them, so that removing
    // thousands of rows costs one pass, not one pass per row.
    Q_EMIT layoutAboutToBeChanged();
    const int n = int(m_zeilen.size());
    // Maps each old row to its new one, and a removed row to -1, for remapping persistent indexes
    // below.
    QVector<int> neueZeile(n, -1);
    QVector<Zeile> bleiben;
    bleiben.reserve(n - int(zeilen.size()));
    int naechste = 0;
    for (int z = 0; z < n; ++z) {
        // Because zeilen is ascending, naechste walks it alongside z; removing {1,3} from 5 rows
        // maps 0→0, 2→1 and 4→2.
        if (naechste < zeilen.size() && zeilen.at(naechste) == z) {
            ++naechste;
            continue;
        }
        neueZeile[z] = int(bleiben.size());
        bleiben.append(std::move(m_zeilen[z]));
    }
    m_zeilen = std::move(bleiben);

    // Persistent indexes are moved before layoutChanged so that views find their rows again; a
    // removed row's index becomes invalid.
    const QModelIndexList alt = persistentIndexList();
    QModelIndexList neu;
    neu.reserve(alt.size());
    for (const QModelIndex &i : alt) {
        const int z = i.row() < n ? neueZeile.at(i.row()) : -1;
        neu << (z < 0 ? QModelIndex() : index(z, i.column()));
    }
    changePersistentIndexList(alt, neu);
    Q_EMIT layoutChanged();
}

void ListenModell::DeleteAllRows()
{
    // Skips the reset, and the view refresh it causes, when there are no rows.
    if (m_zeilen.isEmpty())
        return;
    beginResetModel();
    m_zeilen.clear();
    endResetModel();
}

QString ListenModell::Cell(int zeile, int spalte) const
{
    if (!gueltig(zeile))
        return QString();
    // value() gives an empty text for a column that the row never filled.
    return m_zeilen.at(zeile).zellen.value(spalte);
}

void ListenModell::SetCell(int zeile, int spalte, const QString &text)
{
    if (!gueltig(zeile) || spalte < 0)
        return;
    QStringList &zellen = m_zeilen[zeile].zellen;
    // The row grows with empty cells up to the column, so a short row can be written at any
    // column.
    while (zellen.size() <= spalte)
        zellen.append(QString());
    zellen[spalte] = text;
    // A cell beyond Spaltenanzahl is stored but not shown in any column, so no signal is sent for
    // it.
    if (spalte < Spaltenanzahl()) {
        const QModelIndex i = index(zeile, spalte);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

QVariant ListenModell::RowTag(int zeile) const
{
    return gueltig(zeile) ? m_zeilen.at(zeile).tag : QVariant();
}

void ListenModell::SetRowTag(int zeile, const QVariant &tag)
{
    if (gueltig(zeile))
        m_zeilen[zeile].tag = tag;
}

bool ListenModell::IstPunktzeile(int zeile) const
{
    return gueltig(zeile) && m_zeilen.at(zeile).punktzeile;
}

bool ListenModell::CellBold(int zeile, int spalte) const
{
    return gueltig(zeile) && m_zeilen.at(zeile).stil.value(spalte).fett;
}

void ListenModell::SetCellBold(int zeile, int spalte, bool fett)
{
    if (!gueltig(zeile) || spalte < 0)
        return;
    m_zeilen[zeile].stil[spalte].fett = fett;
    if (spalte < Spaltenanzahl()) {
        const QModelIndex i = index(zeile, spalte);
        Q_EMIT dataChanged(i, i, {Qt::FontRole});
    }
}

QColor ListenModell::CellHintergrund(int zeile, int spalte) const
{
    return gueltig(zeile) ? m_zeilen.at(zeile).stil.value(spalte).hintergrund : QColor();
}

void ListenModell::SetCellHintergrund(int zeile, int spalte, const QColor &farbe)
{
    if (!gueltig(zeile) || spalte < 0)
        return;
    m_zeilen[zeile].stil[spalte].hintergrund = farbe;
    if (spalte < Spaltenanzahl()) {
        const QModelIndex i = index(zeile, spalte);
        Q_EMIT dataChanged(i, i, {Qt::BackgroundRole});
    }
}

void ListenModell::SetzeHintergrund(bool an, const QColor &farbe)
{
    m_hintergrund = an;
    // No signal is emitted; the stripes take effect when the views next read data.
    m_farbe = farbe;
}

// --- sorting -----------------------------------------------------------------

int ListenModell::vergleiche(const Zeile &a, const Zeile &b, int spalte) const
{
    const QString ta = a.zellen.value(spalte);
    const QString tb = b.zellen.value(spalte);
    int result = 0;
    // An installed comparison may handle the column by returning true, with its answer in result;
    // if it returns false, the case-insensitive text compare decides.
    if (m_vergleich && m_vergleich(ta, tb, spalte, result))
        return result;
    return QString::compare(ta, tb, Qt::CaseInsensitive);
}

void ListenModell::sort(int spalte, Qt::SortOrder order)
{
    m_sortSpalte = spalte;
    m_sortRichtung = order;
    // The requested column and order are stored even when nothing is sorted, for example with a
    // single row or an out-of-range column.
    if (spalte < 0 || spalte >= Spaltenanzahl() || m_zeilen.size() < 2)
        return;

    const int n = int(m_zeilen.size());
    QVector<int> folge(n);
    // The sort works on row numbers rather than on the rows, so the old-to-new mapping can be
    // built from the result afterwards.
    std::iota(folge.begin(), folge.end(), 0);
    Reihenfolge reihenfolge;
    // An installed m_ordnung gets the column's texts once and returns an ordering by row number,
    // which is then used instead of vergleiche.
    if (m_ordnung) {
        QStringList texte;
        texte.reserve(n);
        for (const Zeile &z : std::as_const(m_zeilen))
            texte << z.zellen.value(spalte);
        reihenfolge = m_ordnung(texte, spalte);
    }
    const bool absteigend = order == Qt::DescendingOrder;
    // stable_sort keeps equal rows in their previous order, so rows that tie on this column stay
    // in the order of the earlier sort.
    std::stable_sort(folge.begin(), folge.end(), [&](int ia, int ib) {
        const Zeile &a = m_zeilen.at(ia);
        const Zeile &b = m_zeilen.at(ib);
        if (a.punktzeile != b.punktzeile)
            return b.punktzeile;
        const int c = reihenfolge ? reihenfolge(ia, ib) : vergleiche(a, b, spalte);
        // Descending inverts the comparison rather than reversing the result, so tied rows still
        // keep their earlier order.
        return absteigend ? c > 0 : c < 0;
    });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> neueZeile(n);
    QVector<Zeile> sortiert;
    sortiert.reserve(n);
    for (int i = 0; i < n; ++i) {
        // folge[i] is the old row that ends up at position i, and neueZeile is its inverse: folge
        // {2,0,1} gives neueZeile {1,2,0}.
        neueZeile[folge.at(i)] = i;
        sortiert.append(std::move(m_zeilen[folge.at(i)]));
    }
    m_zeilen = std::move(sortiert);

    const QModelIndexList alt = persistentIndexList();
    QModelIndexList neu;
    neu.reserve(alt.size());
    // Every row survives a sort, so each persistent index gets a valid new row.
    for (const QModelIndex &i : alt)
        neu << index(neueZeile.at(i.row()), i.column());
    changePersistentIndexList(alt, neu);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString ListenModell::KopierText(QList<int> zeilen) const
{
    // Rows are copied in ascending row order, whatever order they were given in; cells are joined
    // with ": " and rows with line breaks.
    std::sort(zeilen.begin(), zeilen.end());
    QStringList text;
    for (int z : zeilen) {
        if (!gueltig(z))
            continue;
        const QStringList &zellen = m_zeilen.at(z).zellen;
        QStringList teile;
        // Only the shown columns are copied, even when a row holds extra cells.
        for (int s = 0; s < Spaltenanzahl(); ++s)
            teile << zellen.value(s);
        text << teile.join(QStringLiteral(": "));
    }
    return text.join(QLatin1Char('\n'));
}

// --- QAbstractTableModel ---------------------------------------------------------

int ListenModell::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_zeilen.size());
}

int ListenModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Spaltenanzahl();
}

QVariant ListenModell::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !gueltig(index.row()))
        return QVariant();
    const Zeile &z = m_zeilen.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return z.zellen.value(index.column());
    case Qt::BackgroundRole: {
        const QColor eigene = z.stil.value(index.column()).hintergrund;
        if (eigene.isValid())
            return eigene;
        // Even rows (0, 2, ...) get the stripe colour, unless the cell has its own background.
        if (m_hintergrund && index.row() % 2 == 0)
            return m_farbe;
        return QVariant();
    }
    case Qt::FontRole:
        if (z.stil.value(index.column()).fett) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case IdRole:
        return z.tag;
    case PunktzeileRole:
        return z.punktzeile;
    default:
        return QVariant();
    }
}

QVariant ListenModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_ueberschriften.value(section);
    return QVariant();
}

Qt::ItemFlags ListenModell::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A dots row is enabled but can be neither selected nor edited.
    if (IstPunktzeile(index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editierbar.value(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ListenModell::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking through flags rejects edits to dots rows and to columns that are not marked
    // editable.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // An unchanged text is accepted without any signal, so closing an editor without changes
    // reports nothing.
    if (Cell(index.row(), index.column()) == text)
        return true;
    SetCell(index.row(), index.column(), text);
    // Only edits that come through setData emit CellTextChange; SetCell called directly does not.
    Q_EMIT CellTextChange(index.row(), index.column());
    return true;
}
