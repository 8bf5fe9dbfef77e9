// Writes on a local file whose disk fills: the engine may drop the whole
// pending transaction, and nothing of the user's may go without a word.
// The disk is a VFS of the test's own (support/VolleVfs) that answers
// SQLITE_FULL where the test says.
#include "core/DBWartung.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/VolleVfs.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"
#include "util/Hilfsroutinen.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Where the store fails: in a statement, in its commit, or nowhere.
enum class Ort { Anweisung, Festschreiben, Nirgends };
// How long the disk stays full: a moment (the writes pending before are
// written again at once), or until the user frees space and answers the
// question with Try Again, or answers it with Discard Changes.
enum class Platz { Augenblick, DannFrei, Verworfen };
// A change pending when the disk fills.
enum class Ausstehend { Umbenennen, Loeschen, Ersteller, Dokument };

const QString kNummer = QStringLiteral("n1");

} // namespace

Q_DECLARE_METATYPE(Ort)
Q_DECLARE_METATYPE(Platz)
Q_DECLARE_METATYPE(Ausstehend)

class TestSchreibfehler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pfad;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    int m_verluste = 0;

    Database &Db() { return *GlobaleDaten::Datenbank; }

    // A value as a connection of its own reads it: what the file holds.
    QString Gespeichert(const QString &sql, const QVariantList &werte = {})
    {
        return TestDb::valueInFile(m_pfad, sql, werte);
    }
    QString KategorieImFile() { return Gespeichert(QStringLiteral("select Wert from Kategorien where Nummer = ?"), {kNummer}); }
    QString ErstellerImFile()
    {
        return Gespeichert(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"),
                           {QStringLiteral("ErstellerText"), 1});
    }
    QString ProjekteImFile() { return Gespeichert(QStringLiteral("select count(*) from Projekte")); }
    qint64 GroessteIDImFile()
    {
        qint64 g = 0;
        for (const char *sql : {"select max(cast(ID as integer)) from Projekte", "select max(cast(ID as integer)) from Dokumente",
                                "select max(cast(ID as integer)) from Kategorien",
                                "select max(cast(Nummer as integer)) from Kategorien"})
            g = std::max(g, Gespeichert(QString::fromLatin1(sql)).toLongLong());
        return g;
    }

    // The store of an item, as the edit window does it: one unit with the
    // item and a document, committed with what is pending.
    bool Speichere(const QString &id, Ort ort)
    {
        Database::Work arbeit(Db());
        if (!arbeit.isActive())
            return false;
        if (ort == Ort::Anweisung)
            VolleVfs::ScheitereEinmal();
        if (!Db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                         {id, QStringLiteral("Titel ") + id}))
            return false;
        // The document's ID is drawn within the unit (and the counter
        // written with it).
        const QString dokument = Hilfsroutinen::GetUniqueID();
        if (!Db().insert(QStringLiteral("Dokumente"),
                         {QStringLiteral("ID"), QStringLiteral("MotherID"), QStringLiteral("Titel")},
                         {dokument, id, QStringLiteral("Notiz")}))
            return false;
        if (ort == Ort::Festschreiben)
            VolleVfs::ScheitereEinmal();
        return arbeit.commitAll();
    }

    // A change pending on the file: a unit of its own released into the
    // pending transaction (as the documents of an open edit window are),
    // which the next commit made elsewhere writes.
    bool SchreibeAusstehend(const QString &sql, const QVariantList &werte)
    {
        Database::Work arbeit(Db());
        return arbeit.isActive() && Db().exec(sql, werte) && arbeit.commit();
    }
    // The category renamed so, pending.
    bool BenenneAusstehend()
    {
        return SchreibeAusstehend(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                          {QStringLiteral("Neu"), kNummer});
    }

    // The cases of a unit that fails on a full disk: it begins the
    // transaction, or a rename is pending before it.
    static void mitVorherigerAenderung()
    {
        QTest::addColumn<bool>("vorher");
        QTest::newRow("the unit begins the transaction") << false;
        QTest::newRow("after a pending rename") << true;
    }

    // The program's belief about the transaction is the engine's.
    void PruefeZustand()
    {
        QCOMPARE(Db().engineInTransaction(), Db().hasPendingWrites() && !Db().hasLostWrites());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VolleVfs::Installiere();
        Database::setLossHandler([this](Database &) { ++m_verluste; });
    }

    void init()
    {
        VolleVfs::SetzeRest(-1);
        m_verluste = 0;
        GlobaleDaten::Zuruecksetzen();
        static int nr = 0;
        const QString name = QStringLiteral("S%1.rsd").arg(++nr);
        m_pfad = m_dir.filePath(name);
        QString fehler;
        auto db = TestDb::freshWithSchema(Database::Engine::SQLite, m_dir.path(), name, &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->insert(QStringLiteral("Kategorien"),
                           {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                            QStringLiteral("Ebene"), QStringLiteral("Wert")},
                           {QStringLiteral("100"), kNummer, QStringLiteral("Top"), 1, QStringLiteral("Alt")}));
        QVERIFY(db->commit());
        GlobaleDaten::Datenbank = std::move(db);
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        VolleVfs::SetzeRest(-1);
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
    }

    // A category renamed and a creator name changed, both pending; then a
    // store fails on the full disk, in a statement or in its commit. The
    // store is reported failed and is not in the file; the two earlier
    // changes are either kept (and reach the file with the next store) or
    // the user is asked at once, with their kinds and the reason, and they
    // are written once space is free or discarded at the user's word.
    void ausstehendesBleibtOderWirdGemeldet_data()
    {
        QTest::addColumn<Ort>("ort");
        QTest::addColumn<Platz>("platz");
        QTest::newRow("statement, full for a moment") << Ort::Anweisung << Platz::Augenblick;
        QTest::newRow("statement, full until Try Again") << Ort::Anweisung << Platz::DannFrei;
        QTest::newRow("statement, full, discarded") << Ort::Anweisung << Platz::Verworfen;
        QTest::newRow("commit, full for a moment") << Ort::Festschreiben << Platz::Augenblick;
        QTest::newRow("commit, full until Try Again") << Ort::Festschreiben << Platz::DannFrei;
        QTest::newRow("commit, full, discarded") << Ort::Festschreiben << Platz::Verworfen;
    }

    void ausstehendesBleibtOderWirdGemeldet()
    {
        QFETCH(Ort, ort);
        QFETCH(Platz, platz);
        QVERIFY(BenenneAusstehend());
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
        QVERIFY(!Db().pendingChanges().isEmpty());

        const QString id1 = Hilfsroutinen::GetUniqueID();
        if (platz != Platz::Augenblick)
            VolleVfs::SetzeRest(0);
        QVERIFY(!Speichere(id1, ort));
        QVERIFY(VolleVfs::Abgewiesen() > 0);
        QCOMPARE(FehlerGrund::Text(Db()), QStringLiteral("The disk that holds the database is full."));
        PruefeZustand();
        QCOMPARE(Db().hasLostWrites(), platz != Platz::Augenblick);
        QCOMPARE(m_verluste, platz != Platz::Augenblick ? 1 : 0);
        // Nothing of the failed store, and nothing yet of the earlier changes.
        QCOMPARE(ProjekteImFile(), QStringLiteral("0"));
        QCOMPARE(KategorieImFile(), QStringLiteral("Alt"));

        if (platz != Platz::Augenblick) {
            // While the disk is full, nothing is written past the dropped
            // changes: a write fails, and a commit does not claim success.
            QVERIFY(!Db().exec(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                               {QStringLiteral("Spaeter"), kNummer}));
            QVERIFY(!Db().commit());
            QCOMPARE(Db().lostChanges(), (QList<Database::Change>{Database::Change::Categories,
                                                                  Database::Change::Creators}));
            m_prompts->answerChoose(platz == Platz::DannFrei ? 0 : 1);
            m_prompts->beforeChoose([] { VolleVfs::SetzeRest(-1); });
            QCOMPARE(DatenbankWahl::KlaereVerlorene(), platz == Platz::Verworfen);
            QCOMPARE(m_prompts->asked().size(), 1);
            const ScriptedPrompts::Question frage = m_prompts->asked().constFirst();
            QCOMPARE(frage.kind, QStringLiteral("choose"));
            QCOMPARE(frage.title, QStringLiteral("Changes Not Saved"));
            QCOMPARE(frage.text,
                     QStringLiteral("Earlier changes could not be kept: the database dropped them before they were "
                                    "saved.\n\nThe disk that holds the database is full.\n\nNot saved: category names "
                                    "and creator names.\n\nMac-Vosket still holds them. Remove the cause (for example, "
                                    "free some space on the disk) and choose Try Again to write them, or discard them."));
            QVERIFY(!Db().hasLostWrites());
            PruefeZustand();
        }
        // What the program shows is what the file will hold.
        const bool behalten = platz != Platz::Verworfen;
        QCOMPARE(GlobaleDaten::VorEin->GetErstellerText(1), behalten ? QStringLiteral("Anna") : QString());

        VolleVfs::SetzeRest(-1);
        const QString id2 = Hilfsroutinen::GetUniqueID();
        QVERIFY(id2.toLongLong() > id1.toLongLong());
        QVERIFY(Speichere(id2, Ort::Nirgends));
        PruefeZustand();
        QCOMPARE(m_prompts->unexpected(), QStringList());
        QCOMPARE(ProjekteImFile(), QStringLiteral("1"));
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte where ID = ?"), {id1}), QStringLiteral("0"));
        QCOMPARE(KategorieImFile(), behalten ? QStringLiteral("Neu") : QStringLiteral("Alt"));
        QCOMPARE(ErstellerImFile(), behalten ? QStringLiteral("Anna") : QString());
        QVERIFY(GlobaleDaten::LastUniqueID >= GroessteIDImFile());
    }

    // A change pending when the disk fills is dropped with the transaction
    // of a failed store; while the question is open and space is free again,
    // another program commits to the file something the pending change's
    // unit checked or would overwrite. Try Again must not write the change
    // over it: nothing is written again, the user is told which changes
    // were lost, and the file keeps the other program's rows. When nobody
    // else wrote, Try Again writes the change.
    void wiederholtNurAufDenStandDesAbbruchs_data()
    {
        QTest::addColumn<Ausstehend>("aenderung");
        QTest::addColumn<bool>("anderer");
        QTest::addColumn<QString>("namen");
        const struct
        {
            const char *name;
            Ausstehend aenderung;
            const char *namen;
        } faelle[] = {{"rename", Ausstehend::Umbenennen, "category names"},
                      {"delete", Ausstehend::Loeschen, "deleted categories"},
                      {"creator names", Ausstehend::Ersteller, "creator names"},
                      {"documents", Ausstehend::Dokument, "documents"}};
        for (const auto &f : faelle) {
            QTest::addRow("%s, another program commits meanwhile", f.name)
                << f.aenderung << true << QString::fromLatin1(f.namen);
            QTest::addRow("%s, nobody else writes", f.name) << f.aenderung << false << QString::fromLatin1(f.namen);
        }
    }

    void wiederholtNurAufDenStandDesAbbruchs()
    {
        QFETCH(Ausstehend, aenderung);
        QFETCH(bool, anderer);
        QFETCH(QString, namen);
        const QString item = QStringLiteral("500"), dokument = QStringLiteral("501");
        QVERIFY(Db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                            {item, QStringLiteral("Vorher")}));
        QVERIFY(Db().insert(QStringLiteral("Dokumente"),
                            {QStringLiteral("ID"), QStringLiteral("MotherID"), QStringLiteral("Titel")},
                            {dokument, item, QStringLiteral("Alt")}));
        QVERIFY(Db().commit());
        const QString dokumentSql = QStringLiteral("select Titel from Dokumente where ID = ?");

        // The pending change, each through its own unit.
        switch (aenderung) {
        case Ausstehend::Umbenennen:
            QVERIFY(BenenneAusstehend());
            break;
        case Ausstehend::Loeschen:
            QVERIFY(SchreibeAusstehend(QStringLiteral("delete from Kategorien where Nummer = ?"), {kNummer}));
            break;
        case Ausstehend::Ersteller:
            GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
            break;
        case Ausstehend::Dokument: {
            Database::Work arbeit(Db());
            QVERIFY(arbeit.isActive());
            QVERIFY(Db().exec(QStringLiteral("update Dokumente set Titel = ? where ID = ?"),
                              {QStringLiteral("Unsere"), dokument}));
            QVERIFY(arbeit.commit());
            break;
        }
        }
        QVERIFY(!Db().pendingChanges().isEmpty());

        VolleVfs::SetzeRest(0);
        QVERIFY(!Speichere(Hilfsroutinen::GetUniqueID(), Ort::Festschreiben));
        QVERIFY(Db().hasLostWrites());
        QCOMPARE(m_verluste, 1);

        // The question is open: space is freed, and another program writes.
        m_prompts->answerChoose(0);
        m_prompts->beforeChoose([&] {
            VolleVfs::SetzeRest(-1);
            if (!anderer)
                return;
            auto andere = Database::openLocal(m_pfad);
            QVERIFY(andere);
            bool ok = false;
            switch (aenderung) {
            case Ausstehend::Umbenennen:
                ok = andere->exec(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                                  {QStringLiteral("Andere"), kNummer});
                break;
            case Ausstehend::Loeschen:
                ok = andere->insert(QStringLiteral("Projekte"),
                                    {QStringLiteral("ID"), QStringLiteral("Titel"), QStringLiteral("Kategorie1")},
                                    {QStringLiteral("600"), QStringLiteral("Darunter"), kNummer});
                break;
            case Ausstehend::Ersteller:
                ok = andere->exec(QStringLiteral("delete from Voreinstellung where Feld = ? and Nummer = ?"),
                                  {QStringLiteral("ErstellerText"), 1})
                     && andere->insert(QStringLiteral("Voreinstellung"),
                                       {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                                       {QStringLiteral("ErstellerText"), 1, QStringLiteral("Berta")});
                break;
            case Ausstehend::Dokument:
                ok = andere->exec(QStringLiteral("update Dokumente set Titel = ? where ID = ?"),
                                  {QStringLiteral("Andere"), dokument});
                break;
            }
            QVERIFY(ok);
            QVERIFY(andere->commit());
        });
        QCOMPARE(DatenbankWahl::KlaereVerlorene(), anderer);
        QVERIFY(!Db().hasLostWrites());
        PruefeZustand();
        QCOMPARE(m_prompts->asked().size(), anderer ? 2 : 1);
        QCOMPARE(m_prompts->asked().constFirst().kind, QStringLiteral("choose"));
        if (anderer) {
            QCOMPARE(m_prompts->messages(),
                     QStringList{QStringLiteral("Earlier changes were lost: the database dropped them before they "
                                                "were saved, and another program changed the database before they "
                                                "could be written again.\n\nLost: ")
                                 + namen
                                 + QStringLiteral(".\n\nThey were not written over the other program's changes. "
                                                  "Please check the data and make these changes again where they "
                                                  "still apply.")});
        }

        // The next store reaches the file with what is still pending.
        QVERIFY(Speichere(Hilfsroutinen::GetUniqueID(), Ort::Nirgends));
        PruefeZustand();
        QCOMPARE(m_prompts->unexpected(), QStringList());
        switch (aenderung) {
        case Ausstehend::Umbenennen:
            QCOMPARE(KategorieImFile(), anderer ? QStringLiteral("Andere") : QStringLiteral("Neu"));
            break;
        case Ausstehend::Loeschen:
            // No item under a category that is gone.
            QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Kategorien where Nummer = ?"), {kNummer}),
                     anderer ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte where ID = '600'")),
                     anderer ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case Ausstehend::Ersteller:
            QCOMPARE(ErstellerImFile(), anderer ? QStringLiteral("Berta") : QStringLiteral("Anna"));
            // The program shows what the file holds.
            QCOMPARE(GlobaleDaten::VorEin->GetErstellerText(1), ErstellerImFile());
            break;
        case Ausstehend::Dokument:
            QCOMPARE(Gespeichert(dokumentSql, {dokument}), anderer ? QStringLiteral("Andere") : QStringLiteral("Unsere"));
            break;
        }
        QCOMPARE(Gespeichert(QStringLiteral("select Titel from Projekte where ID = ?"), {item}),
                 QStringLiteral("Vorher"));
    }

    // The pending changes are dropped with the transaction of a failed
    // store, and space is free again at once; before they could be written
    // again, another program commits to the file right after the engine's
    // rollback (the test's hook runs there). They must not be written over
    // it: nothing is written again, and the user is told that they were
    // lost. The same where the file's version cannot be told (a file in WAL
    // mode, whose commits do not reach its header): never written again
    // onto a file that may have changed.
    void nichtsUeberEinenFremdenGleichNachDemAbbruch_data()
    {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("another program commits right after the rollback")
            << false
            << QStringLiteral("Earlier changes were lost: the database dropped them before they were saved, and "
                              "another program changed the database before they could be written again.\n\nLost: "
                              "category names.\n\nThey were not written over the other program's changes. Please "
                              "check the data and make these changes again where they still apply.");
        QTest::newRow("the file's version cannot be told")
            << true
            << QStringLiteral("Earlier changes were lost: the database dropped them before they were saved.\n\n"
                              "The disk that holds the database is full.\n\nLost: category names.\n\nPlease make "
                              "these changes again once the cause is removed.");
    }

    void nichtsUeberEinenFremdenGleichNachDemAbbruch()
    {
        QFETCH(bool, wal);
        QFETCH(QString, meldung);
        if (wal) {
            QSqlQuery modus = Db().execOutsideTransaction(QStringLiteral("PRAGMA journal_mode = WAL"));
            QVERIFY(modus.next());
            QCOMPARE(modus.value(0).toString(), QStringLiteral("wal"));
        }
        QVERIFY(BenenneAusstehend());
        const auto ohneHaken = qScopeGuard([] { Transaktion::setzeNachAbbruch({}); });
        int abbrueche = 0;
        Transaktion::setzeNachAbbruch([&] {
            ++abbrueche;
            VolleVfs::SetzeRest(-1);
            if (!wal) {
                QVERIFY(ZweiterNutzer::Sofort(Db(), [](Database &andere) {
                    return andere.exec(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                                       {QStringLiteral("Andere"), kNummer});
                }));
            }
        });
        VolleVfs::SetzeRest(0);
        QVERIFY(!Speichere(Hilfsroutinen::GetUniqueID(), Ort::Festschreiben));
        QCOMPARE(abbrueche, 1);
        QVERIFY(Db().hasLostWrites());
        QVERIFY(!Db().lostWritesRetryable());
        QCOMPARE(m_verluste, 1);
        QVERIFY(DatenbankWahl::KlaereVerlorene());
        QCOMPARE(m_prompts->messages(), QStringList{meldung});
        QVERIFY(!Db().hasLostWrites());

        QVERIFY(Speichere(Hilfsroutinen::GetUniqueID(), Ort::Nirgends));
        PruefeZustand();
        QCOMPARE(m_prompts->unexpected(), QStringList());
        QCOMPARE(KategorieImFile(), wal ? QStringLiteral("Alt") : QStringLiteral("Andere"));
        QCOMPARE(ProjekteImFile(), QStringLiteral("1"));
    }

    // A unit that draws its ID within itself (the counter row is written
    // first) on a disk that is full at that moment: the engine drops the
    // transaction at the counter's write, which the caller does not check.
    // The rest of the unit must not reach the file on its own (outside any
    // transaction), and the unit is reported failed; what was pending before
    // it stays pending. The counter is never behind a stored ID.
    void einheitSchreibtNachVerlustNichts_data() { mitVorherigerAenderung(); }

    void einheitSchreibtNachVerlustNichts()
    {
        QFETCH(bool, vorher);
        if (vorher)
            QVERIFY(BenenneAusstehend());
        QString id;
        {
            Database::Work arbeit(Db());
            QVERIFY(arbeit.isActive());
            VolleVfs::ScheitereEinmal();
            id = Hilfsroutinen::GetUniqueID();
            QVERIFY(!id.isEmpty());
            QVERIFY(!Db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                                 {id, QStringLiteral("nie")}));
            QCOMPARE(FehlerGrund::Text(Db()), QStringLiteral("The disk that holds the database is full."));
            QVERIFY(!arbeit.commitAll());
            QCOMPARE(FehlerGrund::Text(Db()), QStringLiteral("The disk that holds the database is full."));
        }
        PruefeZustand();
        QVERIFY(Db().commit());
        QCOMPARE(ProjekteImFile(), QStringLiteral("0"));
        QCOMPARE(KategorieImFile(), vorher ? QStringLiteral("Neu") : QStringLiteral("Alt"));
        // The next store draws a new ID and stores the counter with it.
        const QString weiter = Hilfsroutinen::GetUniqueID();
        QVERIFY(weiter.toLongLong() > id.toLongLong());
        QVERIFY(Speichere(weiter, Ort::Nirgends));
        QCOMPARE(ProjekteImFile(), QStringLiteral("1"));
        QVERIFY(Gespeichert(QStringLiteral("select Wert from Voreinstellung where Feld = ?"),
                            {QStringLiteral("LastUniqueID")})
                    .toLongLong()
                >= GroessteIDImFile());
    }

    // A failed unit whose caller goes on with statements of its own past
    // the database layer (as a fast import does with a prepared insert)
    // after the engine dropped the transaction: none of them reaches the
    // file, neither on its own nor with a later commit; what was pending
    // before the unit stays pending.
    void eigeneAnweisungenNachVerlust_data() { mitVorherigerAenderung(); }

    void eigeneAnweisungenNachVerlust()
    {
        QFETCH(bool, vorher);
        if (vorher)
            QVERIFY(BenenneAusstehend());
        {
            Database::Work arbeit(Db());
            QVERIFY(arbeit.isActive());
            VolleVfs::ScheitereEinmal();
            QVERIFY(!Db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID")}, {QStringLiteral("1")}));
            QSqlQuery eigene(Db().connection());
            QVERIFY(eigene.prepare(QStringLiteral("insert into Projekte (ID, Titel) values (?, ?)")));
            for (int i = 2; i <= 4; ++i) {
                eigene.addBindValue(QString::number(i));
                eigene.addBindValue(QStringLiteral("eigen"));
                QVERIFY(eigene.exec());
            }
            eigene.finish();
            QCOMPARE(ProjekteImFile(), QStringLiteral("0"));
            QVERIFY(!arbeit.commit());
        }
        PruefeZustand();
        QVERIFY(Db().commit());
        QCOMPARE(ProjekteImFile(), QStringLiteral("0"));
        QCOMPARE(KategorieImFile(), vorher ? QStringLiteral("Neu") : QStringLiteral("Alt"));
    }

    // Writes made past the database layer (a prepared statement of the
    // caller's own) cannot be written again: when the engine drops them,
    // the user is told that they are lost, with their kinds and the reason,
    // and nothing later is written in a wrong order.
    void nichtGehalteneWerdenGemeldet()
    {
        QVERIFY(BenenneAusstehend());
        {
            QSqlQuery q(Db().connection());
            QVERIFY(q.exec(QStringLiteral("insert into Projekte (ID, Titel) values ('77', 'eigen')")));
        }
        VolleVfs::SetzeRest(0);
        QVERIFY(!Speichere(Hilfsroutinen::GetUniqueID(), Ort::Festschreiben));
        QVERIFY(Db().hasLostWrites());
        QVERIFY(!Db().lostWritesRetryable());
        QCOMPARE(m_verluste, 1);
        VolleVfs::SetzeRest(-1);
        QVERIFY(!Db().exec(QStringLiteral("update Kategorien set Wert = ? where Nummer = ?"),
                           {QStringLiteral("Spaeter"), kNummer}));
        QVERIFY(DatenbankWahl::KlaereVerlorene());
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("Earlier changes were lost: the database dropped them before they were "
                                            "saved.\n\nThe disk that holds the database is full.\n\nLost: category "
                                            "names and other changes.\n\nPlease make these changes again once the "
                                            "cause is removed.")});
        QVERIFY(!Db().hasLostWrites());
        QVERIFY(Speichere(Hilfsroutinen::GetUniqueID(), Ort::Nirgends));
        QCOMPARE(KategorieImFile(), QStringLiteral("Alt"));
        QCOMPARE(Gespeichert(QStringLiteral("select count(*) from Projekte where ID = '77'")), QStringLiteral("0"));
        QCOMPARE(ProjekteImFile(), QStringLiteral("1"));
    }

    // A file whose stored counter is behind IDs stored in it (written by a
    // program that lost the counter's row, or by another program meanwhile):
    // the IDs drawn after it is opened, and after a unit failed, are above
    // every stored ID. IDs longer than 18 digits never came from the counter
    // and are left out.
    void zaehlerNieHinterGespeicherterID_data()
    {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<bool>("nachFehlschlag");
        QTest::newRow("an item, at opening") << QStringLiteral("Projekte") << QStringLiteral("ID") << false;
        QTest::newRow("a document, at opening") << QStringLiteral("Dokumente") << QStringLiteral("ID") << false;
        QTest::newRow("a category's ID, at opening") << QStringLiteral("Kategorien") << QStringLiteral("ID") << false;
        QTest::newRow("a category's Nummer, at opening") << QStringLiteral("Kategorien") << QStringLiteral("Nummer")
                                                         << false;
        QTest::newRow("an item, after a failed unit") << QStringLiteral("Projekte") << QStringLiteral("ID") << true;
    }

    void zaehlerNieHinterGespeicherterID()
    {
        QFETCH(QString, tabelle);
        QFETCH(QString, spalte);
        QFETCH(bool, nachFehlschlag);
        const qint64 weitVoraus = Clock::nowSeconds1904() + 1000000;
        const QString vorausText = QString::number(weitVoraus);
        auto schreibe = [&](Database &db) {
            return db.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(tabelle, spalte), {vorausText})
                   && db.exec(QStringLiteral("insert into Projekte (ID) values (?)"),
                              {QStringLiteral("99999999999999999999")})
                   && db.commit();
        };
        if (!nachFehlschlag) {
            QVERIFY(schreibe(Db()));
            GlobaleDaten::Zuruecksetzen();
            GlobaleDaten::Datenbank = Database::openLocal(m_pfad);
            GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
            GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
            GlobaleDaten::VorEin->SetLastUniqueID(100);
            QVERIFY(Db().commit());
            Hilfsroutinen::LadeUniqueID();
        } else {
            Hilfsroutinen::LadeUniqueID();
            QVERIFY(!Hilfsroutinen::GetUniqueID().isEmpty());
            // Another program stores an ID the counter does not know; then
            // a unit of this one fails.
            auto andere = Database::openLocal(m_pfad);
            QVERIFY(Db().commit());
            QVERIFY(schreibe(*andere));
            andere.reset();
            Database::Work arbeit(Db());
            QVERIFY(!Db().exec(QStringLiteral("insert into Nirgends values (1)")));
        }
        const qint64 id = Hilfsroutinen::GetUniqueID().toLongLong();
        QVERIFY2(id > weitVoraus, qPrintable(QString::number(id)));
        QVERIFY(id < weitVoraus + 10);
    }

    // The reason of a failure as the user reads it.
    void fehlerGrund_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("grund");
        const QString voll = QStringLiteral("The disk that holds the database is full.");
        const QString verbindung = QStringLiteral("The connection to the database server was lost.");
        QTest::newRow("full disk") << false << QStringLiteral("13")
                                   << QStringLiteral("database or disk is full Unable to fetch row") << voll;
        QTest::newRow("read-only folder")
            << false << QStringLiteral("1544") << QStringLiteral("attempt to write a readonly database Unable to fetch row")
            << QStringLiteral("The folder that holds the database cannot be written: the database needs to create its "
                              "journal file beside the database file.");
        QTest::newRow("read-only file") << false << QStringLiteral("8")
                                        << QStringLiteral("attempt to write a readonly database")
                                        << QStringLiteral("The database file is read-only.");
        QTest::newRow("another program") << false << QStringLiteral("5") << QStringLiteral("database is locked")
                                         << QStringLiteral("Another program is using the database file.");
        QTest::newRow("I/O error") << false << QStringLiteral("778") << QStringLiteral("disk I/O error")
                                   << QStringLiteral("The database file could not be read or written (disk I/O error).");
        QTest::newRow("damaged") << false << QStringLiteral("11") << QStringLiteral("database disk image is malformed")
                                 << QStringLiteral("The database file is damaged.");
        QTest::newRow("anything else: the engine's text")
            << false << QStringLiteral("1") << QStringLiteral("no such table: Nirgends Unable to execute statement")
            << QStringLiteral("No such table: Nirgends.");
        QTest::newRow("server: connection lost") << true << QStringLiteral("57P01")
                                                 << QStringLiteral("terminating connection due to administrator command")
                                                 << verbindung;
        QTest::newRow("server: lost, as the database layer tells it")
            << true << QStringLiteral("08006") << QStringLiteral("Server hat die Verbindung unerwartet geschlossen")
            << verbindung;
        QTest::newRow("server: full disk") << true << QStringLiteral("53100")
                                           << QStringLiteral("could not extend file")
                                           << QStringLiteral("The disk of the database server is full.");
        QTest::newRow("server: another user") << true << QStringLiteral("55P03")
                                              << QStringLiteral("canceling statement due to lock timeout")
                                              << QStringLiteral("Another user is working on the same data.");
        QTest::newRow("server: anything else") << true << QStringLiteral("42P01")
                                               << QStringLiteral("relation \"x\" does not exist")
                                               << QStringLiteral("Relation \"x\" does not exist.");
    }

    void fehlerGrund()
    {
        QFETCH(bool, server);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, grund);
        QCOMPARE(FehlerGrund::Text(server ? Database::Engine::PostgreSQL : Database::Engine::SQLite, code, text,
                                   m_pfad),
                 grund);
    }

    // Reorganize on a full disk: compacting needs room and fails; the rest
    // runs on, the file keeps what it held, and the user is told that the
    // database was not reorganized, and why.
    void reorganisierenAufVollerPlatte()
    {
        QVERIFY(Db().insert(QStringLiteral("Projekte"), {QStringLiteral("ID")}, {QStringLiteral("7")}));
        QVERIFY(Db().commit());
        VolleVfs::SetzeRest(0);
        Hilfsroutinen::Reorganisieren(Db(), false);
        VolleVfs::SetzeRest(-1);
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("The database could not be reorganized.\n\n"
                                                                   "The disk that holds the database is full.")});
        QCOMPARE(ProjekteImFile(), QStringLiteral("1"));
        QCOMPARE(Gespeichert(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestSchreibfehler)
#include "tst_schreibfehler.moc"
