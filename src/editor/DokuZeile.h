#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The columns of a document that can differ between two versions of it:
// the title, the text, the address and the path (both forms together).
enum class DokuSpalte { Titel = 0x1, Text = 0x2, URL = 0x4, Pfad = 0x8 };
Q_DECLARE_FLAGS(DokuSpalten, DokuSpalte)
Q_DECLARE_OPERATORS_FOR_FLAGS(DokuSpalten)
inline constexpr DokuSpalten AlleDokuSpalten{DokuSpalte::Titel, DokuSpalte::Text, DokuSpalte::URL,
                                             DokuSpalte::Pfad};
// Per document ID, columns of it.
using DokuSpaltenJeID = QHash<QString, DokuSpalten>;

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
    // The columns in which both differ.
    DokuSpalten andereSpalten(const DokuZeile &andere) const;
    // Takes the values of the given columns from quelle.
    void uebernimm(const DokuZeile &quelle, DokuSpalten spalten);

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
// inserted, a marked row that is there gets the columns spalten names for
// its ID (its title and text where spalten names none); then every queued
// ID is deleted. An unmarked row is left as it is stored, and so is every
// column of a marked row that is not written: what someone else changed
// there after the list was read stays as they left it. Writing the same
// list again changes nothing more. False when a statement failed (the rest
// is not attempted; the caller rolls back). Nothing is committed.
bool Schreibe(Database &db, const DokuZeilen &zeilen, const QStringList &loeschListe,
              const DokuSpaltenJeID &spalten = {});

// What the user changed in a documents list against what the window last
// showed of each document (basis), column by column: of a document basis
// holds, the columns in which the list's marked row differs from it and
// those the user still claims from before (ansprueche); a marked row that
// basis does not hold, whole (added, or kept over another user's delete);
// and the deletions (the IDs queued) of documents basis holds.
struct Aenderungen
{
    DokuZeilen zeilen; // the user's rows (marked), as the list has them
    // Of each row whose document basis holds: the columns the user changed,
    // the only ones a store writes. A row without an entry is the user's
    // whole.
    DokuSpaltenJeID spalten;
    QStringList loeschListe;

    bool leer() const { return zeilen.isEmpty() && loeschListe.isEmpty(); }
};
Aenderungen Eigene(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                   const DokuSpaltenJeID &ansprueche = {});

// The documents list taking in the documents as stored now (gespeichert).
// What the user changed (Eigene) stays: a changed document shows the
// user's columns and every other column as stored now, a row of the user's
// own that is not stored stays, and a document the user deleted stays away;
// every other document is as stored now, so one that someone else added,
// changed or deleted shows as such. The claims of the user stay, each
// column of a document as long as the document is there (a store or Take
// Stored ends them, not a take-in).
struct Aufnahme
{
    // The stored documents in their order, then the user's rows that are
    // not stored, in the list's order.
    DokuZeilen liste;
    // What the window shows of each document as its base afterwards
    // (ordered by ID): as stored now, but for a column the user claims whose
    // stored value is another than the user's (and the user has not been
    // asked and kept theirs, ueberEigene): its base stays, so that the next
    // store asks. Likewise a document the user changed or deleted that
    // someone else deleted or changed.
    DokuZeilen basis;
    DokuSpaltenJeID ansprueche; // the user's columns of each document basis holds
};
Aufnahme Nimm(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
              const DokuSpaltenJeID &ansprueche, const DokuZeilen &gespeichert, bool ueberEigene);

} // namespace DokuSpeicher

// The path of a file in the form a command shell reads: every character
// other than letters, digits and "/._-+,:@%" escaped with a backslash. The
// program itself never runs a shell; the form is kept for the stored rows.
QString ShellPfad(const QString &pfad);
// The path such a text names (the escapes undone).
QString PfadAusShell(const QString &shellPfad);
