/*
 * Tests the notice dialog and the URL dialog on their own, each slot building a dialog on the
 * stack, filling it with key clicks or SetWerte, ending it by button, Return or close(), and
 * reading it back with GetWerte. GetWerte returns false and empties its out-parameters when the
 * dialog was not accepted. Only notizModal goes through Prompts::get().modalDialog, answered by a
 * ScriptedPrompts handler. The length tests show limits that apply to typing and pasting but not
 * to values set by SetWerte.
 */
#include "editor/ui/NotizBearbeiten.h"
#include "editor/ui/URLEingabe.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The notice dialog and the URL dialog.
class TestEditorDialoge : public QObject
{
    Q_OBJECT

private:
    // Finds a named child of the given widget; a missing control ends the whole run with qFatal.
    template <class T>
    static T *kind(QWidget *w, const char *name)
    {
        T *k = w->findChild<T *>(QLatin1String(name));
        if (!k)
            qFatal("no control %s", name);
        return k;
    }

private Q_SLOTS:
    void notizLeer()
    {
        NotizBearbeiten d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Notice"));
        QCOMPARE(d.size(), QSize(445, 252));
        QVERIFY(kind<QLineEdit>(&d, "Titel")->text().isEmpty());
        QVERIFY(kind<QPlainTextEdit>(&d, "Text")->toPlainText().isEmpty());
        QCOMPARE(d.focusWidget(), kind<QLineEdit>(&d, "Titel"));
        // OK with both fields empty.
        kind<QPushButton>(&d, "OK")->click();
        // Seeded with non-empty strings so the test shows that GetWerte overwrites them with empty
        // values.
        QString titel = QStringLiteral("x"), text = QStringLiteral("y");
        QVERIFY(d.GetWerte(titel, text));
        QVERIFY(titel.isEmpty() && text.isEmpty());
    }

    void notizReturnImTextBestaetigt()
    {
        NotizBearbeiten d;
        d.SetWerte(QStringLiteral("Titel"), QStringLiteral("eins\nzwei"));
        auto *text = kind<QPlainTextEdit>(&d, "Text");
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" drei"));
        // Return in the text field accepts the dialog instead of adding a line break, so GetWerte
        // returns true.
        QTest::keyClick(text, Qt::Key_Return);
        QString t, x;
        QVERIFY(d.GetWerte(t, x));
        QCOMPARE(t, QStringLiteral("Titel"));
        // The line break that SetWerte brought stays; Return typed none.
        QCOMPARE(x, QStringLiteral("eins\nzwei drei"));
    }

    void notizAbbrechenUndSchliessen()
    {
        NotizBearbeiten d;
        d.SetWerte(QStringLiteral("a"), QStringLiteral("b"));
        kind<QPushButton>(&d, "Abbrechen")->click();
        QString t = QStringLiteral("?"), x = QStringLiteral("?");
        // Cancel leaves GetWerte false and empties both out-parameters; closing a shown dialog
        // below does the same.
        QVERIFY(!d.GetWerte(t, x));
        QVERIFY(t.isEmpty() && x.isEmpty());

        NotizBearbeiten e;
        e.SetWerte(QStringLiteral("a"), QStringLiteral("b"));
        e.show();
        e.close();
        QVERIFY(!e.GetWerte(t, x));
        QVERIFY(t.isEmpty() && x.isEmpty());
    }

    // Shown modally, Return in the title field accepts the dialog.
    void notizModal()
    {
        ScriptedPrompts prompts;
        NotizBearbeiten d;
        bool modal = false;
        // The handler shows the dialog itself, records whether it is the active modal widget,
        // accepts it with Return in the title, and returns whether it was accepted as the result
        // of modalDialog.
        prompts.answerDialog(QStringLiteral("NotizBearbeiten"), [&modal](QDialog &n) {
            n.show();
            modal = QApplication::activeModalWidget() == &n;
            QTest::keyClicks(n.findChild<QLineEdit *>(QStringLiteral("Titel")), QStringLiteral("T"));
            QTest::keyClick(n.findChild<QLineEdit *>(QStringLiteral("Titel")), Qt::Key_Return);
            return n.result() == QDialog::Accepted;
        });
        QVERIFY(Prompts::get().modalDialog(d));
        QVERIFY(modal);
        QVERIFY(!d.isVisible());
        QString t, x;
        QVERIFY(d.GetWerte(t, x));
        QCOMPARE(t, QStringLiteral("T"));
        QCOMPARE(prompts.unexpected(), QStringList());
    }

    void notizGrenzenNurBeimTippen()
    {
        NotizBearbeiten d;
        auto *titel = kind<QLineEdit>(&d, "Titel");
        auto *text = kind<QPlainTextEdit>(&d, "Text");
        // The title takes 250 characters and the text 2048. With 2040 characters already in the
        // text, only 8 of the 10 typed digits fit, so it ends "bb01234567"; a pasted 3000
        // characters are cut to 2048 as well.
        QTest::keyClicks(titel, QString(260, QLatin1Char('a')));
        QCOMPARE(titel->text().size(), 250);
        text->insertPlainText(QString(2040, QLatin1Char('b')));
        QTest::keyClicks(text, QStringLiteral("0123456789"));
        QCOMPARE(text->toPlainText().size(), 2048);
        QVERIFY(text->toPlainText().endsWith(QLatin1String("bb01234567")));
        // A pasted text stops at the limit as well.
        text->clear();
        text->insertPlainText(QString(3000, QLatin1Char('c')));
        QCOMPARE(text->toPlainText().size(), 2048);

        // A stored notice longer than the limits is shown whole and can
        // only get shorter.
        d.SetWerte(QString(300, QLatin1Char('t')), QString(5000, QLatin1Char('x')));
        QCOMPARE(titel->text().size(), 300);
        QCOMPARE(text->toPlainText().size(), 5000);
        QTest::keyClicks(titel, QStringLiteral("zz"));
        QCOMPARE(titel->text().size(), 300);
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral("zz"));
        QCOMPARE(text->toPlainText().size(), 5000);
        QTest::keyClick(text, Qt::Key_Backspace);
        QCOMPARE(text->toPlainText().size(), 4999);
        kind<QPushButton>(&d, "OK")->click();
        QString t, x;
        QVERIFY(d.GetWerte(t, x));
        QCOMPARE(t.size(), 300);
        QCOMPARE(x.size(), 4999);
    }

    void urlTitelFolgtDerUrl()
    {
        URLEingabe d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Enter URL"));
        auto *titel = kind<QLineEdit>(&d, "Titel");
        auto *url = kind<QLineEdit>(&d, "URL");
        QCOMPARE(d.focusWidget(), url);
        QTest::keyClicks(titel, QStringLiteral("Mein Titel"));
        QTest::keyClicks(url, QStringLiteral("http://"));
        QCOMPARE(titel->text(), QString()); // the typed title is gone
        QTest::keyClicks(url, QStringLiteral("abcdefg"));
        QCOMPARE(titel->text(), QString());
        QTest::keyClicks(url, QStringLiteral("h"));
        QCOMPARE(titel->text(), QStringLiteral("abcdefgh"));
        QTest::keyClicks(url, QStringLiteral("/pfad/x"));
        QCOMPARE(titel->text(), QStringLiteral("abcdefgh"));
        url->clear();
        QCOMPARE(titel->text(), QString());
        QTest::keyClicks(url, QStringLiteral("http://https://www.example.org/a"));
        QCOMPARE(titel->text(), QStringLiteral("www.example.org"));
        // A title typed after the URL stays.
        titel->clear();
        QTest::keyClicks(titel, QStringLiteral("Eigener"));
        QTest::keyClicks(kind<QLineEdit>(&d, "Text"), QStringLiteral("Beschreibung"));
        kind<QPushButton>(&d, "OK")->click();
        QString t, x, u;
        QVERIFY(d.GetWerte(t, x, u));
        QCOMPARE(t, QStringLiteral("Eigener"));
        QCOMPARE(x, QStringLiteral("Beschreibung"));
        QCOMPARE(u, QStringLiteral("http://https://www.example.org/a"));
    }

    void urlAbbrechenUndGrenzen()
    {
        URLEingabe d;
        // Typing 260 characters into each of the three fields keeps 250.
        for (const char *name : {"Titel", "URL", "Text"}) {
            auto *f = kind<QLineEdit>(&d, name);
            QTest::keyClicks(f, QString(260, QLatin1Char('w')));
            QCOMPARE(f->text().size(), 250);
        }
        d.show();
        d.close();
        QString t = QStringLiteral("?"), x = QStringLiteral("?"), u = QStringLiteral("?");
        // Closing a shown dialog counts as not accepted, and all three out-parameters are emptied.
        QVERIFY(!d.GetWerte(t, x, u));
        QVERIFY(t.isEmpty() && x.isEmpty() && u.isEmpty());
    }
};

QTEST_MAIN(TestEditorDialoge)
#include "tst_editordialoge.moc"
