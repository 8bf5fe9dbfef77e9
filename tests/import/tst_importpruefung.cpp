// The check of import rows against the categories, the type names, the
// creator texts, the date format and the length limits.
#include "ImportDaten.h"

#include "import/ImportPruefung.h"

using ImportDaten::Zeile;

// Each test slot runs against a freshly opened database; the data-driven slot checks a single row
// per case, while the other slots cover several rows, unreadable categories, a full creator list
// and another date format.
class TestImportPruefung : public QObject
{
    Q_OBJECT

private:
    // Holds every database file of the run; files are numbered through m_nr so each test slot gets
    // its own file.
    QTemporaryDir m_dir;
    int m_nr = 0;

    // The marked columns of each row as "0,5" ("" for none), rows joined by "|".
    static QString marken(const ImportPruefung::Ergebnis &e)
    {
        QStringList zeilen;
        for (quint32 m : e.marken) {
            QStringList spalten;
            // Only bits 0 to 31 are read; for example a mask with bits 0 and 5 set becomes "0,5",
            // and a mask of 0 gives an empty segment.
            for (int c = 0; c < 32; ++c) {
                if (m & (quint32(1) << c))
                    spalten << QString::number(c);
            }
            zeilen << spalten.join(QLatin1Char(','));
        }
        return zeilen.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every test slot; the pre-increment gives P1.rsd, P2.rsd and so on, so no
        // slot reuses an earlier file.
        QVERIFY(ImportDaten::Oeffne(m_dir, QStringLiteral("P%1.rsd").arg(++m_nr)));
    }

    void cleanup()
    {
        // Drops the open database after each slot so the next init starts from a new one.
        GlobaleDaten::Datenbank.reset();
    }

    void zelle_data()
    {
        // Each cell is written as "column=value", and markiert is the expected output of marken
        // for that one row.
        QTest::addColumn<QStringList>("zellen");
        QTest::addColumn<QString>("markiert");
        const QString a250(250, QLatin1Char('a'));
        const QString a1000(1000, QLatin1Char('b'));
        QTest::newRow("plain row") << QStringList{} << "";
        QTest::newRow("title 250") << QStringList{"11=" + a250} << "";
        QTest::newRow("title 251") << QStringList{"11=" + a250 + "x"} << "11";
        // 249 letters plus one emoji are 251 UTF-16 units in a QString but 250 characters, and the
        // row must pass, so the title limit counts characters.
        QTest::newRow("title 250 with an emoji") << QStringList{"11=" + a250.left(249) + QStringLiteral("\U0001F600")} << "";
        QTest::newRow("text 1000") << QStringList{"12=" + a1000} << "";
        QTest::newRow("text 1001") << QStringList{"12=" + a1000 + "x"} << "12";
        // 29.02.2024 is a leap day, 1.3.2024 shows that single-digit day and month pass, and the
        // empty cell in column 8 is not marked.
        QTest::newRow("dates valid and empty") << QStringList{"7=29.02.2024", "8=", "9=1.3.2024", "10=31.12.1999"} << "";
        QTest::newRow("31.02. fails") << QStringList{"7=31.02.2024"} << "7";
        QTest::newRow("other format fails") << QStringList{"8=2024-01-02", "10=12/24/2024"} << "8,10";
        QTest::newRow("type in small letters") << QStringList{"5=function"} << "";
        QTest::newRow("type ERROR") << QStringList{"5=ERROR"} << "";
        QTest::newRow("empty type") << QStringList{"5="} << "5";
        QTest::newRow("unknown type") << QStringList{"5=Bug"} << "5";
        QTest::newRow("creator, other case") << QStringList{"6=aLiCe"} << "";
        QTest::newRow("unknown creator") << QStringList{"6=Bob"} << "6";
        // Passes only while at least one creator slot is unset; leererErstellerMitAllenTexten
        // covers the case where all slots are filled.
        QTest::newRow("empty creator while one is unset") << QStringList{"6="} << "";
        QTest::newRow("category chain") << QStringList{"0=A", "1=B", "2=D"} << "";
        QTest::newRow("gap: C below A") << QStringList{"0=A", "2=C"} << "";
        QTest::newRow("gap: D is not below A") << QStringList{"0=A", "2=D"} << "2";
        QTest::newRow("level without parent row") << QStringList{"0=X", "1=B"} << "1";
        QTest::newRow("name on the wrong level") << QStringList{"0=B"} << "0";
        // Only the first failing category level is marked: level 1 is not marked after level 0
        // fails, yet the type column is still checked.
        QTest::newRow("first bad level only") << QStringList{"0=Nope", "1=Bogus", "5=Bug"} << "0,5";
        QTest::newRow("apostrophe is a name") << QStringList{"0=O'Brien"} << "";
        // The text must be matched as a plain name; zelle then proves that table Projekte can
        // still be counted.
        QTest::newRow("hostile name") << QStringList{"0=x'); DROP TABLE Projekte; --"} << "0";
        QTest::newRow("two of a name below one parent") << QStringList{"0=Twin"} << "0";
        QTest::newRow("letter case of categories counts") << QStringList{"0=a"} << "0";
        // Day 32, month 13 and day 0 are each rejected, alongside the over-long title and text.
        QTest::newRow("every bad cell") << QStringList{"1=B", "5=", "6=Bob", "7=x", "8=32.1.2020", "9=1.13.2020",
                                                       "10=0.1.2020", "11=" + a250 + "x", "12=" + a1000 + "x"}
                                        << "1,5,6,7,8,9,10,11,12";
    }

    void zelle()
    {
        QFETCH(QStringList, zellen);
        QFETCH(QString, markiert);
        const ImportPruefung::Ergebnis e = ImportPruefung::Teste({Zeile(zellen)}, ProjektListe::LeseErstellerNamen());
        QCOMPARE(marken(e), markiert);
        // ok must be true exactly when no cell of the row is marked.
        QCOMPARE(e.ok, markiert.isEmpty());
        // Table Projekte is still there and usable.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte")), 0);
    }

    void mehrereZeilen()
    {
        const ImportPruefung::Ergebnis e = ImportPruefung::Teste(
            {Zeile(), Zeile(), Zeile({"5=x"}), Zeile(), Zeile({"6=Bob", "7=x"})}, ProjektListe::LeseErstellerNamen());
        QVERIFY(!e.ok);
        // ersteFehlerzeile is the zero-based index of the first row with a mark: rows 0 and 1 are
        // clean, row 2 holds 5=x.
        QCOMPARE(e.ersteFehlerzeile, 2);
        // Clean rows show up as empty segments, so five rows give four separators.
        QCOMPARE(marken(e), QStringLiteral("||5||6,7"));

        const ImportPruefung::Ergebnis gut = ImportPruefung::Teste({Zeile(), Zeile()}, ProjektListe::LeseErstellerNamen());
        QVERIFY(gut.ok);
        // With no failing row the index stays 0, and an empty list of rows counts as ok.
        QCOMPARE(gut.ersteFehlerzeile, 0);
        QVERIFY(ImportPruefung::Teste({}, ProjektListe::LeseErstellerNamen()).ok);
    }

    // Categories that cannot be read are found for no cell: the first
    // category cell of each row that names one is marked.
    void kategorienUnlesbar()
    {
        // Renaming the table makes the category lookup fail; the commit makes the rename take
        // effect before Teste runs.
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("alter table Kategorien rename to KategorienWeg")));
        QVERIFY(GlobaleDaten::Datenbank->commit());
        const ImportPruefung::Ergebnis e =
            ImportPruefung::Teste({Zeile({"0=A", "1=B"}), Zeile(), Zeile({"2=C"})}, ProjektListe::LeseErstellerNamen());
        QCOMPARE(marken(e), QStringLiteral("0||2"));
        QVERIFY(!e.ok);
    }

    void leererErstellerMitAllenTexten()
    {
        ProjektListe::ErstellerNamen alle;
        // Fills all nine creator slots, indices 0 to 8, with "Name 1" to "Name 9".
        for (int n = 0; n < 9; ++n)
            alle[std::size_t(n)] = QStringLiteral("Name %1").arg(n + 1);
        // With every slot filled, the empty creator is marked, while "name 9" matches "Name 9"
        // regardless of letter case.
        QCOMPARE(marken(ImportPruefung::Teste({Zeile({"6="}), Zeile({"6=name 9"})}, alle)), QStringLiteral("6|"));
    }

    void datumsformat()
    {
        // Format 2 "mm/dd/yyyy": the same day written two ways.
        GlobaleDaten::VorEin->SetDatumFormat(2);
        // The month-first form of 29 February passes, while the dotted form, accepted in the other
        // tests, is now marked.
        QCOMPARE(marken(ImportPruefung::Teste({Zeile({"7=02/29/2024", "8=29.02.2024"})},
                                              ProjektListe::LeseErstellerNamen())),
                 QStringLiteral("8"));
    }
};

QTEST_GUILESS_MAIN(TestImportPruefung)
#include "tst_importpruefung.moc"
