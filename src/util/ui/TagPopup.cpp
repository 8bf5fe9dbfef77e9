#include "TagPopup.h"

#include <QSignalBlocker>

TagPopup::TagPopup(QWidget *parent) : QComboBox(parent)
{
}

void TagPopup::addRow(const QString &text, const QVariant &tag)
{
    addItem(text);
    setItemData(count() - 1, tag, TagRolle);
}

void TagPopup::addSeparatorRow()
{
    insertSeparator(count());
}

bool TagPopup::isSeparatorRow(int index) const
{
    return index >= 0 && index < count()
           && itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QVariant TagPopup::tagAt(int index) const
{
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
    if (!tag.isValid())
        return -1;
    for (int i = 0; i < count(); ++i) {
        const QVariant t = tagAt(i);
        if (t.isValid() && t == tag)
            return i;
    }
    return -1;
}

void TagPopup::setCurrentTag(const QVariant &tag)
{
    setCurrentIndex(findTag(tag));
}

void TagPopup::fill(const PopupZeilen &zeilen)
{
    clear();
    for (const PopupZeile &z : zeilen) {
        if (z.trenner)
            addSeparatorRow();
        else
            addRow(z.text, z.tag);
    }
}

void TagPopup::rebuild(const PopupZeilen &zeilen)
{
    const QVariant vorher = currentTag();
    const QSignalBlocker blocker(this);
    fill(zeilen);
    setCurrentIndex(findTag(vorher));
}

void TagPopup::rebuild(const PopupZeilen &zeilen, int auswahl)
{
    const QSignalBlocker blocker(this);
    fill(zeilen);
    setCurrentIndex(auswahl >= 0 && auswahl < count() ? auswahl : -1);
}

void TagPopup::setCurrentIndexSilently(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}
