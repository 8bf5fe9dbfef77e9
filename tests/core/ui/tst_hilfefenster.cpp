/*
 * Tests the help viewer as the user drives it. Each test runs the help command, takes the open
 * viewer from HilfeFenster::Offen() and works its contents tree, index list, search tab and
 * navigation buttons with simulated clicks and keys. It then checks which page is shown, its text,
 * its colours and the sizes of its pictures. Several tests write their own help volume into a
 * temporary folder and point the application folder at it, to check that pages past the bounds on
 * nesting, size, style sheets or picture memory are replaced by an explanation. init and cleanup
 * reset the global data, the help engine, the progress display and the application folder around
 * every test, so each test starts from the same state.
 */
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HauptMenue.h"
#include "core/ui/HilfeFenster.h"
#include "support/Bildschirmfoto.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "support/TestVolume.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QPointer>
#include <QtTest>

namespace {

// Records every start text the progress display is given, so a test can check which progress steps
// ran and how many; the step count argument is ignored.
class ProtokollFortschritt : public Fortschritt::Anzeige
{
public:
    // Kept in call order; init clears it before each test.
    QStringList texte;
    void SetzeStart(const QString &text, int) override { texte << text; }
};

} // namespace

// The help viewer on the volume the build made.
class TestHilfeFenster : public QObject
{
    Q_OBJECT

private:
    // A member, so it outlives every command a test runs; init installs it and cleanup removes it
    // again.
    ProtokollFortschritt m_fortschritt;
    // Created once with the test object, so it lasts across all tests; only platzBleibtErhalten
    // keeps its settings database here.
    QTemporaryDir m_dir;

    // Tests call this to be sure HilfeFenster::Offen() returns null afterwards and that a QPointer
    // to the closed window is cleared.
    static void schliesseFenster()
    {
        if (HilfeFenster *f = HilfeFenster::Offen())
            f->close();
        // A window deleted on close would otherwise go only when the event loop next turns, and
        // Offen or a QPointer could still see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // With MV_SCREENS set (under xvfb-run with QT_QPA_PLATFORM=xcb), the
    // screen tool keeps the viewer as <name>.png (support/Bildschirmfoto.h).
    static void bild(HilfeFenster *f, const QString &name)
    {
        // Screenshots are optional; without the request the test goes on without waiting for the
        // window to be exposed.
        if (!Bildschirmfoto::Gewuenscht())
            return;
        // The capture reads the screen, so the window must be mapped first; the frame geometry
        // puts its border into the picture too.
        QVERIFY(QTest::qWaitForWindowExposed(f, Frist::Ms()));
        QString fehler;
        QVERIFY2(Bildschirmfoto::Nimm(name, f->frameGeometry(), &fehler), qPrintable(fehler));
    }

    // Only the file name is compared, because the help folder is a temporary one the engine
    // unpacks into.
    static QString seitenName(HilfeFenster *f) { return QFileInfo(f->Seite()->source().toLocalFile()).fileName(); }

    // The paragraphs of a page drawn in red (by the style sheets that loaded).
    static int roteAbsaetze(QTextDocument *doc)
    {
        int n = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            // A cursor at the start of a block reports the format of the character before it, so
            // it moves one character forward to read the block's first character. For the block
            // "Paragraph 3" the colour of the "P" decides.
            QTextCursor c(b);
            c.movePosition(QTextCursor::NextCharacter);
            // Empty blocks are skipped, so blank blocks the engine adds are not counted; only
            // exact red counts, not a near shade.
            if (!b.text().isEmpty() && c.charFormat().foreground().color() == QColor(Qt::red))
                ++n;
        }
        return n;
    }

    // The pixels of the page view in the colour, as drawn.
    static int punkteIn(HilfeFenster *f, const QColor &farbe)
    {
        // grab() renders the viewport as it is now, so the count reflects what is drawn, pictures
        // included, and not just what the document holds.
        const QImage bild = f->Seite()->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < bild.height(); ++y) {
            for (int x = 0; x < bild.width(); ++x) {
                // Only exact matches count; a pixel blended by scaling or smoothing is missed. The
                // scan covers the whole image, so its cost grows with the viewport's area.
                if (bild.pixelColor(x, y) == farbe)
                    ++n;
            }
        }
        return n;
    }

    // A help volume of the program in the folder: a start page, the page
    // 002-Seite.html and the files (name, bytes).
    static bool volume(const QTemporaryDir &programm, const QByteArray &seite,
                       const QList<QPair<QString, QByteArray>> &dateien = {})
    {
        // The entries start from TestVolume::Rahmen; the two pages and each extra file follow, all
        // packed with a repeat of 1, so each holds its bytes once.
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt("<p>Start</p>", 1)});
        eintraege.append({QStringLiteral("002-Seite.html"), TestVolume::Gepackt(seite, 1)});
        for (const auto &d : dateien)
            eintraege.append({d.first, TestVolume::Gepackt(d.second, 1)});
        // On a failed write the application folder is left unchanged, and the caller's QVERIFY
        // fails.
        if (!TestVolume::Schreibe(programm.filePath(QStringLiteral("Help.vv")), eintraege))
            return false;
        // The next help command reads this Help.vv instead of the build's. The QTemporaryDir must
        // outlive the viewer that reads from it.
        Paths::setApplicationFolder(programm.path());
        return true;
    }

    // The click goes to the row's centre in the viewport, so the view's own mouse handling runs as
    // it would for a user. Scrolling first keeps that rectangle inside the viewport, where the
    // click can land.
    static void klicke(QAbstractItemView *view, int zeile)
    {
        const QModelIndex i = view->model()->index(zeile, 0);
        // A row past the end of the model fails here instead of clicking an empty spot.
        QVERIFY(i.isValid());
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    }

private Q_SLOTS:
    // Each test starts with help available and with the application folder at the build's output
    // folder, named by MV_BIN_DIR, which holds the help volume the build made.
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::HelpAvailable = true;
        Paths::setApplicationFolder(qEnvironmentVariable("MV_BIN_DIR"));
        m_fortschritt.texte.clear();
        // Installed after clearing, so texte holds only this test's progress steps.
        Fortschritt::Installiere(&m_fortschritt);
    }

    void cleanup()
    {
        // The viewer is closed and deleted before the engine is reset.
        schliesseFenster();
        // Resetting UniHelp means the next test creates the engine and unpacks the volume anew,
        // which the single progress step in oeffnetDieStartseite depends on.
        UniHelpGlobals::UniHelp.reset();
        Fortschritt::Installiere(nullptr);
        // An empty folder, so no later test reads a temporary folder that has already been
        // removed.
        Paths::setApplicationFolder(QString());
        GlobaleDaten::Zuruecksetzen();
    }

    void oeffnetDieStartseite()
    {
        // ScriptedPrompts records any question the program asks; opening help must ask none.
        ScriptedPrompts prompts;
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Mac-Vosket Help"));
        QCOMPARE(seitenName(f), QStringLiteral("001-Einleitung.html"));
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("four stages")));
        // The counts are lower bounds, because they come from the build's volume: at least 5 rows
        // in the contents and 20 in the index.
        QVERIFY(f->findChild<QTreeView *>(QStringLiteral("Inhalt"))->model()->rowCount() >= 5);
        QVERIFY(f->findChild<QListView *>(QStringLiteral("IndexListe"))->model()->rowCount() >= 20);
        QVERIFY(f->findChild<QLineEdit *>(QStringLiteral("SuchText")));
        // Exactly one progress step: the first command unpacks the volume.
        QCOMPARE(m_fortschritt.texte, QStringList{QStringLiteral("Initilize Help...")});
        QVERIFY(prompts.asked().isEmpty());

        // Expanded so that the screenshot shows the whole contents tree.
        f->findChild<QTreeView *>(QStringLiteral("Inhalt"))->expandAll();
        bild(f, QStringLiteral("help"));

        // A second command opens the start page again, without unpacking anew.
        const QString ordner = UniHelpGlobals::UniHelp->HelpFolder();
        // Moving to another page first shows that the second command really returns to the start
        // page, rather than leaving the viewer as it was.
        f->Seite()->setSource(QUrl::fromLocalFile(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("009-Drucken.html"))));
        Hilfe::Befehl();
        // The same window is reused; a second command does not open another.
        QCOMPARE(HilfeFenster::Offen(), f);
        QCOMPARE(seitenName(f), QStringLiteral("001-Einleitung.html"));
        // The same folder, and still one progress step, show that nothing was unpacked again.
        QCOMPARE(UniHelpGlobals::UniHelp->HelpFolder(), ordner);
        QCOMPARE(m_fortschritt.texte.size(), 1);
    }

    // Help chosen while a modal dialog is open (Help stays enabled in its bar)
    // opens a viewer the user can work in, in front of the dialog; once it is
    // closed the dialog is in front again, and the next viewer is a plain one.
    void ueberEinemModalenDialog()
    {
        ScriptedPrompts prompts;
        QDialog dialog;
        // Application modal, so activeModalWidget reports it while it is shown.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        Hilfe::Befehl();
        QPointer<HilfeFenster> f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        // The viewer itself becomes the active modal widget above the dialog, which is what lets
        // the user work in it.
        QCOMPARE(QApplication::activeModalWidget(), f.data());
        schliesseFenster();
        // The QPointer is null, so the window was deleted, not just hidden.
        QVERIFY(!f);
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        dialog.close();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        Hilfe::Befehl();
        QVERIFY(HilfeFenster::Offen());
        // With no modal dialog left the viewer opens non-modal, so modality is chosen at each
        // opening and not carried over.
        QCOMPARE(HilfeFenster::Offen()->windowModality(), Qt::NonModal);
        QVERIFY(prompts.asked().isEmpty());
    }

    // The viewer has the application's menu bar, so its shortcuts work while
    // it is in front; File > Close closes it.
    void menueLeisteUndKurzbefehle()
    {
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        // The menu bar attached to the viewer; null would mean the viewer has none of its own.
        MenueLeiste *leiste = HauptMenue::LeisteVon(f);
        QVERIFY(leiste);
        QAction *quit = leiste->Item(Befehl::AblageBeenden);
        // Quit must sit in the bar's AblageMenu, so its shortcut belongs to the bar the viewer
        // carries.
        QVERIFY(leiste->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().contains(quit));
        f->activateWindow();
        // Shortcuts reach only the active window, so the test waits until the viewer is active
        // before typing.
        QVERIFY(QTest::qWaitForWindowActive(f, Frist::Ms()));

        QSignalSpy beenden(quit, &QAction::triggered);
        // The key goes to the page view; exactly one trigger shows the shortcut reaches the bar
        // from a child of the viewer.
        QTest::keyClick(f->Seite(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(beenden.count(), 1);

        // Guarded, since Ctrl+W deletes the window and the plain pointer f would dangle.
        QPointer<HilfeFenster> fenster(f);
        QTest::keyClick(f->Seite(), Qt::Key_W, Qt::ControlModifier);
        // The command runs once the key event has been handled.
        FRIST_VERIFY(!fenster || !fenster->isVisible());
        // Delivers the pending deletion so that Offen no longer returns the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!HilfeFenster::Offen());
    }

    void ohneHilfeGeschiehtNichts()
    {
        // With help marked unavailable the command opens no window and creates no help engine.
        GlobaleDaten::HelpAvailable = false;
        Hilfe::Befehl();
        QVERIFY(!HilfeFenster::Offen());
        QVERIFY(!UniHelpGlobals::UniHelp);
    }

    void inhaltUndIndexOeffnenSeiten()
    {
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        auto *inhalt = f->findChild<QTreeView *>(QStringLiteral("Inhalt"));
        // Row 2 at the top level of the contents; in the build's volume it opens
        // 003-Datenbanken.html.
        klicke(inhalt, 2);
        QCOMPARE(seitenName(f), QStringLiteral("003-Datenbanken.html"));

        // Tab 1 is the index; its line edit filters the list as the user types.
        f->findChild<QTabWidget *>(QStringLiteral("Navigation"))->setCurrentIndex(1);
        auto *feld = f->findChild<QLineEdit *>(QStringLiteral("IndexFeld"));
        auto *liste = f->findChild<QListView *>(QStringLiteral("IndexListe"));
        QTest::keyClicks(feld, QStringLiteral("umtrax"));
        // Exactly one entry is left after filtering, and Return opens it without a click.
        QCOMPARE(liste->model()->rowCount(), 1);
        QTest::keyClick(feld, Qt::Key_Return);
        QCOMPARE(seitenName(f), QStringLiteral("013-Konverter.html"));

        // Back returns to the page opened from the contents, not to the start page, so the history
        // kept that click.
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Zurueck")), Qt::LeftButton);
        QCOMPARE(seitenName(f), QStringLiteral("003-Datenbanken.html"));
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        QCOMPARE(seitenName(f), QStringLiteral("001-Einleitung.html"));
    }

    void sucheHebtDieWoerterHervor()
    {
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        // Tab 2 holds the search.
        f->findChild<QTabWidget *>(QStringLiteral("Navigation"))->setCurrentIndex(2);
        QTest::keyClicks(f->findChild<QLineEdit *>(QStringLiteral("SuchText")), QStringLiteral("Semaphore"));
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("Suchen")), Qt::LeftButton);
        auto *ergebnis = f->findChild<QListView *>(QStringLiteral("SuchErgebnis"));
        QVERIFY(ergebnis->model()->rowCount() >= 1);
        // Hits are listed by page title, not by file name.
        QCOMPARE(ergebnis->model()->index(0, 0).data().toString(), QStringLiteral("Databases"));
        klicke(ergebnis, 0);
        QCOMPARE(seitenName(f), QStringLiteral("003-Datenbanken.html"));
        // The hits on the page are extra selections of the page view; at least two are expected.
        const auto markiert = f->Seite()->extraSelections();
        QVERIFY(markiert.size() >= 2);
        for (const auto &m : markiert)
            QCOMPARE(m.cursor.selectedText().toLower(), QStringLiteral("semaphore"));
        // Scrolled to that anchor so the screenshot shows that part of the page.
        f->Seite()->scrollToAnchor(QStringLiteral("geteilt"));
        bild(f, QStringLiteral("help-search"));

        // Another page shows no marks.
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        // Opening another page clears the selections.
        QVERIFY(f->Seite()->extraSelections().isEmpty());
    }

    // Pages the viewer would spend seconds or minutes on, and files outside
    // the help, are not shown: the viewer shows why in their place, and the
    // help's other pages still open.
    void seitenAusserhalbDerGrenzen_data()
    {
        // Each row gives the bytes of the test page and a sentence the refusal must hold; an empty
        // page marks the row that opens a file outside the help instead.
        QTest::addColumn<QByteArray>("seite");
        QTest::addColumn<QString>("grund");
        // 20,000 divisions never closed nest 20,000 deep, far past 100 elements.
        QTest::newRow("20,000 unclosed divisions")
            << QByteArray("<div>x").repeated(20000) << QStringLiteral("The page nests more than 100 elements.");
        // Each table opens in a cell of the one before, so twenty repeats nest tables 20 deep.
        QTest::newRow("tables 20 deep") << QByteArray("<table><tr><td>").repeated(20) + "x"
                                        << QStringLiteral("The page nests tables more than 4 deep.");
        // The line is 24 bytes, so 130,000 of them make 3,120,000 bytes, far past 256 KiB, which
        // is 262,144 bytes.
        QTest::newRow("3 MB of text") << QByteArray("<p>Words of a page.</p>\n").repeated(130000)
                                      << QStringLiteral("The page is larger than 256 KiB.");
        QTest::newRow("a file outside the help") << QByteArray() << QStringLiteral("The page is not part of the help:");
        // A blank after each < still has to count as a table: eight deep passes 4.
        QTest::newRow("tables 8 deep, a blank after each <")
            << QByteArray("< table>< tr>< td>").repeated(8) + "x" << QStringLiteral("The page nests tables more than 4 deep.");
        // A UTF-16 byte order mark, then the same three tags in 16-bit units, 30 bytes a group,
        // eight times; the nesting must be found in the decoded text, not in the raw bytes.
        QTest::newRow("tables 8 deep in UTF-16")
            << QByteArray("\xFF\xFE") + QByteArray("<\0t\0a\0b\0l\0e\0>\0<\0t\0r\0>\0<\0t\0d\0>\0", 30).repeated(8)
            << QStringLiteral("The page nests tables more than 4 deep.");
    }

    void seitenAusserhalbDerGrenzen()
    {
        QFETCH(QByteArray, seite);
        QFETCH(QString, grund);
        QTemporaryDir programm;
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        eintraege.append({QStringLiteral("001-Einleitung.html"),
                          TestVolume::Gepackt("<p>Start <a href=\"002-Seite.html\">page</a></p>", 1)});
        eintraege.append({QStringLiteral("002-Seite.html"), TestVolume::Gepackt(seite, 1)});
        QVERIFY(TestVolume::Schreibe(programm.filePath(QStringLiteral("Help.vv")), eintraege));
        // A file beside Help.vv but not inside it, used by the row with an empty page.
        const QString fremd = programm.filePath(QStringLiteral("fremd.html"));
        QVERIFY(TestFiles::write(fremd, "<p>Not part of the help</p>"));
        Paths::setApplicationFolder(programm.path());

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("Start")));
        // setSource is called directly, so the viewer's check runs on the load itself, with no
        // link or button involved.
        f->Seite()->setSource(seite.isEmpty() ? QUrl::fromLocalFile(fremd)
                                              : QUrl::fromLocalFile(UniHelpGlobals::UniHelp->SeitenPfad(
                                                  QStringLiteral("002-Seite.html"))));
        const QString text = f->Seite()->toPlainText();
        // Every refusal starts with the same heading in place of the page; a failure message shows
        // the first 200 characters.
        QVERIFY2(text.startsWith(QStringLiteral("This help page cannot be shown")), qPrintable(text.left(200)));
        QVERIFY2(text.contains(grund), qPrintable(text.left(200)));
        // Each run of non-word characters in the data tag becomes one hyphen, so "tables 20 deep"
        // gives the screenshot name help-refused-tables-20-deep.
        static const QRegularExpression zeichen(QStringLiteral("\\W+"));
        bild(f, QStringLiteral("help-refused-%1")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(zeichen, QStringLiteral("-"))));

        // The start page still opens after a refusal.
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("Start")));
    }

    // The pictures of a page are decoded only up to 128 MiB together: past
    // that the viewer decodes none and shows why in the page's place. 40
    // pictures of 4096 x 4096 would take 2.5 GiB.
    void bilderUeberDerGrenze()
    {
        QTemporaryDir programm;
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        QByteArray seite = "<p>Pictures</p>";
        // Each picture is TestVolume::PngKopf(4096, 4096) under its own name; at 4 bytes a pixel
        // one is 64 MiB, so the third already passes 128 MiB.
        for (int i = 0; i < 40; ++i) {
            const QString name = QStringLiteral("b%1.png").arg(i);
            seite += "<img src=\"" + name.toLatin1() + "\">";
            eintraege.append({name, TestVolume::Gepackt(TestVolume::PngKopf(4096, 4096), 1)});
        }
        eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt("<p>Start</p>", 1)});
        eintraege.append({QStringLiteral("002-Bilder.html"), TestVolume::Gepackt(seite, 1)});
        QVERIFY(TestVolume::Schreibe(programm.filePath(QStringLiteral("Help.vv")), eintraege));
        Paths::setApplicationFolder(programm.path());

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        // The refusal may come only once the pictures have been measured, so FRIST_VERIFY waits
        // for it until the deadline.
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("002-Bilder.html")));
        FRIST_VERIFY(f->Seite()->toPlainText().contains(
            QStringLiteral("The page's pictures take more than 128 MiB of memory when shown.")));
        QVERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("This help page cannot be shown")));
        bild(f, QStringLiteral("help-refused-pictures.png"));

        // The start page shows as before; the page of pictures is refused again.
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("Start")));
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Zurueck")), Qt::LeftButton);
        FRIST_VERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("This help page cannot be shown")));
    }

    // What the viewer refuses to load the page's document does not read by
    // itself: a picture or a style sheet outside the help, a picture in a
    // data: URL. A page named other than .html is read as HTML too, through
    // the same check.
    void nichtsAmPruefVorbei()
    {
        QTemporaryDir programm;
        QTemporaryDir aussen;
        // A red 20 x 10 picture, so a copy the document loaded would be recognised by that size.
        QImage rot(20, 10, QImage::Format_ARGB32);
        rot.fill(Qt::red);
        const QString bildAussen = aussen.filePath(QStringLiteral("b.png"));
        QVERIFY(rot.save(bildAussen));
        const QString stilAussen = aussen.filePath(QStringLiteral("s.css"));
        QVERIFY(TestFiles::write(stilAussen, "p { color: #ff0000; }"));
        QByteArray daten;
        {
            // The same picture as PNG bytes, for a data URL that needs no file.
            QBuffer puffer(&daten);
            QVERIFY(puffer.open(QIODevice::WriteOnly));
            QVERIFY(rot.save(&puffer, "PNG"));
        }
        const QByteArray datenUrl = "data:image/png;base64," + daten.toBase64();
        // The engine's image handler loads a picture it got nothing for by
        // the name the page gives, a path among them.
        const QByteArray seite = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\""
                                 + QUrl::fromLocalFile(stilAussen).toEncoded() + "\"></head><body><p>Text<img src=\""
                                 + QUrl::fromLocalFile(bildAussen).toEncoded() + "\"><img src=\"" + datenUrl
                                 + "\"><img src=\"" + bildAussen.toUtf8() + "\"><img src=\"//" + bildAussen.toUtf8()
                                 + "\"></p></body></html>";
        QList<QPair<QString, QByteArray>> eintraege = TestVolume::Rahmen();
        eintraege.append({QStringLiteral("001-Einleitung.html"), TestVolume::Gepackt("<p>Start</p>", 1)});
        eintraege.append({QStringLiteral("002-Seite.html"), TestVolume::Gepackt(seite, 1)});
        eintraege.append({QStringLiteral("003-Seite.md"), TestVolume::Gepackt("![a](b.png)\n", 300)});
        QVERIFY(TestVolume::Schreibe(programm.filePath(QStringLiteral("Help.vv")), eintraege));
        Paths::setApplicationFolder(programm.path());

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("002-Seite.html")));
        QTextDocument *doc = f->Seite()->document();
        QVERIFY(doc->toPlainText().startsWith(QStringLiteral("Text")));
        // Neither the outside file nor the data URL gives the document a picture of the red one's
        // size.
        for (const QUrl &url : {QUrl::fromLocalFile(bildAussen), QUrl(QString::fromLatin1(datenUrl))})
            QVERIFY(doc->resource(QTextDocument::ImageResource, url).value<QPixmap>().size() != rot.size());
        QTextCursor text(doc);
        // Position 1 lies after the first character, so the format read is that of the "T"; red
        // would mean the outside sheet was applied.
        text.setPosition(1);
        QVERIFY(text.charFormat().foreground().color() != QColor(Qt::red));
        // No red pixel in the grab, so neither the pictures nor the sheet reached the screen.
        QCOMPARE(punkteIn(f, QColor(Qt::red)), 0);

        // 300 pictures in Markdown: read as HTML, the page is one of text.
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("003-Seite.md")));
        // The text starts with the Markdown source itself, so no picture syntax was turned into
        // pictures.
        QVERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("![a](b.png)")));
    }

    // However a page asks for style sheets, the viewer's document loads at
    // most two: a <link> of any spelling the engine reads as one (a Kelvin
    // sign lowercases to "k"), an "@import" of the page or of a sheet, one
    // sheet under many names. Ten sheets asked for: two are applied, and the
    // page is refused once the engine is done with it; two are shown.
    void stilBlaetter_data()
    {
        QTest::addColumn<QByteArray>("kopf"); // the page's head
        QTest::addColumn<int>("angewandt");    // sheets applied (paragraphs red)
        // Whether the viewer replaces the page with a refusal after the engine built it.
        QTest::addColumn<bool>("abgelehnt");

        // Adds two rows for each spelling, with 2 and with 10 references. %1 becomes the index; %P
        // becomes i copies of "./", so the ten paths run from s0.css to nine "./" before s0.css.
        // Any row of 10 expects a refusal, since abgelehnt is anzahl > 2.
        const auto verweise = [](const char *name, const QByteArray &muster, int rot2, int rot10) {
            for (const int anzahl : {2, 10}) {
                QByteArray kopf;
                for (int i = 0; i < anzahl; ++i) {
                    QByteArray verweis = muster;
                    kopf += verweis.replace("%1", QByteArray::number(i)).replace("%P", QByteArray("./").repeated(i));
                }
                QTest::newRow(qPrintable(QStringLiteral("%1 x %2").arg(anzahl).arg(QLatin1String(name))))
                    << kopf << (anzahl == 2 ? rot2 : rot10) << (anzahl > 2);
            }
        };
        verweise("<link>", "<link type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<LINK> in capitals", "<LINK TYPE=\"text/css\" HREF=\"s%1.css\">", 2, 2);
        verweise("<lin&#8490;>", "<lin&#8490; type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<lin&#x212A;>", "<lin&#x212A; type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<LIN&#X212a;>", "<LIN&#X212a; type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<l&#105;nk>", "<l&#105;nk type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("< link>", "< link type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<line break link>", "<\r\n\tlink type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<'link'>", "<'link' type=\"text/css\" href=\"s%1.css\">", 2, 2);
        verweise("<link/>", "<link type=\"text/css\" href=\"s%1.css\"/>", 2, 2);
        verweise("type by reference", "<link type=\"te&#x78;t/css\" href=\"s%1.css\">", 2, 2);
        // The queries differ but name one sheet, so only paragraph 0 is red; ten requests are
        // still refused.
        verweise("one sheet by queries", "<link type=\"text/css\" href=\"s0.css?%1\">", 1, 1);
        verweise("one sheet by names", "<link type=\"text/css\" href=\"%Ps0.css\">", 1, 1);
        verweise("<style>@import", "<style>@import \"s%1.css\";</style>", 2, 2);
        verweise("<style>@IMPORT url()", "<style>@IMPORT url(s%1.css);</style>", 2, 2);
        verweise("<style>&#64;import", "<style>&#64;import 's%1.css';</style>", 2, 2);
        // Sheets that import the next: t8 imports t9; t0 imports t1, ...
        QTest::newRow("a sheet that imports one") << QByteArray("<link type=\"text/css\" href=\"t8.css\">") << 2
                                                  << false;
        // t0 starts the chain that runs to t9: only two sheets are applied, and the page is
        // refused.
        QTest::newRow("a sheet that imports one that imports ...")
            << QByteArray("<link type=\"text/css\" href=\"t0.css\">") << 2 << true;
        // The inline rule and the linked sheet colour paragraphs 0 and 1: two in all, and no
        // refusal.
        QTest::newRow("a <style> and a <link>")
            << QByteArray("<style>.k0 { color: #ff0000 }</style><link type=\"text/css\" href=\"s1.css\">") << 2
            << false;
    }

    void stilBlaetter()
    {
        QFETCH(QByteArray, kopf);
        QFETCH(int, angewandt);
        QFETCH(bool, abgelehnt);
        QByteArray koerper;
        QList<QPair<QString, QByteArray>> dateien;
        // Paragraph i has class ki and s<i>.css colours only ki, so the count of red paragraphs
        // tells how many sheets applied; t<i>.css has the same rule and, below 9, imports
        // t<i+1>.css.
        for (int i = 0; i < 10; ++i) {
            koerper += "<p class=\"k" + QByteArray::number(i) + "\">Paragraph " + QByteArray::number(i) + "</p>";
            const QByteArray regel = ".k" + QByteArray::number(i) + " { color: #ff0000 }\n";
            dateien.append({QStringLiteral("s%1.css").arg(i), regel});
            dateien.append({QStringLiteral("t%1.css").arg(i),
                            (i < 9 ? "@import \"t" + QByteArray::number(i + 1) + ".css\";\n" : QByteArray()) + regel});
        }
        QTemporaryDir programm;
        QVERIFY(volume(programm, "<html><head>" + kopf + "</head><body>" + koerper + "</body></html>", dateien));

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("002-Seite.html")));
        // As the engine built the page: the sheets it loaded.
        QVERIFY2(f->Seite()->toPlainText().contains(QStringLiteral("Paragraph 9")), qPrintable(f->Seite()->toPlainText()));
        QCOMPARE(roteAbsaetze(f->Seite()->document()), angewandt);
        // Delivers posted events, after which a refused page shows its explanation; FRIST_VERIFY
        // allows it more time.
        QCoreApplication::sendPostedEvents();
        if (abgelehnt) {
            FRIST_VERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("This help page cannot be shown")));
            QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("The page holds more than 2 style sheets.")));
        } else {
            // Not refused: the page stays as it is, its first line the first paragraph.
            QVERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("Paragraph 0")));
        }
    }

    // A picture is measured by what it decodes to: .ico files whose
    // directory says 16 x 16 but that hold 4096 x 4096 pixels each take
    // 64 MiB; the third passes the page's 128 MiB, and the page is refused.
    void bilderMitFalscherGroesse()
    {
        QTemporaryDir programm;
        // The directory says 16 x 16 while the PNG inside is 4096 x 4096; all three pictures use
        // the same bytes.
        const QByteArray ico = TestVolume::Ico(16, 16, TestVolume::Png(4096, 4096));
        QVERIFY(volume(programm, "<p>Pictures <img src=\"a.ico\"><img src=\"b.ico\"><img src=\"c.ico\"></p>",
                       {{QStringLiteral("a.ico"), ico}, {QStringLiteral("b.ico"), ico}, {QStringLiteral("c.ico"), ico}}));
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("002-Seite.html")));
        // Two such pictures make exactly 128 MiB; the third passes it.
        FRIST_VERIFY(f->Seite()->toPlainText().contains(
            QStringLiteral("The page's pictures take more than 128 MiB of memory when shown.")));
        QVERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("This help page cannot be shown")));
        bild(f, QStringLiteral("help-refused-ico"));
    }

    // A page within every bound shows its style sheets and its pictures, each
    // at the size it decodes to.
    void seiteInDenGrenzen()
    {
        QTemporaryDir programm;
        QImage gruen(120, 40, QImage::Format_RGB32);
        gruen.fill(QColor(0, 160, 0));
        // Six pictures in five formats: e.ico's directory says 16 x 16 but it decodes to 300 x
        // 100, and f.png alone takes 64 MiB, still within 128 MiB together.
        const QList<QPair<QString, QByteArray>> bilder = {
            {QStringLiteral("a.png"), TestVolume::Png(200, 60, QByteArray("\x00\x00\xFF\xFF", 4))},
            {QStringLiteral("b.gif"), TestVolume::Gif()},
            {QStringLiteral("c.jpg"), TestVolume::Datei(gruen, "JPEG")},
            {QStringLiteral("d.ico"), TestVolume::Ico(48, 48, TestVolume::Png(48, 48))},
            {QStringLiteral("e.ico"), TestVolume::Ico(16, 16, TestVolume::Png(300, 100))},
            {QStringLiteral("f.png"), TestVolume::Png(4096, 4096)}};
        // One sheet by <link> and one by @import inside <style>: two sheets, within the limit,
        // each turning one paragraph red.
        QByteArray seite = "<html><head><link type=\"text/css\" href=\"s.css\"><style>@import \"t.css\";</style></head>"
                           "<body><p class=\"a\">Red</p><p class=\"b\">Also red</p><p>";
        for (const auto &b : bilder)
            seite += "<img src=\"" + b.first.toLatin1() + "\">";
        seite += "</p></body></html>";
        QList<QPair<QString, QByteArray>> dateien = bilder;
        dateien.append({QStringLiteral("s.css"), ".a { color: #ff0000 }"});
        dateien.append({QStringLiteral("t.css"), ".b { color: #ff0000 }"});
        QVERIFY(volume(programm, seite, dateien));

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        // A larger window, so more of the page is in the viewport when it is grabbed.
        f->resize(900, 700);
        f->ZeigeSeite(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("002-Seite.html")));
        QCOMPARE(roteAbsaetze(f->Seite()->document()), 2);
        // Drawn: the pictures load as the page is laid out.
        QVERIFY(punkteIn(f, QColor(0, 0, 255)) > 0);
        // After posted events the page is still itself, not a refusal.
        QCoreApplication::sendPostedEvents();
        QVERIFY(f->Seite()->toPlainText().startsWith(QStringLiteral("Red")));
        // Listed in the order of bilder: e.ico is expected at 300 x 100, from what it holds, not
        // at the 16 x 16 of its directory.
        const QList<QSize> groessen = {{200, 60}, {16, 16}, {120, 40}, {48, 48}, {300, 100}, {4096, 4096}};
        const QString ordner = UniHelpGlobals::UniHelp->HelpFolder();
        for (int i = 0; i < bilder.size(); ++i) {
            // The document keys its pictures by their path in the unpacked help folder.
            const QUrl url = QUrl::fromLocalFile(ordner + QLatin1Char('/') + bilder.at(i).first);
            QCOMPARE(f->Seite()->document()->resource(QTextDocument::ImageResource, url).value<QPixmap>().size(),
                     groessen.at(i));
        }
        bild(f, QStringLiteral("help-pictures"));
    }

    void platzBleibtErhalten()
    {
        // The settings live in a local database in the member folder; the test creates the table
        // with the columns given here.
        QVERIFY(m_dir.isValid());
        GlobaleDaten::Datenbank = Database::createLocal(m_dir.filePath(QStringLiteral("platz.rsd")));
        QVERIFY(GlobaleDaten::Datenbank);
        QVERIFY(GlobaleDaten::Datenbank->exec(
            QStringLiteral("create table Voreinstellung (Feld varchar(255), Nummer integer, Wert varchar(255))")));
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        // Given as width, height, top and left, as GetHilfePositionen returns them below; so the
        // window is expected at x 90, y 120, 520 wide and 330 high.
        GlobaleDaten::VorEin->SetHilfePositionen(520, 330, 120, 90);

        UniHelpGlobals::LadePosition(); // as the start-up does
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QCOMPARE(f->geometry(), QRect(90, 120, 520, 330));

        // Closing has to write this new geometry back to the settings.
        f->setGeometry(30, 60, 480, 300);
        schliesseFenster();
        QVERIFY(!HilfeFenster::Offen());
        int breite = 0, hoehe = 0, oben = 0, links = 0;
        GlobaleDaten::VorEin->GetHilfePositionen(breite, hoehe, oben, links);
        // The stored values are put back in the order left, top, width, height to compare them as
        // a rectangle.
        QCOMPARE(QRect(links, oben, breite, hoehe), QRect(30, 60, 480, 300));

        // The next viewer opens at the stored place, without LadePosition being called again.
        Hilfe::Befehl();
        QVERIFY(HilfeFenster::Offen());
        QCOMPARE(HilfeFenster::Offen()->geometry(), QRect(30, 60, 480, 300));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test,
// with init before it and cleanup after it.
QTEST_MAIN(TestHilfeFenster)
#include "tst_hilfefenster.moc"
