#pragma once

#include "DokuZeile.h"

#include <QUrl>

class QMimeData;

// What a drop onto the documents list adds, and how a listed document is
// opened.
namespace DokuRegeln {

// The rows a drop adds, without document and item ID (the list gives them):
//  - files (local file URLs): one File row per file, in the drag's order,
//    also when the drag carries text as well;
//  - otherwise text: a URL row for a text beginning with "www.", "http://"
//    or "https://" (letter case ignored; title from StringUtils::URL2Titel),
//    else a Notice row titled with the first 20 characters;
//  - nothing for anything else (a picture alone).
DokuZeilen AblageZeilen(const QMimeData *daten);

// How a stored address is opened.
struct UrlZiel
{
    QUrl url;                // invalid: nothing to open
    bool nachfragen = false; // ask the user first
};
// http, https, ftp and mailto open directly; an address beginning with
// "www." is taken as http; any other scheme, or none, asks first.
UrlZiel UrlZumOeffnen(const QString &adresse);

// How a stored file is opened.
enum class DateiZiel {
    Fehlt,      // no such file: say so
    Nachfragen, // a program or a desktop entry: ask before launching it
    Oeffnen,    // hand it to its application
};
DateiZiel DateiZumOeffnen(const QString &pfad);

} // namespace DokuRegeln
