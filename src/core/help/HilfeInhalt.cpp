#include "HilfeInhalt.h"

#include "util/TagPruefer.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace HilfeInhalt {

namespace {

bool fehlschlag(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// What the contents and the index may hold: the help's own are a few dozen
// entries, chapters two deep.
constexpr int kMaxEintraege = 10000;
constexpr int kMaxTiefe = 16;

QString position(const QXmlStreamReader &xml)
{
    return QStringLiteral(" (line %1)").arg(xml.lineNumber());
}

// Moves to the root element. False for a document without one, and for a
// document type declaration: its entities would expand without bound.
bool zurWurzel(QXmlStreamReader &xml, QString *fehler)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return fehlschlag(fehler, QStringLiteral("a document type declaration") + position(xml));
        if (xml.isStartElement())
            return true;
    }
    return false;
}

// Reads the children of the current element up to its end.
bool leseKinder(QXmlStreamReader &xml, QList<Eintrag> &liste, QString *fehler, int tiefe, int &anzahl)
{
    while (xml.readNextStartElement()) {
        if (++anzahl > kMaxEintraege)
            return fehlschlag(fehler, QStringLiteral("more than %1 entries").arg(kMaxEintraege) + position(xml));
        Eintrag e;
        const auto name = xml.name();
        e.titel = xml.attributes().value(QLatin1String("title")).toString().trimmed();
        e.datei = xml.attributes().value(QLatin1String("file")).toString().trimmed();
        if (name == QLatin1String("page")) {
            if (e.datei.isEmpty() || e.titel.isEmpty())
                return fehlschlag(fehler, QStringLiteral("page without title or file") + position(xml));
            xml.skipCurrentElement();
        } else if (name == QLatin1String("chapter")) {
            e.kapitel = true;
            if (e.titel.isEmpty())
                return fehlschlag(fehler, QStringLiteral("chapter without title") + position(xml));
            if (tiefe >= kMaxTiefe)
                return fehlschlag(fehler, QStringLiteral("chapters nested more than %1 deep").arg(kMaxTiefe)
                                              + position(xml));
            if (!leseKinder(xml, e.kinder, fehler, tiefe + 1, anzahl))
                return false;
        } else {
            return fehlschlag(fehler, QStringLiteral("unknown element %1").arg(name.toString()) + position(xml));
        }
        liste.append(e);
    }
    return true;
}

} // namespace

bool LeseInhalt(const QByteArray &daten, QList<Eintrag> &inhalt, QString *fehler)
{
    inhalt.clear();
    // The XML reader's cost grows with the square of a tag's attributes.
    const QString tag = TagPruefer::Pruefe(daten);
    if (!tag.isEmpty())
        return fehlschlag(fehler, QStringLiteral("the contents hold ") + tag);
    QXmlStreamReader xml(daten);
    QString dtd;
    if (!zurWurzel(xml, &dtd) || xml.name() != QLatin1String("toc"))
        return fehlschlag(fehler, dtd.isEmpty() ? QStringLiteral("the contents have no <toc>")
                                                : QStringLiteral("the contents hold ") + dtd);
    int anzahl = 0;
    if (!leseKinder(xml, inhalt, fehler, 1, anzahl))
        return false;
    if (xml.hasError())
        return fehlschlag(fehler, xml.errorString() + position(xml));
    return true;
}

bool LeseIndex(const QByteArray &daten, QList<IndexEintrag> &index, QString *fehler)
{
    index.clear();
    const QString tag = TagPruefer::Pruefe(daten);
    if (!tag.isEmpty())
        return fehlschlag(fehler, QStringLiteral("the index holds ") + tag);
    QXmlStreamReader xml(daten);
    QString dtd;
    if (!zurWurzel(xml, &dtd) || xml.name() != QLatin1String("index"))
        return fehlschlag(fehler, dtd.isEmpty() ? QStringLiteral("the index has no <index>")
                                                : QStringLiteral("the index holds ") + dtd);
    while (xml.readNextStartElement()) {
        if (index.size() >= kMaxEintraege)
            return fehlschlag(fehler, QStringLiteral("more than %1 entries").arg(kMaxEintraege) + position(xml));
        if (xml.name() != QLatin1String("entry"))
            return fehlschlag(fehler, QStringLiteral("unknown element %1").arg(xml.name().toString()) + position(xml));
        IndexEintrag e;
        e.begriff = xml.attributes().value(QLatin1String("term")).toString().trimmed();
        e.datei = xml.attributes().value(QLatin1String("file")).toString().trimmed();
        if (e.begriff.isEmpty() || e.datei.isEmpty())
            return fehlschlag(fehler, QStringLiteral("entry without term or file") + position(xml));
        index.append(e);
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        return fehlschlag(fehler, xml.errorString() + position(xml));
    std::stable_sort(index.begin(), index.end(), [](const IndexEintrag &a, const IndexEintrag &b) {
        return a.begriff.compare(b.begriff, Qt::CaseInsensitive) < 0;
    });
    return true;
}

QStringList Dateien(const QList<Eintrag> &inhalt)
{
    QStringList out;
    for (const Eintrag &e : inhalt) {
        if (!e.datei.isEmpty())
            out << OhneAnker(e.datei);
        out << Dateien(e.kinder);
    }
    return out;
}

QString Titel(const QList<Eintrag> &inhalt, const QString &datei)
{
    for (const Eintrag &e : inhalt) {
        if (!e.datei.isEmpty() && OhneAnker(e.datei) == datei)
            return e.titel;
        const QString t = Titel(e.kinder, datei);
        if (!t.isEmpty())
            return t;
    }
    return QString();
}

QString OhneAnker(const QString &verweis)
{
    const int i = verweis.indexOf(QLatin1Char('#'));
    return i < 0 ? verweis : verweis.left(i);
}

} // namespace HilfeInhalt
