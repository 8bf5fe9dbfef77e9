/*
 * Sets up a dclistbox as one level of the category tree and tracks in-place editing of its single
 * visible column. edit records the cell being edited and its text before the edit. It then
 * installs this object as an event filter on the editor, so that typed keys are offered through
 * CellKeyDown before the editor sees them, and a handler may drop a key by setting its flag.
 * BeendeBearbeitung lets the owner commit an open editor from outside.
 */
#include "KategorieListe.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

KategorieListe::KategorieListe(int index, QWidget *parent)
    : dclistbox(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("Kategorie%1").arg(index));
    SetzeSpalten({QString()});
    SetSortierbar(false);
    // A plain list: the system font, no row colours, no shaded bar.
    SetzeTyp(0);
    setFont(QApplication::font(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDragEnabled(false);
    SetColumnEditable(0, true);
}

QString KategorieListe::AusgewaehlteNummer() const
{
    const int zeile = ListIndex();
    return zeile < 0 ? QString() : Nummer(zeile);
}

bool KategorieListe::WaehleNummer(const QString &nummer)
{
    for (int z = 0; z < ListCount(); ++z) {
        if (Nummer(z) == nummer) {
            SetListIndex(z);
            ScrollToRow(z);
            return true;
        }
    }
    // On no match the selection is cleared rather than left on the previous row, so ListIndex is
    // then -1.
    SetListIndex(-1);
    return false;
}

void KategorieListe::BeendeBearbeitung()
{
    if (!IstInBearbeitung())
        return;
    // Prefers the editor of the recorded cell and falls back to the editor of the current index.
    QWidget *editor = m_bearbeitet.isValid() ? indexWidget(m_bearbeitet) : nullptr;
    if (!editor)
        editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // commitData comes before closeEditor, so the typed text is written to the model before the
    // editor goes away.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool KategorieListe::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!dclistbox::edit(index, trigger, event))
        return false;
    // Both fields are set only when the base edit accepts, so a refused edit keeps the values of
    // the previous one.
    m_bearbeitet = index;
    m_vorher = Cell(index.row(), 0);
    // Installed after the delegate's filter, so it sees the keys first.
    if (QWidget *editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool KategorieListe::eventFilter(QObject *objekt, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_bearbeitet.isValid()) {
        auto *taste = static_cast<QKeyEvent *>(event);
        // Keys without text, such as arrows or Return, pass on without being offered.
        if (!taste->text().isEmpty()) {
            bool ignorieren = false;
            Q_EMIT CellKeyDown(m_bearbeitet.row(), m_bearbeitet.column(), taste->text(), &ignorieren);
            if (ignorieren)
                return true;
        }
    }
    return dclistbox::eventFilter(objekt, event);
}
