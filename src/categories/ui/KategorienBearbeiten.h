#pragma once

#include <QDialog>

class KategorienContainer;
class QPushButton;

// The window "Edit Categories": the category tree editor in a modal window
// of its own, opened from the item editor's category pop-ups. It writes the
// tree as the user works (the editor does), stores the level names on OK
// (when they cannot be stored, the user is told why and the window stays
// open with them), and on every close stores its place, empties the category name cache and
// has the main window rebuild its filters and list. It hands nothing back
// and commits nothing.
class KategorienBearbeiten : public QDialog
{
    Q_OBJECT
public:
    // The open window, or a new one; the caller shows it modally
    // (Prompts::modalDialog).
    static KategorienBearbeiten *Instanz();
    static KategorienBearbeiten *Vorhanden();

    KategorienContainer *KatContainer() const { return m_container; }

Q_SIGNALS:
    // The closing steps have run (once per window, however it was closed).
    void Geschlossen();

protected:
    void done(int result) override;

private:
    KategorienBearbeiten();
    void Event_Open();
    void Event_Close();

    KategorienContainer *m_container;
    QPushButton *m_abbrechen;
    QPushButton *m_ok;
    bool m_geschlossen = false;
};
