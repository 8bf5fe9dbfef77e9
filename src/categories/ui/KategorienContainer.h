#pragma once

#include <QWidget>

#include <array>

class KategorieListe;
class QLineEdit;
class QPushButton;

// The category tree editor, a control that windows embed: the five levels
// side by side, each with a field for the level's name, the list of the
// level's categories (below the category selected on the level above) and
// a "+" and a "-" button.
//
// Every change of the tree is written to the open database at once (see
// KategorienBaum) and never committed here. A change that cannot be written
// is told to the user with its reason, and a rename that was not stored is
// taken back in the list. The level names are stored only
// by SpeichereNamen, which the host calls on its OK. The host also calls
// BeendeBearbeitung before it closes, so that a name still being typed into
// a list is stored.
class KategorienContainer : public QWidget
{
    Q_OBJECT

public:
    explicit KategorienContainer(QWidget *parent = nullptr);

    // Stores the five level names as the fields hold them, as one change.
    // False when they could not be written: then none was, and the
    // database's last error tells why (FehlerGrund::Meldung).
    bool SpeichereNamen();
    // Stores a category name still being edited in any list.
    void BeendeBearbeitung();

    // The controls of level L (1 to 5).
    QLineEdit *KategorienName(int ebene) const;
    KategorieListe *Kategorie(int ebene) const;
    QPushButton *KategorienEinfuegen(int ebene) const;
    QPushButton *KategorienLoeschen(int ebene) const;

    // --- event handlers; the level is the index of the control ---
    void KategorienName_Open(int ebene);
    void Kategorie_Open(int ebene);
    void Kategorie_Change(int ebene);
    // True for a key the list refuses (the apostrophe).
    bool Kategorie_CellKeyDown(int ebene, int zeile, int spalte, const QString &taste);
    bool Kategorie_KeyDown(int ebene, const QString &taste);
    // A name was edited in place.
    void Kategorie_CellTextChange(int ebene, int zeile, int spalte);
    void KategorienEinfuegen_Action(int ebene);
    void KategorienLoeschen_Action(int ebene);

private:
    void ErstelleKategorienListe(int ebene);
    void DimKategorien(int ebene);
    void EinfuegeKategorie(int ebene);
    void MarkiereNeuKategorie(int ebene, const QString &nummer);
    void LoescheKategorie(int ebene);

    std::array<QLineEdit *, 5> m_namen{};
    std::array<KategorieListe *, 5> m_listen{};
    std::array<QPushButton *, 5> m_einfuegen{};
    std::array<QPushButton *, 5> m_loeschen{};
    // Set while the editor itself changes a selection: the lists' change
    // signals are then not handled again.
    bool m_intern = false;
};
