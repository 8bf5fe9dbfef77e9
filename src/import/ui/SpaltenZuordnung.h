#pragma once

#include <QGroupBox>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

class QLabel;
class TagPopup;

// The group box "Column allocation" of the import dialogs: for each item
// field i (1..15) a label (SpalteText<i>) with the field's heading and a
// pop-up (SpaltePop<i>) that tells which source column feeds the field.
//
// With n source columns a pop-up holds an empty row (index 0: the field
// reads nothing) and "Column 1" .. "Column n" (index k: source column k);
// with none it holds no rows.
//
// Each pop-up remembers the choice it is to show (Wahl): the user's last
// choice, else the stored one, else its own field number. A choice the
// pop-up cannot show (a column the source does not have) shows no row and
// is kept for a source that has it. Only remembered choices are stored, so
// a dialog that never had a source keeps the stored mapping.
class SpaltenZuordnung : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int MaxFelder = 15;

    // Where the controls stand, in the coordinates of the box's parent.
    struct Platz
    {
        QPoint label[MaxFelder];
        QPoint popup[MaxFelder];
    };

    SpaltenZuordnung(const QRect &rahmen, const Platz &platz, QWidget *parent);

    // One field per heading (at most 15); the labels show the headings
    // shortened to fit, each followed by ":"; the rest are hidden.
    void SetzeFelder(const QStringList &ueberschriften);
    int FeldAnzahl() const { return m_feldAnzahl; }

    // Rebuilds every pop-up for n source columns and selects its choice;
    // a choice not yet remembered is read from the stored values
    // ("Wert" + wertKey, number 10 + i) when the pop-ups get rows.
    void ErstellePopUp(int n, const QString &wertKey);
    // The selected index of pop-up i (1-based); -1 for none.
    int Auswahl(int feld) const;
    // Stores the remembered choice of every field (number 10 + i).
    void SpeichereWerte(const QString &wertKey) const;

    TagPopup *Popup(int feld) const { return m_popups.value(feld - 1); }
    QLabel *Label(int feld) const { return m_labels.value(feld - 1); }

Q_SIGNALS:
    // The user chose another row in a pop-up.
    void Geaendert();

private:
    QList<QLabel *> m_labels;
    QList<TagPopup *> m_popups;
    // The remembered choice per field; -2: none yet.
    QVector<int> m_wahl;
    int m_feldAnzahl = 0;
};
