#pragma once

#include "util/ListenFilter.h"

#include <QWidget>

#include <array>

class KategorieKaskade;
class QHBoxLayout;
class TagPopup;

// The main window's ten filter pop-ups: type, creator, the three later
// stages and the five cascading category levels, with their labels. It
// knows which positions the list was last built with, so the window can
// tell whether the list is out of date.
class ProjektFilter : public QWidget
{
    Q_OBJECT

public:
    // Positions in the order Art, Ersteller, Implementiert, Dokumentiert,
    // Getestet, Kategorie 1..5 (-1: no row chosen).
    using Positionen = std::array<int, 10>;

    explicit ProjektFilter(QWidget *parent = nullptr);

    TagPopup *Art() const { return m_art; }
    TagPopup *Ersteller() const { return m_ersteller; }
    TagPopup *Stufe(int i) const { return m_stufe[std::size_t(i)]; } // 0 Implementiert .. 2 Getestet
    TagPopup *Kategorie(int ebene) const;
    KategorieKaskade *Kaskade() const { return m_kaskade; }
    // The first row, right of the creator pop-up, for the window's own
    // controls.
    QHBoxLayout *ErsteZeile() const { return m_ersteZeile; }

    // Fills the creator pop-up from the stored names; no row is chosen.
    void FuelleErsteller();
    // Builds the five category levels anew (each keeps its position).
    void FuelleKategorien();

    // What the pop-ups choose now; a disabled pop-up chooses nothing.
    ListenFilter Filter() const;

    Positionen AktuellePositionen() const;
    // Records the positions the list is built with.
    void MerkePositionen();
    const Positionen &Letzt() const { return m_letzt; }
    // Whether any position differs from the recorded one.
    bool Veraltet() const;

    // The stored positions of type, stages and categories (per-window values
    // 2 to 10 under the key); a stored position beyond a pop-up's rows
    // chooses its first row. The creator is never stored.
    void LadePositionen(const QString &key);
    void SpeicherePositionen(const QString &key) const;

Q_SIGNALS:
    // A pop-up's position changed (by the user or the program).
    void Geaendert();
    // The user chose "Change menu" in the creator pop-up.
    void ErstellerAendern();

private:
    TagPopup *NeuesPopup(const QString &name, int breite);

    TagPopup *m_art;
    TagPopup *m_ersteller;
    std::array<TagPopup *, 3> m_stufe{};
    std::array<TagPopup *, 5> m_kategorie{};
    KategorieKaskade *m_kaskade;
    QHBoxLayout *m_ersteZeile;
    Positionen m_letzt{};
};
