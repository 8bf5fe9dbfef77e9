/*
 * Qt Test cases for the settings class Voreinstellungen and the page-layout text codec
 * Papierformat, each run against a fresh database. Before every test slot, init resets the global
 * data, opens a new database in the temporary directory, runs the last two schema statements and
 * builds a new Voreinstellungen, so both its buffer and the table start empty. The buffer tests
 * change rows directly through putRow and setRows, read them back through stored, and compare the
 * result with what LadeFeld and the getters return before and after ResetPuffer. The settings
 * tests reach getters and setters by name through the read and write helpers, which map one
 * data-table row name to one call.
 */
#include "core/DBSchema.h"
#include "core/GlobaleDaten.h"
#include "core/Papierformat.h"
#include "core/Voreinstellungen.h"
#include "support/KleinesDateisystem.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Debug.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// The buffered row store of table Voreinstellung and the typed settings.
class TestVoreinstellungen : public QObject
{
    Q_OBJECT

private:
    // Holds every database file that init creates; initTestCase fails the run when it could not be
    // made.
    QTemporaryDir m_dir;
    // The object under test, built anew in each init and released first in cleanup, before the
    // global data is reset.
    std::unique_ptr<Voreinstellungen> m_v;

    // Dereferences the global database without a check, so it is only usable after init has
    // verified that the database opened.
    Database &db() { return *GlobaleDaten::Datenbank; }

    // Returns every Wert stored for one Feld and Nummer, in query order: an empty list when no row
    // exists, and more than one entry when duplicate rows exist, as in the Dup test.
    QStringList stored(const QString &feld, int nummer)
    {
        // Feld and Nummer are bound as parameters, so keys holding quotes, as in
        // keysAreValuesNotSql, are matched literally.
        QSqlQuery q = db().select(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"),
                                  {feld, nummer});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Inserts a row behind the back of Voreinstellungen, so its buffer does not see it. A failing
    // QVERIFY only returns from this helper; the calling test carries on.
    void putRow(const QString &feld, int nummer, const QString &wert)
    {
        QVERIFY(db().insert(QStringLiteral("Voreinstellung"),
                            {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                            {feld, nummer, wert}));
    }

    // Updates every row that matches, which may be none; like putRow, it goes around the buffer.
    void setRows(const QString &feld, int nummer, const QString &wert)
    {
        QVERIFY(db().exec(QStringLiteral("update Voreinstellung set Wert = ? where Feld = ? and Nummer = ?"),
                          {wert, feld, nummer}));
    }

    // Reads the whole debug log as Latin-1 and splits it into lines, dropping empty ones, so the
    // last entry is lines.last().
    static QStringList logLines()
    {
        return QString::fromLatin1(TestFiles::read(Debug::LogPfad())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        // Clears the global data first, so nothing from the previous test, such as another open
        // database, is left.
        GlobaleDaten::Zuruecksetzen();
        QString error;
        GlobaleDaten::Datenbank = TestDb::fresh(m_dir.path(), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        // Only the last two statements of the schema list for this engine are run; the tests below
        // need no other tables.
        const QStringList schema = DBSchema::Anweisungen(db().engine());
        QVERIFY(db().exec(schema.at(schema.size() - 2)));
        QVERIFY(db().exec(schema.at(schema.size() - 1)));
        // A new object per test, so no buffered value or missing-row mark carries over between
        // tests.
        m_v = std::make_unique<Voreinstellungen>(false);
        // Started after the database and settings exist; theLogTellsInsertFromUpdate reads the
        // lines written from here on.
        Debug::ErstelleDebug();
    }

    void cleanup()
    {
        // Released before Zuruecksetzen clears the global database.
        m_v.reset();
        GlobaleDaten::Zuruecksetzen();
    }

    // --- the buffer -----------------------------------------------------------

    // A setting whose row could not be written is not taken: the program
    // goes on with what the table holds. The program's own rows (here a
    // window's place) are kept for the run all the same.
    void aSettingThatCouldNotBeWrittenIsNotBuffered()
    {
        // The row is written directly, and the getter's first read puts it into the buffer.
        putRow(QStringLiteral("ListFarbe"), 1, QStringLiteral("4,5,6"));
        QCOMPARE(m_v->GetListFarbe(), QColor(4, 5, 6));
        // Renaming the table makes every following write of a setting fail.
        QVERIFY(db().exec(QStringLiteral("alter table Voreinstellung rename to Weg")));
        QVERIFY(!m_v->SpeichereFeld(QStringLiteral("ListFarbe"), 1, QStringLiteral("1,2,3")));
        // A window's place is also refused by the table, but the value is still kept for the run,
        // as GetFensterInfo shows below.
        QVERIFY(!m_v->SpeichereFeld(QStringLiteral("WinProjekte"), 1, QStringLiteral("1,2,3,4")));
        // The refused colour was not buffered; the earlier buffered value still counts.
        QCOMPARE(m_v->GetListFarbe(), QColor(4, 5, 6));
        int l = 0, t = 0, w = 0, h = 0;
        QVERIFY(m_v->GetFensterInfo(QStringLiteral("Projekte"), l, t, w, h));
        QCOMPARE(QList<int>({l, t, w, h}), QList<int>({1, 2, 3, 4}));
        // Restoring the table and emptying the buffer shows that the table itself still holds
        // 4,5,6, because the refused write never reached it.
        QVERIFY(db().exec(QStringLiteral("alter table Weg rename to Voreinstellung")));
        m_v->ResetPuffer();
        QCOMPARE(m_v->GetListFarbe(), QColor(4, 5, 6));
    }

    // The same on a disk that is really full (a small filesystem the test
    // mounts; skipped where it may not): the setting shows what the file
    // holds, and is stored once there is room again.
    void aSettingOnAFullDiskKeepsWhatTheFileHolds()
    {
        // The small filesystem only works for a database file on local disk.
        if (db().isServer())
            QSKIP("local files only");
        // A filesystem of 2 MiB (2 * 1024 * 1024 bytes), so that filling it up is quick.
        KleinesDateisystem platte(2 * 1024 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        QString error;
        // Replaces the database from init with one whose file lies on the small filesystem.
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(Database::Engine::SQLite, platte.pfad(),
                                                          QStringLiteral("Voll.rsd"), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        // The buffer is emptied because another database is now open.
        m_v->ResetPuffer();
        const QString pfad = db().path();
        // Reads ListFarbe straight from the database file, apart from the open connection and its
        // buffer.
        auto imFile = [&] {
            return TestDb::valueInFile(pfad, QStringLiteral("select Wert from Voreinstellung where Feld = ?"),
                                       {QStringLiteral("ListFarbe")});
        };
        m_v->SetListFarbe(QColor(4, 5, 6));
        // Committed while there is still room, so 4,5,6 is on disk before the filesystem fills.
        QVERIFY(db().commit());
        QVERIFY(platte.LasseFrei(0));

        m_v->SetListFarbe(QColor(1, 2, 3));
        QCOMPARE(m_v->GetListFarbe(), QColor(4, 5, 6));
        // The refused value is not queued either, so a later commit cannot store it by surprise.
        QVERIFY(db().pendingChanges().isEmpty());

        platte.GibFrei();
        // After room is freed, the file still holds the last value that was committed.
        QCOMPARE(imFile(), QStringLiteral("4,5,6"));
        m_v->SetListFarbe(QColor(1, 2, 3));
        QCOMPARE(m_v->GetListFarbe(), QColor(1, 2, 3));
        QVERIFY(db().commit());
        QCOMPARE(imFile(), QStringLiteral("1,2,3"));
        // Closes the database on the small filesystem before platte is destroyed at the end of the
        // scope.
        GlobaleDaten::Datenbank.reset();
    }

    void aBufferedValueHidesLaterChangesOfTheRowUntilReset()
    {
        putRow(QStringLiteral("Key"), 999, QStringLiteral("old"));
        QString wert;
        // The first read buffers "old".
        QVERIFY(m_v->LadeFeld(QStringLiteral("Key"), 999, wert));
        setRows(QStringLiteral("Key"), 999, QStringLiteral("new"));
        // The direct update is hidden: the buffer still answers "old" until ResetPuffer.
        QVERIFY(m_v->LadeFeld(QStringLiteral("Key"), 999, wert));
        QCOMPARE(wert, QStringLiteral("old"));
        m_v->ResetPuffer();
        QVERIFY(m_v->LadeFeld(QStringLiteral("Key"), 999, wert));
        QCOMPARE(wert, QStringLiteral("new"));
    }

    // A key without a row is looked up once (the list colour is read at
    // every paint), until it is written, the buffer is emptied or another
    // database is open.
    void aMissingRowIsLookedUpOnceUntilTheKeyIsWritten()
    {
        QString wert = QStringLiteral("caller's");
        // No row yet, so the key is marked as missing.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("ListFarbe"), 1, wert));
        putRow(QStringLiteral("ListFarbe"), 1, QStringLiteral("1,2,3"));
        // The row inserted behind the buffer's back stays unseen while the missing mark holds.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("ListFarbe"), 1, wert));
        // A miss leaves the caller's text untouched in this three-argument form.
        QCOMPARE(wert, QStringLiteral("caller's"));
        // With the key marked missing, the getter falls back to its default colour 237,243,254.
        QCOMPARE(m_v->GetListFarbe(), QColor(237, 243, 254));
        m_v->ResetPuffer();
        QVERIFY(m_v->LadeFeld(QStringLiteral("ListFarbe"), 1, wert));
        QCOMPARE(wert, QStringLiteral("1,2,3"));

        // AutoSpeichern starts out missing; the setter below must clear that mark, or the getter
        // would keep returning false.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("AutoSpeichern"), 1, wert));
        m_v->SetAutoSpeichern(true);
        QVERIFY(m_v->GetAutoSpeichern());
        QCOMPARE(stored(QStringLiteral("AutoSpeichern"), 1), QStringList{QStringLiteral("1")});

        // Numbers above 999 are never buffered, absent or not.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("Key"), 1000, wert));
        // With number 1000 the earlier miss is not remembered, so the row inserted afterwards is
        // found at once.
        putRow(QStringLiteral("Key"), 1000, QStringLiteral("da"));
        QVERIFY(m_v->LadeFeld(QStringLiteral("Key"), 1000, wert));
        QCOMPARE(wert, QStringLiteral("da"));
    }

    void aMissingRowCountsOnlyForItsDatabase()
    {
        QString wert;
        // DatumFormat is marked missing for the first database.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("DatumFormat"), 1, wert));
        // Another database, opened without emptying the buffer.
        QString error;
        // The old database is released before the new one is opened.
        GlobaleDaten::Datenbank.reset();
        GlobaleDaten::Datenbank = TestDb::fresh(TestDb::engine(), m_dir.path(), QStringLiteral("Andere.rsd"), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        const QStringList schema = DBSchema::Anweisungen(db().engine());
        QVERIFY(db().exec(schema.at(schema.size() - 2)));
        QVERIFY(db().exec(schema.at(schema.size() - 1)));
        // The buffer was never reset, yet the row in the new database is found, so the missing
        // mark only counts for the database it came from.
        putRow(QStringLiteral("DatumFormat"), 1, QStringLiteral("2"));
        QVERIFY(m_v->LadeFeld(QStringLiteral("DatumFormat"), 1, wert));
        QCOMPARE(wert, QStringLiteral("2"));
    }

    void aFailedLookupIsNotTakenForAMissingRow()
    {
        QString wert;
        // With the table renamed, the lookup fails as a query rather than finding no row.
        QVERIFY(db().exec(QStringLiteral("alter table Voreinstellung rename to Weg")));
        QVERIFY(!m_v->LadeFeld(QStringLiteral("ListFarbe"), 1, wert));
        QVERIFY(db().exec(QStringLiteral("alter table Weg rename to Voreinstellung")));
        putRow(QStringLiteral("ListFarbe"), 1, QStringLiteral("4,5,6"));
        // The failed query left no missing mark, unlike the empty lookup in
        // aMissingRowIsLookedUpOnceUntilTheKeyIsWritten.
        QVERIFY(m_v->LadeFeld(QStringLiteral("ListFarbe"), 1, wert));
        QCOMPARE(wert, QStringLiteral("4,5,6"));
    }

    void numbersAbove999AreNeverBuffered()
    {
        // The return value is not checked; only the later read matters.
        m_v->SpeichereFeld(QStringLiteral("Key"), 1000, QStringLiteral("old"));
        setRows(QStringLiteral("Key"), 1000, QStringLiteral("new"));
        QString wert;
        // The read reflects the direct update, so nothing was buffered for number 1000.
        QVERIFY(m_v->LadeFeld(QStringLiteral("Key"), 1000, wert));
        QCOMPARE(wert, QStringLiteral("new"));
    }

    void rowsThatDisagreeAreUnknownAndAWriteMakesThemAgree()
    {
        // Two rows with the same Feld and Nummer but different values.
        putRow(QStringLiteral("Dup"), 1, QStringLiteral("a"));
        putRow(QStringLiteral("Dup"), 1, QStringLiteral("b"));
        QString wert = QStringLiteral("caller's");
        // Rows that disagree count as unknown: false, and the caller's text is left as it was.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("Dup"), 1, wert));
        QCOMPARE(wert, QStringLiteral("caller's"));
        m_v->SpeichereFeld(QStringLiteral("Dup"), 1, QStringLiteral("c"));
        // The write updates every matching row, so both rows now hold "c".
        QCOMPARE(stored(QStringLiteral("Dup"), 1), (QStringList{QStringLiteral("c"), QStringLiteral("c")}));
        m_v->ResetPuffer();
        // With the rows agreeing, a fresh read returns the value.
        QVERIFY(m_v->LadeFeld(QStringLiteral("Dup"), 1, wert));
        QCOMPARE(wert, QStringLiteral("c"));
    }

    void readingWithoutNumberEmptiesTheCallersText()
    {
        QString wert = QStringLiteral("caller's");
        // The two-argument LadeFeld empties the caller's text on a miss, while the three-argument
        // form leaves it.
        QVERIFY(!m_v->LadeFeld(QStringLiteral("Absent"), wert));
        QCOMPARE(wert, QString());
        putRow(QStringLiteral("Present"), 1, QStringLiteral("x"));
        // A row stored under number 1 is found by the form without a number.
        QVERIFY(m_v->LadeFeld(QStringLiteral("Present"), wert));
        QCOMPARE(wert, QStringLiteral("x"));
    }

    void keysAreValuesNotSql()
    {
        // A key with a quote and an SQL fragment must be stored and found as plain text.
        const QString key = QStringLiteral("O'Brien') or (1=1");
        m_v->SpeichereFeld(key, 1, QStringLiteral("it's"));
        m_v->SpeichereFeld(QStringLiteral("Other"), 1, QStringLiteral("other"));
        // Only the row for this key comes back; the row "Other" does not match, so the key was not
        // read as SQL.
        QCOMPARE(stored(key, 1), QStringList{QStringLiteral("it's")});
        m_v->ResetPuffer();
        QString wert;
        QVERIFY(m_v->LadeFeld(key, 1, wert));
        QCOMPARE(wert, QStringLiteral("it's"));
    }

    void anEmptyValueIsStoredAsEmptyText()
    {
        // A null QString is written; the query below expects exactly one row for it with empty
        // text.
        m_v->SpeichereFeld(QStringLiteral("ErstellerText"), 2, QString());
        QSqlQuery q = db().select(QStringLiteral("select count(*) from Voreinstellung where Feld = ? and Wert = ?"),
                                  {QStringLiteral("ErstellerText"), QString()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void theLogTellsInsertFromUpdate()
    {
        // The first write of the key finds no row and inserts one.
        m_v->SpeichereFeld(QStringLiteral("AutoSpeichern"), QStringLiteral("1"));
        // The second write finds the row and updates it.
        m_v->SpeichereFeld(QStringLiteral("AutoSpeichern"), QStringLiteral("0"));
        const QStringList lines = logLines();
        QVERIFY(lines.size() >= 3);
        // The log tells the two cases apart: the second-to-last line ends with Insert and the last
        // with Schreibe.
        QVERIFY(lines.at(lines.size() - 2).endsWith(QStringLiteral(" - Insert SpeichereFeld(AutoSpeichern)")));
        QVERIFY(lines.last().endsWith(QStringLiteral(" - Schreibe SpeichereFeld(AutoSpeichern)")));
        // A single row holding "0" confirms that the second write updated rather than added.
        QCOMPARE(stored(QStringLiteral("AutoSpeichern"), 1), QStringList{QStringLiteral("0")});
    }

    // --- the settings ---------------------------------------------------------

    void defaults_data()
    {
        // Each row names a setting known to read and the text it yields on an empty table.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::newRow("ListHintergrund") << "ListHintergrund" << "true";
        QTest::newRow("ListMarkierung") << "ListMarkierung" << "false";
        QTest::newRow("ListFarbe") << "ListFarbe" << "237,243,254";
        QTest::newRow("SchriftArtBildschirm") << "SchriftArtBildschirm" << "System";
        QTest::newRow("SchriftGroesseBildschirm") << "SchriftGroesseBildschirm" << "0";
        QTest::newRow("SchriftArtDrucker") << "SchriftArtDrucker" << "System";
        QTest::newRow("SchriftGroesseDrucker") << "SchriftGroesseDrucker" << "0";
        QTest::newRow("SchriftArtDialoge") << "SchriftArtDialoge" << "System";
        QTest::newRow("SchriftGroesseDialoge") << "SchriftGroesseDialoge" << "0";
        QTest::newRow("FeldHoeheDialoge") << "FeldHoeheDialoge" << "10";
        QTest::newRow("ControlHoeheDialoge") << "ControlHoeheDialoge" << "10";
        QTest::newRow("AutoSpeichern") << "AutoSpeichern" << "false";
        // read takes the number from the last character, so ErstellerText9 asks for number 9.
        QTest::newRow("ErstellerText 1") << "ErstellerText1" << "";
        QTest::newRow("ErstellerText 9") << "ErstellerText9" << "";
        QTest::newRow("KategorienName 1") << "KategorienName1" << "Categorie 1";
        QTest::newRow("KategorienName 5") << "KategorienName5" << "Categorie 5";
        QTest::newRow("DruckenPDF") << "DruckenPDF" << "false";
        QTest::newRow("DruckenCUPS") << "DruckenCUPS" << "false";
        QTest::newRow("CUPSDrucken") << "CUPSDrucken" << "lpr -o media=^1 ^2";
        QTest::newRow("CUPSLoeschen") << "CUPSLoeschen" << "rm ^1";
        // Read as width, height, top and left, in the order that read passes them.
        QTest::newRow("HilfePositionen") << "HilfePositionen" << "600,350,80,50";
        QTest::newRow("LastUniqueID") << "LastUniqueID" << "0";
        QTest::newRow("Papierformat") << "Papierformat" << "";
        QTest::newRow("DruckerOS") << "DruckerOS" << "0";
        QTest::newRow("IstOffen") << "IstOffen" << "false";
        // On no row, GetFensterInfo returns false and leaves its outputs as read set them, 1, 2, 3
        // and 4.
        QTest::newRow("GetFensterInfo") << "GetFensterInfo" << "false 1,2,3,4";
        // On no row, GetFensterWert returns false and empties the text, which read had set to "x".
        QTest::newRow("GetFensterWert") << "GetFensterWert" << "false ''";
        QTest::newRow("LinuxDialogeEingestellt") << "LinuxDialogeEingestellt" << "true";
    }

    void defaults()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QCOMPARE(read(setting), value);
        // Defaults are never written back.
        QSqlQuery q = db().select(QStringLiteral("select count(*) from Voreinstellung"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void storedForms_data()
    {
        // setting picks a call in write; feld and nummer name the row it must produce, and text is
        // that row's expected Wert.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("text");
        QTest::newRow("ListFarbe") << "ListFarbe" << "ListFarbe" << 1 << "1,2,3";
        QTest::newRow("ListHintergrund off") << "ListHintergrund" << "ListHintergrund" << 1 << "0";
        QTest::newRow("ListMarkierung on") << "ListMarkierung" << "ListMarkierung" << 1 << "1";
        // A window's place for "Projekte" is stored under WinProjekte as four comma-separated
        // numbers, the negative left included.
        QTest::newRow("FensterInfo") << "FensterInfo" << "WinProjekte" << 1 << "-10,20,300,400";
        QTest::newRow("Offen") << "Offen" << "OffenErstelltGraph" << 1 << "1";
        // A window value goes under "Wert" plus the window name, with its own number, here 6.
        QTest::newRow("FensterWert") << "FensterWert" << "WertProjekte" << 6 << "3";
        QTest::newRow("ListenSpalten") << "ListenSpalten" << "WertDokuListe" << 1 << "100,80,120";
        // A column list with a single width is stored without a separator.
        QTest::newRow("ListenSpalten one") << "ListenSpalte" << "WertDokuListe" << 1 << "250";
        // 3817219200 does not fit a signed 32-bit int, yet it must be stored unchanged.
        QTest::newRow("LastUniqueID") << "LastUniqueID" << "LastUniqueID" << 1 << "3817219200";
        // SetHilfePositionen(4, 5, 6, 7) stores each value under its own number; number 4 holds 7.
        QTest::newRow("HilfePositionen 4") << "HilfePositionen" << "UHelpFenster" << 4 << "7";
        QTest::newRow("ErstellerText 9") << "ErstellerText" << "ErstellerText" << 9 << "O'Brien";
        QTest::newRow("KategorienName 3") << "KategorienName" << "KategorienName" << 3 << "Module";
        // SetPapierformat also writes PapierformatPruef with 6 and DruckerOS with 2; these rows
        // check that both exist.
        QTest::newRow("Papierformat check") << "Papierformat" << "PapierformatPruef" << 1 << "6";
        QTest::newRow("DruckerOS") << "Papierformat" << "DruckerOS" << 1 << "2";
        QTest::newRow("DatumFormat") << "DatumFormat" << "DatumFormat" << 1 << "1";
    }

    void storedForms()
    {
        QFETCH(QString, setting);
        QFETCH(QString, feld);
        QFETCH(int, nummer);
        QFETCH(QString, text);
        write(setting);
        // Exactly one row with that text, so the setter neither doubled the row nor wrote another
        // value.
        QCOMPARE(stored(feld, nummer), QStringList{text});
    }

    // Reuses the rows of defaults; only the setting column is fetched here.
    void settingsReadBackFromTheTable_data() { defaults_data(); }

    void settingsReadBackFromTheTable()
    {
        // Whatever a setter wrote, a getter on a fresh buffer reads the same.
        QFETCH(QString, setting);
        // Setters not listed here, such as ListenSpalten, have no getter in read.
        const QStringList setters = {QStringLiteral("ListFarbe"), QStringLiteral("ListHintergrund"),
                                     QStringLiteral("ListMarkierung"), QStringLiteral("FensterInfo"),
                                     QStringLiteral("Offen"), QStringLiteral("FensterWert"),
                                     QStringLiteral("LastUniqueID"), QStringLiteral("HilfePositionen"),
                                     QStringLiteral("ErstellerText"), QStringLiteral("KategorienName"),
                                     QStringLiteral("Papierformat"), QStringLiteral("DatumFormat")};
        // Every setter runs on each row, whatever setting the row names.
        for (const QString &s : setters)
            write(s);
        // Read once through the buffer, and once more after emptying it, from the table alone.
        const QString before = read(setting);
        m_v->ResetPuffer();
        QCOMPARE(read(setting), before);
    }

    void aFlagIsTrueOnlyForOne()
    {
        // Only "1" counts as true; any other text, such as "yes", gives false.
        putRow(QStringLiteral("ListHintergrund"), 1, QStringLiteral("yes"));
        QVERIFY(!m_v->GetListHintergrund());
        putRow(QStringLiteral("OffenProjekte"), 1, QStringLiteral("1"));
        QVERIFY(m_v->IstOffen(QStringLiteral("Projekte")));
        // After ResetOffen the flag reads false again.
        m_v->ResetOffen(QStringLiteral("Projekte"));
        QVERIFY(!m_v->IstOffen(QStringLiteral("Projekte")));
    }

    void pageSetupNeedsMatchingCheckAndSystem()
    {
        putRow(QStringLiteral("Papierformat"), 1, QStringLiteral("stale"));
        // A stored layout without its check row yields empty text.
        QCOMPARE(m_v->GetPapierformat(), QString()); // never saved here
        m_v->SetPapierformat(QStringLiteral("layout"));
        QCOMPARE(m_v->GetPapierformat(), QStringLiteral("layout"));
        // A check value other than 6 makes the stored layout be refused.
        m_v->SpeichereFeld(QStringLiteral("PapierformatPruef"), QStringLiteral("5"));
        QCOMPARE(m_v->GetPapierformat(), QString());
        m_v->SpeichereFeld(QStringLiteral("PapierformatPruef"), QStringLiteral("6"));
        // With the right check but a system number other than the one SetPapierformat wrote (2 in
        // storedForms), the layout is refused as well.
        m_v->SetDruckerOS(1);
        QCOMPARE(m_v->GetPapierformat(), QString());
    }

    void theDateFormatIsWorkedOutOnceAndStored()
    {
        // The first call works the format out as 0, 1 or 2 and stores it, as the next line checks.
        const int first = m_v->GetDatumFormat();
        QVERIFY(first >= 0 && first <= 2);
        QCOMPARE(stored(QStringLiteral("DatumFormat"), 1), QStringList{QString::number(first)});
        // The stored value moves to the next one modulo 3: if first is 2, the row becomes 0.
        setRows(QStringLiteral("DatumFormat"), 1, QString::number((first + 1) % 3));
        m_v->ResetPuffer();
        QCOMPARE(m_v->GetDatumFormat(), (first + 1) % 3);
        // The separator follows the format: "." for 0 and "/" for 1 or 2.
        QCOMPARE(m_v->GetDatumTrenn(), (first + 1) % 3 == 0 ? QStringLiteral(".") : QStringLiteral("/"));
    }

    void thePageLayoutTextRoundTrips_data()
    {
        QTest::addColumn<QPageLayout>("layout");
        // Each row gives a layout that must survive the trip through the text form.
        QTest::newRow("A4 portrait") << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(10, 12, 10, 15), QPageLayout::Millimeter);
        QTest::newRow("Letter landscape") << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                                         QMarginsF(0.5, 0.25, 0.5, 0.75), QPageLayout::Inch);
        // A size without a name and matched exactly, in points, in full-page mode, so every part
        // of the text is used.
        QPageLayout full(QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                         QPageLayout::Portrait, QMarginsF(1, 2, 3, 4), QPageLayout::Point);
        full.setMode(QPageLayout::FullPageMode);
        QTest::newRow("custom, full page") << full;
    }

    void thePageLayoutTextRoundTrips()
    {
        QFETCH(QPageLayout, layout);
        // Encodes, decodes and compares every part, then encodes again; the two texts must be
        // equal.
        const QString text = Papierformat::ZuText(layout);
        const std::optional<QPageLayout> back = Papierformat::AusText(text);
        QVERIFY(back);
        QCOMPARE(back->pageSize().id(), layout.pageSize().id());
        QCOMPARE(back->fullRectPoints(), layout.fullRectPoints());
        QCOMPARE(back->orientation(), layout.orientation());
        QCOMPARE(back->units(), layout.units());
        QCOMPARE(back->margins(), layout.margins());
        QCOMPARE(back->mode(), layout.mode());
        QCOMPARE(Papierformat::ZuText(*back), text);
    }

    void aForeignPageSetupTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is a text that AusText must refuse with an empty optional.
        QTest::newRow("empty") << QString();
        QTest::newRow("other program") << QStringLiteral("<?xml version=\"1.0\"?><plist/>");
        // No size, width or height field.
        QTest::newRow("no size") << QStringLiteral("MVPage/1;sizeunit=0;orient=P;unit=0;margins=0,0,0,0;mode=0");
        // Two margins where four are needed.
        QTest::newRow("bad margins")
            << QStringLiteral("MVPage/1;size=A4;w=210;h=297;sizeunit=0;orient=P;unit=0;margins=1,2;mode=0");
        // A size unit out of range.
        QTest::newRow("bad unit")
            << QStringLiteral("MVPage/1;size=A4;w=210;h=297;sizeunit=9;orient=P;unit=0;margins=0,0,0,0;mode=0");
    }

    void aForeignPageSetupTextIsRefused()
    {
        QFETCH(QString, text);
        // Decoding must fail; the resulting optional is empty.
        QVERIFY(!Papierformat::AusText(text));
    }

private:
    // A setting read as text, for the tables above.
    QString read(const QString &s)
    {
        // Maps a setting name to one getter call and turns the result into text; an unknown name
        // yields "unknown setting", so a typo fails the compare rather than passing.
        Voreinstellungen &v = *m_v;
        auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        if (s == QLatin1String("ListHintergrund")) return flag(v.GetListHintergrund());
        if (s == QLatin1String("ListMarkierung")) return flag(v.GetListMarkierung());
        if (s == QLatin1String("ListFarbe")) {
            const QColor c = v.GetListFarbe();
            return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
        }
        if (s == QLatin1String("SchriftArtBildschirm")) return v.GetSchriftArtBildschirm();
        if (s == QLatin1String("SchriftGroesseBildschirm")) return QString::number(v.GetSchriftGroesseBildschirm());
        if (s == QLatin1String("SchriftArtDrucker")) return v.GetSchriftArtDrucker();
        if (s == QLatin1String("SchriftGroesseDrucker")) return QString::number(v.GetSchriftGroesseDrucker());
        if (s == QLatin1String("SchriftArtDialoge")) return v.GetSchriftArtDialoge();
        if (s == QLatin1String("SchriftGroesseDialoge")) return QString::number(v.GetSchriftGroesseDialoge());
        if (s == QLatin1String("FeldHoeheDialoge")) return QString::number(v.GetFeldHoeheDialoge());
        if (s == QLatin1String("ControlHoeheDialoge")) return QString::number(v.GetControlHoeheDialoge());
        if (s == QLatin1String("AutoSpeichern")) return flag(v.GetAutoSpeichern());
        // Only the last character is the number, so ErstellerText12 would read number 2.
        if (s.startsWith(QLatin1String("ErstellerText"))) return v.GetErstellerText(s.right(1).toInt());
        if (s.startsWith(QLatin1String("KategorienName"))) return v.GetKategorienName(s.right(1).toInt());
        if (s == QLatin1String("DruckenPDF")) return flag(v.GetDruckenPDF());
        if (s == QLatin1String("DruckenCUPS")) return flag(v.GetDruckenCUPS());
        if (s == QLatin1String("CUPSDrucken")) return v.GetCUPSDrucken();
        if (s == QLatin1String("CUPSLoeschen")) return v.GetCUPSLoeschen();
        if (s == QLatin1String("HilfePositionen")) {
            // The outputs start at -1, so any left unset would show in the text.
            int w = -1, h = -1, t = -1, l = -1;
            v.GetHilfePositionen(w, h, t, l);
            return QStringLiteral("%1,%2,%3,%4").arg(w).arg(h).arg(t).arg(l);
        }
        if (s == QLatin1String("LastUniqueID")) return QString::number(v.GetLastUniqueID());
        if (s == QLatin1String("Papierformat")) return v.GetPapierformat();
        if (s == QLatin1String("DruckerOS")) return QString::number(v.GetDruckerOS());
        // The flag is looked up for window ErstelltGraph, the same name the Offen setter in write
        // uses.
        if (s == QLatin1String("IstOffen")) return flag(v.IstOffen(QStringLiteral("ErstelltGraph")));
        if (s == QLatin1String("GetFensterInfo")) {
            // Starting values 1, 2, 3 and 4 show whether a miss leaves the outputs untouched.
            int l = 1, t = 2, w = 3, h = 4;
            const bool ok = v.GetFensterInfo(QStringLiteral("Projekte"), l, t, w, h);
            return flag(ok) + QStringLiteral(" %1,%2,%3,%4").arg(l).arg(t).arg(w).arg(h);
        }
        if (s == QLatin1String("GetFensterWert")) {
            // Starting with "x" shows whether a miss empties the text.
            QString w = QStringLiteral("x");
            const bool ok = v.GetFensterWert(QStringLiteral("Projekte"), 6, w);
            return flag(ok) + QStringLiteral(" '") + w + QLatin1Char('\'');
        }
        if (s == QLatin1String("LinuxDialogeEingestellt")) return flag(v.LinuxDialogeEingestellt());
        return QStringLiteral("unknown setting ") + s;
    }

    // Runs one setter by name with fixed values; an unknown name fails the test through QFAIL.
    void write(const QString &s)
    {
        Voreinstellungen &v = *m_v;
        // Each value differs from the getter's default, such as colour 1,2,3 against 237,243,254
        // and the flipped flags, so a write that does nothing would show.
        if (s == QLatin1String("ListFarbe")) v.SetListFarbe(QColor(1, 2, 3));
        else if (s == QLatin1String("ListHintergrund")) v.SetListHintergrund(false);
        else if (s == QLatin1String("ListMarkierung")) v.SetListMarkierung(true);
        else if (s == QLatin1String("FensterInfo")) v.SetFensterInfo(QStringLiteral("Projekte"), -10, 20, 300, 400);
        else if (s == QLatin1String("Offen")) v.SetOffen(QStringLiteral("ErstelltGraph"));
        else if (s == QLatin1String("FensterWert")) v.SetFensterWert(QStringLiteral("Projekte"), 6, QStringLiteral("3"));
        else if (s == QLatin1String("ListenSpalten")) v.SetListenSpalten(QStringLiteral("DokuListe"), 1, {100, 80, 120});
        else if (s == QLatin1String("ListenSpalte")) v.SetListenSpalten(QStringLiteral("DokuListe"), 1, {250});
        else if (s == QLatin1String("LastUniqueID")) v.SetLastUniqueID(3817219200LL);
        else if (s == QLatin1String("HilfePositionen")) v.SetHilfePositionen(4, 5, 6, 7);
        else if (s == QLatin1String("ErstellerText")) v.SetErstellerText(9, QStringLiteral("O'Brien"));
        else if (s == QLatin1String("KategorienName")) v.SetKategorienName(3, QStringLiteral("Module"));
        else if (s == QLatin1String("Papierformat")) v.SetPapierformat(QStringLiteral("layout"));
        else if (s == QLatin1String("DatumFormat")) v.SetDatumFormat(1);
        else QFAIL(qPrintable(QStringLiteral("unknown setter ") + s));
    }
};

// Runs every slot under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestVoreinstellungen)
#include "tst_voreinstellungen.moc"
