/*
 * Tests the dclistbox list and its model: copying selected rows as text, click, right-click and
 * double-click signals with row and column, the id role, the dot row, sorting by comparison or by
 * keys, bulk row changes, and drawing. Liste builds and shows a list of three 80-pixel columns so
 * that cell geometry and mouse clicks are real; TestVoreinstellungen supplies the preferences the
 * drawing flags are read from. Signals report -1 for a click below the last row or right of the
 * last column, and handlers that receive a bool pointer mark a click handled through it. The last
 * tests check that a very long cell reaches the style cut down while the model keeps it whole, and
 * that the cut cell looks the same as the whole one.
 */
#include "Voreinstellung.h"
#include "util/Auswahlbalken.h"
#include "util/ui/dclistbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A shown list of three 80-pixel columns with the given rows.
struct Liste
{
    dclistbox liste;
    // Columns are set before rows, and widths after the resize, then the list is shown so
    // visualRect and mouse positions match what is drawn.
    explicit Liste(const QList<QStringList> &zeilen = {})
    {
        liste.SetzeSpalten({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (const QStringList &z : zeilen)
            liste.AddRow(z);
        liste.resize(400, 300);
        liste.SetColumnWidths({80, 80, 80});
        liste.show();
    }
    // Replaces all rows in one SetzeZeilen call; column 0 holds each row's original number, so
    // later positions can be checked by text.
    void zahlenZeilen(int n)
    {
        QVector<dclistbox::Zeile> zeilen(n);
        for (int i = 0; i < n; ++i)
            zeilen[i].zellen = QStringList{QString::number(i), QStringLiteral("b"), QStringLiteral("c")};
        liste.SetzeZeilen(std::move(zeilen));
    }
    QPoint zelle(int zeile, int spalte) const
    {
        // The centre of a cell in viewport coordinates, where the mouse clicks land.
        return liste.visualRect(liste.Modell()->index(zeile, spalte)).center();
    }
};

// Keeps the longest cell text the list hands its style to draw, and the
// most line ends one held.
class TextAufnahme : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override
    {
        // Only item cells are recorded; both kinds of line end are counted, since a newline may
        // reach the style as a line separator.
        if (auto *zelle = qstyleoption_cast<const QStyleOptionViewItem *>(option); zelle && element == CE_ItemViewItem) {
            laengste = qMax(laengste, zelle->text.size());
            zeilenEnden = qMax(zeilenEnden, zelle->text.count(QChar::LineSeparator) + zelle->text.count(u'\n'));
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const and must still record what it saw.
    mutable qsizetype laengste = 0;
    mutable qsizetype zeilenEnden = 0;
};

} // namespace

class TestDcListbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyText_data()
    {
        QTest::addColumn<QList<QStringList>>("zeilen");
        QTest::addColumn<QList<int>>("auswahl");
        QTest::addColumn<QString>("text");
        const QList<QStringList> drei = {{"a", "b", "c"}, {"d", "", "f"}, {"g", "h", "i"}};
        // Selected rows are joined by a newline and their cells by ": ", in list order whatever
        // the order of selection, with no line end after the last row.
        QTest::newRow("two rows") << drei << QList<int>{0, 1} << QStringLiteral("a: b: c\nd: : f");
        QTest::newRow("list order") << drei << QList<int>{2, 0} << QStringLiteral("a: b: c\ng: h: i");
        QTest::newRow("one row, nothing after it") << drei << QList<int>{1} << QStringLiteral("d: : f");
        QTest::newRow("nothing selected") << drei << QList<int>{} << QString();
        // Exactly one cell per column is copied: extra cells are left out and missing ones come
        // out empty, so {"a"} gives "a: : ".
        QTest::newRow("cells beyond the columns stay out")
            << QList<QStringList>{{"a", "b", "c", "4711"}} << QList<int>{0} << QStringLiteral("a: b: c");
        QTest::newRow("missing cells are empty")
            << QList<QStringList>{{"a"}} << QList<int>{0} << QStringLiteral("a: : ");
    }

    void copyText()
    {
        QFETCH(QList<QStringList>, zeilen);
        QFETCH(QList<int>, auswahl);
        QFETCH(QString, text);
        Liste l(zeilen);
        for (int z : auswahl)
            l.liste.SetSelected(z, true);
        QCOMPARE(l.liste.KopierText(), text);

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QVERIFY(l.liste.EditCopy());
        // EditCopy returns true even with nothing selected, but then leaves the clipboard as it
        // was.
        QCOMPARE(QGuiApplication::clipboard()->text(), text.isEmpty() ? QStringLiteral("before") : text);
    }

    void copyKeyCopiesRowsNotTheCurrentCell()
    {
        Liste l({{"a", "b", "c"}, {"d", "e", "f"}});
        l.liste.setFocus();
        l.liste.selectAll();
        // Ctrl+C must copy all selected rows through the list's own copy, not only the view's
        // current cell.
        QTest::keyClick(&l.liste, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a: b: c\nd: e: f"));
    }

    void contextClickReportsRowAndColumn_data()
    {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("klickZeile"); // -1: below the last row
        QTest::addColumn<int>("klickSpalte"); // -1: right of the last column
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("spalte");
        QTest::newRow("first cell") << 5 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("third row, second column") << 5 << 0 << 2 << 1 << 2 << 1;
        QTest::newRow("below the last row") << 3 << 0 << -1 << 2 << -1 << 2;
        QTest::newRow("right of the last column") << 5 << 0 << 1 << -1 << 1 << -1;
        // After scrolling, the reported row is the model row under the mouse, 120, not its place
        // on screen.
        QTest::newRow("after scrolling, the list's row") << 200 << 120 << 120 << 0 << 120 << 0;
    }

    void contextClickReportsRowAndColumn()
    {
        QFETCH(int, zeilen);
        QFETCH(int, scroll);
        QFETCH(int, klickZeile);
        QFETCH(int, klickSpalte);
        QFETCH(int, zeile);
        QFETCH(int, spalte);
        Liste l;
        l.zahlenZeilen(zeilen);
        l.liste.SetScrollPosition(scroll);
        QCOMPARE(l.liste.ScrollPosition(), scroll);

        QWidget *vp = l.liste.viewport();
        // For the -1 cases the click lands 3 pixels inside the viewport's bottom or right edge,
        // below three rows or right of 240 pixels of columns.
        QPoint p = l.zelle(klickZeile < 0 ? 0 : klickZeile, klickSpalte < 0 ? 0 : klickSpalte);
        if (klickZeile < 0)
            p.setY(vp->height() - 3);
        if (klickSpalte < 0)
            p.setX(vp->width() - 3);

        QSignalSpy spy(&l.liste, &dclistbox::CMMclick);
        QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, p);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), zeile);
        QCOMPARE(spy.at(0).at(1).toInt(), spalte);
    }

    void clickOnRowBoundaryBelongsToLowerRow()
    {
        Liste l;
        l.zahlenZeilen(5);
        QSignalSpy spy(&l.liste, &dclistbox::CMMclick);
        // The top edge of row 2 is also the bottom of row 1, and a click there must count for row
        // 2.
        const int y = l.liste.rowViewportPosition(2);
        QTest::mouseClick(l.liste.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, y));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
    }

    void handledContextClickKeepsTheSelection()
    {
        Liste l;
        l.zahlenZeilen(5);
        l.liste.SetListIndex(0);
        bool behandeln = true;
        // A right click the handler marks handled leaves the selection on row 0; a later left
        // click selects row 3 as usual.
        connect(&l.liste, &dclistbox::CMMclick, &l.liste, [&](int, int, bool *h) { *h = behandeln; });
        QTest::mouseClick(l.liste.viewport(), Qt::RightButton, Qt::NoModifier, l.zelle(3, 0));
        QCOMPARE(l.liste.SelectedRows(), QList<int>{0});

        behandeln = false;
        QTest::mouseClick(l.liste.viewport(), Qt::LeftButton, Qt::NoModifier, l.zelle(3, 0));
        QCOMPARE(l.liste.SelectedRows(), QList<int>{3});
    }

    void swallowedCellClickSelectsNothing()
    {
        Liste l;
        l.zahlenZeilen(5);
        l.liste.SetListIndex(1);
        // Marking a CellClick as handled swallows the click, so the selection stays on row 1.
        connect(&l.liste, &dclistbox::CellClick, &l.liste, [](int, int, bool *v) { *v = true; });
        QTest::mouseClick(l.liste.viewport(), Qt::LeftButton, Qt::NoModifier, l.zelle(4, 1));
        QCOMPARE(l.liste.SelectedRows(), QList<int>{1});
    }

    void doubleClickReportsTheCellThenTheClick()
    {
        Liste l;
        l.zahlenZeilen(3);
        QStringList folge;
        connect(&l.liste, &dclistbox::CellDoubleClick, &l.liste,
                [&](int z, int s) { folge << QStringLiteral("cell %1,%2").arg(z).arg(s); });
        connect(&l.liste, &dclistbox::DoubleClick, &l.liste, [&] { folge << QStringLiteral("click"); });
        // A double click on a cell reports the cell first and then the plain double click; below
        // the rows only the plain one comes.
        QTest::mouseDClick(l.liste.viewport(), Qt::LeftButton, Qt::NoModifier, l.zelle(1, 2));
        QCOMPARE(folge, QStringList({"cell 1,2", "click"}));

        folge.clear();
        QTest::mouseDClick(l.liste.viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(10, l.liste.viewport()->height() - 3));
        QCOMPARE(folge, QStringList({"click"}));
    }

    void idIsARoleNotAColumn()
    {
        Liste l;
        // The id passed to AddRow sits under IdRole on the row's cells, shown here for column 1,
        // adds no column, and comes back from RowTag.
        const int z = l.liste.AddRow({"a", "b", "c"}, QStringLiteral("3456789012"));
        QCOMPARE(l.liste.ColumnCount(), 3);
        QCOMPARE(l.liste.model()->columnCount(), 3);
        QCOMPARE(l.liste.model()->index(z, 1).data(dclistbox::IdRole).toString(), QStringLiteral("3456789012"));
        QCOMPARE(l.liste.RowTag(z).toString(), QStringLiteral("3456789012"));
    }

    void punktzeileIsNeverSelectedAndSortsLast()
    {
        Liste l({{"b", "", ""}, {"A", "", ""}, {"c", "", ""}});
        // The dot row shows "..." in each of the three columns and nothing beyond them.
        l.liste.AddPunktzeile();
        QCOMPARE(l.liste.Cell(3, 0), QStringLiteral("..."));
        QCOMPARE(l.liste.Cell(3, 2), QStringLiteral("..."));
        QCOMPARE(l.liste.Cell(3, 3), QString());

        // The dot row is left out of selectAll, SetSelected, SetListIndex and copying, and
        // ListIndex reports -1 after trying to select it.
        l.liste.selectAll();
        QCOMPARE(l.liste.SelectedRows(), QList<int>({0, 1, 2}));
        QVERIFY(!l.liste.KopierText().contains(QStringLiteral("...")));
        l.liste.SetSelected(3, true);
        QVERIFY(!l.liste.Selected(3));
        l.liste.SetListIndex(3);
        QCOMPARE(l.liste.ListIndex(), -1);

        auto spalte0 = [&] {
            QStringList s;
            for (int z = 0; z < l.liste.ListCount(); ++z)
                s << l.liste.Cell(z, 0);
            return s;
        };
        // Sorting ignores case here, "A" coming before "b", and the dot row stays last in both
        // directions.
        l.liste.SetSortedColumn(0, Qt::AscendingOrder);
        QCOMPARE(spalte0(), QStringList({"A", "b", "c", "..."}));
        l.liste.SetSortedColumn(0, Qt::DescendingOrder);
        QCOMPARE(spalte0(), QStringList({"c", "b", "A", "..."}));
    }

    void sortingUsesTheOwnersComparisonAndKeepsTheSelection()
    {
        Liste l({{"10", "", ""}, {"9", "", ""}, {"2", "", ""}, {"Beta", "", ""}});
        l.liste.SetRowTag(0, 100);
        // The owner's comparison decides only pairs it can read as numbers and returns false
        // otherwise, leaving those pairs to text order: "2", "9", "10", then "Beta".
        l.liste.SetCompareRows([](const QString &a, const QString &b, int, int &result) {
            bool okA = false, okB = false;
            const int x = a.toInt(&okA), y = b.toInt(&okB);
            if (!okA || !okB)
                return false;
            result = x - y;
            return true;
        });
        // The selection and the row tag follow row "10" from position 0 to position 2.
        l.liste.SetListIndex(0);
        l.liste.SetSortedColumn(0);
        QStringList s;
        for (int z = 0; z < l.liste.ListCount(); ++z)
            s << l.liste.Cell(z, 0);
        QCOMPARE(s, QStringList({"2", "9", "10", "Beta"}));
        QCOMPARE(l.liste.SelectedRows(), QList<int>{2});
        QCOMPARE(l.liste.RowTag(2).toInt(), 100);
    }

    // An ordering by keys is made once per sort from the column's texts, and
    // decides the columns it orders; the others stay in text order.
    void sortingByKeysMadeOncePerSort()
    {
        Liste l({{"x10", "b", ""}, {"x9", "a", ""}, {"x2", "c", ""}});
        l.liste.AddPunktzeile();
        l.liste.SetRowTag(1, 100);
        int gemacht = 0;
        QStringList gesehen;
        // The factory gets the column's texts in the current row order, the dot row included, and
        // returns a comparison of row numbers into that list, or an empty ordering for columns it
        // does not order.
        l.liste.SetSortOrdnung([&](const QStringList &texte, int spalte) -> ListenModell::Reihenfolge {
            ++gemacht;
            gesehen = texte;
            if (spalte != 0)
                return {};
            QVector<int> wert;
            for (const QString &t : texte)
                wert << t.mid(1).toInt();
            return [wert](int a, int b) { return wert.at(a) - wert.at(b); };
        });
        auto spalte = [&](int s) {
            QStringList out;
            for (int z = 0; z < l.liste.ListCount(); ++z)
                out << l.liste.Cell(z, s);
            return out;
        };
        // Row "x9" is selected and tagged, and after sorting it is still row 1 with its selection
        // and tag.
        l.liste.SetListIndex(1);
        l.liste.SetSortedColumn(0);
        QCOMPARE(gemacht, 1);
        QCOMPARE(gesehen, QStringList({"x10", "x9", "x2", "..."}));
        QCOMPARE(spalte(0), QStringList({"x2", "x9", "x10", "..."}));
        QCOMPARE(l.liste.SelectedRows(), QList<int>{1});
        QCOMPARE(l.liste.RowTag(1).toInt(), 100);
        // Each new sort, also a change of direction, calls the factory again.
        l.liste.SetSortedColumn(0, Qt::DescendingOrder);
        QCOMPARE(gemacht, 2);
        QCOMPARE(spalte(0), QStringList({"x10", "x9", "x2", "..."}));
        // For column 1 the factory is still called but returns no ordering, so the rows sort by
        // text.
        l.liste.SetSortedColumn(1);
        QCOMPARE(gemacht, 3);
        QCOMPARE(spalte(1), QStringList({"a", "b", "c", "..."}));
    }

    void headingClickSortsAndTogglesDirection()
    {
        Liste l({{"b", "", ""}, {"a", "", ""}});
        // A click in the middle of the first 80-pixel heading sorts that column ascending; a
        // second click reverses it.
        QTest::mouseClick(l.liste.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(40, l.liste.horizontalHeader()->height() / 2));
        QCOMPARE(l.liste.SortedColumn(), 0);
        QCOMPARE(l.liste.Cell(0, 0), QStringLiteral("a"));
        QTest::mouseClick(l.liste.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(40, l.liste.horizontalHeader()->height() / 2));
        QCOMPARE(l.liste.SortDirection(), Qt::DescendingOrder);
        QCOMPARE(l.liste.Cell(0, 0), QStringLiteral("b"));
    }

    void bulkRowsSendNoRowSignals()
    {
        Liste l;
        // SetzeZeilen replaces the rows without one rowsInserted per row, which keeps 100000 rows
        // cheap.
        QSignalSpy eingefuegt(l.liste.model(), &QAbstractItemModel::rowsInserted);
        l.zahlenZeilen(100000);
        QCOMPARE(eingefuegt.count(), 0);
        QCOMPARE(l.liste.ListCount(), 100000);
        l.liste.selectAll();
        QCOMPARE(l.liste.SelCount(), 100000);
        // Deselecting row 50000 before removing all selected rows leaves that row alone.
        l.liste.SetSelected(50000, false);
        l.liste.RemoveAllSelected();
        QCOMPARE(l.liste.ListCount(), 1);
        QCOMPARE(l.liste.Cell(0, 0), QStringLiteral("50000"));
    }

    void scatteredRemovalKeepsTheOtherRowsSelected()
    {
        Liste l;
        l.zahlenZeilen(8);
        // Row numbers past the end are ignored, so 99 selects nothing.
        l.liste.SetSelectedRows({1, 4, 6, 7, 99});
        QCOMPARE(l.liste.SelectedRows(), QList<int>({1, 4, 6, 7}));
        // RemoveRows takes row numbers in any order: removing 0, 2, 4 and 5 of rows 0 to 7 leaves
        // 1, 3, 6 and 7, and the selected 1, 6 and 7 move to positions 0, 2 and 3.
        l.liste.Modell()->RemoveRows({0, 4, 5, 2});
        QStringList rest;
        for (int z = 0; z < l.liste.ListCount(); ++z)
            rest << l.liste.Cell(z, 0);
        QCOMPARE(rest, QStringList({"1", "3", "6", "7"}));
        QCOMPARE(l.liste.SelectedRows(), QList<int>({0, 2, 3}));
        l.liste.RemoveAllSelected();
        QCOMPARE(l.liste.ListCount(), 1);
        QCOMPARE(l.liste.Cell(0, 0), QStringLiteral("3"));
        QCOMPARE(l.liste.SelectedRows(), QList<int>());
    }

    void drawingFlagsComeFromThePreferences_data()
    {
        QTest::addColumn<bool>("hintergrund");
        QTest::addColumn<bool>("markierung");
        QTest::addColumn<int>("typ");
        // Typ carries the row background as 1 and the selection bar as 2, so both together give 3.
        QTest::newRow("none") << false << false << 0;
        QTest::newRow("rows") << true << false << 1;
        QTest::newRow("bar") << false << true << 2;
        QTest::newRow("both") << true << true << 3;
    }

    void drawingFlagsComeFromThePreferences()
    {
        QFETCH(bool, hintergrund);
        QFETCH(bool, markierung);
        QFETCH(int, typ);
        // The preferences are set up and changed before the list is built.
        TestVoreinstellungen vorEin;
        vorEin->SetListHintergrund(hintergrund);
        vorEin->SetListMarkierung(markierung);
        vorEin->SetListFarbe(QColor(1, 2, 3));
        Liste l({{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
        QCOMPARE(l.liste.Typ(), typ);
        // Painting once first; then every other row, starting with row 0, has the preference
        // colour as its background, and row 1 has none.
        l.liste.grab();
        const QAbstractItemModel *m = l.liste.model();
        if (hintergrund) {
            QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
            QCOMPARE(m->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
        } else {
            QVERIFY(!m->index(0, 0).data(Qt::BackgroundRole).isValid());
        }
        QVERIFY(!m->index(1, 0).data(Qt::BackgroundRole).isValid());

        l.liste.selectAll();
        // With the bar on, the bottom line of a selected cell shows the bar's unfocused base
        // colour; without it, some other colour.
        const QImage bild = l.liste.viewport()->grab().toImage();
        const QRect r = l.liste.visualRect(m->index(0, 1));
        const QColor unten = bild.pixelColor(r.center().x(), r.bottom());
        if (markierung)
            QCOMPARE(unten, Auswahlbalken::Grundfarbe(false));
        else
            QVERIFY(unten != Auswahlbalken::Grundfarbe(false));
    }

    void selectionBarLines_data()
    {
        QTest::addColumn<bool>("fokus");
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<int>("linie");
        QTest::addColumn<QColor>("farbe");
        // One colour per pixel line: the top and bottom lines have the base colour and the lines
        // between grow lighter towards the top, stopping at 255; a 2-pixel bar is base colour
        // only.
        QTest::newRow("16 px, bottom line") << true << 16 << 15 << QColor(61, 128, 223);
        QTest::newRow("16 px, above the bottom") << true << 16 << 14 << QColor(63, 130, 225);
        QTest::newRow("16 px, below the top") << true << 16 << 1 << QColor(89, 156, 251);
        QTest::newRow("16 px, top line") << true << 16 << 0 << QColor(61, 128, 223);
        QTest::newRow("40 px, blue stops at 255") << true << 40 << 1 << QColor(137, 204, 255);
        QTest::newRow("unfocused 16 px") << false << 16 << 1 << QColor(130, 130, 130);
        QTest::newRow("unfocused 100 px") << false << 100 << 1 << QColor(255, 255, 255);
        QTest::newRow("2 px, base only") << true << 2 << 0 << QColor(61, 128, 223);
    }

    void selectionBarLines()
    {
        QFETCH(bool, fokus);
        QFETCH(int, hoehe);
        QFETCH(int, linie);
        QFETCH(QColor, farbe);
        const QVector<QColor> linien = Auswahlbalken::Linien(fokus, hoehe);
        QCOMPARE(linien.size(), hoehe);
        QCOMPARE(linien.at(linie), farbe);
        for (const QColor &c : linien) {
            QVERIFY(c.isValid());
            QVERIFY(c.red() <= 255 && c.green() <= 255 && c.blue() <= 255);
        }
    }

    // A cell of megabytes costs by what shows: the style gets only what the
    // 80-pixel cell shows of the first line (at most twice a start wider
    // than the cell, which is 32 characters here), plain or on the selection
    // bar, and the list and its model keep the cell whole.
    void longCellReachesTheStyleCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("balken");
        QTest::addColumn<int>("hoechstens");
        const QString zeile = QStringLiteral("start ") + QString(10000000, u'x');
        const QString zeilen = QStringLiteral("line\n").repeated(2000000);
        // "at most 64" is twice the 32-character start of the cell width described above.
        QTest::newRow("one line, plain row") << zeile << false << 64;
        QTest::newRow("one line, selected row on the bar") << zeile << true << 64;
        // The first line, its end and one character of the next.
        QTest::newRow("short lines, plain row") << zeilen << false << 6;
        QTest::newRow("short lines, selected row on the bar") << zeilen << true << 6;
    }

    void longCellReachesTheStyleCut()
    {
        QFETCH(QString, text);
        QFETCH(bool, balken);
        QFETCH(int, hoechstens);
        Liste l({{text, "b", "c"}});
        TextAufnahme aufnahme;
        // The recording style is set only for one grab and removed before it goes out of scope, so
        // the list never keeps a pointer to it.
        l.liste.setStyle(&aufnahme);
        if (balken) {
            // The bar type with row 0 selected sends the cell through the selection bar's drawing.
            l.liste.SetzeTyp(dclistbox::AuswahlBalken);
            l.liste.SetListIndex(0);
        }
        l.liste.viewport()->grab();
        l.liste.setStyle(nullptr);
        QVERIFY(aufnahme.laengste > 0);
        QVERIFY2(aufnahme.laengste <= hoechstens, qPrintable(QString::number(aufnahme.laengste)));
        QVERIFY(aufnahme.zeilenEnden <= 1);
        // The cut happens only in drawing; the list and its model still hold the full text.
        QCOMPARE(l.liste.Cell(0, 0), text);
        QCOMPARE(l.liste.Modell()->index(0, 0).data().toString(), text);
    }

    // What a long cell shows is what the whole text would show.
    void longCellLooksTheSame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breite");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("one long word") << QString(5000, u'w') << 80;
        QTest::newRow("many words") << QStringLiteral("word ").repeated(1000) << 80;
        QTest::newRow("narrow letters") << QStringLiteral("il.").repeated(2000) << 300;
        QTest::newRow("many lines") << QStringLiteral("line\n").repeated(1000) << 80;
        QTest::newRow("CR LF lines") << QStringLiteral("a\r\nb ").repeated(1000) << 80;
        QTest::newRow("emoji") << emoji.repeated(3000) << 80;
        QTest::newRow("right to left") << QString::fromUtf8("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 ").repeated(800) << 200;
        QTest::newRow("tabs") << QStringLiteral("a\tb").repeated(2000) << 80;
        QTest::newRow("wide column") << QStringLiteral("0123456789").repeated(500) << 380;
    }

    void longCellLooksTheSame()
    {
        QFETCH(QString, text);
        QFETCH(int, breite);
        Liste l({{text, "b", "c"}});
        // Type 0 turns off background and bar, so only the text drawing can differ from the plain
        // view.
        l.liste.SetzeTyp(0);
        l.liste.SetColumnWidths({breite, 80, 80});
        // The same cell in a plain table view, which draws the whole text.
        ListenModell modell;
        modell.SetzeSpalten({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        modell.AddRow({text, QStringLiteral("b"), QStringLiteral("c")});
        // The reference view copies the list's font, grid, wrapping, elision, header, row height
        // and column widths, so the cell rectangles must match before their images are compared.
        QTableView ganz;
        ganz.setModel(&modell);
        ganz.setFont(l.liste.font());
        ganz.setShowGrid(false);
        ganz.setWordWrap(false);
        ganz.setTextElideMode(Qt::ElideRight);
        ganz.verticalHeader()->hide();
        ganz.verticalHeader()->setMinimumSectionSize(1);
        ganz.verticalHeader()->setDefaultSectionSize(l.liste.verticalHeader()->defaultSectionSize());
        ganz.resize(l.liste.size());
        ganz.setColumnWidth(0, breite);
        ganz.setColumnWidth(1, 80);
        ganz.setColumnWidth(2, 80);
        ganz.show();
        const QRect zelle = l.liste.visualRect(l.liste.Modell()->index(0, 0));
        QCOMPARE(ganz.visualRect(modell.index(0, 0)), zelle);
        const QImage bild = l.liste.viewport()->grab(zelle).toImage();
        QCOMPARE(bild, ganz.viewport()->grab(zelle).toImage());
    }

    void editableColumnReportsTheChange()
    {
        Liste l({{"a", "b", "c"}});
        // Only an editable column accepts setData: column 0 refuses, column 1 changes and reports
        // the change once, with the column as its second argument.
        l.liste.SetColumnEditable(1, true);
        QSignalSpy spy(&l.liste, &dclistbox::CellTextChange);
        QVERIFY(!l.liste.model()->setData(l.liste.model()->index(0, 0), QStringLiteral("x")));
        QVERIFY(l.liste.model()->setData(l.liste.model()->index(0, 1), QStringLiteral("neu")));
        QCOMPARE(l.liste.Cell(0, 1), QStringLiteral("neu"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
    }
};

QTEST_MAIN(TestDcListbox)
#include "tst_dclistbox.moc"
