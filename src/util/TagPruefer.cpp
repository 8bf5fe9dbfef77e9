#include "TagPruefer.h"

#include <cstring>

#include <array>

namespace {

constexpr char kKommentarAnfang[] = "!--";
constexpr char kCdataAnfang[] = "![CDATA[";

// The characters that change the state within a tag; any other one only
// counts.
constexpr std::array<bool, 256> besondereZeichen()
{
    std::array<bool, 256> t{};
    for (const char c : {'"', '\'', '=', '[', ']', '>'})
        t[uchar(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kBesonders = besondereZeichen();

} // namespace

QString TagPruefer::Beschreibung() const
{
    switch (m_verstoss) {
    case Verstoss::Keiner:
        return QString();
    case Verstoss::ZuLang:
        return QStringLiteral("a tag of more than %1 KB").arg(kMaxBytes / 1024);
    case Verstoss::ZuVieleAttribute:
        return QStringLiteral("a tag with more than %1 attributes").arg(kMaxAttribute);
    }
    return QString();
}

QString TagPruefer::Pruefe(const QByteArray &dokument)
{
    TagPruefer p;
    p.Weiter(dokument);
    return p.Beschreibung();
}

bool TagPruefer::Verletzt(Verstoss v)
{
    m_verstoss = v;
    return false;
}

bool TagPruefer::Weiter(const char *daten, qsizetype anzahl)
{
    if (m_verstoss != Verstoss::Keiner)
        return false;
    if (anzahl <= 0)
        return true;

    if (m_kodierung == Kodierung::Offen) {
        // Two bytes tell: a byte order mark, or "<" as a UTF-16 unit.
        const qsizetype nimm = qMin<qsizetype>(anzahl, 2 - m_anfang.size());
        m_anfang.append(daten, nimm);
        daten += nimm;
        anzahl -= nimm;
        if (m_anfang.size() < 2)
            return true;
        const uchar a = uchar(m_anfang.at(0)), b = uchar(m_anfang.at(1));
        if ((a == 0xFF && b == 0xFE) || (a != 0 && b == 0))
            m_kodierung = Kodierung::Utf16Le;
        else if ((a == 0xFE && b == 0xFF) || (a == 0 && b != 0))
            m_kodierung = Kodierung::Utf16Be;
        else
            m_kodierung = Kodierung::Byte;
        const QByteArray anfang = m_anfang;
        m_anfang.clear();
        if (!Weiter(anfang.constData(), anfang.size()))
            return false;
    }

    if (m_kodierung != Kodierung::Byte) {
        const bool le = m_kodierung == Kodierung::Utf16Le;
        for (qsizetype i = 0; i < anzahl; ++i) {
            const uchar b = uchar(daten[i]);
            if (m_halbeEinheit < 0) {
                m_halbeEinheit = b;
                continue;
            }
            const char16_t c = le ? char16_t((b << 8) | m_halbeEinheit) : char16_t((m_halbeEinheit << 8) | b);
            m_halbeEinheit = -1;
            if (!Einheit(c))
                return false;
        }
        return true;
    }

    // One byte a character: the text between tags and quoted values are
    // passed over by memchr and the names within tags by a table, which
    // keeps this far below the XML reader's own cost.
    const char *p = daten;
    const char *const ende = daten + anzahl;
    while (p < ende) {
        switch (m_zustand) {
        case Zustand::Text: {
            const void *lt = std::memchr(p, '<', size_t(ende - p));
            if (!lt)
                return true;
            p = static_cast<const char *>(lt) + 1;
            Oeffne();
            continue;
        }
        case Zustand::Oeffnung:
            if (m_oeffnungLaenge > 0 || *p == '!')
                break;
            m_zustand = Zustand::Tag;
            continue;
        case Zustand::Tag: {
            const char *q = p;
            while (q < ende && !kBesonders[uchar(*q)])
                ++q;
            m_tagBytes += q - p;
            if (m_tagBytes > kMaxBytes)
                return Verletzt(Verstoss::ZuLang);
            p = q;
            if (p == ende)
                return true;
            if (!TagZeichen(char16_t(uchar(*p++))))
                return false;
            continue;
        }
        case Zustand::Wert: {
            const void *q = std::memchr(p, char(m_quote), size_t(ende - p));
            const qsizetype lauf = q ? static_cast<const char *>(q) - p + 1 : ende - p;
            m_tagBytes += lauf;
            if (m_tagBytes > kMaxBytes)
                return Verletzt(Verstoss::ZuLang);
            p += lauf;
            if (q)
                m_zustand = Zustand::Tag;
            continue;
        }
        default:
            break;
        }
        if (!Einheit(char16_t(uchar(*p++))))
            return false;
    }
    return true;
}

void TagPruefer::Oeffne()
{
    m_zustand = Zustand::Oeffnung;
    m_oeffnungLaenge = 0;
    m_tagBytes = 1;
    m_attribute = 0;
    m_klammern = 0;
}

inline bool TagPruefer::TagZeichen(char16_t c)
{
    if (++m_tagBytes > kMaxBytes)
        return Verletzt(Verstoss::ZuLang);
    switch (c) {
    case u'"':
    case u'\'':
        m_quote = c;
        m_zustand = Zustand::Wert;
        break;
    case u'=':
        if (++m_attribute > kMaxAttribute)
            return Verletzt(Verstoss::ZuVieleAttribute);
        break;
    case u'[':
        ++m_klammern;
        break;
    case u']':
        if (m_klammern > 0)
            --m_klammern;
        break;
    case u'>':
        if (m_klammern == 0)
            m_zustand = Zustand::Text;
        break;
    default:
        break;
    }
    return true;
}

void TagPruefer::Ersetze(Zustand z)
{
    m_zustand = z;
    m_endeGesehen = 0;
}

bool TagPruefer::Einheit(char16_t c)
{
    switch (m_zustand) {
    case Zustand::Text:
        if (c == u'<')
            Oeffne();
        return true;

    case Zustand::Oeffnung: {
        if (m_oeffnungLaenge == 0 && c != u'!') {
            // The usual case: a start or end tag or a processing instruction.
            m_zustand = Zustand::Tag;
            return Einheit(c);
        }
        m_oeffnung[m_oeffnungLaenge++] = c < 0x80 ? char(c) : '\x80';
        const auto beginnt = [this](const char *anfang, int laenge) {
            return m_oeffnungLaenge <= laenge && std::memcmp(m_oeffnung, anfang, size_t(m_oeffnungLaenge)) == 0;
        };
        const int kommentar = int(sizeof kKommentarAnfang) - 1, cdata = int(sizeof kCdataAnfang) - 1;
        if (m_oeffnungLaenge == kommentar && beginnt(kKommentarAnfang, kommentar)) {
            Ersetze(Zustand::Kommentar);
            return true;
        }
        if (m_oeffnungLaenge == cdata && beginnt(kCdataAnfang, cdata)) {
            Ersetze(Zustand::Cdata);
            return true;
        }
        if (beginnt(kKommentarAnfang, kommentar) || beginnt(kCdataAnfang, cdata))
            return true;
        // A tag (a declaration): what was held back is its first characters.
        m_zustand = Zustand::Tag;
        const int laenge = m_oeffnungLaenge;
        m_oeffnungLaenge = 0;
        for (int i = 0; i < laenge; ++i) {
            if (!Einheit(char16_t(uchar(m_oeffnung[i]))))
                return false;
        }
        return true;
    }

    case Zustand::Tag:
        return TagZeichen(c);

    case Zustand::Wert:
        if (++m_tagBytes > kMaxBytes)
            return Verletzt(Verstoss::ZuLang);
        if (c == m_quote)
            m_zustand = Zustand::Tag;
        return true;

    case Zustand::Kommentar:
    case Zustand::Cdata: {
        // "-->" ends a comment, "]]>" a CDATA section; more dashes or
        // brackets before the ">" still end it.
        const char16_t zeichen = m_zustand == Zustand::Kommentar ? u'-' : u']';
        if (c == zeichen)
            m_endeGesehen = qMin(m_endeGesehen + 1, 2);
        else if (c == u'>' && m_endeGesehen == 2)
            Ersetze(Zustand::Text);
        else
            m_endeGesehen = 0;
        return true;
    }
    }
    return true;
}
