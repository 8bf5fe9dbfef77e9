// The program on a database file whose disk really fills: a small tmpfs
// the test mounts (support/KleinesDateisystem: as root; skipped where
// mounting is not allowed), filled with a file of its own; and, where the disk must stay full, a
// SQLite VFS of the test's own (support/VolleVfs). A category renamed and a creator name
// changed stay pending; then the edit window stores an item on the full
// disk; then the program quits on a full disk.
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "editor/ui/ProjektTestDaten.h"
#include "import/ImportSchreiber.h"
#include "projectlist/ProjektListe.h"
#include "projectlist/ui/Projekte.h"
#include "support/KleinesDateisystem.h"
#include "support/Ruhe.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/VolleVfs.h"
#include "util/Ereignisse.h"
#include "util/Hilfsroutinen.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using ProjektTestDaten::Element;
using ProjektTestDaten::Fenster;

class TestVollePlatte : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KleinesDateisystem> m_platte;
    QString m_pfad;
    QString m_nummer; // a category of the default tree
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Whether the main window was still open when the last choice was asked.
    bool m_hauptfensterOffen = false;

    // Fills the disk, then gives back rest bytes (whole pages).
    bool Fuelle(qint64 rest) { return m_platte->LasseFrei(rest); }
    void Frei() { m_platte->GibFrei(); }

    QString Gespeichert(const QString &sql, const QVariantList &werte = {})
    {
        return TestDb::valueInFile(m_pfad, sql, werte);
    }

    // A category name written through a unit released into the pending
    // transaction (as the documents of an open edit window are), not
    // committed yet.
    bool BenenneAusstehend()
    {
        Database &db = *GlobaleDaten::Datenbank;
        Database::Work arbeit(db);
        return arbeit.isActive()
               && db.exec(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                          {QStringLiteral("Umbenannt"), m_nummer})
               && arbeit.commit();
    }

    // A category name and a creator name written, neither committed yet;
    // then the edit window open on a new item titled titel. False when the
    // category name could not be written.
    bool OeffneNachAenderungen(const QString &titel)
    {
        if (!BenenneAusstehend())
            return false;
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeEinfuegen(0, 0, 0, 0, 0, 0);
        f->show();
        Element<QLineEdit>("Titel")->setText(titel);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VolleVfs::Installiere();
        m_platte = std::make_unique<KleinesDateisystem>(2 * 1024 * 1024);
        if (!m_platte->ok())
            QSKIP(qPrintable(m_platte->fehler()));
    }

    void cleanupTestCase() { m_platte.reset(); }

    void init()
    {
        for (const QString &f : QDir(m_platte->pfad()).entryList(QDir::Files))
            QFile::remove(m_platte->datei(f));
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_hauptfensterOffen = false;
        m_pfad = m_platte->datei(QStringLiteral("Projects.rsd"));
        QVERIFY(DBAnlegen::MitDatei(m_pfad));
        QString fehler;
        GlobaleDaten::Datenbank = Database::openLocal(m_pfad, &fehler);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(fehler));
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::DatenbankPfad = m_pfad;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        Hilfsroutinen::LadeUniqueID();
        m_nummer = Gespeichert(QStringLiteral("select Nummer from Kategorien where Ebene = 1 order by ID"));
        QVERIFY(!m_nummer.isEmpty());
    }

    void cleanup()
    {
        Frei();
        VolleVfs::SetzeRest(-1);
        GlobaleDaten::AutoBeenden = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
    }

    // The edit window stores an item on the full disk after a category name
    // and a creator name were written, neither committed yet. The store
    // says that it failed and why, and nothing of it is in the file. SQLite
    // drops the whole transaction there; the earlier changes are written
    // again at once (the rolled-back journal gave its room back), so they
    // stay pending, and once space is free the next store saves them with
    // the item. (Where they cannot be written again, the user is asked:
    // tst_schreibfehler, on a disk of its own that stays full.)
    void speichernAufVollerPlatte_data()
    {
        QTest::addColumn<qint64>("rest");
        QTest::newRow("room for the earlier changes only") << qint64(128 * 1024);
        QTest::newRow("full to the last byte") << qint64(0);
    }

    void speichernAufVollerPlatte()
    {
        QFETCH(qint64, rest);
        QVERIFY(OeffneNachAenderungen(QStringLiteral("Gross")));
        ProjektBearbeiten *f = Fenster();
        // More than the room left.
        Element<QPlainTextEdit>("Text")->setPlainText(
            (QString(79, QLatin1Char('t')) + QLatin1Char('\n')).repeated(600 * 1024 / 80));
        QVERIFY(Fuelle(rest));
        Element<QPushButton>("OK")->click();
        QCOMPARE(Fenster(), f);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The item could not be stored.\n\nThe disk that holds the database is full.")});
        QVERIFY(Ruhe::Warte());
        // Nothing lost, so nothing to ask.
        QCOMPARE(m_prompts->asked().size(), 1);
        Database &db = *GlobaleDaten::Datenbank;
        QVERIFY(!db.hasLostWrites());
        QVERIFY(db.engineInTransaction());
        QVERIFY(db.pendingChanges().contains(Database::Change::Categories));
        QVERIFY(db.pendingChanges().contains(Database::Change::Creators));
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte")), QStringLiteral("0"));

        Frei();
        Element<QPushButton>("OK")->click();
        QVERIFY(!Fenster() || !Fenster()->isVisible());
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte where Titel = 'Gross'")),
                 QStringLiteral("1"));
        QCOMPARE(Gespeichert(QStringLiteral("select Wert from Kategorien where Nummer = ?"), {m_nummer}),
                 QStringLiteral("Umbenannt"));
        QCOMPARE(Gespeichert(QStringLiteral("select Wert from Voreinstellung where Feld = 'ErstellerText' and Nummer = 1")),
                 QStringLiteral("Anna"));
        const qint64 zaehler =
            Gespeichert(QStringLiteral("select Wert from Voreinstellung where Feld = 'LastUniqueID'")).toLongLong();
        QVERIFY(zaehler >= Gespeichert(QStringLiteral("select max(cast(ID as integer)) from Projekte")).toLongLong());
        QVERIFY(zaehler >= Gespeichert(QStringLiteral("select max(cast(Nummer as integer)) from Kategorien")).toLongLong());
    }

    // Where the earlier changes cannot be written again at once (a disk
    // of the test's own that stays full), the user hears of it right after
    // the store's own message: which kinds, and why. Try Again once space
    // is free keeps them; Discard Changes drops them, and the program then
    // shows what the file holds. The next store works either way.
    void verloreneAenderungenGleichGefragt_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("Try Again") << 0;
        QTest::newRow("Discard Changes") << 1;
    }

    void verloreneAenderungenGleichGefragt()
    {
        QFETCH(int, antwort);
        QVERIFY(OeffneNachAenderungen(QStringLiteral("Klein")));
        VolleVfs::SetzeRest(0);
        m_prompts->answerChoose(antwort);
        m_prompts->beforeChoose([] { VolleVfs::SetzeRest(-1); });
        Element<QPushButton>("OK")->click();
        QVERIFY(Ruhe::Warte());
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(m_prompts->asked().size(), 2);
        QCOMPARE(m_prompts->asked().at(0).text,
                 QStringLiteral("The item could not be stored.\n\nThe disk that holds the database is full."));
        const ScriptedPrompts::Question frage = m_prompts->asked().at(1);
        QCOMPARE(frage.kind, QStringLiteral("choose"));
        QCOMPARE(frage.text, QStringLiteral("Earlier changes could not be kept: the database dropped them before "
                                            "they were saved.\n\nThe disk that holds the database is full.\n\nNot "
                                            "saved: category names and creator names.\n\nMac-Vosket still holds "
                                            "them. Remove the cause (for example, free some space on the disk) and "
                                            "choose Try Again to write them, or discard them."));
        const bool behalten = antwort == 0;
        QCOMPARE(GlobaleDaten::VorEin->GetErstellerText(1), behalten ? QStringLiteral("Anna") : QString());

        Element<QPushButton>("OK")->click();
        QVERIFY(!Fenster() || !Fenster()->isVisible());
        QCOMPARE(m_prompts->asked().size(), 2);
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte where Titel = 'Klein'")),
                 QStringLiteral("1"));
        QCOMPARE(Gespeichert(QStringLiteral("select Wert from Kategorien where Nummer = ?"), {m_nummer})
                     == QLatin1String("Umbenannt"),
                 behalten);
        QCOMPARE(Gespeichert(QStringLiteral("select Wert from Voreinstellung where Feld = 'ErstellerText' and Nummer = 1")),
                 behalten ? QStringLiteral("Anna") : QString());
    }

    // An import that fills the disk half-way. SQLite drops the whole
    // transaction there; the rows after it must not be stored one by one
    // outside the import's unit. Nothing of the import is stored, the
    // message says why, and the category name written before it stays pending
    // and reaches the file with the next commit.
    void importFuelltDiePlatte()
    {
        QVERIFY(BenenneAusstehend());
        QVector<QStringList> zeilen;
        for (int i = 0; i < 20000; ++i) {
            QStringList z(13);
            z[11] = QStringLiteral("Zeile %1").arg(i);
            z[12] = QString(100, QLatin1Char('t'));
            zeilen << z;
        }
        QVERIFY(Fuelle(512 * 1024));
        Database &db = *GlobaleDaten::Datenbank;
        const ImportSchreiber::Ergebnis e =
            ImportSchreiber::Importiere(db, zeilen, ProjektListe::LeseErstellerNamen());
        Frei();
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte")), QStringLiteral("0"));
        QCOMPARE(e.fehlgeschlagen, e.zeilen);
        QCOMPARE(ImportSchreiber::Meldung(e), QStringLiteral("20000 of 20000 rows could not be imported.\n\n"
                                                             "The disk that holds the database is full."));
        QSqlQuery q = db.select(QStringLiteral("select count(*) from Projekte"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q = QSqlQuery();
        QVERIFY(db.commit());
        QCOMPARE(Gespeichert(QStringLiteral("select Wert from Kategorien where Nummer = ?"), {m_nummer}),
                 QStringLiteral("Umbenannt"));
    }

    // Quitting on a full disk with a creator name not committed yet: the
    // user is asked before any window closes, with the reason; Try Again
    // after freeing space saves it, quitting without it leaves the file as
    // it was. The program ends either way.
    void beendenAufVollerPlatte_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::newRow("freed, Try Again") << 0;
        QTest::newRow("Quit Without Them") << 1;
    }

    void beendenAufVollerPlatte()
    {
        QFETCH(int, antwort);
        Projekte::Instanz();
        GlobaleDaten::VorEin->SetErstellerText(1, QString(3000, QLatin1Char('A')));
        GlobaleDaten::VorEin->SetErstellerText(2, QString(3000, QLatin1Char('B')));
        QVERIFY(Fuelle(0));
        m_prompts->answerChoose(antwort);
        m_prompts->beforeChoose([this, antwort] {
            m_hauptfensterOffen = Projekte::Vorhanden() && Projekte::Vorhanden()->isVisible();
            if (antwort == 0)
                Frei();
        });
        App()->Beenden(0);
        QVERIFY(App()->Beendet());
        QVERIFY(m_hauptfensterOffen);
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        QCOMPARE(m_prompts->messages(), QStringList());
        const ScriptedPrompts::Question frage = m_prompts->asked().value(0);
        QCOMPARE(frage.kind, QStringLiteral("choose"));
        QCOMPARE(frage.text, DatenbankWahl::VerlorenText()
                                 + QStringLiteral("\n\nThe disk that holds the database is full.\n\nNot saved: creator "
                                                  "names.\n\nRemove the cause (for example, free some space on the "
                                                  "disk) and choose Try Again, or quit without these changes."));
        Frei();
        QCOMPARE(Gespeichert(QStringLiteral("select length(Wert) from Voreinstellung where Feld = 'ErstellerText' and Nummer = 2")),
                 antwort == 0 ? QStringLiteral("3000") : QString());
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestVollePlatte test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_volleplatte.moc"
