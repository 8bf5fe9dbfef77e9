#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// One document of an item (a row of table Dokumente) as the documents list
// holds it. The list shows type name, title and text; the other cells travel
// with the row.
struct DokuZeile
{
    enum Art { URL = 1, Datei = 2, Notiz = 3 };

    // The cells of a list row, in this order.
    enum Zelle {
        ZTypName,  // "URL", "File", "Notice"; "" for another type number
        ZTitel,
        ZText,
        ZID,       // the document's ID
        ZMotherID, // the item's ID
        ZArt,      // the type number as text
        ZPfadAbs,
        ZPfadShell,
        ZURL,
        ZGeaendert, // "1" when added or changed since the list was read
        ZAnzahl
    };

    QString titel;
    QString text;
    QString id;
    QString motherId;
    QString art; // "1", "2", "3" (as stored; may hold any number)
    QString pfadAbs;
    QString pfadShell;
    QString url;
    bool geaendert = false;

    int artNummer() const { return art.toInt(); }
    // Whether both hold the same document: every column (not the mark).
    bool gleicheWerte(const DokuZeile &andere) const;

    // The type name of a type number ("URL;File;Notice").
    static QString TypName(int art);

    QStringList zellen() const;
    static DokuZeile ausZellen(const QStringList &zellen);

    // New rows, marked as changed. Their ID is given by the caller (drawn
    // when the row is added).
    static DokuZeile NeueURL(const QString &titel, const QString &text, const QString &adresse,
                             const QString &id, const QString &motherId);
    // Title and text lose their line ends.
    static DokuZeile NeueNotiz(const QString &titel, const QString &text, const QString &id,
                               const QString &motherId);
    // Title the file's name, text and absolute path its full native path.
    static DokuZeile NeueDatei(const QString &pfad, const QString &id, const QString &motherId);
};

using DokuZeilen = QList<DokuZeile>;

namespace DokuSpeicher {

// The documents of an item, ordered by ID; no value when the select failed.
std::optional<DokuZeilen> Lese(Database &db, const QString &motherId);

// Writes what the list added or changed: a marked row not in the table is
// inserted, a marked row that is there gets its title and text; then every
// queued ID is deleted. An unmarked row is left as it is stored, so a
// document that someone else changed or deleted after the list was read
// stays as they left it. Writing the same list again changes nothing more.
// False when a statement failed (the rest is not attempted; the caller
// rolls back). Nothing is committed.
bool Schreibe(Database &db, const DokuZeilen &zeilen, const QStringList &loeschListe);

// What the user changed in a documents list against what the window last
// showed of each document (basis): the rows the list added or changed
// (marked) that basis does not hold or holds with other values, and the
// deletions (the IDs queued) of documents basis holds.
struct Aenderungen
{
    DokuZeilen zeilen;
    QStringList loeschListe;

    bool leer() const { return zeilen.isEmpty() && loeschListe.isEmpty(); }
};
Aenderungen Eigene(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis);

// The list after taking in the documents as stored now (gespeichert): a row
// the user added or changed (Eigene) stays as the list has it and a
// document the user deleted stays away; every other document is as stored
// now, so one that someone else added, changed or deleted shows as such.
// The stored documents in their order, then the user's rows that are not
// stored, in the list's order.
DokuZeilen Uebernommen(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                       const DokuZeilen &gespeichert);
// What the window shows of each document as its base after taking them in
// (ordered by ID): the stored document (or none) for every document the
// user did not change or delete, for every one stored now as the user has
// it, and for every one when the user has been asked and keeps their
// version (ueberEigene); otherwise the base stays as it was.
DokuZeilen Basen(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                 const DokuZeilen &gespeichert, bool ueberEigene);

} // namespace DokuSpeicher

// The path of a file in the form a command shell reads: every character
// other than letters, digits and "/._-+,:@%" escaped with a backslash. The
// program itself never runs a shell; the form is kept for the stored rows.
QString ShellPfad(const QString &pfad);
// The path such a text names (the escapes undone).
QString PfadAusShell(const QString &shellPfad);
