#pragma once

#include <QDialog>

#include <array>

class QLineEdit;

// The dialog "Texts for creators": the nine creator names. Change stores
// all nine as typed (commits nothing); Cancel stores nothing. The opener
// shows it modally and then builds its creator pop-up anew.
class ErstellerListe : public QDialog
{
    Q_OBJECT
public:
    // The open dialog, or a new one filled with the stored names (it is
    // deleted when it closes).
    static ErstellerListe *Instanz();

    // Field n (1..9).
    QLineEdit *Feld(int n) const;

private:
    ErstellerListe();
    void OK_Action();

    std::array<QLineEdit *, 9> m_felder{};
};
