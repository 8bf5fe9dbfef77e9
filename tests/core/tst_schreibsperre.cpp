// Writing units on a local file while another program holds its write lock.
// A unit that reads first and then writes must wait for the lock as every
// write does (SQLite refuses a read lock's upgrade at once, without the busy
// wait), and a unit that gives up after the wait says so truly.
#include "categories/KategorienBaum.h"
#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "projectlist/ProjektAktionen.h"
#include "support/Frist.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString kNummer = QStringLiteral("n1");
const QString kItem = QStringLiteral("500");

// Another program: a connection of its own, in a thread of its own, that
// takes the file's write lock (BEGIN IMMEDIATE and a write), holds it, and
// then commits.
class Halter
{
public:
    // haltezeitMs < 0: holds it until freigeben().
    Halter(const QString &pfad, int haltezeitMs)
    {
        m_thread = std::thread([this, pfad = pfad.toUtf8(), haltezeitMs] {
            sqlite3 *h = nullptr;
            if (sqlite3_open_v2(pfad.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                // Its commit waits for the brief read locks of the program's tries.
                sqlite3_busy_timeout(h, Frist::Ms());
                m_gesperrt = sqlite3_exec(h,
                                          "BEGIN IMMEDIATE; insert into Voreinstellung (Feld, Nummer, Wert) "
                                          "values ('Anderer', 1, 'da')",
                                          nullptr, nullptr, nullptr)
                             == SQLITE_OK;
            }
            m_bereit.release();
            if (haltezeitMs < 0)
                m_freigabe.tryAcquire(1, Frist::Ms());
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(haltezeitMs));
            m_festgeschrieben = m_gesperrt && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(h);
        });
    }
    ~Halter()
    {
        freigeben();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether it holds the lock (waits until it tried).
    bool haelt() { return m_bereit.tryAcquire(1, Frist::Ms()) && m_gesperrt; }
    void freigeben() { m_freigabe.release(); }
    bool festgeschrieben()
    {
        freigeben();
        m_thread.join();
        return m_festgeschrieben;
    }

private:
    std::thread m_thread;
    QSemaphore m_bereit, m_freigabe;
    bool m_gesperrt = false;
    bool m_festgeschrieben = false;
};

enum class Einheit { KategorieLoeschen, StufeSetzen };

} // namespace

Q_DECLARE_METATYPE(Einheit)

class TestSchreibsperre : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pfad;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    int m_vorgabe = Database::lockWait();

    Database &Db() { return *GlobaleDaten::Datenbank; }

    // The open database with the given wait for another program's lock.
    void Oeffne(int warteMs)
    {
        Database::setLockWait(warteMs);
        GlobaleDaten::Zuruecksetzen();
        static int nr = 0;
        const QString name = QStringLiteral("L%1.rsd").arg(++nr);
        m_pfad = m_dir.filePath(name);
        QString fehler;
        auto db = TestDb::freshWithSchema(Database::Engine::SQLite, m_dir.path(), name, &fehler);
        QVERIFY2(db, qPrintable(fehler));
        QVERIFY(db->insert(QStringLiteral("Kategorien"),
                           {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                            QStringLiteral("Ebene"), QStringLiteral("Wert")},
                           {QStringLiteral("100"), kNummer, QStringLiteral("Top"), 1, QStringLiteral("Alt")}));
        QVERIFY(db->insert(QStringLiteral("Projekte"), {QStringLiteral("ID"), QStringLiteral("Titel")},
                           {kItem, QStringLiteral("Eins")}));
        QVERIFY(db->commit());
        GlobaleDaten::Datenbank = std::move(db);
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    }

    // The unit: reads, then writes. True when it reports success.
    static bool Fuehre(Einheit einheit)
    {
        if (einheit == Einheit::KategorieLoeschen)
            return KategorienBaum::LoescheKategorie(kNummer, 1) == KategorienBaum::LoeschErgebnis::Geloescht;
        return ProjektAktionen::SetzeStufe({kItem}, ProjektAktionen::Getestet,
                                           QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    }

    // What the unit left in the file.
    QString Ergebnis(Einheit einheit)
    {
        if (einheit == Einheit::KategorieLoeschen)
            return TestDb::valueInFile(m_pfad, QStringLiteral("select count(*) from Kategorien where Nummer = ?"),
                                       {kNummer});
        return TestDb::valueInFile(m_pfad, QStringLiteral("select Getestet from Projekte where ID = ?"), {kItem});
    }
    static QString Geschrieben(Einheit einheit)
    {
        return einheit == Einheit::KategorieLoeschen ? QStringLiteral("0") : QStringLiteral("2024-05-06 07:08:09");
    }

    static void einheiten()
    {
        QTest::addColumn<Einheit>("einheit");
        QTest::addColumn<QString>("was");
        QTest::newRow("category delete") << Einheit::KategorieLoeschen << QStringLiteral("the delete");
        QTest::newRow("set stage") << Einheit::StufeSetzen << QStringLiteral("setting the stage");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { m_prompts = std::make_unique<ScriptedPrompts>(); }
    void cleanup()
    {
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
        Database::setLockWait(m_vorgabe);
    }

    // The other program lets go within the wait (the wait is the deadline of
    // a slow machine, so that only the refusal at once can fail it): the
    // unit waits for it and is written after the other program's row.
    void wartetAufDieSperre_data() { einheiten(); }
    void wartetAufDieSperre()
    {
        QFETCH(Einheit, einheit);
        Oeffne(Frist::Ms());
        Halter anderer(m_pfad, 1000);
        QVERIFY(anderer.haelt());
        QVERIFY2(Fuehre(einheit), qPrintable(Db().errorText()));
        QVERIFY(Db().commit());
        QVERIFY(anderer.festgeschrieben());
        QCOMPARE(Ergebnis(einheit), Geschrieben(einheit));
        QCOMPARE(TestDb::valueInFile(m_pfad, QStringLiteral("select Wert from Voreinstellung where Feld = 'Anderer'")),
                 QStringLiteral("da"));
    }

    // The other program holds the lock past the wait: the unit fails,
    // writes nothing, and its message says that it waited for the other user.
    void gibtNachDerWartezeitAuf_data() { einheiten(); }
    void gibtNachDerWartezeitAuf()
    {
        QFETCH(Einheit, einheit);
        QFETCH(QString, was);
        Oeffne(200);
        const QString vorher = Ergebnis(einheit);
        Halter anderer(m_pfad, -1);
        QVERIFY(anderer.haelt());
        QVERIFY(!Fuehre(einheit));
        QCOMPARE(FehlerGrund::AusfallVon(Db()), FehlerGrund::Ausfall::Gesperrt);
        QCOMPARE(FehlerGrund::Meldung(Db(), QStringLiteral("Not done."), was),
                 QStringLiteral("Another user is working on the same data right now, so ") + was
                     + QStringLiteral(" could not be done: it waited a few seconds for the other user and was then "
                                      "given up. Nothing of it was written.\n\nPlease try again in a moment."));
        QVERIFY(!Db().hasPendingWrites());
        QVERIFY(anderer.festgeschrieben());
        QVERIFY(Db().commit());
        QCOMPARE(Ergebnis(einheit), vorher);
    }
};

QTEST_GUILESS_MAIN(TestSchreibsperre)
#include "tst_schreibsperre.moc"
