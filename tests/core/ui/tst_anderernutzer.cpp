#include "categories/ui/KategorieListe.h"
#include "categories/ui/KategorienContainer.h"
#include "core/FehlerGrund.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "editor/ui/ProjektTestDaten.h"
#include "import/ImportSchreiber.h"
#include "projectlist/ProjektListe.h"
#include "support/ScriptedPrompts.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTestDb;
using ProjektTestDaten::Fenster;
using ProjektTestDaten::Titel;
using ProjektTestDaten::Warte;

// Another user holds what a change of this program needs and does not let
// go (a program stopped in the middle of its work): the change waits no
// longer than the lock wait, tells the user that another user is working on
// the same data, writes nothing, and works once the other user is done. On
// a local file and (tst_anderernutzer_server) on the server.
class TestAndererNutzer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;


    // What the other user holds while this program acts. On a local file
    // any write holds the whole file; on the server the rows or table the
    // action needs.
    static ZweiterNutzer::Arbeit Sperre(const QString &aktion)
    {
        const bool server = TestDb::isServer();
        if (aktion == QLatin1String("delete")) {
            // An item stored at this moment (the delete must wait for it).
            return [](Database &db) {
                return db.insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                                 {QStringLiteral("900"), QStringLiteral("des anderen")});
            };
        }
        if (server && aktion == QLatin1String("store")) {
            // The item being stored by the other user.
            return [](Database &db) {
                QSqlQuery q = db.select(QStringLiteral("select ID from Projekte where ID = ? for update"),
                                        {QStringLiteral("600")});
                return q.next();
            };
        }
        if (server) {
            // A category delete in progress: no item may be written meanwhile.
            return [](Database &db) { return db.exec(QStringLiteral("lock table Projekte in share mode")); };
        }
        return [](Database &db) {
            return db.insert(QStringLiteral("Voreinstellung"),
                             {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                             {QStringLiteral("DesAnderen"), 1, QStringLiteral("1")});
        };
    }

    static QVector<QStringList> importZeilen()
    {
        QStringList zeile(13);
        zeile[int(ProjektListe::Spalte::Titel)] = QStringLiteral("Importiert");
        return {zeile};
    }

    static int importiert()
    {
        return Anzahl(QStringLiteral("Projekte"), QStringLiteral("Titel = ?"), {QStringLiteral("Importiert")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Short, so that the test waits little; the connections of each
        // test are made after this.
        Database::setLockWait(1000);
    }

    void init()
    {
        const QString fehler = ProjektTestDaten::Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QVERIFY(ProjektTestDaten::Item(QStringLiteral("600"), QStringLiteral("Titel"), Clock::now()));
        QVERIFY(Db().commit());
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup() { ProjektTestDaten::Schliesse(m_prompts); }

    void wartetBegrenztUndSagtEs_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("store in the edit window") << "store" << FehlerGrund::EintragText(FehlerGrund::Ausfall::Gesperrt, QStringLiteral("Change"));
        QTest::newRow("category delete") << "delete"
                                         << FehlerGrund::AusfallText(FehlerGrund::Ausfall::Gesperrt, QStringLiteral("the delete"));
        QTest::newRow("import") << "import"
                                << FehlerGrund::AusfallText(FehlerGrund::Ausfall::Gesperrt, QStringLiteral("the import"));
    }

    void wartetBegrenztUndSagtEs()
    {
        QFETCH(QString, aktion);
        QFETCH(QString, meldung);
        QVERIFY(meldung.startsWith(QStringLiteral("Another user is working on the same data right now")));

        ZweiterNutzer anderer(ZweiterNutzer::Wie(Db()), Sperre(aktion));
        anderer.HalteFest();
        anderer.SetzeWartezeit(20000);
        QVERIFY(anderer.Beginne());

        // The action, once while the other user holds on and once after.
        std::unique_ptr<KategorienContainer> baum;
        auto handle = [&] {
            if (aktion == QLatin1String("store")) {
                if (!Fenster()) {
                    ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
                    f->SetzeAendern(QStringLiteral("600"), 0);
                    f->show();
                    Titel()->setText(QStringLiteral("Meins"));
                }
                Fenster()->findChild<QPushButton *>(QStringLiteral("OK"))->click();
                Warte();
            } else if (aktion == QLatin1String("delete")) {
                if (!baum)
                    baum = std::make_unique<KategorienContainer>();
                QVERIFY(baum->Kategorie(1)->WaehleNummer(QStringLiteral("n3")));
                baum->KategorienLoeschen_Action(1);
            } else {
                const ImportSchreiber::Ergebnis e =
                    ImportSchreiber::Importiere(Db(), importZeilen(), ProjektListe::LeseErstellerNamen());
                const QString text = ImportSchreiber::Meldung(e);
                if (!text.isEmpty())
                    Prompts::get().message(text);
            }
        };
        // What the action would have written.
        auto geschrieben = [&] {
            if (aktion == QLatin1String("store"))
                return Wert(QStringLiteral("select Titel from Projekte where ID = ?"), {QStringLiteral("600")})
                           .toString() == QLatin1String("Meins");
            if (aktion == QLatin1String("delete"))
                return Anzahl(QStringLiteral("Kategorien"), QStringLiteral("Nummer = ?"), {QStringLiteral("n3")}) == 0;
            return importiert() > 0;
        };

        handle();
        QCOMPARE(m_prompts->messages(), QStringList{meldung});
        QVERIFY(!geschrieben());
        if (aktion == QLatin1String("store")) {
            QVERIFY(Fenster() && Fenster()->isVisible());
            QCOMPARE(Titel()->text(), QStringLiteral("Meins"));
        }
        // Nothing kept the other user from finishing.
        anderer.Fertig();
        QVERIFY(anderer.Ende());

        handle();
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(geschrieben());
        if (aktion == QLatin1String("store"))
            QVERIFY(!Fenster());
        if (aktion == QLatin1String("import"))
            QCOMPARE(importiert(), 1);
    }
};

QTEST_MAIN(TestAndererNutzer)
#include "tst_anderernutzer.moc"
