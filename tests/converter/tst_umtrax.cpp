/*
 * Tests the converter App in-process: how it names its target, the schema-2 file it creates, and
 * how a version-1 file's rows, text and dates become that file's contents. It also covers the
 * outcomes that must leave only the old file in its folder: missing fields, a full disk and thrown
 * errors. Old files come from JSON descriptions and are placed by oldFile in a numbered folder of
 * their own. Each test calls Run with a program name and that path, then opens the file named in
 * Ausgabe and queries it through rows. initTestCase fixes the time zone and the clock once, so the
 * expected dates hold on any machine.
 */
#include "VdbTestFiles.h"
#include "converter/App.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "support/KleinesDateisystem.h"
#include "support/TestDb.h"
#include "util/Clock.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <stdexcept>

// The conversion in-process: the schema-2 file, the rows and values it gets,
// and that a failing conversion leaves nothing behind.
class TestUmtrax : public QObject
{
    Q_OBJECT

private:
    // Parent of every numbered folder the tests create; removed with the test object.
    QTemporaryDir m_dir;

    // A folder of its own holding one version-1 file.
    QString oldFile(const QByteArray &bytes, const QString &name = QStringLiteral("Alt.vdb"))
    {
        // Each call makes a new numbered subfolder, so folder listings see only this test's files.
        return VdbTestFiles::inNewFolder(m_dir.path(), bytes, name);
    }

    // Every result row as strings, with SQL NULL written as "NULL" so a NULL can be told from an
    // empty string.
    static QList<QStringList> rows(Database &db, const QString &sql)
    {
        QList<QStringList> result;
        QSqlQuery q = db.select(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            result << row;
        }
        return result;
    }

    // A version-1 file of one Projekte record whose title and text are the
    // given bytes.
    static QByteArray projekt(const QByteArray &hex)
    {
        // The hex bytes go into both Titel and Text through the description's "hex" form, so one
        // record checks both columns; an empty result means the description or the writer failed.
        return VdbTestFiles::fromJson(
            R"({"tables": [{"name": "Projekte", "fields": [["ID", "string"], ["Art", "short"],
                ["Implementiert", "date"], ["Dokumentiert", "date"], ["Getestet", "date"],
                ["Kategorie1", "string"], ["Kategorie2", "string"], ["Kategorie3", "string"],
                ["Kategorie4", "string"], ["Kategorie5", "string"], ["Text", "string"], ["Titel", "string"]],
              "records": [{"ID": "3158438399", "Art": 2, "Titel": {"hex": ")"
            + hex + R"("}, "Text": {"hex": ")" + hex + R"("}}]}]})");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Dates must come out the same in any time zone.
        qputenv("TZ", "Pacific/Auckland");
        tzset();
        // Fixes "now" at 2026-03-29 02:30:05; converted stage dates take this time of day, as the
        // expected 02:30:05 values below show.
        Clock::setNow(Clock::naive(QDate(2026, 3, 29), QTime(2, 30, 5)));
    }

    void targetName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        // "vdb" in any letter case is swapped for "rsd"; anything else, ".rsd" included, gets
        // ".rsd" appended, so "/d/Projekte.rsd" becomes "/d/Projekte.rsd.rsd".
        QTest::newRow(".vdb") << "/d/Projekte.vdb" << "/d/Projekte.rsd";
        QTest::newRow(".VDB") << "/d/Projekte.VDB" << "/d/Projekte.rsd";
        QTest::newRow(".vDb") << "/d/Projekte.vDb" << "/d/Projekte.rsd";
        QTest::newRow(".rsd") << "/d/Projekte.rsd" << "/d/Projekte.rsd.rsd";
        QTest::newRow("no extension") << "/d/Projekte" << "/d/Projekte.rsd";
        QTest::newRow("vdb not at the end") << "/d/Projekte.vdb.alt" << "/d/Projekte.vdb.alt.rsd";
        QTest::newRow("without a dot") << "/d/Projektevdb" << "/d/Projektevdb.rsd";
        QTest::newRow("blank and apostrophe") << "/d/Jo's Daten.vdb" << "/d/Jo's Daten.rsd";
    }

    void targetName()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        QCOMPARE(App::GetRealDBItem(path), target);
    }

    void schemaTwoFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("Neu.rsd"));
        QString error;
        // The error text is shown in the failure output if creation fails.
        QVERIFY2(App::DBAnlegen(path, &error), qPrintable(error));
        auto db = Database::openLocal(path);
        QVERIFY(db);
        // Table and index names as TestDb lists them, lower-cased and sorted.
        QCOMPARE(TestDb::tables(*db), QStringList({"kategorien", "projekte", "voreinstellung"}));
        QCOMPARE(TestDb::indexes(*db),
                 QStringList({"kategorienemw", "kategorienew", "kategorienm", "kategorienmw", "kategorienni",
                              "projektei", "projektekkkkk", "voreinstellungfn"}));

        // Columns with their declared types, in order.
        auto columns = [&](const QString &table) {
            QStringList result;
            for (const QStringList &r : rows(*db, QStringLiteral("pragma table_info(%1)").arg(table)))
                result << r.at(1) + QLatin1Char(' ') + r.at(2).toLower();
            return result;
        };
        QCOMPARE(columns("Projekte"),
                 QStringList({"ID varchar", "Art smallint", "Erstellt date", "Implementiert date",
                              "Dokumentiert date", "Getestet date", "Kategorie1 varchar", "Kategorie2 varchar",
                              "Kategorie3 varchar", "Kategorie4 varchar", "Kategorie5 varchar",
                              "Textfeld varchar", "Titel varchar"}));
        QCOMPARE(columns("Kategorien"), QStringList({"ID varchar", "Nummer varchar", "MotherNummer varchar",
                                                     "Ebene smallint", "Wert varchar"}));
        QCOMPARE(columns("Voreinstellung"), QStringList({"Feld varchar", "Nummer integer", "Wert varchar"}));
        // Index columns, in order.
        QCOMPARE(rows(*db, "select group_concat(name) from pragma_index_info('KategorienEMW')").at(0).at(0),
                 QStringLiteral("Ebene,MotherNummer,Wert"));
        QCOMPARE(rows(*db, "select group_concat(name) from pragma_index_info('ProjekteKKKKK')").at(0).at(0),
                 QStringLiteral("Kategorie1,Kategorie2,Kategorie3,Kategorie4,Kategorie5"));
        // No table or index in the schema declares anything unique.
        QCOMPARE(rows(*db, "select count(*) from sqlite_master where sql like '%unique%'").at(0).at(0),
                 QStringLiteral("0"));

        const QList<QStringList> versions{{"Schema", "1", "2"}, {"Version", "1", "1.2"}};
        // Schema and Version are the only rows in a new file, and Nummer is stored with integer
        // type.
        QCOMPARE(rows(*db, "select Feld, Nummer, typeof(Nummer), Wert from Voreinstellung order by Feld"),
                 QList<QStringList>({{"Schema", "1", "integer", "2"}, {"Version", "1", "integer", "1.2"}}));
        QCOMPARE(rows(*db, "select count(*) from Kategorien union all select count(*) from Projekte"),
                 QList<QStringList>({{"0"}, {"0"}}));

        // Setting the rows again keeps one of each.
        QVERIFY(App::SetDBSchema(*db));
        QVERIFY(App::SetDBVersion(*db));
        QCOMPARE(rows(*db, "select Feld, Nummer, Wert from Voreinstellung order by Feld"), versions);
    }

    void createsOnlyNewFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("Da.rsd"));
        QVERIFY(TestFiles::write(path, "was here"));
        // An existing path is refused and its content is left as it was.
        QVERIFY(!App::DBAnlegen(path));
        QCOMPARE(TestFiles::read(path), QByteArray("was here"));
    }

    void convertsTheDemo()
    {
        // A name with a blank and an apostrophe checks that the target is named and created from
        // it unharmed.
        const QString path = oldFile(VdbTestFiles::demo(), QStringLiteral("De mo's.vdb"));
        App app;
        QCOMPARE(app.Run({"Umtrax X", path}), 0);
        const QString target = VdbTestFiles::folderOf(path) + QStringLiteral("/De mo's.rsd");
        // On success Ausgabe is the target's path.
        QCOMPARE(app.Ausgabe(), target);
        // Only the old and the new file remain, so no temporary file outlives a successful run.
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"De mo's.rsd", "De mo's.vdb"}));

        auto db = Database::openLocal(target);
        QVERIFY(db);
        // In rowid order Schema and Version come first, then the old file's preferences; quote()
        // tells an empty value ('') from NULL.
        QCOMPARE(rows(*db, "select Feld, Nummer, typeof(Nummer), quote(Wert) from Voreinstellung order by rowid"),
                 QList<QStringList>({{"Schema", "1", "integer", "'2'"},
                                     {"Version", "1", "integer", "'1.2'"},
                                     {"DatumFormat", "1", "integer", "'0'"},
                                     {"KategorienName", "1", "integer", "'Produkt'"},
                                     {"KategorienName", "2", "integer", "'Modul'"},
                                     {"KategorienName", "3", "integer", "'Größe'"},
                                     {"KategorienName", "4", "integer", "''"},
                                     {"KategorienName", "5", "integer", "''"},
                                     {"ErstellerText", "1", "integer", "'Jürgen'"},
                                     {"ErstellerText", "2", "integer", "'Anne'"},
                                     {"LastUniqueID", "1", "integer", "'3169893760'"}}));
        // MotherNummer keeps text such as 'Top' and the empty string as they were; Ebene is stored
        // as an integer.
        QCOMPARE(rows(*db, "select ID, Nummer, quote(MotherNummer), Ebene, typeof(Ebene), Wert from Kategorien"
                           " order by rowid").mid(0, 3),
                 QList<QStringList>({{"3135999001", "3135999001", "'Top'", "1", "integer", "Editor"},
                                     {"3135999002", "3135999002", "''", "1", "integer", "Druck & Export"},
                                     {"3135999003", "3135999003", "'3135999001'", "2", "integer", "Menüs"}}));
        QCOMPARE(rows(*db, "select count(*) from Kategorien").at(0).at(0), QStringLiteral("6"));

        // Erstellt from the ID, to the second; stage dates with the time of
        // the conversion; an empty stage date as the empty date.
        QCOMPARE(rows(*db, "select ID, Art, Erstellt, Implementiert, Dokumentiert, Getestet, Kategorie1,"
                           " Kategorie2, Kategorie3, quote(Kategorie4), Textfeld, Titel from Projekte order by rowid"),
                 QList<QStringList>(
                     {{"3136011300", "1", "2003-05-17 10:15:00", "2003-05-20 02:30:05", "2003-05-21 02:30:05",
                       "2003-06-02 02:30:05", "3135999001", "3135999003", "", "''",
                       "Das Menü „Ablage“ öffnet sich nicht.", "Menü klemmt"},
                      {"3153081599", "2", "2003-11-30 23:59:59", "2003-12-01 02:30:05", "1715-01-01 00:00:00",
                       "1715-01-01 00:00:00", "3135999002", "3135999005", "", "''", "Preise in € ausgeben.",
                       "PDF mit Preisen"},
                      {"3158438399", "1", "2004-01-31 23:59:59", "1715-01-01 00:00:00", "1715-01-01 00:00:00",
                       "1715-01-01 00:00:00", "3135999001", "3135999004", "3135999006", "''", "",
                       "Fenster zu groß"},
                      {"3160888200", "2", "2004-02-29 08:30:00", "2004-03-01 02:30:05", "1715-01-01 00:00:00",
                       "2004-03-05 02:30:05", "3135999002", "", "", "''", "Zeile 1\rZeile 2", "Export als Text"},
                      {"3160944001", "1", "2004-03-01 00:00:01", "2004-03-02 02:30:05", "2004-03-02 02:30:05",
                       "2004-03-03 02:30:05", "3135999001", "", "", "''", "", "Schaltfläche fehlt"},
                      {"3169893753", "2", "2004-06-12 14:02:33", "1715-01-01 00:00:00", "1715-01-01 00:00:00",
                       "1715-01-01 00:00:00", "", "", "", "''", "", "Neue Funktion ohne Kategorie"}}));
        // Mac-Vosket's reading of the dates agrees.
        QSqlQuery q = db->select(QStringLiteral("select Erstellt from Projekte where ID = ?"), {"3158438399"});
        QVERIFY(q.next());
        QCOMPARE(DBWerte::readDate(q.value(0)), Clock::naive(QDate(2004, 1, 31), QTime(23, 59, 59)));
    }

    void macRomanText_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("text");
        QTest::newRow("a umlaut") << QByteArray("8A") << QStringLiteral("ä");
        QTest::newRow("sharp s") << QByteArray("A7") << QStringLiteral("ß");
        QTest::newRow("euro") << QByteArray("DB") << QStringLiteral("€");
        QTest::newRow("no-break space") << QByteArray("CA") << QStringLiteral("\u00A0");
        // Hex bytes separated by blanks; each row gives the text expected in both Titel and
        // Textfeld.
        QTest::newRow("in a word") << QByteArray("4D 8A 64 63 68 65 6E CA DB 20 53 70 61 A7")
                                   << QStringLiteral("Mädchen\u00A0€ Spaß");
        QTest::newRow("capital umlauts and ellipsis") << QByteArray("80 85 86 C9") << QStringLiteral("ÄÖÜ…");
        // ASCII, carriage return and line feed included, passes through unchanged.
        QTest::newRow("ASCII unchanged") << QByteArray("41 7E 0D 0A") << QStringLiteral("A~\r\n");
    }

    void macRomanText()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, text);
        // An empty byte array would mean the description failed, so it is checked before use.
        const QByteArray bytes = projekt(hex);
        QVERIFY(!bytes.isEmpty());
        const QString path = oldFile(bytes);
        App app;
        QCOMPARE(app.Run({"Umtrax X", path}), 0);
        auto db = Database::openLocal(app.Ausgabe());
        QVERIFY(db);
        QCOMPARE(rows(*db, "select Titel, Textfeld from Projekte"), QList<QStringList>({{text, text}}));
    }

    void stageDate_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a day") << 2004 << 2 << 29 << QDate(2004, 2, 29);
        // Years up to 1715, zero and negative years give the empty date 1715-01-01; 1716 is the
        // first year kept.
        QTest::newRow("first year after the empty one") << 1716 << 1 << 1 << QDate(1716, 1, 1);
        QTest::newRow("1715") << 1715 << 12 << 31 << QDate(1715, 1, 1);
        QTest::newRow("zero") << 0 << 0 << 0 << QDate(1715, 1, 1);
        QTest::newRow("negative year") << -3 << 5 << 5 << QDate(1715, 1, 1);
        // Out-of-range parts roll over: month 13 of 2003 gives 2004-01-01, and day 0 of March 2004
        // gives the last day of February, the 29th in a leap year.
        QTest::newRow("month 13") << 2003 << 13 << 1 << QDate(2004, 1, 1);
        QTest::newRow("day 0") << 2004 << 3 << 0 << QDate(2004, 2, 29);
        // Month 0 of 2004 is December 2003, and day 0 of that is 2003-11-30; April 31 rolls to May
        // 1.
        QTest::newRow("month and day 0") << 2004 << 0 << 0 << QDate(2003, 11, 30);
        QTest::newRow("day 31 in a month of 30") << 2004 << 4 << 31 << QDate(2004, 5, 1);
    }

    void stageDate()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, date);
        // Every corrected date carries the fixed clock's 02:30:05, the empty date included.
        QCOMPARE(App::KorrigiereDatum(year, month, day), Clock::naive(date, QTime(2, 30, 5)));
    }

    void idToDate_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QDateTime>("date");
        // The ID counts seconds from 1904-01-01 00:00 as a naive time: 0 is that instant and -1 is
        // 1903-12-31 23:59:59.
        QTest::newRow("last second of a month")
            << "3158438399" << Clock::naive(QDate(2004, 1, 31), QTime(23, 59, 59));
        QTest::newRow("first second of a month")
            << "3160944000" << Clock::naive(QDate(2004, 3, 1), QTime(0, 0, 0));
        QTest::newRow("zero") << "0" << Clock::naive(QDate(1904, 1, 1));
        QTest::newRow("before 1904") << "-1" << Clock::naive(QDate(1903, 12, 31), QTime(23, 59, 59));
        // Blanks around the number are accepted.
        QTest::newRow("blanks around") << " 3136011300 " << Clock::naive(QDate(2003, 5, 17), QTime(10, 15));
        // Empty text, letters, trailing letters and counts outside the calendar, either sign, give
        // the empty date.
        QTest::newRow("empty") << "" << DBWerte::emptyDate();
        QTest::newRow("letters") << "ABC" << DBWerte::emptyDate();
        QTest::newRow("number with letters") << "3136011300x" << DBWerte::emptyDate();
        QTest::newRow("beyond the calendar") << "9223372036854775807" << DBWerte::emptyDate();
        QTest::newRow("smallest count") << "-9223372036854775808" << DBWerte::emptyDate();
        QTest::newRow("near the smallest count") << "-9223372036854775700" << DBWerte::emptyDate();
    }

    void idToDate()
    {
        QFETCH(QString, id);
        QFETCH(QDateTime, date);
        QCOMPARE(App::ID2Date(id), date);
    }

    void tablesThatAreMissingOrEmpty()
    {
        // No Kategorien table and an empty Voreinstellung: both add nothing,
        // and the conversion succeeds.
        const QByteArray bytes = VdbTestFiles::fromJson(R"({"tables": [
            {"name": "Voreinstellung", "fields": [["Feld", "string"], ["Index", "long"], ["Wert", "string"]]},
            {"name": "Projekte", "fields": [["ID", "string"], ["Art", "short"], ["Implementiert", "date"],
              ["Dokumentiert", "date"], ["Getestet", "date"], ["Kategorie1", "string"], ["Kategorie2", "string"],
              ["Kategorie3", "string"], ["Kategorie4", "string"], ["Kategorie5", "string"], ["Text", "string"],
              ["Titel", "string"]], "records": [{"ID": "1"}, {"ID": "2"}]}]})");
        const QString path = oldFile(bytes);
        App app;
        QCOMPARE(app.Run({"Umtrax X", path}), 0);
        auto db = Database::openLocal(app.Ausgabe());
        QVERIFY(db);
        // Voreinstellung holds only the two rows the new file starts with, and both records are
        // converted.
        QCOMPARE(rows(*db, "select (select count(*) from Voreinstellung), (select count(*) from Kategorien),"
                           " (select count(*) from Projekte)"),
                 QList<QStringList>({{"2", "0", "2"}}));
    }

    void missingOrOtherKindOfField_data()
    {
        QTest::addColumn<QByteArray>("extraFields");
        QTest::addColumn<QString>("reason");
        // A missing Titel and a Titel of another type are both rejected as lacking the string
        // field.
        QTest::newRow("Titel missing") << QByteArray() << "string field Titel";
        QTest::newRow("Titel a long") << QByteArray(R"(, ["Titel", "long"])") << "string field Titel";
    }

    void missingOrOtherKindOfField()
    {
        QFETCH(QByteArray, extraFields);
        QFETCH(QString, reason);
        const QByteArray json = QByteArray(R"({"tables": [{"name": "Projekte", "fields": [["ID", "string"],
            ["Art", "short"], ["Implementiert", "date"], ["Dokumentiert", "date"], ["Getestet", "date"],
            ["Kategorie1", "string"], ["Kategorie2", "string"], ["Kategorie3", "string"], ["Kategorie4", "string"],
            ["Kategorie5", "string"], ["Text", "string"])") + extraFields + R"(], "records": [{"ID": "1"}]}]})";
        const QString path = oldFile(VdbTestFiles::fromJson(json));
        App app;
        // The run fails with LesenFehler; the output starts with the program's error text and
        // names the field.
        QCOMPARE(app.Run({"Umtrax X", path}), int(App::LesenFehler));
        QVERIFY2(app.Ausgabe().startsWith(QLatin1String(App::kFehlerText)), qPrintable(app.Ausgabe()));
        QVERIFY2(app.Ausgabe().contains(reason), qPrintable(app.Ausgabe()));
        // Nothing but the old file is left in its folder.
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Alt.vdb"}));
    }

    void fullDisk_data()
    {
        QTest::addColumn<qint64>("frei");
        // The new file cannot be made at all; it is made and its tables
        // fill the disk.
        QTest::newRow("no room") << qint64(0);
        // 16 KiB free: enough for the file to be made, not for its tables.
        QTest::newRow("room for a few pages") << qint64(16 * 1024);
    }

    // A conversion on a disk that fills (a small filesystem the test
    // mounts; skipped where it may not): the answer says why, in the
    // program's words, and nothing is left behind.
    void fullDisk()
    {
        QFETCH(qint64, frei);
        // A 2 MiB filesystem; when it can't be set up, the test is skipped with the reason.
        KleinesDateisystem platte(2 * 1024 * 1024);
        if (!platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        const QString path = platte.datei(QStringLiteral("Alt.vdb"));
        QVERIFY(TestFiles::write(path, VdbTestFiles::demo()));
        // Leaves only the given number of bytes free; the listing below shows a .filler file
        // beside the old file.
        QVERIFY(platte.LasseFrei(frei));
        App app;
        // Both cases end in AnlegenFehler with the same sentence after the program's error text.
        QCOMPARE(app.Run({"Umtrax X", path}), int(App::AnlegenFehler));
        QCOMPARE(app.Ausgabe(),
                 QLatin1String(App::kFehlerText) + QStringLiteral(" The disk that holds the database is full."));
        // Only the filler and the old file remain: nothing of the target is left behind.
        QCOMPARE(VdbTestFiles::entries(platte.pfad()), QStringList({".filler", "Alt.vdb"}));
    }

    void unexpectedErrorCleansUp_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::newRow("std::exception") << true;
        QTest::newRow("anything else") << false;
    }

    void unexpectedErrorCleansUp()
    {
        QFETCH(bool, standard);
        const QString path = oldFile(VdbTestFiles::demo());
        App app;
        int copied = 0;
        // The callback runs at each step of the conversion, and the 17th call throws.
        app.SetZwischenSchritt([&] {
            if (++copied == 17) { // after the second item
                if (standard)
                    throw std::runtime_error("disk on fire");
                throw 42;
            }
        });
        // Both a std::exception and a thrown int end in UnerwarteterFehler.
        QCOMPARE(app.Run({"Umtrax X", path}), int(App::UnerwarteterFehler));
        QVERIFY(app.Ausgabe().startsWith(QLatin1String("Error:")));
        // The target and any temporary file are removed again, leaving only the old file.
        QCOMPARE(VdbTestFiles::entries(VdbTestFiles::folderOf(path)), QStringList({"Alt.vdb"}));
        // The error message fits on a single line.
        QVERIFY(!app.Ausgabe().contains(QLatin1Char('\n')));
    }

    // A conversion killed half-way left its temporary file and journal
    // beside the target; the next run removes them (not what is newer than
    // it, held open, or named for another target).
    void staleTemporariesGo()
    {
        const QString path = oldFile(VdbTestFiles::demo());
        const QDir ordner(VdbTestFiles::folderOf(path));
        auto lege = [&](const QString &name, int alterSekunden) {
            // Writes "half" into the file and dates it the given number of seconds before the run;
            // a negative age dates it after.
            return TestFiles::writeAged(ordner.filePath(name), "half", alterSekunden);
        };
        // A leftover temporary file and its journal for this target; the pair is the only thing
        // the run should remove.
        QVERIFY(lege(QStringLiteral(".Alt.rsd.0123abcd.tmp"), 600));
        QVERIFY(lege(QStringLiteral(".Alt.rsd.0123abcd.tmp-journal"), 600));
        QVERIFY(lege(QStringLiteral(".Alt.rsd.aaaaaaaa.tmp"), 600));  // held open
        QVERIFY(lege(QStringLiteral(".Alt.rsd.bbbbbbbb.tmp"), -600)); // newer than the run
        QVERIFY(lege(QStringLiteral(".Neu.rsd.cccccccc.tmp"), 600));  // another target
        QFile offen(ordner.filePath(QStringLiteral(".Alt.rsd.aaaaaaaa.tmp")));
        // Kept open across the run, so this file must be left in place.
        QVERIFY(offen.open(QIODevice::ReadOnly));

        App app;
        QCOMPARE(app.Run({"Umtrax X", path}), 0);
        // Only the aged, unheld temporary file for Alt.rsd and its journal are gone; the newer,
        // the held and the other target's file remain.
        QCOMPARE(VdbTestFiles::entries(ordner.path()),
                 (QStringList{QStringLiteral(".Alt.rsd.aaaaaaaa.tmp"), QStringLiteral(".Alt.rsd.bbbbbbbb.tmp"),
                              QStringLiteral(".Neu.rsd.cccccccc.tmp"), QStringLiteral("Alt.rsd"),
                              QStringLiteral("Alt.vdb")}));
    }

    void oldFileIsOnlyRead()
    {
        const QByteArray bytes = VdbTestFiles::demo();
        const QString path = oldFile(bytes);
        const QDateTime modified = QFileInfo(path).lastModified();
        App app;
        QCOMPARE(app.Run({"Umtrax X", path}), 0);
        // Neither the content nor the modification time of the old file changes.
        QCOMPARE(TestFiles::read(path), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }
};

// The converter runs without widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestUmtrax)
#include "tst_umtrax.moc"
