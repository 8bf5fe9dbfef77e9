#pragma once

// Cell texts at the edges of what the exchange formats carry, laid out as
// a list of the main list's 13 columns, for the round trips of each export
// through its import.
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace GrenzTexte {

// The main list's headings with the default category level names.
inline QStringList Kopf()
{
    return {QStringLiteral("Categorie 1"), QStringLiteral("Categorie 2"), QStringLiteral("Categorie 3"),
            QStringLiteral("Categorie 4"), QStringLiteral("Categorie 5"), QStringLiteral("Type"),
            QStringLiteral("Creator"), QStringLiteral("Created"), QStringLiteral("Implemented"),
            QStringLiteral("Documented"), QStringLiteral("Tested"), QStringLiteral("Title"), QStringLiteral("Text")};
}

inline QString Zeichen(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// The texts; the first one is the first cell of the first row.
inline QStringList Texte()
{
    QStringList t;
    // U+FEFF first, before a quote, inside and alone.
    t << QStringLiteral("\uFEFF\"after a mark") << QStringLiteral("\uFEFF") << QStringLiteral("a\uFEFFb");
    // The first and the last code point of every plane, among letters.
    for (char32_t ebene = 0; ebene <= 16; ++ebene) {
        t << QStringLiteral("a") + Zeichen(ebene << 16) + QStringLiteral("b");
        t << QStringLiteral("a") + Zeichen((ebene << 16) | 0xFFFF) + QStringLiteral("b");
    }
    // Either side of the surrogates, the non-characters, the replacement
    // character, the C1 controls, the no-break space and the soft hyphen.
    for (char32_t c : {0xD7FFu, 0xE000u, 0xFFFEu, 0xFFFDu, 0xFDD0u, 0xFDEFu, 0x7Fu, 0x80u, 0x9Fu, 0xA0u, 0xADu})
        t << Zeichen(c) + QStringLiteral("x") + Zeichen(c);
    // NUL and the other controls, one text each.
    for (char32_t c = 0; c < 0x20; ++c)
        t << QStringLiteral("c") + Zeichen(c) + QStringLiteral("c");
    // Half of a surrogate pair alone (no character).
    t << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") << QString(QChar(0xDFFF));
    // Mac Roman only, yet its Mac Roman bytes form UTF-8 (√© is C3 A9, ÿä is
    // D8 8A) or begin like a mark (Ôªø is EF BB BF, ˇ˛ is FF FE, ˛ˇ FE FF).
    t << QStringLiteral("Price \u221A\u00A9 ok") << QStringLiteral("\u00FF\u00E4")
      << QStringLiteral("\u00D4\u00AA\u00F8 x") << QStringLiteral("\u02C7\u02DB x") << QStringLiteral("\u02DB\u02C7") << QStringLiteral("\u02C7\u02DB");
    // Mac Roman letters whose bytes are no UTF-8.
    t << QStringLiteral("Gr\u00F6\u00DFe \u00E4 \u2022 \u2260 \u2026 \uFB01");
    // Line ends, TAB, empty lines.
    t << QStringLiteral("CR LF\r\nnext") << QStringLiteral("CR\rnext") << QStringLiteral("LF\nnext")
      << QStringLiteral("TAB\tnext") << QStringLiteral("\r\n") << QStringLiteral("a\n\nb") << QStringLiteral("\r\r\n\n")
      << QStringLiteral("end\n") << QStringLiteral("\ttab first");
    // Double quotes first, last, alone, doubled.
    t << QStringLiteral("\"first") << QStringLiteral("last\"") << QStringLiteral("\"") << QStringLiteral("\"\"")
      << QStringLiteral("\"both\"") << QStringLiteral("in \"the\" middle") << QStringLiteral("\"a\tb\"");
    // Long cells: 1,000 characters.
    t << QString(1000, QLatin1Char('x')) << QString(1000, QChar(0xE4)) << QString(1000, QChar(0x4E2D));
    QString emoji;
    for (int i = 0; i < 1000; ++i)
        emoji += Zeichen(0x1F600 + i % 64);
    t << emoji;
    // Emoji, Chinese, Japanese, Korean, a CJK letter beyond the first plane.
    t << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")
      << QStringLiteral("\U0001F1E9\U0001F1EA") << QStringLiteral("\u4E2D\u6587")
      << QStringLiteral("\u65E5\u672C\u8A9E") << QStringLiteral("\uD55C\uAD6D\uC5B4") << QStringLiteral("\U00020000");
    // Markup, the format's escapes as text, formulas, blanks, the cut row.
    t << QStringLiteral("A & B <x> 'y'") << QStringLiteral("_x0041_") << QStringLiteral("_x005F_x0041_")
      << QStringLiteral("=1+2") << QStringLiteral(" ") << QStringLiteral("  two  ") << QStringLiteral("...")
      << QString();
    return t;
}

// Rows of the 13 columns: row r holds text r + c in column c (counted
// round), so every text stands in every column and first in a row.
inline QList<QStringList> Tabelle(const QStringList &texte)
{
    const int spalten = int(Kopf().size());
    QList<QStringList> zeilen;
    for (int r = 0; r < texte.size(); ++r) {
        QStringList z;
        for (int c = 0; c < spalten; ++c)
            z << texte.at((r + c) % texte.size());
        zeilen << z;
    }
    return zeilen;
}

// Whether Mac Roman holds every character of the text.
inline bool PasstMacRoman(const QString &text)
{
    QStringEncoder kodierer("macintosh");
    const QByteArray bytes = kodierer.encode(text);
    return !kodierer.hasError() && bytes.size() == text.size();
}

// Half of a surrogate pair that stands alone: no character, which no UTF-8
// and no XML can hold.
inline bool Halb(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// What the text file gives back: a lone half becomes "?".
inline QString AlsTextDatei(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (Halb(text, i))
            out[i] = QLatin1Char('?');
    }
    return out;
}

// What the XML file gives back: the characters XML 1.0 cannot hold are left
// out (the controls other than TAB, LF and CR, U+FFFE, U+FFFF, lone halves).
inline QString AlsXml(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE || c == 0xFFFF || Halb(text, i))
            continue;
        out += text.at(i);
    }
    return out;
}

// Undoes the workbook format's _xHHHH_ escapes, for readers that leave
// them as they stand.
inline QString OhneExcelEscapes(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        bool escape = i + 6 < text.size() && text.at(i) == u'_' && text.at(i + 1) == u'x' && text.at(i + 6) == u'_';
        for (qsizetype k = i + 2; escape && k < i + 6; ++k)
            escape = QStringLiteral("0123456789abcdefABCDEF").contains(text.at(k));
        if (escape) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

} // namespace GrenzTexte
