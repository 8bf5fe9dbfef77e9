#pragma once

#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The program as it is after start-up, on an empty database of the test's
// engine with the program's tables: preferences object, colours, date
// format 0.
namespace EditorTestDb {

inline QString Starte(const QString &ordner)
{
    GlobaleDaten::Zuruecksetzen();
    GlobaleDaten::SetzeFarben();
    QString fehler;
    GlobaleDaten::Datenbank = TestDb::freshWithSchema(ordner, &fehler);
    if (!GlobaleDaten::Datenbank)
        return fehler;
    GlobaleDaten::DatenbankTyp = GlobaleDaten::Datenbank->isServer() ? DatenbankArt::Server : DatenbankArt::Lokal;
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::VorEin->SetDatumFormat(0);
    GlobaleDaten::Datenbank->commit();
    return QString();
}

inline Database &Db()
{
    return *GlobaleDaten::Datenbank;
}

// One value of the first row a select gives; "<none>" without a row.
inline QVariant Wert(const QString &sql, const QVariantList &werte = {})
{
    QSqlQuery q = Db().select(sql, werte);
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
}

inline int Anzahl(const QString &tabelle, const QString &bedingung = QString(), const QVariantList &werte = {})
{
    QString sql = QStringLiteral("select count(*) from ") + tabelle;
    if (!bedingung.isEmpty())
        sql += QStringLiteral(" where ") + bedingung;
    return Wert(sql, werte).toInt();
}

// The rows of a table that another connection sees: what was committed.
inline int AnzahlGespeichert(const QString &tabelle)
{
    std::unique_ptr<Database> zweite = Db().isServer() ? Database::connectServer(TestDb::serverParams())
                                                       : Database::openLocal(Db().path(), nullptr, true);
    if (!zweite)
        return -1;
    QSqlQuery q = zweite->select(QStringLiteral("select count(*) from ") + tabelle);
    const int n = q.next() ? q.value(0).toInt() : -1;
    q = QSqlQuery();
    zweite->close();
    return n;
}

inline bool Kategorie(const QString &id, const QString &nummer, const QString &mother, int ebene,
                      const QString &wert)
{
    return Db().insert(QStringLiteral("Kategorien"),
                       {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                        QStringLiteral("Ebene"), QStringLiteral("Wert")},
                       {id, nummer, mother, ebene, wert});
}

} // namespace EditorTestDb
