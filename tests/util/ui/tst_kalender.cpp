/*
 * Tests the calendar pop-up and the month arithmetic behind it: how KalenderMonat lays out a day,
 * month and year on 42 day buttons, where the pop-up is placed on the screens, and how the
 * dialog's buttons, year stepping and keys decide what is written back to the line edit. init
 * resets the global data and fixes the clock at 17 May 2026 14:30, so "today" is always that date;
 * cleanup clears the fixed time with a null QDateTime. waehle runs one step inside the modal loop
 * and then reads the result back into the field.
 */
#include "Voreinstellung.h"
#include "util/Clock.h"
#include "util/KalenderMonat.h"
#include "util/ui/KalenderPopUp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Rects = QList<QRect>;

class TestKalender : public QObject
{
    Q_OBJECT

    static QToolButton *tag(KalenderPopUp &k, int knopf)
    {
        return k.findChild<QToolButton *>(QStringLiteral("Tag%1").arg(knopf));
    }
    static QToolButton *monat(KalenderPopUp &k, int m)
    {
        return k.findChild<QToolButton *>(QStringLiteral("Monat%1").arg(m));
    }
    static QString jahr(KalenderPopUp &k) { return k.findChild<QLabel *>(QStringLiteral("Jahr"))->text(); }

    // Opens the calendar on the text, runs the step while it is shown modally
    // and returns what it hands back to the field.
    static QString waehle(const QString &text, std::function<void(KalenderPopUp &)> schritt)
    {
        QLineEdit feld(text);
        KalenderPopUp k;
        k.SetzeDatum(&feld, 20, 20);
        // A zero-time timer lets the step run only once exec() has started its loop.
        QTimer::singleShot(0, &k, [&] { schritt(k); });
        // If the step leaves the dialog open, it is rejected after 5 s so the test never hangs.
        QTimer::singleShot(5000, &k, [&] { k.reject(); });
        k.exec();
        // After a reject the field keeps its own text, as the Escape case shows.
        k.LeseDatum(&feld);
        return feld.text();
    }

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        Clock::setNow(Clock::naive(QDate(2026, 5, 17), QTime(14, 30)));
    }

    void cleanup()
    {
        Clock::setNow(QDateTime());
    }

    // Inputs are t, m and j. The outputs are the clamped year, the offset (the weekday of the 1st,
    // Monday = 1, Sunday = 7), the month's last day, the clamped day and its button. Out-of-range
    // values are clamped: day 31 in February 2009 becomes 28, year 0 becomes 1 and month 13
    // becomes 12. The leap-year rows check the century rule: 1900 and 2100 have 28 days, 2000 has
    // 29.
    void monthLayout_data()
    {
        QTest::addColumn<int>("t");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("j");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("letzter");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("knopf");
        QTest::newRow("31 Jan 2009, a Thursday start") << 31 << 1 << 2009 << 2009 << 4 << 31 << 31 << 34;
        QTest::newRow("Feb 2009 clamps to 28") << 31 << 2 << 2009 << 2009 << 7 << 28 << 28 << 34;
        QTest::newRow("Feb 2008 has 29") << 31 << 2 << 2008 << 2008 << 5 << 29 << 29 << 33;
        QTest::newRow("Feb 1900 has 28") << 29 << 2 << 1900 << 1900 << 4 << 28 << 28 << 31;
        QTest::newRow("Feb 2000 has 29") << 29 << 2 << 2000 << 2000 << 2 << 29 << 29 << 30;
        QTest::newRow("Feb 2100 has 28") << 29 << 2 << 2100 << 2100 << 1 << 28 << 28 << 28;
        QTest::newRow("June 2009 starts on a Monday") << 1 << 6 << 2009 << 2009 << 1 << 30 << 1 << 1;
        QTest::newRow("March 2009: Sunday start, sixth row") << 31 << 3 << 2009 << 2009 << 7 << 31 << 31 << 37;
        QTest::newRow("year 1") << 1 << 1 << 1 << 1 << 1 << 31 << 1 << 1;
        QTest::newRow("year 0 becomes 1") << 5 << 1 << 0 << 1 << 1 << 31 << 5 << 5;
        QTest::newRow("year 10000 becomes 9999") << 31 << 12 << 10000 << 9999 << 3 << 31 << 31 << 33;
        QTest::newRow("month 13 becomes December") << 1 << 13 << 2009 << 2009 << 2 << 31 << 1 << 2;
        QTest::newRow("day 0 becomes 1") << 0 << 4 << 2009 << 2009 << 3 << 30 << 1 << 3;
    }

    void monthLayout()
    {
        QFETCH(int, t);
        QFETCH(int, m);
        QFETCH(int, j);
        QFETCH(int, jahr);
        QFETCH(int, offset);
        QFETCH(int, letzter);
        QFETCH(int, tag);
        QFETCH(int, knopf);
        const KalenderMonat l = Kalender::LegeMonatAn(t, m, j);
        QCOMPARE(l.jahr, jahr);
        QCOMPARE(l.offset, offset);
        QCOMPARE(l.letzterTag, letzter);
        QCOMPARE(l.tag, tag);
        QCOMPARE(l.GewaehlterKnopf(), knopf);
        // TagAuf maps a button index to its day and gives 0 outside the month: the offset gives 1,
        // the index one before it gives 0, the last index gives the last day and one beyond it
        // gives 0 again.
        QCOMPARE(l.TagAuf(offset), 1);
        QCOMPARE(l.TagAuf(offset - 1), 0);
        QCOMPARE(l.TagAuf(offset + letzter - 1), letzter);
        QCOMPARE(l.TagAuf(offset + letzter), 0);
    }

    // The pop-up is 171×239. When its bottom would reach the screen's lower edge or go past it, it
    // moves up by its height: 700 becomes 461, and 661 (661 + 239 = 900) becomes 422, while 660
    // stays. Near the right edge it moves left: 1300 becomes 1129. With two screens side by side
    // the corner is kept as given.
    void placement_data()
    {
        QTest::addColumn<Rects>("bildschirme");
        QTest::addColumn<QPoint>("ecke");
        QTest::addColumn<QPoint>("platz");
        const Rects eins = {QRect(0, 0, 1440, 900)};
        QTest::newRow("room below and right") << eins << QPoint(100, 100) << QPoint(100, 100);
        QTest::newRow("near the bottom: upwards") << eins << QPoint(100, 700) << QPoint(100, 461);
        QTest::newRow("bottom edge reached exactly") << eins << QPoint(100, 661) << QPoint(100, 422);
        QTest::newRow("one pixel of room") << eins << QPoint(100, 660) << QPoint(100, 660);
        QTest::newRow("near the right edge: to the left") << eins << QPoint(1300, 100) << QPoint(1129, 100);
        QTest::newRow("corner: both") << eins << QPoint(1400, 800) << QPoint(1229, 561);
        QTest::newRow("two screens: at the corner")
            << Rects{QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900)} << QPoint(1400, 800) << QPoint(1400, 800);
    }

    void placement()
    {
        QFETCH(Rects, bildschirme);
        QFETCH(QPoint, ecke);
        QFETCH(QPoint, platz);
        QCOMPARE(Kalender::Platz(ecke, QSize(171, 239), bildschirme), platz);
    }

    void opensOnTheFieldsDate()
    {
        QLineEdit feld(QStringLiteral("31.01.2009"));
        KalenderPopUp k;
        k.SetzeDatum(&feld, 20, 20);
        QCOMPARE(jahr(k), QStringLiteral("2009"));
        QVERIFY(monat(k, 1)->isChecked());
        QVERIFY(!monat(k, 2)->isChecked());
        // In January 2009 the days fill buttons 4 to 34, so 1 to 3 and 35 to 42 are hidden.
        QVERIFY(tag(k, 34)->isChecked());
        QCOMPARE(tag(k, 34)->text(), QStringLiteral("31"));
        QCOMPARE(tag(k, 4)->text(), QStringLiteral("1"));
        for (int b : {1, 2, 3, 35, 42})
            QVERIFY2(tag(k, b)->isHidden(), qPrintable(QString::number(b)));
        QVERIFY(!tag(k, 4)->isHidden());

        monat(k, 2)->click();
        QCOMPARE(k.GetMonat(), 2);
        // Switching to February clamps day 31 to 28. With February's offset 7, day 28 lands on the
        // same button, 7 + 28 - 1 = 34.
        QCOMPARE(k.GetTag(), 28);
        QCOMPARE(k.GetTagIndex(), 34);
        QVERIFY(!monat(k, 1)->isChecked());

        tag(k, 10)->click();
        // Button 10 in February 2009 is day 10 - 7 + 1 = 4.
        QCOMPARE(k.GetTag(), 4);
        QVERIFY(!tag(k, 34)->isChecked());
        // Until OK the field's own text is what goes back.
        QLineEdit aus;
        k.LeseDatum(&aus);
        QCOMPARE(aus.text(), QStringLiteral("31.01.2009"));
    }

    void yearStepKeepsTheDayWhereTheMonthHasIt()
    {
        QLineEdit feld(QStringLiteral("29.02.2000"));
        KalenderPopUp k;
        k.SetzeDatum(&feld, 20, 20);
        k.findChild<QToolButton *>(QStringLiteral("Links"))->click();
        QCOMPARE(jahr(k), QStringLiteral("1999"));
        // 1999 has no 29 February, so the day becomes 28, and stepping forward again keeps 28
        // rather than restoring 29.
        QCOMPARE(k.GetTag(), 28);
        k.findChild<QToolButton *>(QStringLiteral("Rechts"))->click();
        QCOMPARE(jahr(k), QStringLiteral("2000"));
        QCOMPARE(k.GetTag(), 28);
    }

    void yearStaysWithinItsRange()
    {
        QLineEdit feld(QStringLiteral("15.06.100"));
        KalenderPopUp k;
        k.SetzeDatum(&feld, 20, 20);
        // The year label is padded to four digits.
        QCOMPARE(jahr(k), QStringLiteral("0100"));
        auto *links = k.findChild<QToolButton *>(QStringLiteral("Links"));
        for (int i = 0; i < 99; ++i)
            links->click();
        QCOMPARE(jahr(k), QStringLiteral("0001"));
        // At year 1 Links is disabled, and a further click leaves the year unchanged.
        QVERIFY(!links->isEnabled());
        links->click();
        QCOMPARE(jahr(k), QStringLiteral("0001"));

        feld.setText(QStringLiteral("15.06.9999"));
        // Calling SetzeDatum again on the same pop-up updates both arrow buttons for the new year.
        k.SetzeDatum(&feld, 20, 20);
        QVERIFY(!k.findChild<QToolButton *>(QStringLiteral("Rechts"))->isEnabled());
        QVERIFY(links->isEnabled());
    }

    // An empty field, or text that is no real date such as 31 April, opens on the fixed "today".
    void okHandsBackTheChosenDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("as opened") << "31.01.2009" << "31.01.2009";
        QTest::newRow("empty field: today") << "" << "17.05.2026";
        QTest::newRow("no date: today") << "31.04.2009" << "17.05.2026";
    }

    void okHandsBackTheChosenDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, ergebnis);
        QCOMPARE(waehle(text, [](KalenderPopUp &k) { k.findChild<QPushButton *>(QStringLiteral("OK"))->click(); }),
                 ergebnis);
    }

    void returnIsOkEscapeIsCancel()
    {
        QCOMPARE(waehle(QStringLiteral("31.01.2009"),
                        [](KalenderPopUp &k) {
                            monat(k, 2)->click();
                            QTest::keyClick(&k, Qt::Key_Return);
                        }),
                 QStringLiteral("28.02.2009"));
        QCOMPARE(waehle(QStringLiteral("garbage"),
                        [](KalenderPopUp &k) {
                            monat(k, 2)->click();
                            QTest::keyClick(&k, Qt::Key_Escape);
                        }),
                 QStringLiteral("garbage"));
    }

    void aDayDoesNotCloseTheWindow()
    {
        QCOMPARE(waehle(QStringLiteral("31.01.2009"),
                        [](KalenderPopUp &k) {
                            // With offset 4 in January 2009, button 5 is day 2. Choosing a day
                            // does not close the dialog; only OK does.
                            tag(k, 5)->click();
                            QVERIFY(k.isVisible());
                            k.findChild<QPushButton *>(QStringLiteral("OK"))->click();
                        }),
                 QStringLiteral("02.01.2009"));
    }

    // Stepping from 1716 back to 1715 and pressing OK writes the empty string.
    void year1715GivesTheEmptyText()
    {
        QCOMPARE(waehle(QStringLiteral("10.10.1716"),
                        [](KalenderPopUp &k) {
                            k.findChild<QToolButton *>(QStringLiteral("Links"))->click();
                            k.findChild<QPushButton *>(QStringLiteral("OK"))->click();
                        }),
                 QString());
    }

    // Date format 2 is read and written as month/day/year, and Rechts moves 2009 to 2010.
    void usesThePreferredFormat()
    {
        TestVoreinstellungen vorEin;
        vorEin->SetDatumFormat(2);
        QCOMPARE(waehle(QStringLiteral("12/31/2009"),
                        [](KalenderPopUp &k) {
                            k.findChild<QToolButton *>(QStringLiteral("Rechts"))->click();
                            k.findChild<QPushButton *>(QStringLiteral("OK"))->click();
                        }),
                 QStringLiteral("12/31/2010"));
    }
};

QTEST_MAIN(TestKalender)
#include "tst_kalender.moc"
