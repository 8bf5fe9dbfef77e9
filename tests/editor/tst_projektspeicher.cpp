/*
 * Tests ProjektSpeicher, which stores an item's row together with its documents: loading,
 * inserting, changing with a check that nothing changed since loading, the edit window's whole
 * store, the store after one of unknown outcome, the category check, the field-by-field merge
 * Nimm, the date fills of ZuSchreiben and the change test IstGeaendert. Each test starts fresh
 * from init with the clock fixed at jetzt(), so creation times and the times of stored dates can
 * be compared exactly; cleanup resets the global data and the clock. The helpers follow the edit
 * window's order of calls: read the state, derive what the user changed against it with Geaendert,
 * then call Aendere with that state as the one shown. Another user's change is played by
 * ZweiterNutzer, committed before the store runs or, in gleichzeitigesAendern, still open while it
 * runs.
 */
#include "EditorTestDb.h"
#include "core/DBWerte.h"
#include "editor/ProjektSpeicher.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTestDb;

// Reading, inserting, changing and storing an item, on a local file and (as
// tst_projektspeicher_server) on the server.
class TestProjektSpeicher : public QObject
{
    Q_OBJECT

private:
    // Directory handed to Starte in init; every test function of a run gets the same path.
    QTemporaryDir m_dir;

    // The fixed moment the tests work from; init makes it the clock's now, so a date stored "now"
    // carries its time, 10:11:12.
    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    // The fields of a typical item as the window holds them: categories on levels 1 and 2, dates
    // as text such as "01.03.2009" with documented empty, and a title and text with quotes, a line
    // break and a semicolon that must be stored exactly as typed.
    static ProjektFelder felder()
    {
        ProjektFelder f;
        f.kategorie = {QStringLiteral("n1"), QStringLiteral("n11"), QString(), QString(), QString()};
        f.art = 2;
        f.ersteller = 4;
        f.implementiert = QStringLiteral("01.03.2009");
        f.dokumentiert = QString();
        f.getestet = QStringLiteral("28.02.2010");
        f.titel = QStringLiteral("Titel mit 'Apostroph'");
        f.text = QStringLiteral("Zeile 1\nZeile 2; drop table Projekte");
        return f;
    }

    // Reads a column of the stored row directly, without going through Lade; the column name is
    // pasted into the statement, only the ID is bound.
    static QString roh(const QString &spalte, const QString &id)
    {
        return Wert(QStringLiteral("select %1 from Projekte where ID = ?").arg(spalte), {id}).toString();
    }

    // What the edit window's user changed: the fields of werte that differ
    // from what the window showed (basis).
    static ProjektSpeicher::Eigenes eigenes(const Projekt &basis, const ProjektFelder &werte)
    {
        ProjektSpeicher::Eigenes e;
        e.werte = werte;
        // Geaendert lists the fields that differ, e.g. only Text when only the text was typed;
        // Aendere writes only those.
        e.felder = ProjektSpeicher::Geaendert(ProjektFelder::aus(basis), werte);
        return e;
    }

    // Changes the item's row as it is stored now to the values p holds, the
    // way the edit window does after loading it.
    static ProjektSpeicher::Aenderung aendere(const Projekt &p)
    {
        ProjektSpeicher::Stand geladen;
        // The status of LeseStand is not looked at here; a missing row shows up in Aendere's
        // result instead, as Fehlt in aendernOhneZeile.
        ProjektSpeicher::LeseStand(Db(), p.ID, geladen);
        // Receives what is stored now when Aendere finds a conflict; this helper does not hand it
        // on.
        ProjektSpeicher::Stand gespeichert;
        return ProjektSpeicher::Aendere(Db(), p.ID, eigenes(geladen.projekt, ProjektFelder::aus(p)), geladen,
                                        gespeichert);
    }

private Q_SLOTS:
    void init()
    {
        const QString fehler = Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // Set after Starte, so every test function sees the same now.
        Clock::setNow(jetzt());
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        // Clears the now fixed in init.
        Clock::setNow(QDateTime());
    }

    void einfuegenUndLaden()
    {
        // AusFeldern builds the record from the fields, an ID and a creation time, here three days
        // before now.
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-3));
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        QVERIFY(Db().commit());

        // anzahl counts the rows found with the ID, one here.
        const ProjektSpeicher::Geladen g = ProjektSpeicher::Lade(Db(), QStringLiteral("1000"));
        QCOMPARE(g.status, ProjektSpeicher::Status::Gefunden);
        QCOMPARE(g.anzahl, 1);
        QCOMPARE(g.projekt.Erstellt, jetzt().addDays(-3));
        // The empty documented field is stored as the value DBWerte treats as an empty date.
        QVERIFY(DBWerte::isEmptyDate(g.projekt.Dokumentiert));
        // What the window shows of the stored row is what it stored.
        const ProjektFelder zurueck = ProjektFelder::aus(g.projekt);
        QCOMPARE(zurueck.kategorie, felder().kategorie);
        QCOMPARE(zurueck.art, 2);
        QCOMPARE(zurueck.ersteller, 4);
        QCOMPARE(zurueck.implementiert, QStringLiteral("01.03.2009"));
        QCOMPARE(zurueck.dokumentiert, QString());
        QCOMPARE(zurueck.getestet, QStringLiteral("28.02.2010"));
        QCOMPARE(zurueck.titel, felder().titel);
        QCOMPARE(zurueck.text, felder().text);
        // Loading and showing the row again differs in nothing from the fields stored, so
        // reopening an item does not mark it changed.
        QVERIFY(!ProjektSpeicher::IstGeaendert(ProjektFelder::aus(g.projekt), felder()));
        // The stored dates carry the time of storing.
        QCOMPARE(g.projekt.Implementiert, Clock::naive(QDate(2009, 3, 1), jetzt().time()));
    }

    void ladenOhneZeile()
    {
        QCOMPARE(ProjektSpeicher::Lade(Db(), QStringLiteral("42")).status, ProjektSpeicher::Status::Fehlt);
        // An empty ID counts as missing, not as an error.
        QCOMPARE(ProjektSpeicher::Lade(Db(), QString()).status, ProjektSpeicher::Status::Fehlt);
        QVERIFY(Db().exec(QStringLiteral("drop table Projekte")));
        // Without the table the read fails, and that is Fehler, distinct from the Fehlt of a
        // missing row.
        QCOMPARE(ProjektSpeicher::Lade(Db(), QStringLiteral("42")).status, ProjektSpeicher::Status::Fehler);
    }

    void aendernLaesstIDundErstellt()
    {
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-400))));
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1001"), jetzt().addDays(-400))));
        QVERIFY(Db().commit());
        // The raw creation time before the change, to check that the change leaves it.
        const QString erstelltVorher = roh(QStringLiteral("Erstellt"), QStringLiteral("1000"));

        ProjektFelder f = felder();
        f.kategorie = {QStringLiteral("n2"), QString(), QString(), QString(), QStringLiteral("n5")};
        f.art = 1;
        f.ersteller = 1;
        f.implementiert.clear();
        f.titel = QStringLiteral("TITEL MIT 'APOSTROPH'");
        f.text = QStringLiteral("neu");
        // A new created date in the record is not written.
        const Projekt neu = ProjektSpeicher::AusFeldern(f, QStringLiteral("1000"), jetzt());
        // The title differs from the stored one only in letter case and must still be written as a
        // change.
        QCOMPARE(aendere(neu), ProjektSpeicher::Aenderung::Gespeichert);
        QVERIFY(Db().commit());

        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 2);
        // Exactly one row with ID 1000: the change updated it in place rather than adding a row.
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("ID = ?"), {QStringLiteral("1000")}), 1);
        QCOMPARE(roh(QStringLiteral("Erstellt"), QStringLiteral("1000")), erstelltVorher);
        QCOMPARE(roh(QStringLiteral("Kategorie1"), QStringLiteral("1000")), QStringLiteral("n2"));
        // An emptied level is stored empty, and level 5 can be set while levels 2 to 4 are empty.
        QCOMPARE(roh(QStringLiteral("Kategorie2"), QStringLiteral("1000")), QString());
        QCOMPARE(roh(QStringLiteral("Kategorie5"), QStringLiteral("1000")), QStringLiteral("n5"));
        QCOMPARE(roh(QStringLiteral("Art"), QStringLiteral("1000")).toInt(), 1);
        QCOMPARE(roh(QStringLiteral("Ersteller"), QStringLiteral("1000")).toInt(), 1);
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), QStringLiteral("TITEL MIT 'APOSTROPH'"));
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), QStringLiteral("neu"));
        const Projekt gelesen = ProjektSpeicher::Lade(Db(), QStringLiteral("1000")).projekt;
        // Implemented emptied: the date-order rule fills it, and the empty
        // Documented, from Tested.
        QCOMPARE(gelesen.Implementiert.date(), QDate(2010, 2, 28));
        QCOMPARE(gelesen.Dokumentiert.date(), QDate(2010, 2, 28));
        QCOMPARE(gelesen.Getestet.date(), QDate(2010, 2, 28));
        // The other row is untouched.
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1001")), felder().titel);
    }

    void aendernOhneZeile()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("77"), jetzt());
        // A row never inserted gives Fehlt, and nothing is inserted in its place.
        QCOMPARE(aendere(p), ProjektSpeicher::Aenderung::Fehlt);
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
    }

    void aendernDoppelteID()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("5"), jetzt());
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        // The second insert of the same ID succeeds, so two rows share ID 5; a change that would
        // hit both is refused as Fehler and writes neither.
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        Projekt anders = p;
        anders.Titel = QStringLiteral("anders");
        QCOMPARE(aendere(anders), ProjektSpeicher::Aenderung::Fehler);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("Titel = ?"), {QStringLiteral("anders")}), 0);
    }

    void fehlerWerdenGemeldet()
    {
        QVERIFY(Db().exec(QStringLiteral("drop table Projekte")));
        QVERIFY(Db().commit());
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1"), jetzt());
        QVERIFY(!ProjektSpeicher::Einfuegen(Db(), p));
        // Clears the connection's error left by the failed insert before the next call.
        Db().clearError();
        QCOMPARE(aendere(p), ProjektSpeicher::Aenderung::Fehler);
    }

    // The item as loaded, changed by another user (a connection of its own,
    // committed) before this store: the store writes nothing and hands back
    // what is stored now.
    void aendernNurWennUnveraendert_data()
    {
        QTest::addColumn<QString>("sql"); // the other user's change
        QTest::addColumn<bool>("konflikt");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("another item") << "update Projekte set Titel = 'x' where ID = '1001'" << false;
        QTest::newRow("title") << "update Projekte set Titel = 'x' where ID = '1000'" << true;
        // The window shows the day, not the time of day.
        QTest::newRow("tested date, same day") << "update Projekte set Getestet = ? where ID = '1000'" << false;
        // The date is bound in the test: the same-day row stores 28.02.2010 at 23:01:02, the other
        // 01.03.2010; only the other day is a change the window can see.
        QTest::newRow("tested date, another day") << "update Projekte set Getestet = ? where ID = '1000'" << true;
        // A title that differs only in letter case counts as changed.
        QTest::newRow("title letter case")
            << "update Projekte set Titel = 'TITEL MIT ''APOSTROPH''' where ID = '1000'" << true;
        QTest::newRow("category") << "update Projekte set Kategorie3 = 'n3' where ID = '1000'" << true;
        QTest::newRow("creator") << "update Projekte set Ersteller = 1 where ID = '1000'" << true;
        // The item's documents are part of the loaded state: adding, changing or deleting one of
        // them is a conflict, while a document added to another item is not.
        QTest::newRow("document added")
            << "insert into Dokumente (ID, MotherID, Art, Titel) values ('d9', '1000', 3, 'neu')" << true;
        QTest::newRow("document changed") << "update Dokumente set Textfeld = 'anders' where ID = 'd1'" << true;
        QTest::newRow("document deleted") << "delete from Dokumente where ID = 'd1'" << true;
        QTest::newRow("another item's document")
            << "insert into Dokumente (ID, MotherID, Art, Titel) values ('d9', '1001', 3, 'neu')" << false;
    }

    void aendernNurWennUnveraendert()
    {
        QFETCH(QString, sql);
        QFETCH(bool, konflikt);
        // Items 1000 and 1001 plus notice d1 under 1000, committed before the state is read, so
        // the other user's statements find them.
        for (const char *id : {"1000", "1001"})
            QVERIFY(ProjektSpeicher::Einfuegen(
                Db(), ProjektSpeicher::AusFeldern(felder(), QLatin1String(id), jetzt().addDays(-3))));
        QVERIFY(DokuSpeicher::Schreibe(Db(),
                                       {DokuZeile::NeueNotiz(QStringLiteral("Notiz"), QStringLiteral("Text"),
                                                             QStringLiteral("d1"), QStringLiteral("1000"))},
                                       {}));
        QVERIFY(Db().commit());
        ProjektSpeicher::Stand geladen;
        QCOMPARE(ProjektSpeicher::LeseZumSpeichern(Db(), QStringLiteral("1000"), geladen),
                 ProjektSpeicher::Status::Gefunden);
        QVERIFY(Db().commit());

        if (!sql.isEmpty()) {
            const QString tag = QLatin1String(QTest::currentDataTag());
            // Sofort runs the statement on the second user's connection and reports its outcome;
            // the date rows bind their value to the single placeholder.
            QVERIFY(ZweiterNutzer::Sofort(Db(), [&sql, &tag](Database &db) {
                QVariantList werte;
                if (tag.startsWith(QLatin1String("tested date")))
                    werte << db.dateValue(Clock::naive(tag.endsWith(QLatin1String("same day")) ? QDate(2010, 2, 28)
                                                                                                : QDate(2010, 3, 1),
                                                       QTime(23, 1, 2)));
                return db.exec(sql, werte);
            }));
        }
        // The row after the other user's change, the expected result of a store without conflict
        // once the text is added.
        const Projekt vorher = ProjektSpeicher::Lade(Db(), QStringLiteral("1000")).projekt;
        const QString titelVorher = vorher.Titel;

        ProjektFelder f = felder();
        f.text = QStringLiteral("meins");
        const ProjektSpeicher::Eigenes meins = eigenes(geladen.projekt, f);
        // Only the text differs from what was loaded, so only Text counts as the user's field.
        QCOMPARE(meins.felder, ProjektSpeicher::FeldListe{ProjektSpeicher::Feld::Text});
        ProjektSpeicher::Stand gespeichert;
        const ProjektSpeicher::Aenderung ergebnis =
            ProjektSpeicher::Aendere(Db(), QStringLiteral("1000"), meins, geladen, gespeichert);
        QVERIFY(Db().commit());

        if (!konflikt) {
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Gespeichert);
            // Only what the user changed is written: every other column
            // keeps what is stored, the other user's time of day included.
            Projekt erwartet = vorher;
            erwartet.Textfeld = QStringLiteral("meins");
            // GleicheZeile compares the whole stored row, including the other user's values, with
            // the expected one.
            QVERIFY(ProjektSpeicher::GleicheZeile(ProjektSpeicher::Lade(Db(), QStringLiteral("1000")).projekt, erwartet));
            return;
        }
        QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Konflikt);
        // In a conflict nothing of the user's is written: text and title are as they were before
        // this store.
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), felder().text);
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), titelVorher);
        // It hands back what is stored now; storing over that goes through.
        QCOMPARE(gespeichert.projekt.Titel, titelVorher);
        // The state handed back differs from the loaded one; using it as the shown state in a
        // second Aendere lets that store go through.
        QVERIFY(!ProjektSpeicher::WieGezeigt(gespeichert, geladen));
        ProjektSpeicher::Stand nochmal;
        QCOMPARE(ProjektSpeicher::Aendere(Db(), QStringLiteral("1000"), meins, gespeichert, nochmal),
                 ProjektSpeicher::Aenderung::Gespeichert);
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), QStringLiteral("meins"));
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), titelVorher);
    }

    // Two stores of the same item at the same moment: the other user's store
    // is written but not yet committed when this one runs. This store never
    // overwrites it: on the server it waits for the other's commit and then
    // finds the item changed; on a local file the other program's lock makes
    // it fail.
    void gleichzeitigesAendern()
    {
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-3))));
        QVERIFY(Db().commit());
        ProjektSpeicher::Stand geladen;
        QCOMPARE(ProjektSpeicher::LeseZumSpeichern(Db(), QStringLiteral("1000"), geladen),
                 ProjektSpeicher::Status::Gefunden);
        QVERIFY(Db().commit());

        // A copy captured by value for the second user's store, which sets title "seins" from the
        // same loaded state.
        const ProjektSpeicher::Stand seinStand = geladen;
        ZweiterNutzer zweiter(ZweiterNutzer::Wie(Db()), [seinStand](Database &db) {
            ProjektFelder seins = ProjektFelder::aus(seinStand.projekt);
            seins.titel = QStringLiteral("seins");
            ProjektSpeicher::Stand jetzt;
            return ProjektSpeicher::Aendere(db, seinStand.projekt.ID, eigenes(seinStand.projekt, seins), seinStand,
                                            jetzt)
                   == ProjektSpeicher::Aenderung::Gespeichert;
        });
        // A local file: the other user holds the write lock until the
        // program has given up waiting for it.
        if (!Db().isServer()) {
            zweiter.HalteFest();
            zweiter.SetzeWartezeit(Frist::Ms());
        }
        // The second user's store must start before this one runs.
        QVERIFY(zweiter.Beginne());

        ProjektFelder meins = ProjektFelder::aus(geladen.projekt);
        meins.titel = QStringLiteral("meins");
        ProjektSpeicher::Stand gespeichert;
        ProjektSpeicher::Aenderung ergebnis;
        {
            // The unit of work around this change is committed only on Gespeichert; otherwise the
            // block ends without commitAll.
            Database::Work arbeit(Db());
            ergebnis = ProjektSpeicher::Aendere(Db(), QStringLiteral("1000"), eigenes(geladen.projekt, meins), geladen,
                                                gespeichert);
            if (ergebnis == ProjektSpeicher::Aenderung::Gespeichert)
                QVERIFY(arbeit.commitAll());
        }
        // Taken before the second user is told to finish, while it still holds on.
        const bool gesperrt = Db().isLocked();
        zweiter.Fertig();
        QVERIFY(zweiter.Ende());

        // In both cases the second user's title is the stored one: this store wrote nothing.
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), QStringLiteral("seins"));
        if (Db().isServer()) {
            // On the server this store waited for the other's commit, then saw its change as a
            // conflict and handed back the title "seins".
            QVERIFY(zweiter.SperreGesehen());
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Konflikt);
            QCOMPARE(gespeichert.projekt.Titel, QStringLiteral("seins"));
        } else {
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Fehler);
            QVERIFY(gesperrt);
        }
    }

    // The edit window's whole store: the row and the documents in one unit
    // with the categories it writes checked again, committed, or nothing of
    // it. The other user's change comes after the window loaded item 1000
    // (categories k1 and k2, notice d1); the user changed the title (and in
    // "aenderung k3" chose k3 on level 2), added notice d2 and deleted d1.
    void speichern_data()
    {
        QTest::addColumn<QString>("art");    // "neu", "neu 1000" (an ID that is taken), "aenderung", "dokumente"
        QTest::addColumn<QString>("anderes"); // the other user's statement
        QTest::addColumn<int>("ergebnis");   // ProjektSpeicher::Aenderung
        using A = ProjektSpeicher::Aenderung;
        // A new item 2000 with categories k1 and k2, notice d2 and the deletion of d1, which
        // belongs to item 1000.
        QTest::newRow("insert") << "neu" << "" << int(A::Gespeichert);
        // An insert under an ID that already exists fails as Fehler, and none of it is written.
        QTest::newRow("insert, ID taken") << "neu 1000" << "" << int(A::Fehler);
        // The insert checks each category it writes, so k2 deleted by the other user stops it.
        QTest::newRow("insert, category deleted")
            << "neu" << "delete from Kategorien where Nummer = 'k2'" << int(A::KategorieFehlt);
        QTest::newRow("change") << "aenderung" << "" << int(A::Gespeichert);
        // These statements have no where clause and hit every row of the table, which here means
        // item 1000 or its only document.
        QTest::newRow("change, item deleted") << "aenderung" << "delete from Projekte" << int(A::Fehlt);
        QTest::newRow("change, item changed")
            << "aenderung" << "update Projekte set Titel = 'seins'" << int(A::Konflikt);
        QTest::newRow("change, document changed")
            << "aenderung" << "update Dokumente set Titel = 'seins'" << int(A::Konflikt);
        QTest::newRow("change, chosen category deleted")
            << "aenderung k3" << "delete from Kategorien where Nummer = 'k3'" << int(A::KategorieFehlt);
        // The store writes no category the user did not choose.
        QTest::newRow("change, stored category deleted")
            << "aenderung" << "delete from Kategorien where Nummer = 'k2'" << int(A::Gespeichert);
        QTest::newRow("documents") << "dokumente" << "" << int(A::Gespeichert);
        // A store of the documents alone does not care about a change of the item's row, only
        // about a change of a document.
        QTest::newRow("documents, item changed")
            << "dokumente" << "update Projekte set Titel = 'seins'" << int(A::Gespeichert);
        QTest::newRow("documents, document changed")
            << "dokumente" << "update Dokumente set Titel = 'seins'" << int(A::Konflikt);
        QTest::newRow("documents, item deleted") << "dokumente" << "delete from Projekte" << int(A::Fehlt);
    }

    void speichern()
    {
        QFETCH(QString, art);
        QFETCH(QString, anderes);
        QFETCH(int, ergebnis);
        using A = ProjektSpeicher::Aenderung;
        // Categories k1 with Top and level 1, and k2 and k3 with k1 and level 2.
        QVERIFY(Kategorie(QStringLiteral("c1"), QStringLiteral("k1"), QStringLiteral("Top"), 1, QStringLiteral("K1")));
        QVERIFY(Kategorie(QStringLiteral("c2"), QStringLiteral("k2"), QStringLiteral("k1"), 2, QStringLiteral("K2")));
        QVERIFY(Kategorie(QStringLiteral("c3"), QStringLiteral("k3"), QStringLiteral("k1"), 2, QStringLiteral("K3")));
        ProjektFelder f = felder();
        f.kategorie = {QStringLiteral("k1"), QStringLiteral("k2"), QString(), QString(), QString()};
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), ProjektSpeicher::AusFeldern(f, QStringLiteral("1000"), jetzt())));
        QVERIFY(DokuSpeicher::Schreibe(Db(),
                                       {DokuZeile::NeueNotiz(QStringLiteral("alt"), QString(), QStringLiteral("d1"),
                                                             QStringLiteral("1000"))},
                                       {}));
        QVERIFY(Db().commit());
        ProjektSpeicher::Stand geladen;
        // The window's loaded state, taken before the other user's statement.
        QCOMPARE(ProjektSpeicher::LeseStand(Db(), QStringLiteral("1000"), geladen), ProjektSpeicher::Status::Gefunden);
        if (!anderes.isEmpty())
            QVERIFY(ZweiterNutzer::Sofort(Db(), [&anderes](Database &db) { return db.exec(anderes); }));

        const bool neu = art.startsWith(QLatin1String("neu"));
        // Only plain "neu" gets a free ID; "neu 1000" reuses the one already taken.
        const QString id = art == QLatin1String("neu") ? QStringLiteral("2000") : QStringLiteral("1000");
        f.titel = QStringLiteral("meins");
        if (art == QLatin1String("aenderung k3"))
            f.kategorie[1] = QStringLiteral("k3");
        const Projekt p = ProjektSpeicher::AusFeldern(f, id, jetzt());
        // Notice d2 belongs to the item being stored; d1 is deleted in every case.
        const DokuZeilen dokumente{DokuZeile::NeueNotiz(QStringLiteral("neu"), QString(), QStringLiteral("d2"), p.ID)};
        const QStringList loesch{QStringLiteral("d1")};
        ProjektSpeicher::Speicherung s;
        if (neu) {
            s = ProjektSpeicher::SpeichereNeu(Db(), p, dokumente, loesch);
        } else {
            // The user's change: the title (and k3 for "aenderung k3"), plus the documents as
            // Eigene derives them against the loaded ones.
            ProjektSpeicher::Eigenes e = eigenes(geladen.projekt, f);
            e.dokumente = DokuSpeicher::Eigene(dokumente, loesch, geladen.dokumente);
            if (art == QLatin1String("dokumente"))
                s = ProjektSpeicher::SpeichereDokumente(Db(), p.ID, e.dokumente, geladen);
            else
                s = ProjektSpeicher::SpeichereAenderung(Db(), p.ID, e, geladen);
        }
        QCOMPARE(int(s.ergebnis), ergebnis);
        // schonGespeichert concerns only a store after one of unknown outcome, and none came
        // before here.
        QVERIFY(!s.schonGespeichert);
        QVERIFY(Db().commit());

        // All or nothing: the title "meins" is written only by a successful store that includes
        // the row, d2 and the deletion of d1 by any successful one.
        const bool zeile = ergebnis == int(A::Gespeichert) && art != QLatin1String("dokumente");
        const bool geschrieben = ergebnis == int(A::Gespeichert);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("Titel = ?"), {QStringLiteral("meins")}),
                 zeile ? 1 : 0);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = 'd2'")), geschrieben ? 1 : 0);
        // For "neu 1000" and every other case, a failed store leaves d1 of item 1000 in place.
        if (art != QLatin1String("neu"))
            QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = 'd1'")), geschrieben ? 0 : 1);
        // After the other user deleted k2, the unchosen level keeps its stored k2: the store
        // rewrites no category the user did not change.
        if (geschrieben && !neu && anderes.contains(QLatin1String("k2")))
            QCOMPARE(roh(QStringLiteral("Kategorie2"), QStringLiteral("1000")), QStringLiteral("k2"));
        if (ergebnis == int(A::Konflikt)) {
            // What is stored now, for the question and a store over it.
            QVERIFY(!ProjektSpeicher::WieGezeigt(s.stand, geladen));
        } else if (geschrieben) {
            // The item as this store left it: the window's new loaded state.
            ProjektSpeicher::Stand jetzt;
            QCOMPARE(ProjektSpeicher::LeseStand(Db(), id, jetzt), ProjektSpeicher::Status::Gefunden);
            // The state handed back equals a fresh read, row and documents, so the window can keep
            // it as its next loaded state.
            QVERIFY(ProjektSpeicher::GleicheZeile(s.stand.projekt, jetzt.projekt));
            QVERIFY(ProjektSpeicher::GleicheDokumente(s.stand.dokumente, jetzt.dokumente));
        }
    }

    // A store after one whose commit was cut (the outcome unknown): it finds
    // out whether that one went through. ungewiss: the item as that store
    // would have left it (a store run before: "gespeichert"; or one that
    // never reached the table: "nicht"). Meanwhile the user may have typed
    // the text as well.
    void nachUngewissemAusgang_data()
    {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<bool>("durch"); // the earlier store went through
        QTest::addColumn<bool>("weiter"); // the text typed after it
        // Six rows: insert or change, each with the earlier store gone through or not, and one
        // each gone through with more typed after it.
        for (const bool neu : {true, false}) {
            for (const bool durch : {true, false}) {
                QTest::addRow("%s, %s", neu ? "insert" : "change", durch ? "went through" : "did not")
                    << neu << durch << false;
            }
            QTest::addRow("%s, went through, more typed", neu ? "insert" : "change") << neu << true << true;
        }
    }

    void nachUngewissemAusgang()
    {
        QFETCH(bool, neu);
        QFETCH(bool, durch);
        QFETCH(bool, weiter);
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-3))));
        QVERIFY(Db().commit());
        ProjektSpeicher::Stand geladen;
        QCOMPARE(ProjektSpeicher::LeseStand(Db(), QStringLiteral("1000"), geladen), ProjektSpeicher::Status::Gefunden);
        const QString id = neu ? QStringLiteral("2000") : QStringLiteral("1000");
        ProjektFelder f = felder();
        f.titel = QStringLiteral("meins");
        // A new item filed under no category (this table has none).
        if (neu)
            f.kategorie = {};
        const DokuZeilen dokumente{DokuZeile::NeueNotiz(QStringLiteral("neu"), QString(), QStringLiteral("d2"), id)};
        // Both stores run the same way; only the second passes ungewiss, the state the first would
        // have left.
        const auto speichere = [&](const ProjektSpeicher::Stand *ungewiss) {
            if (neu)
                return ProjektSpeicher::SpeichereNeu(Db(), ProjektSpeicher::AusFeldern(f, id, jetzt()), dokumente, {},
                                                     ungewiss);
            ProjektSpeicher::Eigenes e = eigenes(geladen.projekt, f);
            e.dokumente = DokuSpeicher::Eigene(dokumente, {}, geladen.dokumente);
            return ProjektSpeicher::SpeichereAenderung(Db(), id, e, geladen, ungewiss);
        };
        // The earlier store: what it would have left, and whether it did.
        ProjektSpeicher::Speicherung erste = speichere(nullptr);
        QCOMPARE(erste.ergebnis, ProjektSpeicher::Aenderung::Gespeichert);
        const ProjektSpeicher::Stand ungewiss = erste.stand;
        // For "did not", the test undoes by hand what the first store wrote: its documents, and
        // the new row or the changed title, as if it never reached the table.
        if (!durch) {
            QVERIFY(Db().exec(QStringLiteral("delete from Dokumente")));
            QVERIFY(neu ? Db().exec(QStringLiteral("delete from Projekte where ID = '2000'"))
                        : Db().exec(QStringLiteral("update Projekte set Titel = ? where ID = '1000'"), {felder().titel}));
        }
        QVERIFY(Db().commit());
        if (weiter)
            f.text = QStringLiteral("dazu");

        // This store runs with the same fields, and with text "dazu" when more was typed.
        const ProjektSpeicher::Speicherung s = speichere(&ungewiss);
        QVERIFY(Db().commit());
        QCOMPARE(s.ergebnis, ProjektSpeicher::Aenderung::Gespeichert);
        // The store reports schonGespeichert exactly when the table held what the earlier store
        // would have left.
        QCOMPARE(s.schonGespeichert, durch);
        // Once, never a second copy, with what the window holds.
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("ID = ?"), {id}), 1);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = 'd2'")), 1);
        QCOMPARE(roh(QStringLiteral("Titel"), id), QStringLiteral("meins"));
        // The text typed after the earlier store is written as well: f.text is either "dazu" or
        // the original text.
        QCOMPARE(roh(QStringLiteral("Textfeld"), id), f.text);
    }

    void fehlendeKategorie_data()
    {
        QTest::addColumn<QStringList>("kategorien");
        QTest::addColumn<int>("ebene");
        // The result is the first level, 1 to 5, whose category the table lacks, or 0 when all
        // exist; empty levels and Top, even on level 2, are not looked up, and "two gone" gives 3,
        // the lower of its levels.
        QTest::newRow("all there") << QStringList{"k1", "k2", "k3", "", ""} << 0;
        QTest::newRow("none chosen") << QStringList{"", "", "", "", ""} << 0;
        QTest::newRow("Top") << QStringList{"Top", "Top", "", "", ""} << 0;
        QTest::newRow("level 2 gone") << QStringList{"k1", "weg", "k3", "", ""} << 2;
        QTest::newRow("level 5 gone") << QStringList{"k1", "k2", "k3", "k4", "weg"} << 5;
        QTest::newRow("two gone") << QStringList{"k1", "k2", "weg", "", "auch weg"} << 3;
        QTest::newRow("the same twice") << QStringList{"k1", "k1", "", "", ""} << 0;
    }

    void fehlendeKategorie()
    {
        QFETCH(QStringList, kategorien);
        QFETCH(int, ebene);
        // Categories k1 to k4, each with the one before as third argument (k1 with Top) and its
        // number as level.
        for (int i = 1; i <= 4; ++i)
            QVERIFY(Kategorie(QStringLiteral("id%1").arg(i), QStringLiteral("k%1").arg(i),
                              i == 1 ? QStringLiteral("Top") : QStringLiteral("k%1").arg(i - 1), i,
                              QStringLiteral("K%1").arg(i)));
        Projekt p;
        for (int i = 0; i < 5; ++i)
            p.Kategorie[std::size_t(i)] = kategorien.value(i);
        QCOMPARE(ProjektSpeicher::FehlendeKategorie(Db(), p), std::optional<int>(ebene));
    }

    // The edit window taking in the item as stored now, field by field: the
    // window showed felder() (as loaded); the user changed one field (or
    // claimed the title before and shows it as loaded again: vorher), the
    // table another or the same. ueberEigene: the user was asked and keeps
    // their version. A claim of the user's stays in every case.
    void nimm_data()
    {
        QTest::addColumn<QString>("fenster");     // the field the user changed
        QTest::addColumn<bool>("vorher");         // the title claimed before
        QTest::addColumn<QString>("gespeichert"); // the field changed in the table
        QTest::addColumn<bool>("ueberEigene");
        QTest::addColumn<bool>("basisBleibt");    // the base of the user's field stays (the next store asks)
        // The fields after taking in the stored item; the creator and the
        // first two dates are never changed and stay as loaded.
        QTest::addColumn<QStringList>("kategorie"); // levels 1 and 2; the others stay empty
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("getestet");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        // n1n19 is the window's category pair after changing level 2.
        const QStringList n1n11{QStringLiteral("n1"), QStringLiteral("n11")};
        const QStringList n1n19{QStringLiteral("n1"), QStringLiteral("n19")};
        const QString datum = QStringLiteral("28.02.2010");
        const QString titel = QStringLiteral("Titel mit 'Apostroph'");
        const QString text = QStringLiteral("Zeile 1\nZeile 2; drop table Projekte");
        // Nothing changed anywhere: the fields stay as loaded and no base stays.
        QTest::newRow("nothing") << "" << false << "" << false << false << n1n11 << 2 << datum << titel << text;
        QTest::newRow("stored title") << "" << false << "titel" << false << false << n1n11 << 2 << datum << "seins"
                                      << text;
        QTest::newRow("stored date") << "" << false << "getestet" << false << false << n1n11 << 2 << "03.04.2011"
                                     << titel << text;
        QTest::newRow("window title, stored text")
            << "titel" << false << "text" << false << false << n1n11 << 2 << datum << "meins" << "seins";
        // Both changed the title: the window's value wins, and its base stays the loaded one so
        // the next store asks.
        QTest::newRow("window title, stored title")
            << "titel" << false << "titel" << false << true << n1n11 << 2 << datum << "meins" << text;
        // Keeping theirs: the same values, but the base becomes the stored row, so no question
        // follows.
        QTest::newRow("window title, stored title, keep mine")
            << "titel" << false << "titel" << true << false << n1n11 << 2 << datum << "meins" << text;
        // A change of only the letter case is still the user's title and clashes with the stored
        // one.
        QTest::newRow("window title letter case, stored title")
            << "titel gross" << false << "titel" << false << true << n1n11 << 2 << datum << "TITEL MIT 'APOSTROPH'"
            << text;
        // Stored as the user has it: the base moves, the claim stays.
        QTest::newRow("window and stored the same title")
            << "titel gleich" << false << "titel gleich" << false << false << n1n11 << 2 << datum << "gleich" << text;
        QTest::newRow("window and stored the same title, keep mine")
            << "titel gleich" << false << "titel gleich" << true << false << n1n11 << 2 << datum << "gleich" << text;
        // Claimed before, typed back to what the window showed then: still
        // the user's.
        QTest::newRow("title claimed before, stored title")
            << "" << true << "titel" << false << true << n1n11 << 2 << datum << titel << text;
        QTest::newRow("title claimed before, stored text")
            << "" << true << "text" << false << false << n1n11 << 2 << datum << titel << "seins";
        // The categories behave as one field: the window changed level 2, so its whole pair wins
        // over the stored level 1 and the base stays.
        QTest::newRow("window category 2, stored category 1")
            << "kategorie2" << false << "kategorie1" << false << true << n1n19 << 2 << datum << titel << text;
        // A stored change of another field, the type, is taken in alongside the window's
        // categories.
        QTest::newRow("window category 2, stored type")
            << "kategorie2" << false << "art" << false << false << n1n19 << 1 << datum << titel << text;
    }

    void nimm()
    {
        QFETCH(QString, fenster);
        QFETCH(bool, vorher);
        QFETCH(QString, gespeichert);
        QFETCH(bool, ueberEigene);
        QFETCH(bool, basisBleibt);
        QFETCH(QStringList, kategorie);
        QFETCH(int, art);
        QFETCH(QString, getestet);
        QFETCH(QString, titel);
        QFETCH(QString, text);
        using ProjektSpeicher::Feld;
        // wert: a title or text of the window's or the table's own.
        const auto aendere = [](ProjektFelder f, const QString &feld, const QString &wert) {
            if (feld == QLatin1String("titel"))
                f.titel = wert;
            else if (feld == QLatin1String("titel gleich"))
                f.titel = QStringLiteral("gleich");
            else if (feld == QLatin1String("titel gross"))
                f.titel = f.titel.toUpper();
            else if (feld == QLatin1String("text"))
                f.text = wert;
            else if (feld == QLatin1String("getestet"))
                f.getestet = QStringLiteral("03.04.2011");
            else if (feld == QLatin1String("kategorie1"))
                f.kategorie[0] = QStringLiteral("n9");
            else if (feld == QLatin1String("kategorie2"))
                f.kategorie[1] = QStringLiteral("n19");
            else if (feld == QLatin1String("art"))
                f.art = 1;
            return f;
        };
        const ProjektFelder geladen = felder();
        const ProjektFelder f = aendere(geladen, fenster, QStringLiteral("meins"));
        // vorher: the title was claimed before, though the window now shows the loaded title
        // again.
        const ProjektSpeicher::FeldListe ansprueche =
            vorher ? ProjektSpeicher::FeldListe{Feld::Titel} : ProjektSpeicher::FeldListe();
        // Both records get ID 1 and now as created time, so they can differ only in the changed
        // field.
        const Projekt alt = ProjektSpeicher::AusFeldern(geladen, QStringLiteral("1"), jetzt());
        const Projekt jetztGespeichert = ProjektSpeicher::AusFeldern(
            aendere(geladen, gespeichert, QStringLiteral("seins")), QStringLiteral("1"), jetzt());
        const ProjektSpeicher::Aufnahme a =
            ProjektSpeicher::Nimm(alt, geladen, ansprueche, f, jetztGespeichert, ueberEigene);
        // The user's field as the window has it, every other as stored.
        const std::array<QString, 5> kategorien{kategorie.at(0), kategorie.at(1), QString(), QString(), QString()};
        QCOMPARE(a.felder.kategorie, kategorien);
        QCOMPARE(a.felder.art, art);
        QCOMPARE(a.felder.ersteller, 4);
        QCOMPARE(a.felder.implementiert, QStringLiteral("01.03.2009"));
        QCOMPARE(a.felder.dokumentiert, QString());
        QCOMPARE(a.felder.getestet, getestet);
        QCOMPARE(a.felder.titel, titel);
        QCOMPARE(a.felder.text, text);
        // The user's fields are the earlier claims when given, else what differs from the loaded
        // fields; in the vorher rows the window differs in nothing.
        const ProjektSpeicher::FeldListe eigene = vorher ? ansprueche : ProjektSpeicher::Geaendert(geladen, f);
        QCOMPARE(a.eigene, eigene);
        // Every base is the stored value, but that of a user's field that
        // someone else changed otherwise, unless the user keeps theirs.
        Projekt basis = jetztGespeichert;
        if (basisBleibt) {
            for (const Feld feld : eigene)
                ProjektSpeicher::KopiereFeld(basis, alt, feld);
        }
        QVERIFY(ProjektSpeicher::GleicheZeile(a.basis, basis));
        // A store after it asks exactly when a base stayed.
        QCOMPARE(ProjektSpeicher::WieGezeigt({jetztGespeichert, {}}, {a.basis, {}}), !basisBleibt);
    }

    // What a store writes over the item as stored: the fields the user
    // changed and, where that writes a date, the date-order rule's fills on
    // the item as the store leaves it; a store that writes no date leaves
    // the stored dates as they are.
    void zuSchreiben_data()
    {
        QTest::addColumn<QStringList>("gespeichert"); // implemented, documented, tested as stored
        QTest::addColumn<QStringList>("eigene");      // the user's: "feld=wert"
        QTest::addColumn<QStringList>("geschrieben"); // implemented, documented, tested written ("-": not written)
        // Three days in rising order; c is the day of jetzt().
        const QString a = QStringLiteral("01.03.2009");
        const QString b = QStringLiteral("02.02.2026");
        const QString c = QStringLiteral("12.12.2026");
        // Tested typed with documented empty: documented takes the typed tested day, and the
        // stored implemented is not written.
        QTest::newRow("tested typed: documented filled")
            << QStringList{a, "", ""} << QStringList{"getestet=" + b} << QStringList{"-", b, b};
        QTest::newRow("tested typed: both filled")
            << QStringList{"", "", ""} << QStringList{"getestet=" + b} << QStringList{b, b, b};
        QTest::newRow("tested typed, documented stored")
            << QStringList{a, c, ""} << QStringList{"getestet=" + b} << QStringList{"-", "-", b};
        QTest::newRow("documented typed: implemented filled")
            << QStringList{"", "", c} << QStringList{"dokumentiert=" + b} << QStringList{b, b, "-"};
        QTest::newRow("documented emptied: takes tested")
            << QStringList{a, b, c} << QStringList{"dokumentiert="} << QStringList{"-", c, "-"};
        QTest::newRow("implemented emptied: takes documented")
            << QStringList{a, b, ""} << QStringList{"implementiert="} << QStringList{b, "-", "-"};
        // A store that writes no date leaves the empty implemented and documented unfilled, though
        // tested is stored.
        QTest::newRow("title typed, tested only stored")
            << QStringList{"", "", c} << QStringList{"titel=x"} << QStringList{"-", "-", "-"};
        // Implemented typed: documented, still empty, is filled from the stored tested c rather
        // than from the typed b.
        QTest::newRow("implemented typed, tested only stored")
            << QStringList{"", "", c} << QStringList{"implementiert=" + b} << QStringList{b, c, "-"};
        // Emptying implemented with documented empty fills both from tested, one after the other.
        QTest::newRow("implemented emptied, tested stored")
            << QStringList{a, "", c} << QStringList{"implementiert="} << QStringList{c, c, "-"};
        QTest::newRow("implemented emptied and title typed, tested stored")
            << QStringList{a, "", c} << QStringList{"implementiert=", "titel=x"} << QStringList{c, c, "-"};
        // A date typed as it is stored writes nothing.
        QTest::newRow("typed as stored") << QStringList{a, "", ""} << QStringList{"implementiert=" + a}
                                         << QStringList{"-", "-", "-"};
    }

    void zuSchreiben()
    {
        QFETCH(QStringList, gespeichert);
        QFETCH(QStringList, eigene);
        QFETCH(QStringList, geschrieben);
        using ProjektSpeicher::Feld;
        // The stored state: felder() with the three dates of the data row.
        ProjektFelder stand = felder();
        stand.implementiert = gespeichert.at(0);
        stand.dokumentiert = gespeichert.at(1);
        stand.getestet = gespeichert.at(2);
        ProjektSpeicher::Eigenes e;
        // The user's values start as the stored ones, so only the fields listed in eigene differ.
        e.werte = stand;
        for (const QString &paar : eigene) {
            const QString feld = paar.section(QLatin1Char('='), 0, 0);
            const QString wert = paar.section(QLatin1Char('='), 1);
            if (feld == QLatin1String("implementiert")) {
                e.werte.implementiert = wert;
                e.felder << Feld::Implementiert;
            } else if (feld == QLatin1String("dokumentiert")) {
                e.werte.dokumentiert = wert;
                e.felder << Feld::Dokumentiert;
            } else if (feld == QLatin1String("getestet")) {
                e.werte.getestet = wert;
                e.felder << Feld::Getestet;
            } else {
                // Any other key is taken as the title.
                e.werte.titel = wert;
                e.felder << Feld::Titel;
            }
        }
        const ProjektSpeicher::Schreiben s = ProjektSpeicher::ZuSchreiben(stand, e);
        const Feld stufen[3] = {Feld::Implementiert, Feld::Dokumentiert, Feld::Getestet};
        const QString werte[3] = {s.werte.implementiert, s.werte.dokumentiert, s.werte.getestet};
        for (int i = 0; i < 3; ++i) {
            const bool schreibt = geschrieben.at(i) != QLatin1String("-");
            // A date is among the written fields exactly when the row expects it written; its
            // value is then the expected one, else the stored one untouched.
            QCOMPARE(s.felder.contains(stufen[i]), schreibt);
            QCOMPARE(werte[i], schreibt ? geschrieben.at(i) : gespeichert.at(i));
        }
        QCOMPARE(s.felder.contains(Feld::Titel), e.felder.contains(Feld::Titel));
        // Nothing else is written: the count is the written dates plus the title when typed.
        QCOMPARE(s.felder.size(), int(std::count_if(geschrieben.cbegin(), geschrieben.cend(),
                                                    [](const QString &w) { return w != QLatin1String("-"); }))
                                      + int(e.felder.contains(Feld::Titel)));
    }

    void istGeaendert_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("geaendert");

        QTest::newRow("nothing") << "" << "" << false;
        QTest::newRow("category 1") << "kategorie1" << "n9" << true;
        QTest::newRow("category 2 emptied") << "kategorie2" << "" << true;
        QTest::newRow("type") << "art" << "1" << true;
        // 0 against the stored creator 3.
        QTest::newRow("creator") << "ersteller" << "0" << true;
        QTest::newRow("title letter case") << "titel" << "TITEL" << true;
        QTest::newRow("text letter case") << "text" << "TEXT" << true;
        // Dates are compared as the text the window shows: "1.3.2009" is the same day in another
        // form and counts as changed, "01.03.2009" does not.
        QTest::newRow("date in another form") << "implementiert" << "1.3.2009" << true;
        QTest::newRow("date the same day") << "implementiert" << "01.03.2009" << false;
        QTest::newRow("empty date set") << "dokumentiert" << "02.03.2009" << true;
        QTest::newRow("date emptied") << "getestet" << "" << true;
    }

    void istGeaendert()
    {
        QFETCH(QString, feld);
        QFETCH(QString, wert);
        QFETCH(bool, geaendert);
        // A stored row whose dates carry times of day; comparing its shown fields must not count
        // them.
        Projekt gespeichert;
        gespeichert.Kategorie = {QStringLiteral("n1"), QStringLiteral("n2"), QString(), QString(), QString()};
        gespeichert.Art = 2;
        gespeichert.Ersteller = 3;
        gespeichert.Implementiert = Clock::naive(QDate(2009, 3, 1), QTime(8, 0));
        gespeichert.Dokumentiert = DBWerte::emptyDate();
        gespeichert.Getestet = Clock::naive(QDate(2009, 3, 2), QTime(9, 0));
        gespeichert.Titel = QStringLiteral("Titel");
        gespeichert.Textfeld = QStringLiteral("Text");
        ProjektFelder f = ProjektFelder::aus(gespeichert);
        if (feld == QLatin1String("kategorie1"))
            f.kategorie[0] = wert;
        else if (feld == QLatin1String("kategorie2"))
            f.kategorie[1] = wert;
        else if (feld == QLatin1String("art"))
            f.art = wert.toInt();
        else if (feld == QLatin1String("ersteller"))
            f.ersteller = wert.toInt();
        else if (feld == QLatin1String("titel"))
            f.titel = wert;
        else if (feld == QLatin1String("text"))
            f.text = wert;
        else if (feld == QLatin1String("implementiert"))
            f.implementiert = wert;
        else if (feld == QLatin1String("dokumentiert"))
            f.dokumentiert = wert;
        else if (feld == QLatin1String("getestet"))
            f.getestet = wert;
        QCOMPARE(ProjektSpeicher::IstGeaendert(ProjektFelder::aus(gespeichert), f), geaendert);
    }

    void datumsregelImFormat()
    {
        // The stored day is compared in the format preferred now.
        Projekt p;
        p.Implementiert = Clock::naive(QDate(2009, 3, 1), QTime(8, 0));
        p.Dokumentiert = Clock::naive(QDate(1700, 5, 5));
        // With format 2 set, the stored 1 March 2009 shows as "03/01/2009", so that text is no
        // change and the dotted form is one.
        GlobaleDaten::VorEin->SetDatumFormat(2);
        ProjektFelder f = ProjektFelder::aus(p);
        f.implementiert = QStringLiteral("03/01/2009");
        f.dokumentiert = QString();
        QVERIFY(!ProjektSpeicher::IstGeaendert(ProjektFelder::aus(p), f));
        f.implementiert = QStringLiteral("01.03.2009");
        QVERIFY(ProjektSpeicher::IstGeaendert(ProjektFelder::aus(p), f));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestProjektSpeicher)
#include "tst_projektspeicher.moc"
