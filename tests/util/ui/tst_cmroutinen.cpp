/*
 * Tests the context menus CMRoutinen builds: lists of CMEintrag entries with text, tag, enabled
 * flag, action name and shortcut, the QMenu filled from them, and the clipboard helpers behind
 * Cut, Copy and Insert. The entry lists are compared as plain data first; the tests that show a
 * menu call waehle beforehand, because the menu blocks until an entry is chosen or it is
 * dismissed. kStandard is the block of standard entries that ends a list menu and, on request, the
 * edit menu, with "-" marking separators. Standard entries carry the object name of a menu-bar
 * action, which the menu finds and triggers instead of returning a tag.
 */
#include "util/CMEintraege.h"
#include "util/ui/CMRoutinen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// Reduces entries to their texts, separators included, so that order and separator positions are
// compared together.
QStringList texte(const QList<CMEintrag> &eintraege)
{
    QStringList t;
    for (const CMEintrag &e : eintraege)
        t << e.text;
    return t;
}

// The standard entries in menu order; each "-" is a separator entry.
const QStringList kStandard = {
    "Print...", "Import", "Export", "-", "Find...", "Find next", "-", "Created...", "Implemented...",
    "Tested...", "Documented...", "-", "Quarn Holt on the Web...", "Mail to Quarn Holt...",
    "Mac-Vosket on the Web...", "-", "About Mac-Vosket...", "-", "Quit"};

// Picks the entry with the given text in the context menu once it shows;
// an empty text dismisses the menu.
void waehle(const QString &text)
{
    // Never hang on a menu that the step below missed.
    QTimer::singleShot(5000, [] {
        // The guard closes any popup still open five seconds later, so a missed menu returns
        // control to the test.
        if (QWidget *p = QApplication::activePopupWidget())
            p->close();
    });
    QTimer::singleShot(0, [text] {
        // The active popup must be the context menu, and a failed check here only leaves this
        // lambda.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        if (text.isEmpty()) {
            menu->close();
            return;
        }
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                // Making the entry active and pressing Return triggers it as a user would, so the
                // menu closes by its normal path.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // An unknown text closes the menu first, so the blocking call returns before the test
        // fails.
        menu->close();
        QFAIL("entry not in the menu");
    });
}

} // namespace

class TestCMRoutinen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listMenuEntries_data()
    {
        QTest::addColumn<bool>("einfuegen");
        QTest::addColumn<bool>("aendern");
        QTest::addColumn<bool>("loeschen");
        QTest::addColumn<bool>("kopieren");
        QTest::addColumn<QStringList>("eintraege");
        QTest::addColumn<QList<int>>("tags");
        const QStringList namen = {"Insert...", "Change...", "Delete...", "Copy..."};
        // The sixteen values of bits cover every mix of the four list entries: bit i adds entry i
        // with tag 201 + i; bits 5, for example, gives Insert with 201 and Delete with 203, and a
        // row named "1010" because the name lists the low bit first.
        for (int bits = 0; bits < 16; ++bits) {
            QStringList e;
            QList<int> tags;
            for (int i = 0; i < 4; ++i) {
                if (bits & (1 << i)) {
                    e << namen.at(i);
                    tags << 201 + i;
                }
            }
            // The separator appears only when at least one list entry does, so bits 0 gives the
            // standard block alone.
            if (!e.isEmpty())
                e << "-";
            e << kStandard;
            QTest::addRow("%d%d%d%d", bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1)
                << bool(bits & 1) << bool(bits & 2) << bool(bits & 4) << bool(bits & 8) << e << tags;
        }
    }

    void listMenuEntries()
    {
        QFETCH(bool, einfuegen);
        QFETCH(bool, aendern);
        QFETCH(bool, loeschen);
        QFETCH(bool, kopieren);
        QFETCH(QStringList, eintraege);
        QFETCH(QList<int>, tags);
        const QList<CMEintrag> menu = CMRoutinen::ListenEintraege(einfuegen, aendern, loeschen, kopieren);
        QCOMPARE(texte(menu), eintraege);
        QList<int> gefunden;
        // Only list entries carry a nonzero tag, and every entry of a list menu is enabled.
        for (const CMEintrag &e : menu) {
            if (e.tag != 0)
                gefunden << e.tag;
            QVERIFY(e.aktiv);
        }
        QCOMPARE(gefunden, tags);
    }

    void standardEntriesNameTheMenuBarItems()
    {
        QList<CMEintrag> menu;
        CMRoutinen::EintraegeStandard(menu);
        QStringList namen;
        for (const CMEintrag &e : menu) {
            // Separators have no name and are skipped; the names are those of the menu-bar actions
            // that the standard entries stand for.
            if (!e.IstTrenner())
                namen << e.name;
        }
        QCOMPARE(namen, QStringList({"AblageDrucken", "AblageImportieren", "AblageExportieren", "BearbeitenFinden",
                                     "BearbeitenErneutfinden", "BalkenErstellt", "BalkenImplementiert",
                                     "BalkenGetestet", "BalkenDokumentiert", "QuarnholtWeb", "QuarnholtMail",
                                     "MacWelmoWeb", "AppleAbout", "AblageBeenden"}));
        // The last standard entry is Quit with its Ctrl+Q shortcut.
        QCOMPARE(menu.last().kurzbefehl, QStringLiteral("Ctrl+Q"));
    }

    void editMenuEntries_data()
    {
        QTest::addColumn<int>("auswahl");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QList<bool>>("aktiv"); // Cut, Copy, Insert
        // Cut and Copy need a selection (a nonzero auswahl) and Insert needs text on the
        // clipboard, whatever else is true.
        QTest::newRow("no selection, empty clipboard") << 0 << false << false << QList<bool>{false, false, false};
        QTest::newRow("selection") << 2 << false << false << QList<bool>{true, true, false};
        QTest::newRow("text on the clipboard") << 0 << true << false << QList<bool>{false, false, true};
        QTest::newRow("both, with standard entries") << 1 << true << true << QList<bool>{true, true, true};
    }

    void editMenuEntries()
    {
        QFETCH(int, auswahl);
        QFETCH(bool, clipboard);
        QFETCH(bool, standard);
        QFETCH(QList<bool>, aktiv);
        const QList<CMEintrag> menu = CMRoutinen::EditEintraege(auswahl, clipboard, standard);
        QStringList erwartet = {"Cut", "Copy", "Insert"};
        if (standard)
            erwartet << "-" << kStandard;
        QCOMPARE(texte(menu), erwartet);
        QCOMPARE(QList<bool>({menu.at(0).aktiv, menu.at(1).aktiv, menu.at(2).aktiv}), aktiv);
        // The edit entries always carry tags 1, 2 and 3 in the order Cut, Copy, Insert.
        QCOMPARE(QList<int>({menu.at(0).tag, menu.at(1).tag, menu.at(2).tag}), QList<int>({1, 2, 3}));
        QCOMPARE(menu.at(0).kurzbefehl, QStringLiteral("Ctrl+X"));
    }

    void listMenuReturnsTheChosenTag_data()
    {
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("beendet");
        // A chosen list entry returns its tag, a dismissed menu returns 0, and a standard entry
        // returns 0 after triggering its menu-bar action once.
        QTest::newRow("Delete...") << "Delete..." << 203 << 0;
        QTest::newRow("Insert...") << "Insert..." << 201 << 0;
        QTest::newRow("dismissed") << "" << 0 << 0;
        QTest::newRow("a standard entry runs its own command") << "Quit" << 0 << 1;
    }

    void listMenuReturnsTheChosenTag()
    {
        QFETCH(QString, wahl);
        QFETCH(int, tag);
        QFETCH(int, beendet);
        QWidget fenster;
        // This action plays the menu-bar Quit item, which the menu finds by the object name
        // AblageBeenden.
        auto *quit = new QAction(QStringLiteral("Quit"), &fenster);
        quit->setObjectName(QStringLiteral("AblageBeenden"));
        int ausgeloest = 0;
        connect(quit, &QAction::triggered, quit, [&] { ++ausgeloest; });
        fenster.show();

        waehle(wahl);
        // The flags turn on Insert and Delete, the two entries the rows choose among.
        QCOMPARE(CMRoutinen::CMListe(true, false, true, false, &fenster, QPoint(10, 10)), tag);
        QCOMPARE(ausgeloest, beendet);
    }

    void missingMenuBarItemIsShownDisabled()
    {
        QMenu menu;
        // With no window to search, the standard entries find no menu-bar action and appear
        // disabled.
        CMRoutinen::FuelleMenue(&menu, CMRoutinen::ListenEintraege(false, false, false, false));
        const QList<QAction *> aktionen = menu.actions();
        QCOMPARE(aktionen.first()->text(), QStringLiteral("Print..."));
        QVERIFY(!aktionen.first()->isEnabled());
    }

    void cutTakesTheSelectionOut()
    {
        QLineEdit feld(QStringLiteral("abcdef"));
        // Selecting two characters from position 2 marks "cd", so cutting leaves "abef".
        feld.setSelection(2, 2);
        CMRoutinen::ClipboardAusschneiden(&feld);
        QCOMPARE(feld.text(), QStringLiteral("abef"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cd"));

        QPlainTextEdit text(QStringLiteral("one\ntwo"));
        QTextCursor c = text.textCursor();
        // Positions 2 to 5 of "one\ntwo" mark "e\nt", which reaches the clipboard as plain text
        // with its line end.
        c.setPosition(2);
        c.setPosition(5, QTextCursor::KeepAnchor);
        text.setTextCursor(c);
        CMRoutinen::ClipboardAusschneiden(&text);
        QCOMPARE(text.toPlainText(), QStringLiteral("onwo"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("e\nt"));
    }

    void editMenuActsOnTheField()
    {
        QLineEdit feld(QStringLiteral("hello world"));
        feld.setSelection(0, 5);
        waehle(QStringLiteral("Copy"));
        // Copy takes the selected "hello" onto the clipboard.
        CMRoutinen::CMEditField(&feld, false, QPoint(10, 10));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));

        // Selecting "world" and choosing Insert replaces it with the clipboard's "hello".
        feld.setSelection(6, 5);
        waehle(QStringLiteral("Insert"));
        CMRoutinen::CMEditField(&feld, false, QPoint(10, 10));
        QCOMPARE(feld.text(), QStringLiteral("hello hello"));
    }

    void clipboardTextAvailable()
    {
        QGuiApplication::clipboard()->clear();
        QVERIFY(!CMRoutinen::ClipboardTextAvailable());
        // The clipboard takes ownership of the mime data, so it is not deleted here; image data
        // alone must not count as text.
        auto *bild = new QMimeData;
        bild->setImageData(QImage(2, 2, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(bild);
        QVERIFY(!CMRoutinen::ClipboardTextAvailable());
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        QVERIFY(CMRoutinen::ClipboardTextAvailable());
    }
};

QTEST_MAIN(TestCMRoutinen)
#include "tst_cmroutinen.moc"
