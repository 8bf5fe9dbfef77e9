#include "TextExport.h"

#include <QAbstractItemModel>
#include <QIODevice>
#include <QStringDecoder>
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
    if (nurAscii(text))
        return true;
    QStringEncoder enc("macintosh");
    QStringDecoder dec("macintosh");
    if (!enc.isValid() || !dec.isValid())
        return false;
    const QByteArray bytes = enc.encode(text);
    if (enc.hasError())
        return false;
    // Only what comes back unchanged counts as held.
    const QString zurueck = dec.decode(bytes);
    return !dec.hasError() && zurueck == text;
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

QString DekodiereTextDatei(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder dec("macintosh");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QList<QStringList> LeseText(const QString &text, QChar trenner)
{
    QList<QStringList> zeilen;
    QStringList zellen;
    QString zelle;
    bool offen = false; // a record has begun
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto zeileZu = [&] {
        zellen << zelle;
        zeilen << zellen;
        zellen.clear();
        zelle.clear();
        offen = false;
    };
    while (i < n) {
        offen = true;
        // The start of a cell.
        if (zelle.isEmpty() && text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        zelle += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                zelle += text.at(i++);
            }
        }
        // The rest of the cell up to the separator or the line end.
        while (i < n) {
            const QChar c = text.at(i);
            if (c == trenner) {
                zellen << zelle;
                zelle.clear();
                ++i;
                break;
            }
            if (c == u'\n' || c == u'\r') {
                i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
                zeileZu();
                break;
            }
            zelle += c;
            ++i;
        }
    }
    if (offen)
        zeileZu();
    return zeilen;
}

} // namespace Exportieren
