/*
 * Checks the category tree editor widget and the "Edit Categories" window against a fresh database
 * per test. Each test fills the tables through BaumFixture, builds the widget, drives it by
 * clicks, keys, list selection or inline edits, then checks both what the five level lists show
 * and which rows the database holds. The static helpers read a level's shown names and selection,
 * list the enabled "+" and "-" buttons, open an inline editor and fetch one category's name by
 * number. init starts the fixture for every test function and cleanup resets the globals
 * afterwards.
 */
#include "categories/BaumFixture.h"
#include "categories/ui/KategorieListe.h"
#include "categories/ui/KategorienBearbeiten.h"
#include "categories/ui/KategorienContainer.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// The category tree editor and the window "Edit Categories", on a local file
// and (tst_kategoriencontainer_server) on the server.
class TestKategorienContainer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    BaumFixture m_f;

    // Column 0 of every row in display order, so comparisons also check the sort.
    static QStringList texte(const KategorieListe *liste)
    {
        QStringList out;
        for (int z = 0; z < liste->ListCount(); ++z)
            out << liste->Cell(z, 0);
        return out;
    }

    // Empty when ListIndex is negative, i.e. nothing is selected, as on an empty level.
    static QString gewaehlt(const KategorieListe *liste)
    {
        const int z = liste->ListIndex();
        return z < 0 ? QString() : liste->Cell(z, 0);
    }

    // Which "+" and "-" buttons are enabled: "+1 -1 +2".
    static QString knoepfe(const KategorienContainer &k)
    {
        // Levels 1 to 5, "+" before "-" on each level: "+1 -1 +2" means both buttons on level 1
        // and only "+" on level 2.
        QStringList an;
        for (int e = 1; e <= 5; ++e) {
            if (k.KategorienEinfuegen(e)->isEnabled())
                an << QStringLiteral("+%1").arg(e);
            if (k.KategorienLoeschen(e)->isEnabled())
                an << QStringLiteral("-%1").arg(e);
        }
        return an.join(QLatin1Char(' '));
    }

    // Starts editing the selected name of a level; the editor.
    static QLineEdit *bearbeite(KategorieListe *liste)
    {
        // Uses the level's current ListIndex. The editor is looked up through indexWidget, and
        // null comes back if none opened; the tests using this show the container first.
        const QModelIndex i = liste->model()->index(liste->ListIndex(), 0);
        liste->setCurrentIndex(i);
        liste->edit(i);
        return qobject_cast<QLineEdit *>(liste->indexWidget(i));
    }

    static QString wertVon(const QString &nummer)
    {
        const auto z = BaumFixture::zeilen(QStringLiteral("where Nummer = ?"), {nummer});
        // "<N rows>" makes a missing or duplicated number readable in a failed compare, e.g. "<0
        // rows>" after a delete.
        return z.size() == 1 ? z[0].Wert : QStringLiteral("<%1 rows>").arg(z.size());
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.starte(m_dir.path()));
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
    }

    void leererBaum()
    {
        // Without baum() the tables are empty, so each level is empty with no selection and shows
        // its default heading.
        KategorienContainer k;
        for (int e = 1; e <= 5; ++e) {
            QCOMPARE(k.Kategorie(e)->ListCount(), 0);
            QCOMPARE(k.Kategorie(e)->ListIndex(), -1);
            QCOMPARE(k.KategorienName(e)->text(), QStringLiteral("Categorie %1").arg(e));
        }
        QCOMPARE(knoepfe(k), QStringLiteral("+1"));

        // "+" on level 1 without a selection: one "New", selected.
        QTest::mouseClick(k.KategorienEinfuegen(1), Qt::LeftButton);
        QCOMPARE(texte(k.Kategorie(1)), QStringList{"New"});
        QCOMPARE(gewaehlt(k.Kategorie(1)), QStringLiteral("New"));
        QCOMPARE(k.Kategorie(2)->ListCount(), 0);
        QCOMPARE(knoepfe(k), QStringLiteral("+1 -1 +2"));
    }

    void oeffnetAufErstenZeilen()
    {
        // In this tree every level's first row has children down to level 5, so each level opens
        // with row 0 selected.
        QVERIFY(BaumFixture::baum());
        KategorienContainer k;
        QCOMPARE(texte(k.Kategorie(1)), QStringList({"A", "Z"}));
        // Level 3 shows B's children, because levels 1 and 2 start on their first rows, A and B.
        QCOMPARE(texte(k.Kategorie(3)), QStringList({"C", "C2"}));
        for (int e = 1; e <= 5; ++e)
            QCOMPARE(k.Kategorie(e)->ListIndex(), 0);
        QCOMPARE(knoepfe(k), QStringLiteral("+1 -1 +2 -2 +3 -3 +4 -4 +5 -5"));

        // Picking "Z" (no children) empties every level below.
        k.Kategorie(1)->SetListIndex(1);
        for (int e = 2; e <= 5; ++e)
            QCOMPARE(k.Kategorie(e)->ListCount(), 0);
        // Below the selection only "+2" stays, since a new category can still go under Z.
        QCOMPARE(knoepfe(k), QStringLiteral("+1 -1 +2"));
    }

    void ordnung()
    {
        for (const char *w : {"10", "9", "New", "2"})
            QVERIFY(BaumFixture::kategorie(QStringLiteral("n") + QLatin1String(w), QStringLiteral("Top"), 1,
                                           QLatin1String(w)));
        KategorienContainer k;
        // "New" sorts first, then names by number value: "10" comes after "9", not in text order.
        QCOMPARE(texte(k.Kategorie(1)), QStringList({"New", "2", "9", "10"}));
    }

    void plusKopiertUndWaehltNeu()
    {
        QVERIFY(BaumFixture::baum());
        // Another "New" on level 2 that sorts after the one to be made: the
        // new row is chosen by its number, not by its name.
        QVERIFY(BaumFixture::kategorie(QStringLiteral("alt"), QStringLiteral("a"), 2, QStringLiteral("NEW"),
                                       QStringLiteral("99999999999")));
        KategorienContainer k;
        // Row 0 of level 2 is still B, so "+" below copies B's subtree.
        QCOMPARE(gewaehlt(k.Kategorie(2)), QStringLiteral("B"));

        QTest::mouseClick(k.KategorienEinfuegen(2), Qt::LeftButton);
        // B, B2, the preset "NEW" and the new row.
        QCOMPARE(k.Kategorie(2)->ListCount(), 4);
        QCOMPARE(gewaehlt(k.Kategorie(2)), QStringLiteral("New"));
        // The number tells the new row apart from the preset "NEW" row with the number "alt".
        const QString neu = k.Kategorie(2)->AusgewaehlteNummer();
        QVERIFY(neu != QLatin1String("alt"));
        QCOMPARE(wertVon(neu), QStringLiteral("New"));

        // Level 3 shows the copies of B's children, with new numbers.
        QStringList kopien = texte(k.Kategorie(3));
        kopien.sort();
        QCOMPARE(kopien, QStringList({"C", "C2"}));
        QVERIFY(k.Kategorie(3)->Nummer(0) != QLatin1String("c"));
        QVERIFY(k.Kategorie(3)->Nummer(1) != QLatin1String("c2"));
        // The order of the copies is not asserted, so the index of "C" is looked up before
        // selecting it.
        k.Kategorie(3)->SetListIndex(texte(k.Kategorie(3)).indexOf(QStringLiteral("C")));
        QCOMPARE(texte(k.Kategorie(4)), QStringList{"D"});
        QVERIFY(k.Kategorie(4)->Nummer(0) != QLatin1String("d"));
        QCOMPARE(texte(k.Kategorie(5)), QStringList{"E"});
        QVERIFY(k.Kategorie(5)->Nummer(0) != QLatin1String("e"));
        // 8 rows from baum plus "alt" make 9; the 5 added are the new row and copies of C, C2, D
        // and E.
        QCOMPARE(BaumFixture::anzahl(), 9 + 5);
    }

    void minusVerweigertBenutzte_data()
    {
        QTest::addColumn<QStringList>("projekt");
        QTest::addColumn<QString>("meldung");
        const QString selbst = QStringLiteral("The category which you wanted to deleted is already used for a project.\r\r"
                                              "You cannot delete it.");
        const QString darunter = QStringLiteral("A category below the category which you wanted to delete is already "
                                                "used for a project.\r\rYou cannot delete it.");
        // Each row files the item so that B is hit on level 2, a child of B on level 3, or D on
        // level 4 alone.
        QTest::newRow("the category") << QStringList{"a", "b"} << selbst;
        QTest::newRow("a child") << QStringList{"a", "b2", "c2"} << darunter;
        QTest::newRow("below level 3") << QStringList{"", "", "", "d"} << darunter;
    }

    void minusVerweigertBenutzte()
    {
        QFETCH(QStringList, projekt);
        QFETCH(QString, meldung);
        QVERIFY(BaumFixture::baum());
        QVERIFY(BaumFixture::projekt(QStringLiteral("p"), projekt));
        ScriptedPrompts prompts;
        KategorienContainer k;
        // Level 2 starts on B, so "-" tries to delete B together with c, c2, d and e.
        QTest::mouseClick(k.KategorienLoeschen(2), Qt::LeftButton);
        QCOMPARE(prompts.messages(), QStringList{meldung});
        // Still the 8 rows of baum: the refused delete removed nothing.
        QCOMPARE(BaumFixture::anzahl(), 8);
        QCOMPARE(texte(k.Kategorie(2)), QStringList({"B", "B2"}));
        QCOMPARE(gewaehlt(k.Kategorie(2)), QStringLiteral("B"));
    }

    void minusLoeschtUnbenutzte()
    {
        QVERIFY(BaumFixture::baum());
        // The item uses b2, a sibling of B, which does not keep B from being deleted.
        QVERIFY(BaumFixture::projekt(QStringLiteral("p"), {QStringLiteral("a"), QStringLiteral("b2")}));
        ScriptedPrompts prompts;
        KategorienContainer k;
        QTest::mouseClick(k.KategorienLoeschen(2), Qt::LeftButton);
        QVERIFY(prompts.messages().isEmpty());
        // After the delete the level selects the row that is left.
        QCOMPARE(texte(k.Kategorie(2)), QStringList{"B2"});
        QCOMPARE(gewaehlt(k.Kategorie(2)), QStringLiteral("B2"));
        QCOMPARE(k.Kategorie(3)->ListCount(), 0);
        // 8 rows minus b, c, c2, d and e leaves a, z and b2.
        QCOMPARE(BaumFixture::anzahl(), 3);
    }

    void apostrophBeimTippen()
    {
        QVERIFY(BaumFixture::baum());
        KategorienContainer k;
        k.show();
        KategorieListe *liste = k.Kategorie(1);
        QLineEdit *editor = bearbeite(liste);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("O'Brien"));
        // A typed apostrophe is dropped.
        QCOMPARE(editor->text(), QStringLiteral("OBrien"));
        // Pasted text is taken as it is.
        editor->selectAll();
        // insert goes round the key handling, so the apostrophe stays.
        editor->insert(QStringLiteral("O'Brien"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Return ends the edit and stores the pasted name in the database and the list.
        FRIST_COMPARE(wertVon(QStringLiteral("a")), QStringLiteral("O'Brien"));
        QVERIFY(!liste->IstInBearbeitung());
        QCOMPARE(liste->Cell(0, 0), QStringLiteral("O'Brien"));
    }

    // Another user deleted the category while its name was being edited
    // here: the rename stores nothing, says so, and the level shows what
    // is left.
    void umbenennenGeloeschterKategorie()
    {
        QVERIFY(BaumFixture::baum());
        ScriptedPrompts prompts;
        KategorienContainer k;
        k.show();
        KategorieListe *liste = k.Kategorie(2);
        QCOMPARE(gewaehlt(liste), QStringLiteral("B"));
        QLineEdit *editor = bearbeite(liste);
        QVERIFY(editor);
        // A direct delete stands in for the other user while the editor here is still open.
        QVERIFY(BaumFixture::db().exec(QStringLiteral("delete from Kategorien where Nummer = 'b'")));
        editor->setText(QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        FRIST_COMPARE(prompts.messages(),
                                  QStringList{QStringLiteral("The category could not be renamed: it no longer "
                                                             "exists. Another user has deleted it meanwhile.")});
        // After the failed rename the level is reloaded from the table and shows only B2.
        QCOMPARE(texte(liste), QStringList{"B2"});
        // No row took the new name.
        QCOMPARE(BaumFixture::zeilen(QStringLiteral("where Wert = 'Bee'"), {}).size(), 0);
    }

    void bearbeitungVorKnopfGespeichert_data()
    {
        QTest::addColumn<bool>("plus");
        QTest::newRow("+") << true;
        QTest::newRow("-") << false;
    }

    void bearbeitungVorKnopfGespeichert()
    {
        QFETCH(bool, plus);
        QVERIFY(BaumFixture::baum());
        KategorienContainer k;
        k.show();
        // Level 3 starts on C, so the rename applies to number "c".
        QLineEdit *editor = bearbeite(k.Kategorie(3));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Renamed"));
        // The buttons take no focus, so the editor is still open.
        QTest::mouseClick(plus ? k.KategorienEinfuegen(2) : k.KategorienLoeschen(4), Qt::LeftButton);
        // Pressing either button first stores the open edit.
        QCOMPARE(wertVon(QStringLiteral("c")), QStringLiteral("Renamed"));
        if (plus) {
            // The copy made by "+" carries the new name too.
            QStringList kopien = texte(k.Kategorie(3));
            kopien.sort();
            QCOMPARE(kopien, QStringList({"C2", "Renamed"}));
        } else {
            // "-" on level 4 deletes its selected row D.
            QCOMPARE(wertVon(QStringLiteral("d")), QStringLiteral("<0 rows>"));
            QCOMPARE(k.Kategorie(4)->ListCount(), 0);
        }
    }

    void namenErstBeiSpeichereNamen()
    {
        // A preset level name is shown when the container is built.
        GlobaleDaten::VorEin->SetKategorienName(2, QStringLiteral("Module"));
        KategorienContainer k;
        QCOMPARE(k.KategorienName(2)->text(), QStringLiteral("Module"));
        k.KategorienName(1)->setText(QStringLiteral("Area"));
        k.KategorienName(2)->clear();
        // Typing in a heading changes no setting before SpeichereNamen.
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(1), QStringLiteral("Categorie 1"));
        k.SpeichereNamen();
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(1), QStringLiteral("Area"));
        // A cleared heading is stored as an empty string, not reset to the default.
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(2), QString());
        // A heading left alone keeps its default.
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(3), QStringLiteral("Categorie 3"));
    }

    // --- the window "Edit Categories" ---

    void fensterSchliessen_data()
    {
        // "weg" is a button's object name ("OK" or "Abbrechen"), the Escape key or a direct
        // close(); only "OK" stores the headings.
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("namenGespeichert");
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("Cancel") << "Abbrechen" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("close box") << "close" << false;
    }

    void fensterSchliessen()
    {
        QFETCH(QString, weg);
        QFETCH(bool, namenGespeichert);
        QVERIFY(BaumFixture::baum());
        // A stale entry, which any close has to empty.
        GlobaleDaten::KategorienPuffer.insert(QStringLiteral("a"), QStringLiteral("stale"));

        QPointer<KategorienBearbeiten> w = KategorienBearbeiten::Instanz();
        // A second Instanz call gives back the same window.
        QCOMPARE(KategorienBearbeiten::Instanz(), w.data());
        QCOMPARE(w->windowTitle(), QStringLiteral("Edit Categories"));
        // The window counts as open from Instanz on and no longer after closing.
        QVERIFY(GlobaleDaten::VorEin->IstOffen(QStringLiteral("KategorienBearbeiten")));
        QSignalSpy geschlossen(w.data(), &KategorienBearbeiten::Geschlossen);
        w->show();
        // Waits for the window to be exposed before an inline editor is opened in it.
        QVERIFY(QTest::qWaitForWindowExposed(w, Frist::Ms()));
        w->KatContainer()->KategorienName(1)->setText(QStringLiteral("Area"));
        // A rename still being typed is stored by any close.
        QLineEdit *editor = bearbeite(w->KatContainer()->Kategorie(2));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Bee"));

        if (weg == QLatin1String("Escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (weg == QLatin1String("close"))
            w->close();
        else
            QTest::mouseClick(w->findChild<QPushButton *>(weg), Qt::LeftButton);
        // Every path hides the window and emits Geschlossen exactly once.
        QVERIFY(!w->isVisible());
        QCOMPARE(geschlossen.size(), 1);
        QCOMPARE(wertVon(QStringLiteral("b")), QStringLiteral("Bee"));
        QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("KategorienBearbeiten")));
        int l, t, b, h;
        // Closing stores the window's geometry under its name.
        QVERIFY(GlobaleDaten::VorEin->GetFensterInfo(QStringLiteral("KategorienBearbeiten"), l, t, b, h));
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(1),
                 namenGespeichert ? QStringLiteral("Area") : QStringLiteral("Categorie 1"));
        // Nothing committed: the tree changes stay pending on a local file.
        if (!BaumFixture::server())
            QVERIFY(BaumFixture::db().hasPendingWrites());

        // Closing again does not run the steps a second time; the next use
        // gets a fresh window.
        if (w)
            w->close();
        // The second close emits no further Geschlossen.
        QCOMPARE(geschlossen.size(), 1);
        FRIST_VERIFY(!w);
        // Once the window is gone, Vorhanden has none to give back.
        QVERIFY(KategorienBearbeiten::Vorhanden() == nullptr);
    }
};

// QTEST_MAIN, since these tests create widgets.
QTEST_MAIN(TestKategorienContainer)
#include "tst_kategoriencontainer.moc"
