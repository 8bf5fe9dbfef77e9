#include "HilfeSeite.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
#include <QStringDecoder>

namespace HilfeSeite {

namespace {

constexpr int kMaxElemente = 10000;
constexpr int kMaxOffen = 100;
constexpr int kMaxTabellen = 4;
// img elements cost the engine time that grows with their square, whether
// their pictures load or not (8,000 of one picture of 4 x 4 pixels: 7 s).
constexpr int kMaxBildElemente = 200;
// Items of one list cost the engine time that grows with their square.
constexpr int kMaxListenpunkte = 1000;
// A MiB, in bytes.
constexpr qint64 kMiB = qint64(1) << 20;
// The most one picture may take decoded, in bytes.
constexpr qint64 kMaxBildBytes = qint64(MaxBildSeite) * MaxBildSeite * 4;

// A count as the messages write it: 10,000.
QString zahl(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

bool nein(QString *grund, const QString &text)
{
    if (grund)
        *grund = text;
    return false;
}

QString zuGross()
{
    return QStringLiteral("The page is larger than %1 KiB.").arg(MaxSeite >> 10);
}

// Elements that never hold anything.
bool istLeer(const QString &name)
{
    return name == QLatin1String("img") || name == QLatin1String("br") || name == QLatin1String("hr")
           || name == QLatin1String("meta");
}

// Where the engine lets a table part (or a definition) stand; it ends the
// elements around one that stands elsewhere up to such a place.
bool erlaubt(const QString &kind, const QString &eltern)
{
    if (kind == QLatin1String("td") || kind == QLatin1String("th"))
        return eltern == QLatin1String("tr");
    if (kind == QLatin1String("tr"))
        return eltern == QLatin1String("table") || eltern == QLatin1String("thead")
               || eltern == QLatin1String("tbody") || eltern == QLatin1String("tfoot");
    if (kind == QLatin1String("thead") || kind == QLatin1String("tbody") || kind == QLatin1String("tfoot")
        || kind == QLatin1String("caption"))
        return eltern == QLatin1String("table");
    if (kind == QLatin1String("dd"))
        return eltern == QLatin1String("dt") || eltern == QLatin1String("dl");
    if (kind == QLatin1String("dt"))
        return eltern == QLatin1String("dl");
    if (kind == QLatin1String("body"))
        return eltern != QLatin1String("head");
    return true;
}

// The characters the engine reads for references by number to 128 to 159:
// Windows Latin-1's, those it leaves undefined as themselves.
constexpr char16_t kWindowsLatin1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads a page's text as Qt's HTML parser does (QTextHtmlParser: parse,
// parseTag, parseWord, parseAttributes, parseCloseTag, parseEntity) and
// counts what the engine's cost grows with. With a reason to fill, it stops
// at the first bound passed.
class Leser
{
public:
    Leser(const QString &text, QString *grund)
        : t(text), len(text.size()), m_grund(grund), m_anhalten(grund != nullptr)
    {
    }

    Umfang Lies()
    {
        while (pos < len && !angehalten()) {
            if (m_stilZuletzt) {
                // The text goes to the <style> element: its rules and imports.
                QChar c = t.at(pos++);
                if (c == u'<') {
                    Tag();
                    continue;
                }
                if (c == u'&') {
                    if (Referenz() == QStringView(u"{"))
                        ++m_stilKlammern;
                } else if (c == u'{') {
                    ++m_stilKlammern;
                }
                continue;
            }
            const qsizetype lt = t.indexOf(QLatin1Char('<'), pos);
            if (lt < 0)
                break;
            pos = lt + 1;
            Tag();
        }
        StilFertig();
        return m_umfang;
    }

    bool Gut() const { return m_gut; }

private:
    const QString &t;
    const qsizetype len;
    qsizetype pos = 0;
    QString *m_grund;
    const bool m_anhalten;
    bool m_gut = true;
    Umfang m_umfang;
    // The elements open at the place read, outermost first.
    QList<QString> m_offen;
    int m_tabellen = 0;
    // The last element begun is a <style> and nothing has begun since: the
    // text read goes to it.
    bool m_stilZuletzt = false;
    int m_stilKlammern = 0;

    bool angehalten() const { return m_anhalten && !m_gut; }

    void Grenze(bool ueber, const QString &text)
    {
        if (!ueber || !m_gut)
            return;
        m_gut = false;
        if (m_grund)
            *m_grund = text;
    }

    bool bei(char16_t c, qsizetype weiter = 0) const { return pos + weiter < len && t.at(pos + weiter) == c; }

    void Leerraum()
    {
        while (pos < len && t.at(pos).isSpace())
            ++pos;
    }

    void BisEnde()
    {
        while (pos < len) {
            if (t.at(pos++) == u'>')
                break;
        }
    }

    // After "&". A reference by number is read as its character (two, a
    // surrogate pair, above U+FFFF), as the engine reads it, and passed;
    // any other "&" is read as itself (see the header on references by
    // name).
    QString Referenz()
    {
        const qsizetype anfang = pos;
        qsizetype p = pos;
        qsizetype laenge = 0;
        while (p < len) {
            const QChar c = t.at(p++);
            if (c.isSpace() || p - anfang > 9)
                return QStringLiteral("&");
            if (c == u';')
                break;
            ++laenge;
        }
        if (laenge < 2 || t.at(anfang) != u'#')
            return QStringLiteral("&");
        QStringView ziffern = QStringView(t).mid(anfang + 1, laenge - 1);
        int basis = 10;
        if (ziffern.at(0).toLower() == u'x') {
            ziffern = ziffern.mid(1);
            basis = 16;
        }
        bool ok = false;
        uint zeichen = ziffern.toUInt(&ok, basis);
        if (!ok)
            return QStringLiteral("&");
        pos = p;
        if (zeichen >= 0x80 && zeichen < 0xA0)
            zeichen = kWindowsLatin1[zeichen - 0x80];
        if (QChar::requiresSurrogates(zeichen)) {
            const QChar paar[2] = {QChar(QChar::highSurrogate(zeichen)), QChar(QChar::lowSurrogate(zeichen))};
            return QString(paar, 2);
        }
        return QString(QChar(char16_t(zeichen)));
    }

    // One word: quoted up to the same quote, or up to white space, "<",
    // ">", "=" or "/>".
    QString Wort()
    {
        QString w;
        if (bei(u'"') || bei(u'\'')) {
            const QChar quote = t.at(pos++);
            while (pos < len) {
                const QChar c = t.at(pos++);
                if (c == quote)
                    break;
                if (c == u'&')
                    w += Referenz();
                else
                    w += c;
            }
            return w;
        }
        while (pos < len) {
            const QChar c = t.at(pos);
            if (c == u'>' || (c == u'/' && bei(u'>', 1)) || c == u'<' || c == u'=' || c.isSpace())
                break;
            ++pos;
            if (c == u'&')
                w += Referenz();
            else
                w += c;
        }
        return w;
    }

    void Attribute()
    {
        while (pos < len) {
            Leerraum();
            if (bei(u'>') || bei(u'/'))
                break;
            if (Wort().isEmpty())
                break;
            Leerraum();
            if (bei(u'=')) {
                ++pos;
                Leerraum();
                Wort();
            }
        }
    }

    // After "<".
    void Tag()
    {
        Leerraum();
        if (bei(u'!')) {
            ++pos;
            if (bei(u'-') && bei(u'-', 1)) {
                pos += 2;
                const qsizetype ende = t.indexOf(QLatin1String("-->"), pos);
                pos = ende < 0 ? len : ende + 3;
            } else {
                BisEnde();
            }
            return;
        }
        if (bei(u'/')) {
            if (m_stilZuletzt) {
                // The engine reads the <style> element's rules (again).
                m_umfang.regeln += m_stilKlammern;
                Grenze(m_umfang.regeln > MaxStilRegeln,
                      QStringLiteral("The page's style sheets hold more than %1 rules.").arg(zahl(MaxStilRegeln)));
            }
            ++pos;
            const QString name = Wort().toLower().trimmed();
            BisEnde();
            Schliesse(name);
            return;
        }
        const QString name = Wort().toLower();
        if (pos < len && t.at(pos).isSpace())
            Attribute();
        bool geschlossen = false;
        while (pos < len && t.at(pos) != u'>') {
            if (t.at(pos) == u'/')
                geschlossen = true;
            ++pos;
        }
        ++pos;
        Beginne(name, geschlossen);
    }

    // The <style> element is no longer the last.
    void StilFertig() { m_stilZuletzt = false; }

    void Element()
    {
        ++m_umfang.elemente;
        Grenze(m_umfang.elemente > kMaxElemente,
              QStringLiteral("The page holds more than %1 elements.").arg(zahl(kMaxElemente)));
    }

    void Oeffne(const QString &name)
    {
        m_offen.append(name);
        m_umfang.tiefe = qMax(m_umfang.tiefe, int(m_offen.size()));
        Grenze(m_offen.size() > kMaxOffen, QStringLiteral("The page nests more than %1 elements.").arg(zahl(kMaxOffen)));
        if (name == QLatin1String("table")) {
            m_umfang.tabellen = qMax(m_umfang.tabellen, ++m_tabellen);
            Grenze(m_tabellen > kMaxTabellen,
                  QStringLiteral("The page nests tables more than %1 deep.").arg(zahl(kMaxTabellen)));
        }
    }

    void SchliesseBis(qsizetype anzahl)
    {
        while (m_offen.size() > anzahl) {
            if (m_offen.takeLast() == QLatin1String("table"))
                --m_tabellen;
        }
    }

    void Beginne(const QString &name, bool geschlossen)
    {
        StilFertig();
        Element();
        if (name == QLatin1String("img")) {
            ++m_umfang.bilder;
            Grenze(m_umfang.bilder > kMaxBildElemente,
                  QStringLiteral("The page holds more than %1 pictures.").arg(zahl(kMaxBildElemente)));
        } else if (name == QLatin1String("li")) {
            ++m_umfang.listenpunkte;
            Grenze(m_umfang.listenpunkte > kMaxListenpunkte,
                  QStringLiteral("The page holds more than %1 list items.").arg(zahl(kMaxListenpunkte)));
        }
        if (name.isEmpty())
            return; // an element without a name holds nothing
        const bool zelle = name == QLatin1String("td");
        if ((zelle || name == QLatin1String("tr")) && m_tabellen == 0) {
            // The engine puts a table (and a row) around it.
            Element();
            Oeffne(QStringLiteral("table"));
            if (zelle) {
                Element();
                Oeffne(QStringLiteral("tr"));
            }
        }
        if ((name == QLatin1String("p") || name == QLatin1String("li")) && !m_offen.isEmpty()
            && m_offen.constLast() == name)
            SchliesseBis(m_offen.size() - 1);
        while (!m_offen.isEmpty() && !erlaubt(name, m_offen.constLast()))
            SchliesseBis(m_offen.size() - 1);
        if (geschlossen || istLeer(name))
            return;
        Oeffne(name);
        if (name == QLatin1String("style")) {
            m_stilZuletzt = true;
            m_stilKlammern = 0;
        }
    }

    void Schliesse(const QString &name)
    {
        for (qsizetype i = m_offen.size() - 1; i >= 0; --i) {
            if (m_offen.at(i) == name) {
                SchliesseBis(i);
                StilFertig();
                return;
            }
        }
    }
};

} // namespace

QString Text(const QByteArray &html)
{
    // As QTextBrowser decodes a page it loads.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(html);
}

bool Pruefe(const QString &html, QString *grund)
{
    if (html.size() > MaxSeite)
        return nein(grund, zuGross());
    QString warum;
    Leser leser(html, &warum);
    leser.Lies();
    return leser.Gut() || nein(grund, warum);
}

Umfang Zaehle(const QString &html)
{
    return Leser(html, nullptr).Lies();
}

QString BilderZuGross()
{
    return QStringLiteral("The page's pictures take more than %1 MiB of memory when shown.")
        .arg(zahl(MaxBildPunkte * 4 >> 20));
}

bool Quellen::Ablehnen(const QString &grund, QString *aussen)
{
    if (m_abgelehnt.isEmpty())
        m_abgelehnt = grund;
    return nein(aussen, m_abgelehnt);
}

bool Quellen::Stil(const QByteArray &css, QString *grund)
{
    if (!m_abgelehnt.isEmpty())
        return nein(grund, m_abgelehnt);
    if (++m_stile > MaxStile)
        return Ablehnen(QStringLiteral("The page holds more than %1 style sheets.").arg(zahl(MaxStile)), grund);
    if (css.size() > MaxStil)
        return nein(grund, QStringLiteral("The style sheet is larger than %1 KiB.").arg(MaxStil >> 10));
    // Every rule has its "{"; an escaped one ("\7b") starts none.
    const int regeln = int(css.count('{'));
    if (m_regeln + regeln > MaxStilRegeln)
        return nein(grund, QStringLiteral("The page's style sheets hold more than %1 rules.").arg(zahl(MaxStilRegeln)));
    m_regeln += regeln;
    return true;
}

QImage Quellen::Bild(const QByteArray &datei, QString *grund)
{
    if (!m_abgelehnt.isEmpty()) {
        nein(grund, m_abgelehnt);
        return QImage();
    }
    if (++m_bilder > MaxBilder) {
        Ablehnen(QStringLiteral("The page loads more than %1 pictures.").arg(zahl(MaxBilder)), grund);
        return QImage();
    }
    const auto zuGross = [] {
        return QStringLiteral("The picture is larger than %1 x %1 pixels.").arg(MaxBildSeite);
    };
    const qint64 frei = MaxBildPunkte - m_punkte;
    QBuffer puffer;
    puffer.setData(datei);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    // What the header says may refuse a picture at once, never let one pass:
    // an .ico's directory may say 16 x 16 of a PNG of 4096 x 4096.
    const QSize kopf = leser.size();
    if (kopf.isValid()) {
        if (kopf.width() > MaxBildSeite || kopf.height() > MaxBildSeite) {
            nein(grund, zuGross());
            return QImage();
        }
        if (qint64(kopf.width()) * kopf.height() > frei) {
            Ablehnen(BilderZuGross(), grund);
            return QImage();
        }
    }
    // The reader allocates at most what is left of the page's pictures (in
    // whole MiB, at least one: 0 would mean no bound) and at most one
    // picture of the largest size.
    const qint64 grenze = qBound(qint64(1), (frei * 4 + kMiB - 1) / kMiB, kMaxBildBytes / kMiB);
    const int vorher = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(int(grenze));
    QImage bild;
    const bool gelesen = leser.read(&bild);
    QImageReader::setAllocationLimit(vorher);
    // What it decoded to, or took before it failed.
    const qint64 punkte = bild.isNull() ? 0 : qint64(bild.width()) * bild.height();
    if (punkte > frei) {
        Ablehnen(BilderZuGross(), grund);
        return QImage();
    }
    m_punkte += punkte;
    if (!gelesen) {
        if (bild.isNull() && kopf.isValid()) {
            // The header was read and said a size within the bounds, yet the
            // reader allocated nothing: the picture is larger than it says,
            // larger than the bound the reader was given.
            if (grenze * kMiB < kMaxBildBytes)
                Ablehnen(BilderZuGross(), grund);
            else
                nein(grund, zuGross());
        } else {
            nein(grund, QStringLiteral("The picture cannot be read."));
        }
        return QImage();
    }
    if (bild.width() > MaxBildSeite || bild.height() > MaxBildSeite) {
        nein(grund, zuGross());
        return QImage();
    }
    return bild;
}

QString Ersatz(const QString &grund)
{
    return QStringLiteral("<html><body><h1>This help page cannot be shown</h1><p>%1</p><p>No page of the help "
                          "holds that much: the help file \"Help.vv\" beside the program may be damaged. Installing "
                          "the program again replaces it. The other pages of the help can still be opened.</p>"
                          "</body></html>")
        .arg(grund.toHtmlEscaped());
}

QString Fremd()
{
    return QStringLiteral("<html><body><h1>This help page cannot be shown</h1><p>The page is not part of the help: "
                          "the help shows only the pages of its help file \"Help.vv\". The other pages of the help "
                          "can still be opened.</p></body></html>");
}

} // namespace HilfeSeite
