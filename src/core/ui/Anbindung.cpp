#include "Anbindung.h"

#include "core/Database.h"
#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "core/ServerSemaphore.h"
#include "core/help/UniHelpEngine.h"
#include "core/ui/HilfeFenster.h"
#include "util/Hilfsroutinen.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

// Interim bodies, until the storage layer and the window helpers are in:
// database creation, checks and upgrades, maintenance, window places.

namespace Anbindung {

namespace {

bool SchemaAnlegen(Database &db)
{
    const char *const anweisungen[] = {
        "Create Table Kategorien (ID VarChar, Nummer VarChar, MotherNummer VarChar, Ebene SmallInt, Wert VarChar)",
        "Create Table Dokumente (ID VarChar, Art Integer, MotherID VarChar, Titel VarChar, URL VarChar,  "
        "DateiPfadAbs VarChar, DateiPfadShell VarChar, Textfeld VarChar)",
        "Create Table Projekte (ID VarChar, Art SmallInt, Ersteller SmallInt, Erstellt Date, Implementiert Date, "
        "Dokumentiert Date, Getestet Date, Kategorie1 VarChar, Kategorie2 VarChar, Kategorie3 VarChar, "
        "Kategorie4 VarChar, Kategorie5 VarChar, Textfeld VarChar, Titel VarChar)",
        "Create Table Voreinstellung (Feld VarChar, Nummer Integer, Wert VarChar)",
    };
    bool ok = true;
    for (const char *a : anweisungen)
        ok = db.exec(QString::fromLatin1(a)) && ok;
    ok = db.insert(QStringLiteral("Voreinstellung"), {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                   {QStringLiteral("Schema"), 1, QStringLiteral("5")}) && ok;
    db.commit();
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->Speichern();
    if (!ok)
        Prompts::get().message(QStringLiteral("Imposible to create database."));
    return ok;
}

} // namespace

bool DBAnlegenMitDialog()
{
    const QString pfad = Prompts::get().saveFile(QString(), QStringLiteral("Projects.rsd"),
                                                 QString::fromLatin1(FileTypes::pDatenbank));
    if (pfad.isEmpty())
        return false;
    const QString absolut = QFileInfo(pfad).absoluteFilePath();
    if (QFile::exists(absolut) && !QFile::remove(absolut))
        return false;
    {
        auto neu = Database::createLocal(absolut);
        if (!neu)
            return false;
        if (!SchemaAnlegen(*neu))
            return false;
    }
    GlobaleDaten::DatenbankPfad = absolut;
    auto db = Database::openLocal(absolut);
    if (!db)
        return false;
    GlobaleDaten::Datenbank = std::move(db);
    return true;
}

bool DBAnlegenMitDatenbank(Database &db)
{
    return SchemaAnlegen(db);
}

void Versionspruefung(QString &)
{
}

void AktualisiereDB(Database &)
{
}

void Reorganisieren(Database &, bool)
{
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

void LadeFensterInfo(QWidget *fenster, const QString &key)
{
    if (!GlobaleDaten::VorEin)
        return;
    int left, top, width, height;
    if (GlobaleDaten::VorEin->GetFensterInfo(key, left, top, width, height)) {
        fenster->move(left, top);
        fenster->resize(qMax(width, fenster->minimumWidth()), qMax(height, fenster->minimumHeight()));
    }
    GlobaleDaten::VorEin->SetOffen(key);
}

void LadeDialogInfo(QWidget *fenster, const QString &key)
{
    if (!GlobaleDaten::VorEin)
        return;
    int left, top, width, height;
    if (GlobaleDaten::VorEin->GetFensterInfo(key, left, top, width, height))
        fenster->move(left, top);
    GlobaleDaten::VorEin->SetOffen(key);
}

void SpeichereFensterInfo(QWidget *fenster, const QString &key)
{
    if (!GlobaleDaten::VorEin)
        return;
    const QRect r = fenster->geometry();
    GlobaleDaten::VorEin->SetFensterInfo(key, r.left(), r.top(), r.width(), r.height());
    if (GlobaleDaten::FensterStatusSpeichern) {
        GlobaleDaten::VorEin->ResetOffen(key);
        fenster->hide();
    }
}

void LadeHilfeFensterPos()
{
    UniHelpGlobals::LadePosition();
}

void SpeichereHilfeFensterPos()
{
    UniHelpGlobals::SpeicherePosition();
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
