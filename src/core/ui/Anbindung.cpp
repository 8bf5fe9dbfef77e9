#include "Anbindung.h"

#include "core/Database.h"
#include "core/FileTypes.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Clock.h"
#include "util/Paths.h"
#include "util/Prompts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QWidget>

// Interim bodies: the storage layer, the shared helpers and the window
// helpers replace them with calls into their own modules.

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
    qint64 gespeichert = GlobaleDaten::VorEin ? GlobaleDaten::VorEin->GetLastUniqueID() : 0;
    GlobaleDaten::LastUniqueID = qMax(gespeichert, Clock::toSeconds1904(Clock::now()));
    GlobaleDaten::UniqueIDGeladen = true;
}

void SpeichereUniqueID()
{
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->SetLastUniqueID(GlobaleDaten::LastUniqueID);
}

bool GetHelpAvailable()
{
    return QFile::exists(QDir(Paths::applicationFolder()).filePath(QStringLiteral("Help.vv")));
}

QString ErsetzeText(const QString &vorlage, const QString &t1, const QString &t2, const QString &t3,
                    const QString &t4, const QString &t5)
{
    QString t = TextEncode(vorlage);
    t.replace(QLatin1String("^1"), t1);
    t.replace(QLatin1String("^2"), t2);
    t.replace(QLatin1String("^3"), t3);
    t.replace(QLatin1String("^4"), t4);
    t.replace(QLatin1String("^5"), t5);
    t.replace(QLatin1String("^P"), QLatin1String("Mac-Vosket"));
    return t;
}

QString TextEncode(const QString &text)
{
    QStringEncoder hin("macintosh");
    QStringDecoder her("macintosh");
    if (!hin.isValid() || !her.isValid())
        return text;
    return her.decode(hin.encode(text));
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
}

void SpeichereHilfeFensterPos()
{
}

Haken &Dienste()
{
    static Haken haken;
    return haken;
}

} // namespace Anbindung
