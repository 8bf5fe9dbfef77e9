// Settings the user sets outside a dialog of settings, written on a local
// file whose disk is full (a SQLite VFS of the test's own, support/
// VolleVfs): File > Page Setup and the print commands of the Print dialog.
// The user is told that the setting could not be stored and why, the
// program goes on with what the file holds, and the same step stores it
// once there is room.
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Papierformat.h"
#include "core/Voreinstellungen.h"
#include "core/ui/App.h"
#include "core/ui/Menue.h"
#include "output/ui/DruckCUPS.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDb.h"
#include "support/VolleVfs.h"

#include <QLineEdit>
#include <QPageLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Schritt {
    Seiteneinrichtung, // File > Page Setup..., OK
    Druckbefehle,      // the Print dialog (CUPS): the two commands changed, OK
};

QPageLayout Layout(QPageSize::PageSizeId groesse, QPageLayout::Orientation richtung)
{
    return QPageLayout(QPageSize(groesse), richtung, QMarginsF(10, 12, 14, 16), QPageLayout::Millimeter);
}

} // namespace

Q_DECLARE_METATYPE(Schritt)

class TestEinstellungsfehler : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_nummer = 0;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<DruckCUPS> m_druck;

    static Database &Db() { return *GlobaleDaten::Datenbank; }
    static Voreinstellungen &VorEin() { return *GlobaleDaten::VorEin; }

    // The setting of the step as the program goes on with it, and as the
    // file holds it (through a connection of its own).
    static QString Gezeigt(Schritt schritt)
    {
        if (schritt == Schritt::Seiteneinrichtung)
            return VorEin().GetPapierformat();
        return VorEin().GetCUPSDrucken() + QLatin1Char('|') + VorEin().GetCUPSLoeschen();
    }
    static QString ImFile(Schritt schritt)
    {
        auto wert = [](const char *feld) {
            return TestDb::valueInFile(Db().path(), QStringLiteral("select Wert from Voreinstellung where Feld = ?"),
                                       {QString::fromLatin1(feld)});
        };
        if (schritt == Schritt::Seiteneinrichtung)
            return wert("Papierformat");
        return wert("CUPSDrucken") + QLatin1Char('|') + wert("CUPSLoeschen");
    }

    static QString Alt(Schritt schritt)
    {
        return schritt == Schritt::Seiteneinrichtung
                   ? Papierformat::ZuText(Layout(QPageSize::A4, QPageLayout::Portrait))
                   : QStringLiteral("alt-drucken ^1 ^2|alt-loeschen ^1");
    }
    static QString Neu(Schritt schritt)
    {
        return schritt == Schritt::Seiteneinrichtung
                   ? Papierformat::ZuText(Layout(QPageSize::Letter, QPageLayout::Landscape))
                   : QStringLiteral("neu-drucken ^1 ^2|neu-loeschen ^1");
    }

    // The step, as the user takes it, with the new value.
    void Tue(Schritt schritt)
    {
        if (schritt == Schritt::Seiteneinrichtung) {
            m_prompts->answerPageSetup(Layout(QPageSize::Letter, QPageLayout::Landscape));
            Menue::Ausfuehren(Befehl::AblagePapierformat);
            return;
        }
        if (!m_druck) {
            m_druck = std::make_unique<DruckCUPS>();
            m_druck->show();
        }
        const QStringList neu = Neu(schritt).split(QLatin1Char('|'));
        m_druck->findChild<QLineEdit *>(QStringLiteral("DruckPara"))->setText(neu.at(0));
        m_druck->findChild<QLineEdit *>(QStringLiteral("LoeschPara"))->setText(neu.at(1));
        m_druck->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VolleVfs::Installiere();
    }

    void init()
    {
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
        QString fehler;
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(Database::Engine::SQLite, m_dir.path(),
                                                          QStringLiteral("E%1.rsd").arg(++m_nummer), &fehler);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(fehler));
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::DatenbankPfad = Db().path();
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        m_prompts = std::make_unique<ScriptedPrompts>();
    }

    void cleanup()
    {
        VolleVfs::SetzeRest(-1);
        m_druck.reset();
        if (m_prompts)
            QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        GlobaleDaten::Zuruecksetzen();
        App()->ZustandZuruecksetzen();
    }

    void vollePlatte_data()
    {
        QTest::addColumn<Schritt>("schritt");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("page setup") << Schritt::Seiteneinrichtung
                                    << "The page setup could not be stored.\n\nThe disk that holds the database is full.";
        QTest::newRow("print commands")
            << Schritt::Druckbefehle
            << "The print commands could not be stored.\n\nThe disk that holds the database is full.";
    }

    void vollePlatte()
    {
        QFETCH(Schritt, schritt);
        QFETCH(QString, meldung);
        const QStringList alt = Alt(schritt).split(QLatin1Char('|'));
        if (schritt == Schritt::Seiteneinrichtung) {
            QVERIFY(VorEin().SetPapierformat(alt.at(0)));
        } else {
            VorEin().SetCUPSDrucken(alt.at(0));
            VorEin().SetCUPSLoeschen(alt.at(1));
        }
        QVERIFY(Db().commit());
        QCOMPARE(Gezeigt(schritt), Alt(schritt));

        VolleVfs::SetzeRest(0);
        Tue(schritt);
        QCOMPARE(m_prompts->messages(), QStringList{meldung});
        // The program goes on with what the file holds, and nothing is left
        // pending that the quit would have to ask about.
        QCOMPARE(Gezeigt(schritt), Alt(schritt));
        QVERIFY(Db().pendingChanges().isEmpty());
        // The Print dialog stays open with what was typed.
        if (m_druck) {
            QVERIFY(m_druck->isVisible());
            QCOMPARE(m_druck->findChild<QLineEdit *>(QStringLiteral("DruckPara"))->text(),
                     Neu(schritt).section(QLatin1Char('|'), 0, 0));
        }

        VolleVfs::SetzeRest(-1);
        QCOMPARE(ImFile(schritt), Alt(schritt));
        // The same step once more, with room on the disk: stored, without a word.
        Tue(schritt);
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(Gezeigt(schritt), Neu(schritt));
        if (m_druck)
            QVERIFY(!m_druck->isVisible());
        QVERIFY(Db().commit());
        QCOMPARE(ImFile(schritt), Neu(schritt));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestEinstellungsfehler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_einstellungsfehler.moc"
