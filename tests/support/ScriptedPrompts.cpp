/*
 * Takes the place of the program's prompts while a test runs: the constructor installs this object
 * through Prompts::install and the destructor removes it again. A test queues answers in the order
 * the program will ask its questions. Each prompt method logs its question in m_asked, and take()
 * removes the front answer only if its kind matches. A question whose kind does not match the
 * front answer, or that comes when no answers are left, is logged as unexpected, fails the current
 * test and gets a cancel result. message() only logs its text and needs no answer.
 */
#include "ScriptedPrompts.h"

#include <QDialog>
#include <QTest>

ScriptedPrompts::ScriptedPrompts()
{
    Prompts::install(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    Prompts::install(nullptr);
}

// Each Answer holds a kind tag and one payload, filled in the order value, action, login, printer,
// dialog.
void ScriptedPrompts::answerCaution(bool ok) { m_answers.push_back({QStringLiteral("caution"), ok, {}, {}, {}, {}}); }
void ScriptedPrompts::answerDelete(bool ok) { m_answers.push_back({QStringLiteral("delete"), ok, {}, {}, {}, {}}); }
void ScriptedPrompts::answerChoose(int index) { m_answers.push_back({QStringLiteral("choose"), index, {}, {}, {}, {}}); }
void ScriptedPrompts::answerOpenFile(const QString &path) { m_answers.push_back({QStringLiteral("openFile"), path, {}, {}, {}, {}}); }
void ScriptedPrompts::answerSaveFile(const QString &path) { m_answers.push_back({QStringLiteral("saveFile"), path, {}, {}, {}, {}}); }

void ScriptedPrompts::answerChooseDatabase(std::function<bool()> action)
{
    m_answers.push_back({QStringLiteral("chooseDatabase"), {}, std::move(action), {}, {}, {}});
}

void ScriptedPrompts::answerServerLogin(std::optional<ServerLogin> values)
{
    m_answers.push_back({QStringLiteral("serverLogin"), {}, {}, std::move(values), {}, {}});
}

void ScriptedPrompts::answerColor(std::optional<QColor> color)
{
    // Without a colour the answer holds an invalid QVariant, which chooseColor treats as a cancel.
    m_answers.push_back({QStringLiteral("color"), color ? QVariant(*color) : QVariant(), {}, {}, {}, {}});
}

void ScriptedPrompts::answerPageSetup(std::optional<QPageLayout> layout)
{
    m_answers.push_back({QStringLiteral("pageSetup"), layout ? QVariant::fromValue(*layout) : QVariant(), {}, {}, {}, {}});
}

void ScriptedPrompts::answerPrintDialog(std::function<bool(QPrinter &)> action)
{
    Answer a{QStringLiteral("print"), {}, {}, {}, std::move(action), {}};
    m_answers.push_back(std::move(a));
}

void ScriptedPrompts::answerDialog(const QString &name, std::function<bool(QDialog &)> action)
{
    // The dialog's name is stored in value, so modalDialog can compare it with the dialog's
    // objectName.
    Answer a{QStringLiteral("dialog"), name, {}, {}, {}, std::move(action)};
    m_answers.push_back(std::move(a));
}

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    for (const Question &q : m_asked) {
        if (q.kind == QLatin1String("message"))
            out << q.text;
    }
    return out;
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::take(const QString &kind, const QString &text,
                                                             const QString &title)
{
    // The question is logged before any matching, including unscripted ones, so m_asked keeps the
    // full order in which the program asked.
    m_asked.append({kind, text, title});
    // Answers are strictly ordered. If the script holds caution and then delete, and the program
    // asks delete first, that question fails as unscripted and the caution answer stays at the
    // front.
    if (m_answers.empty() || m_answers.front().kind != kind) {
        unscripted(kind, text, title);
        return std::nullopt;
    }
    Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void ScriptedPrompts::unscripted(const QString &kind, const QString &text, const QString &title)
{
    // The failure message names the script's next answer, so an answer given in the wrong order is
    // easy to spot.
    m_unexpected << (kind + QStringLiteral(": ") + text);
    QString next = QStringLiteral("none");
    if (!m_answers.empty()) {
        const Answer &a = m_answers.front();
        next = a.kind == QLatin1String("dialog") ? QStringLiteral("dialog \"%1\"").arg(a.value.toString()) : a.kind;
    }
    const QString meldung = QStringLiteral("Unscripted question: %1, text \"%2\", title \"%3\" (the script's next "
                                           "answer: %4); answered Cancel")
                                .arg(kind, text, title, next);
    // Outside a test function there is no test to fail: end the run.
    if (!QTest::currentTestFunction())
        qFatal("%s", qPrintable(meldung));
    // The failure is recorded, and the calling prompt then returns its cancel result.
    QTest::qFail(qPrintable(meldung), __FILE__, __LINE__);
}

void ScriptedPrompts::message(const QString &text)
{
    m_asked.append({QStringLiteral("message"), text, QString()});
}

bool ScriptedPrompts::caution(const QString &text, const QString &title, const QString &, const QString &)
{
    const auto a = take(QStringLiteral("caution"), text, title);
    // A caution question with no matching answer counts as No.
    return a && a->value.toBool();
}

bool ScriptedPrompts::confirmDelete()
{
    const auto a = take(QStringLiteral("delete"), QString());
    return a && a->value.toBool();
}

int ScriptedPrompts::choose(const QString &text, const QString &title, const QStringList &)
{
    // The test's hook, if one is set, runs before the question is logged and answered.
    if (m_beforeChoose)
        m_beforeChoose();
    const auto a = take(QStringLiteral("choose"), text, title);
    // -1 means no choice was made.
    return a ? a->value.toInt() : -1;
}

QString ScriptedPrompts::openFile(const QString &title, const QString &fileTypes, const QString &)
{
    // The file types are logged as the question's text.
    const auto a = take(QStringLiteral("openFile"), fileTypes, title);
    return a ? a->value.toString() : QString();
}

QString ScriptedPrompts::saveFile(const QString &title, const QString &defaultName, const QString &, const QString &)
{
    const auto a = take(QStringLiteral("saveFile"), defaultName, title);
    return a ? a->value.toString() : QString();
}

bool ScriptedPrompts::chooseDatabase()
{
    const auto a = take(QStringLiteral("chooseDatabase"), QString());
    if (!a)
        return true; // unanswered: as if the user quit
    // With an action, its result is returned; an answer without one gives true.
    return a->action ? a->action() : true;
}

bool ScriptedPrompts::serverLogin(ServerLogin &values)
{
    // The values passed in are kept for every login, including unscripted ones, so a test can
    // check what the dialog was filled with.
    m_shownLogins << values;
    const auto a = take(QStringLiteral("serverLogin"), values.name);
    // An answer queued without values counts as a cancel: values stay unchanged and false is
    // returned.
    if (!a || !a->login)
        return false;
    values = *a->login;
    return true;
}

bool ScriptedPrompts::chooseColor(QColor &color, const QString &title)
{
    const auto a = take(QStringLiteral("color"), QString(), title);
    if (!a || !a->value.isValid())
        return false;
    color = a->value.value<QColor>();
    return true;
}

bool ScriptedPrompts::pageSetup(QPageLayout &layout)
{
    const auto a = take(QStringLiteral("pageSetup"), QString());
    if (!a || !a->value.isValid())
        return false;
    layout = a->value.value<QPageLayout>();
    return true;
}

bool ScriptedPrompts::printDialog(QPrinter &printer)
{
    const auto a = take(QStringLiteral("print"), QString());
    // Both a matching answer and a callback are needed; the callback gets the printer and its
    // result is returned.
    return a && a->printer && a->printer(printer);
}

bool ScriptedPrompts::modalDialog(QDialog &dialog)
{
    const QString name = dialog.objectName();
    // Like take(), but the answer must also carry this dialog's objectName, so two dialogs cannot
    // swap each other's answers.
    m_asked.append({QStringLiteral("dialog"), name, QString()});
    if (m_answers.empty() || m_answers.front().kind != QLatin1String("dialog")
        || m_answers.front().value.toString() != name) {
        unscripted(QStringLiteral("dialog"), name, dialog.windowTitle());
        return false;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    // A dialog answer without a callback gives false.
    return a.dialog && a.dialog(dialog);
}
