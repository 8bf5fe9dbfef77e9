#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>

class Database;
class Voreinstellungen;

// The kinds of database, by the numbers the preference file stores: 3 (or
// less) a local database file, 4 (or more) a database on a server; Keine
// before a preference file was read.
enum class DatenbankArt : int { Keine = 0, Lokal = 3, Server = 4 };

// What the whole program shares without passing it around. Everything runs
// on the one user-interface thread; nothing here is locked.
namespace GlobaleDaten {

// The one preferences object; unset while it is being constructed.
extern std::unique_ptr<Voreinstellungen> VorEin;
// The open database; unset when none is open.
extern std::unique_ptr<Database> Datenbank;

// The kind of the database the preference file names (any number it held).
extern DatenbankArt DatenbankTyp;
extern QString DatenbankPfad;
extern QString DatenbankName;
extern QString DatenbankHost;
extern int DatenbankPort;
extern QString DatenbankUserName;
// The server password typed in this run; never written in the clear.
extern QString DatenbankPassword;

// Category Nummer -> Wert.
extern QHash<QString, QString> KategorienPuffer;

extern bool ForceQuit;
extern bool FensterStatusSpeichern;
extern bool HelpAvailable;
extern bool AutoBeenden;

// The unique-ID counter (seconds on the 1904 scale) and whether it was loaded
// from the database in this run.
extern qint64 LastUniqueID;
extern bool UniqueIDGeladen;

extern QColor Weiss;
extern QColor HellRot;
extern QColor HellGrau;
extern QColor Schwarz;

inline bool IstServer(DatenbankArt art) { return int(art) > int(DatenbankArt::Lokal); }
inline bool IstServer() { return IstServer(DatenbankTyp); }

// Sets the colours as the start-up does.
void SetzeFarben();

// Puts every global back to its state at program start, a requested end
// of the program included (tests).
void Zuruecksetzen();

} // namespace GlobaleDaten
