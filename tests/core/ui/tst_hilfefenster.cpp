#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HauptMenue.h"
#include "core/ui/HilfeFenster.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "support/TestVolume.h"
#include "util/Fortschritt.h"
#include "util/Paths.h"

#include <QAction>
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

class ProtokollFortschritt : public Fortschritt::Anzeige
{
public:
    QStringList texte;
    void SetzeStart(const QString &text, int) override { texte << text; }
};

} // namespace

// The help viewer on the volume the build made.
class TestHilfeFenster : public QObject
{
    Q_OBJECT

private:
    ProtokollFortschritt m_fortschritt;
    QTemporaryDir m_dir;

    static void schliesseFenster()
    {
        if (HilfeFenster *f = HilfeFenster::Offen())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Under a real display, MV_SCREENSHOT_DIR receives pictures of the viewer.
    static void bild(HilfeFenster *f, const QString &name)
    {
        if (!qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            return;
        QTest::qWait(300);
        QVERIFY(f->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(name)));
    }

    static QString seitenName(HilfeFenster *f) { return QFileInfo(f->Seite()->source().toLocalFile()).fileName(); }

    static void klicke(QAbstractItemView *view, int zeile)
    {
        const QModelIndex i = view->model()->index(zeile, 0);
        QVERIFY(i.isValid());
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    }

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::HelpAvailable = true;
        Paths::setApplicationFolder(qEnvironmentVariable("MV_BIN_DIR"));
        m_fortschritt.texte.clear();
        Fortschritt::Installiere(&m_fortschritt);
    }

    void cleanup()
    {
        schliesseFenster();
        UniHelpGlobals::UniHelp.reset();
        Fortschritt::Installiere(nullptr);
        Paths::setApplicationFolder(QString());
        GlobaleDaten::Zuruecksetzen();
    }

    void oeffnetDieStartseite()
    {
        ScriptedPrompts prompts;
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Mac-Vosket Help"));
        QCOMPARE(seitenName(f), QStringLiteral("001-Einleitung.html"));
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("four stages")));
        QVERIFY(f->findChild<QTreeView *>(QStringLiteral("Inhalt"))->model()->rowCount() >= 5);
        QVERIFY(f->findChild<QListView *>(QStringLiteral("IndexListe"))->model()->rowCount() >= 20);
        QVERIFY(f->findChild<QLineEdit *>(QStringLiteral("SuchText")));
        QCOMPARE(m_fortschritt.texte, QStringList{QStringLiteral("Initilize Help...")});
        QVERIFY(prompts.asked().isEmpty());

        f->findChild<QTreeView *>(QStringLiteral("Inhalt"))->expandAll();
        bild(f, QStringLiteral("help.png"));

        // A second command opens the start page again, without unpacking anew.
        const QString ordner = UniHelpGlobals::UniHelp->HelpFolder();
        f->Seite()->setSource(QUrl::fromLocalFile(UniHelpGlobals::UniHelp->SeitenPfad(QStringLiteral("009-Drucken.html"))));
        Hilfe::Befehl();
        QCOMPARE(HilfeFenster::Offen(), f);
        QCOMPARE(seitenName(f), QStringLiteral("001-Einleitung.html"));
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
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        Hilfe::Befehl();
        QPointer<HilfeFenster> f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), f.data());
        schliesseFenster();
        QVERIFY(!f);
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        dialog.close();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        Hilfe::Befehl();
        QVERIFY(HilfeFenster::Offen());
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
        MenueLeiste *leiste = HauptMenue::LeisteVon(f);
        QVERIFY(leiste);
        QAction *quit = leiste->Item(Befehl::AblageBeenden);
        QVERIFY(leiste->findChild<QMenu *>(QStringLiteral("AblageMenu"))->actions().contains(quit));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f, Frist::Ms()));

        QSignalSpy beenden(quit, &QAction::triggered);
        QTest::keyClick(f->Seite(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(beenden.count(), 1);

        QPointer<HilfeFenster> fenster(f);
        QTest::keyClick(f->Seite(), Qt::Key_W, Qt::ControlModifier);
        // The command runs once the key event has been handled.
        FRIST_VERIFY(!fenster || !fenster->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!HilfeFenster::Offen());
    }

    void ohneHilfeGeschiehtNichts()
    {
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
        klicke(inhalt, 2);
        QCOMPARE(seitenName(f), QStringLiteral("003-Datenbanken.html"));

        f->findChild<QTabWidget *>(QStringLiteral("Navigation"))->setCurrentIndex(1);
        auto *feld = f->findChild<QLineEdit *>(QStringLiteral("IndexFeld"));
        auto *liste = f->findChild<QListView *>(QStringLiteral("IndexListe"));
        QTest::keyClicks(feld, QStringLiteral("umtrax"));
        QCOMPARE(liste->model()->rowCount(), 1);
        QTest::keyClick(feld, Qt::Key_Return);
        QCOMPARE(seitenName(f), QStringLiteral("013-Konverter.html"));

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
        f->findChild<QTabWidget *>(QStringLiteral("Navigation"))->setCurrentIndex(2);
        QTest::keyClicks(f->findChild<QLineEdit *>(QStringLiteral("SuchText")), QStringLiteral("Semaphore"));
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("Suchen")), Qt::LeftButton);
        auto *ergebnis = f->findChild<QListView *>(QStringLiteral("SuchErgebnis"));
        QVERIFY(ergebnis->model()->rowCount() >= 1);
        QCOMPARE(ergebnis->model()->index(0, 0).data().toString(), QStringLiteral("Databases"));
        klicke(ergebnis, 0);
        QCOMPARE(seitenName(f), QStringLiteral("003-Datenbanken.html"));
        const auto markiert = f->Seite()->extraSelections();
        QVERIFY(markiert.size() >= 2);
        for (const auto &m : markiert)
            QCOMPARE(m.cursor.selectedText().toLower(), QStringLiteral("semaphore"));
        f->Seite()->scrollToAnchor(QStringLiteral("geteilt"));
        bild(f, QStringLiteral("help-search.png"));

        // Another page shows no marks.
        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        QVERIFY(f->Seite()->extraSelections().isEmpty());
    }

    // Pages the viewer would spend seconds or minutes on, and files outside
    // the help, are not shown: the viewer shows why in their place, and the
    // help's other pages still open.
    void seitenAusserhalbDerGrenzen_data()
    {
        QTest::addColumn<QByteArray>("seite");
        QTest::addColumn<QString>("grund");
        QTest::newRow("20,000 unclosed divisions")
            << QByteArray("<div>x").repeated(20000) << QStringLiteral("The page nests more than 100 elements.");
        QTest::newRow("tables 20 deep") << QByteArray("<table><tr><td>").repeated(20) + "x"
                                        << QStringLiteral("The page nests tables more than 4 deep.");
        QTest::newRow("3 MB of text") << QByteArray("<p>Words of a page.</p>\n").repeated(130000)
                                      << QStringLiteral("The page is larger than 256 KiB.");
        QTest::newRow("a file outside the help") << QByteArray() << QStringLiteral("The page is not part of the help:");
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
        const QString fremd = programm.filePath(QStringLiteral("fremd.html"));
        QVERIFY(TestFiles::write(fremd, "<p>Not part of the help</p>"));
        Paths::setApplicationFolder(programm.path());

        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("Start")));
        f->Seite()->setSource(seite.isEmpty() ? QUrl::fromLocalFile(fremd)
                                              : QUrl::fromLocalFile(UniHelpGlobals::UniHelp->SeitenPfad(
                                                  QStringLiteral("002-Seite.html"))));
        const QString text = f->Seite()->toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("This help page cannot be shown")), qPrintable(text.left(200)));
        QVERIFY2(text.contains(grund), qPrintable(text.left(200)));
        static const QRegularExpression zeichen(QStringLiteral("\\W+"));
        bild(f, QStringLiteral("help-refused-%1.png")
                    .arg(QString::fromLatin1(QTest::currentDataTag()).replace(zeichen, QStringLiteral("-"))));

        QTest::mouseClick(f->findChild<QToolButton *>(QStringLiteral("Startseite")), Qt::LeftButton);
        QVERIFY(f->Seite()->toPlainText().contains(QStringLiteral("Start")));
    }

    void platzBleibtErhalten()
    {
        QVERIFY(m_dir.isValid());
        GlobaleDaten::Datenbank = Database::createLocal(m_dir.filePath(QStringLiteral("platz.rsd")));
        QVERIFY(GlobaleDaten::Datenbank);
        QVERIFY(GlobaleDaten::Datenbank->exec(
            QStringLiteral("create table Voreinstellung (Feld varchar(255), Nummer integer, Wert varchar(255))")));
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        GlobaleDaten::VorEin->SetHilfePositionen(520, 330, 120, 90);

        UniHelpGlobals::LadePosition(); // as the start-up does
        Hilfe::Befehl();
        HilfeFenster *f = HilfeFenster::Offen();
        QVERIFY(f);
        QCOMPARE(f->geometry(), QRect(90, 120, 520, 330));

        f->setGeometry(30, 60, 480, 300);
        schliesseFenster();
        QVERIFY(!HilfeFenster::Offen());
        int breite = 0, hoehe = 0, oben = 0, links = 0;
        GlobaleDaten::VorEin->GetHilfePositionen(breite, hoehe, oben, links);
        QCOMPARE(QRect(links, oben, breite, hoehe), QRect(30, 60, 480, 300));

        Hilfe::Befehl();
        QVERIFY(HilfeFenster::Offen());
        QCOMPARE(HilfeFenster::Offen()->geometry(), QRect(30, 60, 480, 300));
    }
};

QTEST_MAIN(TestHilfeFenster)
#include "tst_hilfefenster.moc"
