/*
 * Defines the shared globals declared in the header with their start values, and two routines over
 * them: SetzeFarben gives the four colours their values, and Zuruecksetzen puts every global back
 * to the values set here.
 */
#include "GlobaleDaten.h"

#include "Database.h"
#include "Voreinstellungen.h"
#include "util/ProgrammEnde.h"

namespace GlobaleDaten {

std::unique_ptr<Voreinstellungen> VorEin;
std::unique_ptr<Database> Datenbank;
DatenbankArt DatenbankTyp = DatenbankArt::Keine;
QString DatenbankPfad;
QString DatenbankName;
QString DatenbankHost;
int DatenbankPort = 0;
QString DatenbankUserName;
QString DatenbankPassword;
QHash<QString, QString> KategorienPuffer;
bool ForceQuit = false;
bool FensterStatusSpeichern = false;
bool HelpAvailable = false;
bool AutoBeenden = true;
qint64 LastUniqueID = 0;
bool UniqueIDGeladen = false;
QColor Weiss;
QColor HellRot;
QColor HellGrau;
QColor Schwarz;

void SetzeFarben()
{
    Weiss = QColor(255, 255, 255);
    HellRot = QColor(255, 220, 200);
    HellGrau = QColor(200, 200, 200);
    Schwarz = QColor(0, 0, 0);
}

// The colours go back to default-constructed, invalid QColor values as at start, until SetzeFarben
// runs again; the program's requested end is cleared along with the globals.
void Zuruecksetzen()
{
    VorEin.reset();
    Datenbank.reset();
    DatenbankTyp = DatenbankArt::Keine;
    DatenbankPfad.clear();
    DatenbankName.clear();
    DatenbankHost.clear();
    DatenbankPort = 0;
    DatenbankUserName.clear();
    DatenbankPassword.clear();
    KategorienPuffer.clear();
    ForceQuit = false;
    FensterStatusSpeichern = false;
    HelpAvailable = false;
    AutoBeenden = true;
    LastUniqueID = 0;
    UniqueIDGeladen = false;
    Weiss = HellRot = HellGrau = Schwarz = QColor();
    ProgrammEnde::Zuruecksetzen();
}

} // namespace GlobaleDaten
