#pragma once

#include <QDialog>

class QComboBox;

// "Choose database": shown when no database could be opened. New and Open
// (local file or server) put a connected database into
// GlobaleDaten::Datenbank and close the window; Quit and the close box
// close it with ProgBeenden() true and GlobaleDaten::ForceQuit set.
class WaehleDB : public QDialog
{
    Q_OBJECT
public:
    explicit WaehleDB(QWidget *parent = nullptr);

    bool ProgBeenden() const { return m_beendenGewaehlt; }

    // The window shown modally; true when the user quit.
    static bool Frage(QWidget *parent = nullptr);

    void Beenden_Action();
    void Neu_Action();
    void Auswaehlen_Action();

protected:
    void reject() override;

private:
    bool LokalOeffnen();
    bool ServerNeu();
    bool ServerOeffnen();

    QComboBox *m_typ;
    bool m_beendenGewaehlt = false;
};
