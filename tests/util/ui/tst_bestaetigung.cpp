/*
 * Tests the caution and delete confirmation dialogs, both driven through BestaetigungsDialog, and
 * the GuiPrompts calls that show them. Because exec blocks, each test schedules its keystroke or
 * click with sobaldModal before opening the dialog: a zero-delay timer runs the step on the active
 * modal widget once the dialog's event loop is running, and a five-second guard closes the dialog
 * if the step never runs. The text helper finds the message label and buttons by their object
 * names "Meldungstext", "OK" and "Abbrechen", and GetOKGedrueckt reports the answer after exec
 * returns.
 */
#include "util/ui/CautionMeldung.h"
#include "util/ui/GuiPrompts.h"
#include "util/ui/LoeschMeldung.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Labels are searched before buttons; the "<missing>" marker makes a child that is not found fail
// the comparison with a readable value.
QString text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(QLatin1String(name)))
        return l->text();
    if (auto *b = w->findChild<QPushButton *>(QLatin1String(name)))
        return b->text();
    return QStringLiteral("<missing>");
}

// Runs `schritt` on the modal dialog once it shows; fails the dialog with
// Escape after a while so that a test never hangs.
void sobaldModal(std::function<void(QWidget *)> schritt)
{
    // The guard has no parent and deletes itself with deleteLater, either on timeout or right
    // after the step has run.
    auto *notbremse = new QTimer;
    notbremse->setSingleShot(true);
    // The timer is the context object, so this connection ends when the timer is deleted.
    QObject::connect(notbremse, &QTimer::timeout, notbremse, [notbremse] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
        notbremse->deleteLater();
    });
    notbremse->start(5000);
    // A zero-delay timer fires only once an event loop runs, here the one inside exec, so
    // sobaldModal must be called before exec.
    QTimer::singleShot(0, [schritt, notbremse] {
        QWidget *m = QApplication::activeModalWidget();
        // A failing QVERIFY returns from this lambda only; the step is skipped and the guard
        // closes the dialog later.
        QVERIFY(m);
        schritt(m);
        // Stopping the guard first keeps its timeout from closing a later dialog before
        // deleteLater removes it.
        notbremse->stop();
        notbremse->deleteLater();
    });
}

void taste(QWidget *dialog, Qt::Key key)
{
    // Sending the key to the focused child lets the dialog handle Return, Enter and Escape as it
    // would when typed; the dialog itself gets the key when nothing has focus.
    QWidget *ziel = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(ziel, key);
}

} // namespace

class TestBestaetigung : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        CautionMeldung c;
        QCOMPARE(c.windowTitle(), QStringLiteral("Warning"));
        QCOMPARE(text(&c, "Meldungstext"), QStringLiteral("Meldung"));
        QCOMPARE(text(&c, "OK"), QStringLiteral("OK"));
        QCOMPARE(text(&c, "Abbrechen"), QStringLiteral("Cancel"));
        QCOMPARE(c.size(), QSize(415, 158));
        QVERIFY(!c.GetOKGedrueckt());
        // The caution dialog has no close button, so only its buttons and keys end it.
        QVERIFY(!(c.windowFlags() & Qt::WindowCloseButtonHint));

        LoeschMeldung l;
        QCOMPARE(l.windowTitle(), QStringLiteral("Delete"));
        QCOMPARE(text(&l, "Meldungstext"), QStringLiteral("Do you want to delete the selected entries?"));
        QCOMPARE(l.size(), QSize(374, 109));
        QVERIFY(!l.GetOKGedrueckt());
    }

    void setzeWertForms()
    {
        CautionMeldung c;
        // With one argument SetzeWert keeps the title, with two it sets the title as well, and
        // with four it also relabels both buttons.
        c.SetzeWert(QStringLiteral("eins"));
        QCOMPARE(text(&c, "Meldungstext"), QStringLiteral("eins"));
        QCOMPARE(c.windowTitle(), QStringLiteral("Warning"));
        c.SetzeWert(QStringLiteral("zwei"), QStringLiteral("Save Modifications"));
        QCOMPARE(c.windowTitle(), QStringLiteral("Save Modifications"));
        c.SetzeWert(QStringLiteral("Save the modifications?"), QStringLiteral("Save Modifications"),
                    QStringLiteral("Change"), QStringLiteral("Cancel"));
        QCOMPARE(text(&c, "Meldungstext"), QStringLiteral("Save the modifications?"));
        QCOMPARE(text(&c, "OK"), QStringLiteral("Change"));
        QCOMPARE(text(&c, "Abbrechen"), QStringLiteral("Cancel"));
    }

    void answer_data()
    {
        QTest::addColumn<bool>("loeschen");
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<bool>("ok");
        // Every answer runs against both dialogs: Escape and Cancel must record no confirmation,
        // Return, Enter and OK must record one.
        for (bool loeschen : {false, true}) {
            const char *name = loeschen ? "delete" : "caution";
            QTest::addRow("%s, Escape", name) << loeschen << "Escape" << false;
            QTest::addRow("%s, Return", name) << loeschen << "Return" << true;
            QTest::addRow("%s, Enter", name) << loeschen << "Enter" << true;
            QTest::addRow("%s, OK", name) << loeschen << "OK" << true;
            QTest::addRow("%s, Cancel", name) << loeschen << "Abbrechen" << false;
        }
    }

    void answer()
    {
        QFETCH(bool, loeschen);
        QFETCH(QString, aktion);
        QFETCH(bool, ok);
        // Holding either dialog as BestaetigungsDialog runs exec and GetOKGedrueckt through the
        // same base for both.
        std::unique_ptr<BestaetigungsDialog> dialog;
        if (loeschen)
            dialog = std::make_unique<LoeschMeldung>();
        else
            dialog = std::make_unique<CautionMeldung>();
        sobaldModal([aktion](QWidget *m) {
            if (aktion == QLatin1String("Escape"))
                taste(m, Qt::Key_Escape);
            else if (aktion == QLatin1String("Return"))
                taste(m, Qt::Key_Return);
            else if (aktion == QLatin1String("Enter"))
                taste(m, Qt::Key_Enter);
            else
                m->findChild<QPushButton *>(aktion)->click();
        });
        dialog->exec();
        QCOMPARE(dialog->GetOKGedrueckt(), ok);
        // Answering must also hide the dialog.
        QVERIFY(!dialog->isVisible());
    }

    void promptsUseTheDialogs()
    {
        // caution returns whether the user confirmed; its arguments are message, title, OK label
        // and Cancel label, in the order the checks below confirm.
        GuiPrompts prompts;
        QString titel, meldung, okText, abbrechenText;
        // The captures are filled while the dialog is still open, before Return closes it.
        sobaldModal([&](QWidget *m) {
            titel = m->windowTitle();
            meldung = text(m, "Meldungstext");
            okText = text(m, "OK");
            abbrechenText = text(m, "Abbrechen");
            taste(m, Qt::Key_Return);
        });
        QVERIFY(prompts.caution(QStringLiteral("The semaphore file is missing."),
                                QStringLiteral("Semaphore not found"), QStringLiteral("Start"),
                                QStringLiteral("Beenden")));
        QCOMPARE(titel, QStringLiteral("Semaphore not found"));
        QCOMPARE(meldung, QStringLiteral("The semaphore file is missing."));
        QCOMPARE(okText, QStringLiteral("Start"));
        QCOMPARE(abbrechenText, QStringLiteral("Beenden"));

        sobaldModal([&](QWidget *m) {
            titel = m->windowTitle();
            taste(m, Qt::Key_Escape);
        });
        // confirmDelete shows the dialog titled "Delete", and Escape makes it return false.
        QVERIFY(!prompts.confirmDelete());
        QCOMPARE(titel, QStringLiteral("Delete"));
    }
};

// The dialogs are widgets, so this test needs a full application object.
QTEST_MAIN(TestBestaetigung)
#include "tst_bestaetigung.moc"
