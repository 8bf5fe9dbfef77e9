/*
 * Tests the dialog helpers: the animated wait cursor and its timer, the single application
 * override cursor, type-ahead jumps in a dclistbox, the dotted row, stepping a date with
 * Ctrl+arrow keys, selecting a field's text and message boxes that go through ScriptedPrompts.
 * Most checks call the helper directly and compare its return value together with the widget state
 * it leaves behind. cleanup resets the clock and the override cursor, because dateKeys fixes the
 * time and a failing comparison can leave a cursor set.
 */
#include "Voreinstellung.h"
#include "support/ScriptedPrompts.h"
#include "util/Clock.h"
#include "util/ui/Bilder.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TestDialogHilfsroutinen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Clock::setNow(QDateTime());
        DialogHilfsroutinen::ZeigeAppCursor(std::nullopt);
    }

    void waitCursorCycle()
    {
        // Before any start the cycle begins with the first picture.
        QCOMPARE(DialogHilfsroutinen::AktWarteCursor(), 0);
        // Each WarteCursorNext steps the index on by one, so the first call moves it from 0 to 1.
        DialogHilfsroutinen::WarteCursorNext();
        QCOMPARE(DialogHilfsroutinen::AktWarteCursor(), 1);

        QTimer timer;
        timer.setInterval(200);
        timer.setSingleShot(true);
        // WarteCursorSet starts the timer and makes it repeat, but keeps the interval it already
        // had (200 ms here).
        DialogHilfsroutinen::WarteCursorSet(&timer);
        QVERIFY(timer.isActive());
        QVERIFY(!timer.isSingleShot());
        QCOMPARE(timer.interval(), 200);
        QList<int> folge;
        for (int i = 0; i < 4; ++i) {
            DialogHilfsroutinen::WarteCursorNext();
            folge << DialogHilfsroutinen::AktWarteCursor();
        }
        // The cycle runs over pictures 1 to 3 and wraps back to 1, not to 0. Starting at 1, four
        // steps give 2, 3, 1, 2.
        QCOMPARE(folge, QList<int>({2, 3, 1, 2}));
        // Reset returns an empty optional here and stops the timer it was given.
        QVERIFY(!DialogHilfsroutinen::WarteCursorReset(&timer).has_value());
        QVERIFY(!timer.isActive());
    }

    void cursorsArePictures()
    {
        for (const QCursor &c : {Bilder::WarteCursor1(), Bilder::WarteCursor2(), Bilder::WarteCursor3()}) {
            QCOMPARE(c.shape(), Qt::BitmapCursor);
            QVERIFY(!c.pixmap().isNull());
        }
        // The pictures must differ from each other, otherwise the cursor would look the same on
        // every timer tick.
        QVERIFY(Bilder::WarteCursor1().pixmap().toImage() != Bilder::WarteCursor2().pixmap().toImage());
        QVERIFY(!Bilder::Linkspfeil().isNull());
        QVERIFY(!Bilder::KalenderIcon().isNull());
        QCOMPARE(Bilder::SchriftzugMac().size(), QSize(236, 60));
    }

    void appCursorIsOneValueNotAStack()
    {
        DialogHilfsroutinen::ZeigeAppCursor(QCursor(Qt::IBeamCursor));
        DialogHilfsroutinen::ZeigeAppCursor(Bilder::WarteCursor1());
        // QApplication's override cursors form a stack. The next line shows that a single nullopt
        // clears both calls, so the helper replaces the cursor rather than pushing a new one.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        DialogHilfsroutinen::ZeigeAppCursor(std::nullopt);
        QVERIFY(!QApplication::overrideCursor());
    }

    void typeAhead_data()
    {
        QTest::addColumn<QStringList>("spalte0");
        QTest::addColumn<QString>("taste");
        QTest::addColumn<bool>("gefunden");
        QTest::addColumn<int>("oben");
        // Mixed case and an empty name test how matching treats letters and blank cells.
        const QStringList namen = {"alpha", "beta", "Bravo", "charlie", "", "delta"};
        // "b" matches "beta" in row 1 before "Bravo" in row 2; "d" passes the empty row 4 and
        // lands on row 5. Matching ignores case and only looks at single characters.
        QTest::newRow("first match") << namen << "b" << true << 1;
        QTest::newRow("other case, the same row") << namen << "B" << true << 1;
        QTest::newRow("later row") << namen << "d" << true << 5;
        QTest::newRow("no row") << namen << "x" << false << 0;
        QTest::newRow("two characters never match") << namen << "be" << false << 0;
        QTest::newRow("no text (arrow keys)") << namen << "" << false << 0;
        QTest::newRow("empty list") << QStringList() << "a" << false << 0;
    }

    void typeAhead()
    {
        QFETCH(QStringList, spalte0);
        QFETCH(QString, taste);
        QFETCH(bool, gefunden);
        QFETCH(int, oben);
        dclistbox liste;
        liste.SetzeSpalten({"Name", "Wert"});
        QVector<dclistbox::Zeile> zeilen;
        for (const QString &n : spalte0) {
            // Enough rows after each name that every row can reach the top.
            dclistbox::Zeile z;
            z.zellen = QStringList{n, QStringLiteral("x")};
            zeilen << z;
        }
        for (int i = 0; i < 100; ++i) {
            dclistbox::Zeile z;
            z.zellen = QStringList{QStringLiteral("~"), QString()};
            zeilen << z;
        }
        liste.SetzeZeilen(zeilen);
        liste.resize(300, 200);
        liste.show();
        // Row 2 is selected first to show that a jump does not change the selection.
        liste.SetListIndex(2);
        QCOMPARE(DialogHilfsroutinen::ListSprung(taste, &liste), gefunden);
        // A hit scrolls the found row to the top. Without a hit the list stays at the top, at
        // position 0.
        QCOMPARE(liste.ScrollPosition(), oben);
        QCOMPARE(liste.SelectedRows(), QList<int>{2});
    }

    void typeAheadFromTheListsKeys()
    {
        dclistbox liste;
        liste.SetzeSpalten({"Name"});
        for (int i = 0; i < 60; ++i)
            liste.AddRow({i < 50 ? QStringLiteral("a%1").arg(i) : QStringLiteral("z%1").arg(i)});
        liste.resize(200, 150);
        liste.show();
        // The KeyDown handler sets *h to report whether the key was used; here that is the result
        // of ListSprung.
        connect(&liste, &dclistbox::KeyDown, &liste,
                [&](QKeyEvent *e, bool *h) { *h = DialogHilfsroutinen::ListSprung(e->text(), &liste); });
        QTest::keyClick(&liste, Qt::Key_Z);
        // Rows 0 to 49 start with "a", so "z" lands on row 50. Nothing was selected before, and
        // nothing is selected afterwards.
        QCOMPARE(liste.ScrollPosition(), 50);
        QCOMPARE(liste.SelectedRows(), QList<int>());
    }

    void punktzeile()
    {
        dclistbox liste;
        QStringList kopf;
        for (int i = 0; i < 13; ++i)
            kopf << QString::number(i);
        liste.SetzeSpalten(kopf);
        liste.AddRow({"x"}, QStringLiteral("1"));
        // Thirteen columns show that the dotted row fills every column. Column 13 does not exist
        // and reads as empty.
        DialogHilfsroutinen::AddPunktzeile(&liste);
        QCOMPARE(liste.ListCount(), 2);
        for (int s = 0; s < 13; ++s)
            QCOMPARE(liste.Cell(1, s), QStringLiteral("..."));
        QCOMPARE(liste.Cell(1, 13), QString());
        QVERIFY(liste.IstPunktzeile(1));
        // The dotted row has no tag, unlike row 0, whose tag is "1".
        QVERIFY(!liste.RowTag(1).isValid());
    }

    void dateKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("benutzt");
        QTest::addColumn<QString>("ergebnis");
        const int ctrl = Qt::ControlModifier;
        // Ctrl+Up moves the date one day on and Ctrl+Down one day back, across month ends, year
        // ends, leap days and clock-change days.
        QTest::newRow("up: next day") << "14.05.2026" << int(Qt::Key_Up) << ctrl << true << "15.05.2026";
        QTest::newRow("up across the year") << "31.12.2009" << int(Qt::Key_Up) << ctrl << true << "01.01.2010";
        QTest::newRow("down into a leap day") << "01.03.2008" << int(Qt::Key_Down) << ctrl << true << "29.02.2008";
        QTest::newRow("up over a clock change") << "29.03.2009" << int(Qt::Key_Up) << ctrl << true << "30.03.2009";
        QTest::newRow("down over a clock change") << "26.10.2009" << int(Qt::Key_Down) << ctrl << true << "25.10.2009";
        // An empty field takes today's date from Clock, which is fixed at 17.05.2026 below.
        QTest::newRow("empty: today") << "" << int(Qt::Key_Down) << ctrl << true << "17.05.2026";
        // The result shows that blanks are read as 01.01.1904, which one step up turns into
        // 02.01.1904.
        QTest::newRow("blanks are no date") << "  " << int(Qt::Key_Up) << ctrl << true << "02.01.1904";
        // Without Ctrl, or with any key other than Up or Down, the key is not used and the text
        // stays as it was.
        QTest::newRow("no Ctrl") << "14.05.2026" << int(Qt::Key_Up) << 0 << false << "14.05.2026";
        QTest::newRow("another key") << "14.05.2026" << int(Qt::Key_Left) << ctrl << false << "14.05.2026";
    }

    void dateKeys()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, benutzt);
        QFETCH(QString, ergebnis);
        Clock::setNow(Clock::naive(QDate(2026, 5, 17), QTime(23, 59)));
        QLineEdit feld(text);
        QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // The return value tells the caller whether the key was used.
        QCOMPARE(DialogHilfsroutinen::AendereDatum(&e, &feld), benutzt);
        QCOMPARE(feld.text(), ergebnis);
    }

    void dateKeysUseThePreferredFormat()
    {
        TestVoreinstellungen vorEin;
        // With format 2 the date is read and written as month/day/year, so 12/31/2009 steps up to
        // 01/01/2010.
        vorEin->SetDatumFormat(2);
        QLineEdit feld(QStringLiteral("12/31/2009"));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(DialogHilfsroutinen::AendereDatum(&e, &feld));
        QCOMPARE(feld.text(), QStringLiteral("01/01/2010"));
    }

    void selectAllOfAField()
    {
        QWidget fenster;
        auto *feld = new QLineEdit(QStringLiteral("Creator"), &fenster);
        fenster.show();
        DialogHilfsroutinen::AllesSelektieren(feld);
        QCOMPARE(feld->selectedText(), QStringLiteral("Creator"));
    }

    void msgDlgGoesThroughThePrompts()
    {
        ScriptedPrompts prompts;
        // An empty message is passed on too, not skipped.
        DialogHilfsroutinen::MsgDlg(QString());
        DialogHilfsroutinen::MsgDlg(QStringLiteral("Hello"));
        QCOMPARE(prompts.messages(), QStringList({QString(), QStringLiteral("Hello")}));
    }
};

QTEST_MAIN(TestDialogHilfsroutinen)
#include "tst_dialoghilfsroutinen.moc"
