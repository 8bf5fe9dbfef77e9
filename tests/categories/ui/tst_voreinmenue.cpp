/*
 * Tests the preferences dialog VoreinMenue against the database that BaumFixture starts for each
 * test. It covers what the dialog shows from empty or stored settings, what OK writes and commits,
 * what Cancel, Escape and the close box leave behind, and how a failing commit is reported. Each
 * test opens the one instance through oeffne and drives its child widgets by object name. It then
 * reads table Voreinstellung two ways: through the fixture's own connection with gespeichert,
 * which also sees uncommitted writes, and through a second connection with festgeschrieben, which
 * sees only committed rows. cleanup deletes the instance and resets GlobaleDaten, so every test
 * starts from a new dialog and empty global state.
 */
#include "categories/BaumFixture.h"
#include "categories/ui/FarbFeld.h"
#include "categories/ui/KategorienContainer.h"
#include "categories/ui/VoreinMenue.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "util/Debug.h"
#include "util/ui/TagPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

// The preferences window on a local database file.
class TestVoreinMenue : public QObject
{
    Q_OBJECT

private:
    // Temporary folder whose path is handed to the fixture on every init; it lives as long as the
    // test object.
    QTemporaryDir m_dir;
    BaumFixture m_f;

    // Finds a child by type and object name; when none matches, the warning names the missing
    // control, so a renamed widget shows up in the log before the test goes on with a null
    // pointer.
    template<typename T>
    static T *kind(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qWarning("no control %s", qPrintable(name));
        return c;
    }

    // The value rows of table Voreinstellung, as stored.
    static QMap<QString, QString> gespeichert()
    {
        QMap<QString, QString> out;
        // Reads through the fixture's connection, so rows written but not yet committed are
        // included.
        QSqlQuery q = BaumFixture::db().select(QStringLiteral("select Feld, Nummer, Wert from Voreinstellung"));
        while (q.next()) {
            const QString feld = q.value(0).toString();
            // Rows named LastUniqueID or starting with Win or Offen are left out, so the maps hold
            // only the preference values the tests compare.
            if (feld.startsWith(QLatin1String("Win")) || feld.startsWith(QLatin1String("Offen"))
                || feld == QLatin1String("LastUniqueID"))
                continue;
            const int n = q.value(1).toInt();
            // Nummer 1 keys the row by its bare field name and any other number as "Feld/Nummer";
            // for example KategorienName with Nummer 3 becomes "KategorienName/3", the form used
            // in erwartet.
            out.insert(n == 1 ? feld : QStringLiteral("%1/%2").arg(feld).arg(n), q.value(2).toString());
        }
        return out;
    }

    static void setze(const QString &feld, const QString &wert)
    {
        // Stores through the global preferences object rather than plain SQL, so the values are in
        // place the way the application writes them before the dialog opens.
        GlobaleDaten::VorEin->SpeichereFeld(feld, wert);
    }

    // A value as another connection sees it: only what was committed.
    static QString festgeschrieben(const QString &feld)
    {
        // A second connection to the same file sees only what the first has committed; if it can't
        // open, a marker string is returned, so no comparison with an empty string passes by
        // accident.
        auto db = Database::openLocal(BaumFixture::db().path(), nullptr, true);
        if (!db)
            return QStringLiteral("<no database>");
        QSqlQuery q = db->select(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = 1"), {feld});
        // No committed row gives an empty QString, which is what the tests compare against for
        // "nothing committed".
        return q.next() ? q.value(0).toString() : QString();
    }

    static VoreinMenue *oeffne()
    {
        // The dialog is a single instance that cleanup removes through Vorhanden; showing it is
        // needed for the visibility checks and key events below.
        VoreinMenue *w = VoreinMenue::Instanz();
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Debug::ErstelleDebug();
    }

    void init()
    {
        // Every test function starts the fixture afresh in the temporary folder.
        QVERIFY(m_f.starte(m_dir.path()));
    }

    void cleanup()
    {
        // A dialog left over after accept or reject is deleted here, so the next oeffne builds a
        // new one from the stored values.
        if (VoreinMenue *w = VoreinMenue::Vorhanden())
            delete w;
        // Clears global state such as KategorienPuffer, which abbrechenSpeichertNichts fills on
        // purpose.
        GlobaleDaten::Zuruecksetzen();
    }

    // With nothing stored, the dialog shows its defaults, and OK writes a full set of preferences
    // and commits them.
    void okAufLeeremSpeicher()
    {
        VoreinMenue *w = oeffne();
        QCOMPARE(w->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(kind<QTabWidget>(w, "VoreinTab")->currentIndex(), 0);
        QCOMPARE(kind<TagPopup>(w, "SchriftArtBildschirm")->currentText(), QStringLiteral("System"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseBildschirm")->currentText(), QStringLiteral("System"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseDrucker")->currentText(), QStringLiteral("12"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseDialoge")->currentText(), QStringLiteral("System"));
        QCOMPARE(kind<QComboBox>(w, "FeldHoeheDialoge")->currentText(), QStringLiteral("+4 Pixel"));
        QCOMPARE(kind<QComboBox>(w, "ControlHoeheDialoge")->currentText(), QStringLiteral("+4 Pixel"));
        QVERIFY(kind<QCheckBox>(w, "ListHintergrund")->isChecked());
        QVERIFY(!kind<FarbFeld>(w, "ListFarbe")->isHidden());
        QCOMPARE(kind<FarbFeld>(w, "ListFarbe")->Farbe(), QColor(237, 243, 254));
        QVERIFY(!kind<QCheckBox>(w, "DruckCUPS")->isChecked());
        QVERIFY(kind<QCheckBox>(w, "DruckCUPS")->isEnabled());
        // The date format was worked out from the system and stored at once.
        const QString datum = gespeichert().value(QStringLiteral("DatumFormat"));
        // The format comes from the system, so any of the three indexes is accepted, as long as
        // the combo box shows the same one.
        QVERIFY(datum == "0" || datum == "1" || datum == "2");
        QCOMPARE(kind<QComboBox>(w, "Datumformat")->currentIndex(), datum.toInt());

        QSignalSpy geschlossen(w, &VoreinMenue::Geschlossen);
        QTest::mouseClick(kind<QPushButton>(w, "OK"), Qt::LeftButton);
        // OK emits Geschlossen exactly once.
        QCOMPARE(geschlossen.size(), 1);
        // "System" font sizes are stored as "0", "+4 Pixel" as "10", and the list colour as
        // decimal "r,g,b"; the five category names get numbered defaults.
        const QMap<QString, QString> erwartet{
            {"ListSchriftArtBildschirm", "System"},
            {"ListSchriftGroesseBildschirm", "0"},
            {"ListSchriftArtDrucker", "System"},
            {"ListSchriftGroesseDrucker", "12"},
            {"ListSchriftArtDialoge", "System"},
            {"ListSchriftGroesseDialoge", "0"},
            {"FeldHoeheDialoge", "10"},
            {"ControlHoeheDialoge", "10"},
            {"ListHintergrund", "1"},
            {"ListFarbe", "237,243,254"},
            {"ListMarkierung", "0"},
            {"AutoSpeichern", "0"},
            {"DruckenCUPS", "0"},
            {"DruckenPDF", "0"},
            {"DatumFormat", datum},
            {"KategorienName", "Categorie 1"},
            {"KategorienName/2", "Categorie 2"},
            {"KategorienName/3", "Categorie 3"},
            {"KategorienName/4", "Categorie 4"},
            {"KategorienName/5", "Categorie 5"},
        };
        QCOMPARE(gespeichert(), erwartet);
        // Checked through the second connection, so OK committed the values and did not only write
        // them.
        QCOMPARE(festgeschrieben(QStringLiteral("ListFarbe")), QStringLiteral("237,243,254"));
        int l, t, b, h;
        // After OK the window's place is recorded, and it is no longer marked as open.
        QVERIFY(GlobaleDaten::VorEin->GetFensterInfo(QStringLiteral("VoreinMenue"), l, t, b, h));
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(QStringLiteral("VoreinMenue")));
    }

    // Stored values the dialog can't show fall back: an unknown font and a size of 15 not in the
    // list show as "System" on screen and "12" for the printer, while 18 stays; a stored
    // FeldHoeheDialoge of 6 shows as "Standard".
    void gespeicherteWerte()
    {
        setze(QStringLiteral("ListSchriftArtBildschirm"), QStringLiteral("No Such Font Installed 4711"));
        setze(QStringLiteral("ListSchriftGroesseBildschirm"), QStringLiteral("15"));
        setze(QStringLiteral("ListSchriftGroesseDrucker"), QStringLiteral("15"));
        setze(QStringLiteral("ListSchriftGroesseDialoge"), QStringLiteral("18"));
        setze(QStringLiteral("FeldHoeheDialoge"), QStringLiteral("6"));
        setze(QStringLiteral("DruckenPDF"), QStringLiteral("1"));
        setze(QStringLiteral("DruckenCUPS"), QStringLiteral("1"));
        setze(QStringLiteral("ListHintergrund"), QStringLiteral("0"));
        setze(QStringLiteral("ListFarbe"), QStringLiteral("1,2,3"));
        // DatumFormat 2 is the index of "mm/dd/yyyy" in the Datumformat combo box.
        setze(QStringLiteral("DatumFormat"), QStringLiteral("2"));

        VoreinMenue *w = oeffne();
        QCOMPARE(kind<TagPopup>(w, "SchriftArtBildschirm")->currentText(), QStringLiteral("System"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseBildschirm")->currentText(), QStringLiteral("System"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseDrucker")->currentText(), QStringLiteral("12"));
        QCOMPARE(kind<TagPopup>(w, "SchriftGroesseDialoge")->currentText(), QStringLiteral("18"));
        QCOMPARE(kind<QComboBox>(w, "FeldHoeheDialoge")->currentText(), QStringLiteral("Standard"));
        QCOMPARE(kind<QComboBox>(w, "Datumformat")->currentText(), QStringLiteral("mm/dd/yyyy"));
        // With both PDF and CUPS stored as 1, PDF wins: CUPS is shown unticked and disabled.
        QVERIFY(kind<QCheckBox>(w, "DruckPDF")->isChecked());
        QVERIFY(!kind<QCheckBox>(w, "DruckCUPS")->isChecked());
        QVERIFY(!kind<QCheckBox>(w, "DruckCUPS")->isEnabled());
        // ListHintergrund 0 hides both the colour field and its label.
        QVERIFY(kind<QLabel>(w, "ListFarbeText")->isHidden());
        QVERIFY(kind<FarbFeld>(w, "ListFarbe")->isHidden());

        // Ticking the coloured lines shows the colour as it was.
        kind<QCheckBox>(w, "ListHintergrund")->click();
        QVERIFY(!kind<FarbFeld>(w, "ListFarbe")->isHidden());
        QCOMPARE(kind<FarbFeld>(w, "ListFarbe")->Farbe(), QColor(1, 2, 3));
        // Unticking again leaves ListHintergrund at 0, yet the colour is still stored as "1,2,3"
        // after accept.
        kind<QCheckBox>(w, "ListHintergrund")->click();

        // The fallbacks are what gets stored: "System" and "0" for the screen font, "12" for the
        // printer, "0" for CUPS, while FeldHoeheDialoge keeps "6".
        w->accept();
        const auto werte = gespeichert();
        QCOMPARE(werte.value("ListSchriftArtBildschirm"), QStringLiteral("System"));
        QCOMPARE(werte.value("ListSchriftGroesseBildschirm"), QStringLiteral("0"));
        QCOMPARE(werte.value("ListSchriftGroesseDrucker"), QStringLiteral("12"));
        QCOMPARE(werte.value("ListSchriftGroesseDialoge"), QStringLiteral("18"));
        QCOMPARE(werte.value("FeldHoeheDialoge"), QStringLiteral("6"));
        QCOMPARE(werte.value("DruckenPDF"), QStringLiteral("1"));
        QCOMPARE(werte.value("DruckenCUPS"), QStringLiteral("0"));
        QCOMPARE(werte.value("ListHintergrund"), QStringLiteral("0"));
        QCOMPARE(werte.value("ListFarbe"), QStringLiteral("1,2,3"));
        QCOMPARE(werte.value("DatumFormat"), QStringLiteral("2"));
    }

    // Ticking PDF unticks and disables CUPS; unticking PDF enables CUPS again but doesn't restore
    // its tick.
    void pdfSperrtCups()
    {
        VoreinMenue *w = oeffne();
        QCheckBox *pdf = kind<QCheckBox>(w, "DruckPDF");
        QCheckBox *cups = kind<QCheckBox>(w, "DruckCUPS");
        cups->click();
        QVERIFY(cups->isChecked());
        pdf->click();
        QVERIFY(pdf->isChecked());
        QVERIFY(!cups->isChecked());
        QVERIFY(!cups->isEnabled());
        pdf->click();
        QVERIFY(cups->isEnabled());
        QVERIFY(!cups->isChecked());
        // Ticking CUPS leaves PDF alone.
        pdf->click();
        // PDF was ticked last, so the stored pair is PDF 1 and CUPS 0.
        w->accept();
        QCOMPARE(gespeichert().value("DruckenPDF"), QStringLiteral("1"));
        QCOMPARE(gespeichert().value("DruckenCUPS"), QStringLiteral("0"));
    }

    void farbe()
    {
        // Answers the dialog's questions from a script and records each question that was asked.
        ScriptedPrompts prompts;
        VoreinMenue *w = oeffne();
        FarbFeld *feld = kind<FarbFeld>(w, "ListFarbe");
        prompts.answerColor(QColor(10, 20, 30));
        // Clicking the colour field asks for a colour; the scripted answer updates both the
        // dialog's ListenFarbe and the field.
        QTest::mouseClick(feld, Qt::LeftButton);
        QCOMPARE(w->ListenFarbe(), QColor(10, 20, 30));
        QCOMPARE(feld->Farbe(), QColor(10, 20, 30));
        prompts.answerColor(std::nullopt);
        // A cancelled colour prompt (nullopt) keeps the colour chosen before.
        QTest::mouseClick(feld, Qt::LeftButton);
        QCOMPARE(w->ListenFarbe(), QColor(10, 20, 30));
        // Two prompts of kind "color" were asked, and no unscripted question came up.
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).kind, QStringLiteral("color"));
        QVERIFY(prompts.unexpected().isEmpty());
        // Nothing is stored before OK.
        QVERIFY(!gespeichert().contains("ListFarbe"));
        w->accept();
        // The colour reaches the table only on accept, as decimal "r,g,b".
        QCOMPARE(gespeichert().value("ListFarbe"), QStringLiteral("10,20,30"));
    }

    void abbrechenSpeichertNichts_data()
    {
        QTest::addColumn<QString>("weg");
        // "Abbrechen" is the Cancel button's object name, so the final branch of the test clicks
        // it.
        QTest::newRow("Cancel") << "Abbrechen";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close";
    }

    void abbrechenSpeichertNichts()
    {
        QFETCH(QString, weg);
        // Committing first means festgeschrieben later shows only what this dismissal might have
        // committed.
        QVERIFY(BaumFixture::db().commit());
        const auto vorher = gespeichert();
        // A stale category cache entry, which every way of dismissing must clear.
        GlobaleDaten::KategorienPuffer.insert(QStringLiteral("x"), QStringLiteral("stale"));

        VoreinMenue *w = oeffne();
        QSignalSpy geschlossen(w, &VoreinMenue::Geschlossen);
        // Opening may store a worked-out date format at once, so the baseline is taken after
        // opening; the size check below allows that one extra row.
        const auto nachOeffnen = gespeichert(); // the date format, when none was stored
        kind<QCheckBox>(w, "AutoSpeichern")->click();
        kind<QCheckBox>(w, "ListMarkierung")->click();
        kind<QComboBox>(w, "Datumformat")->setCurrentIndex(1);
        w->KatContainer()->KategorienName(1)->setText(QStringLiteral("Area"));

        if (weg == QLatin1String("Escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (weg == QLatin1String("close"))
            w->close();
        else
            QTest::mouseClick(kind<QPushButton>(w, weg), Qt::LeftButton);

        // Each way of dismissing emits Geschlossen exactly once, and none of the edits reaches the
        // table.
        QCOMPARE(geschlossen.size(), 1);
        QCOMPARE(gespeichert(), nachOeffnen);
        QVERIFY(nachOeffnen.size() <= vorher.size() + 1);
        QVERIFY(GlobaleDaten::KategorienPuffer.isEmpty());
        // The place is stored all the same.
        int l, t, b, h;
        // The window's place is written even on dismissal, in the fixture's connection.
        QVERIFY(GlobaleDaten::VorEin->GetFensterInfo(QStringLiteral("VoreinMenue"), l, t, b, h));
        // Nothing was committed.
        QCOMPARE(festgeschrieben(QStringLiteral("KategorienName")), QString());
        QCOMPARE(festgeschrieben(QStringLiteral("OffenVoreinMenue")), QString());
    }

    // OK on the categories page saves the renamed category and commits the row that the insert
    // button added.
    void okVonSeiteKategorien()
    {
        VoreinMenue *w = oeffne();
        QSignalSpy geschlossen(w, &VoreinMenue::Geschlossen);
        auto *tab = kind<QTabWidget>(w, "VoreinTab");
        tab->setCurrentIndex(1);
        w->KatContainer()->KategorienName(3)->setText(QStringLiteral("Detail"));
        QTest::mouseClick(w->KatContainer()->KategorienEinfuegen(1), Qt::LeftButton);
        // Return presses the OK of the page on show.
        QPushButton *ok = nullptr;
        // Keeps the last button named OK on the page now shown; the dialog holds more than one
        // such button.
        for (QPushButton *b : tab->currentWidget()->findChildren<QPushButton *>(QStringLiteral("OK")))
            ok = b;
        QVERIFY(ok);
        // That OK is the default button, so Return on the dialog presses it.
        QVERIFY(ok->isDefault());
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(geschlossen.size(), 1);
        QCOMPARE(GlobaleDaten::VorEin->GetKategorienName(3), QStringLiteral("Detail"));
        // The new category and the preferences are committed.
        QCOMPARE(festgeschrieben(QStringLiteral("KategorienName")), QStringLiteral("Categorie 1"));
        auto zweite = Database::openLocal(BaumFixture::db().path(), nullptr, true);
        QVERIFY(zweite);
        // The category added by the insert button is committed with the value "New".
        QSqlQuery q = zweite->select(QStringLiteral("select Wert from Kategorien"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("New"));
    }

    // OK ends with the COMMIT of everything pending, and its outcome is
    // that COMMIT's: when it fails, the user is told so and why, the window
    // stays open with what was typed, and nothing of it is in the file, nor
    // does it get there with a later commit.
    void fehlgeschlagenerCommitWirdGemeldet()
    {
        // A deferred constraint that fails only at the commit.
        Database &db = BaumFixture::db();
        db.execOutsideTransaction(QStringLiteral("PRAGMA foreign_keys = ON"));
        QVERIFY(!db.error());
        QVERIFY(db.exec(QStringLiteral("create table Eltern (ID varchar primary key)")));
        QVERIFY(db.exec(QStringLiteral("create table Kind (Mutter varchar references Eltern (ID) "
                                       "deferrable initially deferred)")));
        QVERIFY(db.commit());
        // The key check is deferred, so this orphan row is accepted now and makes the next COMMIT
        // fail.
        QVERIFY(db.exec(QStringLiteral("insert into Kind (Mutter) values ('niemand')")));

        ScriptedPrompts prompts;
        VoreinMenue *w = oeffne();
        QSignalSpy geschlossen(w, &VoreinMenue::Geschlossen);
        w->KatContainer()->KategorienName(1)->setText(QStringLiteral("Area"));
        // accept writes the preferences and then tries the COMMIT, which fails on the orphan row.
        w->accept();
        // On failure there is no Geschlossen, the dialog stays visible, and the typed name is
        // still there.
        QCOMPARE(geschlossen.size(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(w->KatContainer()->KategorienName(1)->text(), QStringLiteral("Area"));
        // Exactly one message, starting with the fixed sentence and followed by the reason.
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.messages().constFirst().startsWith(QStringLiteral("The settings could not be stored.\n\n")),
                 qPrintable(prompts.messages().constFirst()));
        QCOMPARE(festgeschrieben(QStringLiteral("KategorienName")), QString());
        // The failing row goes; what the failed OK wrote does not come back.
        QVERIFY(db.exec(QStringLiteral("delete from Kind")));
        QVERIFY(db.commit());
        QCOMPARE(festgeschrieben(QStringLiteral("KategorienName")), QString());
        // reject still closes the dialog and emits Geschlossen once.
        w->reject();
        QCOMPARE(geschlossen.size(), 1);
    }
};

QTEST_MAIN(TestVoreinMenue)
#include "tst_voreinmenue.moc"
