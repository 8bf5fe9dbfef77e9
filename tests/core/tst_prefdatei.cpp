/*
 * Tests how Voreinstellungen reads and writes the preference file through the GlobaleDaten fields,
 * comparing the bytes against one fixed fixture. Each test gets two new temporary folders from
 * init: one serves as the per-user config location and one as the application folder. A file in
 * the application folder is preferred over the per-user one, both for reading and for writing
 * back. The tests also cover permissions, failed writes that must keep the old file, cutting texts
 * at a character boundary, and truncated files.
 */
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/DateiGrenze.h"
#include "support/KleinesDateisystem.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"
#include "util/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

// The preference file: seven fields, big-endian floats, length-prefixed UTF-8.
class TestPrefDatei : public QObject
{
    Q_OBJECT

private:
    // A new folder is made in each init, and the assignment deletes the previous one.
    std::unique_ptr<QTemporaryDir> m_prefs;
    std::unique_ptr<QTemporaryDir> m_app;

    // Type 3, "/home/u/Projects.rsd", "mv", "db.example", port 5432, "anna",
    // and the empty password.
    static QByteArray fixture()
    {
        return QByteArray::fromHex("40400000142f686f6d652f752f50726f6a656374732e727364026d760a64622e6578616d706c65"
                                   "45a9c00004616e6e6100");
    }

    // Both locations use the same file name, so the folder alone decides which file is used.
    QString prefsFile() const { return QDir(m_prefs->path()).filePath(QStringLiteral("Mac-Vosket (Pref.)")); }
    QString appFile() const { return QDir(m_app->path()).filePath(QStringLiteral("Mac-Vosket (Pref.)")); }

    // Sets every field the fixture holds except the password, which the fixture stores empty.
    static void setFixtureGlobals()
    {
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        GlobaleDaten::DatenbankPfad = QStringLiteral("/home/u/Projects.rsd");
        GlobaleDaten::DatenbankName = QStringLiteral("mv");
        GlobaleDaten::DatenbankHost = QStringLiteral("db.example");
        GlobaleDaten::DatenbankPort = 5432;
        GlobaleDaten::DatenbankUserName = QStringLiteral("anna");
    }

private Q_SLOTS:
    void init()
    {
        // Resets the globals before each test, so values left by a previous test cannot leak into
        // this one.
        GlobaleDaten::Zuruecksetzen();
        m_prefs = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<QTemporaryDir>();
        QVERIFY(m_prefs->isValid() && m_app->isValid());
        // Points XDG_CONFIG_HOME at m_prefs, so the per-user preference file resolves to
        // prefsFile() inside it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_prefs->path()));
        // appFile() lives here, and a file found here takes precedence over prefsFile().
        Paths::setApplicationFolder(m_app->path());
    }

    void cleanup()
    {
        Paths::setApplicationFolder(QString());
        GlobaleDaten::Zuruecksetzen();
    }

    // OeffnePrefDatei empties the globals when it finds no file, so they are set again before
    // Speichern. The file still equals the fixture, whose password is empty, so "secret" is never
    // written.
    void writesTheFixtureByteForByte()
    {
        setFixtureGlobals();
        GlobaleDaten::DatenbankPassword = QStringLiteral("secret");
        Voreinstellungen v(false);
        v.OeffnePrefDatei(); // finds nothing: the globals are emptied
        setFixtureGlobals();
        GlobaleDaten::DatenbankPassword = QStringLiteral("secret");
        QVERIFY(v.Speichern());
        QCOMPARE(TestFiles::read(prefsFile()), fixture());
        QVERIFY(!QFile::exists(appFile()));
        // Owner only, and no temporary file left beside it.
        const QFileDevice::Permissions modus = QFile::permissions(prefsFile()) & QFileDevice::Permissions(0x7077);
        QCOMPARE(modus, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QDir(m_prefs->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Mac-Vosket (Pref.)")});
        // The password typed in this run stays in memory.
        QCOMPARE(GlobaleDaten::DatenbankPassword, QStringLiteral("secret"));
    }

    void readsTheFixtureAndWritesItBackUnchanged()
    {
        QVERIFY(TestFiles::write(prefsFile(), fixture()));
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        // The file was found in the per-user folder, not beside the program.
        QVERIFY(!v.IstLokalesVerzeichnis());
        QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Lokal);
        QCOMPARE(GlobaleDaten::DatenbankPfad, QStringLiteral("/home/u/Projects.rsd"));
        QCOMPARE(GlobaleDaten::DatenbankName, QStringLiteral("mv"));
        QCOMPARE(GlobaleDaten::DatenbankHost, QStringLiteral("db.example"));
        QCOMPARE(GlobaleDaten::DatenbankPort, 5432);
        QCOMPARE(GlobaleDaten::DatenbankUserName, QStringLiteral("anna"));
        QCOMPARE(GlobaleDaten::DatenbankPassword, QString());
        QVERIFY(v.Speichern());
        QCOMPARE(TestFiles::read(prefsFile()), fixture());
    }

    void anOldStoredPasswordIsReadButNotWrittenAgain()
    {
        // chop(1) removes the empty password's zero length byte. Appending "\x02pw" stores a
        // two-byte password with its length prefix, so Speichern must drop it again to reproduce
        // the fixture.
        QByteArray old = fixture();
        old.chop(1);
        old += QByteArray("\x02pw", 3);
        QVERIFY(TestFiles::write(prefsFile(), old));
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QCOMPARE(GlobaleDaten::DatenbankPassword, QStringLiteral("pw"));
        QVERIFY(v.Speichern());
        QCOMPARE(TestFiles::read(prefsFile()), fixture());
    }

    void theFileBesideTheProgramWins()
    {
        QByteArray other = fixture();
        // Only the second byte of the type float changes.
        other[1] = char(0x80); // 4.0f: type 4
        QVERIFY(TestFiles::write(appFile(), other));
        QVERIFY(TestFiles::write(prefsFile(), fixture()));
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QVERIFY(v.IstLokalesVerzeichnis());
        QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Server);
        // Setting the type back to Lokal makes the written bytes comparable with the fixture,
        // which shows the write went to appFile.
        GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
        QVERIFY(v.Speichern());
        QCOMPARE(TestFiles::read(appFile()), fixture());
        QCOMPARE(TestFiles::read(prefsFile()), fixture()); // untouched
    }

    void noFileGivesEmptyValues()
    {
        // These stale values must be cleared, because a missing file yields empty values rather
        // than leaving old ones in place.
        GlobaleDaten::DatenbankPfad = QStringLiteral("left over");
        GlobaleDaten::DatenbankPort = 99;
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QVERIFY(!v.IstLokalesVerzeichnis());
        QCOMPARE(GlobaleDaten::DatenbankTyp, DatenbankArt::Keine);
        QCOMPARE(GlobaleDaten::DatenbankPfad, QString());
        QCOMPARE(GlobaleDaten::DatenbankPort, 0);
        QVERIFY(v.Speichern());
        // Even with no file to read, Speichern creates the per-user file and never the one beside
        // the program.
        QVERIFY(QFile::exists(prefsFile()));
        QVERIFY(!QFile::exists(appFile()));
    }

    void rewritingMakesTheFileOwnerOnly()
    {
        QVERIFY(TestFiles::write(prefsFile(), fixture()));
        QFile::setPermissions(prefsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QVERIFY(v.Speichern());
        // Speichern must remove group and other read access that the old file had.
        QVERIFY(!(QFile::permissions(prefsFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
    }

    // A disk that takes none or only part of the new file (a full disk, a
    // file size limit): the old file stays byte for byte, Speichern says
    // false, and the user is told why and what it means.
    void aFileThatCannotBeWrittenKeepsTheOldOne_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<int>("fehler");
        QTest::newRow("full disk") << "disk" << ENOSPC;
        QTest::newRow("file size limit") << "limit" << EFBIG;
    }

    void aFileThatCannotBeWrittenKeepsTheOldOne()
    {
        QFETCH(QString, wie);
        QFETCH(int, fehler);
        // A small file system, used only by the "disk" row. Where it cannot be made, that row is
        // skipped.
        KleinesDateisystem platte(256 * 1024);
        const bool voll = wie == QLatin1String("disk");
        if (voll && !platte.ok())
            QSKIP(qPrintable(platte.fehler()));
        const QString ordner = voll ? platte.pfad() : m_app->path();
        Paths::setApplicationFolder(ordner);
        const QString datei = QDir(ordner).filePath(QStringLiteral("Mac-Vosket (Pref.)"));
        QVERIFY(TestFiles::write(datei, fixture()));
        ScriptedPrompts prompts;
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QVERIFY(v.IstLokalesVerzeichnis());
        // A longer path makes the new file bigger than the old one, so the write cannot fit.
        GlobaleDaten::DatenbankPfad = QStringLiteral("/home/u/a much longer path to another database/New.rsd");

        bool geschrieben = true;
        if (voll) {
            QVERIFY(platte.LasseFrei(0));
            geschrieben = v.Speichern();
        } else {
            // Room for less than the new file: the write is cut.
            DateiGrenze grenze(30);
            QVERIFY(grenze.ok());
            geschrieben = v.Speichern();
        }

        QVERIFY(!geschrieben);
        QCOMPARE(TestFiles::read(datei), fixture());
        // Besides the old file being intact, no temporary or partial file may remain in the
        // folder.
        QCOMPARE(QDir(ordner).entryList(QDir::Files), QStringList{QStringLiteral("Mac-Vosket (Pref.)")});
        // The message carries the strerror text for the row's errno and the path now in use.
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("The preference file \"%1\" could not be written: %2\n\nIt was left as it "
                                            "was, so the next start of Mac-Vosket opens the database it names. If "
                                            "that is not the database in use now (%3), make room on the disk and "
                                            "open it again from the File menu.")
                                 .arg(datei, QString::fromLocal8Bit(std::strerror(fehler)),
                                      GlobaleDaten::DatenbankPfad)});
    }

    void longTextsAreCutAtACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("ascii") << QString(300, QLatin1Char('a')) << 255;
        // Each of these letters takes 2 bytes in UTF-8, so 255 would split one. The cut is at 254
        // bytes, which is 127 letters.
        QTest::newRow("two-byte letters") << QString(200, QChar(0x00E4)) << 254;
        QString emoji;
        // Four UTF-8 bytes form one character. 70 of them make 280 bytes, cut to 252 bytes, which
        // is 63 characters.
        for (int i = 0; i < 70; ++i)
            emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("four-byte characters") << emoji << 252;
        QTest::newRow("exactly 255") << QString(255, QLatin1Char('b')) << 255;
    }

    void longTextsAreCutAtACharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        GlobaleDaten::DatenbankPfad = text;
        // Builds the file's bytes from the globals without writing anything.
        const QByteArray file = Voreinstellungen::PrefDateiInhalt();
        // The type is a 4-byte float, so byte 4 is the path's one-byte length prefix. It can never
        // exceed 255.
        QCOMPARE(int(quint8(file.at(4))), bytes);
        const QByteArray stored = file.mid(5, bytes);
        QVERIFY(text.toUtf8().startsWith(stored));
        // The next field starts right after the stored bytes.
        QCOMPARE(int(quint8(file.at(5 + bytes))), 0);

        Voreinstellungen v(false);
        QVERIFY(v.Speichern());
        GlobaleDaten::DatenbankPfad.clear();
        v.OeffnePrefDatei();
        // Reading the file back yields exactly the cut text, which is valid UTF-8 because the cut
        // falls between characters.
        QCOMPARE(GlobaleDaten::DatenbankPfad, QString::fromUtf8(stored));
        QCOMPARE(GlobaleDaten::DatenbankPort, 0);
    }

    void aShortFileFillsWhatItHolds_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("name");
        // A 2-byte file holds half the type float, so the type stays 0.
        QTest::newRow("empty") << 0 << 0 << QString() << QString();
        QTest::newRow("half a number") << 2 << 0 << QString() << QString();
        QTest::newRow("type only") << 4 << 3 << QString() << QString();
        // At 10 bytes the path's prefix promises 20 bytes that are not all present, so the path
        // stays empty.
        QTest::newRow("path cut") << 10 << 3 << QString() << QString();
        // 4 type bytes, plus 1 length byte, plus the 20-byte path makes 25 bytes.
        QTest::newRow("path whole") << 25 << 3 << QStringLiteral("/home/u/Projects.rsd") << QString();
        // 25 bytes, plus 1 length byte, plus "mv" makes 28 bytes, so the name is whole but nothing
        // after it is.
        QTest::newRow("name whole") << 28 << 3 << QStringLiteral("/home/u/Projects.rsd") << QStringLiteral("mv");
    }

    void aShortFileFillsWhatItHolds()
    {
        QFETCH(int, length);
        QFETCH(int, typ);
        QFETCH(QString, pfad);
        QFETCH(QString, name);
        QVERIFY(TestFiles::write(prefsFile(), fixture().left(length)));
        Voreinstellungen v(false);
        v.OeffnePrefDatei();
        QCOMPARE(int(GlobaleDaten::DatenbankTyp), typ);
        QCOMPARE(GlobaleDaten::DatenbankPfad, pfad);
        QCOMPARE(GlobaleDaten::DatenbankName, name);
        QCOMPARE(GlobaleDaten::DatenbankPort, 0);
        QCOMPARE(GlobaleDaten::DatenbankUserName, QString());
    }
};

// Runs the tests on a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestPrefDatei)
#include "tst_prefdatei.moc"
