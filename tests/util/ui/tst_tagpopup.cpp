/*
 * Qt tests for TagPopup, a combo box whose rows carry tags and can be separator or command rows.
 * Each test builds rows, either through rebuild() or through the Hilfsroutinen builders for
 * creator texts, font sizes and font families. It then checks the visible texts, the current index
 * or tag, and the signals counted by Signale. cleanup() resets the global data after every test,
 * because creatorPopup replaces the preferences object.
 */
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Hilfsroutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/TagPopup.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

class TestTagPopup : public QObject
{
    Q_OBJECT

private:
    // Records every change signal of a pop-up.
    struct Signale
    {
        // The spies connect here, so only signals sent after construction count; tests create
        // Signale after rebuild() so the build itself is not counted.
        explicit Signale(TagPopup &p)
            : index(&p, &QComboBox::currentIndexChanged), text(&p, &QComboBox::currentTextChanged),
              gewaehlt(&p, &QComboBox::activated)
        {
        }
        // Zero means no index, text or activation signal was sent at all.
        int anzahl() const { return int(index.count() + text.count() + gewaehlt.count()); }
        QSignalSpy index;
        QSignalSpy text;
        QSignalSpy gewaehlt;
    };

    // Gives an empty leading row, then one row per name whose tag is the name itself; for
    // {"1","2"}, row 1 has tag "1".
    static PopupZeilen kategorien(const QStringList &namen)
    {
        PopupZeilen z{{QString(), QString()}};
        for (const QString &n : namen)
            z.append({QStringLiteral("Name ") + n, n});
        return z;
    }

    // Separator rows appear as "-", so the expected lists also pin down where separators sit.
    static QStringList texte(const TagPopup &p)
    {
        QStringList t;
        for (int i = 0; i < p.count(); ++i)
            t << (p.isSeparatorRow(i) ? QStringLiteral("-") : p.itemText(i));
        return t;
    }

private Q_SLOTS:
    // Runs after each test function, so the preferences set in creatorPopup do not leak into later
    // tests.
    void cleanup() { GlobaleDaten::Zuruecksetzen(); }

    void choosingSilentlySignalsNothing()
    {
        TagPopup p;
        p.rebuild(kategorien({QStringLiteral("1"), QStringLiteral("2")}), 2);
        Signale s(p);
        p.setCurrentIndexSilently(1);
        QCOMPARE(s.anzahl(), 0);
        QCOMPARE(p.currentTag(), QVariant(QStringLiteral("1")));
    }

    // A closed pop-up ignores the wheel; keys step through it and signal as a
    // choice does, but never stop on a command row.
    void closedPopupWheelAndKeys()
    {
        TagPopup p;
        // Rows: 0 empty, 1 "a", 2 "b", 3 separator, 4 command.
        PopupZeilen z = kategorien({"a", "b"});
        z.append(PopupZeile::Trenner());
        z.append(PopupZeile::Befehl(QStringLiteral("Change menu"), -1));
        p.rebuild(z, 0);
        QVERIFY(p.isCommandRow(4));
        QVERIFY(!p.isCommandRow(2));
        p.show();
        p.setFocus();
        Signale s(p);
        // One notch down (delta -120); the event must stay unaccepted and change nothing.
        QWheelEvent rad(QPointF(5, 5), p.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&p, &rad);
        QVERIFY(!rad.isAccepted());
        QCOMPARE(p.currentIndex(), 0);
        QCOMPARE(s.anzahl(), 0);

        // Down from 0 selects row 1 and sends both a change and an activation for index 1.
        QTest::keyClick(&p, Qt::Key_Down);
        QCOMPARE(p.currentIndex(), 1);
        QCOMPARE(s.index.count(), 1);
        QCOMPARE(s.gewaehlt.count(), 1);
        QCOMPARE(s.gewaehlt.last().at(0).toInt(), 1);
        // Only the step to row 2 signals; later presses and End stay there because rows 3 and 4
        // are skipped, so both counts are 2.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&p, Qt::Key_Down);
        QTest::keyClick(&p, Qt::Key_End);
        QCOMPARE(p.currentIndex(), 2);
        QCOMPARE(s.gewaehlt.count(), 2);
        QCOMPARE(s.index.count(), 2);
    }

    void creatorPopup_data()
    {
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<bool>("mitAendern");
        QTest::addColumn<QStringList>("zeilen");
        // The empty middle name gets no row, and a separator precedes the command only when there
        // are names.
        QTest::newRow("gap") << QStringList{"Anna", "", "Carl"} << true
                             << QStringList{"", "Anna", "Carl", "-", "Change menu"};
        QTest::newRow("no names") << QStringList() << true << QStringList{"", "Change menu"};
        QTest::newRow("graph window") << QStringList{"Anna"} << false << QStringList{"", "Anna"};
    }

    void creatorPopup()
    {
        QFETCH(QStringList, namen);
        QFETCH(bool, mitAendern);
        QFETCH(QStringList, zeilen);
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        // Creator numbers start at 1.
        for (int n = 1; n <= namen.size(); ++n)
            GlobaleDaten::VorEin->SetErstellerText(n, namen.at(n - 1));

        TagPopup p;
        p.rebuild(kategorien({QStringLiteral("1")}), 1);
        Signale s(p);
        // Building replaces the rows silently and leaves nothing chosen.
        Hilfsroutinen::ErstellePopErstellerTexte(p, mitAendern);
        QCOMPARE(texte(p), zeilen);
        QCOMPARE(p.currentIndex(), -1);
        QCOMPARE(s.anzahl(), 0);
        if (mitAendern)
            QCOMPARE(p.tagAt(p.count() - 1), QVariant(Hilfsroutinen::ErstellerAendernTag));
        // Carl keeps tag 3 although the gap leaves him at row 2.
        if (namen.size() >= 3)
            QCOMPARE(p.findTag(3), 2);
    }

    void sizePopup()
    {
        TagPopup p;
        // Without a system row, 15 ends on "12" with tag 12.
        Hilfsroutinen::ErstellePopSchriftGroessen(p, 15, false);
        QCOMPARE(p.currentText(), QStringLiteral("12"));
        QCOMPARE(p.currentTag(), QVariant(12));
        Hilfsroutinen::ErstellePopSchriftGroessen(p, 72, true);
        QCOMPARE(p.currentText(), QStringLiteral("72"));
        // With the system row, 15 ends on "System" (tag 0), followed by a separator at row 1.
        Hilfsroutinen::ErstellePopSchriftGroessen(p, 15, true);
        QCOMPARE(p.currentText(), QStringLiteral("System"));
        QCOMPARE(p.currentTag(), QVariant(0));
        QVERIFY(p.isSeparatorRow(1));
    }

    void fontPopup()
    {
        TagPopup p;
        // An unknown family falls back to "System"; the count is System, separator and one row per
        // installed family.
        Hilfsroutinen::ErstellePopSchriftArten(p, QStringLiteral("No Such Font Anywhere"));
        QCOMPARE(p.currentIndex(), 0);
        QCOMPARE(p.currentText(), QStringLiteral("System"));
        QVERIFY(p.isSeparatorRow(1));
        const QStringList familien = QFontDatabase::families();
        QCOMPARE(p.count(), 2 + familien.size());
        if (familien.isEmpty())
            return;
        const QString eine = familien.last();
        // Matching ignores case, but the row keeps the family's own spelling.
        Hilfsroutinen::ErstellePopSchriftArten(p, eine.toUpper());
        QCOMPARE(p.currentText(), eine);
    }
};

// The moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTagPopup)
#include "tst_tagpopup.moc"
