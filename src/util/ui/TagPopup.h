#pragma once

#include "util/PopupZeile.h"

#include <QComboBox>
#include <QVariant>

// A pop-up menu whose rows carry tags (a creator number, a category Nummer,
// a font size). Windows choose and read rows by tag, never by position.
//
// rebuild() replaces the rows silently: no change signal of any kind, and
// the row selected before stays selected when a row with its tag is still
// there. A choice made with setCurrentTag() or by the user signals as a
// QComboBox does.
class TagPopup : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int TagRolle = Qt::UserRole + 1;

    explicit TagPopup(QWidget *parent = nullptr);

    void addRow(const QString &text, const QVariant &tag = QVariant());
    void addSeparatorRow();

    // The tag of a row; invalid for a separator, a row without tag or no row.
    QVariant tagAt(int index) const;
    QVariant currentTag() const;
    // The first row (not a separator) with that tag, -1 when there is none.
    int findTag(const QVariant &tag) const;
    // Selects the first row with that tag (none when there is no such row).
    void setCurrentTag(const QVariant &tag);

    // Replaces every row without a signal, keeping the selection by tag.
    void rebuild(const PopupZeilen &zeilen);
    // Replaces every row without a signal and selects the row at auswahl
    // (-1: none).
    void rebuild(const PopupZeilen &zeilen, int auswahl);
    // Selects a row without a signal.
    void setCurrentIndexSilently(int index);
    bool isSeparatorRow(int index) const;

private:
    void fill(const PopupZeilen &zeilen);
};
