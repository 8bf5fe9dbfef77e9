// The end of every action that stores something on a local file (delete,
// copy, set stage, import, the category tree's insert, rename and delete,
// the settings that commit): it is told done or failed by the COMMIT that
// carries its writes. Each fails at its COMMIT in the ways a local file
// fails there: another program reads the file all the while (as a backup
// or sync tool does), the disk fills at the COMMIT, or the disk fills while
// the action writes and the engine drops the transaction. Told failed,
// nothing of the action reaches the file, not with the program's next
// commit nor at its quit; told done, it is there. What was pending before
// the action stays pending (or the user is told it was lost), and another
// program can read the file at once after the action gave up.
#include "categories/KategorienBaum.h"
#include "core/DatenbankWahl.h"
#include "import/ImportDaten.h"
#include "import/ImportSchreiber.h"
#include "projectlist/ProjektAktionen.h"
#include "support/FremderLeser.h"
#include "support/ScriptedPrompts.h"
#include "support/VolleVfs.h"

#include <QScopeGuard>

using namespace ProjektDaten;

namespace {

enum class Aktion {
    Loeschen,
    Kopieren,
    Stufe,
    Import,
    KategorieNeu,
    KategorieUmbenennen,
    KategorieLoeschen,
    Einstellungen
};

// What keeps the action's COMMIT from going through.
enum class Stoerung {
    Keine,
    Leser,           // another program holds a read transaction on the file
    VollBeimCommit,  // the disk fills at the COMMIT
    VollBeimSchreiben // the disk fills at the action's first write: the engine drops the transaction
};

const QString kItem = QStringLiteral("5001");
const QString kKategorie = QStringLiteral("n1");

} // namespace

Q_DECLARE_METATYPE(Aktion)
Q_DECLARE_METATYPE(Stoerung)

class TestAktionsende : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pfad;
    int m_nr = 0;
    int m_verluste = 0;
    int m_sperrWartezeit = 0;

    Database &Db() { return *GlobaleDaten::Datenbank; }

    QString ImFile(const QString &sql, const QVariantList &werte = {})
    {
        return TestDb::valueInFile(m_pfad, sql, werte);
    }

    // The action, as its command runs it: how many of its changes it told
    // done (the import's rows told stored; 1 or 0 for the others).
    static int Fuehre(Aktion aktion)
    {
        switch (aktion) {
        case Aktion::Loeschen:
            return ProjektAktionen::Loesche({kItem}) ? 1 : 0;
        case Aktion::Kopieren:
            return ProjektAktionen::Kopiere(kItem) == ProjektAktionen::KopieErgebnis::Kopiert ? 1 : 0;
        case Aktion::Stufe:
            return ProjektAktionen::SetzeStufe({kItem}, ProjektAktionen::Getestet, Clock::now()) ? 1 : 0;
        case Aktion::Import: {
            const ImportSchreiber::Ergebnis e = ImportSchreiber::Importiere(
                *GlobaleDaten::Datenbank,
                {ImportDaten::Zeile({"11=neu 1"}), ImportDaten::Zeile({"11=neu 2"}), ImportDaten::Zeile({"11=neu 3"})},
                ProjektListe::LeseErstellerNamen());
            return e.zeilen - e.fehlgeschlagen;
        }
        case Aktion::KategorieNeu:
            return KategorienBaum::EinfuegeKategorie(1, KategorienBaum::Wurzel()) ? 1 : 0;
        case Aktion::KategorieUmbenennen:
            return KategorienBaum::BenenneUm(kKategorie, QStringLiteral("Neu")) ? 1 : 0;
        case Aktion::KategorieLoeschen:
            return KategorienBaum::LoescheKategorie(kKategorie, 1) == KategorienBaum::LoeschErgebnis::Geloescht ? 1 : 0;
        case Aktion::Einstellungen:
            return GlobaleDaten::VorEin->SpeichereZusammen(
                       [] {
                           GlobaleDaten::VorEin->SetErstellerText(2, QStringLiteral("Bert"));
                           GlobaleDaten::VorEin->SetDatumFormat(2);
                       },
                       Voreinstellungen::Festschreiben::Jetzt)
                       ? 1
                       : 0;
        }
        return -1;
    }

    // How many of the action's changes the file holds, read by a
    // connection of its own.
    int Gespeichert(Aktion aktion)
    {
        switch (aktion) {
        case Aktion::Loeschen:
            return ImFile(QStringLiteral("select (select count(*) from Projekte where ID = ?) + "
                                         "(select count(*) from Dokumente where MotherID = ?)"),
                          {kItem, kItem})
                           == QLatin1String("0")
                       ? 1
                       : 0;
        case Aktion::Kopieren:
            return ImFile(QStringLiteral("select count(*) - 1 from Projekte where Titel = 'Eintrag'")).toInt();
        case Aktion::Stufe:
            return ImFile(QStringLiteral("select count(*) from Projekte where ID = ? and Getestet like '2024-%'"),
                          {kItem})
                .toInt();
        case Aktion::Import:
            return ImFile(QStringLiteral("select count(*) from Projekte where Titel like 'neu %'")).toInt();
        case Aktion::KategorieNeu:
            return ImFile(QStringLiteral("select count(*) from Kategorien where Wert = 'New'")).toInt();
        case Aktion::KategorieUmbenennen:
            return ImFile(QStringLiteral("select count(*) from Kategorien where Nummer = ? and Wert = 'Neu'"),
                          {kKategorie})
                .toInt();
        case Aktion::KategorieLoeschen:
            return ImFile(QStringLiteral("select count(*) from Kategorien where Nummer = ?"), {kKategorie})
                           == QLatin1String("0")
                       ? 1
                       : 0;
        case Aktion::Einstellungen:
            return ImFile(QStringLiteral("select count(*) from Voreinstellung where Feld = 'ErstellerText' and "
                                         "Nummer = 2 and Wert = 'Bert'"))
                .toInt();
        }
        return -1;
    }

    static int Umfang(Aktion aktion) { return aktion == Aktion::Import ? 3 : 1; }

    QString ErsterErstellerImFile()
    {
        return ImFile(QStringLiteral("select Wert from Voreinstellung where Feld = 'ErstellerText' and Nummer = 1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VolleVfs::Installiere();
        Database::setLossHandler([this](Database &) { ++m_verluste; });
        // A short wait for another program: the COMMIT gives up soon.
        m_sperrWartezeit = Database::lockWait();
        Database::setLockWait(300);
    }

    void cleanupTestCase()
    {
        Database::setLockWait(m_sperrWartezeit);
        Database::setLossHandler({});
    }

    void init()
    {
        VolleVfs::SetzeRest(-1);
        m_verluste = 0;
        GlobaleDaten::Zuruecksetzen();
        const QString name = QStringLiteral("A%1.rsd").arg(++m_nr);
        m_pfad = m_dir.filePath(name);
        QVERIFY(Oeffne(m_dir, name));
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        Eintrag e;
        e.id = kItem;
        e.titel = QStringLiteral("Eintrag");
        QVERIFY(Fuege(e));
        QVERIFY(Dokument(QStringLiteral("6001"), kItem, QStringLiteral("Notiz")));
        QVERIFY(Kategorie(QStringLiteral("100"), kKategorie, KategorienBaum::Wurzel(), 1, QStringLiteral("Alt")));
        QVERIFY(Db().commit());
    }

    void cleanup()
    {
        Database::setStatementHook({});
        VolleVfs::SetzeRest(-1);
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
    }

    void einAusgangJeCommit_data()
    {
        QTest::addColumn<Aktion>("aktion");
        QTest::addColumn<Stoerung>("stoerung");
        const struct
        {
            const char *name;
            Aktion aktion;
        } aktionen[] = {{"delete", Aktion::Loeschen},
                        {"copy", Aktion::Kopieren},
                        {"set stage", Aktion::Stufe},
                        {"import", Aktion::Import},
                        {"category insert", Aktion::KategorieNeu},
                        {"category rename", Aktion::KategorieUmbenennen},
                        {"category delete", Aktion::KategorieLoeschen},
                        {"preferences", Aktion::Einstellungen}};
        const struct
        {
            const char *name;
            Stoerung stoerung;
        } stoerungen[] = {{"stored", Stoerung::Keine},
                          {"another program reads", Stoerung::Leser},
                          {"disk full at the commit", Stoerung::VollBeimCommit},
                          {"transaction dropped", Stoerung::VollBeimSchreiben}};
        for (const auto &a : aktionen) {
            for (const auto &s : stoerungen)
                QTest::addRow("%s, %s", a.name, s.name) << a.aktion << s.stoerung;
        }
    }

    void einAusgangJeCommit()
    {
        QFETCH(Aktion, aktion);
        QFETCH(Stoerung, stoerung);
        ScriptedPrompts prompts;
        // Written before the action and pending: a creator name.
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
        QVERIFY(Db().hasPendingWrites());

        std::unique_ptr<FremderLeser> leser;
        if (stoerung == Stoerung::Leser) {
            leser = std::make_unique<FremderLeser>(m_pfad);
            QVERIFY(leser->liest());
        }
        bool scharf = true;
        Database::setStatementHook([&](const QString &sql) {
            const QString anfang = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
            const bool schreibt = anfang == QLatin1String("insert") || anfang == QLatin1String("update")
                                  || anfang == QLatin1String("delete");
            if (scharf
                && ((stoerung == Stoerung::VollBeimCommit && anfang == QLatin1String("commit"))
                    || (stoerung == Stoerung::VollBeimSchreiben && schreibt))) {
                scharf = false;
                VolleVfs::ScheitereEinmal();
            }
        });
        const int erzaehlt = Fuehre(aktion);
        Database::setStatementHook({});

        QCOMPARE(erzaehlt, stoerung == Stoerung::Keine ? Umfang(aktion) : 0);
        if (stoerung != Stoerung::Keine)
            QVERIFY(Db().error());
        // The action gave up: no lock of the program keeps another program
        // from reading the file, the reader still holding its transaction.
        QVERIFY(FremderLeser::KannLesen(m_pfad, 1000));
        QCOMPARE(Gespeichert(aktion), erzaehlt);

        // The other program is done; the program's next commit.
        leser.reset();
        QVERIFY2(Db().commit(), qPrintable(Db().errorText()));
        QCOMPARE(Gespeichert(aktion), erzaehlt);
        // The change pending before it is kept, or the user was told it was
        // lost.
        if (m_verluste == 0)
            QCOMPARE(ErsterErstellerImFile(), QStringLiteral("Anna"));

        // And at quit.
        DatenbankWahl::Schliesse();
        QCOMPARE(Gespeichert(aktion), erzaehlt);
        QCOMPARE(prompts.unexpected(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAktionsende)
#include "tst_aktionsende.moc"
