// The list page layout on a recording surface: pages, rows per page, the
// page frame, headings, columns, cells, the page range, copies, Escape, and
// the page that holds no row.
#include "output/Drucken.h"
#include "output/PrintString.h"
#include "support/AufnahmeFlaeche.h"
#include "support/ScriptedPrompts.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>

namespace {

const int breite = 595; // A4 in points
const int hoehe = 842;

Drucken::DruckListe liste(int zeilen, const QList<int> &breiten = {100, 100, 200})
{
    Drucken::DruckListe l;
    QStringList kopf;
    for (int c = 0; c < breiten.size(); ++c)
        kopf << QStringLiteral("Heading %1").arg(c + 1);
    l.SetzeSpalten(kopf, breiten);
    for (int r = 0; r < zeilen; ++r) {
        QStringList z;
        for (int c = 0; c < breiten.size(); ++c)
            z << QStringLiteral("r%1c%2").arg(r).arg(c);
        l.AddRow(z);
    }
    return l;
}

QFont schrift()
{
    return Drucken::Schrift(QStringLiteral("Helvetica"), 10);
}

void margins(int links, int rand, int abstand)
{
    Drucken::LinkerRandSkaliert = links;
    Drucken::DruckRandSkaliert = rand;
    Drucken::SpaltenAbstandSkaliert = abstand;
}

// Which row each page shows, from the texts "r<row>c0".
QList<QList<int>> zeilenJeSeite(const AufnahmeFlaeche &f, int seiten)
{
    QList<QList<int>> out;
    for (int s = 1; s <= seiten; ++s) {
        QList<int> zeilen;
        for (const AufnahmeFlaeche::Text &t : f.Texte(s)) {
            if (t.text.startsWith(QLatin1Char('r')) && t.text.endsWith(QLatin1String("c0")))
                zeilen << t.text.mid(1, t.text.size() - 3).toInt();
        }
        out << zeilen;
    }
    return out;
}

} // namespace

class TestDruckLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        margins(50, 5, 10);
        Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC));
    }
    void cleanup() { Clock::setNow(QDateTime()); }

    // 120 rows on A4: every row once and in order; page 1 starts below the
    // title, later pages one line below the border; each page is full
    // before the next begins, and no row goes below the bottom limit.
    void seitenUndZeilen()
    {
        AufnahmeZiel ziel(breite, hoehe, schrift());
        const Drucken::Ende ende = Drucken::DruckeDokument(liste(120), QStringLiteral("Projects"), 1, ziel, 10);
        QCOMPARE(ende, Drucken::Ende::Fertig);
        QCOMPARE(Drucken::AktZeile, 120);

        const int h = StringUtils::TextHeight(ziel.Flaeche());
        const int unten = hoehe - h - 5;
        // Baselines a page has room for: from the first row's to the bottom limit.
        const auto platz = [&](int erste) { return (unten - erste + h - 1) / h; };
        const int erste1 = 4 * h + 5 + h;
        const int ersteN = h + 5 + h;
        const int seiten = 1 + (120 - platz(erste1) + platz(ersteN) - 1) / platz(ersteN);
        QVERIFY(seiten >= 2);
        QCOMPARE(ziel.Seiten(), seiten);

        const QList<QList<int>> zeilen = zeilenJeSeite(ziel.Geraet(), seiten);
        QList<int> alle;
        for (const QList<int> &z : zeilen)
            alle += z;
        QList<int> erwartet;
        for (int i = 0; i < 120; ++i)
            erwartet << i;
        QCOMPARE(alle, erwartet);
        QCOMPARE(zeilen.first().size(), platz(erste1));
        for (int s = 2; s < seiten; ++s)
            QCOMPARE(zeilen.at(s - 1).size(), platz(ersteN));

        // Row baselines, heading baselines.
        QCOMPARE(ziel.Geraet().Finde(1, QStringLiteral("r0c0"))->punkt.y(), qreal(erste1));
        QCOMPARE(ziel.Geraet().Finde(1, QStringLiteral("Heading 1"))->punkt.y(), qreal(4 * h + 5));
        const int zweite = zeilen.at(1).first();
        QCOMPARE(ziel.Geraet().Finde(2, QStringLiteral("r%1c0").arg(zweite))->punkt.y(), qreal(ersteN));
        QCOMPARE(ziel.Geraet().Finde(2, QStringLiteral("Heading 1"))->punkt.y(), qreal(h + 5));
        for (const AufnahmeFlaeche::Text &t : ziel.Geraet().Stuecke()) {
            if (t.text.startsWith(QLatin1Char('r')))
                QVERIFY(t.punkt.y() < unten);
        }
    }

    // The frame: title on page 1 only, bold, at twice the size, centred
    // between the margins; on every page the date left, "Created by
    // Mac-Vosket" in the middle and "Page:" with the number right, on the
    // baseline height - border; headings bold on every page.
    void rahmen()
    {
        AufnahmeZiel ziel(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(200), QStringLiteral("Projects"), 1, ziel, 10);
        QVERIFY(ziel.Seiten() >= 3);
        QPainter &g = ziel.Flaeche();
        const int mitte = int(50 + (breite - 5 - 50) / 2.0);

        const auto titel = ziel.Geraet().Finde(1, QStringLiteral("Projects"));
        QVERIFY(titel);
        QVERIFY(titel->schrift.bold());
        QCOMPARE(titel->schrift.pixelSize(), 20);
        QFont doppelt = g.font();
        doppelt.setPixelSize(20);
        doppelt.setBold(true);
        g.setFont(doppelt);
        QCOMPARE(titel->punkt.y(), qreal(StringUtils::TextHeight(g)));
        QCOMPARE(titel->punkt.x(), qreal(int(mitte - StringUtils::StringWidth(g, QStringLiteral("Projects")) / 2.0)));
        g.setFont(schrift());

        for (int s = 1; s <= ziel.Seiten(); ++s) {
            QCOMPARE(ziel.Geraet().Finde(s, QStringLiteral("Projects")).has_value(), s == 1);
            const auto datum = ziel.Geraet().Finde(s, QStringLiteral("05.03.2024"));
            const auto mittig = ziel.Geraet().Finde(s, QStringLiteral("Created by Mac-Vosket"));
            const auto seite = ziel.Geraet().Finde(s, QStringLiteral("Page:%1").arg(s));
            QVERIFY(datum && mittig && seite);
            for (const auto &t : {*datum, *mittig, *seite}) {
                QCOMPARE(t.punkt.y(), qreal(hoehe - 5));
                QVERIFY(!t.schrift.bold());
                QCOMPARE(t.schrift.pixelSize(), 10);
            }
            QCOMPARE(datum->punkt.x(), 50.0);
            QCOMPARE(seite->punkt.x() + StringUtils::StringWidth(g, seite->text), qreal(breite - 5));
            QCOMPARE(mittig->punkt.x(), qreal(int(mitte - StringUtils::StringWidth(g, mittig->text) / 2.0)));
            QVERIFY(ziel.Geraet().Finde(s, QStringLiteral("Heading 3"))->schrift.bold());
            QVERIFY(!ziel.Geraet().Finde(s, QStringLiteral("Page:%1").arg(s + 1)));
        }
        QVERIFY(!g.font().bold());
    }

    // A page range from 2 to 3: the rows of page 1 are used up unseen, the
    // first sheet is page 2 (no title, later-page headings), the run stops
    // before page 4.
    void seitenBereich()
    {
        AufnahmeZiel voll(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(300), QStringLiteral("Projects"), 1, voll, 10);
        QVERIFY(voll.Seiten() >= 5);
        const QList<QList<int>> alle = zeilenJeSeite(voll.Geraet(), 3);

        AufnahmeZiel ziel(breite, hoehe, schrift());
        ziel.SetzeBereich(2, 3);
        QCOMPARE(Drucken::DruckeDokument(liste(300), QStringLiteral("Projects"), 1, ziel, 10), Drucken::Ende::Fertig);
        QCOMPARE(ziel.Seiten(), 2);
        QCOMPARE(zeilenJeSeite(ziel.Geraet(), 2), (QList<QList<int>>{alle.at(1), alle.at(2)}));
        QVERIFY(ziel.Geraet().Finde(1, QStringLiteral("Page:2")));
        QVERIFY(ziel.Geraet().Finde(2, QStringLiteral("Page:3")));
        QVERIFY(!ziel.Geraet().Finde(1, QStringLiteral("Projects")));
        QCOMPARE(Drucken::AktZeile, alle.at(0).size() + alle.at(1).size() + alle.at(2).size());

        // A range wholly beyond the list draws nothing at all.
        AufnahmeZiel dahinter(breite, hoehe, schrift());
        dahinter.SetzeBereich(40, 50);
        QCOMPARE(Drucken::DruckeDokument(liste(30), QStringLiteral("Projects"), 1, dahinter, 10), Drucken::Ende::Fertig);
        QVERIFY(dahinter.Geraet().Stuecke().isEmpty());
        QVERIFY(!dahinter.Gezeichnet());
    }

    // An empty list gives one page with frame and headings; rows that fill
    // page 1 exactly give a second page with frame and headings only.
    void leereUndVolleSeite()
    {
        AufnahmeZiel leer(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(0), QStringLiteral("Projects"), 1, leer, 10);
        QCOMPARE(leer.Seiten(), 1);
        QVERIFY(leer.Geraet().Finde(1, QStringLiteral("Projects")));
        QVERIFY(leer.Geraet().Finde(1, QStringLiteral("Heading 2")));

        AufnahmeZiel probe(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(500), QStringLiteral("Projects"), 1, probe, 10);
        const int passen = int(zeilenJeSeite(probe.Geraet(), 1).first().size());

        AufnahmeZiel genau(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(passen), QStringLiteral("Projects"), 1, genau, 10);
        QCOMPARE(genau.Seiten(), 2);
        QCOMPARE(zeilenJeSeite(genau.Geraet(), 2).at(1), QList<int>());
        QVERIFY(genau.Geraet().Finde(2, QStringLiteral("Heading 1")));
        QVERIFY(genau.Geraet().Finde(2, QStringLiteral("Page:2")));
    }

    void zuKlein_data()
    {
        QTest::addColumn<int>("seitenHoehe");
        QTest::addColumn<int>("rand");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("tiny page") << 40 << 5 << 10;
        QTest::newRow("border larger than the page") << hoehe << 500 << 10;
        QTest::newRow("tiny page, empty list") << 40 << 5 << 0;
    }

    // A page on which not even one row fits stops the run at once with a
    // message; nothing is drawn.
    void zuKlein()
    {
        QFETCH(int, seitenHoehe);
        QFETCH(int, rand);
        QFETCH(int, zeilen);
        ScriptedPrompts prompts;
        margins(50, rand, 10);
        AufnahmeZiel ziel(breite, seitenHoehe, schrift());
        QCOMPARE(Drucken::DruckeDokument(liste(zeilen), QStringLiteral("Projects"), 1, ziel, 10), Drucken::Ende::ZuKlein);
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("The page is too small for one row.")});
        QVERIFY(ziel.Geraet().Stuecke().isEmpty());
        QCOMPARE(ziel.Seiten(), 1);
    }

    // A second run on the same target (a second copy) starts on a new sheet.
    void kopien()
    {
        AufnahmeZiel ziel(breite, hoehe, schrift());
        Drucken::DruckeDokument(liste(120), QStringLiteral("Projects"), 1, ziel, 10);
        const int seiten = ziel.Seiten();
        Drucken::DruckeDokument(liste(120), QStringLiteral("Projects"), 1, ziel, 10);
        QCOMPARE(ziel.Seiten(), 2 * seiten);
        QVERIFY(ziel.Geraet().Finde(seiten + 1, QStringLiteral("Projects")));
        QVERIFY(ziel.Geraet().Finde(seiten + 1, QStringLiteral("r0c0")));
    }

    // Escape stops the run after the page being laid out; the pages drawn
    // stay. A target that cannot put a page out ends the run.
    void abbruch()
    {
        AufnahmeZiel ziel(breite, hoehe, schrift());
        QObject empfaenger;
        QCoreApplication::postEvent(&empfaenger, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(Drucken::DruckeDokument(liste(120), QStringLiteral("Projects"), 1, ziel, 10), Drucken::Ende::Abgebrochen);
        QCOMPARE(ziel.Seiten(), 1);
        QCOMPARE(Drucken::AktZeile, int(zeilenJeSeite(ziel.Geraet(), 1).first().size()));

        AufnahmeZiel kaputt(breite, hoehe, schrift());
        int brueche = 0;
        kaputt.BeiNeueSeite = [&] { return ++brueche < 2; };
        QCOMPARE(Drucken::DruckeDokument(liste(300), QStringLiteral("Projects"), 1, kaputt, 10), Drucken::Ende::Fehler);
        QCOMPARE(kaputt.Seiten(), 2);
        QCOMPARE(brueche, 2);
    }

    // A dialog that a page break opens (a failed CUPS command shows one)
    // gets the user's clicks; only between pages is input held back.
    void eingabeBeimSeitenwechsel()
    {
        struct Empfaenger : QObject
        {
            int klicks = 0;
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::MouseButtonPress)
                    ++klicks;
                return QObject::event(e);
            }
        } dialog;
        AufnahmeZiel ziel(breite, hoehe, schrift());
        ziel.BeiNeueSeite = [&] {
            QCoreApplication::postEvent(&dialog, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::processEvents(); // the dialog's own event loop
            return true;
        };
        QCOMPARE(Drucken::DruckeDokument(liste(200), QStringLiteral("Projects"), 1, ziel, 10), Drucken::Ende::Fertig);
        QVERIFY(ziel.Seiten() >= 3);
        QCOMPARE(dialog.klicks, ziel.Seiten() - 1);
    }

    // A printer at 600 dpi (scale 8), font factor 1: border 40, left margin
    // 400, gap 80; a column 100 pixels wide on screen takes (100 + 10) * 8,
    // a column 0 wide 10 * 8, and no column passes the right margin.
    void spalten()
    {
        margins(400, 40, 80);
        QFont f = Drucken::Schrift(QStringLiteral("System"), 12 * 8);
        AufnahmeZiel ziel(4760, 6736, f, 576);
        const QVector<int> pos = Drucken::CalcSpaltenPos(ziel.Flaeche(), liste(1, {100, 0, 50, 10000, 30}), 8, 12);
        QCOMPARE(pos, (QVector<int>{400, 1280, 1360, 1840, 4720, 4720}));
        QCOMPARE(Drucken::GetSchriftFaktor(ziel.Flaeche(), 12), 1.0);
        QCOMPARE(ziel.Flaeche().font().pixelSize(), 96);
    }

    void zellen_data()
    {
        QTest::addColumn<int>("ausrichtung");
        QTest::addColumn<bool>("fett");
        QTest::newRow("default") << 0 << false;
        QTest::newRow("left, bold") << 1 << true;
        QTest::newRow("centre") << 2 << false;
        QTest::newRow("right") << 3 << false;
        QTest::newRow("unknown alignment") << 7 << false;
    }

    // A cell by its alignment: left from the column's start, centred in the
    // column less the gap, right-aligned at the column's end less the gap;
    // an unknown alignment leaves the cell blank. A bold cell prints bold.
    void zellen()
    {
        QFETCH(int, ausrichtung);
        QFETCH(bool, fett);
        Drucken::DruckListe l = liste(1, {60, 200, 60});
        l.SetCellAlignment(0, 1, ausrichtung);
        l.SetCellBold(0, 1, fett);
        AufnahmeZiel ziel(breite, hoehe, schrift());
        Drucken::DruckeDokument(l, QStringLiteral("Projects"), 1, ziel, 10);
        QPainter &g = ziel.Flaeche();
        const QVector<int> pos = Drucken::CalcSpaltenPos(g, l, 1, 10);
        const auto t = ziel.Geraet().Finde(1, QStringLiteral("r0c1"));
        if (ausrichtung == 7) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        QCOMPARE(t->schrift.bold(), fett);
        QFont f = g.font();
        f.setBold(fett);
        g.setFont(f);
        const int w = StringUtils::StringWidth(g, t->text);
        const int voll = pos.at(2) - pos.at(1);
        if (ausrichtung <= 1)
            QCOMPARE(t->punkt.x(), qreal(pos.at(1)));
        else if (ausrichtung == 2)
            QCOMPARE(t->punkt.x(), qreal(int(int(pos.at(1) + (voll - 10) / 2.0) - w / 2.0)));
        else
            QCOMPARE(t->punkt.x() + w, qreal(pos.at(2) - 10));
    }

    // Texts wider than their column are cut with "..." inside the column.
    void langeZellen()
    {
        Drucken::DruckListe l;
        l.SetzeSpalten({QStringLiteral("Title"), QStringLiteral("Text")}, {80, 120});
        l.AddRow({QString(2000, QLatin1Char('t')), QStringLiteral("short")});
        AufnahmeZiel ziel(breite, hoehe, schrift());
        Drucken::DruckeDokument(l, QStringLiteral("Projects"), 1, ziel, 10);
        const QVector<int> pos = Drucken::CalcSpaltenPos(ziel.Flaeche(), l, 1, 10);
        const QStringList texte = ziel.Geraet().Strings(1);
        const auto lang = std::find_if(texte.begin(), texte.end(), [](const QString &s) { return s.startsWith(QLatin1Char('t')); });
        QVERIFY(lang != texte.end());
        QVERIFY(lang->endsWith(QLatin1String("...")));
        QVERIFY(StringUtils::StringWidth(ziel.Flaeche(), *lang) <= pos.at(1) - pos.at(0) - 10);
        QVERIFY(texte.contains(QStringLiteral("short")));
    }
};

QTEST_MAIN(TestDruckLayout)
#include "tst_drucklayout.moc"
