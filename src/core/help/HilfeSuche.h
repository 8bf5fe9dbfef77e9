#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Full-text search over the help pages.
namespace HilfeSuche {

// The readable text of an HTML page: no tags, no head, scripts or styles,
// character references decoded, runs of white space as one blank.
QString TextAusHtml(const QString &html);
// The page's <title>, else its first <h1>, else empty.
QString TitelAusHtml(const QString &html);

// The words of a query: letters and digits, lower case, each once, in order.
QStringList Woerter(const QString &anfrage);

struct Treffer
{
    QString datei;
    QString titel;
    int anzahl = 0; // occurrences of all words together
};

// The pages, searchable.
class Index
{
public:
    void FuegeHinzu(const QString &datei, const QString &titel, const QString &html);
    bool IstLeer() const { return m_seiten.isEmpty(); }
    // Pages that hold every word of the query (letter case ignored, a word
    // also matches inside a longer one), most occurrences first, then by
    // title. An empty query finds nothing.
    QList<Treffer> Suche(const QString &anfrage) const;

private:
    struct Seite
    {
        QString datei;
        QString titel;
        QString text; // lower case
    };
    QList<Seite> m_seiten;
};

} // namespace HilfeSuche
