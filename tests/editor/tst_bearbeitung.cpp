#include "editor/Bearbeitung.h"

#include <QtTest>

// What the edit window keeps of its item besides its controls: the bases
// and the user's claims, through loads, take-ins and stores. Item 1 is
// loaded with the title "Titel" and notice d1 "Doku" / "Text".
class TestBearbeitung : public QObject
{
    Q_OBJECT

private:
    static ProjektSpeicher::Stand geladen()
    {
        ProjektSpeicher::Stand s;
        s.projekt.ID = QStringLiteral("1");
        s.projekt.Art = 1;
        s.projekt.Ersteller = 1;
        s.projekt.Titel = QStringLiteral("Titel");
        s.projekt.Textfeld = QStringLiteral("Text von Titel");
        s.dokumente << DokuZeile::NeueNotiz(QStringLiteral("Doku"), QStringLiteral("Text"), QStringLiteral("d1"),
                                            QStringLiteral("1"));
        s.dokumente.first().geaendert = false;
        return s;
    }

private Q_SLOTS:
    // A sequence of steps on one window: "tippe titel=X" (the user types
    // the title), "tippe doku=X" (the title of d1 in the list), "speichert
    // titel=X" / "speichert doku=X" / "speichert dokutext=X" (the table
    // gets it, from whoever), then a take-in of the table as it is:
    // "auffrischen" (a refresh), "behalten" (Keep Mine, or a store that
    // failed after it), "gespeichert" (a store wrote the user's change),
    // "dokumente" (a store wrote the documents alone), "lade" (Take Stored).
    // Afterwards: what the window shows, what the user claims (the fields,
    // then "ID=columns" of the documents) and whether a store would ask.
    void folge_data()
    {
        QTest::addColumn<QStringList>("schritte");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("dokument"); // d1 as "title/text"
        QTest::addColumn<QStringList>("eigene");
        QTest::addColumn<bool>("fragt");
        QTest::newRow("title stored as typed, refresh, another stored")
            << QStringList{"tippe titel=Mein", "speichert titel=Mein", "auffrischen", "speichert titel=Seins"}
            << "Mein" << "Doku/Text" << QStringList{"titel"} << true;
        QTest::newRow("the same, Keep Mine")
            << QStringList{"tippe titel=Mein", "speichert titel=Mein", "auffrischen", "speichert titel=Seins",
                           "behalten"}
            << "Mein" << "Doku/Text" << QStringList{"titel"} << false;
        QTest::newRow("title stored as typed, Keep Mine, another stored, refresh")
            << QStringList{"tippe titel=Mein", "speichert titel=Mein", "behalten", "speichert titel=Seins",
                           "auffrischen"}
            << "Mein" << "Doku/Text" << QStringList{"titel"} << true;
        QTest::newRow("typed back after the refresh")
            << QStringList{"tippe titel=Mein", "speichert titel=Mein", "auffrischen", "tippe titel=Titel"}
            << "Titel" << "Doku/Text" << QStringList{"titel"} << false;
        QTest::newRow("written: the claim ends")
            << QStringList{"tippe titel=Mein", "speichert titel=Mein", "gespeichert", "speichert titel=Seins",
                           "auffrischen"}
            << "Seins" << "Doku/Text" << QStringList() << false;
        QTest::newRow("Take Stored: the claim ends")
            << QStringList{"tippe titel=Mein", "speichert titel=Seins", "lade"} << "Seins" << "Doku/Text"
            << QStringList() << false;
        QTest::newRow("document title stored as typed, refresh, another stored, Keep Mine")
            << QStringList{"tippe doku=Meine", "speichert doku=Meine", "auffrischen", "speichert doku=Seine",
                           "behalten"}
            << "Titel" << "Meine/Text" << QStringList{"d1=titel"} << false;
        QTest::newRow("document title vs its text")
            << QStringList{"tippe doku=Meine", "speichert dokutext=Sein Text"} << "Titel" << "Meine/Text"
            << QStringList{"d1=titel"} << true;
        QTest::newRow("document title vs its text, Keep Mine")
            << QStringList{"tippe doku=Meine", "speichert dokutext=Sein Text", "behalten"} << "Titel"
            << "Meine/Sein Text" << QStringList{"d1=titel"} << false;
        QTest::newRow("documents written alone: the fields stay claimed")
            << QStringList{"tippe titel=Mein", "tippe doku=Meine", "speichert doku=Meine", "dokumente",
                           "speichert doku=Seine",
                           "speichert titel=Seins", "auffrischen"}
            << "Mein" << "Seine/Text" << QStringList{"titel"} << true;
    }

    void folge()
    {
        QFETCH(QStringList, schritte);
        QFETCH(QString, titel);
        QFETCH(QString, dokument);
        QFETCH(QStringList, eigene);
        QFETCH(bool, fragt);
        ProjektSpeicher::Stand tabelle = geladen();
        ProjektFelder fenster = ProjektFelder::aus(tabelle.projekt);
        DokuZeilen liste = tabelle.dokumente;
        Bearbeitung b;
        b.Lade(tabelle, fenster);
        using A = Bearbeitung::Anlass;
        const QMap<QString, A> anlaesse{{QStringLiteral("auffrischen"), A::Auffrischen},
                                        {QStringLiteral("behalten"), A::Behalten},
                                        {QStringLiteral("gespeichert"), A::Gespeichert},
                                        {QStringLiteral("dokumente"), A::DokumenteGespeichert}};
        for (const QString &schritt : std::as_const(schritte)) {
            const QString was = schritt.section(QLatin1Char(' '), 1).section(QLatin1Char('='), 0, 0);
            const QString wert = schritt.section(QLatin1Char('='), 1);
            if (schritt.startsWith(QLatin1String("tippe titel"))) {
                fenster.titel = wert;
            } else if (schritt.startsWith(QLatin1String("tippe doku"))) {
                liste[0].titel = wert;
                liste[0].geaendert = true;
            } else if (schritt.startsWith(QLatin1String("speichert"))) {
                if (was == QLatin1String("titel"))
                    tabelle.projekt.Titel = wert;
                else if (was == QLatin1String("doku"))
                    tabelle.dokumente[0].titel = wert;
                else
                    tabelle.dokumente[0].text = wert;
            } else if (schritt == QLatin1String("lade")) {
                fenster = ProjektFelder::aus(tabelle.projekt);
                liste = tabelle.dokumente;
                b.Lade(tabelle, fenster);
            } else {
                QVERIFY2(anlaesse.contains(schritt), qPrintable(schritt));
                const Bearbeitung::Aufnahme a = b.Nimm(tabelle, fenster, liste, {}, anlaesse.value(schritt));
                fenster = a.felder;
                liste = a.dokumente;
                b.Angezeigt(fenster);
            }
        }
        QCOMPARE(fenster.titel, titel);
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste.first().titel + QLatin1Char('/') + liste.first().text, dokument);
        const ProjektSpeicher::Eigenes e = b.Eigene(fenster, liste, {});
        QStringList eigen;
        if (e.felder.contains(ProjektSpeicher::Feld::Titel))
            eigen << QStringLiteral("titel");
        QCOMPARE(e.felder.size(), eigen.size());
        for (auto it = e.dokumente.spalten.cbegin(); it != e.dokumente.spalten.cend(); ++it)
            eigen << it.key() + (it.value() == DokuSpalten(DokuSpalte::Titel) ? QStringLiteral("=titel")
                                                                             : QStringLiteral("=other"));
        QCOMPARE(eigen, eigene);
        // What a store would write: the window's values of what the user
        // claims.
        if (!e.felder.isEmpty())
            QCOMPARE(e.werte.titel, titel);
        QCOMPARE(e.dokumente.zeilen.size(), e.dokumente.spalten.size());
        QCOMPARE(!ProjektSpeicher::WieGezeigt(tabelle, b.Basis()), fragt);
    }
};

QTEST_GUILESS_MAIN(TestBearbeitung)
#include "tst_bearbeitung.moc"
