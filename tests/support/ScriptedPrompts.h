#pragma once

#include "util/Prompts.h"

#include <QList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>

// Answers the program's questions from a script, so no test blocks.
//
// Construct it in a test: it installs itself and uninstalls on destruction.
// Queue the answers in the order the questions will come; messages need no
// answer and are only recorded. A question without a queued answer of its
// kind (or a dialog of another name) fails the test function that asked it,
// with a message that names the question; it is recorded in unexpected()
// and answered "Cancel", and the test goes on.
class ScriptedPrompts : public Prompts
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    struct Question
    {
        QString kind; // "message", "caution", "delete", "choose", "openFile", "saveFile",
                      // "chooseDatabase", "serverLogin", "color", "pageSetup", "print",
                      // "dialog" (text: the dialog's name)
        QString text;
        QString title;
    };

    // --- the script ---
    void answerCaution(bool ok);
    void answerDelete(bool ok);
    void answerChoose(int index);
    void answerOpenFile(const QString &path); // empty: cancelled
    void answerSaveFile(const QString &path); // empty: cancelled
    // The action stands in for the choose-database window; its result is the
    // window's (true: Quit).
    void answerChooseDatabase(std::function<bool()> action);
    void answerServerLogin(std::optional<ServerLogin> values); // nullopt: Cancel
    void answerColor(std::optional<QColor> color);
    void answerPageSetup(std::optional<QPageLayout> layout);
    // The action stands in for Qt's print dialog: it sets the printer as the
    // user would (page range, copies, output file ...) and returns true for
    // Print, false for Cancel.
    void answerPrintDialog(std::function<bool(QPrinter &)> action);
    // The action plays the user of the program's own dialog called name
    // (its objectName): it sets the controls and clicks OK or Cancel, and
    // returns whether the dialog was accepted. A dialog of another name is
    // unexpected and left alone.
    void answerDialog(const QString &name, std::function<bool(QDialog &)> action);
    // The action runs each time a choice is asked, before the scripted
    // answer is taken: the user doing something (freeing space, looking at
    // the windows) before answering. Empty: nothing runs.
    void beforeChoose(std::function<void()> action) { m_beforeChoose = std::move(action); }

    // --- what happened ---
    const QList<Question> &asked() const { return m_asked; }
    QStringList messages() const;
    QStringList unexpected() const { return m_unexpected; }
    // The values each server login dialog was opened with.
    const QList<ServerLogin> &shownLogins() const { return m_shownLogins; }
    int pendingAnswers() const { return int(m_answers.size()); }

    // --- Prompts ---
    void message(const QString &text) override;
    bool caution(const QString &text, const QString &title, const QString &okCaption,
                 const QString &cancelCaption) override;
    bool confirmDelete() override;
    int choose(const QString &text, const QString &title, const QStringList &buttons) override;
    QString openFile(const QString &title, const QString &fileTypes, const QString &folder) override;
    QString saveFile(const QString &title, const QString &defaultName, const QString &fileTypes,
                     const QString &folder) override;
    bool chooseDatabase() override;
    bool serverLogin(ServerLogin &values) override;
    bool chooseColor(QColor &color, const QString &title) override;
    bool pageSetup(QPageLayout &layout) override;
    bool printDialog(QPrinter &printer) override;
    bool modalDialog(QDialog &dialog) override;

private:
    struct Answer
    {
        QString kind;
        QVariant value;
        std::function<bool()> action;
        std::optional<ServerLogin> login;
        std::function<bool(QPrinter &)> printer;
        std::function<bool(QDialog &)> dialog;
    };
    std::optional<Answer> take(const QString &kind, const QString &text, const QString &title = QString());
    // Records the question as unexpected and fails the running test.
    void unscripted(const QString &kind, const QString &text, const QString &title);

    std::deque<Answer> m_answers;
    std::function<void()> m_beforeChoose;
    QList<Question> m_asked;
    QStringList m_unexpected;
    QList<ServerLogin> m_shownLogins;
};
