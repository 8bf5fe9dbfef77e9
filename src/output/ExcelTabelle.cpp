#include "ExcelTabelle.h"

#include "util/SichereDatei.h"
#include "util/StringUtils.h"
#include "util/TempDateien.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// --- the format's escapes -----------------------------------------------------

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
        } else if (Excel::IstEscape(text, i)) {
            out += QLatin1String("_x005F_");
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

QString lxwFehler(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

} // namespace

// --- references ------------------------------------------------------------------

namespace Excel {

qint64 BlattZeilen(const QString &pfad)
{
    const QByteArray name = QFile::encodeName(pfad);
    unzFile zip = unzOpen64(name.constData());
    if (!zip)
        return -1;
    bool ok = unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
    const bool offen = ok;
    const QByteArray zeile("<row ");
    const QByteArray ende("</worksheet>");
    qint64 gefunden = 0;
    // The last bytes unpacked go along with the next piece: a row tag may be
    // split between two pieces, and the end tag may begin in a piece before
    // the last, however short that one is.
    QByteArray hinten;
    char puffer[65536];
    while (ok) {
        const int n = unzReadCurrentFile(zip, puffer, sizeof puffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        const QByteArray stueck = hinten + QByteArray::fromRawData(puffer, n);
        // The row tags that end in this piece.
        gefunden += stueck.count(zeile) - hinten.count(zeile);
        hinten = stueck.right(4 * ende.size());
    }
    if (offen && unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    unzClose(zip);
    return ok && hinten.trimmed().endsWith(ende) ? gefunden : -1;
}

QString ZellBezug(int zeile, int spalte)
{
    if (zeile < 0 || zeile >= MaxZeilen || spalte < 0 || spalte >= MaxSpalten)
        return QString();
    return StringUtils::GetSpaltenName(spalte + 1) + QString::number(zeile + 1);
}

bool LeseZellBezug(QStringView bezug, int &zeile, int &spalte)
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

// Whether the workbook at pfad holds its sheet whole: as many rows as were
// written, read as Excel::BlattZeilen reads them.
bool blattVollstaendig(const QString &pfad, qint64 zeilen)
{
    return Excel::BlattZeilen(pfad) == zeilen;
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
            grund = SichereDatei::SystemGrund(nummer);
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
    // The rows wait in a file of the library's own: what the disk refused of
    // them shows when the rest is flushed, and how much they are tells what
    // the library needs at close (the sheet is made from them in a second
    // file while they are still there).
    qint64 zeilenBytes = 0;
    if (FILE *zeilen = o->blatt->optimize_tmpfile) {
        errno = 0;
        if (std::fflush(zeilen) != 0 || std::ferror(zeilen))
            o->merke(errno);
        zeilenBytes = qMax<qint64>(0, ::ftello(zeilen));
    }
    lxw_workbook *mappe = o->mappe;
    o->mappe = nullptr; // workbook_close frees it
    errno = 0;
    const lxw_error e = workbook_close(mappe);
    o->merke(errno);
    // Where the system named a reason, the user reads that one, with the
    // folder it concerns. The library's own writes inside the close leave no
    // reason behind when later calls changed errno: the temporary folder is
    // then asked whether it can hold what the close needed (the rows twice).
    const auto imTempOrdner = [&o, zeilenBytes](const QString &sonst) {
        if (o->grund.isEmpty())
            o->grund = SichereDatei::PlatzGrund(QDir::tempPath(), 2 * zeilenBytes + 4096);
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
    if (!SichereDatei::Schreibe(
            o->ziel,
            [&bytes](QIODevice &d, QString &) {
                d.write(bytes);
                return true;
            },
            &grund))
        return fehler(grund);
    return true;
}
