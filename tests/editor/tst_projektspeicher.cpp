#include "EditorTestDb.h"
#include "editor/ProjektSpeicher.h"
#include "util/Clock.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTestDb;

// Reading, inserting and changing an item row, on a local file and (as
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
        QVERIFY(Database::isEmptyDate(g.projekt.Dokumentiert));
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
        QVERIFY(!ProjektSpeicher::IstGeaendert(g.projekt, felder()));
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
        QCOMPARE(ProjektSpeicher::Aendere(Db(), neu), ProjektSpeicher::Aenderung::Gespeichert);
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
        QVERIFY(Database::isEmptyDate(gelesen.Implementiert));
        QCOMPARE(gelesen.Getestet.date(), QDate(2010, 2, 28));
        // The other row is untouched.
        QCOMPARE(roh(QStringLiteral("Titel"), QStringLiteral("1001")), felder().titel);
    }

    void aendernOhneZeile()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("77"), jetzt());
        QCOMPARE(ProjektSpeicher::Aendere(Db(), p), ProjektSpeicher::Aenderung::Fehlt);
        QCOMPARE(Anzahl(QStringLiteral("Projekte")), 0);
    }

    void aendernDoppelteID()
    {
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("5"), jetzt());
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        QVERIFY(ProjektSpeicher::Einfuegen(Db(), p));
        Projekt anders = p;
        anders.Titel = QStringLiteral("anders");
        QCOMPARE(ProjektSpeicher::Aendere(Db(), anders), ProjektSpeicher::Aenderung::Fehler);
        QCOMPARE(Anzahl(QStringLiteral("Projekte"), QStringLiteral("Titel = ?"), {QStringLiteral("anders")}), 0);
    }

    void fehlerWerdenGemeldet()
    {
        QVERIFY(Db().exec(QStringLiteral("drop table Projekte")));
        QVERIFY(Db().commit());
        const Projekt p = ProjektSpeicher::AusFeldern(felder(), QStringLiteral("1"), jetzt());
        QVERIFY(!ProjektSpeicher::Einfuegen(Db(), p));
        Db().clearError();
        QCOMPARE(ProjektSpeicher::Aendere(Db(), p), ProjektSpeicher::Aenderung::Fehler);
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
        gespeichert.Dokumentiert = Database::emptyDate();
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
        QCOMPARE(ProjektSpeicher::IstGeaendert(gespeichert, f), geaendert);
    }

    void datumsregelImFormat()
    {
        // The stored day is compared in the format preferred now.
        const QDateTime tag = Clock::naive(QDate(2009, 3, 1), QTime(8, 0));
        GlobaleDaten::VorEin->SetDatumFormat(2);
        QVERIFY(!ProjektSpeicher::IstGeaendertDatum(tag, QStringLiteral("03/01/2009")));
        QVERIFY(ProjektSpeicher::IstGeaendertDatum(tag, QStringLiteral("01.03.2009")));
        QVERIFY(!ProjektSpeicher::IstGeaendertDatum(Clock::naive(QDate(1700, 5, 5)), QString()));
    }
};

QTEST_GUILESS_MAIN(TestProjektSpeicher)
#include "tst_projektspeicher.moc"
