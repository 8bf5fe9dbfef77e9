#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One row of a pop-up menu as the builders compute it: its text and the tag
// it carries, or a separator. The windows put such rows into a TagPopup.
struct PopupZeile
{
    QString text;
    QVariant tag;
    bool trenner = false;

    static PopupZeile Trenner() { return PopupZeile{QString(), QVariant(), true}; }
};

using PopupZeilen = QList<PopupZeile>;
