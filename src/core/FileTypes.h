#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The eight file types under whose names the program creates files and
// filters its open and save dialogs. A caller names one type, or several
// joined by ";" ("Datenbank;Datenbank (Version 1)").
struct FileType
{
    QString name;
    QString extension; // with the leading ".", empty for none
    QString macType;
    QString creator;
};

namespace FileTypes {

// Registers the types (once, at start; later calls change nothing).
void Registriere();

const QList<FileType> &Alle();
// The type of that name, nullptr when there is none.
const FileType *Typ(const QString &name);

// Name filters for a file dialog: "Datenbank (*.rsd)" per named type.
// An empty list of names gives no filter.
QStringList DialogFilter(const QString &namen);
// The filters of an open dialog: with several types, first one filter that
// offers all of them at once ("Datenbank;Datenbank (Version 1) (*.rsd *.vdb)").
QStringList OeffnenFilter(const QString &namen);

extern const char *const pPreference;
extern const char *const pTextDatei;
extern const char *const pDatenbankVersion1;
extern const char *const pXMLDatei;
extern const char *const pDatenbank;
extern const char *const pHTMLDatei;
extern const char *const pPDFDatei;
extern const char *const pExcelDatei;

} // namespace FileTypes
