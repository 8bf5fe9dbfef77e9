#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One row of a pop-up menu as the builders compute it: its text and the tag
// it carries, or a separator. The windows put such rows into a TagPopup.
//
// A command row ("Change", "Change menu") opens a dialog when it is chosen;
// it is reached only by choosing it in the open list, never by stepping
// through a closed pop-up.
struct PopupZeile
{
    QString text;
    QVariant tag;
    bool trenner = false;
    bool befehl = false;

    static PopupZeile Trenner() { return PopupZeile{QString(), QVariant(), true}; }
    static PopupZeile Befehl(const QString &text, const QVariant &tag = QVariant())
    {
        return PopupZeile{text, tag, false, true};
    }
};

using PopupZeilen = QList<PopupZeile>;
