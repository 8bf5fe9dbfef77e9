/*
 * Tests the cascade of five TagPopup lists that picks a category level by level from the
 * Kategorien table. initTestCase builds a fresh database once, holding the tree described below.
 * init gives each test five new pop-ups under a new host, and cleanupTestCase drops the host
 * before the database. In Filter mode each list starts with an empty row; in Auswahl mode the
 * categories are followed by a separator and "Change". Choosing a row at one level refills every
 * level below it.
 */
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "support/TestDb.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A small tree:
//   level 1: "10" (n1), "9" (n2), "Alpha" (n3)
//   level 2 under n2: "B" (n21), "A" (n22)
//   level 3 under n21: "x" (n211)
class TestKategorieKaskade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Starts as null pointers and is filled by init.
    std::array<TagPopup *, 5> m_popups{};
    std::unique_ptr<QWidget> m_host;

    // Inserts one category row; level-1 rows have "Top" as their mother.
    void kategorie(const QString &id, const QString &nummer, const QString &mother, int ebene, const QString &wert)
    {
        QVERIFY(GlobaleDaten::Datenbank->insert(
            QStringLiteral("Kategorien"),
            {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"), QStringLiteral("Ebene"),
             QStringLiteral("Wert")},
            {id, nummer, mother, ebene, wert}));
    }

    // Separator rows are returned as "-" so that whole lists can be compared.
    static QStringList texte(const TagPopup *p)
    {
        QStringList out;
        for (int i = 0; i < p->count(); ++i)
            out << (p->isSeparatorRow(i) ? QStringLiteral("-") : p->itemText(i));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        GlobaleDaten::Datenbank = TestDb::freshWithSchema(m_dir.path(), &error);
        QVERIFY2(GlobaleDaten::Datenbank, qPrintable(error));
        kategorie("1", "n1", "Top", 1, "10");
        kategorie("2", "n2", "Top", 1, "9");
        kategorie("3", "n3", "Top", 1, "Alpha");
        kategorie("4", "n21", "n2", 2, "B");
        kategorie("5", "n22", "n2", 2, "A");
        kategorie("6", "n211", "n21", 3, "x");
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        // The pop-ups are children of the host, so replacing the host in the next init deletes the
        // previous set with it.
        for (auto &p : m_popups)
            p = new TagPopup(m_host.get());
    }

    void filterRowsAndCascade()
    {
        KategorieKaskade k(m_popups, KategorieKaskade::Art::Filter);
        k.ErstelleAlle();
        // Names are ordered by their numeric value, and "Alpha" counts as 0, so it comes before 9
        // and 10. Row 0 is the empty filter row.
        QCOMPARE(texte(m_popups[0]), QStringList({"", "Alpha", "9", "10"}));
        QCOMPARE(k.Position(1), 0);
        for (int ebene = 2; ebene <= 5; ++ebene) {
            // Levels with no chosen parent keep only the empty row and stay disabled.
            QCOMPARE(m_popups[std::size_t(ebene - 1)]->count(), 1);
            QVERIFY(!m_popups[std::size_t(ebene - 1)]->isEnabled());
        }

        QSignalSpy geaendert(&k, &KategorieKaskade::Geaendert);
        k.SetzePosition(1, 2); // "9"
        QCOMPARE(k.Nummer(1), QStringLiteral("n2"));
        // Both names count as 0: ties go by ID.
        QCOMPARE(texte(m_popups[1]), QStringList({"", "B", "A"}));
        QVERIFY(m_popups[1]->isEnabled());
        QCOMPARE(k.Position(2), 0);
        // Every level from 1 down reported, the deepest first.
        QCOMPARE(geaendert.size(), 5);
        // The level-1 report comes last.
        QCOMPARE(geaendert.last().at(0).toInt(), 1);

        k.SetzePosition(2, 1); // "B"
        QCOMPARE(texte(m_popups[2]), QStringList({"", "x"}));
        k.SetzePosition(3, 1);
        QCOMPARE(k.Nummer(3), QStringLiteral("n211"));
    }

    void positionsNotCategoriesAreKept()
    {
        KategorieKaskade k(m_popups, KategorieKaskade::Art::Filter);
        k.ErstelleAlle();
        // Restored one level at a time, from the top.
        const int positionen[] = {2, 1, 1, 0, 0};
        for (int ebene = 1; ebene <= 5; ++ebene)
            k.SetzePosition(ebene, positionen[ebene - 1]);
        QCOMPARE(k.Nummer(3), QStringLiteral("n211"));
        // Another parent at the same position: level 2 keeps its position
        // only when the new parent has that many rows.
        k.SetzePosition(1, 3); // "10" has no children
        QCOMPARE(m_popups[1]->count(), 1);
        QCOMPARE(k.Position(2), 0);
        QVERIFY(!m_popups[1]->isEnabled());
        QCOMPARE(k.Nummer(2), QString());
        // A stored position beyond the rows chooses row 0.
        k.SetzePosition(1, 17);
        // A position of 17 lies beyond the four rows of level 1.
        QCOMPARE(k.Position(1), 0);
    }

    void auswahlRowsEndWithChange()
    {
        KategorieKaskade k(m_popups, KategorieKaskade::Art::Auswahl);
        k.ErstelleAlle();
        QCOMPARE(texte(m_popups[0]), QStringList({"Alpha", "9", "10", "-", "Change"}));
        // Auswahl has no empty row, so row 0, "Alpha" (n3), is chosen at once. n3 has no children,
        // so level 2 gets no rows and is disabled.
        QCOMPARE(k.Nummer(1), QStringLiteral("n3"));
        QCOMPARE(m_popups[1]->count(), 0);
        QVERIFY(!m_popups[1]->isEnabled());

        // SetzeNummern chooses by category number rather than by position. Empty strings leave the
        // lower levels with no number.
        k.SetzeNummern({QStringLiteral("n2"), QStringLiteral("n21"), QStringLiteral("n211"), QString(), QString()});
        QCOMPARE(k.Nummer(1), QStringLiteral("n2"));
        QCOMPARE(k.Nummer(2), QStringLiteral("n21"));
        QCOMPARE(k.Nummer(3), QStringLiteral("n211"));
        QCOMPARE(k.Nummer(4), QString());
    }

    void userChoosingChangeAsksAndGoesBack()
    {
        KategorieKaskade k(m_popups, KategorieKaskade::Art::Auswahl);
        k.ErstelleAlle();
        k.SetzePosition(1, 1); // "9"
        QSignalSpy aendern(&k, &KategorieKaskade::AendernGewaehlt);
        // "Change" is always the last row of an Auswahl list.
        const int change = m_popups[0]->count() - 1;
        m_popups[0]->setCurrentIndex(change);
        // The activated signal is emitted directly here, standing in for the user's choice of the
        // row.
        Q_EMIT m_popups[0]->activated(change);
        QCOMPARE(aendern.size(), 1);
        QCOMPARE(aendern.first().at(0).toInt(), 1);
        // After reporting the level, the list goes back to the row chosen before, and level 2
        // still shows n2's children.
        QCOMPARE(k.Position(1), 1);
        QCOMPARE(k.Nummer(1), QStringLiteral("n2"));
        QCOMPARE(texte(m_popups[1]), QStringList({"B", "A", "-", "Change"}));
    }

    void cleanupTestCase()
    {
        m_host.reset();
        GlobaleDaten::Datenbank.reset();
    }
};

QTEST_MAIN(TestKategorieKaskade)
#include "tst_kategoriekaskade.moc"
