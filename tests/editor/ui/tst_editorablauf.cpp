/*
 * Drives the item editor from end to end against a local database in a temporary directory, with
 * every dialog answered through ScriptedPrompts and every URL open caught in m_geoeffnet. The
 * slots run in declaration order and share one editor window: einfuegen opens it for a new item,
 * dokumente adds documents to that same window, speichern stores and closes it, and
 * aendernUndBlaettern inserts two more items and steps through all three. AlleItems serves as the
 * editor's main list by reading the Projekte table on each call, so stepping follows exactly what
 * is stored. Bild keeps a screenshot at each stage.
 */
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/Anbindung.h"
#include "editor/Blaettern.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/Bildschirmfoto.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "util/StringUtils.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Every item in ID order, as an unfiltered main list shows them.
class AlleItems : public Hauptliste
{
public:
    // Queries the table anew on every call, so GetListAnzahl and GetID always see rows stored a
    // moment ago; row n maps to the n-th ID in ascending order.
    QStringList ids() const
    {
        QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select ID from Projekte order by ID"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int GetListAnzahl() const override { return int(ids().size()); }
    // QStringList::value gives an empty string for a row outside the list rather than failing.
    QString GetID(int zeile) const override { return ids().value(zeile); }
};

// With MV_SCREENS set (under xvfb-run with QT_QPA_PLATFORM=xcb), the screen
// tool keeps the screen as <name>.png, cut to what the windows cover
// (support/Bildschirmfoto.h).
void Bild(const QString &name)
{
    QString fehler;
    // A failed screenshot ends only Bild, not the calling test; QTest still records the failure,
    // and the caller goes on with its next step.
    QVERIFY2(Bildschirmfoto::Nimm(name, Bildschirmfoto::Fensterbereich(), &fehler), qPrintable(fehler));
}

// Shows the program's dialog as the user sees it (modally), and keeps its
// screenshot when a name is given.
void Zeige(QDialog &dialog, const QString &name = QString())
{
    dialog.show();
    // Waits, bounded by Frist::Ms(), until the window is exposed, so a screenshot taken next shows
    // the drawn dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, Frist::Ms()));
    if (!name.isEmpty())
        Bild(name);
}

} // namespace

// The item editor from end to end with the program's own dialogs, played
// through the prompts seam: insert with the filters preset, dates, calendar,
// every kind of document, storing, change mode and stepping with the
// question. Writes screenshots when asked to (each dialog of the program is
// shown for its screenshot).
class TestEditorAblauf : public QObject
{
    Q_OBJECT

private:
    // Holds Projects.rsd and the empty file that dokumente adds as a document; QTemporaryDir
    // removes both when the test object goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    AlleItems m_liste;
    // Every URL the program asks to open, in order; the hook returns true, so the program treats
    // each open as having succeeded.
    QList<QUrl> m_geoeffnet;

    // Finds a named child of the editor window that is open now; Vorhanden() is used unchecked, so
    // a window must be open. A missing control ends the whole run with qFatal, not just the
    // current test.
    template <class T>
    static T *c(const char *name)
    {
        T *k = ProjektBearbeiten::Vorhanden()->findChild<T *>(QLatin1String(name));
        if (!k)
            qFatal("no control %s", name);
        return k;
    }

    static void klick(const char *name) { c<QPushButton>(name)->click(); }

private Q_SLOTS:
    void initTestCase()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        GlobaleDaten::FensterStatusSpeichern = true;
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        // The database file lives in m_dir, so each run starts from an empty database.
        GlobaleDaten::Datenbank = Database::createLocal(m_dir.filePath(QStringLiteral("Projects.rsd")));
        QVERIFY(GlobaleDaten::Datenbank);
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        // Builds the schema; the date format and the creator names for rows 1, 2 and 4 are set
        // only afterwards and committed together.
        QVERIFY(DBAnlegen::MitDatenbank(*GlobaleDaten::Datenbank));
        GlobaleDaten::VorEin->SetDatumFormat(0);
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna Arm"));
        GlobaleDaten::VorEin->SetErstellerText(2, QStringLiteral("Bert Baum"));
        GlobaleDaten::VorEin->SetErstellerText(4, QStringLiteral("Dora Dach"));
        QVERIFY(GlobaleDaten::Datenbank->commit());
        m_prompts = std::make_unique<ScriptedPrompts>();
        // Replaces the URL service for the whole run; cleanupTestCase puts the standard services
        // back.
        Anbindung::Dienste().OeffneUrl = [this](const QUrl &u) {
            m_geoeffnet << u;
            return true;
        };
        // Gives the editor m_liste for its back and forward stepping; it is cleared again in
        // cleanupTestCase before the list object goes away.
        ProjektBearbeiten::SetzeHauptliste(&m_liste);
        Projekte::Instanz()->move(20, 20);
    }

    void cleanupTestCase()
    {
        if (ProjektBearbeiten *f = ProjektBearbeiten::Vorhanden())
            f->close();
        ProjektBearbeiten::SetzeHauptliste(nullptr);
        GlobaleDaten::AutoBeenden = false;
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
        // Destroys the closed windows now, before the prompts object is reset and the globals are
        // cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Taken before m_prompts is reset, and compared only at the end, so the services and
        // globals are restored even when unexpected dialogs came.
        const QStringList unerwartet = m_prompts->unexpected();
        m_prompts.reset();
        Anbindung::Dienste() = Anbindung::Standard();
        GlobaleDaten::Zuruecksetzen();
        QCOMPARE(unerwartet, QStringList());
    }

    // Every dialog a step scripted came.
    void cleanup() { QCOMPARE(m_prompts->pendingAnswers(), 0); }

    void einfuegen()
    {
        // What the main window's Insert hands over: filter rows 2, 3, 1 of
        // the first three category levels and type row 2.
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->hide();
        // Set while the window is hidden; the checks below expect pop-up index one below the
        // filter row: row 2 gives index 1, row 3 gives index 2.
        f->SetzeEinfuegen(2, 3, 1, 0, 0, 2);
        f->show();
        f->move(120, 90);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(f, Frist::Ms()));
        QCOMPARE(c<QComboBox>("Art")->currentText(), QStringLiteral("Function"));
        QCOMPARE(c<TagPopup>("Kategorie1")->currentIndex(), 1);
        QCOMPARE(c<TagPopup>("Kategorie2")->currentIndex(), 2);
        QCOMPARE(c<QLabel>("Erstellt")->text(), StringUtils::Date2Text(QDateTime::currentDateTime()));
        Bild(QStringLiteral("01-insert"));

        // "Change" at the end of a category pop-up opens the category editor;
        // the level then shows the row it showed before.
        TagPopup *ebene1 = c<TagPopup>("Kategorie1");
        bool editor = false;
        // The handler rejects the category editor, and its false is the scripted result of that
        // dialog.
        m_prompts->answerDialog(QStringLiteral("KategorienBearbeiten"), [&editor](QDialog &k) {
            editor = true;
            Zeige(k, QStringLiteral("01b-edit-categories"));
            k.reject();
            return false;
        });
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand with the
        // index of the last entry, "Change".
        ebene1->setCurrentIndex(ebene1->count() - 1);
        Q_EMIT ebene1->activated(ebene1->count() - 1);
        QVERIFY(editor);
        QCOMPARE(ebene1->currentIndex(), 1);

        QTest::keyClicks(c<QLineEdit>("Titel"), QStringLiteral("Export drops the last row"));
        QTest::keyClicks(c<QPlainTextEdit>("Text"), QStringLiteral("With 1001 rows the delimited export ends after row 1000."));
        c<TagPopup>("Ersteller")->setCurrentIndex(2);
        Q_EMIT c<TagPopup>("Ersteller")->activated(2);
        QLineEdit *getestet = c<QLineEdit>("Getestet");
        // 31 February does not exist: OK is disabled and the field turns HellRot.
        QTest::keyClicks(getestet, QStringLiteral("31.02.2009"));
        QVERIFY(!c<QPushButton>("OK")->isEnabled());
        QCOMPARE(getestet->palette().color(QPalette::Base), GlobaleDaten::HellRot);
        Bild(QStringLiteral("02-bad-date"));

        getestet->clear();
        // "14.3." is completed on focus out with the current year, giving "14.03.YYYY", and the
        // same date also fills Dokumentiert and Implementiert; the focus-out event is sent
        // directly so no real focus change is needed.
        QTest::keyClicks(getestet, QStringLiteral("14.3."));
        QFocusEvent aus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(getestet, &aus);
        const QString tag = QStringLiteral("14.03.") + QString::number(QDate::currentDate().year());
        QCOMPARE(getestet->text(), tag);
        QCOMPARE(c<QLineEdit>("Dokumentiert")->text(), tag);
        QCOMPARE(c<QLineEdit>("Implementiert")->text(), tag);
        QVERIFY(c<QPushButton>("OK")->isEnabled());
        Bild(QStringLiteral("03-tested-fills"));

        c<QLineEdit>("Implementiert")->clear();
        // The calendar's OK takes the date it shows; the test only checks that the emptied field
        // gets some date back.
        m_prompts->answerDialog(QStringLiteral("KalenderPopUp"), [](QDialog &k) {
            Zeige(k, QStringLiteral("04-calendar"));
            k.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        c<QToolButton>("ImplementiertKalender")->click();
        QVERIFY(!c<QLineEdit>("Implementiert")->text().isEmpty());
    }

    // Carries on with the window einfuegen left open. Five documents arrive by five routes (URL
    // dialog, notice dialog, file chooser, drop, direct EinfuegeURL) and show up as list rows 0 to
    // 4 in that order.
    void dokumente()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Vorhanden();
        QVERIFY(f);
        c<QTabWidget>("HauptPanel")->setCurrentIndex(1);
        DokuControl *doku = f->Dokumente();
        dclistbox *liste = doku->HauptListe();

        m_prompts->answerDialog(QStringLiteral("URLEingabe"), [](QDialog &d) {
            Zeige(d);
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("URL")),
                             QStringLiteral("https://bugs.example.org/show?id=4711"));
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("Text")), QStringLiteral("The report"));
            Bild(QStringLiteral("05-url-dialog"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        klick("UrlEinfuegen");
        m_prompts->answerDialog(QStringLiteral("NotizBearbeiten"), [](QDialog &d) {
            Zeige(d);
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("Titel")), QStringLiteral("Call"));
            d.findChild<QPlainTextEdit *>(QStringLiteral("Text"))
                ->setPlainText(QStringLiteral("Customer called on Monday.\nWants a fix before the release."));
            Bild(QStringLiteral("06-notice-dialog"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        klick("NotizEinfuegen");
        const QString datei = m_dir.filePath(QStringLiteral("Export sample.txt"));
        QFile ff(datei);
        QVERIFY(ff.open(QIODevice::WriteOnly));
        ff.close();
        m_prompts->answerOpenFile(datei);
        klick("DateiEinfuegen");
        // A text dropped onto the list becomes a notice.
        QMimeData daten;
        daten.setText(QStringLiteral("Dropped text\nof two lines"));
        const QPoint mitte = liste->viewport()->rect().center();
        // The enter event comes first, as in a real drag, so the list has seen the drag before the
        // drop.
        QDragEnterEvent hinein(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(liste->viewport(), &hinein);
        QDropEvent ablage(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(liste->viewport(), &ablage);
        doku->EinfuegeURL(QStringLiteral("Share"), QStringLiteral("Team folder"), QStringLiteral("smb://server/share"));
        QCOMPARE(liste->ListCount(), 5);
        QCOMPARE(liste->Cell(0, 0), QStringLiteral("URL"));
        // A URL entered with a title in the dialog still shows its host in column 1, and the
        // notice row shows its text in column 2 with the line break removed.
        QCOMPARE(liste->Cell(0, 1), QStringLiteral("bugs.example.org"));
        QCOMPARE(liste->Cell(1, 2), QStringLiteral("Customer called on Monday.Wants a fix before the release."));
        QCOMPARE(liste->Cell(2, 0), QStringLiteral("File"));
        // The dropped text becomes a notice whose title is the text without its line break, cut
        // short.
        QCOMPARE(liste->Cell(3, 1), QStringLiteral("Dropped textof two "));

        // Edited in place.
        const QModelIndex zelle = liste->model()->index(2, 1);
        liste->setCurrentIndex(zelle);
        liste->edit(zelle);
        // The cell editor is left open; speichern later finds "Sample export" stored, so the open
        // edit is taken over when the item is stored.
        auto *editor = qobject_cast<QLineEdit *>(liste->indexWidget(zelle));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Sample export"));
        Bild(QStringLiteral("07-documents-edit-in-place"));

        // Opened.
        liste->SetListIndex(0);
        klick("Oeffnen");
        QCOMPARE(m_geoeffnet.last(), QUrl(QStringLiteral("https://bugs.example.org/show?id=4711")));
        liste->SetListIndex(2);
        klick("Oeffnen");
        QCOMPARE(m_geoeffnet.last(), QUrl::fromLocalFile(datei));
        // Only the smb URL in row 4 is preceded by a caution question; rows 0 and 2 open without
        // one, since any unscripted dialog would show up in unexpected().
        m_prompts->answerCaution(true);
        liste->SetListIndex(4);
        klick("Oeffnen");
        QCOMPARE(m_geoeffnet.last(), QUrl(QStringLiteral("smb://server/share")));
        m_prompts->answerDialog(QStringLiteral("NotizBearbeiten"), [](QDialog &d) {
            Zeige(d, QStringLiteral("09-notice-open"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        liste->SetListIndex(1);
        // A double click on the notice row opens the notice dialog instead of calling the URL
        // service.
        Q_EMIT liste->DoubleClick();

        // Deleted.
        m_prompts->answerDelete(true);
        liste->SetListIndex(3);
        klick("Loeschen");
        QCOMPARE(liste->ListCount(), 4);
        Bild(QStringLiteral("11-documents"));
    }

    void speichern()
    {
        // Read before OK, since the window is gone afterwards.
        const QString id = ProjektBearbeiten::Vorhanden()->ProjektID();
        klick("OK");
        // The window is deleted later; flushing deferred deletes makes Vorhanden() return null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ProjektBearbeiten::Vorhanden());
        QCOMPARE(m_liste.ids(), QStringList{id});
        QSqlQuery q = GlobaleDaten::Datenbank->select(
            QStringLiteral("select Titel from Dokumente where MotherID = ? order by ID"), {id});
        QStringList titel;
        while (q.next())
            titel << q.value(0).toString();
        // Ordered by ID, the stored titles follow insertion order, with the edited title and
        // without the deleted notice.
        QCOMPARE(titel, (QStringList{"bugs.example.org", "Call", "Sample export", "Share"}));
        Projekte::Vorhanden()->Aktualisiere();
        Bild(QStringLiteral("12-stored"));
    }

    // Each loop pass inserts an item with only a title and type row 1 and stores it with OK, with
    // no question asked. Stepping forward from the first item with a changed title asks "Save the
    // modifications?"; yes stores the first item before the second is loaded. Back is disabled
    // only at the first row.
    void aendernUndBlaettern()
    {
        // Two more items to step through.
        for (const char *titel : {"Print preview is empty", "Import skips quoted fields"}) {
            ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
            f->SetzeEinfuegen(0, 0, 0, 0, 0, 1);
            c<QLineEdit>("Titel")->setText(QLatin1String(titel));
            klick("OK");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const QStringList ids = m_liste.ids();
        QCOMPARE(ids.size(), 3);

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->hide();
        f->SetzeAendern(ids.at(0), 0);
        f->show();
        f->move(120, 90);
        QVERIFY(QTest::qWaitForWindowExposed(f, Frist::Ms()));
        QCOMPARE(f->windowTitle(), QStringLiteral("Change Project"));
        QCOMPARE(c<QLineEdit>("Titel")->text(), QStringLiteral("Export drops the last row"));
        QVERIFY(!c<QToolButton>("RueckButton")->isEnabled());
        QVERIFY(c<QToolButton>("VorButton")->isEnabled());
        Bild(QStringLiteral("13-change"));

        c<QLineEdit>("Titel")->setText(QStringLiteral("Export drops the last row of long lists"));
        m_prompts->answerCaution(true);
        QTest::keyClick(c<QLineEdit>("Titel"), Qt::Key_PageDown);
        QCOMPARE(m_prompts->asked().last().kind, QStringLiteral("caution"));
        QCOMPARE(m_prompts->asked().last().text, QStringLiteral("Save the modifications?"));
        QCOMPARE(f->ProjektID(), ids.at(1));
        QCOMPARE(c<QLineEdit>("Titel")->text(), QStringLiteral("Print preview is empty"));
        QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select Titel from Projekte where ID = ?"),
                                                      {ids.at(0)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Export drops the last row of long lists"));
        QVERIFY(c<QToolButton>("RueckButton")->isEnabled());
        Bild(QStringLiteral("15-stepped"));
        // The second item is untouched after the step, so Abbrechen closes without a question; any
        // question would be reported as unexpected.
        klick("Abbrechen");
    }
};

QTEST_MAIN(TestEditorAblauf)
#include "tst_editorablauf.moc"
