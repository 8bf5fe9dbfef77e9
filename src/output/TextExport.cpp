#include "TextExport.h"

#include "util/StringUtils.h"

#include <QAbstractItemModel>
#include <QIODevice>
#include <QStringEncoder>

namespace {

bool nurAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// One record of the list's text, with its line end.
QString zeilenText(const QAbstractItemModel &liste, int zeile, int spalten)
{
    QString out;
    for (int s = 0; s < spalten; ++s) {
        if (s > 0)
            out += QLatin1Char('\t');
        out += Exportieren::QuoteZelle(Exportieren::Zelle(liste, zeile, s));
    }
    out += QLatin1Char(Exportieren::ZeilenEnde);
    return out;
}

} // namespace

namespace Exportieren {

bool BrauchtQuotes(const QString &zelle)
{
    if (zelle.startsWith(QLatin1Char('"')))
        return true;
    for (const QChar c : zelle) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

QString QuoteZelle(const QString &zelle)
{
    if (!BrauchtQuotes(zelle))
        return zelle;
    QString out = zelle;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString ClipboardText(const QAbstractItemModel &liste)
{
    const int spalten = liste.columnCount();
    QString out;
    for (int z = 0; z < liste.rowCount(); ++z)
        out += zeilenText(liste, z, spalten);
    return out;
}

bool PasstMacRoman(const QString &text)
{
    // Only what comes back unchanged counts as held.
    return nurAscii(text) || StringUtils::TextEncodeText(text) == text;
}

Kodierung TextKodierung(const QAbstractItemModel &liste)
{
    const int spalten = liste.columnCount();
    for (int z = 0; z < liste.rowCount(); ++z) {
        for (int s = 0; s < spalten; ++s) {
            if (!PasstMacRoman(Zelle(liste, z, s)))
                return Kodierung::UTF8;
        }
    }
    return Kodierung::MacRoman;
}

void SchreibeText(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile)
{
    const Kodierung kodierung = TextKodierung(liste);
    QStringEncoder macRoman("macintosh");
    if (kodierung == Kodierung::UTF8)
        ziel.write("\xEF\xBB\xBF");
    const int spalten = liste.columnCount();
    for (int z = 0; z < liste.rowCount(); ++z) {
        const QString zeile = zeilenText(liste, z, spalten);
        if (kodierung == Kodierung::UTF8)
            ziel.write(zeile.toUtf8());
        else if (nurAscii(zeile))
            ziel.write(zeile.toLatin1());
        else
            ziel.write(macRoman.encode(zeile));
        if (jeZeile)
            jeZeile();
    }
}

} // namespace Exportieren
