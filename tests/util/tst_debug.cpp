/*
 * Checks the debug log through the file it writes. ErstelleDebug starts the log with a single
 * header line, replacing any old content and clearing group and other permissions. SchreibeDebug
 * appends an entry: a date-and-time stamp, " - " and the encoded text, with connection passwords
 * masked. DBErrorDebug logs a database's error, if it has one. init fixes the clock at jetzt() so
 * every stamp is known in advance, and zeilen reads the file back as lines for comparison.
 */
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestDebug : public QObject
{
    Q_OBJECT

private:
    // Holds the local database file for dbErrorDebug; the folder is removed with the test object.
    QTemporaryDir m_dir;

    static QList<QByteArray> zeilen()
    {
        // A file ending in a newline splits into one trailing empty piece, e.g. "a\nb\n" gives
        // "a", "b", "". Dropping it makes the count equal the lines written.
        QList<QByteArray> z = TestFiles::read(Debug::LogPfad()).split('\n');
        if (!z.isEmpty() && z.last().isEmpty())
            z.removeLast();
        return z;
    }

    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    // The start of an entry line made at jetzt(): date, blank, time.
    static QByteArray zeitstempel()
    {
        // The date comes from the system locale's short format, so the expected text follows the
        // machine. The time's form is not fixed, which is why the tests only look for "10:11:12"
        // somewhere in the line.
        return StringUtils::TextEncode(QLocale::system().toString(jetzt().date(), QLocale::ShortFormat)
                                       + QLatin1Char(' '));
    }

private Q_SLOTS:
    void init()
    {
        // Resetting the globals keeps one row's password or database from leaking into the next.
        GlobaleDaten::Zuruecksetzen();
        Clock::setNow(jetzt());
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        // An empty date-time returns the clock to system time.
        Clock::setNow(QDateTime());
    }

    void headerReplacesTheOldLog()
    {
        {
            QFile alt(Debug::LogPfad());
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("old line 1\nold line 2\n");
            // The old file is readable by others, so the check below proves that ErstelleDebug
            // removes that bit.
            alt.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        }
        Debug::ErstelleDebug();
        const QList<QByteArray> z = zeilen();
        QCOMPARE(z.size(), 1);
        // "ü" is the one Mac Roman byte 0x9F.
        const QByteArray kopf = QByteArray("Debugausgaben f\x9fr Mac-Vosket ")
                                + StringUtils::GetProgVersion().toLatin1() + " (" + zeitstempel();
        QVERIFY2(z.at(0).startsWith(kopf), z.at(0).constData());
        QVERIFY(z.at(0).contains("10:11:12"));
        QVERIFY(z.at(0).endsWith(')'));

        const QFileDevice::Permissions p = QFileInfo(Debug::LogPfad()).permissions();
        // Every group and other bit is masked in, and none may remain set.
        QCOMPARE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                      | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void entries_data()
    {
        QTest::addColumn<QString>("text");
        // The first expected element is the end of the stamped entry line; each further element is
        // a following line, compared whole.
        QTest::addColumn<QList<QByteArray>>("erwartet"); // the lines after the date and time

        QTest::newRow("plain") << "Insert SpeichereFeld(Schema)"
                               << QList<QByteArray>{" - Insert SpeichereFeld(Schema)"};
        // Even an empty text writes the separator.
        QTest::newRow("empty text") << "" << QList<QByteArray>{" - "};
        QTest::newRow("line breaks") << "first\nsecond\nthird"
                                     << QList<QByteArray>{" - first", "second", "third"};
        // The text is encoded byte by byte, and a character with no Mac Roman form becomes "?".
        QTest::newRow("Mac Roman") << QString::fromUtf8("Größe 中")
                                   << QList<QByteArray>{" - Gr\x9a\xa7" "e ?"};
    }

    void entries()
    {
        QFETCH(QString, text);
        QFETCH(QList<QByteArray>, erwartet);
        Debug::ErstelleDebug();
        Debug::SchreibeDebug(text);
        const QList<QByteArray> z = zeilen();
        // One header line plus one line per line of the text.
        QCOMPARE(z.size(), 1 + erwartet.size());
        const QByteArray eintrag = z.at(1);
        QVERIFY2(eintrag.startsWith(zeitstempel()), eintrag.constData());
        QVERIFY(eintrag.contains("10:11:12"));
        QVERIFY2(eintrag.endsWith(erwartet.at(0)), eintrag.constData());
        for (int i = 1; i < erwartet.size(); ++i)
            QCOMPARE(z.at(1 + i), erwartet.at(i));
    }

    // The password is masked where a connection text holds it, and nowhere
    // else: a short password must not garble the rest of the line.
    void passwordInConnectionText_data()
    {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("erwartet");

        // The mask is always eight asterisks, whatever the password's length: a 7-character
        // password and "pw" both become "********".
        QTest::newRow("key and value")
            << "s3cr\u00e9t!" << "host=db port=5432 password=s3cr\u00e9t! user=tom"
            << "host=db port=5432 password=******** user=tom";
        QTest::newRow("quoted value with blanks and quotes")
            << "a b'c" << "dbname=x password = 'a b\\'c' host=db"
            << "dbname=x password = '********' host=db";
        QTest::newRow("key in capitals")
            << "pw" << "PASSWORD=pw" << "PASSWORD=********";
        QTest::newRow("address form")
            << "s3cret" << "postgresql://tom:s3cret@db:5432/x" << "postgresql://tom:********@db:5432/x";
        // The value after the key is masked even when it differs from the current password.
        QTest::newRow("a password another run used")
            << "neu" << "password=alt host=db" << "password=******** host=db";
        // The password "1" appears in this text, but with no password key it stays visible.
        QTest::newRow("password text elsewhere stays")
            << "1" << "ID 4711 at 10:11:12, row 1" << "ID 4711 at 10:11:12, row 1";
        QTest::newRow("word password without a value")
            << "tom" << "password authentication failed for user \"tom\""
            << "password authentication failed for user \"tom\"";
    }

    void passwordInConnectionText()
    {
        QFETCH(QString, passwort);
        QFETCH(QString, text);
        QFETCH(QString, erwartet);
        GlobaleDaten::DatenbankPassword = passwort;
        Debug::ErstelleDebug();
        Debug::SchreibeDebug(text);
        const QList<QByteArray> z = zeilen();
        QCOMPARE(z.size(), 2);
        // The time stamp stays whole.
        QVERIFY2(z.at(1).startsWith(zeitstempel()), z.at(1).constData());
        QVERIFY(z.at(1).contains("10:11:12 - "));
        // Comparing after the first " - " as Latin-1 compares bytes, with the expected text
        // encoded the same way as the log.
        QCOMPARE(QString::fromLatin1(z.at(1).mid(z.at(1).indexOf(" - ") + 3)),
                 QString::fromLatin1(StringUtils::TextEncode(erwartet)));
    }

    void dbErrorDebug()
    {
        QVERIFY(m_dir.isValid());
        QString fehler;
        auto db = Database::createLocal(m_dir.filePath(QStringLiteral("e.rsd")), &fehler);
        QVERIFY2(db, qPrintable(fehler));
        Debug::ErstelleDebug();

        QVERIFY(db->exec(QStringLiteral("create table T (A integer)")));
        // After a successful statement there is no error: the call returns false and only the
        // header is in the file.
        QVERIFY(!Debug::DBErrorDebug(*db));
        QCOMPARE(zeilen().size(), 1);

        QVERIFY(!db->exec(QStringLiteral("insert into NoSuchTable values (1)")));
        QVERIFY(Debug::DBErrorDebug(*db));
        // A second call writes the same line again, so logging does not clear the database's
        // error.
        QVERIFY(Debug::DBErrorDebug(*db));
        const QList<QByteArray> z = zeilen();
        QCOMPARE(z.size(), 3);
        QVERIFY(z.at(1).contains("NoSuchTable"));
        QCOMPARE(z.at(1), z.at(2));

        // The forms without a database use the open one.
        GlobaleDaten::Datenbank = std::move(db);
        QVERIFY(Debug::DBErrorDebug());
        QCOMPARE(zeilen().size(), 4);
        GlobaleDaten::Datenbank.reset();
        // With no open database the no-argument form returns false.
        QVERIFY(!Debug::DBErrorDebug());
    }
};

QTEST_GUILESS_MAIN(TestDebug)
#include "tst_debug.moc"
