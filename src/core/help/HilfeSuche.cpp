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

QString TextAusHtml(const QString &html)
{
    static const QRegularExpression unsichtbar(
        QStringLiteral("<(head|script|style)\\b[^>]*>.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    QString text = html;
    text.remove(unsichtbar);
    text.replace(tag, QStringLiteral(" "));
    text = dekodiere(text);
    text.replace(leer, QStringLiteral(" "));
    return text.trimmed();
}

QString TitelAusHtml(const QString &html)
{
    static const QRegularExpression titel(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression h1(QStringLiteral("<h1\\b[^>]*>(.*?)</h1\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpression *re : {&titel, &h1}) {
        const auto m = re->match(html);
        if (m.hasMatch()) {
            const QString t = TextAusHtml(m.captured(1));
            if (!t.isEmpty())
                return t;
        }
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
