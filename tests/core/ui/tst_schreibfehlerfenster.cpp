// The windows where the user changes what the database holds, when that
// write fails: on a local file whose disk is full (a SQLite VFS of the
// test's own, support/VolleVfs) and on a server that has gone away (a
// server of the test's own, stopped). Each window says why, nothing of the
// change is stored or shown as stored, a dialog keeps what was typed, and
// once the cause is gone the same step stores it.
#include "categories/ui/KategorieListe.h"
#include "categories/ui/KategorienBearbeiten.h"
#include "categories/ui/KategorienContainer.h"
#include "categories/ui/VoreinMenue.h"
#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "projectlist/ui/ErstellerListe.h"
#include "projectlist/ui/Projekte.h"
#include "support/EigenerServer.h"
#include "support/Frist.h"
#include "support/Ruhe.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/VolleVfs.h"
#include "util/Hilfsroutinen.h"
#include "util/ui/dclistbox.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Where the write fails.
enum class Ursache { VollePlatte, ServerWeg };

// What the user does.
enum class Schritt {
    Ersteller,          // the creator names dialog: Change
    Voreinstellungen,   // the preferences window: OK
    Ebenennamen,        // Edit Categories: a level name, OK
    Umbenennen,         // Edit Categories: a category renamed in its list
    KategorieEinfuegen, // Edit Categories: "+"
    KategorieLoeschen,  // Edit Categories: "-"
    Kopieren,           // the main window: Copy
    Loeschen,           // the main window: Delete
    DatumSetzen,        // the main window: Set > Implemented
};

} // namespace

Q_DECLARE_METATYPE(Ursache)
Q_DECLARE_METATYPE(Schritt)

class TestSchreibfehlerFenster : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EigenerServer> m_server;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    int m_nummer = 0;

    static Database &Db() { return *GlobaleDaten::Datenbank; }

    // A value as the program's connection reads it (pending writes too).
    static QString Wert(const QString &sql, const QVariantList &werte = {})
    {
        QSqlQuery q = Db().select(sql, werte);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    static QString Einstellung(const QString &feld, int nummer = 1)
    {
        return Wert(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"), {feld, nummer});
    }

    template<typename T>
    static T *Kind(QWidget *w, const QString &name)
    {
        T *k = w->findChild<T *>(name);
        if (!k)
            qFatal("no control %s", qPrintable(name));
        return k;
    }
    static void Klick(QWidget *w, const QString &name)
    {
        QTest::mouseClick(Kind<QAbstractButton>(w, name), Qt::LeftButton);
    }

    // The program on a fresh database of the cause's engine: a small tree
    // (Alpha with A1 below it, Beta), item 700 under Beta, the creator name
    // and the level name "Alt", everything committed.
    bool Starte(Ursache ursache)
    {
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
        GlobaleDaten::SetzeFarben();
        GlobaleDaten::FensterStatusSpeichern = true;
        QString fehler;
        if (ursache == Ursache::ServerWeg) {
            GlobaleDaten::Datenbank = Database::connectServer(m_server->Parameter(), &fehler);
            if (!GlobaleDaten::Datenbank || !TestDb::clearServer(Db()))
                return false;
            for (const QString &s : DBSchema::Anweisungen(Database::Engine::PostgreSQL)) {
                if (!Db().exec(s))
                    return false;
            }
            GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
        } else {
            GlobaleDaten::Datenbank = TestDb::freshWithSchema(Database::Engine::SQLite, m_dir.path(),
                                                              QStringLiteral("T%1.rsd").arg(++m_nummer), &fehler);
            if (!GlobaleDaten::Datenbank)
                return false;
            GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        }
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Hilfsroutinen::LadeUniqueID();
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        v.SetDatumFormat(0);
        v.SetAutoSpeichern(false);
        v.SetErstellerText(1, QStringLiteral("Alt"));
        v.SetKategorienName(1, QStringLiteral("Alt"));
        const QStringList spalten{QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                                  QStringLiteral("Ebene"), QStringLiteral("Wert")};
        const bool ok = Db().insert(QStringLiteral("Kategorien"), spalten, {"1", "n1", "Top", 1, "Alpha"})
                        && Db().insert(QStringLiteral("Kategorien"), spalten, {"2", "n2", "Top", 1, "Beta"})
                        && Db().insert(QStringLiteral("Kategorien"), spalten, {"3", "n11", "n1", 2, "A1"})
                        && Db().insert(QStringLiteral("Projekte"),
                                       {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("Ersteller"),
                                        QStringLiteral("Erstellt"), QStringLiteral("Implementiert"),
                                        QStringLiteral("Dokumentiert"), QStringLiteral("Getestet"),
                                        QStringLiteral("Kategorie1"), QStringLiteral("Titel")},
                                       {"700", 1, 0, Db().dateValue(QDateTime(QDate(2024, 1, 2), QTime(3, 4))),
                                        Db().dateValue(DBWerte::emptyDate()), Db().dateValue(DBWerte::emptyDate()),
                                        Db().dateValue(DBWerte::emptyDate()), "n2", "Eins"});
        return ok && Db().commit();
    }

    // The window of the step, opened, with the change typed where the
    // change is typed before the step.
    static void Oeffne(Schritt schritt)
    {
        switch (schritt) {
        case Schritt::Ersteller: {
            ErstellerListe *d = ErstellerListe::Instanz();
            d->show();
            d->Feld(1)->setText(QStringLiteral("Neu"));
            break;
        }
        case Schritt::Voreinstellungen: {
            VoreinMenue *w = VoreinMenue::Instanz();
            w->show();
            Kind<QCheckBox>(w, QStringLiteral("AutoSpeichern"))->setChecked(true);
            w->KatContainer()->KategorienName(1)->setText(QStringLiteral("Neu"));
            break;
        }
        case Schritt::Ebenennamen:
        case Schritt::Umbenennen:
        case Schritt::KategorieEinfuegen:
        case Schritt::KategorieLoeschen: {
            KategorienBearbeiten *w = KategorienBearbeiten::Instanz();
            w->show();
            if (schritt == Schritt::Ebenennamen)
                w->KatContainer()->KategorienName(1)->setText(QStringLiteral("Neu"));
            break;
        }
        case Schritt::Kopieren:
        case Schritt::Loeschen:
        case Schritt::DatumSetzen: {
            Projekte *p = Projekte::Instanz();
            p->show();
            p->Hauptliste()->SetListIndex(0);
            break;
        }
        }
    }

    // The step itself.
    void Tue(Schritt schritt)
    {
        switch (schritt) {
        case Schritt::Ersteller:
            Klick(ErstellerListe::Instanz(), QStringLiteral("OK"));
            break;
        case Schritt::Voreinstellungen:
            Klick(VoreinMenue::Vorhanden(), QStringLiteral("OK"));
            break;
        case Schritt::Ebenennamen:
            Klick(KategorienBearbeiten::Vorhanden(), QStringLiteral("OK"));
            break;
        case Schritt::Umbenennen: {
            // Alpha, the first row of level 1, edited in place.
            KategorieListe *liste = KategorienBearbeiten::Vorhanden()->KatContainer()->Kategorie(1);
            const QModelIndex i = liste->model()->index(0, 0);
            liste->setCurrentIndex(i);
            liste->edit(i);
            auto *feld = qobject_cast<QLineEdit *>(liste->indexWidget(i));
            QVERIFY(feld);
            feld->setText(QStringLiteral("Neu"));
            QTest::keyClick(feld, Qt::Key_Return);
            break;
        }
        case Schritt::KategorieEinfuegen:
            QTest::mouseClick(KategorienBearbeiten::Vorhanden()->KatContainer()->KategorienEinfuegen(1), Qt::LeftButton);
            break;
        case Schritt::KategorieLoeschen:
            QTest::mouseClick(KategorienBearbeiten::Vorhanden()->KatContainer()->KategorienLoeschen(1), Qt::LeftButton);
            break;
        case Schritt::Kopieren:
            Klick(Projekte::Vorhanden(), QStringLiteral("Kopieren"));
            break;
        case Schritt::Loeschen:
            m_prompts->answerDelete(true);
            Klick(Projekte::Vorhanden(), QStringLiteral("Loeschen"));
            break;
        case Schritt::DatumSetzen:
            Kind<QToolButton>(Projekte::Vorhanden(), QStringLiteral("DatumSetzen"))->menu()->actions().at(1)->trigger();
            break;
        }
    }

    // The first line of the step's message, and what the message of a lost
    // connection calls the step.
    static QPair<QString, QString> Meldung(Schritt schritt)
    {
        switch (schritt) {
        case Schritt::Ersteller:
            return {QStringLiteral("The creator names could not be stored."), QStringLiteral("storing the creator names")};
        case Schritt::Voreinstellungen:
            return {QStringLiteral("The settings could not be stored."), QStringLiteral("storing the settings")};
        case Schritt::Ebenennamen:
            return {QStringLiteral("The category names could not be stored."), QStringLiteral("storing the category names")};
        case Schritt::Umbenennen:
            return {QStringLiteral("The category could not be renamed."), QStringLiteral("the rename")};
        case Schritt::KategorieEinfuegen:
            return {QStringLiteral("The category could not be added."), QStringLiteral("adding the category")};
        case Schritt::KategorieLoeschen:
            return {QStringLiteral("The category could not be deleted."), QStringLiteral("the delete")};
        case Schritt::Kopieren:
            return {QStringLiteral("The entry could not be copied."), QStringLiteral("the copy")};
        case Schritt::Loeschen:
            return {QStringLiteral("The entries could not be deleted."), QStringLiteral("the delete")};
        case Schritt::DatumSetzen:
            return {QStringLiteral("The dates could not be set."), QStringLiteral("setting the dates")};
        }
        return {};
    }

    // What the database holds of the step's change: "alt" (nothing of it),
    // "neu" (all of it), or what else it holds.
    static QString Stand(Schritt schritt)
    {
        auto wahl = [](const QString &ist, const QString &alt, const QString &neu) {
            return ist == alt ? QStringLiteral("alt") : ist == neu ? QStringLiteral("neu") : ist;
        };
        switch (schritt) {
        case Schritt::Ersteller:
            return wahl(Einstellung(QStringLiteral("ErstellerText")), QStringLiteral("Alt"), QStringLiteral("Neu"));
        case Schritt::Voreinstellungen:
            return wahl(Einstellung(QStringLiteral("AutoSpeichern")) + QLatin1Char('/')
                            + Einstellung(QStringLiteral("KategorienName")),
                        QStringLiteral("0/Alt"), QStringLiteral("1/Neu"));
        case Schritt::Ebenennamen:
            return wahl(Einstellung(QStringLiteral("KategorienName")), QStringLiteral("Alt"), QStringLiteral("Neu"));
        case Schritt::Umbenennen:
            return wahl(Wert(QStringLiteral("select Wert from Kategorien where Nummer = 'n1'")), QStringLiteral("Alpha"),
                        QStringLiteral("Neu"));
        case Schritt::KategorieEinfuegen:
            return wahl(Wert(QStringLiteral("select count(*) from Kategorien where Ebene = 1")), QStringLiteral("2"),
                        QStringLiteral("3"));
        case Schritt::KategorieLoeschen:
            return wahl(Wert(QStringLiteral("select count(*) from Kategorien")), QStringLiteral("3"),
                        QStringLiteral("1"));
        case Schritt::Kopieren:
            return wahl(Wert(QStringLiteral("select count(*) from Projekte")), QStringLiteral("1"), QStringLiteral("2"));
        case Schritt::Loeschen:
            return wahl(Wert(QStringLiteral("select count(*) from Projekte")), QStringLiteral("1"), QStringLiteral("0"));
        case Schritt::DatumSetzen:
            return wahl(Wert(Db().isServer()
                                 ? QStringLiteral("select cast(Implementiert > '1800-01-01' as integer) from Projekte")
                                 : QStringLiteral("select Implementiert > '1800-01-01' from Projekte")),
                        QStringLiteral("0"), QStringLiteral("1"));
        }
        return {};
    }

    // What the program shows of the step's change after the failure: only
    // what the database holds.
    static void PrueftGezeigt(Schritt schritt, Ursache ursache)
    {
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        switch (schritt) {
        case Schritt::Ersteller:
            QCOMPARE(v.GetErstellerText(1), QStringLiteral("Alt"));
            QCOMPARE(ErstellerListe::Instanz()->Feld(1)->text(), QStringLiteral("Neu"));
            break;
        case Schritt::Voreinstellungen:
            QCOMPARE(v.GetAutoSpeichern(), false);
            QCOMPARE(v.GetKategorienName(1), QStringLiteral("Alt"));
            QVERIFY(Kind<QCheckBox>(VoreinMenue::Vorhanden(), QStringLiteral("AutoSpeichern"))->isChecked());
            break;
        case Schritt::Ebenennamen:
            QCOMPARE(v.GetKategorienName(1), QStringLiteral("Alt"));
            QCOMPARE(KategorienBearbeiten::Vorhanden()->KatContainer()->KategorienName(1)->text(), QStringLiteral("Neu"));
            break;
        case Schritt::Umbenennen: {
            const KategorieListe *liste = KategorienBearbeiten::Vorhanden()->KatContainer()->Kategorie(1);
            QCOMPARE(liste->Cell(0, 0), QStringLiteral("Alpha"));
            break;
        }
        case Schritt::Loeschen:
        case Schritt::DatumSetzen: {
            // The main list was built again after the failure. Where it
            // could not read the items, it says that it is not up to date
            // instead of showing no items.
            Projekte *p = Projekte::Vorhanden();
            if (ursache == Ursache::ServerWeg) {
                QVERIFY(Kind<QPushButton>(p, QStringLiteral("Aktualisieren"))->isEnabled());
                QVERIFY(Kind<QWidget>(p, QStringLiteral("Hinweis"))->isVisible());
            } else {
                QCOMPARE(p->GetListAnzahl(), 1);
                QVERIFY(!Kind<QPushButton>(p, QStringLiteral("Aktualisieren"))->isEnabled());
            }
            break;
        }
        default:
            break;
        }
    }

    // Before the step is done once more: a main list that is not up to date
    // is built again (Update), and the item chosen again.
    static void WaehleWieder()
    {
        Projekte *p = Projekte::Vorhanden();
        if (!p)
            return;
        if (Kind<QPushButton>(p, QStringLiteral("Aktualisieren"))->isEnabled())
            Klick(p, QStringLiteral("Aktualisieren"));
        p->Hauptliste()->SetListIndex(0);
    }

    // Whether the step's window is still open after the step.
    static bool FensterOffen(Schritt schritt)
    {
        switch (schritt) {
        case Schritt::Ersteller:
            return ErstellerListe::Instanz()->isVisible();
        case Schritt::Voreinstellungen:
            return VoreinMenue::Vorhanden() && VoreinMenue::Vorhanden()->isVisible();
        case Schritt::Ebenennamen:
            return KategorienBearbeiten::Vorhanden() && KategorienBearbeiten::Vorhanden()->isVisible();
        default:
            return true;
        }
    }

    void Ein(Ursache ursache)
    {
        QVERIFY(Db().commit());
        if (ursache == Ursache::VollePlatte)
            VolleVfs::SetzeRest(0);
        else
            QVERIFY(m_server->Stoppe());
    }

    void Aus(Ursache ursache)
    {
        if (ursache == Ursache::VollePlatte)
            VolleVfs::SetzeRest(-1);
        else
            QVERIFY(m_server->Starte());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VolleVfs::Installiere();
        m_server = std::make_unique<EigenerServer>();
    }

    void cleanup()
    {
        VolleVfs::SetzeRest(-1);
        if (m_server && m_server->Bereit())
            m_server->Starte(); // a test that failed while it was stopped
        // Closing the main window here must not end the program.
        GlobaleDaten::AutoBeenden = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QVERIFY(Ruhe::Warte());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_prompts)
            QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
    }

    void aenderungScheitert_data()
    {
        QTest::addColumn<Ursache>("ursache");
        QTest::addColumn<Schritt>("schritt");
        const QList<QPair<const char *, Schritt>> schritte{
            {"creator names", Schritt::Ersteller},
            {"preferences", Schritt::Voreinstellungen},
            {"level names", Schritt::Ebenennamen},
            {"category rename", Schritt::Umbenennen},
            {"category +", Schritt::KategorieEinfuegen},
            {"category -", Schritt::KategorieLoeschen},
            {"copy", Schritt::Kopieren},
            {"delete", Schritt::Loeschen},
            {"set dates", Schritt::DatumSetzen},
        };
        for (const auto &s : schritte) {
            QTest::addRow("%s, full disk", s.first) << Ursache::VollePlatte << s.second;
            QTest::addRow("%s, server away", s.first) << Ursache::ServerWeg << s.second;
        }
    }

    void aenderungScheitert()
    {
        QFETCH(Ursache, ursache);
        QFETCH(Schritt, schritt);
        if (ursache == Ursache::ServerWeg && !m_server->Bereit())
            QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + m_server->Grund()));
        QVERIFY(Starte(ursache));
        m_prompts = std::make_unique<ScriptedPrompts>();
        Oeffne(schritt);

        Ein(ursache);
        Tue(schritt);
        const auto [ersteZeile, was] = Meldung(schritt);
        const QString erwartet =
            ursache == Ursache::VollePlatte
                ? ersteZeile + QStringLiteral("\n\nThe disk that holds the database is full.")
                : QStringLiteral("The server cannot be reached: the connection to the database server was lost and "
                                 "could not be made again, so ")
                      + was
                      + QStringLiteral(" could not be done. Nothing of it was written.\n\nPlease try again later, "
                                       "when the server is running again.");
        // A message may come once the step's event has been handled (the
        // rename's does).
        FRIST_COMPARE(m_prompts->messages(), QStringList{erwartet});
        QVERIFY(FensterOffen(schritt));
        PrueftGezeigt(schritt, ursache);

        Aus(ursache);
        QCOMPARE(Stand(schritt), QStringLiteral("alt"));
        // The same step once more, the cause gone: stored, without a word.
        WaehleWieder();
        Tue(schritt);
        QVERIFY(Ruhe::Warte());
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(Stand(schritt), QStringLiteral("neu"));
        switch (schritt) {
        case Schritt::Ersteller:
        case Schritt::Voreinstellungen:
        case Schritt::Ebenennamen:
            QVERIFY(!FensterOffen(schritt));
            break;
        default:
            break;
        }
    }

    // The program shows Edit Categories modally, in a loop of its own: the
    // message of a rename that failed comes while that window is open (not
    // only once it has closed), and the row shows the stored name again.
    void umbenennenImModalenFenster()
    {
        QVERIFY(Starte(Ursache::VollePlatte));
        m_prompts = std::make_unique<ScriptedPrompts>();
        KategorienBearbeiten *w = KategorienBearbeiten::Instanz();
        QStringList waehrendOffen;
        QString zeile;
        // The program's own loop, and the window's within it.
        QEventLoop programm;
        QTimer::singleShot(0, &programm, [&] {
            QTimer::singleShot(0, w, [&] {
                Ein(Ursache::VollePlatte);
                Tue(Schritt::Umbenennen);
                (void)QTest::qWaitFor([this] { return !m_prompts->messages().isEmpty(); }, Frist::Ms());
                waehrendOffen = m_prompts->messages();
                zeile = w->KatContainer()->Kategorie(1)->Cell(0, 0);
                Aus(Ursache::VollePlatte);
                w->reject();
            });
            w->exec();
            programm.quit();
        });
        programm.exec();
        QCOMPARE(waehrendOffen, QStringList{QStringLiteral("The category could not be renamed.\n\nThe disk that "
                                                           "holds the database is full.")});
        QCOMPARE(zeile, QStringLiteral("Alpha"));
        QCOMPARE(Stand(Schritt::Umbenennen), QStringLiteral("alt"));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestSchreibfehlerFenster test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_schreibfehlerfenster.moc"
