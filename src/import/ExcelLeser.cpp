#include "ExcelLeser.h"

#include "output/ExcelTabelle.h"

#include "util/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>

namespace {

// --- the bounds -------------------------------------------------------------------

// What one part of the workbook may unpack to. The XML reader gets through
// about 16 MiB of dense sheet XML a second; the largest list the program
// exports fits many times over.
constexpr quint64 kMaxTeilBytes = quint64(16) << 20;

// The cells a reader keeps (in the columns it reads), and as many shared
// strings: 50,000 rows.
constexpr int kMaxZellen = 50000 * Excel::GeleseneSpalten;

// The characters of one cell gathered before its escapes are undone: enough
// for two characters more than it keeps, each written as two escapes (a
// surrogate pair, "_xD83D__xDE00_"), so that an escape cut at the end lies
// beyond what is kept, and the kept text is the same as when the whole cell
// had been gathered.
constexpr qsizetype kMaxRohZeichen = 14 * (Excel::MaxZellZeichen + 2);

quint64 schluessel(int zeile, int spalte)
{
    return (quint64(quint32(zeile)) << 14) | quint64(quint32(spalte));
}

bool istHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The start of the text of at most max characters; a surrogate pair counts
// as one character and is never split.
QString bisZeichen(const QString &text, int max)
{
    qsizetype i = 0;
    for (int n = 0; i < text.size() && n < max; ++n) {
        const bool paar = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        i += paar ? 2 : 1;
    }
    return i < text.size() ? text.left(i) : text;
}

// The text of one cell (or shared string) as the XML gives it in pieces:
// gathered up to kMaxRohZeichen, given with the escapes undone and cut to
// Excel::MaxZellZeichen characters.
class ZellText
{
public:
    void leere() { m_roh.clear(); }
    void haenge(QStringView stueck)
    {
        const qsizetype rest = kMaxRohZeichen - m_roh.size();
        if (rest > 0)
            m_roh += stueck.left(rest);
    }
    // The gathered characters as they stand (a shared string's index, a
    // number, a boolean).
    const QString &roh() const { return m_roh; }
    QString text() const { return bisZeichen(Excel::EntEscape(m_roh), Excel::MaxZellZeichen); }

private:
    QString m_roh;
};

// --- reading the zip container -------------------------------------------------

// One XML part of the workbook, read token by token while it is unpacked, so
// that a large sheet is never held whole in memory. A part that unpacks to
// more than kMaxTeilBytes is refused: by the size the zip declares before
// anything is unpacked, and by the bytes unpacked (minizip gives no more
// than the declared size, but the count is the bound itself).
class ZipXml
{
public:
    ZipXml(unzFile zip, const QString &name)
        : m_zip(zip)
        , m_name(name)
    {
        const QByteArray n = name.toUtf8();
        if (unzLocateFile(m_zip, n.constData(), 1) != UNZ_OK)
            return;
        m_gefunden = true;
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            m_fehler = QStringLiteral("damaged zip directory");
            return;
        }
        if (info.uncompressed_size > kMaxTeilBytes) {
            lehneAb();
            return;
        }
        m_offen = unzOpenCurrentFile(m_zip) == UNZ_OK;
        if (!m_offen)
            m_fehler = QStringLiteral("damaged compressed data");
    }
    ~ZipXml()
    {
        if (m_offen)
            unzCloseCurrentFile(m_zip);
    }

    // The part is in the zip (it may still fail to read).
    bool gefunden() const { return m_gefunden; }

    // The next token; false at the end of the part or on an error (fehler()
    // then tells which).
    bool weiter()
    {
        if (!m_offen || m_ende)
            return false;
        for (;;) {
            r.readNext();
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!nachfuellen())
                    return false;
                continue;
            }
            if (r.hasError()) {
                m_fehler = r.errorString();
                return false;
            }
            if (r.tokenType() == QXmlStreamReader::EndDocument) {
                m_ende = true;
                // A damaged part shows at the end: its checksum.
                if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                    m_fehler = QStringLiteral("damaged compressed data");
                m_offen = false;
                return false;
            }
            return true;
        }
    }

    QString fehler() const { return m_fehler; }
    // The part was refused for its size.
    bool zuGross() const { return m_zuGross; }

    QXmlStreamReader r;

private:
    void lehneAb()
    {
        m_zuGross = true;
        m_fehler = StringUtils::ErsetzeText(QStringLiteral("The part ^1 unpacks to more than ^2 MiB."), m_name,
                                            QString::number(kMaxTeilBytes >> 20));
    }

    bool nachfuellen()
    {
        char puffer[65536];
        const int n = unzReadCurrentFile(m_zip, puffer, sizeof puffer);
        if (n < 0) {
            m_fehler = QStringLiteral("damaged compressed data");
            return false;
        }
        if (n == 0) {
            m_fehler = r.errorString();
            return false;
        }
        m_entpackt += quint64(n);
        if (m_entpackt > kMaxTeilBytes) {
            lehneAb();
            return false;
        }
        r.addData(QByteArray(puffer, n));
        return true;
    }

    unzFile m_zip;
    QString m_name;
    bool m_gefunden = false;
    bool m_offen = false;
    bool m_ende = false;
    bool m_zuGross = false;
    quint64 m_entpackt = 0;
    QString m_fehler;
};

// The part a relationship points at, from the folder of the part that holds
// the relationship.
QString teilPfad(const QString &ordner, const QString &ziel)
{
    if (ziel.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(ziel.mid(1));
    return QDir::cleanPath(ordner.isEmpty() ? ziel : ordner + QLatin1Char('/') + ziel);
}

QString ordnerVon(const QString &teil)
{
    const qsizetype i = teil.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString() : teil.left(i);
}

// Relationships of a part: id -> (type, target part).
struct Beziehung
{
    QString typ;
    QString ziel;
};
using Beziehungen = QHash<QString, Beziehung>;

// The relationships of a part; none when the part has no relationship part.
bool leseBeziehungen(unzFile zip, const QString &teil, Beziehungen &out, QString &fehler)
{
    const QString ordner = ordnerVon(teil);
    const QString relsName = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + teil.mid(ordner.isEmpty() ? 0 : ordner.size() + 1) + QStringLiteral(".rels");
    out.clear();
    ZipXml x(zip, relsName);
    while (x.weiter()) {
        if (x.r.isStartElement() && x.r.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = x.r.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(),
                        teilPfad(ordner, a.value(QLatin1String("Target")).toString())});
        }
    }
    // A relationship part that cannot be read counts as none, unless it is
    // beyond the bounds.
    if (x.zuGross()) {
        fehler = x.fehler();
        return false;
    }
    return true;
}

QString beziehungMitTyp(const Beziehungen &b, const QString &typEnde)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (it->typ.endsWith(typEnde))
            return it->ziel;
    }
    return QString();
}

// --- the steps ------------------------------------------------------------------

// The parts the reader needs.
struct Teile
{
    QString blatt;
    // Empty when the workbook has no shared strings.
    QString gemeinsam;
};

// The relationship id of the workbook's first sheet in the workbook's order.
bool ErstesBlattId(unzFile zip, const QString &mappe, QString &blattId, QString &fehler)
{
    ZipXml x(zip, mappe);
    if (!x.gefunden()) {
        fehler = QStringLiteral("The file is not a workbook.");
        return false;
    }
    while (blattId.isEmpty() && x.weiter()) {
        if (x.r.isStartElement() && x.r.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : x.r.attributes()) {
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    blattId = a.value().toString();
            }
        }
    }
    if (blattId.isEmpty()) {
        fehler = x.fehler().isEmpty() ? QStringLiteral("The workbook holds no sheet.") : x.fehler();
        return false;
    }
    return true;
}

// Package -> workbook -> its first sheet and the shared strings.
bool FindeTeile(unzFile zip, Teile &teile, QString &fehler)
{
    Beziehungen paket;
    if (!leseBeziehungen(zip, QStringLiteral(".rels"), paket, fehler))
        return false;
    QString mappe = beziehungMitTyp(paket, QStringLiteral("/officeDocument"));
    if (mappe.isEmpty())
        mappe = QStringLiteral("xl/workbook.xml");
    Beziehungen mappenTeile;
    if (!leseBeziehungen(zip, mappe, mappenTeile, fehler))
        return false;
    QString blattId;
    if (!ErstesBlattId(zip, mappe, blattId, fehler))
        return false;
    teile.blatt = mappenTeile.value(blattId).ziel;
    if (teile.blatt.isEmpty()) {
        fehler = QStringLiteral("The workbook's first sheet is missing.");
        return false;
    }
    teile.gemeinsam = beziehungMitTyp(mappenTeile, QStringLiteral("/sharedStrings"));
    return true;
}

// The shared strings, each cut as a cell is; at most kMaxZellen of them.
bool LeseGemeinsameTexte(unzFile zip, const QString &teil, QStringList &texte, QString &fehler)
{
    ZipXml x(zip, teil);
    ZellText text;
    int inPhonetik = 0;
    bool inT = false;
    while (x.weiter()) {
        const QStringView n = x.r.name();
        if (x.r.isStartElement()) {
            if (n == QLatin1String("si"))
                text.leere();
            else if (n == QLatin1String("rPh"))
                ++inPhonetik;
            else if (n == QLatin1String("t"))
                inT = true;
        } else if (x.r.isEndElement()) {
            if (n == QLatin1String("si")) {
                if (texte.size() >= kMaxZellen) {
                    fehler = StringUtils::ErsetzeText(QStringLiteral("The workbook holds more than ^1 shared strings."),
                                                      QString::number(kMaxZellen));
                    return false;
                }
                texte << text.text();
            } else if (n == QLatin1String("rPh")) {
                --inPhonetik;
            } else if (n == QLatin1String("t")) {
                inT = false;
            }
        } else if (x.r.isCharacters() && inT && inPhonetik == 0) {
            text.haenge(x.r.text());
        }
    }
    if (!x.fehler().isEmpty()) {
        fehler = x.fehler();
        return false;
    }
    return true;
}

// The cells of a sheet as they are kept: (key, text) in the order of the
// sheet, then in the keys' order (Ordne).
struct Zellen
{
    QList<QPair<quint64, QString>> text;
    int letzteZeile = 0;
    int letzteSpalte = 0;
};

// The cells of the sheet, element by element: where a cell stands (its
// reference, else after the one before), what it is (t), its value (v) or
// inline text (is), and phonetic runs (rPh) left out. Only the non-empty
// cells of the read columns are kept, at most kMaxZellen.
class BlattLeser
{
public:
    explicit BlattLeser(const QStringList &gemeinsam)
        : m_gemeinsam(gemeinsam)
    {
    }

    bool Lese(unzFile zip, const QString &teil, Zellen &zellen, QString &fehler)
    {
        ZipXml x(zip, teil);
        if (!x.gefunden()) {
            fehler = QStringLiteral("The workbook's first sheet is missing.");
            return false;
        }
        while (x.weiter()) {
            if (x.r.isStartElement())
                beginn(x.r);
            else if (x.r.isEndElement() && !ende(x.r.name(), zellen, fehler))
                return false;
            else if (x.r.isCharacters())
                zeichen(x.r.text());
        }
        if (!x.fehler().isEmpty()) {
            fehler = x.fehler();
            return false;
        }
        ordne(zellen);
        return true;
    }

private:
    // What a cell holds, by its attribute t.
    enum class Typ { Wert, Gemeinsam, Inline, Formeltext, Wahrheit };

    static Typ typVon(QStringView t)
    {
        if (t == QLatin1String("s"))
            return Typ::Gemeinsam;
        if (t == QLatin1String("inlineStr"))
            return Typ::Inline;
        if (t == QLatin1String("str"))
            return Typ::Formeltext;
        if (t == QLatin1String("b"))
            return Typ::Wahrheit;
        return Typ::Wert;
    }

    // Sheets list their cells row by row: then the cells are in the keys'
    // order already. Otherwise they are sorted, and of a cell given twice
    // the later one stays.
    static void ordne(Zellen &zellen)
    {
        auto &t = zellen.text;
        const auto vor = [](const QPair<quint64, QString> &a, const QPair<quint64, QString> &b) {
            return a.first < b.first;
        };
        if (std::is_sorted(t.cbegin(), t.cend(), [](const auto &a, const auto &b) { return a.first <= b.first; }))
            return;
        std::stable_sort(t.begin(), t.end(), vor);
        qsizetype bleibt = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (i + 1 < t.size() && t.at(i + 1).first == t.at(i).first)
                continue;
            t[bleibt++] = std::move(t[i]);
        }
        t.resize(bleibt);
    }

    void beginn(const QXmlStreamReader &r)
    {
        const QStringView n = r.name();
        if (n == QLatin1String("row")) {
            bool ok = false;
            const int z = r.attributes().value(QLatin1String("r")).toInt(&ok);
            m_zeile = ok && z >= 1 ? z - 1 : m_zeile + 1;
            m_spalte = -1;
        } else if (n == QLatin1String("c")) {
            const QXmlStreamAttributes a = r.attributes();
            int z = 0;
            int s = 0;
            if (Excel::LeseZellBezug(a.value(QLatin1String("r")).toString(), z, s)) {
                m_zeile = z;
                m_spalte = s;
            } else {
                ++m_spalte;
            }
            m_typ = typVon(a.value(QLatin1String("t")));
            m_wert.leere();
            m_inline.leere();
        } else if (n == QLatin1String("v")) {
            m_inV = true;
        } else if (n == QLatin1String("is")) {
            m_inIs = true;
        } else if (n == QLatin1String("t")) {
            m_inT = true;
        } else if (n == QLatin1String("rPh")) {
            ++m_inPhonetik;
        }
    }

    void zeichen(QStringView text)
    {
        if (m_inV)
            m_wert.haenge(text);
        else if (m_inIs && m_inT && m_inPhonetik == 0)
            m_inline.haenge(text);
    }

    bool ende(QStringView n, Zellen &zellen, QString &fehler)
    {
        if (n == QLatin1String("v"))
            m_inV = false;
        else if (n == QLatin1String("is"))
            m_inIs = false;
        else if (n == QLatin1String("t"))
            m_inT = false;
        else if (n == QLatin1String("rPh"))
            --m_inPhonetik;
        else if (n == QLatin1String("c"))
            return behalte(zellen, fehler);
        return true;
    }

    // The text of the cell just ended.
    QString zellText() const
    {
        switch (m_typ) {
        case Typ::Gemeinsam: {
            bool ok = false;
            const int i = m_wert.roh().trimmed().toInt(&ok);
            return ok && i >= 0 && i < m_gemeinsam.size() ? m_gemeinsam.at(i) : QString();
        }
        case Typ::Inline:
            return m_inline.text();
        case Typ::Formeltext:
            return m_wert.text();
        case Typ::Wahrheit: {
            const QString w = m_wert.roh().trimmed();
            return w.isEmpty() ? QString() : (w == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
        }
        case Typ::Wert:
            break;
        }
        return bisZeichen(m_wert.roh(), Excel::MaxZellZeichen);
    }

    bool behalte(Zellen &zellen, QString &fehler)
    {
        if (m_zeile < 0 || m_zeile >= Excel::MaxZeilen || m_spalte < 0 || m_spalte >= Excel::GeleseneSpalten)
            return true;
        const QString text = zellText();
        if (text.isEmpty())
            return true;
        if (zellen.text.size() >= kMaxZellen) {
            fehler = StringUtils::ErsetzeText(QStringLiteral("The sheet holds more than ^1 cells in the columns read."),
                                              QString::number(kMaxZellen));
            return false;
        }
        zellen.text.append({schluessel(m_zeile, m_spalte), text});
        zellen.letzteZeile = qMax(zellen.letzteZeile, m_zeile + 1);
        zellen.letzteSpalte = qMax(zellen.letzteSpalte, m_spalte + 1);
        return true;
    }

    const QStringList &m_gemeinsam;
    int m_zeile = -1;
    int m_spalte = -1;
    Typ m_typ = Typ::Wert;
    ZellText m_wert;
    ZellText m_inline;
    bool m_inV = false;
    bool m_inIs = false;
    bool m_inT = false;
    int m_inPhonetik = 0;
};

} // namespace

// --- the format's escapes -------------------------------------------------------------

namespace Excel {

bool IstEscape(const QString &text, qsizetype i)
{
    if (i < 0 || i + 6 >= text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!istHex(text.at(k)))
            return false;
    }
    return true;
}

QString EntEscape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (IstEscape(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

QString LeseExcelWert(const QString &pfad, const QString &bezug)
{
    ExcelLeser leser;
    if (!leser.Oeffne(pfad))
        return QString();
    return leser.LeseExcelWert(bezug);
}

} // namespace Excel

// --- reading -----------------------------------------------------------------------

ExcelLeser::ExcelLeser() = default;
ExcelLeser::~ExcelLeser() = default;

bool ExcelLeser::Oeffne(const QString &pfad)
{
    m_zellen.clear();
    m_letzteZeile = 0;
    m_letzteSpalte = 0;
    m_fehler.clear();
    const auto misslungen = [this](const QString &text) {
        m_fehler = text;
        return false;
    };

    if (!QFileInfo(pfad).isFile())
        return misslungen(QStringLiteral("The file does not exist."));
    const QByteArray name = QFile::encodeName(pfad);
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return misslungen(QStringLiteral("The file is not a workbook."));
    struct Schliesser
    {
        unzFile z;
        ~Schliesser() { unzClose(z); }
    } schliesser{zip};

    QString fehler;
    Teile teile;
    if (!FindeTeile(zip, teile, fehler))
        return misslungen(fehler);
    QStringList gemeinsam;
    if (!teile.gemeinsam.isEmpty() && !LeseGemeinsameTexte(zip, teile.gemeinsam, gemeinsam, fehler))
        return misslungen(fehler);
    Zellen zellen;
    if (!BlattLeser(gemeinsam).Lese(zip, teile.blatt, zellen, fehler))
        return misslungen(fehler);
    m_zellen = std::move(zellen.text);
    m_letzteZeile = zellen.letzteZeile;
    m_letzteSpalte = zellen.letzteSpalte;
    return true;
}

QString ExcelLeser::LeseExcelWert(const QString &bezug) const
{
    int zeile = 0;
    int spalte = 0;
    if (!Excel::LeseZellBezug(bezug, zeile, spalte))
        return QString();
    return Wert(zeile, spalte);
}

QString ExcelLeser::Wert(int zeile, int spalte) const
{
    if (zeile < 0 || spalte < 0 || spalte >= Excel::MaxSpalten)
        return QString();
    const quint64 k = schluessel(zeile, spalte);
    const auto it = std::lower_bound(m_zellen.cbegin(), m_zellen.cend(), k,
                                     [](const QPair<quint64, QString> &z, quint64 k) { return z.first < k; });
    return it != m_zellen.cend() && it->first == k ? it->second : QString();
}
