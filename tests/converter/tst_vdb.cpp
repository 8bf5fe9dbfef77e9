/*
 * Checks the reader of version-1 files (VDataBase), its record walker Vdb::indexRecords, the key
 * setting Vdb::Schluessel, and the JSON description and writer that produce such files.
 * initTestCase initialises VEngine and loads the demo bytes once. Each test writes bytes into
 * m_dir, sets the key with SetEncryption, calls Open and then SqlSelect, whose cursor exposes
 * typed field objects that follow the current record. Damaged input is made by cutting the file,
 * flipping bytes, or changing bytes and then recomputing the checksums. Such input must either be
 * refused by Open or by the select of its table, or be read through record by record.
 */
#include "VdbTestFiles.h"
#include "converter/VDataBase.h"
#include "converter/VdbFormat.h"

#include "support/DateiGrenze.h"
#include "support/KleinesDateisystem.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The version-1 reader: what it reads from a good file, and that a damaged,
// cut or foreign file is refused without a crash.
class TestVdb : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The demo file's bytes; tests copy them before changing anything.
    QByteArray m_demo;
    // Numbers the files fileWith writes: the first call gives f1.vdb, the next f2.vdb, so files
    // within a run do not overwrite each other.
    int m_counter = 0;

    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.vdb").arg(++m_counter));
        TestFiles::write(path, bytes);
        return path;
    }

    // Opens the bytes and selects every table; false as soon as anything is
    // refused.
    static bool readsWhole(const QString &path, QString *why = nullptr)
    {
        // The key is set before Open because Open checks it: a wrong or missing key fails there
        // with Fehler::Schluessel.
        VDataBase db;
        db.SetEncryption(Vdb::Schluessel());
        if (!db.Open(path)) {
            if (why)
                *why = db.ErrorText();
            return false;
        }
        // A table's records are checked only when that table is selected, so a file can open and
        // still be damaged; selecting each table reaches all of them.
        for (const QString &table : db.TableNames()) {
            if (!db.SqlSelect(QStringLiteral("select * from ") + table)) {
                if (why)
                    *why = db.ErrorText();
                return false;
            }
        }
        return true;
    }

    // A record block by hand: values of the table (string, short, date).
    static Vdb::TableEntry handTable(quint32 records)
    {
        // Declares a string, a short and a date field; recordCount is the count the walker checks
        // the block against.
        Vdb::TableEntry t;
        t.name = "T";
        t.fields = {{"S", Vdb::Kind::String}, {"N", Vdb::Kind::Short}, {"D", Vdb::Kind::Date}};
        t.recordCount = records;
        return t;
    }

    static QByteArray handRecord(quint32 length, quint32 textLength, const QByteArray &text)
    {
        // Layout: record length, text length, text, the short 7, then the date as year 2004, month
        // 2, day 29. The length does not count its own four bytes: for "abc" a good record says 4
        // + 3 + 2 + 4 = 13 (text length, text, short, date) and takes 17 bytes in all.
        QByteArray r;
        Vdb::putU32(r, length);
        Vdb::putU32(r, textLength);
        r.append(text);
        Vdb::putU16(r, 7);
        Vdb::putU16(r, 2004);
        Vdb::putU8(r, 2);
        Vdb::putU8(r, 29);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The engine is initialised once and must return 0 before any test opens a file.
        QCOMPARE(VEngine::Init(0xA00000), 0);
        m_demo = VdbTestFiles::demo();
        QVERIFY(!m_demo.isEmpty());
    }

    void readsTypedFields()
    {
        VDataBase db;
        db.SetEncryption(Vdb::Schluessel());
        QVERIFY2(db.Open(fileWith(m_demo)), qPrintable(db.ErrorText()));
        QCOMPARE(db.TableNames(), QStringList({"Voreinstellung", "Kategorien", "Projekte"}));

        // The cursor starts on the first record, so seen begins at 1 and each NextRecord moves on
        // by one.
        auto c = db.SqlSelect(QStringLiteral("select * from Voreinstellung"), 2, 3, 2);
        QVERIFY(c);
        QCOMPARE(c->RecordCount(), 9);
        const VStringField *feld = c->StringField(QStringLiteral("Feld"));
        // Field lookups ignore letter case: "index" finds the field named "Index".
        const VLongField *index = c->LongField(QStringLiteral("index")); // letter case ignored
        QVERIFY(feld && index);
        QCOMPARE(feld->Value(), QByteArray("DatumFormat"));
        QCOMPARE(index->Value(), 1);
        int seen = 1;
        while (c->NextRecord())
            ++seen;
        QCOMPARE(seen, 9);
        // Past the last record, NextRecord keeps answering false.
        QVERIFY(!c->NextRecord());

        c = db.SqlSelect(QStringLiteral("select * from Projekte"));
        QVERIFY(c);
        QCOMPARE(c->RecordCount(), 6);
        const VDateField *getestet = c->DateField(QStringLiteral("Getestet"));
        const VShortField *art = c->ShortField(QStringLiteral("Art"));
        const VStringField *titel = c->StringField(QStringLiteral("Titel"));
        QVERIFY(getestet && art && titel);
        QCOMPARE(QList<int>({getestet->Year(), getestet->Month(), getestet->Day()}), QList<int>({2003, 6, 2}));
        QCOMPARE(art->Value(), qint16(1));
        QVERIFY(c->NextRecord());
        QCOMPARE(art->Value(), qint16(2)); // fields follow the current record
        // The second record's unset date reads as 0, 0, 0.
        QCOMPARE(QList<int>({getestet->Year(), getestet->Month(), getestet->Day()}), QList<int>({0, 0, 0}));
        QCOMPARE(titel->Value(), QByteArray("PDF mit Preisen"));

        // A field of another name or kind is no field.
        QVERIFY(!c->StringField(QStringLiteral("Art")));
        QVERIFY(!c->ShortField(QStringLiteral("Titel")));
        QVERIFY(!c->DateField(QStringLiteral("Erstellt")));
        QVERIFY(!c->LongField(QString()));
    }

    void queries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("fehler");
        // Only "select * from <table>" is accepted, in any letter case, with any blanks and a
        // trailing semicolon; an unknown table gives KeineTabelle, anything else gives Abfrage.
        const int keiner = int(VDataBase::Fehler::Keiner);
        QTest::newRow("plain") << "select * from Projekte" << keiner;
        QTest::newRow("any case, blanks, semicolon") << "  SELECT *\tFROM projekte ; " << keiner;
        QTest::newRow("no such table") << "select * from Dokumente" << int(VDataBase::Fehler::KeineTabelle);
        QTest::newRow("columns") << "select ID from Projekte" << int(VDataBase::Fehler::Abfrage);
        QTest::newRow("where") << "select * from Projekte where Art = 1" << int(VDataBase::Fehler::Abfrage);
        QTest::newRow("delete") << "delete from Projekte" << int(VDataBase::Fehler::Abfrage);
        QTest::newRow("empty") << "" << int(VDataBase::Fehler::Abfrage);
    }

    void queries()
    {
        QFETCH(QString, query);
        QFETCH(int, fehler);
        VDataBase db;
        db.SetEncryption(Vdb::Schluessel());
        QVERIFY(db.Open(fileWith(m_demo)));
        const auto c = db.SqlSelect(query, 2, 3, 2);
        QCOMPARE(int(db.LetzterFehler()), fehler);
        // A cursor comes back exactly when LetzterFehler is Keiner.
        QCOMPARE(bool(c), fehler == int(VDataBase::Fehler::Keiner));
    }

    void refusesForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("fehler");
        const QString key = Vdb::Schluessel();
        const int beschaedigt = int(VDataBase::Fehler::Beschaedigt);
        QTest::newRow("empty file") << QByteArray() << key << beschaedigt;
        QTest::newRow("text") << QByteArray(200, 'x') << key << beschaedigt;
        // A file that starts with the SQLite header must be refused as damaged rather than read.
        QTest::newRow("database of the current format")
            << QByteArray("SQLite format 3\0", 16).append(200, '\0') << key << beschaedigt;
        QByteArray longer = VdbTestFiles::demo();
        longer.append("more");
        // The file size must match exactly: trailing bytes are refused.
        QTest::newRow("bytes appended") << longer << key << beschaedigt;
        QByteArray otherVersion = VdbTestFiles::demo();
        // Byte 8 comes after the first eight header bytes; setting it to 2 is refused as damage,
        // not as a key fault.
        otherVersion[8] = 2;
        QTest::newRow("other format version") << otherVersion << key << beschaedigt;
        QTest::newRow("wrong key") << VdbTestFiles::demo() << QStringLiteral("tromvekisubar")
                                   << int(VDataBase::Fehler::Schluessel);
        QTest::newRow("no key") << VdbTestFiles::demo() << QString() << int(VDataBase::Fehler::Schluessel);
    }

    void refusesForeignFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(int, fehler);
        VDataBase db;
        db.SetEncryption(key);
        QVERIFY(!db.Open(fileWith(bytes)));
        QCOMPARE(int(db.LetzterFehler()), fehler);
        // After a refused Open the object stays closed and SqlSelect returns no cursor; the same
        // object then also refuses a missing path and a folder.
        QVERIFY(!db.IsOpen());
        QVERIFY(!db.SqlSelect(QStringLiteral("select * from Projekte")));

        QVERIFY(!db.Open(m_dir.filePath(QStringLiteral("missing.vdb"))));
        QVERIFY(!db.Open(m_dir.path()));
    }

    void refusesEveryCut()
    {
        const QString path = m_dir.filePath(QStringLiteral("cut.vdb"));
        // Each prefix, from zero bytes up to one byte short of the full file, is refused at Open.
        for (qsizetype n = 0; n < m_demo.size(); ++n) {
            QVERIFY(TestFiles::write(path, m_demo.left(n)));
            VDataBase db;
            db.SetEncryption(Vdb::Schluessel());
            QVERIFY2(!db.Open(path), qPrintable(QStringLiteral("cut at %1").arg(n)));
        }
    }

    void noticesEveryChangedByte()
    {
        // Every byte lies under a checksum or the key check: changing any one
        // is refused, at the open or at the select of its table.
        const QString path = m_dir.filePath(QStringLiteral("changed.vdb"));
        for (qsizetype i = 0; i < m_demo.size(); ++i) {
            QByteArray bytes = m_demo;
            // Odd offsets flip the lowest bit and even offsets the highest: byte 0 is XORed with
            // 0x80, byte 1 with 0x01.
            bytes[i] = char(bytes.at(i) ^ (i % 2 ? 0x01 : 0x80));
            QVERIFY(TestFiles::write(path, bytes));
            QVERIFY2(!readsWhole(path), qPrintable(QStringLiteral("byte %1").arg(i)));
        }
        // The unchanged demo must read whole, so the refusals above come from the changes and not
        // from readsWhole itself.
        QString why;
        QVERIFY2(readsWhole(fileWith(m_demo), &why), qPrintable(why));
    }

    void changesBehindValidChecksums()
    {
        // Header and directory changed byte by byte with their checksums made
        // right again: the parser's own length checks must hold. Whatever
        // opens reads every value of every record it claims.
        const QStringList names{"Feld", "Index", "Wert", "ID", "MotherIndex", "Level", "Art", "Implementiert",
                                "Dokumentiert", "Getestet", "Kategorie1", "Kategorie5", "Text", "Titel"};
        const QString path = m_dir.filePath(QStringLiteral("resealed.vdb"));
        // The directory length is a little-endian 32-bit value at offset 24, right after 8 + 2 + 2
        // + 4 + 8 header bytes.
        const quint32 directoryLength = qFromLittleEndian<quint32>(m_demo.constData() + 24);
        // The directory's last four bytes are its checksum, so the loop stops before them and
        // covers the header and the directory contents.
        const qsizetype end = Vdb::kHeaderSize + qsizetype(directoryLength) - 4;
        int opened = 0;
        for (qsizetype i = 0; i < end; ++i) {
            // The skipped range starts at 28, just after the directory length; a changed
            // header-checksum byte would be overwritten below anyway.
            if (i >= 8 + 2 + 2 + 4 + 8 + 4 && i < Vdb::kHeaderSize)
                continue; // salt, key check and the header's checksum
            // Four changes per byte: low bit flipped, high bit flipped, all zeros, all ones.
            for (char value : {char(m_demo.at(i) ^ 0x01), char(m_demo.at(i) ^ 0x80), char(0), char(0xFF)}) {
                QByteArray bytes = m_demo;
                bytes[i] = value;
                // Read again because the changed byte may be part of the directory length itself
                // (offsets 24 to 27).
                const quint32 newDirectoryLength = qFromLittleEndian<quint32>(bytes.constData() + 24);
                // The directory checksum is rewritten only when the changed length still leaves
                // room for it inside the file; otherwise the bytes stay as they are and the
                // reader's own length checks must catch the problem.
                if (qsizetype(newDirectoryLength) >= 4
                    && Vdb::kHeaderSize + qsizetype(newDirectoryLength) <= bytes.size()) {
                    const qsizetype crcAt = Vdb::kHeaderSize + qsizetype(newDirectoryLength) - 4;
                    qToLittleEndian(Vdb::crc32(bytes.constData() + Vdb::kHeaderSize, crcAt - Vdb::kHeaderSize),
                                    bytes.data() + crcAt);
                }
                // The header checksum covers the first kHeaderSize - 4 bytes and sits in the last
                // four, so it is rewritten after every change, including a changed directory
                // length.
                qToLittleEndian(Vdb::crc32(bytes.constData(), Vdb::kHeaderSize - 4),
                                bytes.data() + Vdb::kHeaderSize - 4);
                QVERIFY(TestFiles::write(path, bytes));

                VDataBase db;
                db.SetEncryption(Vdb::Schluessel());
                // A refused file is acceptable here; only files that open are read through.
                if (!db.Open(path))
                    continue;
                ++opened;
                for (const QString &table : db.TableNames()) {
                    auto c = db.SqlSelect(QStringLiteral("select * from ") + table);
                    if (!c)
                        continue;
                    qint64 seen = 0;
                    // Visits each record once: the first if RecordCount is above zero, then one
                    // more per true NextRecord. With 6 records that is the first plus five, and
                    // the sixth NextRecord ends the loop.
                    for (bool more = c->RecordCount() > 0; more; more = c->NextRecord()) {
                        ++seen;
                        // Each name is tried as each field kind and each field found is read, so a
                        // length the parser accepted must hold for all of them; the values
                        // themselves are thrown away.
                        for (const QString &n : names) {
                            if (auto f = c->StringField(n))
                                f->Value();
                            if (auto f = c->ShortField(n))
                                f->Value();
                            if (auto f = c->LongField(n))
                                f->Value();
                            if (auto f = c->DateField(n))
                                f->Year();
                        }
                    }
                    QCOMPARE(seen, c->RecordCount());
                }
            }
        }
        QVERIFY(opened > 0); // some changes (a field's name) leave a readable file
    }

    void recordBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<bool>("accepted");
        const QByteArray good = handRecord(4 + 3 + 2 + 4, 3, "abc");
        QTest::newRow("one record") << good << 1u << true;
        QTest::newRow("two records") << good + good << 2u << true;
        QTest::newRow("no records") << QByteArray() << 0u << true;
        QTest::newRow("empty text") << handRecord(4 + 2 + 4, 0, "") << 1u << true;
        QTest::newRow("fewer records than counted") << good << 2u << false;
        QTest::newRow("more records than counted") << good + good << 1u << false;
        // One record against a count of 0xFFFFFFFF must be refused.
        QTest::newRow("huge count") << good << 0xFFFFFFFFu << false;
        // The record claims 14 bytes while only 13 follow in the block.
        QTest::newRow("record longer than the block") << handRecord(4 + 3 + 2 + 5, 3, "abc") << 1u << false;
        // The record claims 14 bytes and the block has them, but the values fill only 13, leaving
        // the "x" unused inside the record.
        QTest::newRow("record longer than its values") << handRecord(4 + 3 + 2 + 4 + 1, 3, "abc") + "x" << 1u << false;
        // The record claims 12 bytes, one fewer than its values need.
        QTest::newRow("record shorter than its values") << handRecord(4 + 3 + 2 + 3, 3, "abc") << 1u << false;
        // A text length of 9 runs past the 13-byte record, which holds 3 text bytes.
        QTest::newRow("text beyond the record") << handRecord(4 + 3 + 2 + 4, 9, "abc") << 1u << false;
        QTest::newRow("text length huge") << handRecord(4 + 3 + 2 + 4, 0xFFFFFFFFu, "abc") << 1u << false;
        QTest::newRow("record length huge") << handRecord(0xFFFFFFFFu, 3, "abc") << 1u << false;
        // Only two bytes where a 4-byte record length must start.
        QTest::newRow("length cut") << QByteArray("\x05\x00", 2) << 1u << false;
        // A byte after the counted records is refused as well.
        QTest::newRow("trailing byte") << good + QByteArray(1, '\0') << 1u << false;
    }

    void recordBlocks()
    {
        // The record walk on its own, without the checksum in front of it.
        QFETCH(QByteArray, block);
        QFETCH(quint32, count);
        QFETCH(bool, accepted);
        QVector<qsizetype> offsets;
        QString error;
        QCOMPARE(Vdb::indexRecords(handTable(count), block, &offsets, &error), accepted);
        // An error text is set exactly when the block is refused.
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(offsets.size(), qsizetype(count));
        // Every cut of a good block is refused as well.
        if (accepted && count > 0) {
            // Each strict prefix of an accepted, non-empty block fails; a block with no records
            // has nothing to cut.
            for (qsizetype n = 0; n < block.size(); ++n)
                QVERIFY(!Vdb::indexRecords(handTable(count), block.left(n), &offsets, &error));
        }
    }

    void keyIsASetting()
    {
        // Files of the previous generation were all written with this key.
        qunsetenv(Vdb::kSchluesselVariable);
        QCOMPARE(Vdb::Schluessel(), QStringLiteral("Tromvekisubar"));

        // The file is written with another key, so it fails with the default key and reads once
        // the variable names that key.
        const QString path = fileWith(VdbTestFiles::demo(QStringLiteral("Ein anderer Schlüssel")));
        QVERIFY(!readsWhole(path));
        qputenv(Vdb::kSchluesselVariable, "Ein anderer Schlüssel");
        QCOMPARE(Vdb::Schluessel(), QStringLiteral("Ein anderer Schlüssel"));
        QString why;
        QVERIFY2(readsWhole(path, &why), qPrintable(why));
        // Schluessel() follows the variable as it changes: after unsetting it the same file fails
        // again, and later tests get the default key back.
        qunsetenv(Vdb::kSchluesselVariable);
        QVERIFY(!readsWhole(path));
    }

    void descriptionValues()
    {
        // One record sets every field and the second leaves them all out; the checks below show
        // the date [2003, 13, 0] is kept as given.
        const QByteArray json = R"({"tables": [{"name": "T",
            "fields": [["S", "string"], ["H", "string"], ["N", "long"], ["D", "date"], ["E", "date"]],
            "records": [{"S": "Größe", "H": {"hex": "8a A7 db CA"}, "N": -2147483648, "D": [2003, 13, 0],
                         "E": "2004-02-29"},
                        {}]}]})";
        QString error;
        const QByteArray bytes = VdbTestFiles::fromJson(json, Vdb::Schluessel(), &error);
        QVERIFY2(!bytes.isEmpty(), qPrintable(error));
        VDataBase db;
        db.SetEncryption(Vdb::Schluessel());
        QVERIFY(db.Open(fileWith(bytes)));
        auto c = db.SqlSelect(QStringLiteral("select * from T"));
        QVERIFY(c);
        // Text is stored as one Mac Roman byte per character, so "Größe" becomes five bytes; the
        // literal is split before 'e' because a hex escape would take it in.
        QCOMPARE(c->StringField("S")->Value(), QByteArray("Gr\x9A\xA7" "e"));
        // A {"hex": ...} value is stored as raw bytes; blanks and the letter case of the digits do
        // not matter.
        QCOMPARE(c->StringField("H")->Value(), QByteArray("\x8A\xA7\xDB\xCA"));
        QCOMPARE(c->LongField("N")->Value(), std::numeric_limits<qint32>::min());
        QCOMPARE(c->DateField("D")->Month(), 13);
        QCOMPARE(c->DateField("D")->Day(), 0);
        QCOMPARE(c->DateField("E")->Day(), 29);
        QVERIFY(c->NextRecord()); // a record that leaves everything out
        // The empty record reads as an empty string, 0 and year 0.
        QCOMPARE(c->StringField("S")->Value(), QByteArray());
        QCOMPARE(c->LongField("N")->Value(), 0);
        QCOMPARE(c->DateField("D")->Year(), 0);
    }

    // The writer on a disk that takes none or only part of the file (a full
    // disk, a file-size limit): false with the system's reason, and the file
    // that was there stays as it was.
    void writerKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<int>("error");
        QTest::newRow("full disk") << true << ENOSPC;
        QTest::newRow("file size limit") << false << EFBIG;
    }

    void writerKeepsTheOldFile()
    {
        QFETCH(bool, fullDisk);
        QFETCH(int, error);
        VdbBeschreibung b;
        QString why;
        QVERIFY2(VdbBeschreibung::ausDatei(VdbTestFiles::fixture(QStringLiteral("demo.json")), &b, &why),
                 qPrintable(why));
        // A small file system of 256 KiB; when it cannot be set up, the full-disk row is skipped
        // with the reason.
        KleinesDateisystem disk(256 * 1024);
        if (fullDisk && !disk.ok())
            QSKIP(qPrintable(disk.fehler()));
        const QString path = fullDisk ? disk.datei(QStringLiteral("Demo.vdb"))
                                      : m_dir.filePath(QStringLiteral("limit.vdb"));
        QVERIFY(TestFiles::write(path, "the old file"));

        bool written = true;
        if (fullDisk) {
            QVERIFY(disk.LasseFrei(0));
            written = VdbWriter::schreibeDatei(b, path, Vdb::Schluessel(), &why);
        } else {
            // Allows half the demo file's size, so writing stops part way; the limit object lives
            // only within this block.
            DateiGrenze limit(m_demo.size() / 2);
            QVERIFY(limit.ok());
            written = VdbWriter::schreibeDatei(b, path, Vdb::Schluessel(), &why);
        }
        QVERIFY(!written);
        // The reason is the path, a colon, and the system's message for ENOSPC or EFBIG.
        QCOMPARE(why, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        // The existing file keeps its content when the writer fails.
        QCOMPARE(TestFiles::read(path), QByteArray("the old file"));
    }

    void descriptionFaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("where");
        // Builds a one-table document from a fields array and one record's text, so each row
        // changes only what it tests.
        auto table = [](const char *fields, const char *record) {
            return QByteArray(R"({"tables": [{"name": "T", "fields": )") + fields
                + R"(, "records": [)" + record + "]}]}";
        };
        // Each row names a part of the document that the error text must contain, such as "field
        // 2" or "record 1, A".
        QTest::newRow("not JSON") << QByteArray("{tables: }") << "offset";
        QTest::newRow("unknown top key") << QByteArray(R"({"tabels": []})") << "tabels";
        QTest::newRow("unknown kind") << table(R"([["A", "text"]])", "") << "field 1";
        QTest::newRow("name with blank") << table(R"([["A B", "string"]])", "") << "field 1";
        // Field names are compared ignoring letter case: "a" clashes with "A".
        QTest::newRow("field twice") << table(R"([["A", "string"], ["a", "short"]])", "") << "field 2";
        QTest::newRow("unknown field") << table(R"([["A", "string"]])", R"({"B": "x"})") << "record 1";
        // A short takes at most 32767.
        QTest::newRow("short too large") << table(R"([["A", "short"]])", R"({"A": 32768})") << "record 1, A";
        QTest::newRow("long not whole") << table(R"([["A", "long"]])", R"({"A": 1.5})") << "record 1, A";
        QTest::newRow("not Mac Roman") << table(R"([["A", "string"]])", R"({"A": "中"})") << "record 1, A";
        QTest::newRow("bad hex") << table(R"([["A", "string"]])", R"({"A": {"hex": "8"}})") << "record 1, A";
        QTest::newRow("bad date") << table(R"([["A", "date"]])", R"({"A": "29.02.2004"})") << "record 1, A";
        // A month of 256 is refused while 13 is accepted in descriptionValues, so months are
        // checked against a limit above 13 rather than the calendar.
        QTest::newRow("month too large") << table(R"([["A", "date"]])", R"({"A": [2004, 256, 1]})") << "record 1, A";
        // Table names are also compared ignoring letter case, and the error names the second
        // table.
        QTest::newRow("table twice")
            << QByteArray(R"({"tables": [{"name": "T", "fields": [["A", "long"]]},
                                         {"name": "t", "fields": [["A", "long"]]}]})")
            << "table t";
    }

    void descriptionFaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, where);
        VdbBeschreibung b;
        QString error;
        QVERIFY(!VdbBeschreibung::ausJson(json, &b, &error));
        QVERIFY2(error.contains(where), qPrintable(error));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestVdb)
#include "tst_vdb.moc"
