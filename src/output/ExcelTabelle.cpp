#include "ExcelTabelle.h"

#include "ExportDatei.h"

#include "util/StringUtils.h"
#include "util/TempDateien.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>

namespace {

// --- cell references ---------------------------------------------------------

quint64 schluessel(int zeile, int spalte)
{
    return (quint64(quint32(zeile)) << 14) | quint64(quint32(spalte));
}

// --- the format's escapes -----------------------------------------------------

bool istHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_x", four hexadecimal digits, "_" at position i.
bool istEscape(const QString &text, qsizetype i)
{
    if (i + 6 >= text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!istHex(text.at(k)))
            return false;
    }
    return true;
}

// Whether the cell's text holds what zellText must write as an escape: a
// NUL (the library takes C strings, so it would cut the text there),
// U+FFFE, U+FFFF or half of a surrogate pair alone (no XML may hold them).
bool ohneXml(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0 || u == 0xFFFE || u == 0xFFFF || c.isSurrogate();
}

// A text as a cell stores it: the "_" that starts an escape-like sequence of
// the text itself is written "_x005F_", and what no sheet XML can hold (see
// ohneXml) is written as its escape "_xHHHH_" (NUL "_x0000_", U+FFFE
// "_xFFFE_", an unpaired half "_xD800_"), which readers of the format undo.
// The library escapes the other control characters on its own.
QByteArray zellText(const QString &text)
{
    const qsizetype n = text.size();
    bool roh = !text.contains(QLatin1String("_x"));
    for (qsizetype i = 0; roh && i < n; ++i)
        roh = !ohneXml(text.at(i));
    if (roh)
        return text.toUtf8();
    QString out;
    out.reserve(n + 14);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (ohneXml(c)) {
            out += QLatin1String("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')
                   + QLatin1Char('_');
        } else if (istEscape(text, i)) {
            out += QLatin1String("_x005F_");
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// Undoes the escapes of a stored text.
QString entEscape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (istEscape(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}

QString lxwFehler(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// --- reading the zip container -------------------------------------------------

// One XML part of the workbook, read token by token while it is unpacked, so
// that a large sheet is never held whole in memory.
class ZipXml
{
public:
    ZipXml(unzFile zip, const QString &name)
        : m_zip(zip)
    {
        const QByteArray n = name.toUtf8();
        m_offen = unzLocateFile(m_zip, n.constData(), 1) == UNZ_OK && unzOpenCurrentFile(m_zip) == UNZ_OK;
    }
    ~ZipXml()
    {
        if (m_offen)
            unzCloseCurrentFile(m_zip);
    }

    bool gefunden() const { return m_offen; }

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

    QXmlStreamReader r;

private:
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
        r.addData(QByteArray(puffer, n));
        return true;
    }

    unzFile m_zip;
    bool m_offen = false;
    bool m_ende = false;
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

QHash<QString, Beziehung> leseBeziehungen(unzFile zip, const QString &teil)
{
    const QString ordner = ordnerVon(teil);
    const QString relsName = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) + QStringLiteral("_rels/")
                             + teil.mid(ordner.isEmpty() ? 0 : ordner.size() + 1) + QStringLiteral(".rels");
    QHash<QString, Beziehung> out;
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
    return out;
}

QString beziehungMitTyp(const QHash<QString, Beziehung> &b, const QString &typEnde)
{
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (it->typ.endsWith(typEnde))
            return it->ziel;
    }
    return QString();
}

} // namespace

// --- references ------------------------------------------------------------------

namespace Excel {

QString ZellBezug(int zeile, int spalte)
{
    if (zeile < 0 || zeile >= MaxZeilen || spalte < 0 || spalte >= MaxSpalten)
        return QString();
    return StringUtils::GetSpaltenName(spalte + 1) + QString::number(zeile + 1);
}

bool LeseZellBezug(const QString &bezug, int &zeile, int &spalte)
{
    qsizetype i = 0;
    qint64 s = 0;
    while (i < bezug.size() && bezug.at(i).isLetter() && bezug.at(i).unicode() < 128) {
        s = s * 26 + (bezug.at(i).toUpper().unicode() - u'A' + 1);
        if (s > MaxSpalten)
            return false;
        ++i;
    }
    if (i == 0 || i == bezug.size() || bezug.at(i) == u'0')
        return false;
    qint64 z = 0;
    for (; i < bezug.size(); ++i) {
        const QChar c = bezug.at(i);
        if (c < u'0' || c > u'9')
            return false;
        z = z * 10 + (c.unicode() - u'0');
        if (z > MaxZeilen)
            return false;
    }
    zeile = int(z - 1);
    spalte = int(s - 1);
    return true;
}

QString LeseExcelWert(const QString &pfad, const QString &bezug)
{
    ExcelLeser leser;
    if (!leser.Oeffne(pfad))
        return QString();
    return leser.LeseExcelWert(bezug);
}

} // namespace Excel

// --- writing -------------------------------------------------------------------------

namespace {

// The workbook is made in the temporary folder under the names TempDateien
// gives for this stand-in target: ".mac-vosket.xlsx.<hex digits>.tmp". What
// an export killed half-way leaves there, the next export removes.
QString arbeitsZiel()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("mac-vosket.xlsx"));
}

constexpr int kArbeitZiffern = 12;

// Whether the workbook at pfad holds its sheet whole: the sheet's part
// unpacks with its checksum, holds as many rows as were written and ends
// with the sheet's end tag. The library writes its data to files of its own
// first and does not notice when the disk refuses some of it.
bool blattVollstaendig(const QString &pfad, qint64 zeilen)
{
    const QByteArray name = QFile::encodeName(pfad);
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return false;
    bool ok = unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    const bool offen = ok;
    const QByteArray zeile("<row ");
    qint64 gefunden = 0;
    QByteArray stueck;
    char puffer[65536];
    while (ok) {
        const int n = unzReadCurrentFile(zip, puffer, sizeof puffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // The end of the piece before goes along, for a row tag split
        // between two pieces.
        stueck = stueck.right(zeile.size() - 1) + QByteArray(puffer, n);
        gefunden += stueck.count(zeile);
    }
    if (offen && unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    unzClose(zip);
    return ok && gefunden == zeilen && stueck.trimmed().endsWith("</worksheet>");
}

} // namespace

struct ExcelTabelle::Offen
{
    QSaveFile ziel;
    // The workbook's file while it is made; held open, so that another
    // export's clean-up sees it in use.
    QFile arbeit;
    QByteArray tempOrdner;
    lxw_workbook *mappe = nullptr;
    lxw_worksheet *blatt = nullptr;
    int zeile = 0;
    // Last row (from 1) holding a non-empty cell, and how many rows do.
    int letzteZeile = 0;
    qint64 zeilenMitInhalt = 0;
    // The first reason the system gave while the library wrote.
    QString grund;

    // Keeps the system's reason for what the library's call just did (the
    // library writes its data to files of its own without telling).
    void merke(int nummer)
    {
        if (grund.isEmpty())
            grund = Exportieren::SystemGrund(nummer);
    }

    ~Offen()
    {
        if (mappe)
            lxw_workbook_free(mappe);
        if (arbeit.isOpen()) {
            arbeit.close();
            arbeit.remove();
        }
    }
};

ExcelTabelle::ExcelTabelle() = default;
ExcelTabelle::~ExcelTabelle() = default;

bool ExcelTabelle::fehler(const QString &text)
{
    m_fehler = text;
    return false;
}

bool ExcelTabelle::ErstelleExcelTabelle(const QString &pfad)
{
    const QDateTime laufStart = QDateTime::currentDateTime();
    m_offen.reset();
    m_fehler.clear();
    auto o = std::make_unique<Offen>();
    o->ziel.setFileName(pfad);
    if (!o->ziel.open(QIODevice::WriteOnly))
        return fehler(o->ziel.errorString());
    TempDateien::RaeumeAuf(arbeitsZiel(), kArbeitZiffern, laufStart);
    const QString arbeit = TempDateien::NeuerName(arbeitsZiel(), kArbeitZiffern);
    if (arbeit.isEmpty())
        return fehler(QStringLiteral("No name for the workbook could be found in the temporary folder."));
    o->arbeit.setFileName(arbeit);
    if (!o->arbeit.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fehler(StringUtils::ErsetzeText(QStringLiteral("^1 (temporary folder ^2)"),
                                               o->arbeit.errorString(), QDir::tempPath()));
    const QByteArray name = QFile::encodeName(arbeit);
    o->tempOrdner = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options optionen = {};
    // Rows go to disk as they are finished: a long list needs little memory.
    optionen.constant_memory = LXW_TRUE;
    optionen.tmpdir = o->tempOrdner.data();
    o->mappe = workbook_new_opt(name.constData(), &optionen);
    if (!o->mappe)
        return fehler(QStringLiteral("The workbook could not be created."));
    o->blatt = workbook_add_worksheet(o->mappe, nullptr);
    if (!o->blatt)
        return fehler(QStringLiteral("The sheet could not be created."));
    m_offen = std::move(o);
    return true;
}

bool ExcelTabelle::SetzeExcelWert(const QString &bezug, const QString &wert)
{
    int zeile = 0;
    int spalte = 0;
    if (!Excel::LeseZellBezug(bezug, zeile, spalte))
        return fehler(StringUtils::ErsetzeText(QStringLiteral("\"^1\" names no cell."), bezug));
    return SetzeExcelWert(zeile, spalte, wert);
}

bool ExcelTabelle::SetzeExcelWert(int zeile, int spalte, const QString &wert)
{
    if (!m_offen)
        return fehler(QStringLiteral("No workbook is open."));
    if (zeile < 0 || zeile >= Excel::MaxZeilen || spalte < 0 || spalte >= Excel::MaxSpalten)
        return fehler(QStringLiteral("The list does not fit a sheet (at most 1,048,576 rows and 16,384 columns)."));
    if (zeile < m_offen->zeile)
        return fehler(QStringLiteral("Cells are written row by row."));
    m_offen->zeile = zeile;
    if (wert.isEmpty())
        return true;
    const QByteArray text = zellText(wert);
    errno = 0;
    const lxw_error e = worksheet_write_string(m_offen->blatt, lxw_row_t(zeile), lxw_col_t(spalte),
                                               text.constData(), nullptr);
    m_offen->merke(errno);
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return fehler(StringUtils::ErsetzeText(
            QStringLiteral("The cell ^1 holds more than 32,767 characters, more than a sheet's cell can hold."),
            Excel::ZellBezug(zeile, spalte)));
    if (e != LXW_NO_ERROR)
        return fehler(lxwFehler(e));
    if (m_offen->letzteZeile != zeile + 1)
        ++m_offen->zeilenMitInhalt;
    m_offen->letzteZeile = zeile + 1;
    return true;
}

bool ExcelTabelle::Schliesse()
{
    if (!m_offen)
        return fehler(QStringLiteral("No workbook is open."));
    std::unique_ptr<Offen> o = std::move(m_offen);
    lxw_workbook *mappe = o->mappe;
    o->mappe = nullptr; // workbook_close frees it
    errno = 0;
    const lxw_error e = workbook_close(mappe);
    o->merke(errno);
    // Where the system named a reason, the user reads that one, with the
    // folder it concerns.
    const auto imTempOrdner = [&o](const QString &sonst) {
        return o->grund.isEmpty() ? sonst
                                  : StringUtils::ErsetzeText(QStringLiteral("^1 (temporary folder ^2)"), o->grund,
                                                             QDir::tempPath());
    };
    if (e != LXW_NO_ERROR)
        return fehler(imTempOrdner(lxwFehler(e)));

    if (!blattVollstaendig(o->arbeit.fileName(), o->zeilenMitInhalt))
        return fehler(imTempOrdner(QStringLiteral("The workbook was not written completely.")));

    QFile fertig(o->arbeit.fileName());
    if (!fertig.open(QIODevice::ReadOnly))
        return fehler(fertig.errorString());
    const QByteArray bytes = fertig.readAll();
    if (fertig.error() != QFileDevice::NoError)
        return fehler(fertig.errorString());
    QString grund;
    if (!Exportieren::SchreibeDatei(
            o->ziel,
            [&bytes](QIODevice &d, QString &) {
                d.write(bytes);
                return true;
            },
            &grund))
        return fehler(grund);
    return true;
}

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
        m_zellen.clear();
        m_letzteZeile = 0;
        m_letzteSpalte = 0;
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

    // Package -> workbook -> its first sheet and the shared strings.
    QString mappe = beziehungMitTyp(leseBeziehungen(zip, QStringLiteral(".rels")), QStringLiteral("/officeDocument"));
    if (mappe.isEmpty())
        mappe = QStringLiteral("xl/workbook.xml");
    const QHash<QString, Beziehung> teile = leseBeziehungen(zip, mappe);

    QString blattId;
    {
        ZipXml x(zip, mappe);
        if (!x.gefunden())
            return misslungen(QStringLiteral("The file is not a workbook."));
        while (blattId.isEmpty() && x.weiter()) {
            if (x.r.isStartElement() && x.r.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : x.r.attributes()) {
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        blattId = a.value().toString();
                }
            }
        }
        if (blattId.isEmpty())
            return misslungen(x.fehler().isEmpty() ? QStringLiteral("The workbook holds no sheet.") : x.fehler());
    }
    const QString blatt = teile.value(blattId).ziel;
    if (blatt.isEmpty())
        return misslungen(QStringLiteral("The workbook's first sheet is missing."));

    QStringList gemeinsam;
    const QString sst = beziehungMitTyp(teile, QStringLiteral("/sharedStrings"));
    if (!sst.isEmpty()) {
        ZipXml x(zip, sst);
        QString text;
        int inPhonetik = 0;
        bool inT = false;
        while (x.weiter()) {
            const QStringView n = x.r.name();
            if (x.r.isStartElement()) {
                if (n == QLatin1String("si"))
                    text.clear();
                else if (n == QLatin1String("rPh"))
                    ++inPhonetik;
                else if (n == QLatin1String("t"))
                    inT = true;
            } else if (x.r.isEndElement()) {
                if (n == QLatin1String("si"))
                    gemeinsam << entEscape(text);
                else if (n == QLatin1String("rPh"))
                    --inPhonetik;
                else if (n == QLatin1String("t"))
                    inT = false;
            } else if (x.r.isCharacters() && inT && inPhonetik == 0) {
                text += x.r.text();
            }
        }
        if (!x.fehler().isEmpty())
            return misslungen(x.fehler());
    }

    ZipXml x(zip, blatt);
    if (!x.gefunden())
        return misslungen(QStringLiteral("The workbook's first sheet is missing."));
    int zeile = -1;
    int spalte = -1;
    QString typ;
    QString wert;
    QString inline_;
    bool inV = false;
    bool inIs = false;
    bool inT = false;
    int inPhonetik = 0;
    while (x.weiter()) {
        const QStringView n = x.r.name();
        if (x.r.isStartElement()) {
            if (n == QLatin1String("row")) {
                bool ok = false;
                const int r = x.r.attributes().value(QLatin1String("r")).toInt(&ok);
                zeile = ok && r >= 1 ? r - 1 : zeile + 1;
                spalte = -1;
            } else if (n == QLatin1String("c")) {
                const QXmlStreamAttributes a = x.r.attributes();
                int z = 0;
                int s = 0;
                if (Excel::LeseZellBezug(a.value(QLatin1String("r")).toString(), z, s)) {
                    zeile = z;
                    spalte = s;
                } else {
                    ++spalte;
                }
                typ = a.value(QLatin1String("t")).toString();
                wert.clear();
                inline_.clear();
            } else if (n == QLatin1String("v")) {
                inV = true;
            } else if (n == QLatin1String("is")) {
                inIs = true;
            } else if (n == QLatin1String("t")) {
                inT = true;
            } else if (n == QLatin1String("rPh")) {
                ++inPhonetik;
            }
        } else if (x.r.isEndElement()) {
            if (n == QLatin1String("v")) {
                inV = false;
            } else if (n == QLatin1String("is")) {
                inIs = false;
            } else if (n == QLatin1String("t")) {
                inT = false;
            } else if (n == QLatin1String("rPh")) {
                --inPhonetik;
            } else if (n == QLatin1String("c")) {
                QString text;
                if (typ == QLatin1String("s")) {
                    bool ok = false;
                    const int i = wert.trimmed().toInt(&ok);
                    if (ok && i >= 0 && i < gemeinsam.size())
                        text = gemeinsam.at(i);
                } else if (typ == QLatin1String("inlineStr")) {
                    text = entEscape(inline_);
                } else if (typ == QLatin1String("str")) {
                    text = entEscape(wert);
                } else if (typ == QLatin1String("b")) {
                    const QString w = wert.trimmed();
                    text = w.isEmpty() ? QString() : (w == QLatin1String("0") ? QStringLiteral("FALSE")
                                                                                : QStringLiteral("TRUE"));
                } else {
                    text = wert;
                }
                if (!text.isEmpty() && zeile >= 0 && zeile < Excel::MaxZeilen && spalte >= 0
                    && spalte < Excel::MaxSpalten) {
                    m_zellen.insert(schluessel(zeile, spalte), text);
                    m_letzteZeile = qMax(m_letzteZeile, zeile + 1);
                    m_letzteSpalte = qMax(m_letzteSpalte, spalte + 1);
                }
            }
        } else if (x.r.isCharacters()) {
            if (inV)
                wert += x.r.text();
            else if (inIs && inT && inPhonetik == 0)
                inline_ += x.r.text();
        }
    }
    if (!x.fehler().isEmpty())
        return misslungen(x.fehler());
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
    return m_zellen.value(schluessel(zeile, spalte));
}
