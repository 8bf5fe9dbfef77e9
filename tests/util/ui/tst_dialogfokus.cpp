// Where the keyboard focus stands when a dialog with edit fields opens: in
// the field named for it, else in its first edit field, so that typing goes
// there at once (pop-ups and buttons before it take no focus first).
#include "categories/ui/KategorienBearbeiten.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/ServerEingabe.h"
#include "editor/ui/NotizBearbeiten.h"
#include "editor/ui/URLEingabe.h"
#include "output/ui/DruckCUPS.h"
#include "output/ui/DruckPDF.h"
#include "projectlist/ui/ErstellerListe.h"
#include "projectlist/ui/Finden.h"
#include "projectlist/ProjektDaten.h"
#include "support/Frist.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <functional>

using Fabrik = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Fabrik)

class TestDialogFokus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_nr = 0;

private Q_SLOTS:
    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        GlobaleDaten::SetzeFarben();
        QVERIFY(ProjektDaten::Oeffne(m_dir, QStringLiteral("F%1.rsd").arg(++m_nr)));
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GlobaleDaten::Zuruecksetzen();
    }

    // The dialog as it opens, and the field that has the focus then.
    void ersterFokus_data()
    {
        QTest::addColumn<Fabrik>("fabrik");
        QTest::addColumn<QString>("feld");
        QTest::newRow("Find") << Fabrik([] { return new Finden; }) << "Text";
        QTest::newRow("URL") << Fabrik([] { return new URLEingabe; }) << "URL";
        QTest::newRow("Notice") << Fabrik([] { return new NotizBearbeiten; }) << "Titel";
        QTest::newRow("creator names") << Fabrik([] { return ErstellerListe::Instanz(); }) << "Text1";
        QTest::newRow("server login") << Fabrik([] { return new ServerEingabe(ServerLogin()); }) << "Name";
        QTest::newRow("Export to PDF") << Fabrik([] { return new DruckPDF; }) << "BlattRand";
        QTest::newRow("CUPS print") << Fabrik([] { return new DruckCUPS; }) << "Rand";
        QTest::newRow("Edit categories") << Fabrik([] { return KategorienBearbeiten::Instanz(); }) << "KategorienName1";
    }

    void ersterFokus()
    {
        QFETCH(Fabrik, fabrik);
        QFETCH(QString, feld);
        QWidget *d = fabrik();
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d, Frist::Ms()));
        QWidget *fokus = QApplication::focusWidget();
        QVERIFY(fokus);
        QCOMPARE(fokus->objectName(), feld);
    }
};

QTEST_MAIN(TestDialogFokus)
#include "tst_dialogfokus.moc"
