#pragma once

#include "util/PopupZeile.h"

#include <QComboBox>
#include <QVariant>

// A pop-up menu whose rows carry tags (a creator number, a category Nummer,
// a font size). Windows choose and read rows by tag, never by position.
//
// rebuild() replaces the rows silently: no change signal of any kind. A
// choice made by the user signals as a QComboBox does.
//
// A closed pop-up ignores the mouse wheel (the event goes on to its parent),
// and keys that step through a closed pop-up never stop on a command row:
// a command row is chosen only in the open list.
class TagPopup : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int TagRolle = Qt::UserRole + 1;
    static constexpr int BefehlRolle = Qt::UserRole + 2;

    explicit TagPopup(QWidget *parent = nullptr);

    void addRow(const QString &text, const QVariant &tag = QVariant());
    // A row that opens a dialog when chosen ("Change", "Change menu").
    void addCommandRow(const QString &text, const QVariant &tag = QVariant());
    void addSeparatorRow();
    bool isCommandRow(int index) const;

    // The tag of a row; invalid for a separator, a row without tag or no row.
    QVariant tagAt(int index) const;
    QVariant currentTag() const;
    // The first row (not a separator) with that tag, -1 when there is none.
    int findTag(const QVariant &tag) const;

    // Replaces every row without a signal and selects the row at auswahl
    // (-1: none).
    void rebuild(const PopupZeilen &zeilen, int auswahl);
    // Selects a row without a signal.
    void setCurrentIndexSilently(int index);
    bool isSeparatorRow(int index) const;

protected:
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fill(const PopupZeilen &zeilen);
};
