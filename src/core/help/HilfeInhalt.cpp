#include "HilfeInhalt.h"

#include "util/XmlStrom.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

bool ist(const char *name, const char *lokal)
{
    return std::strcmp(XmlStrom::Lokal(name), lokal) == 0;
}

QString wert(const char **attribute, const char *name)
{
    const char *w = XmlStrom::Wert(attribute, name);
    return w ? XmlStrom::Zeichen(w).trimmed() : QString();
}

// The contents or the index as the parser reports them: the root (named
// wurzel), then its entries; the elements inside an entry are passed over.
// The first fault halts the parser.
class Leser : public XmlStrom
{
public:
    explicit Leser(const char *wurzel)
        : XmlStrom(Grenzen())
        , m_wurzel(wurzel)
    {
    }

    bool Lese(const QByteArray &daten, const QString &teil, QString *fehler)
    {
        LeseGanz(daten);
        switch (ausgang()) {
        case Ausgang::Gelesen:
            return true;
        case Ausgang::Halt:
            return fehlschlag(fehler, m_fehler);
        case Ausgang::Grenze:
            return fehlschlag(fehler, teil + GrenzText());
        case Ausgang::Dtd:
            return fehlschlag(fehler, teil + QStringLiteral("a document type declaration") + position());
        case Ausgang::Kodierung:
            return fehlschlag(fehler, QStringLiteral("the encoding %1 is not read").arg(Kodierung()));
        case Ausgang::Offen:
        case Ausgang::Fehler:
            break;
        }
        return fehlschlag(fehler, m_wurzelGesehen ? Fehlertext() + position() : keineWurzel());
    }

    // How the messages speak of the file: "the contents have", "the index has".
    QString m_keine;

protected:
    // An element within the root that is no part of an entry: the next
    // entry, counted against kMaxEintraege.
    virtual void Element(const char *name, const char **attribute) = 0;
    // The end of an element read by Element (or of the root).
    virtual void ElementEnde() {}

    QString position() const { return QStringLiteral(" (line %1)").arg(Zeile()); }

    // Halts the parser with the text and where it stands.
    void fehlt(const QString &text)
    {
        m_fehler = text + position();
        Halt();
    }

    QString keineWurzel() const { return QStringLiteral("%1 no <%2>").arg(m_keine, QString::fromLatin1(m_wurzel)); }

    void unbekannt(const char *name)
    {
        fehlt(QStringLiteral("unknown element %1").arg(QString::fromUtf8(XmlStrom::Lokal(name))));
    }

    // The elements inside the entry just begun are passed over.
    void ueberspringe() { m_innen = 1; }

private:
    void Beginn(const char *name, const char **attribute) final
    {
        if (!m_wurzelGesehen) {
            m_wurzelGesehen = true;
            if (!ist(name, m_wurzel)) {
                m_fehler = keineWurzel();
                Halt();
            }
            return;
        }
        if (m_innen > 0) {
            ++m_innen;
            return;
        }
        if (++m_anzahl > kMaxEintraege)
            return fehlt(QStringLiteral("more than %1 entries").arg(kMaxEintraege));
        Element(name, attribute);
    }

    void Ende(const char *) final
    {
        if (m_innen > 0)
            --m_innen;
        else
            ElementEnde();
    }

    const char *m_wurzel;
    bool m_wurzelGesehen = false;
    int m_anzahl = 0;
    // The elements open within an entry whose elements are passed over.
    int m_innen = 0;
    QString m_fehler;
};

class InhaltLeser : public Leser
{
public:
    explicit InhaltLeser(QList<Eintrag> &inhalt)
        : Leser("toc")
    {
        m_keine = QStringLiteral("the contents have");
        m_offen.push_back(&inhalt);
    }

protected:
    void Element(const char *name, const char **attribute) override
    {
        Eintrag e;
        e.titel = wert(attribute, "title");
        e.datei = wert(attribute, "file");
        if (ist(name, "page")) {
            if (e.datei.isEmpty() || e.titel.isEmpty())
                return fehlt(QStringLiteral("page without title or file"));
            m_offen.back()->append(e);
            ueberspringe();
        } else if (ist(name, "chapter")) {
            e.kapitel = true;
            if (e.titel.isEmpty())
                return fehlt(QStringLiteral("chapter without title"));
            if (int(m_offen.size()) >= kMaxTiefe)
                return fehlt(QStringLiteral("chapters nested more than %1 deep").arg(kMaxTiefe));
            m_offen.back()->append(e);
            m_offen.push_back(&m_offen.back()->last().kinder);
        } else {
            unbekannt(name);
        }
    }

    // A chapter's end (the root's last).
    void ElementEnde() override
    {
        if (m_offen.size() > 1)
            m_offen.pop_back();
    }

private:
    // The lists of entries open: the contents, then each open chapter's
    // children. A list's entries are appended to it, never moved, while it
    // is open.
    std::vector<QList<Eintrag> *> m_offen;
};

class IndexLeser : public Leser
{
public:
    explicit IndexLeser(QList<IndexEintrag> &index)
        : Leser("index")
        , m_index(index)
    {
        m_keine = QStringLiteral("the index has");
    }

protected:
    void Element(const char *name, const char **attribute) override
    {
        if (!ist(name, "entry"))
            return unbekannt(name);
        IndexEintrag e;
        e.begriff = wert(attribute, "term");
        e.datei = wert(attribute, "file");
        if (e.begriff.isEmpty() || e.datei.isEmpty())
            return fehlt(QStringLiteral("entry without term or file"));
        m_index.append(e);
        ueberspringe();
    }

private:
    QList<IndexEintrag> &m_index;
};

} // namespace

bool LeseInhalt(const QByteArray &daten, QList<Eintrag> &inhalt, QString *fehler)
{
    inhalt.clear();
    InhaltLeser leser(inhalt);
    if (!leser.Lese(daten, QStringLiteral("the contents hold "), fehler)) {
        inhalt.clear();
        return false;
    }
    return true;
}

bool LeseIndex(const QByteArray &daten, QList<IndexEintrag> &index, QString *fehler)
{
    index.clear();
    IndexLeser leser(index);
    if (!leser.Lese(daten, QStringLiteral("the index holds "), fehler)) {
        index.clear();
        return false;
    }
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
