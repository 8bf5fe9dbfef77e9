#include "ImportLeser.h"

#include "output/ExcelTabelle.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace ImportLeser {

namespace {

bool nurAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Whether every half of a UTF-16 surrogate pair has its other half.
bool halbeFrei(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

bool istZeilenende(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Reads one cell from position i; i ends on the character after it (the
// separator, a line end or the end).
QString leseZelle(const QString &text, qsizetype &i, const QString &trenn)
{
    const qsizetype n = text.size();
    const QStringView ganz(text);
    auto istTrenn = [&](qsizetype p) { return !trenn.isEmpty() && ganz.mid(p, trenn.size()) == trenn; };

    if (i < n && text.at(i) == QLatin1Char('"')) {
        QString zelle;
        qsizetype p = i + 1;
        while (p < n) {
            const QChar c = text.at(p);
            if (c == QLatin1Char('"')) {
                if (p + 1 < n && text.at(p + 1) == QLatin1Char('"')) {
                    zelle += c;
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            zelle += c;
            ++p;
        }
        // Anything between the closing quote and the next separator stays; a
        // quote that never closes takes the rest of the text.
        while (p < n && !istZeilenende(text.at(p)) && !istTrenn(p))
            zelle += text.at(p++);
        i = p;
        return zelle;
    }
    const qsizetype start = i;
    while (i < n && !istZeilenende(text.at(i)) && !istTrenn(i))
        ++i;
    return text.mid(start, i - start);
}

} // namespace

TextForm ErkenneForm(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextForm::Utf8Marke;
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return TextForm::Utf32;
    if (bytes.startsWith("\xFF\xFE"))
        return TextForm::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TextForm::Utf16BE;
    if (nurAscii(bytes))
        return TextForm::Ascii;
    return bytes.isValidUtf8() ? TextForm::Utf8 : TextForm::MacRoman;
}

bool Dekodiere(const QByteArray &bytes, QString &text, QString &fehler)
{
    // The decoders keep a U+FEFF at the start of what they are given: the
    // file's own mark is taken off here, anything after it is text.
    const auto ohneMarke = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    text.clear();
    fehler.clear();
    const TextForm form = ErkenneForm(bytes);
    switch (form) {
    case TextForm::Utf8Marke:
    case TextForm::Utf8: {
        QStringDecoder utf8(QStringConverter::Utf8, ohneMarke);
        text = utf8.decode(QByteArrayView(bytes).sliced(form == TextForm::Utf8Marke ? 3 : 0));
        return true;
    }
    case TextForm::Utf32:
        fehler = QStringLiteral("The file holds UTF-32 text, which the import does not read.");
        return false;
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
        if (bytes.size() % 2 != 0) {
            fehler = QStringLiteral("The file's UTF-16 text is damaged: it ends in half a character.");
            return false;
        }
        QStringDecoder utf16(form == TextForm::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             ohneMarke);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
        if (!halbeFrei(text)) {
            text.clear();
            fehler = QStringLiteral("The file's UTF-16 text is damaged: it holds half of a character pair alone.");
            return false;
        }
        return true;
    }
    case TextForm::Ascii:
        text = QString::fromLatin1(bytes);
        return true;
    case TextForm::MacRoman:
        break;
    }
    QStringDecoder macRoman("macintosh");
    text = macRoman.isValid() ? macRoman.decode(bytes) : QString::fromLatin1(bytes);
    return true;
}

QString Dekodiere(const QByteArray &bytes)
{
    QString text;
    QString fehler;
    Dekodiere(bytes, text, fehler);
    return text;
}

Zeilen ZerlegeText(const QString &text, const QString &trenn)
{
    Zeilen zeilen;
    const qsizetype n = text.size();
    qsizetype i = 0;
    do {
        Zeile z;
        z.leer = i >= n || istZeilenende(text.at(i));
        for (;;) {
            z.zellen << leseZelle(text, i, trenn);
            if (i < n && !istZeilenende(text.at(i))) {
                i += trenn.size(); // the separator
                continue;
            }
            break;
        }
        // The line end: CR LF, LF or a lone CR.
        if (i < n && text.at(i) == QLatin1Char('\r')) {
            ++i;
            if (i < n && text.at(i) == QLatin1Char('\n'))
                ++i;
        } else if (i < n && text.at(i) == QLatin1Char('\n')) {
            ++i;
        }
        zeilen << z;
    } while (i < n);
    return zeilen;
}

int SpaltenAnzahl(const Zeilen &zeilen)
{
    return zeilen.isEmpty() ? 0 : int(zeilen.first().zellen.size());
}

namespace {

// The whole file, or false with the reason in fehler.
bool LeseBytes(const QString &pfad, QByteArray &bytes, QString &fehler)
{
    QFile f(pfad);
    if (f.open(QIODevice::ReadOnly)) {
        bytes = f.readAll();
        if (f.error() == QFileDevice::NoError)
            return true;
    }
    fehler = f.errorString();
    return false;
}

} // namespace

Ergebnis LeseDatei(const QString &pfad, const QString &trenn)
{
    Ergebnis e;
    QByteArray bytes;
    if (!LeseBytes(pfad, bytes, e.fehler)) {
        e.ok = false;
        return e;
    }
    QString text;
    if (!Dekodiere(bytes, text, e.fehler)) {
        e.ok = false;
        e.keinText = true;
        return e;
    }
    e.zeilen = ZerlegeText(text, trenn);
    return e;
}

Zeilen LeseClipboard(const QString &text)
{
    Zeilen alle = ZerlegeText(text, QStringLiteral("\t"));
    Zeilen zeilen;
    for (Zeile &z : alle) {
        if (z.leer)
            break;
        zeilen << std::move(z);
    }
    return zeilen;
}

namespace {

// Reads the current element's content when it is text only; false (and the
// element skipped) when it holds elements.
bool leseText(QXmlStreamReader &r, QString &text, bool &hatInhalt)
{
    text.clear();
    hatInhalt = false;
    bool nurText = true;
    while (!r.atEnd()) {
        r.readNext();
        switch (r.tokenType()) {
        case QXmlStreamReader::Characters:
            text += r.text();
            hatInhalt = true;
            break;
        case QXmlStreamReader::StartElement:
            nurText = false;
            r.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            return nurText;
        case QXmlStreamReader::EntityReference:
            r.raiseError(QStringLiteral("Entity references are not read."));
            return false;
        default:
            break;
        }
    }
    return false;
}

void leseListe(QXmlStreamReader &r, const QStringList &namen, Zeilen &zeilen)
{
    while (r.readNextStartElement()) {
        Zeile z;
        for (int c = 0; c < namen.size(); ++c)
            z.zellen << QString();
        while (r.readNextStartElement()) {
            const QString name = r.name().toString();
            QString text;
            bool hatInhalt = false;
            const bool nurText = leseText(r, text, hatInhalt);
            if (r.hasError())
                return;
            if (!nurText || !hatInhalt)
                continue;
            for (int c = 0; c < namen.size(); ++c) {
                if (name.compare(namen.at(c), Qt::CaseInsensitive) == 0) {
                    z.zellen[c] = text;
                    break;
                }
            }
        }
        if (r.hasError())
            return;
        zeilen << z;
    }
}

} // namespace

Ergebnis LeseXML(const QByteArray &daten, const QStringList &namen)
{
    Ergebnis e;
    QXmlStreamReader r(daten);
    // Nothing outside the file is ever read, and no declared entity is used.
    r.setEntityResolver(nullptr);
    while (!r.atEnd() && !r.hasError()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) {
            r.raiseError(QStringLiteral("Document type declarations are not read."));
            break;
        }
        if (r.tokenType() != QXmlStreamReader::StartElement)
            continue;
        // The root: its name plays no part.
        while (r.readNextStartElement()) {
            if (r.name().compare(QLatin1String("Liste"), Qt::CaseInsensitive) == 0)
                leseListe(r, namen, e.zeilen);
            else
                r.skipCurrentElement();
            if (r.hasError())
                break;
        }
    }
    if (r.hasError()) {
        e.ok = false;
        e.fehler = QStringLiteral("%1 (line %2, column %3)")
                       .arg(r.errorString())
                       .arg(r.lineNumber())
                       .arg(r.columnNumber());
        e.zeilen.clear();
    }
    return e;
}

Ergebnis LeseXMLDatei(const QString &pfad, const QStringList &namen)
{
    Ergebnis e;
    QByteArray daten;
    if (!LeseBytes(pfad, daten, e.fehler)) {
        e.ok = false;
        return e;
    }
    return LeseXML(daten, namen);
}

Ergebnis LeseBlatt(const ZellLeser &lese, int letzteZeile, const QList<int> &gelesen, int spaltenAnzahl)
{
    Ergebnis e;
    if (gelesen.isEmpty())
        return e;
    for (int r = 1; r <= letzteZeile; ++r) {
        Zeile z;
        for (int c = 0; c < spaltenAnzahl; ++c)
            z.zellen << QString();
        bool inhalt = false;
        for (int spalte : gelesen) {
            if (spalte < 1 || spalte > spaltenAnzahl)
                continue;
            const QString referenz = Excel::ZellBezug(r - 1, spalte - 1);
            QString text;
            if (!lese(referenz, text)) {
                e.ok = false;
                e.fehler = QStringLiteral("The cell %1 cannot be read.").arg(referenz);
                e.zeilen.clear();
                return e;
            }
            z.zellen[spalte - 1] = text;
            inhalt = inhalt || !text.isEmpty();
        }
        if (!inhalt)
            break;
        e.zeilen << z;
    }
    return e;
}

} // namespace ImportLeser
