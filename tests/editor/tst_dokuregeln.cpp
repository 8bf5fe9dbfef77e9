/*
 * Tests DokuRegeln in three parts. First, turning drop data (QMimeData with files, text or an
 * image) into new document rows. Second, turning a stored address into the URL to open and
 * deciding whether the user is asked first. Third, classifying a stored file path as open, ask or
 * missing. Rows are compared as one pipe-joined line each: type name, title, text, address,
 * absolute path. Files for the path checks are created in a temporary directory that the test
 * object owns.
 */
#include "editor/DokuRegeln.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

// What a drop adds and how a stored document opens.
class TestDokuRegeln : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir deletes its directory and the files created in datei when the test object is
    // destroyed.
    QTemporaryDir m_dir;

    // One line per row: type, title, text, address, path.
    static QStringList zeilen(const DokuZeilen &z)
    {
        QStringList out;
        for (const DokuZeile &d : z)
            out << QStringList{DokuZeile::TypName(d.artNummer()), d.titel, d.text, d.url, d.pfadAbs}.join(
                QLatin1Char('|'));
        return out;
    }

private Q_SLOTS:
    void ablage_data()
    {
        QTest::addColumn<QString>("text"); // no text: "<none>"
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QStringList>("erwartet");

        const QString f1 = QStringLiteral("/tmp/Bericht 1.pdf");
        const QString f2 = QStringLiteral("/tmp/b.txt");
        // Each local file becomes a File row: its title is the file name, its text and path are
        // the full path, and its address is empty.
        QTest::newRow("two files") << "<none>" << QStringList{f1, f2}
                                   << QStringList{"File|Bericht 1.pdf|" + f1 + "||" + f1, "File|b.txt|" + f2 + "||" + f2};
        // When files are present the text is ignored, so only the file row comes out.
        QTest::newRow("files and text") << "some text" << QStringList{f1}
                                        << QStringList{"File|Bericht 1.pdf|" + f1 + "||" + f1};
        // A notice's title is the first 20 characters of the text: "abcdefghijklmnopqrst".
        QTest::newRow("notice of 30 characters")
            << "abcdefghijklmnopqrstuvwxyz1234" << QStringList{}
            << QStringList{"Notice|abcdefghijklmnopqrst|abcdefghijklmnopqrstuvwxyz1234||"};
        // The 20 characters are counted before the line breaks are removed: "Eins\n" (5) plus
        // "Zwei\r\n" (6) plus "Drei und " (9). Stripping the breaks then leaves the 17-character
        // title "EinsZweiDrei und ", and the text loses its breaks too.
        QTest::newRow("notice of several lines") << "Eins\nZwei\r\nDrei und mehr" << QStringList{}
                                                 << QStringList{"Notice|EinsZweiDrei und |EinsZweiDrei und mehr||"};
        // Text starting with www (in any case), http or https becomes a URL row whose title is the
        // host; a host as short as "abcde" gives an empty title.
        QTest::newRow("WWW in capitals") << "WWW.example.org/a" << QStringList{}
                                         << QStringList{"URL|WWW.example.org|WWW.example.org/a|WWW.example.org/a|"};
        QTest::newRow("http with long host")
            << "http://www.example.org/a/b/c" << QStringList{}
            << QStringList{"URL|www.example.org|http://www.example.org/a/b/c|http://www.example.org/a/b/c|"};
        QTest::newRow("https short host") << "https://abcde" << QStringList{}
                                          << QStringList{"URL||https://abcde|https://abcde|"};
        QTest::newRow("other scheme is a notice") << "ftp://files.example.org" << QStringList{}
                                                  << QStringList{"Notice|ftp://files.example.|ftp://files.example.org||"};
        // Neither missing text nor empty text adds any row.
        QTest::newRow("nothing") << "<none>" << QStringList{} << QStringList{};
        QTest::newRow("empty text") << "" << QStringList{} << QStringList{};
    }

    void ablage()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, dateien);
        QFETCH(QStringList, erwartet);
        QMimeData daten;
        QList<QUrl> urls;
        for (const QString &d : dateien)
            urls << QUrl::fromLocalFile(d);
        if (!urls.isEmpty())
            daten.setUrls(urls);
        if (text != QLatin1String("<none>"))
            daten.setText(text);
        const DokuZeilen z = DokuRegeln::AblageZeilen(&daten);
        QCOMPARE(zeilen(z), erwartet);
        // Every dropped row comes out marked as changed and with no ID.
        for (const DokuZeile &d : z) {
            QVERIFY(d.geaendert);
            QVERIFY(d.id.isEmpty());
        }
    }

    void ablageEinesBildes()
    {
        QMimeData daten;
        // Image data alone gives no row, and a null pointer gives an empty list.
        daten.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(DokuRegeln::AblageZeilen(&daten).isEmpty());
        QVERIFY(DokuRegeln::AblageZeilen(nullptr).isEmpty());
    }

    void ablageEinesWeblinks()
    {
        // A link dragged from a browser: its URL and its text; no file.
        QMimeData daten;
        // A non-local URL with its own text gives one URL row built from the text, not a File row
        // and not two rows.
        daten.setUrls({QUrl(QStringLiteral("https://example.org/x"))});
        daten.setText(QStringLiteral("https://example.org/x"));
        QCOMPARE(zeilen(DokuRegeln::AblageZeilen(&daten)),
                 QStringList{"URL|example.org|https://example.org/x|https://example.org/x|"});
    }

    void url_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("nachfragen");
        QTest::newRow("http") << "http://example.org/a b" << "http://example.org/a%20b" << false;
        QTest::newRow("HTTPS") << "HTTPS://example.org" << "https://example.org" << false;
        QTest::newRow("ftp") << "ftp://files.example.org/x" << "ftp://files.example.org/x" << false;
        QTest::newRow("mailto") << "mailto:a@example.org" << "mailto:a@example.org" << false;
        QTest::newRow("www") << "www.example.org" << "http://www.example.org" << false;
        QTest::newRow("file") << "file:///etc/passwd" << "file:///etc/passwd" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << "javascript:alert(1)" << true;
        QTest::newRow("smb") << "smb://server/share" << "smb://server/share" << true;
        QTest::newRow("no scheme") << "example.org" << "example.org" << true;
        QTest::newRow("blanks around") << "  http://example.org  " << "http://example.org" << false;
    }

    void url()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, url);
        QFETCH(bool, nachfragen);
        const DokuRegeln::UrlZiel z = DokuRegeln::UrlZumOeffnen(adresse);
        // Every case here must give a valid URL; empty and blank input are checked in leereUrl.
        QVERIFY(z.url.isValid());
        QCOMPARE(z.url.toString(QUrl::FullyEncoded), url);
        QCOMPARE(z.nachfragen, nachfragen);
    }

    void leereUrl()
    {
        QVERIFY(!DokuRegeln::UrlZumOeffnen(QString()).url.isValid());
        QVERIFY(!DokuRegeln::UrlZumOeffnen(QStringLiteral("   ")).url.isValid());
    }

    void datei()
    {
        // Writes a one-byte file and can add the owner's execute bit. It returns an empty string
        // if the file cannot be created, and that empty path would then be classified as missing.
        auto lege = [this](const QString &name, bool ausfuehrbar) {
            QFile f(m_dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly))
                return QString();
            f.write("x");
            f.close();
            if (ausfuehrbar)
                f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
            return f.fileName();
        };
        using DokuRegeln::DateiZiel;
        // A plain document opens directly. An execute bit, a .desktop file or an .EXE ending in
        // capitals asks first. A directory opens, and a missing path or an empty string counts as
        // missing.
        QCOMPARE(DokuRegeln::DateiZumOeffnen(lege(QStringLiteral("Bericht.pdf"), false)), DateiZiel::Oeffnen);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(lege(QStringLiteral("werkzeug"), true)), DateiZiel::Nachfragen);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(lege(QStringLiteral("start.desktop"), false)), DateiZiel::Nachfragen);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(lege(QStringLiteral("setup.EXE"), false)), DateiZiel::Nachfragen);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(m_dir.path()), DateiZiel::Oeffnen);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(m_dir.filePath(QStringLiteral("fehlt.txt"))), DateiZiel::Fehlt);
        QCOMPARE(DokuRegeln::DateiZumOeffnen(QString()), DateiZiel::Fehlt);
    }
};

QTEST_GUILESS_MAIN(TestDokuRegeln)
#include "tst_dokuregeln.moc"
