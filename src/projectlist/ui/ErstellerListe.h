#pragma once

#include <QDialog>

// The dialog of the nine creator names (a small stand-in until the project
// list is built). Opened modally through its accessor; it stores the names
// itself and hands nothing back.
class ErstellerListe : public QDialog
{
    Q_OBJECT
public:
    static ErstellerListe *Instanz();

private:
    ErstellerListe();
};
