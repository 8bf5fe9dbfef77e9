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
    QTemporaryDir m_dir;

    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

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

    static QString roh(const QString &spalte, const QString &id)
    {
        return Wert(QStringLiteral("select %1 from Projekte where ID = ?").arg(spalte), {id}).toString();
    }

    // Changes the item's row as it is stored now, the way the edit window
    // does after loading it.
    static ProjektSpeicher::Aenderung aendere(const Projekt &p)
    {
        ProjektSpeicher::Stand geladen;
        ProjektSpeicher::LeseStand(Db(), p.ID, geladen);
        ProjektSpeicher::Stand gespeichert;
        return ProjektSpeicher::Aendere(Db(), p, geladen, gespeichert);
    }

private Q_SLOTS:
    void init()
    {
        const QString fehler = Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        Clock::setNow(jetzt());
    }

    void cleanup()
    {
        GlobaleDaten::Zuruecksetzen();
        Clock::setNow(QDateTime());
    }

    void einfuegenUndLaden()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-3));
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        QVERIFY(Db().commit());

        const ProjektSpeicher::Geladen g = ProjektSpeicher::Lade(Db(), QStringLiteral("1000"));
        QCOMPARE(g.status, ProjektSpeicher::Status::Gefunden);
        QCOMPARE(g.anzahl, 1);
        QCOMPARE(g.projekt.Erstellt, jetzt().addDays(-3));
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
        QVERIFY(!ProjektSpeicher::IstGeaendert(ProjektFelder::aus(g.projekt), felder()));
        // The stored dates carry the time of storing.
        QCOMPARE(g.projekt.Implementiert, Clock::naive(QDate(2009, 3, 1), jetzt().time()));
    }

    void ladenOhneZeile()
    {
        QCOMPARE(ProjektSpeicher::Lade(Db(), QStringLiteral("42")).status, ProjektSpeicher::Status::Fehlt);
        QCOMPARE(ProjektSpeicher::Lade(Db(), QString()).status, ProjektSpeicher::Status::Fehlt);
        QVERIFY(Db().exec(QStringLiteral("drop table Projekte")));
        QCOMPARE(ProjektSpeicher::Lade(Db(), QStringLiteral("42")).status, ProjektSpeicher::Status::Fehler);
    }

    void aendernLaesstIDundErstellt()
    {
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1000"), jetzt().addDays(-400))));
        QVERIFY(ProjektSpeicher::Einfuegen(
            Db(), ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1001"), jetzt().addDays(-400))));
        QVERIFY(Db().commit());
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
        QCOMPARE(aendere(neu), ProjektSpeicher::Aenderung::Gespeichert);
        QVERIFY(Db().commit());

        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 2);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("ID = ?"), {QStringLiteral("1000")}), 1);
        QCOMPARE(roh(QStringLiteral("Erstellt"), QStringLiteral("1000")), erstelltVorher);
        QCOMPARE(roh(QStringLiteral("Kategorie1"), QStringLiteral("1000")), QStringLiteral("n2"));
        QCOMPARE(roh(QStringLiteral("Kategorie2"), QStringLiteral("1000")), QString());
        QCOMPARE(roh(QStringLiteral("Kategorie5"), QStringLiteral("1000")), QStringLiteral("n5"));
        QCOMPARE(roh(QStringLiteral("Art"), QStringLiteral("1000")).toInt(), 1);
        QCOMPARE(roh(QStringLiteral("Ersteller"), QStringLiteral("1000")).toInt(), 1);
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), QStringLiteral("TITEL MIT 'APOSTROPH'"));
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), QStringLiteral("neu"));
        const Projekt gelesen = ProjektSpeicher::Lade(Db(), QStringLiteral("1000")).projekt;
        QVERIFY(DBWerte::isEmptyDate(gelesen.Implementiert));
        QCOMPARE(gelesen.Getestet.date(), QDate(2010, 2, 28));
        // The other row is untouched.
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1001")), felder().titel);
    }

    void aendernOhneZeile()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("77"), jetzt());
        QCOMPARE(aendere(p), ProjektSpeicher::Aenderung::Fehlt);
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
    }

    void aendernDoppelteID()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("5"), jetzt());
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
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
        QTest::newRow("title letter case")
            << "update Projekte set Titel = 'TITEL MIT ''APOSTROPH''' where ID = '1000'" << true;
        QTest::newRow("category") << "update Projekte set Kategorie3 = 'n3' where ID = '1000'" << true;
        QTest::newRow("creator") << "update Projekte set Ersteller = 1 where ID = '1000'" << true;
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
            QVERIFY(ZweiterNutzer::Sofort(Db(), [&sql](Database &db) { return db.exec(sql); }));
        }
        const QString titelVorher = roh(QStringLiteral("Titel"), QStringLiteral("1000"));

        ProjektFelder f = felder();
        f.text = QStringLiteral("meins");
        const Projekt meins = ProjektSpeicher::AusFeldern(f, QStringLiteral("1000"), jetzt());
        ProjektSpeicher::Stand gespeichert;
        const ProjektSpeicher::Aenderung ergebnis = ProjektSpeicher::Aendere(Db(), meins, geladen, gespeichert);
        QVERIFY(Db().commit());

        if (!konflikt) {
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Gespeichert);
            QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), QStringLiteral("meins"));
            return;
        }
        QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Konflikt);
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), felder().text);
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), titelVorher);
        // It hands back what is stored now; storing over that goes through.
        QCOMPARE(gespeichert.projekt.Titel, titelVorher);
        QVERIFY(!ProjektSpeicher::GleicheZeile(gespeichert.projekt, geladen.projekt)
                || !ProjektSpeicher::GleicheDokumente(gespeichert.dokumente, geladen.dokumente));
        ProjektSpeicher::Stand nochmal;
        QCOMPARE(ProjektSpeicher::Aendere(Db(), meins, gespeichert, nochmal), ProjektSpeicher::Aenderung::Gespeichert);
        QCOMPARE(roh(QStringLiteral("Textfeld"), QStringLiteral("1000")), QStringLiteral("meins"));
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

        const ProjektSpeicher::Stand seinStand = geladen;
        ZweiterNutzer zweiter(ZweiterNutzer::Wie(Db()), [seinStand](Database &db) {
            Projekt seins = seinStand.projekt;
            seins.Titel = QStringLiteral("seins");
            ProjektSpeicher::Stand jetzt;
            return ProjektSpeicher::Aendere(db, seins, seinStand, jetzt) == ProjektSpeicher::Aenderung::Gespeichert;
        });
        // A local file: the other user holds the write lock until the
        // program has given up waiting for it.
        if (!Db().isServer()) {
            zweiter.HalteFest();
            zweiter.SetzeWartezeit(Frist::Ms());
        }
        QVERIFY(zweiter.Beginne());

        Projekt meins = geladen.projekt;
        meins.Titel = QStringLiteral("meins");
        ProjektSpeicher::Stand gespeichert;
        ProjektSpeicher::Aenderung ergebnis;
        {
            Database::Work arbeit(Db());
            ergebnis = ProjektSpeicher::Aendere(Db(), meins, geladen, gespeichert);
            if (ergebnis == ProjektSpeicher::Aenderung::Gespeichert)
                QVERIFY(arbeit.commitAll());
        }
        const bool gesperrt = Db().isLocked();
        zweiter.Fertig();
        QVERIFY(zweiter.Ende());

        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1000")), QStringLiteral("seins"));
        if (Db().isServer()) {
            QVERIFY(zweiter.SperreGesehen());
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Konflikt);
            QCOMPARE(gespeichert.projekt.Titel, QStringLiteral("seins"));
        } else {
            QCOMPARE(ergebnis, ProjektSpeicher::Aenderung::Fehler);
            QVERIFY(gesperrt);
        }
    }

    // The edit window's whole store: the row and the documents in one unit
    // with the categories checked again, committed, or nothing of it. The
    // other user's change comes after the window loaded item 1000.
    void speichern_data()
    {
        QTest::addColumn<QString>("art");    // "neu", "aenderung", "dokumente"
        QTest::addColumn<QString>("anderes"); // the other user's statement
        QTest::addColumn<int>("ergebnis");   // ProjektSpeicher::Aenderung
        using A = ProjektSpeicher::Aenderung;
        QTest::newRow("insert") << "neu" << "" << int(A::Gespeichert);
        QTest::newRow("insert, ID taken") << "neu 1000" << "" << int(A::Fehler);
        QTest::newRow("insert, category deleted")
            << "neu" << "delete from Kategorien where Nummer = 'k2'" << int(A::KategorieFehlt);
        QTest::newRow("change") << "aenderung" << "" << int(A::Gespeichert);
        QTest::newRow("change, item deleted") << "aenderung" << "delete from Projekte" << int(A::Fehlt);
        QTest::newRow("change, item changed")
            << "aenderung" << "update Projekte set Titel = 'seins'" << int(A::Konflikt);
        QTest::newRow("change, document changed")
            << "aenderung" << "update Dokumente set Titel = 'seins'" << int(A::Konflikt);
        QTest::newRow("change, category deleted")
            << "aenderung" << "delete from Kategorien where Nummer = 'k2'" << int(A::KategorieFehlt);
        QTest::newRow("documents") << "dokumente" << "" << int(A::Gespeichert);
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
        QVERIFY(Kategorie(QStringLiteral("c1"), QStringLiteral("k1"), QStringLiteral("Top"), 1, QStringLiteral("K1")));
        QVERIFY(Kategorie(QStringLiteral("c2"), QStringLiteral("k2"), QStringLiteral("k1"), 2, QStringLiteral("K2")));
        ProjektFelder f = felder();
        f.kategorie = {QStringLiteral("k1"), QStringLiteral("k2"), QString(), QString(), QString()};
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), ProjektSpeicher::AusFeldern(f, QStringLiteral("1000"), jetzt())));
        QVERIFY(DokuSpeicher::Schreibe(Db(),
                                       {DokuZeile::NeueNotiz(QStringLiteral("alt"), QString(), QStringLiteral("d1"),
                                                             QStringLiteral("1000"))},
                                       {}));
        QVERIFY(Db().commit());
        ProjektSpeicher::Stand geladen;
        QCOMPARE(ProjektSpeicher::LeseStand(Db(), QStringLiteral("1000"), geladen), ProjektSpeicher::Status::Gefunden);
        if (!anderes.isEmpty())
            QVERIFY(ZweiterNutzer::Sofort(Db(), [&anderes](Database &db) { return db.exec(anderes); }));

        const QString id = art == QLatin1String("neu") ? QStringLiteral("2000") : QStringLiteral("1000");
        f.titel = QStringLiteral("meins");
        const Projekt p = ProjektSpeicher::AusFeldern(f, art == QLatin1String("neu 1000") ? QStringLiteral("1000") : id,
                                                      jetzt());
        const DokuZeilen dokumente{
            DokuZeile::NeueNotiz(QStringLiteral("neu"), QString(), QStringLiteral("d2"), p.ID)};
        const QStringList loesch{QStringLiteral("d1")};
        ProjektSpeicher::Speicherung s;
        if (art.startsWith(QLatin1String("neu")))
            s = ProjektSpeicher::SpeichereNeu(Db(), p, dokumente, loesch);
        else if (art == QLatin1String("aenderung"))
            s = ProjektSpeicher::SpeichereAenderung(Db(), p, dokumente, loesch, geladen);
        else
            s = ProjektSpeicher::SpeichereDokumente(Db(), p.ID, dokumente, loesch, geladen);
        QCOMPARE(int(s.ergebnis), ergebnis);
        QVERIFY(Db().commit());

        const bool zeile = ergebnis == int(A::Gespeichert) && art != QLatin1String("dokumente");
        const bool geschrieben = ergebnis == int(A::Gespeichert);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("Titel = ?"), {QStringLiteral("meins")}),
                 zeile ? 1 : 0);
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = 'd2'")), geschrieben ? 1 : 0);
        if (art != QLatin1String("neu"))
            QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("ID = 'd1'")), geschrieben ? 0 : 1);
        if (ergebnis == int(A::Konflikt)) {
            // What is stored now, for the question and a store over it.
            QVERIFY(!ProjektSpeicher::GleicheZeile(s.stand.projekt, geladen.projekt)
                    || !ProjektSpeicher::GleicheDokumente(s.stand.dokumente, geladen.dokumente));
        } else if (geschrieben) {
            // The item as this store left it: the window's new loaded state.
            ProjektSpeicher::Stand jetzt;
            QCOMPARE(ProjektSpeicher::LeseStand(Db(), id, jetzt), ProjektSpeicher::Status::Gefunden);
            QVERIFY(ProjektSpeicher::GleicheZeile(s.stand.projekt, jetzt.projekt));
            QVERIFY(ProjektSpeicher::GleicheDokumente(s.stand.dokumente, jetzt.dokumente));
        }
    }

    void fehlendeKategorie_data()
    {
        QTest::addColumn<QStringList>("kategorien");
        QTest::addColumn<int>("ebene");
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
        for (int i = 1; i <= 4; ++i)
            QVERIFY(Kategorie(QStringLiteral("id%1").arg(i), QStringLiteral("k%1").arg(i),
                              i == 1 ? QStringLiteral("Top") : QStringLiteral("k%1").arg(i - 1), i,
                              QStringLiteral("K%1").arg(i)));
        Projekt p;
        for (int i = 0; i < 5; ++i)
            p.Kategorie[std::size_t(i)] = kategorien.value(i);
        QCOMPARE(ProjektSpeicher::FehlendeKategorie(Db(), p), std::optional<int>(ebene));
    }

    // The edit window's fields taking in the item as stored now, field by
    // field: the window loaded felder(); the user changed one field, the
    // table another or the same.
    void uebernommen_data()
    {
        QTest::addColumn<QString>("fenster");     // the field the user changed
        QTest::addColumn<QString>("gespeichert"); // the field changed in the table
        QTest::addColumn<bool>("ueberschneidung");
        // The fields after taking in the stored item; the creator and the
        // first two dates are never changed and stay as loaded.
        QTest::addColumn<QStringList>("kategorie"); // levels 1 and 2; the others stay empty
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("getestet");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        const QStringList n1n11{QStringLiteral("n1"), QStringLiteral("n11")};
        const QStringList n1n19{QStringLiteral("n1"), QStringLiteral("n19")};
        const QString datum = QStringLiteral("28.02.2010");
        const QString titel = QStringLiteral("Titel mit 'Apostroph'");
        const QString text = QStringLiteral("Zeile 1\nZeile 2; drop table Projekte");
        QTest::newRow("nothing") << "" << "" << false << n1n11 << 2 << datum << titel << text;
        QTest::newRow("stored title") << "" << "titel" << false << n1n11 << 2 << datum << "seins" << text;
        QTest::newRow("stored date") << "" << "getestet" << false << n1n11 << 2 << "03.04.2011" << titel << text;
        QTest::newRow("window title, stored text")
            << "titel" << "text" << false << n1n11 << 2 << datum << "meins" << "seins";
        QTest::newRow("window title, stored title")
            << "titel" << "titel" << true << n1n11 << 2 << datum << "meins" << text;
        QTest::newRow("window title letter case, stored title")
            << "titel gross" << "titel" << true << n1n11 << 2 << datum << "TITEL MIT 'APOSTROPH'" << text;
        QTest::newRow("window and stored the same title")
            << "titel gleich" << "titel gleich" << false << n1n11 << 2 << datum << "gleich" << text;
        QTest::newRow("window category 2, stored category 1")
            << "kategorie2" << "kategorie1" << true << n1n19 << 2 << datum << titel << text;
        QTest::newRow("window category 2, stored type")
            << "kategorie2" << "art" << false << n1n19 << 1 << datum << titel << text;
    }

    void uebernommen()
    {
        QFETCH(QString, fenster);
        QFETCH(QString, gespeichert);
        QFETCH(bool, ueberschneidung);
        QFETCH(QStringList, kategorie);
        QFETCH(int, art);
        QFETCH(QString, getestet);
        QFETCH(QString, titel);
        QFETCH(QString, text);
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
        const Projekt vorher = ProjektSpeicher::AusFeldern(geladen, QStringLiteral("1"), jetzt());
        const Projekt nachher = ProjektSpeicher::AusFeldern(aendere(geladen, gespeichert, QStringLiteral("seins")),
                                                            QStringLiteral("1"), jetzt());
        const ProjektSpeicher::Uebernahme u = ProjektSpeicher::Uebernommen(geladen, f, vorher, nachher);
        QCOMPARE(u.ueberschneidung, ueberschneidung);
        // The user's field as the window has it, every other as stored.
        const std::array<QString, 5> kategorien{kategorie.at(0), kategorie.at(1), QString(), QString(), QString()};
        QCOMPARE(u.felder.kategorie, kategorien);
        QCOMPARE(u.felder.art, art);
        QCOMPARE(u.felder.ersteller, 4);
        QCOMPARE(u.felder.implementiert, QStringLiteral("01.03.2009"));
        QCOMPARE(u.felder.dokumentiert, QString());
        QCOMPARE(u.felder.getestet, getestet);
        QCOMPARE(u.felder.titel, titel);
        QCOMPARE(u.felder.text, text);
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
        QTest::newRow("creator") << "ersteller" << "0" << true;
        QTest::newRow("title letter case") << "titel" << "TITEL" << true;
        QTest::newRow("text letter case") << "text" << "TEXT" << true;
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
        GlobaleDaten::VorEin->SetDatumFormat(2);
        ProjektFelder f = ProjektFelder::aus(p);
        f.implementiert = QStringLiteral("03/01/2009");
        f.dokumentiert = QString();
        QVERIFY(!ProjektSpeicher::IstGeaendert(ProjektFelder::aus(p), f));
        f.implementiert = QStringLiteral("01.03.2009");
        QVERIFY(ProjektSpeicher::IstGeaendert(ProjektFelder::aus(p), f));
    }
};

QTEST_GUILESS_MAIN(TestProjektSpeicher)
#include "tst_projektspeicher.moc"
