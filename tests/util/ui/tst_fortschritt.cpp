/*
 * Tests the progress machinery: a counter that decides which steps redraw, the single modal
 * progress window with its wait cursor, and scopes that open and close that window. Before each
 * test, init installs the window as the progress handler. Afterwards, cleanup closes any window
 * still open, resets the app cursor and uninstalls the handler, so no window or cursor carries
 * over into the next test. The window and the scopes share one open instance, reached through
 * Offen() and Fortschritt().
 */
#include "support/Frist.h"
#include "util/Fortschritt.h"
#include "util/FortschrittZaehler.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FortschrittFenster.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

class TestFortschritt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        FortschrittFenster::Installiere();
    }

    void cleanup()
    {
        if (FortschrittFenster *f = FortschrittFenster::Offen())
            f->Schliesse();
        DialogHilfsroutinen::ZeigeAppCursor(std::nullopt);
        Fortschritt::Installiere(nullptr);
    }

    // With rate r a redraw comes on the (r+1)th step after the last one: rate 50 over 110 steps
    // gives 51 and then 51 + 51 = 102. A rate of 0 or below redraws on every step.
    void refreshRule_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("schritte");
        QTest::addColumn<QList<int>>("neuzeichnen"); // the steps that redraw
        QTest::newRow("500: the 501st and 1002nd") << 500 << 1002 << QList<int>{501, 1002};
        QTest::newRow("50: every 51st") << 50 << 110 << QList<int>{51, 102};
        QTest::newRow("1: every second") << 1 << 6 << QList<int>{2, 4, 6};
        QTest::newRow("0: every step") << 0 << 3 << QList<int>{1, 2, 3};
        QTest::newRow("negative: every step") << -4 << 3 << QList<int>{1, 2, 3};
    }

    void refreshRule()
    {
        QFETCH(int, rate);
        QFETCH(int, schritte);
        QFETCH(QList<int>, neuzeichnen);
        FortschrittZaehler z;
        z.SetzeRefreshRate(rate);
        QList<int> gezeichnet;
        // Steps are counted from 1 so the collected numbers compare directly with the expected
        // step numbers.
        for (int i = 1; i <= schritte; ++i) {
            if (z.Bewege())
                gezeichnet << i;
        }
        QCOMPARE(gezeichnet, neuzeichnen);
    }

    void windowRedrawsByTheRule()
    {
        FortschrittFenster *f = FortschrittFenster::Fortschritt();
        f->SetzeStart(QStringLiteral("Export file..."), 0);
        // Counts are taken relative to this value, so redraws made before the first step do not
        // matter.
        const int start = f->Neuzeichnungen();
        f->Bewege();
        // The first step alone does not redraw at the rate the window starts with.
        QCOMPARE(f->Neuzeichnungen(), start);
        for (int i = 2; i <= 501; ++i)
            f->Bewege();
        // Steps 1 to 501 give exactly one redraw, as rate 500 does in the counter test.
        QCOMPARE(f->Neuzeichnungen(), start + 1);
        // The counter is back at 0 right after a redraw.
        QCOMPARE(f->RefreshValue(), 0);

        // A rate changed mid-run applies from the next step: two more steps give one redraw.
        f->SetzeRefreshRate(1);
        f->Bewege();
        f->Bewege();
        QCOMPARE(f->Neuzeichnungen(), start + 2);
    }

    // While a window is open, Fortschritt() hands back that same window. A later SetzeStart
    // changes its hint and sets the rate to 500 but keeps the step count of 2. Only after
    // Schliesse does a new window start empty, with value 0 and rate 0.
    void oneWindowWhileOpenAFreshOneAfter()
    {
        FortschrittFenster *f = FortschrittFenster::Fortschritt();
        QVERIFY(f->isVisible());
        QVERIFY(f->isModal());
        QCOMPARE(f->windowTitle(), QStringLiteral("Mac-Vosket"));
        QCOMPARE(f->size(), QSize(348, 95));
        f->SetzeStart(QStringLiteral("Importing data..."), 0);
        f->SetzeRefreshRate(50);
        f->Bewege();
        f->Bewege();
        QCOMPARE(FortschrittFenster::Fortschritt(), f);
        f->SetzeStart(QStringLiteral("Create preview..."), 0);
        QCOMPARE(f->RefreshValue(), 2);
        QCOMPARE(f->RefreshRate(), 500);
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("Hinweis"))->text(), QStringLiteral("Create preview..."));

        f->Schliesse();
        QVERIFY(!FortschrittFenster::Offen());
        FortschrittFenster *neu = FortschrittFenster::Fortschritt();
        QCOMPARE(neu->findChild<QLabel *>(QStringLiteral("Hinweis"))->text(), QString());
        QCOMPARE(neu->RefreshValue(), 0);
        QCOMPARE(neu->RefreshRate(), 0);
    }

    void userCannotCloseIt()
    {
        FortschrittFenster *f = FortschrittFenster::Fortschritt();
        QTest::keyClick(f, Qt::Key_Escape);
        // Both Escape and close() are refused, so only Schliesse ends the window.
        QVERIFY(!f->close());
        QCOMPARE(FortschrittFenster::Offen(), f);
        QVERIFY(f->isVisible());
    }

    void waitCursorWhileOpenArrowAfter()
    {
        QApplication::setOverrideCursor(Qt::IBeamCursor);
        FortschrittFenster *f = FortschrittFenster::Fortschritt();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(DialogHilfsroutinen::AktWarteCursor(), 1);
        auto *timer = f->findChild<QTimer *>(QStringLiteral("WarteCursorTimer"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 500);
        // While the 500 ms timer runs, the wait cursor index moves on from 1 to 2.
        FRIST_COMPARE(DialogHilfsroutinen::AktWarteCursor(), 2);
        f->Schliesse();
        QVERIFY(!timer->isActive());
        // Closing removes every override cursor, including the I-beam that was set before the
        // window opened.
        QVERIFY(!QApplication::overrideCursor());
    }

    void scopeClosesOnEveryWayOut()
    {
        {
            Fortschritt::Scope s(QStringLiteral("Convert database..."));
            QVERIFY(FortschrittFenster::Offen());
            s.Bewege();
        }
        QVERIFY(!FortschrittFenster::Offen());
        QVERIFY(!QApplication::overrideCursor());

        // The lambda is called at once, so the throw leaves the scope by stack unwinding, and the
        // window must close on that path too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, [] {
            Fortschritt::Scope s(QStringLiteral("Reorganize"));
            throw std::runtime_error("disk full");
        }());
        QVERIFY(!FortschrittFenster::Offen());
        QVERIFY(!QApplication::overrideCursor());
    }

    void nestedScopesShareOneWindow()
    {
        Fortschritt::Scope aussen(QStringLiteral("Importing data..."));
        FortschrittFenster *f = FortschrittFenster::Offen();
        {
            // An inner scope reuses the open window, and its end does not close it.
            Fortschritt::Scope innen(QStringLiteral("Create preview..."));
            QCOMPARE(FortschrittFenster::Offen(), f);
        }
        QCOMPARE(FortschrittFenster::Offen(), f);
        // Only the outer scope's Schliesse closes the shared window.
        aussen.Schliesse();
        QVERIFY(!FortschrittFenster::Offen());
    }
};

QTEST_MAIN(TestFortschritt)
#include "tst_fortschritt.moc"
