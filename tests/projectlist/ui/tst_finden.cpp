// The find dialog, find next and the creator names dialog.
#include "FensterTest.h"

#include "core/ui/HauptMenue.h"
#include "projectlist/ui/ErneutFinden.h"
#include "projectlist/ui/ErstellerListe.h"
#include "projectlist/ui/Finden.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace FensterTest;

// Tests the find dialog and find next on a small list, then the main window's Find commands, then
// the creator names dialog.
class TestFinden : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

    // A list of four rows and the closing "..." row.
    static std::unique_ptr<dclistbox> Liste()
    {
        auto l = std::make_unique<dclistbox>();
        l->SetzeSpalten({QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Place")});
        l->AddRow({QStringLiteral("Abstract"), QStringLiteral("x"), QStringLiteral("Köln")}, QStringLiteral("1"));
        // Row 1 has "ABC" in Name and exactly "abc" in Note. Row 3 has "abc" only in Place, so the
        // searches for "abc" can tell columns apart.
        l->AddRow({QStringLiteral("ABC"), QStringLiteral("abc"), QStringLiteral("ÄRGER")}, QStringLiteral("2"));
        l->AddRow({QStringLiteral("abcd"), QStringLiteral("a,b"), QStringLiteral("")}, QStringLiteral("3"));
        l->AddRow({QStringLiteral("Zoe"), QStringLiteral("köln"), QStringLiteral("abc")}, QStringLiteral("4"));
        // The "..." row follows row 3. The last case of suche checks that it never matches.
        l->AddPunktzeile();
        l->resize(400, 60);
        return l;
    }

    // Looks up the dialog's controls by object name on each call.
    struct Dialog
    {
        Finden d;
        QComboBox *spalte() { return d.findChild<QComboBox *>(QStringLiteral("Spalte")); }
        QComboBox *vergleich() { return d.findChild<QComboBox *>(QStringLiteral("Vergleich")); }
        QLineEdit *text() { return d.findChild<QLineEdit *>(QStringLiteral("Text")); }
        QPushButton *ok() { return d.findChild<QPushButton *>(QStringLiteral("OK")); }
    };

private Q_SLOTS:
    void init() { QVERIFY(m_u.Beginne()); }
    void cleanup() { m_u.Ende(); }

    void dialogAufbau()
    {
        auto l = Liste();
        Dialog f;
        f.d.SetzeWert(l.get(), true);
        QCOMPARE(f.d.windowTitle(), QStringLiteral("Find"));
        // There are five entries for three columns, with Place last at 4. In the find info, entry
        // 1 acts as a separator that searches all columns, as erneutAusserhalb shows.
        QCOMPARE(f.spalte()->count(), 5);
        QCOMPARE(f.spalte()->itemText(0), QStringLiteral("All Columns"));
        QCOMPARE(f.spalte()->itemText(4), QStringLiteral("Place"));
        QCOMPARE(f.spalte()->currentIndex(), 0);
        QCOMPARE(f.vergleich()->currentText(), QStringLiteral("contains"));
        // With empty text, OK is off and the field is marked HellRot until something is typed.
        QVERIFY(!f.ok()->isEnabled());
        QCOMPARE(f.text()->palette().color(QPalette::Base), GlobaleDaten::HellRot);
        f.text()->setText(QStringLiteral("a"));
        QVERIFY(f.ok()->isEnabled());
        QCOMPARE(f.text()->palette().color(QPalette::Base), GlobaleDaten::Weiss);
    }

    void suche_data()
    {
        QTest::addColumn<int>("spalte");
        QTest::addColumn<int>("vergleich");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeile");
        // Comparison 0 takes a whole cell, case ignored. For "abc" the first such cell is Name
        // "ABC" in row 1.
        QTest::newRow("is like, letter case") << 0 << 0 << "abc" << 1;
        QTest::newRow("starts with") << 0 << 2 << "ab" << 0;
        QTest::newRow("ends with") << 0 << 3 << "CD" << 2;
        QTest::newRow("one column") << 4 << 0 << "abc" << 3;
        // Column 4 with comparison 1 finds "ärg" inside "ÄRGER": the case of umlauts is ignored
        // too.
        QTest::newRow("umlaut") << 4 << 1 << "ärg" << 1;
        QTest::newRow("comma") << 3 << 1 << "a,b" << 2;
        QTest::newRow("nothing") << 0 << 1 << "nowhere" << -1;
        QTest::newRow("never the ... row") << 0 << 1 << "..." << -1;
    }

    // The first match from the top becomes the only selection.
    void suche()
    {
        QFETCH(int, spalte);
        QFETCH(int, vergleich);
        QFETCH(QString, text);
        QFETCH(int, zeile);
        auto l = Liste();
        // Rows 0 and 3 are selected beforehand, so a miss can be seen to leave the selection as it
        // was.
        l->SetSelectedRows({0, 3});
        Dialog f;
        f.d.SetzeWert(l.get(), true);
        f.spalte()->setCurrentIndex(spalte);
        f.vergleich()->setCurrentIndex(vergleich);
        f.text()->setText(text);
        QTest::mouseClick(f.ok(), Qt::LeftButton);
        // The dialog is accepted even when nothing matches. GetWert is then empty and the
        // selection stays.
        QCOMPARE(f.d.result(), int(QDialog::Accepted));
        if (zeile < 0) {
            QCOMPARE(f.d.GetWert(), QString());
            QCOMPARE(l->SelectedRows(), QList<int>({0, 3}));
            return;
        }
        QCOMPARE(l->SelectedRows(), QList<int>{zeile});
        QCOMPARE(l->currentIndex().row(), zeile);
        // The info is column, comparison, row, mark flag, text. For "ends with" that is
        // "0,3,2,1,CD". The text comes last, so a text with commas like "a,b" stays whole.
        QCOMPARE(f.d.GetWert(), QStringLiteral("%1,%2,%3,1,%4").arg(spalte).arg(vergleich).arg(zeile).arg(text));
    }

    void abbrechen()
    {
        auto l = Liste();
        Dialog f;
        f.d.SetzeWert(l.get(), true);
        f.text()->setText(QStringLiteral("abc"));
        QTest::mouseClick(f.d.findChild<QPushButton *>(QStringLiteral("Abbrechen")), Qt::LeftButton);
        QCOMPARE(f.d.GetWert(), QString());
        // Cancel selects nothing and gives no info.
        QCOMPARE(l->SelCount(), 0);
    }

    void ohneMarkieren()
    {
        auto l = Liste();
        Dialog f;
        f.d.SetzeWert(l.get(), false);
        f.text()->setText(QStringLiteral("zoe"));
        QTest::mouseClick(f.ok(), Qt::LeftButton);
        // With marking off, the fourth field is 0. "zoe" matches "Zoe" in row 3, which becomes
        // current but not selected.
        QCOMPARE(f.d.GetWert(), QStringLiteral("0,1,3,0,zoe"));
        QCOMPARE(l->SelCount(), 0);
        QCOMPARE(l->currentIndex().row(), 3);
    }

    // Find next goes on after the last match, runs out past the end with
    // row -1, and then starts at the top again.
    void erneut()
    {
        auto l = Liste();
        // Row -1 means the search starts at the top.
        QString p = QStringLiteral("0,1,-1,1,ABC");
        QStringList folge;
        for (int i = 0; i < 5; ++i) {
            p = ErneutFinden::ErneutFinden(l.get(), p);
            folge << p;
        }
        // "ABC" contained in a cell, case ignored, hits rows 1 (ABC), 2 (abcd) and 3 (Place abc).
        // The fourth call runs out with -1, and the fifth starts again at row 1.
        QCOMPARE(folge, QStringList({"0,1,1,1,ABC", "0,1,2,1,ABC", "0,1,3,1,ABC", "0,1,-1,1,ABC", "0,1,1,1,ABC"}));
        QCOMPARE(l->SelectedRows(), QList<int>{1});
        // An empty info gives an empty result.
        QCOMPARE(ErneutFinden::ErneutFinden(l.get(), QString()), QString());
    }

    void erneutAusserhalb_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        // Rows below -1 restart at the top. A row past the end runs out at once. A column out of
        // range, or the separator entry, searches all columns.
        QTest::newRow("row past the end") << "0,1,17,1,abc" << "0,1,-1,1,abc";
        QTest::newRow("row far below") << "0,1,-9,1,abc" << "0,1,1,1,abc";
        QTest::newRow("column out of range") << "9,0,-1,1,abc" << "0,0,1,1,abc";
        // Column 1 becomes 0. After row 1, the next cell equal to "abc" is row 3's Place.
        QTest::newRow("the separator") << "1,0,1,1,abc" << "0,0,3,1,abc";
        // Column 3 is Note, whose cell in row 1 is exactly "abc".
        QTest::newRow("one column") << "3,0,-1,1,abc" << "3,0,1,1,abc";
    }

    void erneutAusserhalb()
    {
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        auto l = Liste();
        QCOMPARE(ErneutFinden::ErneutFinden(l.get(), vorher), nachher);
    }

    // The main window's Find and Find next, and their menu items.
    void hauptfenster()
    {
        // 40 items whose titles begin "Item" and a number, as the expected rows show.
        QVERIFY(ProjektDaten::FuegeViele(40));
        Projekte *p = Projekte::Instanz();
        auto erneutAn = [p] {
            Menue::Aktualisiere(p);
            return HauptMenue::Item(p, Befehl::BearbeitenErneutfinden)->isEnabled();
        };
        QVERIFY(!erneutAn());
        QVERIFY(p->MenueAktion(Befehl::BearbeitenFinden));
        Finden *d = Fenster<Finden>(QStringLiteral("Finden"));
        QVERIFY(d);
        // The combo entries run two ahead of the list columns, as in the small dialog, so 2 + 11
        // picks column 11, the title.
        d->findChild<QComboBox *>(QStringLiteral("Spalte"))->setCurrentIndex(2 + 11);
        d->findChild<QComboBox *>(QStringLiteral("Vergleich"))->setCurrentIndex(2);
        d->findChild<QLineEdit *>(QStringLiteral("Text"))->setText(QStringLiteral("item 3"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(p->FindeInfo(), QStringLiteral("13,2,3,1,item 3"));
        QVERIFY(erneutAn());
        QCOMPARE(p->Hauptliste()->SelectedRows(), QList<int>{3});

        QVERIFY(p->MenueAktion(Befehl::BearbeitenErneutfinden));
        // Titles starting with "item 3", case ignored, are in rows 3 and 30 to 39, so the next
        // match after 3 is 30.
        QCOMPARE(p->FindeInfo(), QStringLiteral("13,2,30,1,item 3"));
        // The row found is scrolled into view.
        dclistbox *l = p->Hauptliste();
        // Lets the scroll take effect before the cell's place is checked.
        QCoreApplication::processEvents();
        QVERIFY(l->viewport()->rect().contains(l->visualRect(l->Modell()->index(30, 11)).center()));
        for (int i = 0; i < 9; ++i)
            p->MenueAktion(Befehl::BearbeitenErneutfinden);
        QCOMPARE(p->FindeInfo(), QStringLiteral("13,2,39,1,item 3"));
        p->MenueAktion(Befehl::BearbeitenErneutfinden);
        // One more call past row 39 runs out with row -1. The selection stays on 39 and Find next
        // stays enabled.
        QCOMPARE(p->FindeInfo(), QStringLiteral("13,2,-1,1,item 3"));
        QCOMPARE(p->Hauptliste()->SelectedRows(), QList<int>{39});
        QVERIFY(erneutAn());

        // A cancelled find leaves nothing to find again.
        QVERIFY(p->MenueAktion(Befehl::BearbeitenFinden));
        d = Fenster<Finden>(QStringLiteral("Finden"));
        QVERIFY(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Abbrechen")), Qt::LeftButton);
        QCOMPARE(p->FindeInfo(), QString());
        QVERIFY(!erneutAn());
    }

    void erstellerDialog()
    {
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetErstellerText(1, QStringLiteral("Anna"));
        v.SetErstellerText(9, QStringLiteral("Ivo"));
        ErstellerListe *d = ErstellerListe::Instanz();
        // Instanz returns the same dialog while it exists.
        QCOMPARE(ErstellerListe::Instanz(), d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Texts for creators"));
        QCOMPARE(d->Feld(1)->text(), QStringLiteral("Anna"));
        QCOMPARE(d->Feld(2)->text(), QString());
        QCOMPARE(d->Feld(9)->text(), QStringLiteral("Ivo"));
        // Field 1 opens with its text selected.
        QCOMPARE(d->Feld(1)->selectedText(), QStringLiteral("Anna"));
        d->Feld(3)->setText(QString(300, QLatin1Char('x')));
        // A field takes at most 250 characters.
        QCOMPARE(d->Feld(3)->text().size(), 250);
        d->Feld(1)->clear();
        d->Feld(2)->setText(QStringLiteral("Ivo"));
        d->show();
        QTest::keyClick(d, Qt::Key_Escape);
        // Escape drops the edits: name 1 is still Anna and name 3 is still empty.
        QCOMPARE(v.GetErstellerText(1), QStringLiteral("Anna"));
        QCOMPARE(v.GetErstellerText(3), QString());
        // Deletes the dialog closed by Escape, so the next Instanz builds a new one from the
        // stored names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        d = ErstellerListe::Instanz();
        d->Feld(1)->clear();
        d->Feld(2)->setText(QStringLiteral("Ivo"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(v.GetErstellerText(1), QString());
        QCOMPARE(v.GetErstellerText(2), QStringLiteral("Ivo"));
        // OK stores every field: a cleared field is stored empty, and one name may stand for two
        // creators.
        QCOMPARE(v.GetErstellerText(9), QStringLiteral("Ivo"));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestFinden test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_finden.moc"
