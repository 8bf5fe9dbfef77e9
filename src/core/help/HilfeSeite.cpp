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
constexpr int kMaxBilder = 200;
// Items of one list cost the engine time that grows with their square.
constexpr int kMaxListenpunkte = 1000;
constexpr int kMaxStile = 2;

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

// Style sheets a <style> element's text imports: "@import" in any letter
// case, and an at-rule spelled with an escape, which may be one.
int importe(const QString &css)
{
    int n = 0;
    for (qsizetype i = css.indexOf(QLatin1Char('@')); i >= 0; i = css.indexOf(QLatin1Char('@'), i + 1)) {
        const QStringView rest = QStringView(css).mid(i + 1);
        if (rest.startsWith(QLatin1String("import"), Qt::CaseInsensitive) || rest.startsWith(QLatin1Char('\\')))
            ++n;
    }
    return n;
}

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
                if (c == u'&')
                    c = Referenz();
                m_stilText += c;
                if (c == u'{')
                    ++m_stilKlammern;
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
    QString m_stilText;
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

    // After "&". A reference by number to a character below 128 is read as
    // that character, as the engine reads it, and passed; any other "&" is
    // read as itself. The engine reads the others as their characters too,
    // but none of them is a letter, a digit or a character that ends a word
    // or names a rule, so names and rules compare alike, and two names that
    // are alike here are alike to the engine.
    QChar Referenz()
    {
        const qsizetype anfang = pos;
        qsizetype p = pos;
        qsizetype laenge = 0;
        while (p < len) {
            const QChar c = t.at(p++);
            if (c.isSpace() || p - anfang > 9)
                return QLatin1Char('&');
            if (c == u';')
                break;
            ++laenge;
        }
        if (laenge < 2 || t.at(anfang) != u'#')
            return QLatin1Char('&');
        QStringView ziffern = QStringView(t).mid(anfang + 1, laenge - 1);
        int basis = 10;
        if (ziffern.at(0).toLower() == u'x') {
            ziffern = ziffern.mid(1);
            basis = 16;
        }
        bool ok = false;
        const uint zeichen = ziffern.toUInt(&ok, basis);
        if (!ok || zeichen >= 0x80)
            return QLatin1Char('&');
        pos = p;
        return QChar(char16_t(zeichen));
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
                w += c == u'&' ? Referenz() : c;
            }
            return w;
        }
        while (pos < len) {
            const QChar c = t.at(pos);
            if (c == u'>' || (c == u'/' && bei(u'>', 1)) || c == u'<' || c == u'=' || c.isSpace())
                break;
            ++pos;
            w += c == u'&' ? Referenz() : c;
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

    // The <style> element is no longer the last: the imports of its text.
    void StilFertig()
    {
        if (!m_stilZuletzt)
            return;
        m_stilZuletzt = false;
        m_umfang.stile += importe(m_stilText);
        m_stilText.clear();
        Grenze(m_umfang.stile > kMaxStile,
              QStringLiteral("The page holds more than %1 style sheets.").arg(zahl(kMaxStile)));
    }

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
            Grenze(m_umfang.bilder > kMaxBilder,
                  QStringLiteral("The page holds more than %1 pictures.").arg(zahl(kMaxBilder)));
        } else if (name == QLatin1String("li")) {
            ++m_umfang.listenpunkte;
            Grenze(m_umfang.listenpunkte > kMaxListenpunkte,
                  QStringLiteral("The page holds more than %1 list items.").arg(zahl(kMaxListenpunkte)));
        } else if (name == QLatin1String("style") || name == QLatin1String("link")) {
            ++m_umfang.stile;
            Grenze(m_umfang.stile > kMaxStile,
                  QStringLiteral("The page holds more than %1 style sheets.").arg(zahl(kMaxStile)));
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

bool PruefeStil(const QByteArray &css)
{
    return css.size() <= MaxStil && css.count('{') <= MaxStilRegeln && importe(QString::fromUtf8(css)) == 0;
}

QString BilderZuGross()
{
    return QStringLiteral("The page's pictures take more than %1 MiB of memory when shown.")
        .arg(zahl(MaxBildPunkte * 4 >> 20));
}

bool Bilder::Nimm(const QByteArray &bild, QString *grund)
{
    QBuffer puffer;
    puffer.setData(bild);
    const QSize groesse = QImageReader(&puffer).size();
    if (!groesse.isValid() || groesse.isEmpty())
        return nein(grund, QStringLiteral("The picture's size cannot be read."));
    if (groesse.width() > MaxBildSeite || groesse.height() > MaxBildSeite)
        return nein(grund, QStringLiteral("The picture is larger than %1 x %1 pixels.").arg(MaxBildSeite));
    const qint64 punkte = qint64(groesse.width()) * groesse.height();
    if (m_punkte + punkte > MaxBildPunkte) {
        m_voll = true;
        return nein(grund, BilderZuGross());
    }
    m_punkte += punkte;
    return true;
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
