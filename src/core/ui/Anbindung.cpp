#include "Anbindung.h"

#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/DBSchema.h"
#include "core/DBWartung.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Meldung.h"
#include "core/Voreinstellungen.h"
#include "core/ServerSemaphore.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HilfeFenster.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"

#include <QDesktopServices>

namespace Anbindung {

bool DBAnlegenMitDialog()
{
    return DBAnlegen::MitDialog();
}

bool DBAnlegenMitDatenbank(Database &db)
{
    return DBAnlegen::MitDatenbank(db);
}

bool Versionspruefung(QString &pfad)
{
    return DBAktualisieren::Versionspruefung(pfad);
}

bool AktualisiereDB(Database &db)
{
    if (!DBSchema::KernTabellenVorhanden(db)) {
        Meldung::Zeige(QStringLiteral("You selected no valid database."));
        return false;
    }
    return DBAktualisieren::AktualisiereDB(db);
}

void Reorganisieren(Database &db, bool mitFortschritt)
{
    Hilfsroutinen::Reorganisieren(db, mitFortschritt);
}

void LadeUniqueID()
{
    Hilfsroutinen::LadeUniqueID();
}

void SpeichereUniqueID()
{
    Hilfsroutinen::SpeichereUniqueID();
}

bool GetHelpAvailable()
{
    return Hilfsroutinen::GetHelpAvailable();
}

QString ErsetzeText(const QString &vorlage, const QString &t1, const QString &t2, const QString &t3,
                    const QString &t4, const QString &t5)
{
    return StringUtils::ErsetzeText(vorlage, t1, t2, t3, t4, t5);
}

QString TextEncode(const QString &text)
{
    return StringUtils::TextEncodeText(text);
}

Haken Standard()
{
    Haken h;
    h.TesteSemaphore = [] { ServerSemaphore::TesteSemaphore(); };
    h.SchreibeSemaphore = [] { ServerSemaphore::SchreibeSemaphore(); };
    h.HilfeEngineVorhanden = [] { return UniHelpGlobals::UniHelp != nullptr; };
    h.ErstelleHilfeEngine = [] { UniHelpGlobals::UniHelp = std::make_unique<UniHelpEngine>(); };
    h.HilfeStarten = [](const QString &seite) { Hilfe::Starten(seite); };
    h.LoescheHilfeOrdner = [] { ::LoescheHilfeDateien(); };
    h.OeffneUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return h;
}

Haken &Dienste()
{
    static Haken haken = Standard();
    return haken;
}

} // namespace Anbindung
