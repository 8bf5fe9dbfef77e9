#include "HilfeInhalt.h"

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

QString position(const QXmlStreamReader &xml)
{
    return QStringLiteral(" (line %1)").arg(xml.lineNumber());
}

// Reads the children of the current element up to its end.
bool leseKinder(QXmlStreamReader &xml, QList<Eintrag> &liste, QString *fehler)
{
    while (xml.readNextStartElement()) {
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
            if (!leseKinder(xml, e.kinder, fehler))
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
    QXmlStreamReader xml(daten);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("toc"))
        return fehlschlag(fehler, QStringLiteral("the contents have no <toc>"));
    if (!leseKinder(xml, inhalt, fehler))
        return false;
    if (xml.hasError())
        return fehlschlag(fehler, xml.errorString() + position(xml));
    return true;
}

bool LeseIndex(const QByteArray &daten, QList<IndexEintrag> &index, QString *fehler)
{
    index.clear();
    QXmlStreamReader xml(daten);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("index"))
        return fehlschlag(fehler, QStringLiteral("the index has no <index>"));
    while (xml.readNextStartElement()) {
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
