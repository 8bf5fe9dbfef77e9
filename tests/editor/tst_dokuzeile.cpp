/*
 * Tests the document rows of an item and how they are stored: the cell form and constructors of
 * DokuZeile, the reversible shell escaping of paths, and DokuSpeicher's writing, reading and
 * merging, each against the database Starte opens in the temporary directory. The private helpers
 * turn a short text notation into rows and column sets and back, so each data-driven case states
 * its input and its expectation as plain string lists. Each test function runs after init, which
 * must succeed, and before cleanup, which resets the global data. The nimm test runs Eigene and
 * Nimm on the same inputs: it first checks what counts as the user's change, then what taking in
 * the stored state leaves.
 */
#include "EditorTestDb.h"
#include "editor/DokuZeile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTestDb;

// The documents of an item: rows of the list and their storage, on a local
// file and (as tst_dokuzeile_server) on the server.
class TestDokuZeile : public QObject
{
    Q_OBJECT

private:
    // Directory handed to Starte in init; it lives as long as the test object, so every test
    // function of a run gets the same path.
    QTemporaryDir m_dir;

    // Only the ID is bound as a parameter; the column name goes into the statement text, so
    // callers pass fixed column names only.
    static QString spalte(const QString &name, const QString &id)
    {
        return Wert(QStringLiteral("select %1 from Dokumente where ID = ?").arg(name), {id}).toString();
    }

    // Notices of item 9 written as "ID:title" or "ID:title/text", "*" in
    // front for a row the list added or changed.
    static DokuZeilen zeilen(const QStringList &texte)
    {
        DokuZeilen out;
        // t is a copy, so the leading '*' can be removed without touching the caller's list.
        for (QString t : texte) {
            const bool geaendert = t.startsWith(QLatin1Char('*'));
            if (geaendert)
                t.remove(0, 1);
            // Everything after the first colon is the values, split at the first '/':
            // "d1:eins/sei/ner" gives ID d1, title "eins", text "sei/ner"; "*d1:meins" gives a
            // marked row with title "meins" and an empty text, under mother item 9.
            const QString werte = t.section(QLatin1Char(':'), 1);
            DokuZeile d = DokuZeile::NeueNotiz(werte.section(QLatin1Char('/'), 0, 0),
                                               werte.section(QLatin1Char('/'), 1),
                                               t.section(QLatin1Char(':'), 0, 0), QStringLiteral("9"));
            // NeueNotiz marks every new notice changed (neueZeilen checks it), so the flag is set
            // from the '*' here, which unmarks rows written without one.
            d.geaendert = geaendert;
            out << d;
        }
        return out;
    }

    // The inverse of zeilen: '*' only for a marked row and "/text" only when there is a text, so
    // texte(zeilen(x)) gives back x; the mother ID is dropped.
    static QStringList texte(const DokuZeilen &zeilen)
    {
        QStringList out;
        for (const DokuZeile &d : zeilen)
            out << (d.geaendert ? QStringLiteral("*") : QString()) + d.id + QLatin1Char(':') + d.titel
                       + (d.text.isEmpty() ? QString() : QLatin1Char('/') + d.text);
        return out;
    }

    // Columns per document as "ID=titel,text,url,pfad", in the order of
    // the IDs.
    static DokuSpaltenJeID spalten(const QStringList &texte)
    {
        // Any column name other than titel, text or url counts as Pfad; SkipEmptyParts lets "20="
        // give ID 20 an empty set.
        DokuSpaltenJeID out;
        for (const QString &t : texte) {
            DokuSpalten s;
            for (const QString &name : t.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                s |= name == QLatin1String("titel") ? DokuSpalte::Titel
                     : name == QLatin1String("text") ? DokuSpalte::Text
                     : name == QLatin1String("url")  ? DokuSpalte::URL
                                                     : DokuSpalte::Pfad;
            out.insert(t.section(QLatin1Char('='), 0, 0), s);
        }
        return out;
    }

    static QStringList spaltenTexte(const DokuSpaltenJeID &spalten)
    {
        // Keys are sorted so the text does not depend on the container's order; each ID yields one
        // entry with its names in the fixed order titel, text, url, pfad, e.g. Titel|Text for d1
        // gives "d1=titel,text".
        QStringList ids = spalten.keys();
        std::sort(ids.begin(), ids.end());
        QStringList out;
        for (const QString &id : std::as_const(ids)) {
            QStringList namen;
            const DokuSpalten s = spalten.value(id);
            if (s & DokuSpalte::Titel)
                namen << QStringLiteral("titel");
            if (s & DokuSpalte::Text)
                namen << QStringLiteral("text");
            if (s & DokuSpalte::URL)
                namen << QStringLiteral("url");
            if (s & DokuSpalte::Pfad)
                namen << QStringLiteral("pfad");
            out << id + QLatin1Char('=') + namen.join(QLatin1Char(','));
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Starte reports a failure as a non-empty message; QVERIFY2 shows it and ends the test
        // function before it uses a database that is not there.
        const QString fehler = Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
    }

    // Runs after each test function, passed or failed, so the next one starts without the global
    // data of this one.
    void cleanup() { GlobaleDaten::Zuruecksetzen(); }

    void zellenHinUndZurueck()
    {
        DokuZeile d = DokuZeile::NeueURL(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("http://a.b"),
                                         QStringLiteral("11"), QStringLiteral("7"));
        const QStringList z = d.zellen();
        QCOMPARE(z.size(), int(DokuZeile::ZAnzahl));
        // The cells follow the Z indices and ZAnzahl is their count; a row made by NeueURL has the
        // type name "URL" in its first cell.
        QCOMPARE(z, (QStringList{"URL", "t", "x", "11", "7", "1", "", "", "http://a.b", "1"}));
        // ausZellen must read back every cell, so turning its result into cells again gives the
        // same list.
        const DokuZeile zurueck = DokuZeile::ausZellen(z);
        QCOMPARE(zurueck.zellen(), z);
        // An Art the cell form has no name for gives an empty type-name cell rather than a
        // failure.
        d.art = QStringLiteral("4");
        QCOMPARE(d.zellen().at(DokuZeile::ZTypName), QString());
    }

    void neueZeilen()
    {
        // Every kind of line break, "\r\n", "\n" or "\r", is dropped from a notice's title and
        // text.
        const DokuZeile n = DokuZeile::NeueNotiz(QStringLiteral("a\r\nb"), QStringLiteral("1\n2\r3"),
                                                 QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(n.titel, QStringLiteral("ab"));
        QCOMPARE(n.text, QStringLiteral("123"));
        QCOMPARE(n.zellen().at(DokuZeile::ZTypName), QStringLiteral("Notice"));
        QVERIFY(n.geaendert);

        // Blanks and parentheses in the file name test both the title taken from the file name and
        // the escaping of each of those characters.
        const QString pfad = m_dir.filePath(QStringLiteral("Mein Bericht (1).txt"));
        const DokuZeile f = DokuZeile::NeueDatei(pfad, QStringLiteral("3"), QStringLiteral("2"));
        QCOMPARE(f.titel, QStringLiteral("Mein Bericht (1).txt"));
        // Text and absolute path hold the native-separator form; the shell form must lead back to
        // the path as passed.
        QCOMPARE(f.text, QDir::toNativeSeparators(pfad));
        QCOMPARE(f.pfadAbs, f.text);
        QCOMPARE(f.art, QStringLiteral("2"));
        QCOMPARE(PfadAusShell(f.pfadShell), pfad);
        QVERIFY(f.pfadShell.contains(QStringLiteral("Mein\\ Bericht\\ \\(1\\).txt")));
    }

    void shellPfad_data()
    {
        // Each row pairs a path with its escaped form and the test checks both directions, so the
        // escaping must be reversible: blank, quotes, dollar, backslash, semicolon and a non-ASCII
        // letter get a backslash, while letters, digits, '/', '.' and '-' do not.
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("shell");
        QTest::newRow("plain") << "/home/a/b.txt" << "/home/a/b.txt";
        QTest::newRow("blank") << "/a b" << "/a\\ b";
        QTest::newRow("quotes and dollar") << "/x'y\"$z" << "/x\\'y\\\"\\$z";
        QTest::newRow("backslash") << "/a\\b" << "/a\\\\b";
        QTest::newRow("umlaut") << "/\u00e4" << "/\\\u00e4";
        QTest::newRow("semicolon") << "/a;rm -rf" << "/a\\;rm\\ -rf";
    }

    void shellPfad()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, shell);
        QCOMPARE(ShellPfad(pfad), shell);
        QCOMPARE(PfadAusShell(shell), pfad);
    }

    void zweimalSchreibenOhneDoppelte()
    {
        DokuZeilen zeilen{
            DokuZeile::NeueURL(QStringLiteral("Web"), QStringLiteral("Seite"), QStringLiteral("http://x.org"),
                               QStringLiteral("20"), QStringLiteral("9")),
            DokuZeile::NeueNotiz(QStringLiteral("N"), QStringLiteral("it's"), QStringLiteral("21"),
                                 QStringLiteral("9")),
            DokuZeile::NeueDatei(QStringLiteral("/tmp/a b"), QStringLiteral("22"), QStringLiteral("9")),
        };
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        // Writing the same rows a second time must update them, not insert copies: the count stays
        // 3.
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        // The test commits itself after the two writes, before counting.
        QVERIFY(Db().commit());
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 3);
        QCOMPARE(spalte(QStringLiteral("URL"), QStringLiteral("20")), QStringLiteral("http://x.org"));
        // The apostrophe in the notice text must come back from the table unchanged.
        QCOMPARE(spalte(QStringLiteral("Textfeld"), QStringLiteral("21")), QStringLiteral("it's"));
        QCOMPARE(spalte(QStringLiteral("DateiPfadShell"), QStringLiteral("22")), QStringLiteral("/tmp/a\\ b"));
        // A file row is stored with Art 2, the Art NeueDatei gives it.
        QCOMPARE(spalte(QStringLiteral("Art"), QStringLiteral("22")).toInt(), 2);

        const std::optional<DokuZeilen> gelesen = DokuSpeicher::Lese(Db(), QStringLiteral("9"));
        QVERIFY(gelesen);
        QCOMPARE(gelesen->size(), 3);
        for (int i = 0; i < 3; ++i) {
            DokuZeile erwartet = zeilen.at(i);
            erwartet.geaendert = false; // rows read from the table are unmarked
            QCOMPARE(gelesen->at(i).zellen(), erwartet.zellen());
        }
        // An item without documents reads as an empty list, which is distinct from the empty
        // optional a failed read gives.
        QVERIFY(DokuSpeicher::Lese(Db(), QStringLiteral("8"))->isEmpty());
    }

    void nurMarkierteTitelUndText()
    {
        DokuZeilen zeilen{
            DokuZeile::NeueURL(QStringLiteral("Web"), QStringLiteral("Seite"), QStringLiteral("http://x.org"),
                               QStringLiteral("20"), QStringLiteral("9")),
            DokuZeile::NeueNotiz(QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("21"),
                                 QStringLiteral("9")),
        };
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        zeilen[0].titel = QStringLiteral("Neu");
        zeilen[0].url = QStringLiteral("http://y.org"); // never rewritten
        zeilen[0].art = QStringLiteral("3");
        zeilen[1].titel = QStringLiteral("unmarked");
        zeilen[1].geaendert = false;
        // Row 20 is still marked from NeueURL, so its new title is written while its URL and Art
        // stay as first stored; row 21 was unmarked, so its new title is not written.
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("20")), QStringLiteral("Neu"));
        QCOMPARE(spalte(QStringLiteral("Textfeld"), QStringLiteral("20")), QStringLiteral("Seite"));
        QCOMPARE(spalte(QStringLiteral("URL"), QStringLiteral("20")), QStringLiteral("http://x.org"));
        // Art stays 1 although the row now holds 3.
        QCOMPARE(spalte(QStringLiteral("Art"), QStringLiteral("20")).toInt(), 1);
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("21")), QStringLiteral("N"));
    }

    // A document in the table gets only the columns the user changed of it:
    // another user's change of the others stays. A row without columns
    // given gets its title and text.
    void spaltenweise_data()
    {
        QTest::addColumn<QStringList>("spalten"); // "" for none given
        QTest::addColumn<QStringList>("erwartet"); // title, text, URL, absolute path afterwards
        QTest::newRow("title") << QStringList{"20=titel"} << QStringList{"meins", "sein Text", "http://x.org", ""};
        QTest::newRow("text") << QStringList{"20=text"} << QStringList{"Web", "mein Text", "http://x.org", ""};
        QTest::newRow("address") << QStringList{"20=url"} << QStringList{"Web", "sein Text", "http://y.org", ""};
        QTest::newRow("path") << QStringList{"20=pfad"} << QStringList{"Web", "sein Text", "http://x.org", "/p"};
        QTest::newRow("title and text")
            << QStringList{"20=titel,text"} << QStringList{"meins", "mein Text", "http://x.org", ""};
        QTest::newRow("none given") << QStringList() << QStringList{"meins", "mein Text", "http://x.org", ""};
    }

    void spaltenweise()
    {
        QFETCH(QStringList, spalten);
        QFETCH(QStringList, erwartet);
        DokuZeile d = DokuZeile::NeueURL(QStringLiteral("Web"), QStringLiteral("Seite"), QStringLiteral("http://x.org"),
                                         QStringLiteral("20"), QStringLiteral("9"));
        // Stored first with text "Seite"; the update after it plays another user's change of the
        // text.
        QVERIFY(DokuSpeicher::Schreibe(Db(), {d}, {}));
        QVERIFY(Db().exec(QStringLiteral("update Dokumente set Textfeld = 'sein Text' where ID = '20'")));
        d.titel = QStringLiteral("meins");
        d.text = QStringLiteral("mein Text");
        d.url = QStringLiteral("http://y.org");
        d.pfadAbs = QStringLiteral("/p");
        // The fourth argument gives ID 20 the columns the user claims; an empty map (the "none
        // given" row) means title and text are written.
        QVERIFY(DokuSpeicher::Schreibe(Db(), {d}, {}, this->spalten(spalten)));
        QCOMPARE((QStringList{spalte(QStringLiteral("Titel"), QStringLiteral("20")),
                              spalte(QStringLiteral("Textfeld"), QStringLiteral("20")),
                              spalte(QStringLiteral("URL"), QStringLiteral("20")),
                              spalte(QStringLiteral("DateiPfadAbs"), QStringLiteral("20"))}),
                 erwartet);
    }

    // A row the table no longer has (deleted by someone else after the list
    // was read) is written again only when the list changed it.
    void fehlendeZeile_data()
    {
        QTest::addColumn<bool>("geaendert");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed") << true;
    }

    void fehlendeZeile()
    {
        QFETCH(bool, geaendert);
        // Row 30 was never written, so the table lacks it just as if someone had deleted it; only
        // a marked row is inserted again.
        DokuZeile d = DokuZeile::NeueNotiz(QStringLiteral("a"), QString(), QStringLiteral("30"), QStringLiteral("9"));
        d.geaendert = geaendert;
        QVERIFY(DokuSpeicher::Schreibe(Db(), {d}, {}));
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), geaendert ? 1 : 0);
    }

    void loeschListe()
    {
        DokuZeilen zeilen{
            DokuZeile::NeueNotiz(QStringLiteral("a"), QString(), QStringLiteral("30"), QStringLiteral("9")),
            DokuZeile::NeueNotiz(QStringLiteral("b"), QString(), QStringLiteral("31"), QStringLiteral("9")),
        };
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        // "31" deleted from the list; "99" was added and deleted before it
        // was ever written.
        const DokuZeilen rest{zeilen.at(0)};
        const QStringList loesch{QStringLiteral("31"), QStringLiteral("99")};
        // Deleting twice, and deleting an ID the table never had, must both succeed.
        QVERIFY(DokuSpeicher::Schreibe(Db(), rest, loesch));
        QVERIFY(DokuSpeicher::Schreibe(Db(), rest, loesch));
        // Only row 30 is left, with its title from the first write.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 1);
        QCOMPARE(spalte(QStringLiteral("Titel"), QStringLiteral("30")), QStringLiteral("a"));
    }

    // The list of an edit window taking in the documents as stored now: it
    // last showed d1 "eins" and d2 "zwei" (the bases); the user changed,
    // added or deleted documents in it (liste, loesch; vorher: columns the
    // user claimed before), someone else in the table (jetzt). erwartet:
    // the list afterwards; eigene: what the user's change is before (rows,
    // "-ID" for each deletion, then the columns of each row); basen: the
    // bases afterwards (unless the user keeps their version over the stored
    // one: then they are jetzt); nachher: the columns the user claims
    // afterwards.
    void nimm_data()
    {
        QTest::addColumn<QStringList>("liste");
        QTest::addColumn<QStringList>("loesch");
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QStringList>("jetzt");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QStringList>("eigene");
        QTest::addColumn<QStringList>("basen");
        QTest::addColumn<QStringList>("nachher");
        // The list the window last showed; the test uses the same rows as the bases, and in the
        // plain cases also as what is stored now.
        const QStringList liste{"d1:eins", "d2:zwei"};
        const QStringList keine;
        QTest::newRow("nothing changed") << liste << keine << keine << liste << liste << keine << liste << keine;
        // No row of the list is marked, so the stored state replaces it whole (d2 goes, d3 comes)
        // and becomes the new base.
        QTest::newRow("stored: one changed, one deleted, one added")
            << liste << keine << keine << QStringList{"d1:ihrs", "d3:neu"} << QStringList{"d1:ihrs", "d3:neu"}
            << keine << QStringList{"d1:ihrs", "d3:neu"} << keine;
        // The marked d1 and the new d4 keep the window's values and marks; only d1 gets a claimed
        // title, since d4 has no base, and d2 takes the stored title, its base moving with it.
        QTest::newRow("list: one changed, one added; stored: the other changed")
            << QStringList{"*d1:meins", "d2:zwei", "*d4:meins"} << keine << keine << QStringList{"d1:eins", "d2:ihrs"}
            << QStringList{"*d1:meins", "d2:ihrs", "*d4:meins"} << QStringList{"*d1:meins", "*d4:meins", "d1=titel"}
            << QStringList{"d1:eins", "d2:ihrs"} << QStringList{"d1=titel"};
        // Marked, but as the window showed it: not the user's change.
        QTest::newRow("list: one changed back; stored: that one changed")
            << QStringList{"*d1:eins", "d2:zwei"} << keine << keine << QStringList{"d1:ihrs", "d2:zwei"}
            << QStringList{"d1:ihrs", "d2:zwei"} << keine << QStringList{"d1:ihrs", "d2:zwei"} << keine;
        // The base of a column both changed stays: the next store asks.
        QTest::newRow("list and stored changed the same")
            << QStringList{"*d1:meins", "d2:zwei"} << keine << keine << QStringList{"d1:ihrs", "d2:zwei"}
            << QStringList{"*d1:meins", "d2:zwei"} << QStringList{"*d1:meins", "d1=titel"} << liste
            << QStringList{"d1=titel"};
        // Stored as the user has it: the base moves, the claim stays.
        QTest::newRow("list and stored changed it alike")
            << QStringList{"*d1:meins", "d2:zwei"} << keine << keine << QStringList{"d1:meins", "d2:zwei"}
            << QStringList{"*d1:meins", "d2:zwei"} << QStringList{"*d1:meins", "d1=titel"}
            << QStringList{"d1:meins", "d2:zwei"} << QStringList{"d1=titel"};
        // Column by column: the user's title, the other's text.
        QTest::newRow("list changed the title, stored the text")
            << QStringList{"*d1:meins", "d2:zwei"} << keine << keine << QStringList{"d1:eins/seiner", "d2:zwei"}
            << QStringList{"*d1:meins/seiner", "d2:zwei"} << QStringList{"*d1:meins", "d1=titel"}
            << QStringList{"d1:eins/seiner", "d2:zwei"} << QStringList{"d1=titel"};
        // A title claimed before and shown as stored (someone stored the
        // user's value): still the user's, and another value stored there
        // is asked about.
        QTest::newRow("claimed before, stored another title")
            << QStringList{"*d1:eins", "d2:zwei"} << keine << QStringList{"d1=titel"}
            << QStringList{"d1:seins", "d2:zwei"} << QStringList{"*d1:eins", "d2:zwei"}
            << QStringList{"*d1:eins", "d1=titel"} << liste << QStringList{"d1=titel"};
        // The stored change is only to the text, so the claimed title does not clash: the list
        // takes the stored text and the base moves to it.
        QTest::newRow("claimed before, stored the text")
            << QStringList{"*d1:eins", "d2:zwei"} << keine << QStringList{"d1=titel"}
            << QStringList{"d1:eins/seiner", "d2:zwei"} << QStringList{"*d1:eins/seiner", "d2:zwei"}
            << QStringList{"*d1:eins", "d1=titel"} << QStringList{"d1:eins/seiner", "d2:zwei"}
            << QStringList{"d1=titel"};
        // Deleted by someone else while the user changed it: asked about
        // (the base stays); kept, it is the user's whole.
        QTest::newRow("list changed one that stored deleted")
            << QStringList{"*d1:meins", "d2:zwei"} << keine << keine << QStringList{"d2:zwei"}
            << QStringList{"d2:zwei", "*d1:meins"} << QStringList{"*d1:meins", "d1=titel"} << liste
            << QStringList{"d1=titel"};
        // The user's deletion of d1 wins over the stored change, but d1's base stays so the next
        // store asks about it.
        QTest::newRow("list deleted one that stored changed")
            << QStringList{"d2:zwei"} << QStringList{"d1"} << keine << QStringList{"d1:ihrs", "d2:zwei"}
            << QStringList{"d2:zwei"} << QStringList{"-d1"} << liste << keine;
        // Deleted on both sides: the list has no d1, the deletion still counts as the user's, and
        // d1 leaves the bases.
        QTest::newRow("both deleted the same")
            << QStringList{"d2:zwei"} << QStringList{"d1"} << keine << QStringList{"d2:zwei"}
            << QStringList{"d2:zwei"} << QStringList{"-d1"} << QStringList{"d2:zwei"} << keine;
        // Added and deleted again: never stored, nothing to delete.
        QTest::newRow("list added one and deleted it")
            << liste << QStringList{"d5"} << keine << liste << liste << keine << liste << keine;
    }

    void nimm()
    {
        QFETCH(QStringList, liste);
        QFETCH(QStringList, loesch);
        QFETCH(QStringList, vorher);
        QFETCH(QStringList, jetzt);
        QFETCH(QStringList, erwartet);
        QFETCH(QStringList, eigene);
        QFETCH(QStringList, basen);
        QFETCH(QStringList, nachher);
        // The bases are always d1 "eins" and d2 "zwei" of item 9, whatever the data row.
        const DokuZeilen basis = zeilen({"d1:eins", "d2:zwei"});
        const DokuSpaltenJeID ansprueche = spalten(vorher);
        // Flattened to text in the order rows, deletions, column sets, to compare with the eigene
        // column.
        const DokuSpeicher::Aenderungen e = DokuSpeicher::Eigene(zeilen(liste), loesch, basis, ansprueche);
        QStringList eigen = texte(e.zeilen);
        for (const QString &id : e.loeschListe)
            eigen << QLatin1Char('-') + id;
        eigen << spaltenTexte(e.spalten);
        QCOMPARE(eigen, eigene);
        // leer must be true exactly when nothing counts as the user's.
        QCOMPARE(e.leer(), eigene.isEmpty());
        const DokuSpeicher::Aufnahme a =
            DokuSpeicher::Nimm(zeilen(liste), loesch, basis, ansprueche, zeilen(jetzt), false);
        QCOMPARE(texte(a.liste), erwartet);
        QCOMPARE(texte(a.basis), basen);
        QCOMPARE(spaltenTexte(a.ansprueche), nachher);
        // With true the list comes out the same, but every base becomes what is stored now.
        const DokuSpeicher::Aufnahme behalten =
            DokuSpeicher::Nimm(zeilen(liste), loesch, basis, ansprueche, zeilen(jetzt), true);
        QCOMPARE(texte(behalten.liste), erwartet);
        QCOMPARE(texte(behalten.basis), jetzt);
    }

    void fehlerBeimSchreiben()
    {
        // Without the table every statement fails: Schreibe reports false and Lese an empty
        // optional, not an empty list.
        QVERIFY(Db().exec(QStringLiteral("drop table Dokumente")));
        QVERIFY(Db().commit());
        const DokuZeilen zeilen{
            DokuZeile::NeueNotiz(QStringLiteral("a"), QString(), QStringLiteral("30"), QStringLiteral("9"))};
        QVERIFY(!DokuSpeicher::Schreibe(Db(), zeilen, {}));
        QVERIFY(!DokuSpeicher::Lese(Db(), QStringLiteral("9")));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestDokuZeile)
#include "tst_dokuzeile.moc"
