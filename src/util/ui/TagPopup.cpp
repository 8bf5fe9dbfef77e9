/*
 * Extends QComboBox with a tag per row under TagRolle and a command mark under BefehlRolle.
 * Separators are recognised by the marker insertSeparator leaves in the accessible-description
 * role. rebuild and setCurrentIndexSilently change rows and choices behind a QSignalBlocker.
 * keyPressEvent re-emits the combo box's signals itself, so it can undo a step onto a command row
 * without anyone hearing it.
 */
#include "TagPopup.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

TagPopup::TagPopup(QWidget *parent) : QComboBox(parent)
{
}

void TagPopup::addRow(const QString &text, const QVariant &tag)
{
    addItem(text);
    // count() - 1 is the row addItem has just appended.
    setItemData(count() - 1, tag, TagRolle);
}

void TagPopup::addCommandRow(const QString &text, const QVariant &tag)
{
    addRow(text, tag);
    setItemData(count() - 1, true, BefehlRolle);
}

void TagPopup::addSeparatorRow()
{
    // Inserting at count() appends the separator after the last row.
    insertSeparator(count());
}

bool TagPopup::isCommandRow(int index) const
{
    // Out-of-range indices, including -1, are never command rows.
    return index >= 0 && index < count() && itemData(index, BefehlRolle).toBool();
}

bool TagPopup::isSeparatorRow(int index) const
{
    return index >= 0 && index < count()
           && itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QVariant TagPopup::tagAt(int index) const
{
    // Separators and out-of-range indices give an invalid QVariant, just as rows without a tag do.
    if (index < 0 || index >= count() || isSeparatorRow(index))
        return QVariant();
    return itemData(index, TagRolle);
}

QVariant TagPopup::currentTag() const
{
    return tagAt(currentIndex());
}

int TagPopup::findTag(const QVariant &tag) const
{
    // An invalid tag matches nothing, so rows without a tag can never be found.
    if (!tag.isValid())
        return -1;
    for (int i = 0; i < count(); ++i) {
        const QVariant t = tagAt(i);
        if (t.isValid() && t == tag)
            return i;
    }
    return -1;
}

void TagPopup::fill(const PopupZeilen &zeilen)
{
    // fill does not block signals itself; rebuild does.
    clear();
    for (const PopupZeile &z : zeilen) {
        if (z.trenner)
            addSeparatorRow();
        else if (z.befehl)
            addCommandRow(z.text, z.tag);
        else
            addRow(z.text, z.tag);
    }
}

void TagPopup::rebuild(const PopupZeilen &zeilen, int auswahl)
{
    const QSignalBlocker blocker(this);
    fill(zeilen);
    // An out-of-range auswahl clears the choice rather than being clamped.
    setCurrentIndex(auswahl >= 0 && auswahl < count() ? auswahl : -1);
}

void TagPopup::setCurrentIndexSilently(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void TagPopup::wheelEvent(QWheelEvent *e)
{
    // The open list scrolls in its own window; a closed pop-up keeps its row.
    e->ignore();
}

void TagPopup::keyPressEvent(QKeyEvent *e)
{
    // Keys reach the pop-up itself only while its list is closed. Let the
    // combo box step (or open the list) without telling anyone, then tell
    // what it chose, unless that is a command row.
    const int vorher = currentIndex();
    {
        // The blocker swallows every signal the base class sends while stepping; the changes are
        // reported below, once the step is known to stand.
        const QSignalBlocker blocker(this);
        QComboBox::keyPressEvent(e);
    }
    const int nachher = currentIndex();
    // A key that did not move the choice reports nothing.
    if (nachher == vorher)
        return;
    if (isCommandRow(nachher)) {
        // The step onto a command row is undone silently, so the pop-up stays where it was and
        // nothing is reported.
        setCurrentIndexSilently(vorher);
        return;
    }
    // Sends the four signals QComboBox sends for a user choice, so listeners on activated, such as
    // KategorieKaskade, see key steps as choices.
    Q_EMIT currentIndexChanged(nachher);
    Q_EMIT currentTextChanged(currentText());
    Q_EMIT activated(nachher);
    Q_EMIT textActivated(itemText(nachher));
}
