// The main list as the database narrows it: every filter gives the same
// rows, in the same order, as the plain rule applied to every stored row,
// whatever odd values the rows hold.
#include "ProjektDaten.h"

#include "core/DBAktualisieren.h"
#include "core/Projekt.h"
#include "projectlist/ListenAbfrage.h"
#include "projectlist/ProjektListe.h"
#include "support/ScriptedPrompts.h"
#include "util/ListenFilter.h"

#include <QSet>

using namespace ProjektDaten;

Q_DECLARE_METATYPE(ListenFilter)

namespace {

using S = ListenFilter::Stufe;

// One stored row, value by value; an invalid QVariant is NULL.
struct Roh
{
    const char *id;
    QVariant art, ersteller;
    QVariant implementiert, dokumentiert, getestet;
    std::array<QVariant, 5> kategorie;
    // Holds values the server's typed columns refuse (texts in number and
    // date columns, reals, numbers beyond SmallInt).
    bool nurDatei = false;
};

const QVariant N;
QVariant T(const char *text)
{
    return QString::fromUtf8(text);
}

const QVariant D = T("2021-03-04 12:00:00");
const QVariant E = T("1715-01-01 00:00:00");
const QVariant K = T("\u212A1"); // KELVIN SIGN, 1: equals "k1" ignoring case

const QList<Roh> &Fixture()
{
    static const QList<Roh> rows = {
        // A leading blank sorts before the digits.
        {" 2999", 1, 2, D, E, E, {T("k1"), T(""), T(""), T(""), T("")}},
        // Categories on every level.
        {"3001", 1, 2, D, D, D, {T("k1"), T("k12"), T("k123"), T("k1234"), T("k12345")}},
        {"3002", 2, 3, D, E, E, {T("K1"), T("K12"), T("k123"), T(""), T("")}},
        {"3003", 2, 4, E, E, E, {T("k2"), T(""), T(""), T(""), T("")}},
        // NULL everywhere but the ID.
        {"3004", N, N, N, N, N, {N, N, N, N, N}},
        // Just before and just after the empty years.
        {"30045", 1, 0, T("1715-12-31 23:59:59"), T("1716-01-01 00:00:00"), E,
         {T("Top"), T(""), T(""), T(""), T("")}},
        // Numbers with leading blanks.
        {"3005", T(" 2"), T("  3 "), T("1716-01-01 00:00:00"), D, N, {T(" 12"), T(" k12"), T(""), T(""), T("")}},
        {"3006", 1, 10, D, D, E, {T("12"), T("k12"), T("K123"), T("K1234"), T("k12345")}},
        // Dates the server stores but the driver reads as no date.
        {"3007", 2, 1, T("infinity"), T("10000-01-01 00:00:00"), T("0044-03-15 12:00:00 BC"),
         {K, T("k12"), T(""), T(""), T("")}},
        {"3008", 1, 3, T("9999-12-31 23:59:59"), E, D, {T("\u1E9E1"), T(""), T(""), T(""), T("")}},
        {"3009", 2, 2, E, N, D, {T("k1"), T("k12"), T("k123"), T("k1234"), T("K12345")}},
        // The local file keeps whatever was written.
        {"3010", T("2abc"), T("3x"), T(""), T("garbage"), T("2021-02-30 12:00:00"),
         {T("k1"), T("K12"), T("k123"), T("k1234"), T("k12345")}, true},
        {"3011", 2.5, 2.5, T(" 2021-03-04 12:00:00"), T("2021-03-04"), T("2021-03-04T12:00:00"),
         {T("k1"), T("k12"), T("K123"), T("k1234"), T("K12345")}, true},
        {"3012", qlonglong(4294967298LL), qlonglong(4294967299LL), 2021, T("2021-01-01 24:00:00"),
         T("2021-13-01 00:00:00"), {T("k1"), T(""), T(""), T(""), T("")}, true},
        {"3013", 1, 2e-7, T("2021-04-31 00:00:00"), T("1716-01-01 00:00:00x"), T("1715-06-01 00:00:00"),
         {T("k2"), T(""), T(""), T(""), T("")}, true},
    };
    return rows;
}

bool SchreibeRoh(const Roh &r)
{
    return GlobaleDaten::Datenbank->insert(
        QStringLiteral("Projekte"),
        DBSchema::ProjekteSpalten(),
        {QString::fromLatin1(r.id), r.art, r.ersteller, D, r.implementiert, r.dokumentiert, r.getestet,
         r.kategorie[0], r.kategorie[1], r.kategorie[2], r.kategorie[3], r.kategorie[4], T("text"),
         QStringLiteral("Item %1").arg(QLatin1String(r.id))});
}

// Every row in ID order, read whole, and the rule applied to each.
QStringList Referenz(const ListenFilter &f)
{
    QStringList ids;
    QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select * from Projekte order by ID"));
    while (q.next()) {
        const Projekt p = Projekt::ausZeile(q);
        if (Behalte(p, f))
            ids << p.ID;
    }
    return ids.mid(0, ProjektListe::MaxZeilen);
}

QStringList Ids(const ProjektListe::Aufbau &a)
{
    QStringList ids;
    for (const ListenModell::Zeile &z : a.zeilen)
        ids << z.tag.toString();
    return ids;
}

ListenFilter Filter(int art, int ersteller, std::array<S, 3> stufe, std::array<const char *, 5> kategorie = {})
{
    ListenFilter f;
    f.art = art;
    f.ersteller = ersteller;
    f.stufe = stufe;
    for (int i = 0; i < 5; ++i)
        f.kategorie[std::size_t(i)] = QString::fromUtf8(kategorie[std::size_t(i)]);
    return f;
}

constexpr S A = S::Alle;
constexpr S O = S::Offen;
constexpr S F = S::Erledigt;

} // namespace

class TestListenAbfrage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static void Filterfaelle()
    {
        QTest::addColumn<ListenFilter>("filter");
        QTest::addColumn<bool>("keiner");
        QTest::newRow("no filter") << ListenFilter() << false;
        QTest::newRow("type Error") << Filter(1, 0, {A, A, A}) << false;
        QTest::newRow("type Function") << Filter(2, 0, {A, A, A}) << false;
        QTest::newRow("creator 1") << Filter(0, 1, {A, A, A}) << false;
        QTest::newRow("creator 2 (a name gap)") << Filter(0, 2, {A, A, A}) << false;
        QTest::newRow("creator 9") << Filter(0, 9, {A, A, A}) << false;
        QTest::newRow("creator 4, no item") << Filter(0, 4, {A, A, A}) << true;
        QTest::newRow("implemented open") << Filter(0, 0, {O, A, A}) << false;
        QTest::newRow("implemented done") << Filter(0, 0, {F, A, A}) << false;
        QTest::newRow("documented open") << Filter(0, 0, {A, O, A}) << false;
        QTest::newRow("documented done") << Filter(0, 0, {A, F, A}) << false;
        QTest::newRow("tested open") << Filter(0, 0, {A, A, O}) << false;
        QTest::newRow("tested done") << Filter(0, 0, {A, A, F}) << false;
        QTest::newRow("three stages") << Filter(0, 0, {F, O, O}) << false;
        QTest::newRow("level 1, letter case") << Filter(0, 0, {A, A, A}, {"K1"}) << false;
        QTest::newRow("level 1, number") << Filter(0, 0, {A, A, A}, {"12"}) << false;
        QTest::newRow("level 1, sharp s") << Filter(0, 0, {A, A, A}, {"ß1"}) << false;
        QTest::newRow("level 2") << Filter(0, 0, {A, A, A}, {"k1", "k12"}) << false;
        QTest::newRow("level 3") << Filter(0, 0, {A, A, A}, {"k1", "k12", "k123"}) << false;
        QTest::newRow("level 4") << Filter(0, 0, {A, A, A}, {"k1", "k12", "k123", "k1234"}) << false;
        QTest::newRow("level 5") << Filter(0, 0, {A, A, A}, {"k1", "K12", "K123", "k1234", "k12345"}) << false;
        QTest::newRow("level 5 alone") << Filter(0, 0, {A, A, A}, {"", "", "", "", "K12345"}) << false;
        QTest::newRow("type, creator, level 3") << Filter(2, 2, {A, A, A}, {"k1", "k12", "k123"}) << false;
        QTest::newRow("type, stages, levels") << Filter(1, 0, {F, F, A}, {"k1", "k12"}) << false;
        QTest::newRow("everything, none kept") << Filter(1, 1, {O, F, F}, {"k1", "k12", "k123"}) << true;
    }

    void Vergleiche()
    {
        QFETCH(ListenFilter, filter);
        QFETCH(bool, keiner);
        const QStringList erwartet = Referenz(filter);
        QCOMPARE(erwartet.isEmpty(), keiner);
        // Through the category index and walking in ID order alike.
        for (int grenze : {-1, 0}) {
            ListenAbfrage::SetzeIndexGrenze(grenze);
            const ProjektListe::Aufbau a = ProjektListe::Lese(*GlobaleDaten::Datenbank, filter);
            ListenAbfrage::SetzeIndexGrenze(-1);
            QVERIFY(a.ok);
            QVERIFY(!a.abgeschnitten);
            QCOMPARE(Ids(a), erwartet);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Oeffne(m_dir));
        // The indexes the program adds when it opens a database.
        ScriptedPrompts prompts;
        QVERIFY(DBAktualisieren::AktualisiereDB(*GlobaleDaten::Datenbank));
        for (const Roh &r : Fixture()) {
            if (r.nurDatei && GlobaleDaten::Datenbank->isServer())
                continue;
            QVERIFY2(SchreibeRoh(r), qPrintable(QLatin1String(r.id) + QLatin1String(": ")
                                                + GlobaleDaten::Datenbank->errorText()));
        }
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    void gleicheListe_data() { Filterfaelle(); }
    void gleicheListe() { Vergleiche(); }

    // Without texts, numbers beyond int and tiny reals in the creator
    // column, the creator filter is answered by its index; a real between
    // two creator numbers stays.
    void gleicheListeNurZahlen_data() { Filterfaelle(); }
    void gleicheListeNurZahlen()
    {
        QVERIFY(GlobaleDaten::Datenbank->exec(QStringLiteral("delete from Projekte where ID in (?, ?, ?)"),
                                              {QStringLiteral("3010"), QStringLiteral("3012"), QStringLiteral("3013")}));
        QVERIFY(GlobaleDaten::Datenbank->commit());
        Vergleiche();
    }

    // The spellings are exactly the texts QString's comparison takes as
    // equal, tried against every character of the basic plane.
    void schreibweisen_data()
    {
        QTest::addColumn<QString>("zeichen");
        for (const char16_t c : {u'k', u'S', u'a', u'1', u'\u00DF', u'\u03C3', u'\u0130', u'\u01C5', u'\u00B5', u'-'})
            QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')))) << QString(QChar(c));
    }

    void schreibweisen()
    {
        QFETCH(QString, zeichen);
        QSet<QString> gleich;
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            const QChar c{char16_t(u)};
            if (!c.isSurrogate() && QString::compare(QString(c), zeichen, Qt::CaseInsensitive) == 0)
                gleich.insert(QString(c));
        }
        const QStringList formen = ListenAbfrage::Schreibweisen(zeichen, 256);
        QCOMPARE(formen.first(), zeichen);
        QCOMPARE(QSet<QString>(formen.begin(), formen.end()), gleich);
        QCOMPARE(formen.size(), gleich.size());
    }

    void schreibweisenGrenzen()
    {
        QCOMPARE(ListenAbfrage::Schreibweisen(QStringLiteral("k1"), 256),
                 QStringList({QStringLiteral("k1"), QStringLiteral("K1"), QStringLiteral("\u212A1")}));
        QCOMPARE(ListenAbfrage::Schreibweisen(QStringLiteral("3000000001"), 1), QStringList{QStringLiteral("3000000001")});
        // 2^9 spellings are more than allowed; a surrogate pair is not spelt out.
        QVERIFY(ListenAbfrage::Schreibweisen(QStringLiteral("abcdefghi"), 256).isEmpty());
        QVERIFY(ListenAbfrage::Schreibweisen(QString::fromUcs4(U"\U00010400"), 256).isEmpty());
    }

    void cleanupTestCase()
    {
        GlobaleDaten::Zuruecksetzen();
    }
};

QTEST_GUILESS_MAIN(TestListenAbfrage)
#include "tst_listenabfrage.moc"
