#pragma once

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;

// Values of the server login dialog.
struct ServerLogin
{
    QString name;
    QString host;
    QString port; // as typed
    QString user;
    QString password;
};

// The one seam through which the program asks the user anything modal:
// message boxes, the caution and delete questions, file dialogs, the
// choose-database and server-login windows, colour, page setup and print
// dialogs, and the program's own settings dialogs.
//
// The windows library installs the real dialogs; tests install a scripted
// fake (tests/support/ScriptedPrompts.h), so no test ever blocks. Without
// either, questions are answered "Cancel" and messages go to stderr.
class Prompts
{
public:
    virtual ~Prompts();

    // The installed prompts (never null).
    static Prompts &get();
    // Installs p (not owned); nullptr goes back to the headless default.
    static void install(Prompts *p);

    // The plain modal message box with one OK button.
    virtual void message(const QString &text) = 0;
    // The caution dialog with two buttons; true when OK (okCaption) was pressed.
    virtual bool caution(const QString &text, const QString &title, const QString &okCaption,
                         const QString &cancelCaption) = 0;
    // The fixed delete question ("Do you want to delete the selected entries?").
    virtual bool confirmDelete() = 0;
    // A question with any number of buttons; the index of the button pressed,
    // or -1 when the dialog was closed otherwise.
    virtual int choose(const QString &text, const QString &title, const QStringList &buttons) = 0;

    // File dialogs. fileTypes are file type names joined by ";" (FileTypes),
    // an empty text allows every file. Empty result: cancelled.
    virtual QString openFile(const QString &title, const QString &fileTypes,
                             const QString &folder = QString()) = 0;
    virtual QString saveFile(const QString &title, const QString &defaultName,
                             const QString &fileTypes, const QString &folder = QString()) = 0;

    // The choose-database window. Returns true when the user chose Quit
    // (the window's own result); the window itself sets the database.
    virtual bool chooseDatabase() = 0;
    // The server login dialog; values are shown and, on OK, handed back.
    virtual bool serverLogin(ServerLogin &values) = 0;

    virtual bool chooseColor(QColor &color, const QString &title) = 0;
    virtual bool pageSetup(QPageLayout &layout) = 0;
    // Qt's print dialog for the printer; true when the user chose to print,
    // the printer then holds the choices (printer, page range, copies ...).
    virtual bool printDialog(QPrinter &printer) = 0;
    // Shows one of the program's own modal dialogs (known by its objectName,
    // such as "DruckPDF"); true when it was accepted. The dialog hands back
    // its values itself (its GetWerte).
    virtual bool modalDialog(QDialog &dialog) = 0;
};

// Answers every question with "Cancel" and writes messages to stderr.
class HeadlessPrompts : public Prompts
{
public:
    void message(const QString &text) override;
    bool caution(const QString &, const QString &, const QString &, const QString &) override { return false; }
    bool confirmDelete() override { return false; }
    int choose(const QString &, const QString &, const QStringList &) override { return -1; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    bool chooseDatabase() override { return true; }
    bool serverLogin(ServerLogin &) override { return false; }
    bool chooseColor(QColor &, const QString &) override { return false; }
    bool pageSetup(QPageLayout &) override { return false; }
    bool printDialog(QPrinter &) override { return false; }
    bool modalDialog(QDialog &) override { return false; }
};
