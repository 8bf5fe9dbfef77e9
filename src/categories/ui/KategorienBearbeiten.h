#pragma once

#include <QDialog>

// The window that edits the category tree (a small stand-in until the
// category editor is built). Opened modally through its accessor; it writes
// the tree itself and hands nothing back.
class KategorienBearbeiten : public QDialog
{
    Q_OBJECT
public:
    static KategorienBearbeiten *Instanz();

private:
    KategorienBearbeiten();
};
