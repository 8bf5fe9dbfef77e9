#pragma once

#include <QString>

#include <functional>

// Stepping from the item shown in the edit window to the previous or next
// row of the main list. The window knows its place only as a row number, and
// the list may change under it (a rebuild after storing, a new filter or
// sort order), so every rule here looks at the list as it is now.
class Hauptliste
{
public:
    virtual ~Hauptliste();
    // The rows of the list, the closing "..." row included.
    virtual int GetListAnzahl() const = 0;
    // The item ID of a row; "" for the "..." row.
    virtual QString GetID(int zeile) const = 0;

    // A row the list has and that holds an item.
    bool IstItemZeile(int zeile) const;
    // Whether a step back or forward from the row can reach an item now.
    bool KannZurueck(int listIndex) const;
    bool KannVor(int listIndex) const;

    // The row to show after a step, -1 when no row fits (the window keeps
    // the item it shows). Forward goes to the next row, unless the list got
    // shorter while the item was stored (the item dropped out of the list
    // and its follower moved up to listIndex). anzahlVorher is the row count
    // before the item was stored.
    int Ziel(int listIndex, bool vor, int anzahlVorher) const;
};

// A list given by two functions (tests, and windows that hold one).
class HauptlisteFunktionen : public Hauptliste
{
public:
    HauptlisteFunktionen(std::function<int()> anzahl, std::function<QString(int)> id)
        : m_anzahl(std::move(anzahl)), m_id(std::move(id))
    {
    }
    int GetListAnzahl() const override { return m_anzahl ? m_anzahl() : 0; }
    QString GetID(int zeile) const override { return m_id ? m_id(zeile) : QString(); }

private:
    std::function<int()> m_anzahl;
    std::function<QString(int)> m_id;
};
