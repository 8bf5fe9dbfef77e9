#include "TextExport.h"

#include "import/ImportLeser.h"

#include <QAbstractItemModel>
#include <QIODevice>
#include <QStringDecoder>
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

// Appends the cell as the text formats write it.
void haengeZelleAn(QString &out, const QString &zelle)
{
    if (Exportieren::BrauchtQuotes(zelle))
        out += Exportieren::QuoteZelle(zelle);
    else
        out += zelle;
}

// Appends one record of the list's text, with its line end.
void haengeZeileAn(QString &out, const QAbstractItemModel &liste, int zeile, int spalten)
{
    for (int s = 0; s < spalten; ++s) {
        if (s > 0)
            out += QLatin1Char('\t');
        haengeZelleAn(out, Exportieren::Zelle(liste, zeile, s));
    }
    out += QLatin1Char(Exportieren::ZeilenEnde);
}

// The characters of the list's text, the quotes of quoted cells left out: a
// size to reserve, so that the text is not copied as it grows.
qsizetype ungefaehreLaenge(const QAbstractItemModel &liste)
{
    const int spalten = liste.columnCount();
    qsizetype n = 0;
    for (int z = 0; z < liste.rowCount(); ++z) {
        n += spalten; // the TABs and the line end
        for (int s = 0; s < spalten; ++s)
            n += Exportieren::Zelle(liste, z, s).size();
    }
    return n;
}

// The text file in Mac Roman, when it is written so: its bytes (one per
// character) and where each record ends in them.
struct MacRomanDatei
{
    explicit MacRomanDatei(const QAbstractItemModel &liste);

    bool ja = false;
    QByteArray bytes;
    QVector<qsizetype> enden;
};

MacRomanDatei::MacRomanDatei(const QAbstractItemModel &liste)
{
    // The bytes record by record (ASCII ones as they stand): every record
    // must come back from its bytes as it is.
    QStringEncoder kodierer("macintosh");
    QStringDecoder dekodierer("macintosh");
    const int spalten = liste.columnCount();
    bytes.reserve(ungefaehreLaenge(liste));
    enden.reserve(liste.rowCount());
    // One record at a time, in a text whose memory every record uses again.
    QString zeile;
    for (int z = 0; z < liste.rowCount(); ++z) {
        zeile.resize(0);
        haengeZeileAn(zeile, liste, z, spalten);
        if (nurAscii(zeile)) {
            const qsizetype vorher = bytes.size();
            bytes.resize(vorher + zeile.size());
            char *ziel = bytes.data() + vorher;
            for (const QChar c : zeile)
                *ziel++ = char(c.unicode());
        } else {
            if (!kodierer.isValid() || !dekodierer.isValid())
                return;
            const QByteArray b = kodierer.encode(zeile);
            if (kodierer.hasError() || b.size() != zeile.size() || QString(dekodierer.decode(b)) != zeile)
                return;
            bytes += b;
        }
        enden << bytes.size();
    }
    // Mac Roman only where the import reads these bytes as Mac Roman (or
    // ASCII); bytes that read as UTF-8 or begin like a mark go as UTF-8 with
    // the mark.
    const ImportLeser::TextForm form = ImportLeser::ErkenneForm(bytes);
    ja = form == ImportLeser::TextForm::Ascii || form == ImportLeser::TextForm::MacRoman;
}

} // namespace

namespace Exportieren {

bool BrauchtQuotes(const QString &zelle)
{
    if (zelle.startsWith(QLatin1Char('"')) || zelle.startsWith(QChar(0xFEFF)))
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
    out.reserve(ungefaehreLaenge(liste));
    for (int z = 0; z < liste.rowCount(); ++z)
        haengeZeileAn(out, liste, z, spalten);
    return out;
}

void SchreibeText(QIODevice &ziel, const QAbstractItemModel &liste, const JeZeile &jeZeile)
{
    const MacRomanDatei macRoman(liste);
    if (!macRoman.ja)
        ziel.write("\xEF\xBB\xBF");
    const int spalten = liste.columnCount();
    qsizetype anfang = 0;
    QString zeile;
    for (int z = 0; z < liste.rowCount(); ++z) {
        if (macRoman.ja) {
            ziel.write(macRoman.bytes.constData() + anfang, macRoman.enden.at(z) - anfang);
            anfang = macRoman.enden.at(z);
        } else {
            zeile.resize(0);
            haengeZeileAn(zeile, liste, z, spalten);
            ziel.write(zeile.toUtf8());
        }
        if (jeZeile)
            jeZeile();
    }
}

} // namespace Exportieren
