#pragma once

#include <QList>
#include <QString>

// One entry of a context menu. A separator is an entry whose text is "-".
// Entries that repeat an item of the menu bar carry its name; the shown menu
// uses that item itself (text, shortcut, submenu and enabled state).
struct CMEintrag
{
    QString text;
    QString kurzbefehl; // a QKeySequence text such as "Ctrl+X"; empty for none
    int tag = 0;
    bool aktiv = true;
    QString name; // the menu bar item repeated, else empty

    bool IstTrenner() const { return text == QLatin1String("-"); }
    bool operator==(const CMEintrag &o) const
    {
        return text == o.text && kurzbefehl == o.kurzbefehl && tag == o.tag && aktiv == o.aktiv
            && name == o.name;
    }
};

// The entries of the program's context menus, as plain values.
namespace CMRoutinen {

// Tags of the edit-field entries and of the list entries.
enum Tag {
    TagAusschneiden = 1,
    TagKopieren = 2,
    TagEinfuegen = 3,
    TagListeEinfuegen = 201,
    TagListeAendern = 202,
    TagListeLoeschen = 203,
    TagListeKopieren = 204,
};

// "Cut", "Copy" (enabled with a selection of at least one character) and
// "Insert" (enabled when the clipboard holds text).
QList<CMEintrag> EintraegeBearbeiten(int auswahlLaenge, bool clipboardText);

// Appends the standard entries: a separator when the menu holds entries
// already, then print, import, export, find, find next, the four graphs, the
// maker's and the product's web pages, about and quit, with separators.
void EintraegeStandard(QList<CMEintrag> &menu);

// The edit-field menu, with or without the standard entries.
QList<CMEintrag> EditEintraege(int auswahlLaenge, bool clipboardText, bool standard);

// The list menu: "Insert...", "Change...", "Delete...", "Copy..." each only
// when its flag is set, then the standard entries.
QList<CMEintrag> ListenEintraege(bool einfuegen, bool aendern, bool loeschen, bool kopieren);

} // namespace CMRoutinen
