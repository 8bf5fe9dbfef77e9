#pragma once

#include <QDialog>

// The preferences window (a small stand-in until the settings window is
// built): "Preferences", 585 x 511, movable modal, window key "VoreinMenue".
class VoreinMenue : public QDialog
{
    Q_OBJECT
public:
    // The open preferences window, or a new one; the caller shows it modally.
    static VoreinMenue *Instanz();
    static VoreinMenue *Vorhanden();

protected:
    void done(int result) override;

private:
    VoreinMenue();
};
