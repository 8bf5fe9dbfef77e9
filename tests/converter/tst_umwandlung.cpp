// A version-1 file opened the way Mac-Vosket opens a database file: the
// version check hands it to the real "Umtrax X", opens the new file and
// brings it up to the current schema.
#include "VdbTestFiles.h"
#include "core/DBAktualisieren.h"
#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "support/ScriptedPrompts.h"
#include "util/Paths.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestUmwandlung : public QObject
{
    Q_OBJECT

private:
    static qint64 anzahl(Database &db, const QString &sql, const QVariantList &werte = {})
    {
        QSqlQuery q = db.select(sql, werte);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString bin = qEnvironmentVariable("MV_BIN_DIR");
        QVERIFY2(QFileInfo::exists(bin + QStringLiteral("/Umtrax X/Umtrax X")), "the converter is not built");
        Paths::setApplicationFolder(bin);
    }

    void aVersionOneFileBecomesACurrentDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blank and apostrophe") << QStringLiteral("Jo's Projekte.vdb");
        QTest::newRow("shell characters") << QStringLiteral("$(touch pwned) `x`; Demo.VDB");
    }

    void aVersionOneFileBecomesACurrentDatabase()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString alt = dir.filePath(name);
        const QByteArray inhalt = VdbTestFiles::demo();
        QVERIFY(!inhalt.isEmpty());
        QVERIFY(TestFiles::write(alt, inhalt));

        ScriptedPrompts prompts;
        QString pfad = alt;
        QVERIFY(DBAktualisieren::Versionspruefung(pfad));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join(QLatin1Char('\n'))));
        QCOMPARE(QFileInfo(pfad).fileName(), QFileInfo(alt).completeBaseName() + QStringLiteral(".rsd"));
        QCOMPARE(QFileInfo(pfad).absolutePath(), QFileInfo(alt).absolutePath());
        // The old file is left as it was, and nothing ran in a shell.
        QCOMPARE(TestFiles::read(alt), inhalt);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));

        std::unique_ptr<Database> db = Database::openLocal(pfad);
        QVERIFY(db);
        QVERIFY(DBSchema::IstAktuell(*db));
        QCOMPARE(DBAktualisieren::GetDBSchema(*db), 5);
        QCOMPARE(anzahl(*db, QStringLiteral("select count(*) from Projekte")), qint64(6));
        QCOMPARE(anzahl(*db, QStringLiteral("select count(*) from Kategorien")), qint64(6));
        // Items of the previous generation have no creator.
        QCOMPARE(anzahl(*db, QStringLiteral("select count(*) from Projekte where Ersteller = 0")), qint64(6));
        // The category without a parent on level 1 hangs under "Top" now.
        QCOMPARE(anzahl(*db, QStringLiteral("select count(*) from Kategorien where Ebene = 1 and MotherNummer = ?"),
                        {QStringLiteral("Top")}),
                 qint64(2));
        // The settings came along, text as it was.
        QSqlQuery q = db->select(QStringLiteral("select Wert from Voreinstellung where Feld = ? and Nummer = ?"),
                                 {QStringLiteral("KategorienName"), 3});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Größe"));
        q = db->select(QStringLiteral("select Titel, Textfeld from Projekte where ID = ?"), {QStringLiteral("3153081599")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("PDF mit Preisen"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Preise in € ausgeben."));
        q = QSqlQuery();

        // Opening the original again finds the converted file there and refuses
        // to overwrite it: the answer is shown, nothing is changed.
        const QByteArray neu = TestFiles::read(pfad);
        db.reset();
        QString nochmal = alt;
        QVERIFY(!DBAktualisieren::Versionspruefung(nochmal));
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().first().startsWith(QStringLiteral("Error: A file with the actual format exists.")));
        QCOMPARE(TestFiles::read(pfad), neu);
    }
};

QTEST_GUILESS_MAIN(TestUmwandlung)
#include "tst_umwandlung.moc"
