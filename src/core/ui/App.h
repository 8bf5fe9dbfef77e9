#pragma once

#include "Menue.h"
#include "util/Prompts.h"

#include <QApplication>
#include <QList>

#include <functional>
#include <optional>

class GuiPrompts;

// The application object: starts the program (Initialise), carries the
// application's menu commands, refreshes the open windows after an edit
// (Aktualisieren) and shuts the program down in a fixed order.
//
// Ending the program: a handler asks for the end (ProgrammBeenden,
// util/ProgrammEnde.h) and returns; once it has returned the object quits
// with Beenden: every open window is closed (its own close handling runs),
// the Close event saves and shuts down, and the event loop ends with the
// code. No exception is thrown for it. An error that escapes a handler ends
// the program the same way, with a message and a non-zero code.
//
// Menu commands run after the event that chose them has been handled
// (Ereignisse::Spaeter), so a command may close or replace the window whose
// menu started it; and while a handler lets events run (Ereignisse::
// Verarbeite) no window is deleted under it (notify keeps the deletion).
class app : public QApplication, public MenueZiel
{
    Q_OBJECT
public:
    app(int &argc, char **argv);
    ~app() override;

    // Start-up, then the event loop; the program's exit code.
    int Ausfuehren();

    // The start sequence.
    void Initialise();
    // Files given on the command line (the desktop's "Open with"): each is a
    // document opened from the desktop, answered with the fixed message.
    void DokumenteOeffnen(const QStringList &dateien);
    // Refreshes every window that is flagged open and is open.
    void Aktualisieren();
    // Closes the main window (without quitting) and the edit window.
    void FensterSchliessen();
    // The framework's quit: closes the windows, runs the Close event and
    // ends the event loop. Later calls change nothing.
    void Beenden(int exitCode = 0);
    bool Beendet() const { return m_beendet; }
    int ExitCode() const { return m_exitCode; }

    // The application's enabling: the application-wide rules once the
    // preferences exist.
    void MenueAktivieren(MenueLeiste &leiste) override;

    // The handlers of the application's commands, bound in the constructor.
    bool AppleAbout_Action();
    bool AblagePapierformat_Action();
    bool QuarnholtWeb_Action();
    bool MacWelmoWeb_Action();
    bool QuarnholtMail_Action();
    bool HelpMenueMacVosketHilfe_Action();
    bool AblageBeenden_Action();
    bool BearbeitenVoreinstellungen_Action();
    bool AblageReorg_Action();
    bool BalkenErstellt_Action();
    bool BalkenImplementiert_Action();
    bool BalkenDokumentiert_Action();
    bool BalkenGetestet_Action();
    bool LokalNeu_Action();
    bool LokalOeffnen_Action();
    bool ServerNeu_Action();
    bool ServerOeffnen_Action();
    bool QuarnholtForum_Action();

    bool notify(QObject *receiver, QEvent *event) override;

    // Puts the choose-database window and the server login behind the
    // prompts seam, and the progress window behind its seam.
    static void InstalliereDialoge(GuiPrompts &prompts);

    // Test seams: a receiver of the name of every step of the start, the
    // quit and the refresh, and the way back to the state before the start.
    void SetzeProtokoll(std::function<void(const QString &)> protokoll);
    void ZustandZuruecksetzen();

protected:
    bool event(QEvent *e) override;

private:
    void Event_Close();
    void Event_UnhandledException(const QString &meldung);
    void Event_OpenDocument();
    void ResetFensterOffen();
    void LoescheHilfeDateien();
    void Schritt(const QString &name);
    // Whether the program was ended meanwhile (no later step runs).
    bool Ende() const;

    // The database switch of the File menu.
    void NachWechsel();
    bool OeffneUrl(const QUrl &url);

    std::function<void(const QString &)> m_protokoll;
    bool m_imStart = false;
    bool m_imBeenden = false;
    bool m_beendet = false;
    int m_exitCode = 0;
};

// The application object; nullptr when the running application is another.
app *App();
