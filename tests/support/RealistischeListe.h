/*
 * Serves a fixed table model whose rows are built on demand by Zeile from a random generator
 * seeded with the row number, so only one row is ever kept. data() builds a new row only when a
 * different row is asked for, so reading one row column by column builds it once. rowCount and
 * columnCount describe a flat table, where any valid parent has no children.
 */
#pragma once

#include <QAbstractTableModel>
#include <QRandomGenerator>
#include <QStringList>

// A main list of realistic items, made as it is read: five category levels,
// type, creator, the four stage dates, a title and a text of a few
// sentences (some hundred characters). Every cell of every row is filled.
// The same count gives the same rows, so a test or a benchmark can read a
// workbook of it back and compare. The list's export of 50,000 such rows has
// a sheet of about 37 MB.
class RealistischeListe : public QAbstractTableModel
{
public:
    // Matches the 13 headings and the 13 texts Zeile returns; data() uses the column to index the
    // built row directly.
    static constexpr int kSpalten = 13;

    explicit RealistischeListe(int zeilen)
        : m_zeilen(zeilen)
    {
    }

    int rowCount(const QModelIndex &eltern = QModelIndex()) const override
    {
        return eltern.isValid() ? 0 : m_zeilen;
    }
    int columnCount(const QModelIndex &eltern = QModelIndex()) const override
    {
        return eltern.isValid() ? 0 : kSpalten;
    }

    QVariant data(const QModelIndex &index, int rolle) const override
    {
        // Only the display role carries text; other roles and invalid indexes give an empty
        // variant.
        if (rolle != Qt::DisplayRole || !index.isValid())
            return QVariant();
        // A one-row cache: reading row 5's 13 columns in order builds the row once, but switching
        // back and forth between two rows rebuilds it on every switch. The members are mutable
        // because data() is const.
        if (index.row() != m_letzte) {
            m_zeile = Zeile(index.row());
            m_letzte = index.row();
        }
        return m_zeile.at(index.column());
    }

    QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle) const override
    {
        static const QStringList kopf = {"Product", "Part", "Area", "Platform", "Version", "Type", "Creator",
                                         "Created", "Implemented", "Documented", "Tested", "Title", "Text"};
        // Vertical headers and sections outside 0 to 12 give an empty variant.
        if (rolle != Qt::DisplayRole || richtung != Qt::Horizontal || abschnitt < 0 || abschnitt >= kSpalten)
            return QVariant();
        return kopf.at(abschnitt);
    }

    // The 13 texts of row zeile (from 0).
    static QStringList Zeile(int zeile)
    {
        static const QList<QStringList> kategorien = {
            {"Mac-Vosket", "Umtrax X", "Website", "Manual"},
            {"Main list", "Editor", "Graphs", "Printing", "Import", "Export"},
            {"Layout", "Keyboard", "Menus", "Data", "Speed"},
            {"macOS", "Linux", "Windows"},
            {"Version 1", "Version 2"}};
        static const QStringList ersteller = {"Anna Berger", "Jonas Keller", "Mira Sand", "Paul Winter"};
        static const QStringList fehler = {"Crash when", "Wrong result after", "Slow response while",
                                           "Text cut off when", "Lost changes after", "Dialog hangs while"};
        static const QStringList funktionen = {"Allow", "Remember", "Offer a shortcut for", "Show progress while",
                                               "Speed up", "Explain in the help"};
        static const QStringList dinge = {"saving a category with an apostrophe", "sorting by the tested date",
                                          "printing more than one page", "importing an Excel sheet",
                                          "deleting several items", "switching to the server database",
                                          "changing the date format", "opening a converted database"};
        static const QStringList saetze = {
            "Steps to reproduce are attached below.",
            "It appears only with large databases of several thousand items.",
            "A customer reported this by mail; the log shows no error.",
            "Expected: the list keeps its order and the selection stays.",
            "Happens on both the local file and the server database.",
            "Workaround: close the window and open it again.",
            "Checked with the current build; still reproducible.",
            "Needs a short entry in the help pages once it is done."};
        // The seed comes from the row number: row 0 seeds 17 and row 1 seeds 7936, so the same row
        // always gives the same texts. The unsigned product wraps at 32 bits for large row
        // numbers.
        QRandomGenerator z(quint32(zeile) * 7919u + 17u);
        // bounded(n) returns 0 to n-1, so each entry of the list is equally likely.
        const auto eines = [&z](const QStringList &l) { return l.at(int(z.bounded(int(l.size())))); };
        // The day is 1 to 28 and the month 1 to 12, each with two digits and a leading zero, as in
        // 07.03.2019. Stopping days at 28 keeps every date valid in every month.
        const auto datum = [&z](int jahr) {
            return QStringLiteral("%1.%2.%3")
                .arg(1 + z.bounded(28), 2, 10, QLatin1Char('0'))
                .arg(1 + z.bounded(12), 2, 10, QLatin1Char('0'))
                .arg(jahr);
        };
        QStringList zeile13;
        for (const QStringList &ebene : kategorien)
            zeile13 << eines(ebene);
        // The order of draws fixes every value: categories, type, creator, dates, title and then
        // text. Moving or adding a draw changes all later cells of the row.
        const bool istFehler = z.bounded(2) == 0;
        zeile13 << (istFehler ? QStringLiteral("Error") : QStringLiteral("Function")) << eines(ersteller);
        // Four dates, one each for 2019 to 2022, fill Created, Implemented, Documented and Tested
        // in that order.
        for (int jahr = 2019; jahr < 2023; ++jahr)
            zeile13 << datum(jahr);
        // An Error row joins a fault opening with a thing; a Function row joins a request opening
        // with a thing.
        zeile13 << eines(istFehler ? fehler : funktionen) + QLatin1Char(' ') + eines(dinge);
        QStringList text;
        // Two to four sentences, and the same sentence may be drawn more than once.
        for (int i = 0, n = 2 + int(z.bounded(3)); i < n; ++i)
            text << eines(saetze);
        zeile13 << text.join(QLatin1Char(' '));
        return zeile13;
    }

private:
    int m_zeilen;
    // -1 means no row is cached yet, so the first data() call always builds one.
    mutable int m_letzte = -1;
    mutable QStringList m_zeile;
};
