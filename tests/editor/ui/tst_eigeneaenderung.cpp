// The edit window beside the main window of the same program: a change the
// main window makes to the item the editor shows is this user's own, not
// another user's. On a local file and (as tst_eigeneaenderung_server) on
// the server.
#include "ProjektTestDaten.h"
#include "core/ui/App.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/ScriptedPrompts.h"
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

    // The main window's Set menu on the item's row: stage 3 "Tested".
    static void SetzeGetestet(Projekte *p, const QString &id)
    {
        dclistbox *liste = p->Hauptliste();
        for (int zeile = 0; zeile < p->GetListAnzahl(); ++zeile) {
            if (p->GetID(zeile) == id)
                liste->SetListIndex(zeile);
        }
        QMenu *menue = p->findChild<QToolButton *>(QStringLiteral("DatumSetzen"))->menu();
        menue->actions().at(3)->trigger();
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

        SetzeGetestet(p, eigenes == QLatin1String("601") ? QStringLiteral("601") : QStringLiteral("600"));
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
        const auto tag = [](const QDateTime &d) { return Database::isEmptyDate(d) ? QDate() : d.date(); };
        QCOMPARE(tag(gespeichert.Implementiert), QDate(2009, 3, 1));
        QCOMPARE(tag(gespeichert.Dokumentiert), gesetzt ? jetzt().date() : QDate());
        QCOMPARE(tag(gespeichert.Getestet), eigenes == QLatin1String("Getestet") ? QDate(2026, 2, 1)
                                            : gesetzt                            ? jetzt().date()
                                                                                 : QDate());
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
