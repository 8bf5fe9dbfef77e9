#include "HilfeSeite.h"

#include <QHash>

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
QString zahl(int n)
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

bool istNamensZeichen(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Elements without content.
bool istLeer(const QByteArray &name)
{
    static const QList<QByteArray> leer = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                           "link", "meta", "param", "source", "track", "wbr"};
    return leer.contains(name);
}

// Elements the engine closes by itself when the next one of their kind (or
// the end of the enclosing one) comes.
bool schliesstSelbst(const QByteArray &name)
{
    static const QList<QByteArray> selbst = {"p", "li", "dt", "dd", "tr", "td", "th", "thead", "tbody", "tfoot",
                                             "caption"};
    return selbst.contains(name);
}

} // namespace

bool Pruefe(const QByteArray &html, QString *grund)
{
    if (html.size() > MaxSeite)
        return nein(grund, QStringLiteral("The page is larger than %1 KiB.").arg(MaxSeite >> 10));
    // Tag names ignore letter case; bytes of UTF-8 beyond ASCII stay as
    // they are.
    const QByteArray t = html.toLower();
    QHash<QByteArray, int> offen;
    int elemente = 0;
    int tiefe = 0;
    int bilder = 0;
    int punkte = 0;
    int stile = 0;
    int regeln = 0;
    qsizetype pos = 0;
    while (pos < t.size()) {
        const qsizetype lt = t.indexOf('<', pos);
        if (lt < 0)
            break;
        if (QByteArrayView(t).sliced(lt).startsWith("<!--")) {
            const qsizetype ende = t.indexOf("-->", lt + 4);
            if (ende < 0)
                break;
            pos = ende + 3;
            continue;
        }
        qsizetype i = lt + 1;
        const bool schluss = i < t.size() && t.at(i) == '/';
        if (schluss)
            ++i;
        const qsizetype nameStart = i;
        while (i < t.size() && istNamensZeichen(t.at(i)))
            ++i;
        if (i == nameStart && !(lt + 1 < t.size() && (t.at(lt + 1) == '!' || t.at(lt + 1) == '?'))) {
            // A "<" that starts no tag is text.
            pos = lt + 1;
            continue;
        }
        const qsizetype gt = t.indexOf('>', i);
        if (gt < 0)
            break; // no tag ends after this: the rest is text
        pos = gt + 1;
        if (i == nameStart)
            continue; // <!DOCTYPE ...>, <?...?>
        const QByteArray name = t.mid(nameStart, i - nameStart);
        if (schluss) {
            auto it = offen.find(name);
            if (it != offen.end() && *it > 0) {
                --*it;
                --tiefe;
            }
            continue;
        }
        if (++elemente > kMaxElemente)
            return nein(grund, QStringLiteral("The page holds more than %1 elements.").arg(zahl(kMaxElemente)));
        if (name == "img" && ++bilder > kMaxBilder)
            return nein(grund, QStringLiteral("The page holds more than %1 pictures.").arg(zahl(kMaxBilder)));
        if (name == "li" && ++punkte > kMaxListenpunkte)
            return nein(grund,
                        QStringLiteral("The page holds more than %1 list items.").arg(zahl(kMaxListenpunkte)));
        if ((name == "link" || name == "style") && ++stile > kMaxStile)
            return nein(grund, QStringLiteral("The page holds more than %1 style sheets.").arg(zahl(kMaxStile)));
        if (name == "style") {
            const qsizetype ende = t.indexOf("</style", pos);
            regeln += int(QByteArrayView(t).sliced(pos, (ende < 0 ? t.size() : ende) - pos).count('{'));
            if (regeln > MaxStilRegeln)
                return nein(grund, QStringLiteral("The page's style sheets hold more than %1 rules.")
                                       .arg(zahl(MaxStilRegeln)));
        }
        if (istLeer(name) || schliesstSelbst(name) || t.at(gt - 1) == '/')
            continue;
        const int n = ++offen[name];
        if (++tiefe > kMaxOffen)
            return nein(grund, QStringLiteral("The page nests more than %1 elements.").arg(zahl(kMaxOffen)));
        if (name == "table" && n > kMaxTabellen)
            return nein(grund, QStringLiteral("The page nests tables more than %1 deep.").arg(zahl(kMaxTabellen)));
    }
    return true;
}

bool PruefeStil(const QByteArray &css)
{
    return css.size() <= MaxStil && css.count('{') <= MaxStilRegeln;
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
