#include "HilfeSuche.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace HilfeSuche {

namespace {

QString dekodiere(const QString &text)
{
    static const QHash<QString, QString> namen = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("auml"), QStringLiteral("ä")},  {QStringLiteral("ouml"), QStringLiteral("ö")},
        {QStringLiteral("uuml"), QStringLiteral("ü")},  {QStringLiteral("Auml"), QStringLiteral("Ä")},
        {QStringLiteral("Ouml"), QStringLiteral("Ö")},  {QStringLiteral("Uuml"), QStringLiteral("Ü")},
        {QStringLiteral("szlig"), QStringLiteral("ß")}, {QStringLiteral("hellip"), QStringLiteral("…")},
        {QStringLiteral("ndash"), QStringLiteral("–")}, {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("rarr"), QStringLiteral("→")},
    };
    static const QRegularExpression ref(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    int pos = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        const QString name = m.captured(1);
        QString ersatz;
        bool ok = false;
        if (name.startsWith(QLatin1String("#x"))) {
            const uint code = name.mid(2).toUInt(&ok, 16);
            if (ok && code > 0 && code <= 0x10FFFF)
                ersatz = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (name.startsWith(QLatin1Char('#'))) {
            const uint code = name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                ersatz = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            ersatz = namen.value(name, m.captured(0));
        }
        out += ersatz.isEmpty() ? m.captured(0) : ersatz;
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace

namespace {

bool istWortZeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the tag "<name" starts at i (the name followed by no letter,
// digit or "_"), letter case ignored.
bool istTag(QStringView html, qsizetype i, QStringView name)
{
    const qsizetype ende = i + 1 + name.size();
    return ende <= html.size() && html.at(i) == u'<'
           && html.mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0
           && (ende == html.size() || !istWortZeichen(html.at(ende)));
}

// Where the tag "<name" starts at or after von; -1 when nowhere.
qsizetype findeTag(QStringView html, QStringView name, qsizetype von)
{
    while (von < html.size()) {
        const qsizetype i = html.indexOf(QLatin1Char('<'), von);
        if (i < 0 || istTag(html, i, name))
            return i;
        von = i + 1;
    }
    return -1;
}

// Where the end tag "</name", blanks, ">" starts at or after von, and in
// bis where it ends; -1 when nowhere.
qsizetype findeEndTag(QStringView html, QStringView name, qsizetype von, qsizetype &bis)
{
    const QString anfang = QStringLiteral("</") + name.toString();
    for (;;) {
        const qsizetype i = html.indexOf(anfang, von, Qt::CaseInsensitive);
        if (i < 0)
            return -1;
        qsizetype k = i + anfang.size();
        while (k < html.size() && html.at(k).isSpace())
            ++k;
        if (k < html.size() && html.at(k) == u'>') {
            bis = k + 1;
            return i;
        }
        von = i + 1;
    }
}

// An element's content up to its end tag, found once for every start before
// it: the first end tag after a start tag is the same for every start tag
// before that end tag, and when none follows one start, none follows a
// later one. So every search goes on where the last one stopped.
class EndTagSuche
{
public:
    explicit EndTagSuche(QString name)
        : m_name(std::move(name))
    {
    }
    // The end tag's start at or after von (and its end in bis), or -1.
    qsizetype Finde(QStringView html, qsizetype von, qsizetype &bis)
    {
        if (m_keines && von >= m_keinesAb)
            return -1;
        if (m_start >= von) {
            bis = m_bis;
            return m_start;
        }
        m_start = findeEndTag(html, m_name, von, m_bis);
        if (m_start < 0) {
            m_keines = true;
            m_keinesAb = von;
        }
        bis = m_bis;
        return m_start;
    }

private:
    QString m_name;
    qsizetype m_start = -1;
    qsizetype m_bis = -1;
    bool m_keines = false;
    qsizetype m_keinesAb = 0;
};

} // namespace

QString TextAusHtml(const QString &html)
{
    // One pass: the head, scripts, styles (each up to its end tag) and
    // comments are left out, every other tag becomes a blank. What never
    // ends (a tag without ">", a comment without "-->", a head without its
    // end tag) is searched for once, not again at every later start: a
    // page of unclosed tags costs no more than a page of text.
    const QStringView h(html);
    QString text;
    text.reserve(html.size());
    EndTagSuche unsichtbar[] = {EndTagSuche(QStringLiteral("head")), EndTagSuche(QStringLiteral("script")),
                                EndTagSuche(QStringLiteral("style"))};
    const QStringView namen[] = {u"head", u"script", u"style"};
    bool kommentarEndet = true;
    bool tagEndet = true;
    qsizetype i = 0;
    while (i < h.size()) {
        const qsizetype lt = tagEndet ? h.indexOf(QLatin1Char('<'), i) : -1;
        if (lt < 0) {
            text += h.mid(i);
            break;
        }
        text += h.mid(i, lt - i);
        i = lt;
        if (kommentarEndet && h.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype ende = h.indexOf(QLatin1String("-->"), lt + 4);
            if (ende >= 0) {
                i = ende + 3;
                continue;
            }
            kommentarEndet = false;
        }
        const qsizetype gt = h.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) {
            // No tag ends from here on: the rest is text.
            tagEndet = false;
            continue;
        }
        bool weg = false;
        for (int n = 0; n < 3 && !weg; ++n) {
            if (!istTag(h, lt, namen[n]))
                continue;
            qsizetype bis = -1;
            if (unsichtbar[n].Finde(h, gt + 1, bis) >= 0) {
                i = bis;
                weg = true;
            }
        }
        if (weg)
            continue;
        text += QLatin1Char(' ');
        i = gt + 1;
    }
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    text = dekodiere(text);
    text.replace(leer, QStringLiteral(" "));
    return text.trimmed();
}

QString TitelAusHtml(const QString &html)
{
    // The first start tag's content up to the first end tag after it; when
    // no end tag follows the first start tag, none follows a later one.
    const QStringView h(html);
    for (const QStringView name : {QStringView(u"title"), QStringView(u"h1")}) {
        const qsizetype start = findeTag(h, name, 0);
        const qsizetype gt = start < 0 ? -1 : h.indexOf(QLatin1Char('>'), start + 1);
        qsizetype bis = -1;
        const qsizetype ende = gt < 0 ? -1 : findeEndTag(h, name, gt + 1, bis);
        if (ende < 0)
            continue;
        const QString t = TextAusHtml(h.mid(gt + 1, ende - gt - 1).toString());
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

QStringList Woerter(const QString &anfrage)
{
    static const QRegularExpression trenner(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList out;
    for (const QString &w : anfrage.toLower().split(trenner, Qt::SkipEmptyParts)) {
        if (!out.contains(w))
            out << w;
    }
    return out;
}

void Index::FuegeHinzu(const QString &datei, const QString &titel, const QString &html)
{
    m_seiten.append({datei, titel.isEmpty() ? TitelAusHtml(html) : titel, TextAusHtml(html).toLower()});
}

QList<Treffer> Index::Suche(const QString &anfrage) const
{
    const QStringList woerter = Woerter(anfrage);
    QList<Treffer> treffer;
    if (woerter.isEmpty())
        return treffer;
    for (const Seite &s : m_seiten) {
        int summe = 0;
        bool alle = true;
        for (const QString &w : woerter) {
            const int n = int(s.text.count(w));
            if (n == 0) {
                alle = false;
                break;
            }
            summe += n;
        }
        if (alle)
            treffer.append({s.datei, s.titel, summe});
    }
    std::stable_sort(treffer.begin(), treffer.end(), [](const Treffer &a, const Treffer &b) {
        if (a.anzahl != b.anzahl)
            return a.anzahl > b.anzahl;
        return a.titel.compare(b.titel, Qt::CaseInsensitive) < 0;
    });
    return treffer;
}

} // namespace HilfeSuche
