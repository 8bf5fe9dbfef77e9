/*
 * Encodes cell text as pure-ASCII XML character data and writes a list as a one-line XML document.
 * KodierXML walks the text one code point at a time, joining UTF-16 pairs. In HTML mode it first
 * maps line ends and a few symbols. It then writes &, < and > as references, keeps 32 to 127 as
 * they are, writes other characters through referenz and drops those that ohneXml rejects.
 * SchreibeXML builds each column's tags once from its heading, then writes each row with only its
 * non-empty cells and calls jeZeile after each row.
 */
#include "XMLExport.h"

#include "util/StringUtils.h"

#include <QAbstractItemModel>
#include <QIODevice>
#include <QVector>

namespace {

void referenz(QString &out, char32_t cp)
{
    // Example: é (233) becomes &#233;.
    out += QLatin1String("&#");
    out += QString::number(quint32(cp));
    out += QLatin1Char(';');
}

// Characters XML 1.0 cannot carry, not even as a character reference.
bool ohneXml(char32_t cp)
{
    // Below 32, only TAB, LF and CR are allowed in XML 1.0.
    if (cp < 0x20)
        return cp != 0x09 && cp != 0x0A && cp != 0x0D;
    return (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF;
}

} // namespace

namespace Exportieren {

QString KodierXML(const QString &text, bool html)
{
    QString out;
    // A quarter extra is reserved for references; the text still grows past that if needed.
    out.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text.at(i).unicode();
        // Only a high half followed by a low half is joined (D83D DE00 -> 0x1F600 -> &#128512;). A
        // lone half keeps its surrogate value, and ohneXml drops it.
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (html) {
            switch (cp) {
            case U'\r':
                // CR LF is consumed as one line end, giving a single <br>.
                if (i + 1 < n && text.at(i + 1) == u'\n')
                    ++i;
                out += QLatin1String("<br>");
                continue;
            case U'\n':
                out += QLatin1String("<br>");
                continue;
            case U'≠':
                out += QLatin1String("&#60;&#62;");
                continue;
            case U'…':
                out += QLatin1String("...");
                continue;
            case U'ﬁ':
                out += QLatin1String("fi");
                continue;
            case U'ﬂ':
                out += QLatin1String("fl");
                continue;
            default:
                break;
            }
        }
        // These three characters lie in the 32 to 127 range, so they must be escaped before the
        // pass-through below.
        switch (cp) {
        case U'&':
            out += QLatin1String("&#38;");
            continue;
        case U'<':
            out += QLatin1String("&#60;");
            continue;
        case U'>':
            out += QLatin1String("&#62;");
            continue;
        default:
            break;
        }
        if (cp >= 0x20 && cp <= 0x7F)
            out += QChar(char16_t(cp));
        else if (!ohneXml(cp))
            referenz(out, cp);
    }
    return out;
}

QString ElementName(const QString &ueberschrift, int spalte)
{
    // The column from 0 becomes spalte + 1, so fallback names count from 1.
    return StringUtils::EntferneXMLSonder(ueberschrift, spalte + 1);
}

QString SetzeStartTag(const QString &name, int spalte)
{
    return QLatin1Char('<') + StringUtils::EntferneXMLSonder(name, spalte) + QLatin1Char('>');
}

QString SetzeEndeTag(const QString &name, int spalte)
{
    return QLatin1String("</") + StringUtils::EntferneXMLSonder(name, spalte) + QLatin1Char('>');
}

void SchreibeXML(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile)
{
    const int spalten = liste.columnCount();
    // The tags of the columns (their headings made element names), made once.
    QVector<QString> start(spalten);
    QVector<QString> ende(spalten);
    for (int s = 0; s < spalten; ++s) {
        const QString ueberschrift = Ueberschrift(liste, s);
        // Same as wrapping ElementName(ueberschrift, s).
        start[s] = SetzeStartTag(ueberschrift, s + 1);
        ende[s] = SetzeEndeTag(ueberschrift, s + 1);
    }
    const QString zeileAuf = SetzeStartTag(QStringLiteral("Zeile"));
    const QString zeileZu = SetzeEndeTag(QStringLiteral("Zeile"));

    // No line end follows any piece; the whole file is one line.
    ziel.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
    ziel.write((SetzeStartTag(QStringLiteral("Mac-Vosket")) + SetzeStartTag(QStringLiteral("Liste"))).toUtf8());
    for (int z = 0; z < liste.rowCount(); ++z) {
        QString zeile = zeileAuf;
        for (int s = 0; s < spalten; ++s) {
            const QString text = Zelle(liste, z, s);
            // An empty cell writes no element at all.
            if (text.isEmpty())
                continue;
            zeile += start.at(s);
            zeile += KodierXML(text, false);
            zeile += ende.at(s);
        }
        zeile += zeileZu;
        // Each row is written on its own; its only non-ASCII bytes can come from element names.
        ziel.write(zeile.toUtf8());
        if (jeZeile)
            jeZeile();
    }
    ziel.write((SetzeEndeTag(QStringLiteral("Liste")) + SetzeEndeTag(QStringLiteral("Mac-Vosket"))).toUtf8());
}

} // namespace Exportieren
