#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class Database;

// Everything the application shell calls in the storage layer, the shared
// helpers and the window helpers goes through this one file, and the
// services that other parts plug in (shared-file semaphore, help viewer,
// opening a link) are hooks here.
namespace Anbindung {

// --- database creation, checks, upgrades, maintenance ---
// Save dialog, new file, connection as the open database.
bool DBAnlegenMitDialog();
// Schema and default data in a connected database.
bool DBAnlegenMitDatenbank(Database &db);
// Write protection, conversion, version test and upgrade of a local file
// (may replace the path; may end the program). False when the file cannot
// be used.
bool Versionspruefung(QString &pfad);
// Upgrade of a connected server database; false (and the user told) when
// it holds no tables of the program or could not be brought up to date.
bool AktualisiereDB(Database &db);
void Reorganisieren(Database &db, bool mitFortschritt);

// --- helpers ---
void LadeUniqueID();
void SpeichereUniqueID();
bool GetHelpAvailable();
// "^1".."^5" by the values, then "^P" by the program's name.
QString ErsetzeText(const QString &vorlage, const QString &t1 = QString(), const QString &t2 = QString(),
                    const QString &t3 = QString(), const QString &t4 = QString(),
                    const QString &t5 = QString());
// The text as far as Mac Roman holds it.
QString TextEncode(const QString &text);

// --- services that plug in ---
struct Haken
{
    // The shared-file check at start (may end the program) and the copy back
    // and release at quit (runs after the database was committed and closed).
    std::function<void()> TesteSemaphore;
    std::function<void()> SchreibeSemaphore;
    // The help viewer: whether its engine exists, making it (extracts the
    // pages), opening a page, and removing the extracted folder at quit.
    std::function<bool()> HilfeEngineVorhanden;
    std::function<void()> ErstelleHilfeEngine;
    std::function<void(const QString &seite)> HilfeStarten;
    std::function<void()> LoescheHilfeOrdner;
    // Opens a web or mail address in the user's program.
    std::function<bool(const QUrl &)> OeffneUrl;
};
// The hooks in use (the real services unless replaced); unset members do
// nothing.
Haken &Dienste();
// The real services.
Haken Standard();

} // namespace Anbindung
