/*
 * Keeps a registry of the program's file kinds, each with a name, an extension and two
 * four-character codes, and turns a ';'-separated list of those names into file dialog filters.
 * The list is a function-local static filled by Registriere. Alle calls Registriere first, so Typ,
 * DialogFilter and OeffnenFilter work without any earlier call.
 */
#include "FileTypes.h"

namespace FileTypes {

// These names are the keys that Typ looks up; a name passed in must match one of them exactly.
const char *const pPreference = "Preferences";
const char *const pTextDatei = "TextDatei";
const char *const pDatenbankVersion1 = "Datenbank (Version 1)";
const char *const pXMLDatei = "XML-Datei";
const char *const pDatenbank = "Datenbank";
const char *const pHTMLDatei = "HTML-Datei";
const char *const pPDFDatei = "PDF-Datei";
const char *const pExcelDatei = "Excel-Datei";

namespace {
QList<FileType> &registry()
{
    static QList<FileType> types;
    return types;
}
} // namespace

void Registriere()
{
    QList<FileType> &t = registry();
    // Fills the list only while it is empty, so repeated calls add nothing and entries already
    // returned by Typ stay in place.
    if (!t.isEmpty())
        return;
    // Preferences has no extension, so DialogFilter uses the pattern * for it.
    t.append({QString::fromLatin1(pPreference), QString(), QStringLiteral("Pref"), QStringLiteral("Vskt")});
    t.append({QString::fromLatin1(pTextDatei), QStringLiteral(".txt"), QStringLiteral("TEXT"), QStringLiteral("ttxt")});
    t.append({QString::fromLatin1(pDatenbankVersion1), QStringLiteral(".vdb"), QStringLiteral("Vdsc"), QStringLiteral("Vskt")});
    t.append({QString::fromLatin1(pXMLDatei), QStringLiteral(".xml"), QStringLiteral("TEXT"), QStringLiteral("????")});
    t.append({QString::fromLatin1(pDatenbank), QStringLiteral(".rsd"), QStringLiteral("RSdb"), QStringLiteral("Vskt")});
    t.append({QString::fromLatin1(pHTMLDatei), QStringLiteral(".html"), QStringLiteral("HTML"), QStringLiteral("????")});
    t.append({QString::fromLatin1(pPDFDatei), QStringLiteral(".pdf"), QStringLiteral("PDF "), QStringLiteral("????")});
    t.append({QString::fromLatin1(pExcelDatei), QStringLiteral(".xlsx"), QStringLiteral("XLSX"), QStringLiteral("????")});
}

const QList<FileType> &Alle()
{
    Registriere();
    return registry();
}

const FileType *Typ(const QString &name)
{
    for (const FileType &t : Alle()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

QStringList DialogFilter(const QString &namen)
{
    QStringList filters;
    if (namen.isEmpty())
        return filters;
    // Unregistered names are skipped: "TextDatei;Unknown" gives only "TextDatei (*.txt)".
    for (const QString &n : namen.split(QLatin1Char(';'))) {
        const FileType *t = Typ(n);
        if (!t)
            continue;
        const QString pattern = t->extension.isEmpty() ? QStringLiteral("*") : QLatin1Char('*') + t->extension;
        filters << QStringLiteral("%1 (%2)").arg(t->name, pattern);
    }
    return filters;
}

QStringList OeffnenFilter(const QString &namen)
{
    QStringList filters = DialogFilter(namen);
    // With fewer than two known types no combined entry is added.
    if (filters.size() < 2)
        return filters;
    QStringList patterns;
    for (const QString &n : namen.split(QLatin1Char(';'))) {
        if (const FileType *t = Typ(n))
            patterns << (t->extension.isEmpty() ? QStringLiteral("*") : QLatin1Char('*') + t->extension);
    }
    // The combined entry comes first: "Datenbank;Datenbank (Version 1)" gives "Datenbank;Datenbank
    // (Version 1) (*.rsd *.vdb)", then the two single filters. Its label is namen as given,
    // unknown names included.
    filters.prepend(namen + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    return filters;
}

} // namespace FileTypes
