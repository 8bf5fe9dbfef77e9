#include "TextExport.h"

#include "import/ImportLeser.h"

#include <QAbstractItemModel>
#include <QIODevice>
#include <QStringEncoder>
#include <QVector>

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

// The text of the list, where each row ends in it, and, when the text file
// is written in Mac Roman, its bytes.
struct TextDatei
{
    explicit TextDatei(const QAbstractItemModel &liste);

    QString text;
    QVector<qsizetype> enden;
    bool istMacRoman = false;
    QByteArray macRoman;
};

TextDatei::TextDatei(const QAbstractItemModel &liste)
{
    const int spalten = liste.columnCount();
    for (int z = 0; z < liste.rowCount(); ++z) {
        text += zeilenText(liste, z, spalten);
        enden << text.size();
    }
    if (nurAscii(text)) {
        istMacRoman = true;
        macRoman = text.toLatin1();
        return;
    }
    // Mac Roman only where the import reads its bytes back as this very
    // text; anything else (a character Mac Roman lacks, bytes that read as
    // UTF-8 or begin like a mark) goes as UTF-8 with the mark.
    QStringEncoder kodierer("macintosh");
    if (!kodierer.isValid())
        return;
    QByteArray bytes = kodierer.encode(text);
    if (!kodierer.hasError() && bytes.size() == text.size() && ImportLeser::Dekodiere(bytes) == text) {
        istMacRoman = true;
        macRoman = std::move(bytes);
    }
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

Kodierung TextKodierung(const QAbstractItemModel &liste)
{
    return TextDatei(liste).istMacRoman ? Kodierung::MacRoman : Kodierung::UTF8;
}

void SchreibeText(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile)
{
    const TextDatei datei(liste);
    if (!datei.istMacRoman)
        ziel.write("\xEF\xBB\xBF");
    qsizetype anfang = 0;
    for (const qsizetype ende : datei.enden) {
        // Mac Roman has one byte per character: the rows end at the same
        // places in the text and in its bytes.
        if (!datei.istMacRoman)
            ziel.write(QStringView(datei.text).sliced(anfang, ende - anfang).toUtf8());
        else
            ziel.write(datei.macRoman.constData() + anfang, ende - anfang);
        anfang = ende;
        if (jeZeile)
            jeZeile();
    }
}

} // namespace Exportieren
