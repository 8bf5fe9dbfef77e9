// The four stage graph windows: their variants, the chart's geometry on the
// canvas, the out-of-date state, the stored filter choices, the creator
// filter, the refresh, the picture export and the menu.
#include "projectlist/ui/FensterTest.h"

#include "core/ui/HauptMenue.h"
#include "core/ui/Menue.h"
#include "graphs/ui/DokumentiertGraph.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "support/DateiGrenze.h"
#include "support/Frist.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QImage>
#include <QProgressBar>
#include <QScrollBar>

#include <cerrno>
#include <cstring>

Q_DECLARE_METATYPE(GraphStufe)

using namespace FensterTest;
using ProjektDaten::Eintrag;

namespace {

StufenGraph *Graph(GraphStufe stufe)
{
    switch (stufe) {
    case GraphStufe::Erstellt:
        return ErstelltGraph::Instanz();
    case GraphStufe::Implementiert:
        return ImplementiertGraph::Instanz();
    case GraphStufe::Dokumentiert:
        return DokumentiertGraph::Instanz();
    case GraphStufe::Getestet:
        return GetestetGraph::Instanz();
    }
    return nullptr;
}

// An item created on the day, every later stage reached on the same day.
bool Item(const QString &id, const QDate &tag, int ersteller = 0, std::array<QString, 5> kategorie = {})
{
    Eintrag e;
    e.id = id;
    e.ersteller = ersteller;
    e.erstellt = ProjektDaten::Tag(tag.year(), tag.month(), tag.day());
    e.stufen = {e.erstellt, e.erstellt, e.erstellt};
    e.kategorie = kategorie;
    return ProjektDaten::Fuege(e) && GlobaleDaten::Datenbank->commit();
}

TagPopup *Popup(QWidget *w, const QString &name)
{
    return Kind<TagPopup>(w, name);
}

TagPopup *KategoriePopup(QWidget *w, int ebene)
{
    for (TagPopup *p : w->findChildren<TagPopup *>(QStringLiteral("Kategorie"))) {
        if (p->property("Index").toInt() == ebene)
            return p;
    }
    return nullptr;
}

// The out-of-date state as the window shows it.
bool Veraltet(QWidget *w)
{
    return !Kind<QLabel>(w, QStringLiteral("Hinweis"))->isHidden()
        && Kind<QPushButton>(w, QStringLiteral("Aktualisieren"))->isEnabled()
        && !Kind<QPushButton>(w, QStringLiteral("Schliessen"))->isEnabled();
}

bool Aktuell(QWidget *w)
{
    return Kind<QLabel>(w, QStringLiteral("Hinweis"))->isHidden()
        && !Kind<QPushButton>(w, QStringLiteral("Aktualisieren"))->isEnabled()
        && Kind<QPushButton>(w, QStringLiteral("Schliessen"))->isEnabled();
}

QVector<int> Werte(const StufenGraph *g)
{
    const GraphZeichnung &z = g->Graph();
    return QVector<int>(z.GraphikWerte.begin(), z.GraphikWerte.begin() + z.GraphikAnzahl);
}

// The numbers stored under the window's value key.
QList<int> Gespeichert(const QString &key)
{
    QList<int> out;
    for (int n = 1; n <= 12; ++n) {
        QString wert;
        if (GlobaleDaten::VorEin->GetFensterWert(key, n, wert))
            out << n;
    }
    return out;
}

QString Wert(const QString &key, int nummer)
{
    QString wert;
    GlobaleDaten::VorEin->GetFensterWert(key, nummer, wert);
    return wert;
}

} // namespace

class TestStufenGraph : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;

    // Categories: level 1 "Kernel" (k1) and "UI" (k2); below UI "Dialogs"
    // (k21) and "Menus" (k22); below Menus "Popup" (k221). Creator names 1
    // and 3, 2 left empty.
    static void Baum()
    {
        QVERIFY(ProjektDaten::Kategorie("c1", "k1", "Top", 1, "Kernel"));
        QVERIFY(ProjektDaten::Kategorie("c2", "k2", "Top", 1, "UI"));
        QVERIFY(ProjektDaten::Kategorie("c3", "k21", "k2", 2, "Dialogs"));
        QVERIFY(ProjektDaten::Kategorie("c4", "k22", "k2", 2, "Menus"));
        QVERIFY(ProjektDaten::Kategorie("c5", "k221", "k22", 3, "Popup"));
        QVERIFY(GlobaleDaten::Datenbank->commit());
        GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
        GlobaleDaten::VorEin->SetErstellerText(3, QStringLiteral("Chris"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_u.Beginne());
        Clock::setNow(Clock::naive(QDate(2009, 3, 15), QTime(12, 0)));
    }

    void cleanup()
    {
        m_u.Ende();
        Clock::setNow(QDateTime());
    }

    void variante_data()
    {
        QTest::addColumn<GraphStufe>("stufe");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QColor>("farbe");
        QTest::addColumn<QStringList>("stufenPopups");
        QTest::newRow("Created") << GraphStufe::Erstellt << "Created" << QColor(0, 128, 255)
                                 << QStringList{"Implementiert", "Dokumentiert", "Getestet"};
        QTest::newRow("Implemented") << GraphStufe::Implementiert << "Implemented" << QColor(128, 0, 64)
                                     << QStringList{"Dokumentiert", "Getestet"};
        QTest::newRow("Documented") << GraphStufe::Dokumentiert << "Documented" << QColor(255, 0, 0)
                                    << QStringList{"Implementiert", "Getestet"};
        QTest::newRow("Tested") << GraphStufe::Getestet << "Tested" << QColor(0, 128, 0)
                                << QStringList{"Implementiert", "Dokumentiert"};
    }

    // A new window: its title, bar colour and stage pop-ups; first opening
    // with nothing stored; busy (white canvas, nothing to scroll) until the
    // first count.
    void variante()
    {
        QFETCH(GraphStufe, stufe);
        QFETCH(QString, titel);
        QFETCH(QColor, farbe);
        QFETCH(QStringList, stufenPopups);
        Baum();
        StufenGraph *g = Graph(stufe);
        QCOMPARE(g->windowTitle(), titel);
        QCOMPARE(g->Graph().ZeichenFarbe, farbe);
        QCOMPARE(g->centralWidget()->size(), QSize(825, 415));
        QVERIFY(GlobaleDaten::VorEin->IstOffen(g->FensterKey()));
        const QMap<QString, QString> texte{{"Implementiert", "Implemented:"},
                                           {"Dokumentiert", "Documented:"},
                                           {"Getestet", "Tested:"}};
        QStringList vorhanden;
        for (const QString &n : texte.keys()) {
            if (Popup(g, n)) {
                vorhanden << n;
                QCOMPARE(Kind<QLabel>(g, n + QStringLiteral("Text"))->text(), texte.value(n));
            }
        }
        std::sort(stufenPopups.begin(), stufenPopups.end());
        QCOMPARE(vorhanden, stufenPopups);
        for (const char *n : {"Ansicht", "Art", "Ersteller"})
            QCOMPARE(Popup(g, QLatin1String(n))->currentIndex(), 0);
        QCOMPARE(Popup(g, QStringLiteral("Ersteller"))->count(), 3);
        QCOMPARE(KategoriePopup(g, 1)->count(), 3);
        QVERIFY(KategoriePopup(g, 1)->isEnabled());
        QVERIFY(!KategoriePopup(g, 2)->isEnabled());

        QVERIFY(!Kind<QProgressBar>(g, QStringLiteral("InArbeit"))->isHidden());
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollHori"))->maximum(), 0);
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 3, 1)));
        g->Aktualisiere();
        QVERIFY(Kind<QProgressBar>(g, QStringLiteral("InArbeit"))->isHidden());
        QCOMPARE(Werte(g), QVector<int>{1});
        QVERIFY(Aktuell(g));
    }

    void geometrie_data()
    {
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<QDate>("tag");
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("hori");
        QTest::newRow("25 columns") << false << QDate(2007, 3, 20) << 1325 << 1340 << 515;
        QTest::newRow("19 columns") << true << QDate(1991, 5, 5) << 1025 << 1040 << 215;
        QTest::newRow("14 columns") << false << QDate(2008, 2, 10) << 775 << 825 << 0;
        QTest::newRow("no column") << false << QDate() << 75 << 825 << 0;
    }

    // At 825 x 415 (canvas 810 x 280), right after the count's redraw.
    void geometrie()
    {
        QFETCH(bool, jaehrlich);
        QFETCH(QDate, tag);
        QFETCH(int, breite);
        QFETCH(int, maxWidth);
        QFETCH(int, hori);
        if (tag.isValid())
            QVERIFY(Item(QStringLiteral("5001"), tag));
        StufenGraph *g = ErstelltGraph::Instanz();
        Popup(g, QStringLiteral("Ansicht"))->setCurrentIndex(jaehrlich ? 1 : 0);
        g->Aktualisiere();
        QCOMPARE(Kind<QWidget>(g, QStringLiteral("Anzeige"))->size(), QSize(810, 280));
        QCOMPARE(g->GraphikBreite(), breite);
        QCOMPARE(g->MaxWidth(), maxWidth);
        QCOMPARE(g->MaxHeight(), 435);
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollHori"))->maximum(), hori);
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollVert"))->maximum(), 20);
    }

    // Widened and heightened, the canvas, the note and the bottom scroll
    // bar grow, the buttons move right; the filters stay; the window stops
    // at the chart's size.
    void groesse()
    {
        QVERIFY(Item(QStringLiteral("5001"), QDate(2007, 3, 20)));
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        const int menue = g->height() - g->centralWidget()->height();
        g->resize(925, 435 + menue);
        FRIST_COMPARE(g->centralWidget()->size(), QSize(925, 435));
        QCOMPARE(Kind<QWidget>(g, QStringLiteral("Anzeige"))->geometry(), QRect(0, 120, 910, 300));
        QCOMPARE(Kind<QLabel>(g, QStringLiteral("Hinweis"))->width(), 910);
        QCOMPARE(Kind<QPushButton>(g, QStringLiteral("Aktualisieren"))->pos(), QPoint(800, 18));
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollHori"))->geometry(), QRect(0, 419, 910, 17));
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollVert"))->x(), 909);
        QCOMPARE(Popup(g, QStringLiteral("Art"))->pos(), QPoint(249, 18));
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollHori"))->maximum(), 1325 - 910);
        QCOMPARE(Kind<QScrollBar>(g, QStringLiteral("ScrollVert"))->maximum(), 0);
        g->resize(3000, 3000);
        FRIST_COMPARE(g->centralWidget()->size(), QSize(1340, 435));
    }

    void veraltet_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<int>("ebene");
        QTest::addColumn<int>("zeile");
        QTest::newRow("view") << "Ansicht" << 0 << 1;
        QTest::newRow("type") << "Art" << 0 << 2;
        QTest::newRow("creator") << "Ersteller" << 0 << 1;
        QTest::newRow("Documented") << "Dokumentiert" << 0 << 1;
        QTest::newRow("category level 1") << "Kategorie" << 1 << 2;
    }

    // A changed filter only marks the chart out of date; the counted row
    // again undoes it without a count; Update counts and undoes it too.
    void veraltet()
    {
        QFETCH(QString, popup);
        QFETCH(int, ebene);
        QFETCH(int, zeile);
        Baum();
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 2, 1)));
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        QVERIFY(Aktuell(g));
        // An item stored behind the window's back shows whether it counts.
        QVERIFY(Item(QStringLiteral("5002"), QDate(2009, 1, 1)));
        // A row chosen by the program changes the pop-up as the user's
        // choice does (categories: through their cascade).
        auto waehle = [&](int z) {
            if (ebene)
                g->Kaskade()->SetzePosition(ebene, z);
            else
                Popup(g, popup)->setCurrentIndex(z);
        };
        waehle(zeile);
        QVERIFY(Veraltet(g));
        // Scrolling keeps the note while out of date.
        Kind<QScrollBar>(g, QStringLiteral("ScrollVert"))->setValue(5);
        QVERIFY(Veraltet(g));
        waehle(0);
        QVERIFY(Aktuell(g));
        QCOMPARE(Werte(g), (QVector<int>{1, 0}));
        waehle(zeile);
        QTest::mouseClick(Kind<QPushButton>(g, QStringLiteral("Aktualisieren")), Qt::LeftButton);
        QVERIFY(Aktuell(g));
        QCOMPARE(g->Letzt(), g->AktuellePositionen());
    }

    // Closing stores all ten choices as shown; the next window restores
    // them, level 2 within the children of the restored level 1.
    void speichernUndLaden()
    {
        Baum();
        StufenGraph *g = ImplementiertGraph::Instanz();
        g->Aktualisiere();
        Popup(g, QStringLiteral("Ansicht"))->setCurrentIndex(1);
        Popup(g, QStringLiteral("Art"))->setCurrentIndex(2);
        Popup(g, QStringLiteral("Ersteller"))->setCurrentIndex(2);
        Popup(g, QStringLiteral("Dokumentiert"))->setCurrentIndex(1);
        Popup(g, QStringLiteral("Getestet"))->setCurrentIndex(2);
        g->Kaskade()->SetzePosition(1, 2);
        g->Kaskade()->SetzePosition(2, 2);
        g->Kaskade()->SetzePosition(3, 1);
        QVERIFY(Veraltet(g));
        g->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ImplementiertGraph::Vorhanden());
        const QString key = QStringLiteral("ImplementiertGraph");
        QCOMPARE(Gespeichert(key), (QList<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 12}));
        QCOMPARE(Wert(key, 12), QStringLiteral("2"));
        QCOMPARE(Wert(key, 7), QStringLiteral("2"));
        QVERIFY(!GlobaleDaten::VorEin->IstOffen(key));

        g = ImplementiertGraph::Instanz();
        QCOMPARE(Popup(g, QStringLiteral("Ansicht"))->currentIndex(), 1);
        QCOMPARE(Popup(g, QStringLiteral("Art"))->currentIndex(), 2);
        QCOMPARE(Popup(g, QStringLiteral("Ersteller"))->currentText(), QStringLiteral("Chris"));
        QCOMPARE(Popup(g, QStringLiteral("Dokumentiert"))->currentIndex(), 1);
        QCOMPARE(Popup(g, QStringLiteral("Getestet"))->currentIndex(), 2);
        QCOMPARE(KategoriePopup(g, 1)->currentText(), QStringLiteral("UI"));
        QCOMPARE(KategoriePopup(g, 2)->currentText(), QStringLiteral("Menus"));
        QCOMPARE(KategoriePopup(g, 3)->currentText(), QStringLiteral("Popup"));
        QCOMPARE(g->Letzt(), g->AktuellePositionen());
        QVERIFY(Aktuell(g));

        // Another kind keeps its own values.
        StufenGraph *d = DokumentiertGraph::Instanz();
        QCOMPARE(Popup(d, QStringLiteral("Art"))->currentIndex(), 0);
        d->close();
        QCOMPARE(Gespeichert(QStringLiteral("DokumentiertGraph")), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 12}));
    }

    void eigeneNummern_data()
    {
        QTest::addColumn<GraphStufe>("stufe");
        QTest::addColumn<QList<int>>("nummern");
        QTest::newRow("Created") << GraphStufe::Erstellt << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
        QTest::newRow("Tested") << GraphStufe::Getestet << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 12};
    }

    // A window writes the numbers of the pop-ups it has, never 11.
    void eigeneNummern()
    {
        QFETCH(GraphStufe, stufe);
        QFETCH(QList<int>, nummern);
        StufenGraph *g = Graph(stufe);
        const QString key = g->FensterKey();
        g->close();
        QCOMPARE(Gespeichert(key), nummern);
    }

    // Stored rows the pop-ups no longer have choose the first row.
    void ungueltigGespeichert()
    {
        Baum();
        Voreinstellungen &v = *GlobaleDaten::VorEin;
        const QString key = QStringLiteral("ErstelltGraph");
        v.SetFensterWert(key, 1, QStringLiteral("5"));
        v.SetFensterWert(key, 2, QStringLiteral("7"));
        v.SetFensterWert(key, 12, QStringLiteral("9"));
        v.SetFensterWert(key, 3, QStringLiteral("-1"));
        v.SetFensterWert(key, 6, QStringLiteral("3"));
        v.SetFensterWert(key, 7, QStringLiteral("x"));
        StufenGraph *g = ErstelltGraph::Instanz();
        for (const char *n : {"Ansicht", "Art", "Ersteller", "Implementiert"})
            QCOMPARE(Popup(g, QLatin1String(n))->currentIndex(), 0);
        QCOMPARE(KategoriePopup(g, 1)->currentIndex(), 0);
        QCOMPARE(KategoriePopup(g, 2)->currentIndex(), 0);
        g->Aktualisiere();
        QVERIFY(Aktuell(g));
    }

    // The creator row counts the items of the creator number it carries:
    // with name 2 empty, the row "Chris" is creator 3 (Ersteller 4).
    void erstellerNummer()
    {
        Baum();
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 3, 1), 2));
        QVERIFY(Item(QStringLiteral("5002"), QDate(2009, 3, 2), 3));
        QVERIFY(Item(QStringLiteral("5003"), QDate(2009, 3, 3), 4));
        QVERIFY(Item(QStringLiteral("5004"), QDate(2009, 3, 4), 4));
        StufenGraph *g = GetestetGraph::Instanz();
        TagPopup *e = Popup(g, QStringLiteral("Ersteller"));
        QCOMPARE(e->itemText(2), QStringLiteral("Chris"));
        e->setCurrentIndex(2);
        g->Aktualisiere();
        QCOMPARE(Werte(g), QVector<int>{2});
        e->setCurrentIndex(1);
        g->Aktualisiere();
        QCOMPARE(Werte(g), QVector<int>{1});
    }

    // The category filter narrows to the chosen category on each level.
    void kategorie()
    {
        Baum();
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 3, 1), 0, {"k2", "k22", "k221", "", ""}));
        QVERIFY(Item(QStringLiteral("5002"), QDate(2009, 3, 2), 0, {"k2", "k21", "", "", ""}));
        QVERIFY(Item(QStringLiteral("5003"), QDate(2009, 3, 3), 0, {"k1", "", "", "", ""}));
        StufenGraph *g = DokumentiertGraph::Instanz();
        // The user moves level 1 down to "UI": level 2 offers its children.
        QTest::keyClick(KategoriePopup(g, 1), Qt::Key_Down);
        QTest::keyClick(KategoriePopup(g, 1), Qt::Key_Down);
        QCOMPARE(KategoriePopup(g, 1)->currentText(), QStringLiteral("UI"));
        QCOMPARE(KategoriePopup(g, 2)->count(), 3);
        QVERIFY(Veraltet(g));
        g->Aktualisiere();
        QCOMPARE(Werte(g), QVector<int>{2});
        g->Kaskade()->SetzePosition(2, 2);
        g->Kaskade()->SetzePosition(3, 1);
        g->Aktualisiere();
        QCOMPARE(Werte(g), QVector<int>{1});
        // The empty row on level 2 clears the levels below.
        g->Kaskade()->SetzePosition(2, 0);
        QVERIFY(!KategoriePopup(g, 3)->isEnabled());
        g->Aktualisiere();
        QCOMPARE(Werte(g), QVector<int>{2});
    }

    // The application's refresh counts every flagged window again.
    void anwendungAktualisiert()
    {
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 2, 1)));
        StufenGraph *g = ImplementiertGraph::Instanz();
        g->Aktualisiere();
        QVERIFY(Item(QStringLiteral("5002"), QDate(2009, 3, 1)));
        App()->Aktualisieren();
        QCOMPARE(Werte(g), (QVector<int>{1, 1}));
        QVERIFY(m_u.protokoll.contains(QStringLiteral("ImplementiertGraph")));
    }

    // The labels count back from the day the counts were made for, also
    // when the chart is drawn on a later day: a picture exported just after
    // midnight equals the one exported before it.
    void standDerZaehlung()
    {
        QVERIFY(Item(QStringLiteral("5001"), QDate(2009, 3, 31)));
        Clock::setNow(Clock::naive(QDate(2009, 3, 31), QTime(23, 59, 59)));
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g, Frist::Ms()));
        const QString vorher = m_u.dir.filePath(QStringLiteral("Vorher.png"));
        const QString nachher = m_u.dir.filePath(QStringLiteral("Nachher.png"));
        m_u.prompts->answerSaveFile(vorher);
        Menue::Ausfuehren(Befehl::ExportierenDatei);
        Clock::setNow(Clock::naive(QDate(2009, 4, 1), QTime(0, 0, 1)));
        m_u.prompts->answerSaveFile(nachher);
        Menue::Ausfuehren(Befehl::ExportierenDatei);
        QCOMPARE(g->Graph().GraphikStand, QDate(2009, 3, 31));
        const QImage a(vorher);
        QVERIFY(!a.isNull());
        QCOMPARE(QImage(nachher), a);
    }

    // The picture: the chart at scale 1, 50 x N + 75 by 300, white where
    // nothing is drawn, in the window's bar colour; a file that cannot be
    // written is reported.
    void bildExport()
    {
        // 40 items make a bar 106 units high.
        for (int i = 0; i < 40; ++i)
            QVERIFY(Item(QString::number(5001 + i), QDate(2009, 1, 20)));
        StufenGraph *g = GetestetGraph::Instanz();
        g->Aktualisiere();
        const QString pfad = m_u.dir.filePath(QStringLiteral("Chart.png"));
        m_u.prompts->answerSaveFile(pfad);
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g, Frist::Ms()));
        QVERIFY(!Menue::Ausfuehren(Befehl::ExportierenDatei));
        QCOMPARE(m_u.prompts->asked().last().kind, QStringLiteral("saveFile"));
        const QImage bild(pfad);
        QCOMPARE(bild.size(), QSize(225, 300));
        QCOMPARE(bild.pixelColor(224, 150), QColor(Qt::white));
        QCOMPARE(bild.pixelColor(0, 299), QColor(Qt::white));
        int balken = 0;
        for (int x = 0; x < bild.width(); ++x)
            balken += bild.pixelColor(x, 270) == QColor(0, 128, 0);
        QVERIFY(balken > 30);

        m_u.prompts->answerSaveFile(m_u.dir.filePath(QStringLiteral("no/such/folder/Chart.png")));
        Menue::Ausfuehren(Befehl::ExportierenDatei);
        QCOMPARE(m_u.prompts->messages().size(), 1);
        QVERIFY(m_u.prompts->messages().first().contains(QStringLiteral("could not be written")));
        QVERIFY(m_u.prompts->unexpected().isEmpty());

        // A disk that takes only part of the picture (here a file size
        // limit): the message names the system's reason, and the picture
        // that was there stays as it was.
        const QByteArray vorher = TestFiles::read(pfad);
        m_u.prompts->answerSaveFile(pfad);
        {
            DateiGrenze grenze(256);
            QVERIFY(grenze.ok());
            Menue::Ausfuehren(Befehl::ExportierenDatei);
        }
        QCOMPARE(m_u.prompts->messages().size(), 2);
        QCOMPARE(m_u.prompts->messages().last(),
                 QStringLiteral("The file \"%1\" could not be written: %2")
                     .arg(pfad, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(TestFiles::read(pfad), vorher);
    }

    // In front, the window enables Print and both exports; its Close item
    // closes it (also while out of date) and stores its choices.
    void menue()
    {
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g, Frist::Ms()));
        for (Befehl b : {Befehl::AblageDrucken, Befehl::ExportierenDatei, Befehl::ExportierenPDF})
            HauptMenue::Item(g, b)->setEnabled(false);
        Menue::Aktualisiere(g);
        for (Befehl b : {Befehl::AblageDrucken, Befehl::ExportierenDatei, Befehl::ExportierenPDF})
            QVERIFY2(HauptMenue::Item(g, b)->isEnabled(), qPrintable(Befehle::Name(b)));
        Popup(g, QStringLiteral("Art"))->setCurrentIndex(1);
        QVERIFY(Veraltet(g));
        QVERIFY(!Menue::Ausfuehren(Befehl::AblageSchliessen));
        QVERIFY(!ErstelltGraph::Vorhanden());
        QCOMPARE(Wert(QStringLiteral("ErstelltGraph"), 2), QStringLiteral("1"));
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestStufenGraph test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stufengraph.moc"
