#include "ProjektTestDaten.h"
#include "editor/Blaettern.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "support/ScriptedPrompts.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"
#include "util/ui/dclistbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace EditorTestDb;

namespace {

// A main list as the main window builds it: the items whose title does not
// begin with "x", in ID order, and optionally the closing "..." row. It is
// read anew on every call, so it changes when an item is stored.
class TestListe : public Hauptliste
{
public:
    bool punktzeile = false;

    QStringList ids() const
    {
        QSqlQuery q = Db().select(QStringLiteral("select ID, Titel from Projekte order by ID"));
        QStringList out;
        while (q.next()) {
            if (!q.value(1).toString().startsWith(QLatin1Char('x')))
                out << q.value(0).toString();
        }
        return out;
    }
    int GetListAnzahl() const override { return int(ids().size()) + (punktzeile ? 1 : 0); }
    QString GetID(int zeile) const override { return ids().value(zeile); }
};

} // namespace

// Stepping through the main list in change mode, on a local file and (as
// tst_blaetternfenster_server) on the server. Items 1001 to 1004 are titled
// "eins" to "vier".
class TestBlaetternFenster : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    TestListe m_liste;

    static ProjektBearbeiten *fenster() { return ProjektBearbeiten::Vorhanden(); }
    template <class T>
    static T *c(const char *name)
    {
        return fenster()->findChild<T *>(QLatin1String(name));
    }
    static QToolButton *rueck() { return c<QToolButton>("RueckButton"); }
    static QToolButton *vor() { return c<QToolButton>("VorButton"); }
    static QLineEdit *titel() { return c<QLineEdit>("Titel"); }

    static QString gespeicherterTitel(const QString &id)
    {
        return Wert(QStringLiteral("select Titel from Projekte where ID = ?"), {id}).toString();
    }

    ProjektBearbeiten *oeffne(const QString &id, int zeile)
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(id, zeile);
        f->show();
        return f;
    }

    QStringList fragen() const
    {
        QStringList out;
        for (const ScriptedPrompts::Question &q : m_prompts->asked()) {
            if (q.kind == QLatin1String("caution"))
                out << q.text + QLatin1Char('|') + q.title;
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        const QString fehler = ProjektTestDaten::Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        const QDateTime erstellt = Clock::naive(QDate(2026, 1, 1), QTime(8, 0));
        const QStringList titel{"eins", "zwei", "drei", "vier"};
        for (int i = 0; i < titel.size(); ++i)
            QVERIFY(ProjektTestDaten::Item(QString::number(1001 + i), titel.at(i), erstellt));
        QVERIFY(Db().commit());
        m_liste.punktzeile = false;
        ProjektBearbeiten::SetzeHauptliste(&m_liste);
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        if (fenster())
            fenster()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProjektBearbeiten::SetzeHauptliste(nullptr);
        QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
    }

    void knoepfeFolgenDerZeile()
    {
        oeffne(QStringLiteral("1001"), 0);
        QVERIFY(!rueck()->isEnabled());
        QVERIFY(vor()->isEnabled());
        fenster()->close();
        oeffne(QStringLiteral("1004"), 3);
        QVERIFY(rueck()->isEnabled());
        QVERIFY(!vor()->isEnabled());
        // An invalid date disables both, and the keys do nothing.
        QTest::keyClicks(c<QLineEdit>("Getestet"), QStringLiteral("x"));
        QVERIFY(!c<QPushButton>("OK")->isEnabled());
        QVERIFY(!rueck()->isEnabled());
        QTest::keyClick(titel(), Qt::Key_PageUp);
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1004"));
    }

    // Page Down and Page Up step whatever control has the focus; a pop-up
    // keeps its row.
    void blaetternAusJedemControl_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"Kategorie1", "Kategorie3", "Art", "Ersteller", "HauptPanel", "Abbrechen", "Titel",
                              "Text", "Getestet", "Dokumente"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    void blaetternAusJedemControl()
    {
        QFETCH(QString, name);
        ProjektBearbeiten *f = oeffne(QStringLiteral("1001"), 0);
        QWidget *w = name == QLatin1String("Dokumente") ? f->Dokumente()->HauptListe()
                                                          : f->findChild<QWidget *>(name);
        QVERIFY(w);
        auto *popup = qobject_cast<QComboBox *>(w);
        const int zeile = popup ? popup->currentIndex() : -1;
        w->setFocus();
        QTest::keyClick(w, Qt::Key_PageDown);
        QCOMPARE(f->ProjektID(), QStringLiteral("1002"));
        QCOMPARE(f->ListIndex(), 1);
        if (popup)
            QCOMPARE(popup->currentIndex(), zeile);
        QTest::keyClick(w, Qt::Key_PageUp);
        QCOMPARE(f->ProjektID(), QStringLiteral("1001"));
        QVERIFY(fragen().isEmpty());
    }

    void unveraendertOhneFrage()
    {
        oeffne(QStringLiteral("1001"), 0);
        fenster()->Dokumente()->EinfuegeNotiz(QStringLiteral("Notiz"), QString());
        QTest::keyClick(titel(), Qt::Key_PageDown);
        QVERIFY(fragen().isEmpty());
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
        QCOMPARE(fenster()->ListIndex(), 1);
        QCOMPARE(titel()->text(), QStringLiteral("zwei"));
        QCOMPARE(fenster()->windowTitle(), QStringLiteral("Change Project"));
        QVERIFY(rueck()->isEnabled());
        // The documents of the item left are written in any case.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {QStringLiteral("1001")}), 1);
        QCOMPARE(fenster()->Dokumente()->MotherID(), QStringLiteral("1002"));

        QTest::keyClick(c<QPlainTextEdit>("Text"), Qt::Key_PageUp);
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1001"));
        QCOMPARE(fenster()->ListIndex(), 0);
        QCOMPARE(fenster()->Dokumente()->HauptListe()->ListCount(), 1);
        // Stepping with the buttons.
        vor()->click();
        vor()->click();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1003"));
        rueck()->click();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
    }

    void geaendertMitFrage()
    {
        oeffne(QStringLiteral("1002"), 1);
        titel()->setText(QStringLiteral("zwei neu"));
        m_prompts->answerCaution(true);
        QTest::keyClick(titel(), Qt::Key_PageDown);
        QCOMPARE(fragen(), QStringList{QStringLiteral("Save the modifications?|Save Modifications")});
        QCOMPARE(gespeicherterTitel(QStringLiteral("1002")), QStringLiteral("zwei neu"));
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1003"));

        // "Cancel" stores nothing, and the step goes on.
        titel()->setText(QStringLiteral("drei neu"));
        fenster()->Dokumente()->EinfuegeNotiz(QStringLiteral("bleibt"), QString());
        m_prompts->answerCaution(false);
        QTest::keyClick(c<QLineEdit>("Implementiert"), Qt::Key_PageDown);
        QCOMPARE(gespeicherterTitel(QStringLiteral("1003")), QStringLiteral("drei"));
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1004"));
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {QStringLiteral("1003")}), 1);
    }

    // Another user stored the item after the window loaded it, and nothing
    // was changed in the window: stepping away has nothing to store. It asks
    // nothing, also with AutoSpeichern, and the other user's change stays.
    void unveraendertNachAndererAenderung_data()
    {
        QTest::addColumn<bool>("autoSpeichern");
        QTest::addColumn<QString>("spalte"); // what the other user changed
        QTest::newRow("title") << false << "Titel";
        QTest::newRow("title, autosave") << true << "Titel";
        QTest::newRow("tested date, autosave") << true << "Getestet";
    }

    void unveraendertNachAndererAenderung()
    {
        QFETCH(bool, autoSpeichern);
        QFETCH(QString, spalte);
        GlobaleDaten::VorEin->SetAutoSpeichern(autoSpeichern);
        oeffne(QStringLiteral("1001"), 0);
        QVERIFY(Db().commit());
        const QDateTime getestet = Clock::naive(QDate(2026, 2, 3), QTime(9, 0));
        QVERIFY(ZweiterNutzer::Sofort(Db(), [&spalte, &getestet](Database &db) {
            return db.exec(QStringLiteral("update Projekte set %1 = ? where ID = '1001'").arg(spalte),
                           {spalte == QLatin1String("Titel") ? QVariant(QStringLiteral("eins seins"))
                                                              : db.dateValue(getestet)});
        }));

        vor()->click();
        QVERIFY(fragen().isEmpty());
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
        const Projekt p = ProjektSpeicher::Lade(Db(), QStringLiteral("1001")).projekt;
        if (spalte == QLatin1String("Titel"))
            QCOMPARE(p.Titel, QStringLiteral("eins seins"));
        else
            QCOMPARE(p.Getestet, getestet);
    }

    // Stepping away from an unchanged item whose documents another user
    // changed after they were loaded (a document deleted): with document
    // edits of its own the window asks before it writes them over the other
    // change; it writes only its own, so the deleted document stays deleted
    // in every case.
    void dokumenteInzwischenGeaendert_data()
    {
        QTest::addColumn<bool>("eigene");  // a notice added in the window
        QTest::addColumn<int>("antwort"); // -1: no question; 1: keep mine; 0: take stored
        QTest::newRow("no edits of its own") << false << -1;
        QTest::newRow("own notice, keep mine") << true << 1;
        QTest::newRow("own notice, take stored") << true << 0;
    }

    void dokumenteInzwischenGeaendert()
    {
        QFETCH(bool, eigene);
        QFETCH(int, antwort);
        QVERIFY(DokuSpeicher::Schreibe(Db(),
                                       {DokuZeile::NeueNotiz(QStringLiteral("alt"), QString(), QStringLiteral("d1"),
                                                             QStringLiteral("1001"))},
                                       {}));
        QVERIFY(Db().commit());
        oeffne(QStringLiteral("1001"), 0);
        if (eigene)
            fenster()->Dokumente()->EinfuegeNotiz(QStringLiteral("meine"), QString());
        QVERIFY(Db().commit());
        QVERIFY(ZweiterNutzer::Sofort(Db(), [](Database &db) {
            return db.exec(QStringLiteral("delete from Dokumente where ID = ?"), {QStringLiteral("d1")});
        }));

        if (antwort >= 0)
            m_prompts->answerCaution(antwort == 1);
        vor()->click();

        const auto dokumente = [] {
            QStringList out;
            QSqlQuery q = Db().select(QStringLiteral("select Titel from Dokumente where MotherID = ? order by Titel"),
                                      {QStringLiteral("1001")});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        if (antwort < 0) {
            QVERIFY(fragen().isEmpty());
            QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
            QCOMPARE(dokumente(), QStringList());
        } else if (antwort == 1) {
            QCOMPARE(fragen().size(), 1);
            QVERIFY(fragen().first().endsWith(QLatin1String("|Item Changed Meanwhile")));
            QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
            QCOMPARE(dokumente(), QStringList{QStringLiteral("meine")});
        } else {
            // The window stays on the item and shows what is stored.
            QCOMPARE(fragen().size(), 1);
            QCOMPARE(fenster()->ProjektID(), QStringLiteral("1001"));
            QCOMPARE(fenster()->Dokumente()->HauptListe()->ListCount(), 0);
            QCOMPARE(dokumente(), QStringList());
        }
    }

    void buchstabengroesseIstEineAenderung()
    {
        oeffne(QStringLiteral("1001"), 0);
        titel()->setText(QStringLiteral("EINS"));
        m_prompts->answerCaution(true);
        fenster()->WechselVor();
        QCOMPARE(fragen().size(), 1);
        QCOMPARE(gespeicherterTitel(QStringLiteral("1001")), QStringLiteral("EINS"));
    }

    void autoSpeichern()
    {
        GlobaleDaten::VorEin->SetAutoSpeichern(true);
        oeffne(QStringLiteral("1003"), 2);
        c<QPlainTextEdit>("Text")->setPlainText(QStringLiteral("automatisch"));
        fenster()->WechselZurueck();
        QVERIFY(fragen().isEmpty());
        QCOMPARE(Wert(QStringLiteral("select Textfeld from Projekte where ID = ?"), {QStringLiteral("1003")}).toString(),
                 QStringLiteral("automatisch"));
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1002"));
    }

    void itemFaelltAusDerListe()
    {
        // The stored item no longer passes the list's filter: its follower
        // moved up to its row and is shown next.
        GlobaleDaten::VorEin->SetAutoSpeichern(true);
        oeffne(QStringLiteral("1002"), 1);
        titel()->setText(QStringLiteral("xweg"));
        fenster()->WechselVor();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1003"));
        QCOMPARE(fenster()->ListIndex(), 1);
        titel()->setText(QStringLiteral("xauch weg"));
        fenster()->WechselZurueck();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1001"));
        QCOMPARE(fenster()->ListIndex(), 0);
    }

    void listeSchrumpftOhneMeldung()
    {
        oeffne(QStringLiteral("1004"), 3);
        // Items vanish from the list while the window is open.
        QVERIFY(Db().exec(QStringLiteral("delete from Projekte where ID in ('1001', '1002')")));
        QVERIFY(rueck()->isEnabled()); // not told yet
        fenster()->WechselZurueck();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1004"));
        QVERIFY(!rueck()->isEnabled());
        QVERIFY(!vor()->isEnabled());
        QVERIFY(fragen().isEmpty());
    }

    void nieDiePunktzeile()
    {
        m_liste.punktzeile = true;
        oeffne(QStringLiteral("1003"), 2);
        QVERIFY(vor()->isEnabled());
        fenster()->WechselVor();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1004"));
        QVERIFY(!vor()->isEnabled());
        fenster()->WechselVor();
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1004"));
        QCOMPARE(fenster()->ListIndex(), 3);
        QCOMPARE(titel()->text(), QStringLiteral("vier"));
    }

    void itemVerschwunden()
    {
        oeffne(QStringLiteral("1001"), 0);
        fenster()->Dokumente()->EinfuegeNotiz(QStringLiteral("verwaist"), QString());
        QVERIFY(Db().exec(QStringLiteral("delete from Projekte where ID = '1001'")));
        fenster()->WechselVor();
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().startsWith(QLatin1String("The item no longer exists")));
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 0);
        // The window keeps only a row number: the step goes to the row after
        // it in the list of this moment.
        QCOMPARE(fenster()->ProjektID(), QStringLiteral("1003"));
        QCOMPARE(fenster()->ListIndex(), 1);
    }
};

QTEST_MAIN(TestBlaetternFenster)
#include "tst_blaetternfenster.moc"
