// The edit window beside the main window of the same program: a change the
// main window makes to the item the editor shows is this user's own, not
// another user's; and changes that the editor takes in while it is open,
// from the main window or from another program. On a local file and (as
// tst_eigeneaenderung_server) on the server.
#include "ProjektTestDaten.h"
#include "core/DBWerte.h"
#include "core/ui/App.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/ScriptedPrompts.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace EditorTestDb;

class TestEigeneAenderung : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;

    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    static QLineEdit *feld(const char *name)
    {
        return ProjektBearbeiten::Vorhanden()->findChild<QLineEdit *>(QLatin1String(name));
    }

    // The main window's Set menu on the item's row: the row of the stage
    // (1 "Implemented", 3 "Tested").
    static void SetzeStufe(Projekte *p, const QString &id, int stufe)
    {
        dclistbox *liste = p->Hauptliste();
        for (int zeile = 0; zeile < p->GetListAnzahl(); ++zeile) {
            if (p->GetID(zeile) == id)
                liste->SetListIndex(zeile);
        }
        QMenu *menue = p->findChild<QToolButton *>(QStringLiteral("DatumSetzen"))->menu();
        menue->actions().at(stufe)->trigger();
    }

    static QDate tag(const QDateTime &d) { return DBWerte::isEmptyDate(d) ? QDate() : d.date(); }

    // Another program sets the documented and tested dates of item 600 (an
    // invalid date empties them); this program's next refresh follows, as
    // after any store of its own.
    static bool AndererSetzt(const QDateTime &datum)
    {
        if (!Db().commit())
            return false;
        const bool ok = ZweiterNutzer::Sofort(Db(), [&datum](Database &db) {
            const QVariant wert = db.dateValue(datum.isValid() ? datum : DBWerte::emptyDate());
            return db.exec(QStringLiteral("update Projekte set Dokumentiert = ?, Getestet = ? where ID = ?"),
                           {wert, wert, QStringLiteral("600")});
        });
        App()->Aktualisieren();
        return ok;
    }

private Q_SLOTS:
    void init()
    {
        const QString fehler = ProjektTestDaten::Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        GlobaleDaten::AutoBeenden = false;
        App()->ZustandZuruecksetzen();
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), jetzt().addDays(-3)));
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("601"), QStringLiteral("Anderes"), jetzt().addDays(-3)));
        QVERIFY(Db().commit());
        Clock::setNow(jetzt());
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        if (ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden())
            e->close();
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unerwartet = m_prompts->unexpected();
        m_prompts.reset();
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
        QVERIFY2(unerwartet.isEmpty(), qPrintable(unerwartet.join(QLatin1Char(','))));
    }

    // With the editor open on item 600 (Implemented 01.03.2009, the later
    // stages empty), the main window sets the stage "Tested" on it: the
    // editor shows the new dates wherever the user typed nothing, and OK
    // asks nothing and keeps them. Only a date field the user typed as well
    // holds two answers of the user's: OK asks which to keep.
    void stufeImHauptfenster_data()
    {
        QTest::addColumn<QString>("eigenes"); // the editor's field the user changed first
        QTest::addColumn<bool>("frage");
        QTest::newRow("nothing changed") << "" << false;
        QTest::newRow("title changed") << "Titel" << false;
        QTest::newRow("another item's stage") << "601" << false;
        QTest::newRow("the tested date typed") << "Getestet" << true;
    }

    void stufeImHauptfenster()
    {
        QFETCH(QString, eigenes);
        QFETCH(bool, frage);
        Projekte *p = Projekte::Instanz();
        ProjektBearbeiten *e = ProjektBearbeiten::Instanz();
        e->SetzeAendern(QStringLiteral("600"), 0);
        e->show();
        if (eigenes == QLatin1String("Titel"))
            feld("Titel")->setText(QStringLiteral("Meins"));
        else if (eigenes == QLatin1String("Getestet"))
            feld("Getestet")->setText(QStringLiteral("01.02.2026"));

        SetzeStufe(p, eigenes == QLatin1String("601") ? QStringLiteral("601") : QStringLiteral("600"), 3);
        const QString heute = QStringLiteral("12.12.2026");
        const bool gesetzt = eigenes != QLatin1String("601");
        QVERIFY(m_prompts->asked().isEmpty());
        QCOMPARE(feld("Implementiert")->text(), QStringLiteral("01.03.2009"));
        QCOMPARE(feld("Dokumentiert")->text(), gesetzt ? heute : QString());
        QCOMPARE(feld("Getestet")->text(),
                 eigenes == QLatin1String("Getestet") ? QStringLiteral("01.02.2026") : gesetzt ? heute : QString());

        if (frage)
            m_prompts->answerCaution(true);
        e->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ProjektBearbeiten::Vorhanden());
        QCOMPARE(m_prompts->asked().size(), frage ? 1 : 0);
        const Projekt gespeichert = ProjektSpeicher::Lade(Db(), QStringLiteral("600")).projekt;
        QCOMPARE(gespeichert.Titel,
                 eigenes == QLatin1String("Titel") ? QStringLiteral("Meins") : QStringLiteral("Titel"));
        QCOMPARE(tag(gespeichert.Implementiert), QDate(2009, 3, 1));
        QCOMPARE(tag(gespeichert.Dokumentiert), gesetzt ? jetzt().date() : QDate());
        QCOMPARE(tag(gespeichert.Getestet), eigenes == QLatin1String("Getestet") ? QDate(2026, 2, 1)
                                            : gesetzt                            ? jetzt().date()
                                                                                 : QDate());
    }

    // A write the editor took in while the user had typed a date it
    // overlaps, then a second write that takes it back: the stored row is
    // again the one the editor loaded. The editor shows what is stored now
    // wherever the user typed nothing, and OK writes what the user typed
    // over the row as it is now, asking nothing, without bringing back the
    // first write. The writes come from this program's main window (Set >
    // Tested, then Set > Implemented) or from another program.
    void zurueckgenommeneAenderung_data()
    {
        QTest::addColumn<bool>("anderer");  // the writes come from another program
        QTest::addColumn<QString>("eigenes"); // the editor's field the user typed
        QTest::addColumn<QDate>("dokumentiert");
        QTest::addColumn<QDate>("getestet");
        const QDate getippt(2026, 2, 1);
        for (const bool anderer : {false, true}) {
            const char *wer = anderer ? "another program" : "own Set";
            QTest::addRow("%s, documented typed", wer) << anderer << "Dokumentiert" << getippt << QDate();
            // The empty documented date takes the tested one as the item is stored.
            QTest::addRow("%s, tested typed", wer) << anderer << "Getestet" << getippt << getippt;
            QTest::addRow("%s, title typed", wer) << anderer << "Titel" << QDate() << QDate();
        }
    }

    void zurueckgenommeneAenderung()
    {
        QFETCH(bool, anderer);
        QFETCH(QString, eigenes);
        QFETCH(QDate, dokumentiert);
        QFETCH(QDate, getestet);
        Projekte *p = Projekte::Instanz();
        ProjektBearbeiten *e = ProjektBearbeiten::Instanz();
        e->SetzeAendern(QStringLiteral("600"), 0);
        e->show();
        const Projekt geladen = ProjektSpeicher::Lade(Db(), QStringLiteral("600")).projekt;
        const QString getippt = eigenes == QLatin1String("Titel") ? QStringLiteral("Meins") : QStringLiteral("01.02.2026");
        feld(eigenes.toLatin1().constData())->setText(getippt);

        if (anderer)
            QVERIFY(AndererSetzt(jetzt()));
        else
            SetzeStufe(p, QStringLiteral("600"), 3);
        const QString heute = QStringLiteral("12.12.2026");
        for (const char *f : {"Dokumentiert", "Getestet"})
            QCOMPARE(feld(f)->text(), eigenes == QLatin1String(f) ? getippt : heute);

        if (anderer)
            QVERIFY(AndererSetzt(QDateTime()));
        else
            SetzeStufe(p, QStringLiteral("600"), 1);
        QVERIFY(ProjektSpeicher::GleicheZeile(ProjektSpeicher::Lade(Db(), QStringLiteral("600")).projekt, geladen));
        for (const char *f : {"Dokumentiert", "Getestet"})
            QCOMPARE(feld(f)->text(), eigenes == QLatin1String(f) ? getippt : QString());

        e->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ProjektBearbeiten::Vorhanden());
        QCOMPARE(m_prompts->asked().size(), 0);
        const Projekt gespeichert = ProjektSpeicher::Lade(Db(), QStringLiteral("600")).projekt;
        QCOMPARE(gespeichert.Titel, eigenes == QLatin1String("Titel") ? getippt : QStringLiteral("Titel"));
        QCOMPARE(tag(gespeichert.Implementiert), QDate(2009, 3, 1));
        QCOMPARE(tag(gespeichert.Dokumentiert), dokumentiert);
        QCOMPARE(tag(gespeichert.Getestet), getestet);
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestEigeneAenderung test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eigeneaenderung.moc"
