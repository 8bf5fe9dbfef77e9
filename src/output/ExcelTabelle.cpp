#include "ExcelTabelle.h"

#include "util/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {

// --- the format's escapes -----------------------------------------------------

// "_x", four hexadecimal digits, "_" at position i.
bool istEscape(const QString &text, qsizetype i)
{
    return Excel::IstEscape(text, i);
}

// A text as a cell stores it: the "_" that starts an escape-like sequence of
// the text itself is written "_x005F_". The library escapes the control
// characters on its own.
QByteArray zellText(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString out;
    out.reserve(text.size() + 14);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (istEscape(text, i))
            out += QLatin1String("_x005F_");
        else
            out += text.at(i);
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

} // namespace Excel

// --- writing -------------------------------------------------------------------------

struct ExcelTabelle::Offen
{
    QSaveFile ziel;
    QTemporaryFile arbeit;
    lxw_workbook *mappe = nullptr;
    lxw_worksheet *blatt = nullptr;
    int zeile = 0;

    ~Offen()
    {
        if (mappe)
            lxw_workbook_free(mappe);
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
    m_offen.reset();
    m_fehler.clear();
    auto o = std::make_unique<Offen>();
    o->ziel.setFileName(pfad);
    if (!o->ziel.open(QIODevice::WriteOnly))
        return fehler(o->ziel.errorString());
    o->arbeit.setFileTemplate(QDir::tempPath() + QStringLiteral("/mac-vosket-XXXXXX.xlsx"));
    if (!o->arbeit.open())
        return fehler(o->arbeit.errorString());
    o->arbeit.close();
    const QByteArray name = QFile::encodeName(o->arbeit.fileName());
    lxw_workbook_options optionen = {};
    // Rows go to disk as they are finished: a long list needs little memory.
    optionen.constant_memory = LXW_TRUE;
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
    const lxw_error e = worksheet_write_string(m_offen->blatt, lxw_row_t(zeile), lxw_col_t(spalte),
                                               text.constData(), nullptr);
    if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return fehler(StringUtils::ErsetzeText(
            QStringLiteral("The cell ^1 holds more than 32,767 characters, more than a sheet's cell can hold."),
            Excel::ZellBezug(zeile, spalte)));
    if (e != LXW_NO_ERROR)
        return fehler(lxwFehler(e));
    return true;
}

bool ExcelTabelle::Schliesse()
{
    if (!m_offen)
        return fehler(QStringLiteral("No workbook is open."));
    std::unique_ptr<Offen> o = std::move(m_offen);
    lxw_workbook *mappe = o->mappe;
    o->mappe = nullptr; // workbook_close frees it
    const lxw_error e = workbook_close(mappe);
    if (e != LXW_NO_ERROR)
        return fehler(lxwFehler(e));
    QFile fertig(o->arbeit.fileName());
    if (!fertig.open(QIODevice::ReadOnly))
        return fehler(fertig.errorString());
    char puffer[65536];
    for (;;) {
        const qint64 n = fertig.read(puffer, sizeof puffer);
        if (n < 0)
            return fehler(fertig.errorString());
        if (n == 0)
            break;
        if (o->ziel.write(puffer, n) != n)
            return fehler(o->ziel.errorString());
    }
    if (!o->ziel.commit())
        return fehler(o->ziel.errorString());
    return true;
}
