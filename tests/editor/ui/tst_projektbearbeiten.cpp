/*
 * Tests the edit window for project items in insert mode and change mode, on a test database
 * rebuilt in a temporary directory before every test, with the clock fixed to 12 December 2026.
 * Each test gets the window from ProjektBearbeiten::Instanz and sets it up with SetzeEinfuegen or
 * SetzeAendern. It finds the controls by object name and drives them, then presses OK or Cancel
 * and runs deferred deletes so that a closed window is gone. It then checks the stored rows
 * through Anzahl, Wert and spalte, and checks the questions and messages that ScriptedPrompts
 * recorded. Writes by another user go through ZweiterNutzer on a second connection, after this
 * connection has committed. cleanup closes the window, flushes deletes, fails the test on any
 * unscripted prompt, and then resets the clock and the global state.
 */
#include "ProjektTestDaten.h"
#include "core/ui/HauptMenue.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"
#include "util/StringUtils.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace EditorTestDb;

// The edit window in insert and change mode, on a local file and (as
// tst_projektbearbeiten_server) on the server. Today is 12 December 2026.
class TestProjektBearbeiten : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run; init passes its path to ProjektTestDaten::Starte before
    // every test, so each test starts from freshly built data.
    QTemporaryDir m_dir;
    // Rebuilt in every init and dropped in cleanup. Tests script answers on it (answerDialog,
    // answerCaution, answerDelete) before the action that prompts, and read back asked() and
    // messages(); any prompt without a script ends up in unexpected().
    std::unique_ptr<ScriptedPrompts> m_prompts;

    // The fixed "now" that init installs with Clock::setNow; every expected "12.12.2026" and each
    // offset such as addDays(-10) giving "02.12.2026" is derived from it.
    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    // Null once the window has closed and its deferred delete has run, which is how the tests
    // check that OK or Cancel ended the window.
    static ProjektBearbeiten *fenster() { return ProjektBearbeiten::Vorhanden(); }
    // Looks up a child control of the open window by object name and type; a missing control stops
    // the run with its name rather than failing later on a null pointer. Precondition: an edit
    // window exists.
    template <class T>
    static T *c(const char *name)
    {
        T *k = fenster()->findChild<T *>(QLatin1String(name));
        if (!k)
            qFatal("no control %s", name);
        return k;
    }
    static QLineEdit *feld(const char *name) { return c<QLineEdit>(name); }
    // The category pop-ups are named Kategorie1 to Kategorie5, level 1 being the top; the
    // temporary byte array lives until c returns.
    static TagPopup *kategorie(int ebene) { return c<TagPopup>(QStringLiteral("Kategorie%1").arg(ebene).toLatin1()); }

    // setCurrentIndex alone does not emit activated, which is what a user's pick emits; emitting
    // it by hand makes the window react as to a choice in the open list, for instance by opening
    // the dialog behind a "Change" row. Choosing by program alone opens nothing (see
    // kategorienBearbeitenUeberChange).
    static void waehle(QComboBox *p, int index)
    {
        p->setCurrentIndex(index);
        Q_EMIT p->activated(index);
    }

    // A focus-out sent straight to the field runs its leave handling (completing the date and
    // filling the earlier date fields) without moving the real focus or needing a shown window.
    static void verlasse(QLineEdit *f)
    {
        QFocusEvent aus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f, &aus);
    }

    // The field's background colour, compared with GlobaleDaten::HellRot for an unreadable date
    // and GlobaleDaten::Weiss otherwise.
    static QColor grund(QWidget *w) { return w->palette().color(QPalette::Base); }

    // Runs pending deferred deletes, so that a window that closed itself is destroyed and
    // fenster() returns null before the checks.
    static void warte()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads one column of the item with this ID as text; the column name is put into the SQL with
    // arg because it cannot be a bound parameter, while the ID is bound. Text lets
    // aendernSpeichert compare the stored created value exactly as written.
    QString spalte(const QString &name, const QString &id)
    {
        return Wert(QStringLiteral("select %1 from Projekte where ID = ?").arg(name), {id}).toString();
    }

private Q_SLOTS:
    // Order: the data is built and committed first, so that no write is pending when a test
    // starts; then the clock is fixed and a fresh prompt script is made.
    void init()
    {
        const QString fehler = ProjektTestDaten::Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QVERIFY(Db().commit());
        Clock::setNow(jetzt());
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    // The window is closed and its deferred delete run while m_prompts still exists, so that any
    // prompt raised while it closes is recorded and counted as unexpected; the clock and the
    // global state are reset only after that.
    void cleanup()
    {
        if (fenster())
            fenster()->close();
        warte();
        QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
    }

    // Insert mode with every filter row 0: SetzeEinfuegen prepares the window without showing it,
    // and each category level takes its first entry down to the level that has none.
    void einfuegenOhneFilter()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        QVERIFY(f->isHidden());
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        QVERIFY(f->isHidden());
        QCOMPARE(f->windowTitle(), QStringLiteral("Insert Project"));
        QCOMPARE(f->FensterKey(), QStringLiteral("ProjektEinfuegen"));
        // The window key counts as open from setup on; a store clears it (see einfuegenSpeichert).
        QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektEinfuegen")));
        QCOMPARE(c<QPushButton>("OK")->text(), QStringLiteral("Insert"));
        QVERIFY(c<QPushButton>("OK")->isEnabled());
        // Back and forward are hidden in insert mode; change mode shows VorButton (see
        // aendernLaedt).
        QVERIFY(c<QToolButton>("RueckButton")->isHidden());
        QVERIFY(c<QToolButton>("VorButton")->isHidden());
        QCOMPARE(kategorie(1)->currentText(), QStringLiteral("Alpha"));
        QCOMPARE(kategorie(2)->currentText(), QStringLiteral("A1"));
        QCOMPARE(kategorie(3)->currentText(), QStringLiteral("A1x"));
        QCOMPARE(kategorie(4)->count(), 0);
        QVERIFY(!kategorie(4)->isEnabled());
        QCOMPARE(c<QComboBox>("Art")->currentText(), QStringLiteral("Error"));
        // No creator is selected, and Felder reports this as creator 0, the value checked at the
        // end.
        QCOMPARE(c<TagPopup>("Ersteller")->currentIndex(), -1);
        QCOMPARE(c<QLabel>("Erstellt")->text(), QStringLiteral("12.12.2026"));
        for (const char *n : {"Implementiert", "Dokumentiert", "Getestet", "Titel"})
            QVERIFY(feld(n)->text().isEmpty());
        QCOMPARE(f->Dokumente()->HauptListe()->ListCount(), 0);
        // The new item's ID is made at setup, and the document list is filed under it at once, so
        // that notes added before the store belong to the new item.
        QVERIFY(!f->ProjektID().isEmpty());
        QCOMPARE(f->Dokumente()->MotherID(), f->ProjektID());
        QCOMPARE(f->Felder().ersteller, 0);
    }

    void einfuegenMitFiltern()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        // The main window's filter rows: row n stands for row n - 1 here.
        f->SetzeEinfuegen(2, 1, 2, 0, 0, 2);
        // Worked example of the rule above: on level 1 Alpha is row 0 and Beta row 1, so filter
        // row 2 picks Beta; level 2's filter 1 picks row 0, B1; level 3's filter 2 picks row 1,
        // B1y. Filter 0 takes the first entry, as in einfuegenOhneFilter.
        QCOMPARE(kategorie(1)->currentText(), QStringLiteral("Beta"));
        QCOMPARE(kategorie(2)->currentText(), QStringLiteral("B1"));
        QCOMPARE(kategorie(3)->currentText(), QStringLiteral("B1y"));
        QCOMPARE(c<QComboBox>("Art")->currentText(), QStringLiteral("Function"));
        // Felder gives each level's category by its Nummer code (Beta n2, B1 n21, B1y n212), with
        // empty strings for levels 4 and 5, and the type as its row code: Function is 2.
        const ProjektFelder werte = f->Felder();
        QCOMPARE(werte.kategorie, (std::array<QString, 5>{"n2", "n21", "n212", "", ""}));
        QCOMPARE(werte.art, 2);
    }

    void kaskadeBehaeltPositionen()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(1, 2, 0, 0, 0, 0);
        // Filter row 2 on level 2 is row 1, A2, which is the position the next step keeps.
        QCOMPARE(kategorie(2)->currentText(), QStringLiteral("A2"));
        // Another category on level 1: level 2 keeps its position when the
        // new list is long enough, else takes its first row.
        waehle(kategorie(1), 1);
        // Beta's level 2 list is B1 followed by a separator, so the kept position 1 lands on the
        // separator: no category, and level 3 stays empty.
        QCOMPARE(kategorie(2)->currentIndex(), 1); // the separator below "B1"
        QCOMPARE(f->Felder().kategorie[1], QString());
        QCOMPARE(kategorie(3)->count(), 0);
        waehle(kategorie(1), 2); // "Gamma" has no children
        QCOMPARE(kategorie(2)->count(), 0);
        QVERIFY(!kategorie(2)->isEnabled());
        QCOMPARE(f->Felder().kategorie, (std::array<QString, 5>{"n3", "", "", "", ""}));
    }

    // Choosing the last row of level 1, "Change", opens the category editor; when the editor is
    // cancelled, the pop-up goes back to Beta and the fields still hold n2.
    void kategorienBearbeitenUeberChange()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(2, 0, 0, 0, 0, 0);
        bool gezeigt = false;
        m_prompts->answerDialog(QStringLiteral("KategorienBearbeiten"), [&gezeigt](QDialog &k) {
            gezeigt = true;
            k.reject();
            return false;
        });
        // The script rejects the dialog and sets a flag, so the test can check both that it was
        // shown and what the pop-up holds afterwards.
        waehle(kategorie(1), kategorie(1)->count() - 1);
        QVERIFY(gezeigt);
        QCOMPARE(kategorie(1)->currentText(), QStringLiteral("Beta"));
        QCOMPARE(f->Felder().kategorie[0], QStringLiteral("n2"));
        // Chosen by the program, "Change" opens nothing.
        f->Kaskade()->SetzePosition(1, kategorie(1)->count() - 1);
        // The "Change" row carries no category, so level 1 reads as empty in Felder once it is
        // selected by program.
        QCOMPARE(f->Felder().kategorie[0], QString());
    }

    void erstellerUeberChangeMenu()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        TagPopup *e = c<TagPopup>("Ersteller");
        QCOMPARE(e->count(), 5); // "", Anna, Carl, separator, "Change menu"
        // Shown row 2 (Carl) is stored as creator 4, and the empty row 0 as creator 1; the numbers
        // differ from the row positions.
        waehle(e, 2);
        QCOMPARE(f->Felder().ersteller, 4); // Carl is creator 3
        waehle(e, 0);
        QCOMPARE(f->Felder().ersteller, 1);
        bool gezeigt = false;
        // While open, the creator dialog renames a creator in the settings; after the dialog is
        // cancelled, the pop-up shows the new text, no row is selected and Felder reports creator
        // 0.
        m_prompts->answerDialog(QStringLiteral("ErstellerListe"), [&gezeigt](QDialog &d) {
            gezeigt = true;
            GlobaleDaten::VorEin->SetErstellerText(2, QStringLiteral("Bert"));
            d.reject();
            return false;
        });
        waehle(e, e->count() - 1);
        QVERIFY(gezeigt);
        QCOMPARE(e->currentIndex(), -1);
        QCOMPARE(e->itemText(2), QStringLiteral("Bert"));
        QCOMPARE(f->Felder().ersteller, 0);
    }

    // The wheel never changes a closed pop-up, and stepping through one with
    // the keys never stops on "Change" or "Change menu": their dialogs open
    // only when the row is chosen in the open list.
    void radUndTastenOeffnenKeinenDialog()
    {
        // A dialog asked for before the last step is unscripted and fails
        // the test.
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        TagPopup *k1 = kategorie(1);
        QCOMPARE(k1->count(), 5); // Alpha, Beta, Gamma, separator, "Change"
        // Six wheel notches (each -120 vertically) on the closed pop-up are more than its five
        // rows, so if the wheel moved the pop-up it would reach "Change"; the index stays 0 and
        // level 2 stays on A1.
        for (int i = 0; i < 6; ++i) {
            QWheelEvent rad(QPointF(5, 5), k1->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(k1, &rad);
        }
        QCOMPARE(k1->currentIndex(), 0);
        QCOMPARE(kategorie(2)->currentText(), QStringLiteral("A1"));
        // The same wheel notch on the type box leaves "Error" selected.
        QWheelEvent rad(QPointF(5, 5), c<QComboBox>("Art")->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c<QComboBox>("Art"), &rad);
        QCOMPARE(c<QComboBox>("Art")->currentText(), QStringLiteral("Error"));

        // Keys step and the levels below follow, up to the last category.
        k1->setFocus();
        // One Down from Alpha selects Beta, and level 2 is refilled with Beta's children, showing
        // B1.
        QTest::keyClick(k1, Qt::Key_Down);
        QCOMPARE(k1->currentText(), QStringLiteral("Beta"));
        QCOMPARE(kategorie(2)->currentText(), QStringLiteral("B1"));
        // Four more Downs, End and typing "C", the first letter of "Change", would each pass the
        // separator or reach "Change"; all of them leave the pop-up on Gamma, whose code n3 is
        // what Felder reports.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(k1, Qt::Key_Down);
        QTest::keyClick(k1, Qt::Key_End);
        QTest::keyClicks(k1, QStringLiteral("C"));
        QCOMPARE(k1->currentText(), QStringLiteral("Gamma"));
        QCOMPARE(f->Felder().kategorie[0], QStringLiteral("n3"));

        TagPopup *e = c<TagPopup>("Ersteller");
        e->setFocus();
        // On the creator pop-up, five Downs and End stop on Carl, the last creator above the
        // separator and "Change menu"; creator 4 is as in erstellerUeberChangeMenu.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(e, Qt::Key_Down);
        QTest::keyClick(e, Qt::Key_End);
        QCOMPARE(e->currentText(), QStringLiteral("Carl"));
        QCOMPARE(f->Felder().ersteller, 4);
        // No dialog was asked for during the wheel and key steps above.
        QCOMPARE(m_prompts->asked().size(), 0);

        // Chosen in the open list, "Change" opens the category editor.
        m_prompts->answerDialog(QStringLiteral("KategorienBearbeiten"), [](QDialog &k) {
            k.reject();
            return false;
        });
        // Only now is the last row activated as a pick from the open list, which asks for exactly
        // one dialog.
        waehle(k1, k1->count() - 1);
        QCOMPARE(m_prompts->asked().size(), 1);
    }

    void datumsfelder()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        QLineEdit *getestet = feld("Getestet");
        QPushButton *ok = c<QPushButton>("OK");
        // "31.02.2009" cannot be read as a date: the field turns red and OK is disabled while it
        // stays so; the untouched documented field stays white.
        QTest::keyClicks(getestet, QStringLiteral("31.02.2009"));
        QCOMPARE(grund(getestet), GlobaleDaten::HellRot);
        QVERIFY(!ok->isEnabled());
        QCOMPARE(grund(feld("Dokumentiert")), GlobaleDaten::Weiss);
        // Leaving keeps the text; the fill rule copies it as it is.
        verlasse(getestet);
        QCOMPARE(getestet->text(), QStringLiteral("31.02.2009"));
        // The fill rule copied the unreadable text into the empty documented and implemented
        // fields, so implemented turns red as well.
        QCOMPARE(feld("Dokumentiert")->text(), QStringLiteral("31.02.2009"));
        QCOMPARE(grund(feld("Implementiert")), GlobaleDaten::HellRot);

        // With all three date fields empty, OK is enabled again and the backgrounds are white.
        for (const char *n : {"Implementiert", "Dokumentiert", "Getestet"})
            feld(n)->clear();
        QVERIFY(ok->isEnabled());
        QCOMPARE(grund(getestet), GlobaleDaten::Weiss);
        // "5.3" is completed with the year of the fixed clock to 05.03.2026 on leaving, and the
        // fill rule copies it into both empty earlier fields.
        QTest::keyClicks(getestet, QStringLiteral("5.3"));
        verlasse(getestet);
        QCOMPARE(getestet->text(), QStringLiteral("05.03.2026"));
        QCOMPARE(feld("Dokumentiert")->text(), QStringLiteral("05.03.2026"));
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("05.03.2026"));

        // "Documented:" fills only "Implemented:".
        feld("Implementiert")->clear();
        // "1.1.1700" leaves OK enabled while typed, and leaving the field empties it, so nothing
        // is copied into the empty implemented field.
        feld("Dokumentiert")->setText(QStringLiteral("1.1.1700"));
        QVERIFY(ok->isEnabled());
        verlasse(feld("Dokumentiert"));
        QCOMPARE(feld("Dokumentiert")->text(), QString());
        QCOMPARE(feld("Implementiert")->text(), QString());

        // Ctrl+Up and Ctrl+Down.
        QTest::keyClick(feld("Implementiert"), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("12.12.2026"));
        feld("Implementiert")->setText(QStringLiteral("01.03.2009"));
        QTest::keyClick(feld("Implementiert"), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("28.02.2009"));
    }

    void kalenderFuelltAuchNachAbbrechen()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        feld("Getestet")->setText(QStringLiteral("01.02.2026"));
        // The calendar is cancelled, yet the fill rule runs from Getestet as on leaving the field:
        // both earlier fields receive 01.02.2026.
        m_prompts->answerDialog(QStringLiteral("KalenderPopUp"), [](QDialog &k) {
            k.reject();
            return false;
        });
        c<QToolButton>("GetestetKalender")->click();
        QCOMPARE(feld("Getestet")->text(), QStringLiteral("01.02.2026"));
        QCOMPARE(feld("Dokumentiert")->text(), QStringLiteral("01.02.2026"));
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("01.02.2026"));

        // The calendar's OK pressed without picking a day, on an empty field, enters today's date.
        m_prompts->answerDialog(QStringLiteral("KalenderPopUp"), [](QDialog &k) {
            k.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        feld("Implementiert")->clear();
        c<QToolButton>("ImplementiertKalender")->click();
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("12.12.2026"));
    }

    void einfuegenSpeichert()
    {
        // Prepared shortly before midnight, stored after it.
        Clock::setNow(Clock::naive(QDate(2026, 12, 12), QTime(23, 59, 50)));
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        // The ID is fixed at setup, before the clock passes midnight.
        const QString id = f->ProjektID();
        Clock::setNow(Clock::naive(QDate(2026, 12, 13), QTime(0, 0, 5)));
        // A new date format does not lose the created date.
        GlobaleDaten::VorEin->SetDatumFormat(1);
        // Aktualisiere re-reads the settings, and the created label is redrawn in date format 1
        // from the date taken at setup.
        f->Aktualisiere();
        QCOMPARE(c<QLabel>("Erstellt")->text(), QStringLiteral("12/12/2026"));

        QTest::keyClicks(feld("Titel"), QStringLiteral("Neues Item"));
        QTest::keyClicks(c<QPlainTextEdit>("Text"), QStringLiteral("Beschreibung"));
        // Format 1 reads the day first: 03/01/2026 is 3 January 2026, and the fill rule gives the
        // same date to documented and implemented on the store.
        feld("Getestet")->setText(QStringLiteral("03/01/2026"));
        // Shown row 2 is stored as creator 4, as checked below.
        waehle(c<TagPopup>("Ersteller"), 2);
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("Notiz"), QStringLiteral("zum Item"));
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektEinfuegen")));

        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 1);
        const Projekt p = ProjektSpeicher::Lade(Db(), id).projekt;
        QCOMPARE(p.ID, id);
        // The default type "Error" is stored as 1, and the default categories as n1, n11 and n111.
        QCOMPARE(p.Art, 1);
        QCOMPARE(p.Ersteller, 4);
        // The created time is the one from setup, 23:59:50 on the 12th, and not the time of the
        // store after midnight.
        QCOMPARE(p.Erstellt, Clock::naive(QDate(2026, 12, 12), QTime(23, 59, 50)));
        QCOMPARE(p.Getestet.date(), QDate(2026, 1, 3));
        QCOMPARE(p.Dokumentiert.date(), QDate(2026, 1, 3));
        QCOMPARE(p.Implementiert.date(), QDate(2026, 1, 3));
        QCOMPARE(p.Kategorie, (std::array<QString, 5>{"n1", "n11", "n111", "", ""}));
        QCOMPARE(p.Titel, QStringLiteral("Neues Item"));
        QCOMPARE(p.Textfeld, QStringLiteral("Beschreibung"));
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {id}), 1);
        // Committed: another connection sees the item.
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Projekte")), 1);
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Dokumente")), 1);
    }

    // A store whose commit fails takes back only what it wrote: what was
    // pending before stays pending, and a retry stores the item once.
    void commitScheitertBehaeltAnderes()
    {
        // Pending writes of a local file are what is tested; on the server the test is skipped.
        if (Db().isServer())
            QSKIP("pending writes belong to a local file");
        Db().execOutsideTransaction(QStringLiteral("PRAGMA foreign_keys = ON"));
        QVERIFY(!Db().error());
        QVERIFY(Db().exec(QStringLiteral("create table Sperre (ID VarChar primary key)")));
        // The reference is deferred: an insert pointing nowhere succeeds, and the check happens at
        // commit, which therefore fails.
        QVERIFY(Db().exec(QStringLiteral("create table Verweis (ID VarChar references Sperre (ID)"
                                         " deferrable initially deferred)")));
        QVERIFY(Db().commit());
        // Pending: a category made meanwhile, and a row whose reference is
        // missing, so that the next commit fails.
        QVERIFY(Kategorie(QStringLiteral("99"), QStringLiteral("n99"), QStringLiteral("Top"), 1, QStringLiteral("Neu")));
        QVERIFY(Db().exec(QStringLiteral("insert into Verweis (ID) values ('fehlt')")));

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("Notiz"), QString());
        QTest::keyClicks(feld("Titel"), QStringLiteral("einmal"));
        c<QPushButton>("OK")->click();
        warte();
        // The window stays open after the failed commit and shows one message: the first line
        // followed by the database's reason.
        QCOMPARE(fenster(), f);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The item could not be stored.\n\nFOREIGN KEY constraint failed.")});
        // The item and its note are taken back, while the category made before the window opened
        // is still there and writes are still pending.
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 0);
        QCOMPARE(Anzahl(QStringLiteral("Kategorien"), QStringLiteral("Nummer = ?"), {QStringLiteral("n99")}), 1);
        QVERIFY(Db().hasPendingWrites());

        // Inserting the missing parent row makes the pending reference valid, so the second OK
        // commits everything: one item, one note, the category made meanwhile (among the 10
        // categories) and the Verweis row.
        QVERIFY(Db().exec(QStringLiteral("insert into Sperre (ID) values ('fehlt')")));
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Projekte")), 1);
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Dokumente")), 1);
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Kategorien")), 10);
        QCOMPARE(AnzahlGespeichert(QStringLiteral("Verweis")), 1);
    }

    void einfuegenFehlschlag()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("Notiz"), QString());
        QTest::keyClicks(feld("Titel"), QStringLiteral("geht nicht"));
        // Dropping and committing the table makes the store fail in the database itself.
        QVERIFY(Db().exec(QStringLiteral("drop table Projekte")));
        QVERIFY(Db().commit());
        c<QPushButton>("OK")->click();
        warte();
        QCOMPARE(fenster(), f);
        QVERIFY(f->isVisible());
        // The first line, then the database's reason.
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY2(m_prompts->messages().value(0).startsWith(QStringLiteral("The item could not be stored.\n\n")),
                 qPrintable(m_prompts->messages().value(0)));
        // The note added in the window is not written either: nothing of the item is stored, and
        // the typed title is still shown for another try.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 0);
        QCOMPARE(feld("Titel")->text(), QStringLiteral("geht nicht"));
    }

    void aendernLaedt()
    {
        ProjektFelder werte;
        werte.kategorie = {QStringLiteral("n1"), QString(), QString(), QString(), QString()};
        werte.art = 2;
        werte.ersteller = 0;
        werte.titel = QString(300, QLatin1Char('T'));
        // The item is written through ProjektSpeicher with ID 500, type 2, creator 0 and a title
        // of 300 characters, created 10 days before the fixed date, which gives the label
        // 02.12.2026 below.
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), ProjektSpeicher::AusFeldern(werte, QStringLiteral("500"),
                                                                            jetzt().addDays(-10))));
        QVERIFY(Db().commit());

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("500"), 0);
        QCOMPARE(f->windowTitle(), QStringLiteral("Change Project"));
        QCOMPARE(f->FensterKey(), QStringLiteral("ProjektAendern"));
        QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektAendern")));
        QCOMPARE(c<QPushButton>("OK")->text(), QStringLiteral("Change"));
        QVERIFY(c<QPushButton>("OK")->isEnabled());
        QVERIFY(!c<QToolButton>("VorButton")->isHidden());
        // Creator 0 shows as no selected row, and type 2 as "Function".
        QCOMPARE(c<TagPopup>("Ersteller")->currentIndex(), -1);
        QCOMPARE(c<QComboBox>("Art")->currentText(), QStringLiteral("Function"));
        QCOMPARE(c<QLabel>("Erstellt")->text(), QStringLiteral("02.12.2026"));
        for (const char *n : {"Implementiert", "Dokumentiert", "Getestet"})
            QVERIFY(feld(n)->text().isEmpty());
        // A stored title longer than the limit is kept whole.
        QCOMPARE(feld("Titel")->text().size(), 300);
        // Typing one more character at this length is refused, so the length stays 300.
        QTest::keyClicks(feld("Titel"), QStringLiteral("x"));
        QCOMPARE(feld("Titel")->text().size(), 300);
        // No category stored on a level that has some: the separator row.
        QCOMPARE(kategorie(2)->currentIndex(), 2);
        QCOMPARE(kategorie(3)->count(), 0);
        const ProjektFelder geladen = f->Felder();
        QCOMPARE(geladen.kategorie, werte.kategorie);
        QCOMPARE(geladen.titel, werte.titel);
        // Loading alone is no change: the fields as loaded compare equal to the stored row.
        QVERIFY(!ProjektSpeicher::IstGeaendert(
            ProjektFelder::aus(ProjektSpeicher::Lade(Db(), QStringLiteral("500")).projekt), geladen));
    }

    void aendernSpeichert()
    {
        const QDateTime erstellt = jetzt().addDays(-400);
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), erstellt));
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("601"), QStringLiteral("Anderes"), erstellt));
        const DokuZeilen doku{DokuZeile::NeueNotiz(QStringLiteral("alt"), QString(), QStringLiteral("700"),
                                                   QStringLiteral("600"))};
        QVERIFY(DokuSpeicher::Schreibe(Db(), doku, {}));
        QVERIFY(Db().commit());
        // The created value as stored, so the test can check that a change leaves it exactly as it
        // was.
        const QString erstelltRoh = spalte(QStringLiteral("Erstellt"), QStringLiteral("600"));

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        // ProjektTestDaten::Item stores creator 4, shown as Carl.
        QCOMPARE(f->Felder().ersteller, 4);
        QCOMPARE(c<TagPopup>("Ersteller")->currentText(), QStringLiteral("Carl"));
        QCOMPARE(f->Dokumente()->HauptListe()->ListCount(), 1);
        // Only the letter case of the title changes.
        feld("Titel")->setText(QStringLiteral("TITEL"));
        f->Dokumente()->HauptListe()->SetListIndex(0);
        m_prompts->answerDelete(true);
        // The confirmed delete removes note 700 from the list; the URL takes its place as the
        // item's one document.
        f->Dokumente()->Loesche();
        f->Dokumente()->EinfuegeURL(QStringLiteral("neu"), QString(), QStringLiteral("http://x.org"));
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektAendern")));
        // A title that differs only in letter case is stored as a change; the row keeps its
        // created value, stays a single row, and item 601 is untouched.
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("600")), QStringLiteral("TITEL"));
        QCOMPARE(spalte(QStringLiteral("Erstellt"), QStringLiteral("600")), erstelltRoh);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("ID = ?"), {QStringLiteral("600")}), 1);
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("601")), QStringLiteral("Anderes"));
        QCOMPARE(spalte(QStringLiteral("Ersteller"), QStringLiteral("600")).toInt(), 4);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = ?"), {QStringLiteral("700")}), 0);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {QStringLiteral("600")}), 1);
    }

    void aendernVerschwunden()
    {
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt()));
        QVERIFY(Db().commit());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("n"), QString());
        // The item is deleted and committed after the window has loaded it.
        QVERIFY(Db().exec(QStringLiteral("delete from Projekte")));
        QVERIFY(Db().commit());
        c<QPushButton>("OK")->click();
        warte();
        QCOMPARE(fenster(), f);
        // OK reports that the item no longer exists and leaves the window open; neither the item
        // nor the note added in the window is written.
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QLatin1String("The item no longer exists")));
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 0);
    }

    // Another user stored the item after this window loaded it: the store
    // says so, and the user keeps their version or takes the stored one.
    void aendernNachAndererAenderung_data()
    {
        QTest::addColumn<QString>("anderes"); // what the other user changed
        QTest::addColumn<bool>("behalten");
        QTest::newRow("title, keep mine") << "Titel" << true;
        QTest::newRow("title, take stored") << "Titel" << false;
        QTest::newRow("document added, keep mine") << "Dokument" << true;
        QTest::newRow("document added, take stored") << "Dokument" << false;
    }

    void aendernNachAndererAenderung()
    {
        QFETCH(QString, anderes);
        QFETCH(bool, behalten);
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt().addDays(-3)));
        QVERIFY(Db().commit());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        feld("Titel")->setText(QStringLiteral("Meins"));
        // Nothing of this program is pending (on a local file pending
        // writes would keep the other program from writing at all).
        QVERIFY(Db().commit());

        // The other user's write runs on a second connection: either a new title or a new note on
        // item 600.
        QVERIFY(ZweiterNutzer::Sofort(Db(), [&anderes](Database &db) {
            if (anderes == QLatin1String("Titel"))
                return db.exec(QStringLiteral("update Projekte set Titel = ? where ID = ?"),
                               {QStringLiteral("Seins"), QStringLiteral("600")});
            return DokuSpeicher::Schreibe(db,
                                          {DokuZeile::NeueNotiz(QStringLiteral("Seine Notiz"), QString(),
                                                                QStringLiteral("800"), QStringLiteral("600"))},
                                          {});
        }));

        // true answers Keep Mine; false takes the stored version.
        m_prompts->answerCaution(behalten);
        c<QPushButton>("OK")->click();
        warte();

        // Exactly one question is asked, a caution titled "Item Changed Meanwhile".
        QCOMPARE(m_prompts->asked().size(), 1);
        QCOMPARE(m_prompts->asked().first().kind, QStringLiteral("caution"));
        QCOMPARE(m_prompts->asked().first().title, QStringLiteral("Item Changed Meanwhile"));
        const QString gespeichert = spalte(QStringLiteral("Titel"), QStringLiteral("600"));
        if (behalten) {
            QVERIFY(!fenster());
            QCOMPARE(gespeichert, QStringLiteral("Meins"));
        } else {
            // The window stays open and shows the stored item.
            QVERIFY(fenster() == f);
            QCOMPARE(gespeichert,
                     anderes == QLatin1String("Titel") ? QStringLiteral("Seins") : QStringLiteral("Titel"));
            QCOMPARE(feld("Titel")->text(), gespeichert);
            // After Take Stored, the window shows the other user's note, if one was added, and not
            // its own unsaved title.
            QCOMPARE(f->Dokumente()->HauptListe()->ListCount(), anderes == QLatin1String("Dokument") ? 1 : 0);
        }
        // The other user's document stays in either case.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {QStringLiteral("600")}),
                 anderes == QLatin1String("Dokument") ? 1 : 0);
    }

    // Keep Mine writes what this window changed over the other user's
    // change, and only that: the fields and documents it did not touch stay
    // as the other user left them.
    void behalteMeineNurEigenes_data()
    {
        QTest::addColumn<QString>("eigenes"); // "text": the text field; "d1": d1's title; "d1 weg": d1 deleted
        QTest::addColumn<QString>("anderes"); // the other user's statement
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("dokumente");
        const QString text = QStringLiteral("Text von Titel");
        QTest::newRow("their title, my text")
            << "text" << "update Projekte set Titel = 'Seins' where ID = '600'" << "Seins" << "meins"
            << QStringList{"d1:eins", "d2:zwei"};
        QTest::newRow("their delete of a document, my text")
            << "text" << "delete from Dokumente where ID = 'd1'" << "Titel" << "meins" << QStringList{"d2:zwei"};
        QTest::newRow("their change of a document, my text")
            << "text" << "update Dokumente set Titel = 'ihrs' where ID = 'd1'" << "Titel" << "meins"
            << QStringList{"d1:ihrs", "d2:zwei"};
        QTest::newRow("their delete of a document I changed")
            << "d1" << "delete from Dokumente where ID = 'd1'" << "Titel" << text
            << QStringList{"d1:meins", "d2:zwei"};
        QTest::newRow("their change of a document I deleted")
            << "d1 weg" << "update Dokumente set Titel = 'ihrs' where ID = 'd1'" << "Titel" << text
            << QStringList{"d2:zwei"};
    }

    void behalteMeineNurEigenes()
    {
        QFETCH(QString, eigenes);
        QFETCH(QString, anderes);
        QFETCH(QString, titel);
        QFETCH(QString, text);
        QFETCH(QStringList, dokumente);
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt().addDays(-3)));
        QVERIFY(DokuSpeicher::Schreibe(
            Db(),
            {DokuZeile::NeueNotiz(QStringLiteral("eins"), QString(), QStringLiteral("d1"), QStringLiteral("600")),
             DokuZeile::NeueNotiz(QStringLiteral("zwei"), QString(), QStringLiteral("d2"), QStringLiteral("600"))},
            {}));
        QVERIFY(Db().commit());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        dclistbox *liste = f->Dokumente()->HauptListe();
        if (eigenes == QLatin1String("text")) {
            // Only the text field changes; the title and both documents stay as loaded.
            c<QPlainTextEdit>("Text")->setPlainText(QStringLiteral("meins"));
        } else if (eigenes == QLatin1String("d1")) {
            // Editing the cell alone is not enough: ZGeaendert "1" marks the row as changed, and
            // the store writes such rows.
            liste->SetCell(0, DokuZeile::ZTitel, QStringLiteral("meins"));
            liste->SetCell(0, DokuZeile::ZGeaendert, QStringLiteral("1"));
        } else {
            // Deleting d1 asks for confirmation first, which is why this row expects two questions
            // in all.
            liste->SetListIndex(0);
            m_prompts->answerDelete(true);
            f->Dokumente()->Loesche();
        }
        QVERIFY(Db().commit());
        // The other user's statement from the data row runs on a second connection after this
        // connection has committed.
        QVERIFY(ZweiterNutzer::Sofort(Db(), [&anderes](Database &db) { return db.exec(anderes); }));

        m_prompts->answerCaution(true);
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        // In the "d1 weg" row the delete confirmation is the first question; in every row the last
        // one is the caution.
        QCOMPARE(m_prompts->asked().size(), eigenes == QLatin1String("d1 weg") ? 2 : 1);
        QCOMPARE(m_prompts->asked().last().title, QStringLiteral("Item Changed Meanwhile"));
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("600")), titel);
        QCOMPARE(spalte(QStringLiteral("Textfeld"), QStringLiteral("600")), text);
        QStringList gespeichert;
        QSqlQuery q = Db().select(QStringLiteral("select ID, Titel from Dokumente where MotherID = ? order by ID"),
                                  {QStringLiteral("600")});
        while (q.next())
            gespeichert << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        // Keep Mine writes back only what this window touched: a changed d1 is written again over
        // the other user's delete, while a d1 deleted here stays deleted over the other user's
        // change.
        QCOMPARE(gespeichert, dokumente);
    }

    // Keep Mine over a title that the other user had stored as the user
    // typed it, and the store after it fails (a category the user chose was
    // deleted meanwhile): the title stays the user's, so Keep Mine over yet
    // another title stores what the user typed.
    void behalteMeineNachFehlschlag()
    {
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt().addDays(-3)));
        QVERIFY(Db().commit());
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        feld("Titel")->setText(QStringLiteral("Mein"));
        // B1x carries code n211, the category that the other user deletes below.
        waehle(kategorie(3), kategorie(3)->findText(QStringLiteral("B1x")));
        QVERIFY(Db().commit());
        const auto anderer = [](const char *sql) {
            return ZweiterNutzer::Sofort(Db(), [sql](Database &db) { return db.exec(QLatin1String(sql)); });
        };
        // The other user stores the very title the user typed, and then deletes the chosen
        // category.
        QVERIFY(anderer("update Projekte set Titel = 'Mein' where ID = '600'"));
        QVERIFY(anderer("delete from Kategorien where Nummer = 'n211'"));

        m_prompts->answerCaution(true);
        c<QPushButton>("OK")->click();
        warte();
        // Keep Mine is answered, but the store fails on the deleted category: the window stays
        // open, one message explains why, and the field still shows the typed title.
        QVERIFY(fenster() == f);
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QLatin1String("A category chosen for this item")));
        QCOMPARE(feld("Titel")->text(), QStringLiteral("Mein"));

        QVERIFY(Db().commit());
        // Another title from the other user; Keep Mine must store "Mein" over it and not treat the
        // typed title as already stored.
        QVERIFY(anderer("update Projekte set Titel = 'Seins' where ID = '600'"));
        // B1y carries code n212, which is the third-level code stored at the end.
        waehle(kategorie(3), kategorie(3)->findText(QStringLiteral("B1y")));
        m_prompts->answerCaution(true);
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        QStringList fragen;
        for (const ScriptedPrompts::Question &q : m_prompts->asked())
            fragen << q.kind;
        // The questions come in order: the first caution, the message about the deleted category,
        // and the second caution.
        QCOMPARE(fragen, (QStringList{"caution", "message", "caution"}));
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("600")), QStringLiteral("Mein"));
        QCOMPARE(spalte(QStringLiteral("Kategorie3"), QStringLiteral("600")), QStringLiteral("n212"));
    }

    // Another user deleted a category after this window filled its pop-ups:
    // the store refuses the item and says so; the pop-ups no longer offer
    // the category, and the item is stored once the user chose again.
    void kategorieInzwischenGeloescht()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        // As in einfuegenMitFiltern: Beta, B1 and B1y, with codes n2, n21 and n212.
        f->SetzeEinfuegen(2, 1, 2, 0, 0, 0);
        f->show();
        QCOMPARE(f->Felder().kategorie, (std::array<QString, 5>{"n2", "n21", "n212", "", ""}));
        QTest::keyClicks(feld("Titel"), QStringLiteral("Neu"));
        // Committed so that the other user's delete is not held up by this connection's pending
        // writes.
        QVERIFY(Db().commit());
        QVERIFY(ZweiterNutzer::Sofort(Db(), [](Database &db) {
            return db.exec(QStringLiteral("delete from Kategorien where Nummer = ?"), {QStringLiteral("n212")});
        }));

        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(fenster() == f);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("A category chosen for this item has been deleted meanwhile.\n\n"
                                            "Please choose the categories again.")});
        // Nothing is stored. Level 3 is refilled without the deleted B1y, while level 2 keeps n21.
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
        QCOMPARE(kategorie(3)->findText(QStringLiteral("B1y")), -1);
        QCOMPARE(f->Felder().kategorie[1], QStringLiteral("n21"));

        // B1x, code n211, still exists, so the store goes through and the item is filed under it.
        waehle(kategorie(3), kategorie(3)->findText(QStringLiteral("B1x")));
        c<QPushButton>("OK")->click();
        warte();
        QVERIFY(!fenster());
        QCOMPARE(Wert(QStringLiteral("select Kategorie3 from Projekte")).toString(), QStringLiteral("n211"));
    }

    // Another user deletes a category at the same moment as this window
    // stores an item filed under it: the delete is written, not yet
    // committed, when OK is pressed. The store waits for it and refuses the
    // category.
    void kategorieGleichzeitigGeloescht()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(2, 1, 2, 0, 0, 0);
        f->show();
        QCOMPARE(f->Felder().kategorie[2], QStringLiteral("n212"));
        QVERIFY(Db().commit());
        // The other program's delete, as the category editor does it.
        ZweiterNutzer zweiter(ZweiterNutzer::Wie(Db()), [](Database &db) {
            return (!db.isServer() || db.exec(QStringLiteral("lock table Projekte in share mode")))
                   && db.exec(QStringLiteral("delete from Kategorien where Nummer = ?"), {QStringLiteral("n212")});
        });
        // On a local file the second user is given a wait time of 300.
        if (!Db().isServer())
            zweiter.SetzeWartezeit(300);
        // Beginne starts the other user's write, OK is pressed while it is open, Fertig lets it
        // finish, and Ende reports whether it succeeded.
        QVERIFY(zweiter.Beginne());
        c<QPushButton>("OK")->click();
        zweiter.Fertig();
        QVERIFY(zweiter.Ende());
        warte();
        // On the server the store must have met the other user's lock, which is what SperreGesehen
        // reports.
        if (Db().isServer())
            QVERIFY(zweiter.SperreGesehen());

        QVERIFY(fenster() == f);
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QLatin1String("A category chosen for this item")));
        // The store refuses the deleted category: the window stays open with the message, and no
        // item is written.
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
    }

    void ladenOhneItem()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        // An ID that is not stored leaves the window in change mode with empty fields and an empty
        // item ID.
        f->SetzeAendern(QStringLiteral("fehlt"), 0);
        QCOMPARE(f->windowTitle(), QStringLiteral("Change Project"));
        QVERIFY(feld("Titel")->text().isEmpty());
        QVERIFY(f->ProjektID().isEmpty());

        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt()));
        // WerteEintragen loads a stored item into the window; an unknown or empty ID afterwards
        // leaves the item shown and its ID as they are.
        f->WerteEintragen(QStringLiteral("600"));
        QCOMPARE(feld("Titel")->text(), QStringLiteral("Titel"));
        f->WerteEintragen(QStringLiteral("fehlt"));
        QCOMPARE(feld("Titel")->text(), QStringLiteral("Titel"));
        QCOMPARE(f->ProjektID(), QStringLiteral("600"));
        f->WerteEintragen(QString());
        QCOMPARE(f->ProjektID(), QStringLiteral("600"));
    }

    void abbrechenSchreibtNichts()
    {
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt()));
        const DokuZeilen doku{
            DokuZeile::NeueNotiz(QStringLiteral("a"), QString(), QStringLiteral("700"), QStringLiteral("600")),
            DokuZeile::NeueNotiz(QStringLiteral("b"), QString(), QStringLiteral("701"), QStringLiteral("600"))};
        QVERIFY(DokuSpeicher::Schreibe(Db(), doku, {}));
        QVERIFY(Db().commit());

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(QStringLiteral("600"), 0);
        f->show();
        // Every kind of change at once: the title, a document marked as changed, a confirmed
        // delete and a new note; Cancel must write none of them.
        feld("Titel")->setText(QStringLiteral("geaendert"));
        dclistbox *liste = f->Dokumente()->HauptListe();
        liste->SetCell(1, DokuZeile::ZTitel, QStringLiteral("x"));
        liste->SetCell(1, DokuZeile::ZGeaendert, QStringLiteral("1"));
        liste->SetListIndex(0);
        m_prompts->answerDelete(true);
        f->Dokumente()->Loesche();
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("neu"), QString());
        c<QPushButton>("Abbrechen")->click();
        warte();
        QVERIFY(!fenster());
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("ProjektAendern")));
        // The stored title, both documents and the title of document 701 are as before the window
        // opened.
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("600")), QStringLiteral("Titel"));
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 2);
        QCOMPARE(Wert(QStringLiteral("select Titel from Dokumente where ID = ?"), {QStringLiteral("701")}).toString(),
                 QStringLiteral("b"));
    }

    void aktualisiereUndSchliessen()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        f->move(123, 145);
        QTest::keyClicks(feld("Titel"), QStringLiteral("getippt"));
        // Aktualisiere keeps what the user typed.
        f->Aktualisiere();
        QCOMPARE(feld("Titel")->text(), QStringLiteral("getippt"));
        // File > Close acts as Cancel.
        QVERIFY(f->MenueAktion(Befehl::AblageSchliessen));
        warte();
        QVERIFY(!fenster());
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
        // Closing in insert mode stores the window's geometry under the insert key, with the fixed
        // width of 732; nothing is written under the change key.
        int l = 0, t = 0, w = 0, h = 0;
        QVERIFY(GlobaleDaten::VorEin->GetFensterInfo(QStringLiteral("ProjektEinfuegen"), l, t, w, h));
        QCOMPARE(w, 732);
        QVERIFY(!GlobaleDaten::VorEin->GetFensterInfo(QStringLiteral("ProjektAendern"), l, t, w, h));
    }

    void kopierenInDerDokumentenliste()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        f->activateWindow();
        // The window must be active for the focus steps below to reach its controls; Frist::Ms
        // gives the time allowed.
        QVERIFY(QTest::qWaitForWindowActive(f, Frist::Ms()));
        // Tab 1 holds the document list.
        c<QTabWidget>("HauptPanel")->setCurrentIndex(1);
        f->Dokumente()->EinfuegeNotiz(QStringLiteral("a"), QStringLiteral("b"));
        dclistbox *liste = f->Dokumente()->HauptListe();
        liste->setFocus();
        // Menue::Aktualisiere recomputes the menu state for the focused control, so it is called
        // again after each change of focus or selection.
        Menue::Aktualisiere(f);
        QAction *kopieren = HauptMenue::Item(f, Befehl::EditCopy);
        QVERIFY(!kopieren->isEnabled());
        liste->SetListIndex(0);
        Menue::Aktualisiere(f);
        QVERIFY(kopieren->isEnabled());
        QVERIFY(f->MenueAktion(Befehl::EditCopy));
        // Copying one selected document gives its kind, title and text as a single line.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Notice: a: b"));
        // Elsewhere Copy follows the text field's selection.
        feld("Titel")->setFocus();
        Menue::Aktualisiere(f);
        QVERIFY(!kopieren->isEnabled());
        QVERIFY(!f->MenueAktion(Befehl::EditCopy));
    }

    void hoeheAenderbar()
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        const QRect panel = c<QWidget>("HauptPanel")->geometry();
        const QPoint ok = c<QPushButton>("OK")->pos();
        const QPoint titel = feld("Titel")->pos();
        // processEvents lets the layout apply the new size before the checks.
        f->resize(900, f->height() + 100);
        QCoreApplication::processEvents();
        // The width stays at 732 whatever is asked for; the 100 extra pixels of height all go to
        // the main panel, so OK moves down by 100 while the title field keeps its place.
        QCOMPARE(f->width(), 732);
        QCOMPARE(c<QWidget>("HauptPanel")->height(), panel.height() + 100);
        QCOMPARE(c<QPushButton>("OK")->pos(), ok + QPoint(0, 100));
        QCOMPARE(feld("Titel")->pos(), titel);
    }
};

// QTEST_MAIN makes the application object and runs every private slot of one
// TestProjektBearbeiten, with init and cleanup around each test.
QTEST_MAIN(TestProjektBearbeiten)
#include "tst_projektbearbeiten.moc"
