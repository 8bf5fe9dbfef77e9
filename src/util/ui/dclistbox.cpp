/*
 * Wraps a QTableView around its own ListenModell and translates row numbers into model selections,
 * skipping the model's "..." row in every selection path. ListenDelegate paints the selection bar
 * and trims cell text before the style sees it. Preferences set the drawing flags and the font,
 * and the font sets the fixed row height. Mouse and key events reach the owner first through
 * signals carrying a bool pointer, and only unhandled ones go on to QTableView. paintEvent pushes
 * the current background setting into the model before each paint.
 */
#include "dclistbox.h"

#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Auswahlbalken.h"
#include "util/StringUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Paints the shaded selection bar with white text when the list asks for it,
// and hands the style no more of a cell's text than the cell can show of
// its first line; everything else is the standard item painting.
class ListenDelegate : public QStyledItemDelegate
{
public:
    // The list is kept so each paint can read its current Typ flags and focus.
    explicit ListenDelegate(dclistbox *liste)
        : QStyledItemDelegate(liste)
        , m_liste(liste)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Unless the AuswahlBalken flag is set and the row is selected, painting is left wholly to
        // the base delegate.
        if (!(m_liste->Typ() & dclistbox::AuswahlBalken) || !(option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect r = option.rect;
        // One colour per pixel line, counted from the cell's top and depending on focus; lines
        // beyond the returned colours stay unpainted.
        const QVector<QColor> linien = Auswahlbalken::Linien(m_liste->hasFocus(), r.height());
        painter->save();
        for (int y = 0; y < linien.size(); ++y)
            painter->fillRect(QRect(r.left(), r.top() + y, r.width(), 1), linien.at(y));
        painter->restore();

        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the selected and focus states and the background brush cleared, the style draws
        // neither its highlight nor a cell background over the bar.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, Qt::white);
        opt.palette.setColor(QPalette::HighlightedText, Qt::white);
        const QWidget *w = opt.widget;
        // Without a widget in the option, the application style draws.
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

    // A text reaches initStyleOption as it stands: the standard delegate
    // would copy the whole of it to turn its line ends into the layout's.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Non-string values still go through the standard conversion.
        if (value.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(value.constData());
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The style lays the whole text out to draw its first line: only
        // what the cell can show of that line goes to it, and then, as the
        // standard delegate does, its line ends as the layout's.
        const QFontMetricsF metrik(option->font);
        option->text = StringUtils::AnzeigeAnfang(option->text, option->rect.width(),
                                                  [&metrik](const QString &t) { return metrik.horizontalAdvance(t); });
        option->text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    }

private:
    dclistbox *m_liste;
};

} // namespace

dclistbox::dclistbox(QWidget *parent)
    : QTableView(parent)
    , m_modell(new ListenModell(this))
{
    // The model is created with the list as parent, so the list owns it.
    setModel(m_modell);
    setItemDelegate(new ListenDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No editing until SetColumnEditable turns the triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Per-item scrolling makes the vertical bar's value a row index, which SetScrollPosition and
    // ScrollPosition rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);

    // Fixed row heights: a list of 100,000 rows must not measure its rows.
    verticalHeader()->hide();
    // Fixed sections take the default size that setzeZeilenhoehe sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *kopf = horizontalHeader();
    kopf->setSectionResizeMode(QHeaderView::Interactive);
    kopf->setStretchLastSection(false);
    kopf->setHighlightSections(false);
    kopf->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    kopf->setSectionsClickable(true);
    // The sort indicator appears only once SetSortedColumn names a valid column.
    kopf->setSortIndicatorShown(false);
    connect(kopf, &QHeaderView::sectionClicked, this, &dclistbox::ueberschriftGeklickt);

    // Every selection change, whether by the user or by these methods, is forwarded as Change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &dclistbox::Change);
    connect(m_modell, &ListenModell::CellTextChange, this, &dclistbox::CellTextChange);

    LeseVoreinstellungen();
}

void dclistbox::LeseVoreinstellungen()
{
    // Preferences may be absent, so the defaults below are used then.
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // Without preferences the lists look as the preferences' defaults say.
    int typ = HintergrundZeilen;
    QFont schrift = QApplication::font(this);
    if (vorEin) {
        // Both options on gives 3, HintergrundZeilen | AuswahlBalken.
        typ = (vorEin->GetListHintergrund() ? HintergrundZeilen : 0)
            | (vorEin->GetListMarkierung() ? AuswahlBalken : 0);
        const QString art = vorEin->GetSchriftArtBildschirm();
        // An empty family name, or "System" in any case, keeps the application's font family.
        if (!art.isEmpty() && art.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0)
            schrift.setFamily(art);
        const int groesse = vorEin->GetSchriftGroesseBildschirm();
        // A size of 0 or less keeps the application font's size.
        if (groesse > 0)
            schrift.setPointSize(groesse);
    }
    SetzeTyp(typ);
    setFont(schrift);
    // setFont sends FontChange only when the font differs; this direct call sets the row height in
    // either case.
    setzeZeilenhoehe();
}

void dclistbox::SetzeTyp(int typ)
{
    // Bits other than the two flags are dropped. Example: 7 → 3.
    m_typ = typ & (HintergrundZeilen | AuswahlBalken);
    viewport()->update();
}

void dclistbox::setzeZeilenhoehe()
{
    // A minimum of 1 keeps the header's own minimum from raising rows above the computed height.
    verticalHeader()->setMinimumSectionSize(1);
    // Row height is the font's line height plus 4 pixels. Example: 16 → 20.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
}

void dclistbox::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    // A new font, from preferences or inherited from a parent, resizes the rows.
    if (e->type() == QEvent::FontChange)
        setzeZeilenhoehe();
}

// --- columns -------------------------------------------------------------------

void dclistbox::SetzeSpalten(const QStringList &ueberschriften)
{
    m_modell->SetzeSpalten(ueberschriften);
    // New columns hide any earlier sort indicator.
    horizontalHeader()->setSortIndicatorShown(false);
}

QList<int> dclistbox::ColumnWidths() const
{
    QList<int> breiten;
    for (int i = 0; i < ColumnCount(); ++i)
        breiten << columnWidth(i);
    return breiten;
}

void dclistbox::SetColumnWidths(const QList<int> &breiten)
{
    // Extra widths are ignored and negative widths become 0.
    for (int i = 0; i < breiten.size() && i < ColumnCount(); ++i)
        setColumnWidth(i, qMax(0, breiten.at(i)));
}

void dclistbox::SetColumnEditable(int spalte, bool editierbar)
{
    m_modell->SetzeEditierbar(spalte, editierbar);
    // The triggers apply to the whole view, even when editierbar is false; the model decides which
    // cells accept an edit.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

// --- rows ----------------------------------------------------------------------

void dclistbox::RemoveAllSelected()
{
    // The rows are read before clearSelection empties the selection; clearing also sends Change
    // before the rows go.
    const QList<int> zeilen = SelectedRows();
    clearSelection();
    m_modell->RemoveRows(zeilen);
}

// --- selection -------------------------------------------------------------------

QList<int> dclistbox::SelectedRows() const
{
    QList<int> zeilen;
    const QItemSelection auswahl = selectionModel()->selection();
    for (const QItemSelectionRange &r : auswahl) {
        for (int z = r.top(); z <= r.bottom(); ++z) {
            if (!m_modell->IstPunktzeile(z))
                zeilen << z;
        }
    }
    // Selection ranges can overlap or arrive in any order, so sorting and removing duplicates
    // leaves each row once, ascending.
    std::sort(zeilen.begin(), zeilen.end());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    return zeilen;
}

int dclistbox::ListIndex() const
{
    int erste = -1;
    const QItemSelection auswahl = selectionModel()->selection();
    for (const QItemSelectionRange &r : auswahl) {
        for (int z = r.top(); z <= r.bottom(); ++z) {
            if (m_modell->IstPunktzeile(z))
                continue;
            if (erste < 0 || z < erste)
                erste = z;
            // Rows within a range ascend, so the first non-"..." row is that range's smallest; the
            // minimum is taken across ranges.
            break;
        }
    }
    return erste;
}

void dclistbox::SetListIndex(int zeile)
{
    // A row that does not exist, or the "..." row, clears the selection instead.
    if (zeile < 0 || zeile >= ListCount() || IstPunktzeile(zeile)) {
        clearSelection();
        return;
    }
    const QModelIndex i = m_modell->index(zeile, 0);
    // Makes the row current and the only selection, across all its columns.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool dclistbox::Selected(int zeile) const
{
    // Without columns there is no valid model index to test.
    if (zeile < 0 || zeile >= ListCount() || IstPunktzeile(zeile) || ColumnCount() == 0)
        return false;
    // Column 0 stands for the row, since the view selects whole rows.
    return selectionModel()->isSelected(m_modell->index(zeile, 0));
}

void dclistbox::SetSelected(int zeile, bool ausgewaehlt)
{
    if (zeile < 0 || zeile >= ListCount() || IstPunktzeile(zeile) || ColumnCount() == 0)
        return;
    selectionModel()->select(m_modell->index(zeile, 0),
                             (ausgewaehlt ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

// Sorted rows are merged into runs, each selected as one range across all columns. Example:
// 5,3,4,9,9 → rows 3–5 and row 9.
void dclistbox::SetSelectedRows(const QList<int> &zeilen)
{
    QList<int> sortiert = zeilen;
    std::sort(sortiert.begin(), sortiert.end());
    QItemSelection auswahl;
    const int spalten = ColumnCount();
    int von = -1;
    int bis = -1;
    auto schliesse = [&] {
        if (von >= 0)
            auswahl.select(m_modell->index(von, 0), m_modell->index(bis, spalten - 1));
    };
    for (int z : sortiert) {
        // Invalid rows, the "..." row and a repeat of the last row added (z == bis) are skipped;
        // only the next row number extends a run.
        if (spalten == 0 || z < 0 || z >= ListCount() || IstPunktzeile(z) || z == bis)
            continue;
        if (von >= 0 && z == bis + 1) {
            bis = z;
            continue;
        }
        // A gap closes the current run and starts a new one at z.
        schliesse();
        von = bis = z;
    }
    schliesse();
    // Clearing first keeps Qt from comparing every old range with every new
    // one, which takes seconds at thousands of ranges.
    clearSelection();
    selectionModel()->select(auswahl, QItemSelectionModel::Select);
}

void dclistbox::selectAll()
{
    if (ColumnCount() == 0)
        return;
    QItemSelection auswahl;
    const int n = ListCount();
    int von = -1;
    // The loop runs one step past the last row so the final run is closed. Example: 5 rows with
    // row 4 as "..." → range 0–3.
    for (int z = 0; z <= n; ++z) {
        const bool waehlbar = z < n && !IstPunktzeile(z);
        if (waehlbar && von < 0)
            von = z;
        if (!waehlbar && von >= 0) {
            auswahl.select(m_modell->index(von, 0), m_modell->index(z - 1, ColumnCount() - 1));
            von = -1;
        }
    }
    // ClearAndSelect replaces the old selection in the same step.
    selectionModel()->select(auswahl, QItemSelectionModel::ClearAndSelect);
}

// --- scrolling -------------------------------------------------------------------

int dclistbox::ScrollPosition() const
{
    // rowAt at the viewport's top edge is the first visible row; an empty list gives -1, which
    // becomes 0.
    const int z = rowAt(0);
    return z < 0 ? 0 : z;
}

void dclistbox::SetScrollPosition(int zeile)
{
    if (zeile < 0 || zeile >= ListCount())
        return;
    // The pending layout is run so the scroll bar's range covers the current rows; otherwise
    // setValue would be clamped to a stale range.
    executeDelayedItemsLayout();
    updateGeometries();
    verticalScrollBar()->setValue(zeile);
}

void dclistbox::ScrollToRow(int zeile)
{
    if (zeile < 0 || zeile >= ListCount() || ColumnCount() == 0)
        return;
    // Aiming at the leftmost visible column leaves the horizontal position alone; with no visible
    // column, column 0 is used.
    const int spalte = qMax(0, columnAt(0));
    scrollTo(m_modell->index(zeile, spalte), QAbstractItemView::EnsureVisible);
}

// --- sorting -----------------------------------------------------------------------

void dclistbox::SetSortedColumn(int spalte, Qt::SortOrder richtung)
{
    QHeaderView *kopf = horizontalHeader();
    // An invalid column clears the indicator and passes -1 to the model's sort.
    if (spalte < 0 || spalte >= ColumnCount()) {
        kopf->setSortIndicatorShown(false);
        m_modell->sort(-1, richtung);
        return;
    }
    kopf->setSortIndicatorShown(true);
    kopf->setSortIndicator(spalte, richtung);
    m_modell->sort(spalte, richtung);
}

void dclistbox::ueberschriftGeklickt(int spalte)
{
    if (!m_sortierbar)
        return;
    Qt::SortOrder richtung = Qt::AscendingOrder;
    // Clicking the column already sorted ascending sorts it descending; any other click sorts
    // ascending.
    if (SortedColumn() == spalte && SortDirection() == Qt::AscendingOrder)
        richtung = Qt::DescendingOrder;
    SetSortedColumn(spalte, richtung);
}

// --- copy ------------------------------------------------------------------------

QString dclistbox::KopierText() const
{
    return m_modell->KopierText(SelectedRows());
}

bool dclistbox::EditCopy()
{
    const QString text = KopierText();
    // An empty text leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    return true;
}

// --- events ----------------------------------------------------------------------

int dclistbox::ZeileBei(const QPoint &p) const
{
    const int z = rowAt(p.y());
    // A row outside the list counts as no row.
    return (z >= 0 && z < ListCount()) ? z : -1;
}

int dclistbox::SpalteBei(const QPoint &p) const
{
    return columnAt(p.x());
}

bool dclistbox::event(QEvent *e)
{
    // The list takes Copy and Select All itself while it has the focus, even
    // when a menu item carries the same shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing the
        // menu shortcut.
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

QRegion dclistbox::visualRegionForSelection(const QItemSelection &auswahl) const
{
    // Summing thousands of row rectangles into a region costs more than
    // repainting what is visible.
    if (auswahl.size() > 32)
        return QRegion(viewport()->rect());
    // 32 or fewer ranges get the exact region.
    return QTableView::visualRegionForSelection(auswahl);
}

void dclistbox::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        bool behandelt = false;
        // The context click is reported even below the last row or beside the columns, with -1 for
        // the missing row or column.
        Q_EMIT CMMclick(ZeileBei(p), SpalteBei(p), &behandelt);
        if (behandelt) {
            e->accept();
            return;
        }
    } else if (e->button() == Qt::LeftButton) {
        const int zeile = ZeileBei(p);
        const int spalte = SpalteBei(p);
        // Left clicks outside a cell are not reported and go straight to the table view.
        if (zeile >= 0 && spalte >= 0) {
            bool verschluckt = false;
            Q_EMIT CellClick(zeile, spalte, &verschluckt);
            if (verschluckt) {
                e->accept();
                return;
            }
        }
    }
    // Unhandled presses and all other buttons get the table view's handling, including selection.
    QTableView::mousePressEvent(e);
}

void dclistbox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The table view acts first, so the selection has already followed the click when the signals
    // arrive.
    QTableView::mouseDoubleClickEvent(e);
    const QPoint p = e->position().toPoint();
    const int zeile = ZeileBei(p);
    // CellDoubleClick fires only for a left double click on a real row other than "...";
    // DoubleClick follows it every time.
    if (e->button() == Qt::LeftButton && zeile >= 0 && ColumnCount() > 0 && !IstPunktzeile(zeile))
        Q_EMIT CellDoubleClick(zeile, SpalteBei(p));
    Q_EMIT DoubleClick();
}

void dclistbox::keyPressEvent(QKeyEvent *e)
{
    bool behandelt = false;
    // The owner sees every key first; only unhandled keys reach Copy, Select All and the table
    // view.
    Q_EMIT KeyDown(e, &behandelt);
    if (behandelt) {
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        EditCopy();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void dclistbox::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    // The bar's colours depend on focus, so selected rows are repainted when it changes.
    if (m_typ & AuswahlBalken)
        viewport()->update();
    Q_EMIT GotFocus();
}

void dclistbox::focusOutEvent(QFocusEvent *e)
{
    QTableView::focusOutEvent(e);
    if (m_typ & AuswahlBalken)
        viewport()->update();
    Q_EMIT LostFocus();
}

void dclistbox::paintEvent(QPaintEvent *e)
{
    // The row colour is read at every paint, so a change shows at once.
    if (m_typ & HintergrundZeilen) {
        // The colour is read from the preferences on every paint, with a fixed colour when there
        // are no preferences.
        Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
        m_modell->SetzeHintergrund(true, vorEin ? vorEin->GetListFarbe() : QColor(237, 243, 254));
    } else {
        m_modell->SetzeHintergrund(false, QColor());
    }
    QTableView::paintEvent(e);
}
