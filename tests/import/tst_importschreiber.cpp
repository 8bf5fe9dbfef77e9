// The record writer: every import row becomes a new item, in one unit of
// work, with one commit; a row the database refuses is rolled back alone.
#include "ImportDaten.h"

#include "core/DBWerte.h"
#include "import/ImportSchreiber.h"
#include "support/Sperrwarten.h"
#include "support/TestFiles.h"
#include "support/ZweiterNutzer.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"

#include <QSqlDatabase>

using ImportDaten::Zeile;

class TestImportSchreiber : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_nr = 0;

    static ImportSchreiber::Ergebnis schreibe(const QVector<QStringList> &zeilen)
    {
        return ImportSchreiber::Importiere(*GlobaleDaten::Datenbank, zeilen, ProjektListe::LeseErstellerNamen());
    }

    // Inserts fail for items titled "boom".
    static bool boomScheitert()
    {
        Database &db = *GlobaleDaten::Datenbank;
        if (db.isServer()) {
            return db.exec(QStringLiteral("create or replace function mv_boom() returns trigger as $$ begin "
                                          "if new.Titel = 'boom' then raise exception 'boom refused'; end if; "
                                          "return new; end $$ language plpgsql"))
                && db.exec(QStringLiteral("create trigger mv_boom before insert on Projekte for each row "
                                          "execute function mv_boom()"))
                && db.commit();
        }
        return db.exec(QStringLiteral("create trigger mv_boom before insert on Projekte when new.Titel = 'boom' "
                                      "begin select raise(abort, 'boom refused'); end"))
            && db.commit();
    }

    // Rows titled ab, x, abd, none, ac, filed under A/B, X, A/B/D, nothing
    // and A/-/C.
    static QVector<QStringList> zeilenMitKategorien()
    {
        return {Zeile({"0=A", "1=B", "11=ab"}), Zeile({"0=X", "11=x"}), Zeile({"0=A", "1=B", "2=D", "11=abd"}),
                Zeile({"11=none"}), Zeile({"0=A", "2=C", "11=ac"})};
    }

    // Items filed under a category that does not exist, or with an empty
    // level (the import stores "Top" for a level without category).
    static int ohneKategorie()
    {
        QString wo;
        for (int i = 1; i <= 5; ++i)
            wo += QStringLiteral("%1(Kategorie%2 <> 'Top' and Kategorie%2 not in (select Nummer from Kategorien))")
                      .arg(i == 1 ? QString() : QStringLiteral(" or "))
                      .arg(i);
        return ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where ") + wo);
    }

private Q_SLOTS:
    void init()
    {
        Clock::setNow(Clock::naive(QDate(2024, 5, 6), QTime(7, 8, 9)));
        GlobaleDaten::LastUniqueID = 0;
        GlobaleDaten::UniqueIDGeladen = false;
        QVERIFY(ImportDaten::Oeffne(m_dir, QStringLiteral("S%1.rsd").arg(++m_nr)));
        Debug::ErstelleDebug();
    }

    void cleanup()
    {
        Clock::setNow(QDateTime());
        GlobaleDaten::Datenbank.reset();
    }

    void werte()
    {
        const ImportSchreiber::Ergebnis e = schreibe(
            {Zeile({"0=A", "2=C", "5=function", "6=ALICE", "8=03.04.2022", "11=O'Brien", "12=A & B\n\u00E4\u20AC\U0001F600\tx"}),
             Zeile({"0=A", "1=B", "2=D", "7=01.02.2021", "9=1.1.2023", "10=31.12.2023"})});
        QCOMPARE(e.zeilen, 2);
        QCOMPARE(e.fehlgeschlagen, 0);
        QVERIFY(ImportSchreiber::Meldung(e).isEmpty());
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());

        const QList<Projekt> p = ImportDaten::Projekte();
        QCOMPARE(p.size(), 2);
        const std::array<QString, 5> kette1 = {"n-a", "Top", "n-c", "Top", "Top"};
        QCOMPARE(p[0].Kategorie, kette1);
        QCOMPARE(p[0].Art, 2);
        QCOMPARE(p[0].Ersteller, 4);
        QVERIFY(DBWerte::isEmptyDate(p[0].Erstellt));
        // Stored as the 1715 marker itself, not as a NULL or another empty form.
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where Erstellt = ?"),
                                      {GlobaleDaten::Datenbank->dateValue(DBWerte::emptyDate())}),
                 1);
        QCOMPARE(p[0].Implementiert.date(), QDate(2022, 4, 3));
        QVERIFY(DBWerte::isEmptyDate(p[0].Dokumentiert));
        QCOMPARE(p[0].Titel, QStringLiteral("O'Brien"));
        QCOMPARE(p[0].Textfeld, QStringLiteral("A & B\n\u00E4\u20AC\U0001F600\tx"));

        const std::array<QString, 5> kette2 = {"n-a", "n-b", "n-d", "Top", "Top"};
        QCOMPARE(p[1].Kategorie, kette2);
        QCOMPARE(p[1].Art, 1);
        QCOMPARE(p[1].Ersteller, 0);
        QCOMPARE(p[1].Erstellt.date(), QDate(2021, 2, 1));
        QCOMPARE(p[1].Dokumentiert.date(), QDate(2023, 1, 1));
        QCOMPARE(p[1].Getestet.date(), QDate(2023, 12, 31));
        QCOMPARE(p[1].Titel, QString());

        // New IDs, ascending, above the clock; the counter is stored.
        QVERIFY(p[0].ID.toLongLong() >= Clock::nowSeconds1904());
        QCOMPARE(p[1].ID.toLongLong(), p[0].ID.toLongLong() + 1);
        QCOMPARE(GlobaleDaten::LastUniqueID, p[1].ID.toLongLong());
        QCOMPARE(Hilfsroutinen::GetUniqueID().toLongLong(), p[1].ID.toLongLong() + 1);
    }

    // Empty texts are stored as texts, not as NULL.
    void leereTexte()
    {
        QCOMPARE(schreibe({Zeile({"11=", "12="})}).fehlgeschlagen, 0);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where Titel = '' and Textfeld = ''")),
                 1);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where Titel is null or Textfeld "
                                                     "is null or Kategorie1 is null or ID is null")),
                 0);
    }

    // A local file that keeps its texts in UTF-16 (made by another program)
    // gets every text as it was in the row.
    void utf16Datei()
    {
        if (TestDb::isServer())
            QSKIP("a local file only");
        const QString pfad = m_dir.filePath(QStringLiteral("U%1.rsd").arg(++m_nr));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("utf16"));
            c.setDatabaseName(pfad);
            QVERIFY(c.open());
            QSqlQuery q(c);
            QVERIFY(q.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'")));
            for (const QString &a : DBSchema::Anweisungen(Database::Engine::SQLite))
                QVERIFY2(q.exec(a), qPrintable(a));
            q.finish();
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("utf16"));
        GlobaleDaten::Datenbank = Database::openLocal(pfad);
        QVERIFY(GlobaleDaten::Datenbank);
        QSqlQuery kodierung = GlobaleDaten::Datenbank->select(QStringLiteral("PRAGMA encoding"));
        QVERIFY(kodierung.next());
        QCOMPARE(kodierung.value(0).toString(), QStringLiteral("UTF-16le"));
        kodierung = QSqlQuery();
        QVERIFY(ImportDaten::Fuelle());
        // 21 bytes in UTF-8: an odd count, which a file in UTF-16 cannot take
        // as UTF-8 text.
        const QString text = QStringLiteral("Gr\u00F6\u00DFe \u20AC \U0001F600 \u4E2D!");
        QCOMPARE(schreibe({Zeile({"0=A", "1=B", "7=01.02.2021", "11=" + text, "12=" + text})}).fehlgeschlagen, 0);
        const QList<Projekt> p = ImportDaten::Projekte();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0].Titel, text);
        QCOMPARE(p[0].Textfeld, text);
        QCOMPARE(p[0].Kategorie[1], QStringLiteral("n-b"));
        QCOMPARE(p[0].Erstellt.date(), QDate(2021, 2, 1));
    }

    void zweimal()
    {
        const QVector<QStringList> zeilen = {Zeile({"11=same"})};
        QCOMPARE(schreibe(zeilen).fehlgeschlagen, 0);
        QCOMPARE(schreibe(zeilen).fehlgeschlagen, 0);
        const QList<Projekt> p = ImportDaten::Projekte();
        QCOMPARE(p.size(), 2);
        QVERIFY(p[0].ID != p[1].ID);
    }

    void eineZeileScheitert()
    {
        QVERIFY(boomScheitert());
        const ImportSchreiber::Ergebnis e =
            schreibe({Zeile({"11=one"}), Zeile({"11=boom"}), Zeile({"11=three"}), Zeile({"11=four"})});
        QCOMPARE(e.zeilen, 4);
        QCOMPARE(e.fehlgeschlagen, 1);
        QCOMPARE(ImportSchreiber::Meldung(e), QStringLiteral("1 of 4 rows could not be imported."));
        QCOMPARE(ProjektDaten::Titel(), (QStringList{"one", "three", "four"}));
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        // The database's reason is in the debug log.
        const QString log = QString::fromLatin1(TestFiles::read(Debug::LogPfad()));
        QVERIFY2(log.contains(QStringLiteral("boom refused")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Import row 2")));
    }

    void alleScheitern()
    {
        QVERIFY(ProjektDaten::LassScheitern(QStringLiteral("Projekte"), QStringLiteral("insert")));
        const ImportSchreiber::Ergebnis e = schreibe({Zeile(), Zeile()});
        QCOMPARE(e.fehlgeschlagen, 2);
        QCOMPARE(ImportSchreiber::Meldung(e), QStringLiteral("2 of 2 rows could not be imported."));
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte")), 0);
    }

    void feindlicherName()
    {
        // A row that slipped past the check: the name is a value, nothing
        // more; it names no category, so the row is not written.
        const ImportSchreiber::Ergebnis e =
            schreibe({Zeile({"0=x'); DROP TABLE Projekte; --", "11=t"}), Zeile({"11=u"})});
        QCOMPARE(e.fehlgeschlagen, 1);
        QCOMPARE(e.kategorieFehlt, 1);
        QCOMPARE(ProjektDaten::Titel(), QStringList{QStringLiteral("u")});
    }

    // Another user changes the categories after the rows were checked and
    // before OK: a row whose category cells no longer name one category
    // each is not written (not with an empty category where the cell names
    // one), it counts as failed, and the message says why. The others are
    // stored.
    void kategorieNachDerPruefungGeaendert_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("gespeichert");
        QTest::addColumn<int>("erste");

        // The rows: ab, x, abd, none, ac (see zeilenMitKategorien).
        QTest::newRow("level 2 and below deleted") << "delete from Kategorien where Nummer in ('n-b', 'n-d')"
                                                   << QStringList{"x", "none", "ac"} << 1;
        QTest::newRow("level 3 deleted") << "delete from Kategorien where Nummer = 'n-c'"
                                         << QStringList{"ab", "x", "abd", "none"} << 5;
        QTest::newRow("level 1 renamed") << "update Kategorien set Wert = 'Y' where Nummer = 'n-x'"
                                         << QStringList{"ab", "abd", "none", "ac"} << 2;
        QTest::newRow("a second B below A")
            << "insert into Kategorien (ID, Nummer, MotherNummer, Ebene, Wert) values ('9', 'n-b2', 'n-a', 2, 'B')"
            << QStringList{"x", "none", "ac"} << 1;
        QTest::newRow("unchanged") << "" << QStringList{"ab", "x", "abd", "none", "ac"} << 0;
    }

    void kategorieNachDerPruefungGeaendert()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, gespeichert);
        QFETCH(int, erste);
        const QVector<QStringList> zeilen = zeilenMitKategorien();
        QVERIFY(ImportPruefung::Teste(zeilen, ProjektListe::LeseErstellerNamen()).ok);
        if (!sql.isEmpty())
            QVERIFY(ZweiterNutzer::Sofort(*GlobaleDaten::Datenbank, [&sql](Database &db) { return db.exec(sql); }));

        const ImportSchreiber::Ergebnis e = schreibe(zeilen);
        const int fehlt = int(zeilen.size() - gespeichert.size());
        QCOMPARE(e.zeilen, int(zeilen.size()));
        QCOMPARE(e.fehlgeschlagen, fehlt);
        QCOMPARE(e.kategorieFehlt, fehlt);
        QCOMPARE(e.ersteOhneKategorie, erste);
        QCOMPARE(ProjektDaten::Titel(), gespeichert);
        QCOMPARE(ohneKategorie(), 0);
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        if (fehlt == 0) {
            QVERIFY(ImportSchreiber::Meldung(e).isEmpty());
        } else {
            QCOMPARE(ImportSchreiber::Meldung(e),
                     QStringLiteral("%1 of 5 rows could not be imported.\n\n"
                                    "Rows naming a category that no longer exists: %1 (the first is row %2). "
                                    "Another user has changed the categories since the rows were checked, so "
                                    "these rows were not written. Check the categories, then import these rows "
                                    "again.")
                         .arg(fehlt)
                         .arg(erste));
            const QString log = QString::fromLatin1(TestFiles::read(Debug::LogPfad()));
            QVERIFY2(log.contains(QStringLiteral("Import row %1: a category it names no longer exists").arg(erste)),
                     qPrintable(log));
        }
    }

    // The order that a chance interleaving of two users met now and then,
    // driven step by step: another user's category delete has checked that
    // no item uses the category and waits; the import reads its categories;
    // the delete goes on. No item may end up under the deleted category:
    // the import's lock makes it wait for the delete and then read what it
    // left (every row naming the category is refused). On a local file the
    // delete holds the file's write lock from its unit's beginning on, so
    // the import waits for its end there too.
    void loeschenZwischenPruefungUndImport()
    {
        QVector<QStringList> zeilen;
        for (int i = 0; i < 300; ++i)
            zeilen << Zeile({"0=A", "1=B", "2=D", QStringLiteral("11=Item %1").arg(i)});
        for (int i = 0; i < 10; ++i)
            zeilen << Zeile({"0=X", QStringLiteral("11=Other %1").arg(i)});
        QVERIFY(ImportPruefung::Teste(zeilen, ProjektListe::LeseErstellerNamen()).ok);
        QVERIFY(GlobaleDaten::Datenbank->commit());

        // The delete as the category tree makes it: on the server a share
        // lock on the items first, then the check, then the delete.
        ZweiterNutzer loeschen(
            ZweiterNutzer::Wie(*GlobaleDaten::Datenbank),
            [](Database &db) {
                if (db.isServer() && !db.exec(QStringLiteral("lock table Projekte in share mode")))
                    return false;
                QSqlQuery q = db.select(QStringLiteral("select count(*) from Projekte where Kategorie2 = 'n-b' "
                                                       "or Kategorie3 = 'n-d'"));
                return q.next() && q.value(0).toInt() == 0;
            },
            [](Database &db) {
                return db.exec(QStringLiteral("delete from Kategorien where Nummer in ('n-d', 'n-b')"));
            });
        // On a local file the other program goes on at once: the import's
        // one wait, the lock wait, is then far longer than the other's
        // step (the file does not show who waits for its lock).
        if (!TestDb::isServer())
            loeschen.SetzeWartezeit(0);
        QVERIFY(loeschen.Beginne());
        bool gelesen = false;
        ImportSchreiber::SetzeNachKategorien([&] {
            gelesen = true;
            loeschen.Fertig();
            loeschen.WarteNachher();
        });
        const ImportSchreiber::Ergebnis e = schreibe(zeilen);
        ImportSchreiber::SetzeNachKategorien({});
        const bool geloescht = loeschen.Ende();
        QVERIFY(gelesen);

        QCOMPARE(ohneKategorie(), 0);
        const int gespeichert = ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte"));
        QCOMPARE(gespeichert, e.zeilen - e.fehlgeschlagen);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where Kategorie1 = 'n-x'")), 10);
        QVERIFY(geloescht);
        QCOMPARE(e.kategorieFehlt, 300);
        QVERIFY(ImportSchreiber::Meldung(e).contains(QStringLiteral("no longer exists: 300 (the first is row 1)")));
        // On the server the import waited for the delete, which went on on its own.
        if (TestDb::isServer())
            QVERIFY(loeschen.SperreGesehen());
    }

    // Another program holds the local file's write lock past the import's
    // wait: the import waits for it once, when its unit begins (the IDs are
    // drawn within the unit, not written on their own before it with a
    // wait of their own), then gives up, writes nothing and says so.
    void eineWarteZeitFuerDenImport()
    {
        if (TestDb::isServer())
            QSKIP("the local file's one write lock; the server's lock waits: tst_anderernutzer_server");
        QVERIFY(GlobaleDaten::Datenbank->commit());
        ImportSchreiber::Ergebnis e;
        const QStringList wartende = Sperrwarten::BeiGehaltenerSperre(
            *GlobaleDaten::Datenbank, [&] { e = schreibe({Zeile({"11=one"}), Zeile({"11=two"})}); });

        QCOMPARE(wartende.join(QStringLiteral(" | ")), QStringLiteral("BEGIN IMMEDIATE"));
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.fehlgeschlagen, 2);
        QCOMPARE(ImportSchreiber::Meldung(e),
                 FehlerGrund::AusfallText(FehlerGrund::Ausfall::Gesperrt, QStringLiteral("the import")));
        QVERIFY(!GlobaleDaten::Datenbank->hasPendingWrites());
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte")), 0);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Voreinstellung where Feld = 'DesAnderen'")),
                 1);
    }

    void vieleZeilen()
    {
        QVector<QStringList> zeilen;
        for (int i = 0; i < 3000; ++i)
            zeilen << Zeile({"0=A", "1=B", QStringLiteral("11=Item %1").arg(i)});
        QCOMPARE(schreibe(zeilen).fehlgeschlagen, 0);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(distinct ID) from Projekte")), 3000);
        QCOMPARE(ProjektDaten::Zaehle(QStringLiteral("select count(*) from Projekte where Kategorie2 = ?"),
                                      {QStringLiteral("n-b")}),
                 3000);
    }
};

QTEST_GUILESS_MAIN(TestImportSchreiber)
#include "tst_importschreiber.moc"
