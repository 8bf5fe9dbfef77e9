#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// What the main window's Delete, Copy and Set commands do to the open
// database (GlobaleDaten::Datenbank). Each runs as one unit of work that
// ends with the COMMIT of everything pending (Database::Work::commitAll):
// told done, it is in the file; told failed (the COMMIT included), nothing
// of it stays or reaches the file later.
namespace ProjektAktionen {

// Deletes the items and all their documents. An empty ID matches nothing.
bool Loesche(const QStringList &ids);

enum class KopieErgebnis { Kopiert, NichtGefunden, Fehler };

// Inserts a copy of the item under a new unique ID (neueId) with the same
// values, its creation and stage dates included, and copies its documents
// with new IDs. NichtGefunden: no item has that ID (nothing written).
KopieErgebnis Kopiere(const QString &id, QString *neueId = nullptr);

// The Set menu's rows: the stage each row sets.
enum Stufe { Erstellt = 0, Implementiert = 1, Dokumentiert = 2, Getestet = 3 };

// The stage dates Implementiert, Dokumentiert, Getestet after setting the
// stage: every empty stage up to it gets jetzt, the ones after it are
// emptied, dated stages up to it keep their date; "Created" empties all
// three. Any other stage changes nothing.
std::array<QDateTime, 3> StufenDaten(const std::array<QDateTime, 3> &daten, int stufe, const QDateTime &jetzt);

// Sets the stage on each item (the Set menu). Items that cannot be found
// are passed over. Also false when no database is open.
bool SetzeStufe(const QStringList &ids, int stufe, const QDateTime &jetzt);

} // namespace ProjektAktionen
