/*
 * Checks ListenFilter::passt, which keeps an item only when every part of the filter that is set
 * agrees: the Art, the creator, one status per date (all, open or done) and the category text of
 * each level. A table of filters and items drives passt. Further tests tie the creator pop-up's
 * tags to the filter, read an item with an unreadable date from a database row, and cover the date
 * helper IsAusgebenDatumFix and the mapping from a pop-up index to a status.
 */
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Projekt.h"
#include "core/Voreinstellungen.h"
#include "util/Clock.h"
#include "util/Hilfsroutinen.h"
#include "util/ListenFilter.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

// Needed so that QTest::addColumn and QFETCH can carry these types through QVariant.
Q_DECLARE_METATYPE(ListenFilter)
Q_DECLARE_METATYPE(Projekt)

class TestListenFilter : public QObject
{
    Q_OBJECT

private:
    // Builds the date-time for a day through Clock::naive, the way the items' dates are held.
    static QDateTime tag(int y, int m, int d) { return Clock::naive(QDate(y, m, d)); }

    // An item that every filter of the table below keeps.
    static Projekt item()
    {
        Projekt p;
        p.ID = QStringLiteral("3700000000");
        p.Art = 2;
        p.Ersteller = 4;
        p.Erstellt = tag(2010, 1, 1);
        p.Implementiert = tag(2010, 5, 4);
        p.Dokumentiert = DBWerte::emptyDate();
        p.Getestet = DBWerte::emptyDate();
        p.Kategorie = {QStringLiteral("11"), QStringLiteral("abc"), QStringLiteral("Top"), QString(), QString()};
        return p;
    }

private Q_SLOTS:
    void passt_data()
    {
        using S = ListenFilter::Stufe;
        QTest::addColumn<ListenFilter>("filter");
        QTest::addColumn<Projekt>("projekt");
        QTest::addColumn<bool>("behalten");

        const Projekt p = item();
        ListenFilter f;
        // A default filter sets nothing and so keeps any item, even a default-constructed one.
        QTest::newRow("no filter") << f << p << true;
        QTest::newRow("no filter, bare item") << f << Projekt() << true;

        f = ListenFilter();
        f.art = 2;
        QTest::newRow("Function keeps Art 2") << f << p << true;
        Projekt q = p;
        q.Art = 1;
        QTest::newRow("Function drops Art 1") << f << q << false;
        q.Art = 0;
        QTest::newRow("Function drops Art 0") << f << q << false;

        f = ListenFilter();
        // The creator filter value is one below the stored Ersteller: 3 keeps an item whose
        // Ersteller is 4 and drops one whose Ersteller is 3.
        f.ersteller = 3;
        QTest::newRow("creator 3 keeps Ersteller 4") << f << p << true;
        q = p;
        q.Ersteller = 3;
        QTest::newRow("creator 3 drops Ersteller 3") << f << q << false;

        f = ListenFilter();
        // stufe[0] judges Implementiert, which item() sets to 2010-05-04, so Open drops the item.
        f.stufe[0] = S::Offen;
        QTest::newRow("Open drops a set date") << f << p << false;
        // stufe[1] judges Dokumentiert, which item() sets to DBWerte::emptyDate; the rows show
        // that this empty date, a missing date and any year before 1715 count as open, while
        // 1716-01-01 counts as set.
        f.stufe = {S::Alle, S::Offen, S::Alle};
        QTest::newRow("Open keeps 1715-01-01") << f << p << true;
        q = p;
        q.Dokumentiert = QDateTime();
        QTest::newRow("Open keeps a missing date") << f << q << true;
        q.Dokumentiert = tag(1600, 3, 3);
        QTest::newRow("Open keeps a year before 1715") << f << q << true;
        q.Dokumentiert = tag(1716, 1, 1);
        QTest::newRow("Open drops 1716-01-01") << f << q << false;

        // Done is the reverse of Open: a set date is kept, while stufe[2] drops the item when
        // Getestet is empty or missing.
        f.stufe = {S::Erledigt, S::Alle, S::Alle};
        QTest::newRow("Done keeps a set date") << f << p << true;
        f.stufe = {S::Alle, S::Alle, S::Erledigt};
        QTest::newRow("Done drops 1715-01-01") << f << p << false;
        q = p;
        q.Getestet = QDateTime();
        QTest::newRow("Done drops a missing date") << f << q << false;

        f = ListenFilter();
        // Category text matches level by level without regard to letter case; a filter on the
        // fifth level, which the item leaves empty, drops the item.
        f.kategorie[1] = QStringLiteral("ABC");
        QTest::newRow("category ignores letter case") << f << p << true;
        f.kategorie[1] = QStringLiteral("abd");
        QTest::newRow("other category") << f << p << false;
        f.kategorie = {QString(), QString(), QString(), QString(), QStringLiteral("11")};
        QTest::newRow("category on an empty level") << f << p << false;

        f = ListenFilter();
        f.art = 1;
        f.ersteller = 3;
        f.stufe[0] = S::Erledigt;
        f.kategorie[0] = QStringLiteral("11");
        // The checks combine with AND: Art 1 alone fails, and once Art is 2 every part passes,
        // including creator 3 against Ersteller 4 and Done against a set Implementiert.
        QTest::newRow("one failing filter is enough") << f << p << false;
        f.art = 2;
        QTest::newRow("all filters pass") << f << p << true;
    }

    void passt()
    {
        QFETCH(ListenFilter, filter);
        QFETCH(Projekt, projekt);
        QFETCH(bool, behalten);
        QCOMPARE(filter.passt(projekt), behalten);
    }

    void creatorGap()
    {
        // Names 1 and 3 set, 2 empty: the pop-up lists name 3 in its third
        // row, and choosing it keeps the items of creator 3.
        GlobaleDaten::Zuruecksetzen();
        // Creator names live in the global preferences, so a fresh Voreinstellungen is installed
        // after the globals are reset.
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
        GlobaleDaten::VorEin->SetErstellerText(3, QStringLiteral("Carl"));
        const PopupZeilen zeilen = Hilfsroutinen::ErstellerZeilen(false);
        // Name 2 is empty and skipped, which leaves the empty row, Anna and Carl.
        QCOMPARE(zeilen.size(), 3);
        QCOMPARE(zeilen.at(2).text, QStringLiteral("Carl"));

        ListenFilter f;
        // The filter takes the row's tag, 3, not the row's position, so the gap in the names does
        // not shift the creator.
        f.ersteller = zeilen.at(2).tag.toInt();
        Projekt p = item();
        p.Ersteller = 4; // creator 3
        QVERIFY(f.passt(p));
        p.Ersteller = 3; // creator 2
        QVERIFY(!f.passt(p));
        // Reset again so that the names set here reach no later test.
        GlobaleDaten::Zuruecksetzen();
    }

    void unreadableDateFromTheDatabaseIsOpen()
    {
        // A record with only an Implementiert field whose text is not a date; Projekt::ausZeile
        // turns it into an item that Open keeps and Done drops, so the unreadable date counts as
        // not set.
        QSqlRecord r;
        QSqlField feld(QStringLiteral("Implementiert"), QMetaType(QMetaType::QString));
        feld.setValue(QStringLiteral("not a date"));
        r.append(feld);
        ListenFilter f;
        f.stufe[0] = ListenFilter::Stufe::Offen;
        QVERIFY(f.passt(Projekt::ausZeile(r)));
        f.stufe[0] = ListenFilter::Stufe::Erledigt;
        QVERIFY(!f.passt(Projekt::ausZeile(r)));
    }

    void datumFix_data()
    {
        QTest::addColumn<QDateTime>("datum");
        QTest::addColumn<bool>("behalten");
        // IsAusgebenDatumFix clears keep for a missing date and for DBWerte::emptyDate, and leaves
        // it alone for a real date such as 1716-01-01.
        QTest::newRow("missing") << QDateTime() << false;
        QTest::newRow("empty date") << DBWerte::emptyDate() << false;
        QTest::newRow("1716-01-01") << tag(1716, 1, 1) << true;
    }

    void datumFix()
    {
        QFETCH(QDateTime, datum);
        QFETCH(bool, behalten);
        bool keep = true;
        Hilfsroutinen::IsAusgebenDatumFix(keep, datum);
        QCOMPARE(keep, behalten);
        // It never sets keep.
        keep = false;
        Hilfsroutinen::IsAusgebenDatumFix(keep, datum);
        QVERIFY(!keep);
    }

    void stufeAusIndex()
    {
        QCOMPARE(ListenFilter::stufeAusIndex(0), ListenFilter::Stufe::Alle);
        QCOMPARE(ListenFilter::stufeAusIndex(1), ListenFilter::Stufe::Offen);
        QCOMPARE(ListenFilter::stufeAusIndex(2), ListenFilter::Stufe::Erledigt);
        // The index -1 falls back to Alle.
        QCOMPARE(ListenFilter::stufeAusIndex(-1), ListenFilter::Stufe::Alle);
    }
};

QTEST_GUILESS_MAIN(TestListenFilter)
#include "tst_listenfilter.moc"
