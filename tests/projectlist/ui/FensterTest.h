/*
 * Shared helpers for the project-list window tests. Umgebung::Beginne resets the global data and
 * the application state, routes the application's log into protokoll and installs a fresh
 * ScriptedPrompts. It then opens a new database file W1.rsd, W2.rsd, … in one temporary directory,
 * so every test gets its own file. Ende closes the visible windows, drops the log hook and the
 * prompts and resets the globals again. Beginne must run before each test and Ende after it, as
 * the tests' init and cleanup do. The free functions find children and visible top-level windows
 * by object name, activate a window, read a list column and read the main window's out-of-date
 * state.
 */
#pragma once

// What the window tests of the project list share: the application object,
// a fresh database per test, scripted prompts, and finding windows.
#include "../ProjektDaten.h"

#include "core/ui/App.h"
#include "projectlist/ui/ProjektFilter.h"
#include "projectlist/ui/Projekte.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace FensterTest {

class Umgebung
{
public:
    QTemporaryDir dir;
    // Counts the databases opened, so each Beginne names a file not used before in dir.
    int nr = 0;
    std::unique_ptr<ScriptedPrompts> prompts;
    QStringList protokoll;

    bool Beginne()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        GlobaleDaten::AutoBeenden = false;
        GlobaleDaten::FensterStatusSpeichern = true;
        App()->ZustandZuruecksetzen();
        protokoll.clear();
        App()->SetzeProtokoll([this](const QString &s) { protokoll << s; });
        prompts = std::make_unique<ScriptedPrompts>();
        // The pre-increment gives the first test W1.rsd. A failed open returns before the date
        // format is set.
        if (!ProjektDaten::Oeffne(dir, QStringLiteral("W%1.rsd").arg(++nr)))
            return false;
        // Every test starts with date format 0, whatever the previous test chose.
        GlobaleDaten::VorEin->SetDatumFormat(0);
        return true;
    }

    void Ende()
    {
        SchliesseAlle();
        App()->SetzeProtokoll({});
        // The prompts are dropped only after all windows are closed.
        prompts.reset();
        GlobaleDaten::Zuruecksetzen();
    }

    static void SchliesseAlle()
    {
        // Cleared before any window is closed.
        GlobaleDaten::AutoBeenden = false;
        // Only visible windows are closed; hidden ones are left.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                w->close();
        }
        // Runs the deferred deletes posted while closing, so windows that delete themselves are
        // gone before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // How often the main list was rebuilt through the refresh of all windows.
    int Aufrufe() const { return int(protokoll.count(QStringLiteral("Projekte"))); }
};

template<typename T>
T *Kind(QWidget *w, const QString &name)
{
    // Searches recursively by object name and gives null when nothing matches. Callers that
    // dereference the result need that child to exist.
    return w->findChild<T *>(name);
}

// A visible top-level window with that object name.
template<typename T>
T *Fenster(const QString &name)
{
    // The first visible match wins. A match of another type gives null from qobject_cast.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<T *>(w);
    }
    return nullptr;
}

// Shows the window and makes it the active one.
inline void Aktiviere(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
    // Waits up to Frist::Ms() for activation. On a timeout QVERIFY records the failure and leaves
    // only this helper.
    QVERIFY(QTest::qWaitForWindowActive(w, Frist::Ms()));
}

inline QStringList Spalte(const dclistbox *l, int spalte)
{
    QStringList out;
    // Reads every row the list counts, including the "..." row when there is one.
    for (int i = 0; i < l->ListCount(); ++i)
        out << l->Cell(i, spalte);
    return out;
}

inline bool Veraltet(Projekte *p)
{
    // Out of date means all three at once: the hint is shown, Update is enabled and the main list
    // is disabled.
    return Kind<QLabel>(p, QStringLiteral("Hinweis"))->isVisible()
        && Kind<QPushButton>(p, QStringLiteral("Aktualisieren"))->isEnabled() && !p->Hauptliste()->isEnabled();
}

inline bool Frisch(Projekte *p)
{
    // Not just the negation of Veraltet: each of the three must be in its fresh state.
    return !Kind<QLabel>(p, QStringLiteral("Hinweis"))->isVisible()
        && !Kind<QPushButton>(p, QStringLiteral("Aktualisieren"))->isEnabled() && p->Hauptliste()->isEnabled();
}

} // namespace FensterTest
