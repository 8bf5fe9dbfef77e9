// Counting a chart from the database (both engines): one read of the
// needed columns gives, for every stage, view and filter, the counts of a
// plain count per period written out below.
#include "projectlist/ProjektDaten.h"

#include "core/DBWerte.h"
#include "core/Projekt.h"
#include "graphs/GraphZaehlung.h"

Q_DECLARE_METATYPE(GraphStufe)
Q_DECLARE_METATYPE(ListenFilter)

using ProjektDaten::Eintrag;

namespace {

const QDate kHeute(2009, 3, 15);

QDateTime Datum(const Projekt &p, GraphStufe s)
{
    switch (s) {
    case GraphStufe::Erstellt:
        return p.Erstellt;
    case GraphStufe::Implementiert:
        return p.Implementiert;
    case GraphStufe::Dokumentiert:
        return p.Dokumentiert;
    case GraphStufe::Getestet:
        return p.Getestet;
    }
    return {};
}

// Per period, every item read again and tested; the empty periods before
// the first with an item left out.
QVector<int> Referenz(GraphStufe stufe, const ListenFilter &f, bool jaehrlich)
{
    QVector<QPair<QDate, QDate>> perioden;
    if (jaehrlich) {
        for (int j = kHeute.year() - 18; j <= kHeute.year(); ++j)
            perioden.append({QDate(j, 1, 1), QDate(j, 12, 31)});
    } else {
        const QDate start(kHeute.year() - 2, kHeute.month(), 1);
        for (int k = 0; k < 25; ++k)
            perioden.append({start.addMonths(k), start.addMonths(k + 1).addDays(-1)});
    }
    QVector<int> werte;
    for (const auto &periode : perioden) {
        int n = 0;
        QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select * from Projekte order by ID"));
        while (q.next()) {
            const Projekt p = Projekt::ausZeile(q);
            const QDateTime d = Datum(p, stufe);
            if (!ProjektDaten::Leer(d) && d.date() >= periode.first && d.date() <= periode.second
                && ProjektDaten::Behalte(p, f, int(stufe) - 1))
                ++n;
        }
        if (n > 0 || !werte.isEmpty())
            werte << n;
    }
    return werte;
}

// A row of values written as they stand, past the program's own checks; the
// columns after the given values empty texts.
bool RoheZeile(Database &db, QVariantList werte)
{
    const QStringList spalten = DBSchema::ProjekteSpalten();
    while (werte.size() < spalten.size())
        werte << QString();
    return db.insert(QStringLiteral("Projekte"), spalten, werte);
}

// The columns of a row of the counts, and a row for each stage in both
// views, without a filter.
void StufenZeilen()
{
    QTest::addColumn<GraphStufe>("stufe");
    QTest::addColumn<ListenFilter>("filter");
    QTest::addColumn<bool>("jaehrlich");
    const ListenFilter keiner;
    for (bool jaehrlich : {false, true}) {
        const char *ansicht = jaehrlich ? "yearly" : "monthly";
        QTest::addRow("Created, %s", ansicht) << GraphStufe::Erstellt << keiner << jaehrlich;
        QTest::addRow("Implemented, %s", ansicht) << GraphStufe::Implementiert << keiner << jaehrlich;
        QTest::addRow("Documented, %s", ansicht) << GraphStufe::Dokumentiert << keiner << jaehrlich;
        QTest::addRow("Tested, %s", ansicht) << GraphStufe::Getestet << keiner << jaehrlich;
    }
}

// The counts of the row's stage, filter and view, which must be those of
// the reference.
void WieReferenz(GraphWerte &w)
{
    QFETCH(GraphStufe, stufe);
    QFETCH(ListenFilter, filter);
    QFETCH(bool, jaehrlich);
    bool ok = false;
    w = LeseGraphWerte(*GlobaleDaten::Datenbank, stufe, filter, jaehrlich, kHeute, &ok);
    QVERIFY(ok);
    QCOMPARE(w.werte, Referenz(stufe, filter, jaehrlich));
}

} // namespace

class TestGraphLesen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The rows of seltsameDaten are in the table.
    bool m_seltsam = false;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ProjektDaten::Oeffne(m_dir));
        const QDateTime leer = DBWerte::emptyDate();
        const QDateTime fehlt;
        auto t = [](int y, int m, int d, int h = 12) { return Clock::naive(QDate(y, m, d), QTime(h, 0)); };
        const struct
        {
            const char *id;
            int art, ersteller;
            QDateTime erstellt;
            std::array<QDateTime, 3> stufen;
            std::array<QString, 5> kat;
        } zeilen[] = {
            {"4001", 1, 2, t(2009, 3, 1), {t(2009, 3, 10), leer, leer}, {"k1", "", "", "", ""}},
            {"4002", 2, 4, t(2009, 1, 31, 23), {t(2009, 2, 1), t(2009, 2, 15), leer}, {"k1", "k11", "", "", ""}},
            {"4003", 2, 3, t(2008, 12, 1, 0), {leer, leer, leer}, {"k2", "k21", "k211", "", ""}},
            {"4004", 1, 0, t(2007, 3, 1), {t(2008, 3, 1), t(2008, 4, 1), t(2009, 3, 15, 23)},
             {"k2", "k21", "k211", "k2111", "k21111"}},
            {"4005", 1, 4, t(2007, 2, 28), {t(2007, 5, 5), t(2007, 6, 6), t(2007, 7, 7)}, {"k1", "", "", "", ""}},
            {"4006", 2, 1, leer, {t(2009, 1, 1), t(2009, 1, 2), t(2009, 1, 3)}, {"k1", "", "", "", ""}},
            {"4007", 1, 2, fehlt, {fehlt, fehlt, fehlt}, {"", "", "", "", ""}},
            {"4008", 1, 2, t(1991, 6, 1), {t(1992, 1, 1), leer, leer}, {"", "", "", "", ""}},
            {"4009", 2, 4, t(1990, 12, 31), {t(1991, 1, 1), t(1991, 2, 2), leer}, {"k2", "", "", "", ""}},
            {"4010", 1, 2, t(2009, 4, 1), {t(2009, 4, 2), leer, leer}, {"k1", "", "", "", ""}},
            {"4011", 2, 4, t(2008, 6, 15), {t(2008, 6, 16), t(2009, 2, 1), leer}, {"K1", "k11", "", "", ""}},
            {"4012", 1, 3, t(2008, 11, 30), {t(2008, 12, 31), t(2009, 1, 31), t(2009, 2, 28)},
             {"k2", "k22", "", "", ""}},
            // Alike but for the hour and the ID: one day, one filter answer.
            {"4014", 1, 2, t(2009, 3, 1, 8), {t(2009, 3, 10, 9), leer, leer}, {"k1", "", "", "", ""}},
            {"4015", 1, 2, t(2009, 3, 1, 20), {t(2009, 3, 10, 20), leer, leer}, {"k1", "", "", "", ""}},
        };
        for (const auto &z : zeilen) {
            Eintrag e;
            e.id = QLatin1String(z.id);
            e.art = z.art;
            e.ersteller = z.ersteller;
            e.erstellt = z.erstellt;
            e.stufen = z.stufen;
            e.kategorie = z.kat;
            QVERIFY(ProjektDaten::Fuege(e));
        }
        // Reals in the number columns, which a local file keeps as written
        // (the server's integer columns hold integers only): the main list
        // reads them by their leading digits, as Art 2 and Ersteller 3.
        if (!GlobaleDaten::Datenbank->isServer()) {
            Database &db = *GlobaleDaten::Datenbank;
            const QVariant l = db.dateValue(leer);
            QVERIFY(RoheZeile(db, {QStringLiteral("4013"), 2.7, 3.5, l, db.dateValue(t(2009, 2, 10)), l, l}));
        }
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    void cleanupTestCase() { GlobaleDaten::Zuruecksetzen(); }

    void wieReferenz_data()
    {
        using S = ListenFilter::Stufe;
        StufenZeilen();
        ListenFilter f;
        f.art = 2;
        QTest::newRow("Function") << GraphStufe::Erstellt << f << false;
        QTest::newRow("Function, Implemented") << GraphStufe::Implementiert << f << false;
        f.art = 1;
        QTest::newRow("Error") << GraphStufe::Erstellt << f << true;
        f = ListenFilter();
        f.ersteller = 1;
        QTest::newRow("creator 1") << GraphStufe::Erstellt << f << true;
        // Name 2 is empty, so the pop-up's second name row is creator 3.
        f.ersteller = 3;
        QTest::newRow("creator 3, after a gap") << GraphStufe::Implementiert << f << true;
        f.ersteller = 2;
        QTest::newRow("creator 2, Implemented") << GraphStufe::Implementiert << f << false;
        f = ListenFilter();
        f.stufe[0] = S::Offen;
        QTest::newRow("Implemented Open") << GraphStufe::Erstellt << f << false;
        f.stufe[0] = S::Erledigt;
        QTest::newRow("Implemented Done") << GraphStufe::Getestet << f << true;
        f = ListenFilter();
        f.stufe[1] = S::Offen;
        QTest::newRow("Documented Open") << GraphStufe::Implementiert << f << false;
        f = ListenFilter();
        f.stufe[2] = S::Erledigt;
        QTest::newRow("Tested Done") << GraphStufe::Dokumentiert << f << true;
        const char *const kategorien[5] = {"k1", "k21", "k211", "k2111", "k21111"};
        for (int ebene = 1; ebene <= 5; ++ebene) {
            f = ListenFilter();
            f.kategorie[ebene - 1] = QLatin1String(kategorien[ebene - 1]);
            QTest::addRow("category level %d", ebene) << GraphStufe::Erstellt << f << (ebene % 2 == 0);
        }
        f = ListenFilter();
        f.art = 2;
        f.kategorie[0] = QStringLiteral("k1");
        f.kategorie[1] = QStringLiteral("k11");
        f.stufe[1] = S::Erledigt;
        QTest::newRow("Function, k1 > k11, Documented Done") << GraphStufe::Implementiert << f << false;
    }

    void wieReferenz()
    {
        GraphWerte w;
        WieReferenz(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w.stand, kHeute);
    }

    // The fixture's creation dates, counted by hand: March 2007 (the first
    // period), June, November, December 2008, January and three in March
    // 2009; the empty, the missing, the too early and the too late ones
    // nowhere.
    void erstelltMonatlich()
    {
        const GraphWerte w =
            LeseGraphWerte(*GlobaleDaten::Datenbank, GraphStufe::Erstellt, ListenFilter(), false, kHeute);
        QVector<int> erwartet(25, 0);
        for (int i : {0, 15, 20, 21, 22})
            erwartet[i] = 1;
        erwartet[24] = 3;
        QCOMPARE(w.werte, erwartet);
        const GraphWerte j =
            LeseGraphWerte(*GlobaleDaten::Datenbank, GraphStufe::Erstellt, ListenFilter(), true, kHeute);
        QVector<int> jahre(19, 0);
        jahre[0] = 1;  // 1991
        jahre[16] = 2; // 2007
        jahre[17] = 3; // 2008
        jahre[18] = 5; // 2009, April included
        QCOMPARE(j.werte, jahre);
    }

    // Values a local file keeps as written, in the counted and the filtered
    // date columns: each counts, and filters, as the program reads it (a
    // day that a text's first ten characters do not show included).
    void seltsameDaten_data()
    {
        using S = ListenFilter::Stufe;
        StufenZeilen();
        for (int i = 0; i < 3; ++i) {
            for (S s : {S::Offen, S::Erledigt}) {
                ListenFilter f;
                f.stufe[std::size_t(i)] = s;
                QTest::addRow("Created, stage %d %s", i + 1, s == S::Offen ? "Open" : "Done")
                    << GraphStufe::Erstellt << f << false;
            }
        }
    }

    void seltsameDaten()
    {
        Database &db = *GlobaleDaten::Datenbank;
        if (db.isServer())
            QSKIP("the server's time stamps hold dates only");
        if (!m_seltsam) {
            auto zeile = [&db](const char *id, const QVariant &erstellt, const QVariant &implementiert,
                               const QVariant &dokumentiert, const QVariant &getestet) {
                return RoheZeile(db, {QLatin1String(id), 1, 2, erstellt, implementiert, dokumentiert, getestet,
                                      QStringLiteral("k1")});
            };
            auto t = [](const char *text) { return QVariant(QString::fromUtf8(text)); };
            // Hour 24 is the next day: 2009-02-01, 2009-02-02.
            QVERIFY(zeile("5001", t("2009-01-31T24:00:00"), t(" 2008-12-05 10:00:00 "), t("2009-02-30 12:00:00"),
                          t("2009-03-04")));
            QVERIFY(zeile("5002", t("\u00A02008-06-01 00:00:00"), QVariant(QByteArray("2009-01-10 10:00:00")),
                          20090110, t("garbage")));
            QVERIFY(zeile("5003", t("2009-02-30 08:00:00"), t("2009-02-01 24:00:00"), t("2008-11-30T10:00:00"),
                          t("1715-06-01 00:00:00")));
            QVERIFY(zeile("5004", 2.5, t(""), t("2009-02-28 23:59:59x"), QVariant(QByteArray("\x85"))));
            QVERIFY(db.commit());
            m_seltsam = true;
        }
        GraphWerte w;
        WieReferenz(w);
    }

    // A statement that fails gives no count and says so.
    void ohneTabelle()
    {
        Database &db = *GlobaleDaten::Datenbank;
        QVERIFY(db.exec(QStringLiteral("alter table Projekte rename to ProjekteWeg")) && db.commit());
        bool ok = true;
        const GraphWerte w = LeseGraphWerte(db, GraphStufe::Erstellt, ListenFilter(), false, kHeute, &ok);
        QVERIFY(db.exec(QStringLiteral("alter table ProjekteWeg rename to Projekte")) && db.commit());
        QVERIFY(!ok);
        QVERIFY(w.werte.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGraphLesen)
#include "tst_graphlesen.moc"
