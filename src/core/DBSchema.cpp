/*
 * Holds the SQL that builds the four tables and their indexes, the lists of table, column and
 * index names that go with it, and catalog queries that tell what a connected database already
 * has. Anweisungen is the build list, run statement by statement in order by
 * DBAnlegen::MitDatenbank. The name lists must stay in step with that SQL, since
 * IrgendeineTabelleVorhanden and IstAktuell check exactly those names. Each existence check is one
 * count query, against the SQLite catalog or, on a server, information_schema and pg_indexes, with
 * names compared case-insensitively.
 */
#include "DBSchema.h"

#include <QSqlQuery>

namespace DBSchema {

namespace {

// PostgreSQL gets TIMESTAMP and every other engine Date; the result fills the four %1 date columns
// of Projekte.
QString datum(Database::Engine engine)
{
    return engine == Database::Engine::PostgreSQL ? QStringLiteral("TIMESTAMP") : QStringLiteral("Date");
}

// A failed select and a select with no row both count as 0, so every check below reports absent
// when its query fails. DBAnlegen::MitDatenbank tests db.error() after IrgendeineTabelleVorhanden
// to catch that case.
qint64 zaehle(Database &db, const QString &sql, const QVariantList &werte)
{
    QSqlQuery q = db.select(sql, werte);
    if (!q.isActive() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

} // namespace

// The engine parameter is not used. The four index names match DokumenteIndexe, which IstAktuell
// checks, so an index renamed here must be renamed there too.
QStringList DokumenteAnweisungen(Database::Engine)
{
    return {
        QStringLiteral("Create Table Dokumente (ID VarChar, Art Integer, MotherID VarChar, Titel VarChar, "
                       "URL VarChar,  DateiPfadAbs VarChar, DateiPfadShell VarChar, Textfeld VarChar)"),
        QStringLiteral("Create Index DokumenteID on Dokumente (ID)"),
        QStringLiteral("Create Index DokumenteI on Dokumente (ID)"),
        QStringLiteral("Create Index DokumenteMD on Dokumente (MotherID, ID)"),
        QStringLiteral("Create Index DokumenteM on Dokumente (MotherID)"),
    };
}

// Each table comes before its indexes, since an index on a table not yet created fails. The list
// holds 4 tables and 12 indexes: 5 on Kategorien, 4 on Dokumente, 2 on Projekte and 1 on
// Voreinstellung. ProjekteEI from ZusatzIndexAnweisungen is not part of it.
QStringList Anweisungen(Database::Engine engine)
{
    const QString d = datum(engine);
    QStringList a = {
        QStringLiteral("Create Table Kategorien (ID VarChar, Nummer VarChar, MotherNummer VarChar, "
                       "Ebene SmallInt, Wert VarChar)"),
        QStringLiteral("Create Index KategorienEMW on Kategorien (Ebene, MotherNummer, Wert)"),
        QStringLiteral("Create Index KategorienEW on Kategorien (Ebene, Wert)"),
        QStringLiteral("Create Index KategorienNI on Kategorien (Nummer, ID)"),
        QStringLiteral("Create Index KategorienM on Kategorien (MotherNummer)"),
        QStringLiteral("Create Index KategorienMW on Kategorien (MotherNummer, Wert)"),
    };
    a << DokumenteAnweisungen(engine);
    // .arg(d) replaces every %1, so all four date columns get the same type. The column order
    // matches ProjekteSpalten.
    a << QStringLiteral("Create Table Projekte (ID VarChar, Art SmallInt, Ersteller SmallInt, Erstellt %1, "
                        "Implementiert %1, Dokumentiert %1, Getestet %1, Kategorie1 VarChar, "
                        "Kategorie2 VarChar, Kategorie3 VarChar, Kategorie4 VarChar, Kategorie5 VarChar, "
                        "Textfeld VarChar, Titel VarChar)")
             .arg(d)
      << QStringLiteral("Create Index ProjekteI on Projekte (ID)")
      << QStringLiteral("Create Index ProjekteKKKKK on Projekte (Kategorie1, Kategorie2, Kategorie3, "
                        "Kategorie4, Kategorie5)")
      << QStringLiteral("Create Table Voreinstellung (Feld VarChar, Nummer Integer, Wert VarChar)")
      << QStringLiteral("Create Index VoreinstellungFN on Voreinstellung (Feld, Nummer)");
    return a;
}

// The same four tables that Anweisungen creates; IrgendeineTabelleVorhanden and IstAktuell go
// through this list.
QStringList Tabellen()
{
    return {QStringLiteral("Kategorien"), QStringLiteral("Dokumente"), QStringLiteral("Projekte"),
            QStringLiteral("Voreinstellung")};
}

QStringList ProjekteSpalten()
{
    return {QStringLiteral("ID"),         QStringLiteral("Art"),        QStringLiteral("Ersteller"),
            QStringLiteral("Erstellt"),   QStringLiteral("Implementiert"), QStringLiteral("Dokumentiert"),
            QStringLiteral("Getestet"),   QStringLiteral("Kategorie1"), QStringLiteral("Kategorie2"),
            QStringLiteral("Kategorie3"), QStringLiteral("Kategorie4"), QStringLiteral("Kategorie5"),
            QStringLiteral("Textfeld"),   QStringLiteral("Titel")};
}

QStringList DokumenteIndexe()
{
    return {QStringLiteral("DokumenteID"), QStringLiteral("DokumenteI"), QStringLiteral("DokumenteMD"),
            QStringLiteral("DokumenteM")};
}

// ZusatzIndexe and ZusatzIndexAnweisungen are parallel lists, so the name here must match the one
// in the Create Index statement.
QStringList ZusatzIndexe()
{
    return {QStringLiteral("ProjekteEI")};
}

QStringList ZusatzIndexAnweisungen()
{
    return {QStringLiteral("Create Index ProjekteEI on Projekte (Ersteller, ID)")};
}

// lower() on both sides lets "projekte" match a table named Projekte in SQLite, and also the
// lowercased name PostgreSQL stores for an unquoted identifier. The server branch looks only in
// current_schema(), so a table of that name in another schema does not count.
bool TabelleVorhanden(Database &db, const QString &tabelle)
{
    if (db.isServer())
        return zaehle(db,
                      QStringLiteral("select count(*) from information_schema.tables "
                                     "where table_schema = current_schema() and lower(table_name) = lower(?)"),
                      {tabelle})
               > 0;
    return zaehle(db,
                  QStringLiteral("select count(*) from sqlite_master where type = 'table' and lower(name) = lower(?)"),
                  {tabelle})
           > 0;
}

bool SpalteVorhanden(Database &db, const QString &tabelle, const QString &spalte)
{
    if (db.isServer())
        return zaehle(db,
                      QStringLiteral("select count(*) from information_schema.columns "
                                     "where table_schema = current_schema() and lower(table_name) = lower(?) "
                                     "and lower(column_name) = lower(?)"),
                      {tabelle, spalte})
               > 0;
    return zaehle(db, QStringLiteral("select count(*) from pragma_table_info(?) where lower(name) = lower(?)"),
                  {tabelle, spalte})
           > 0;
}

bool IndexVorhanden(Database &db, const QString &index)
{
    // The server branch reads pg_indexes, a PostgreSQL catalog, filtered to current_schema() like
    // the other checks.
    if (db.isServer())
        return zaehle(db,
                      QStringLiteral("select count(*) from pg_indexes "
                                     "where schemaname = current_schema() and lower(indexname) = lower(?)"),
                      {index})
               > 0;
    return zaehle(db,
                  QStringLiteral("select count(*) from sqlite_master where type = 'index' and lower(name) = lower(?)"),
                  {index})
           > 0;
}

bool KernTabellenVorhanden(Database &db)
{
    // Dokumente is not among the three tables required here, unlike in IstAktuell.
    for (const char *t : {"Projekte", "Kategorien", "Voreinstellung"}) {
        if (!TabelleVorhanden(db, QLatin1String(t)))
            return false;
    }
    return true;
}

bool IrgendeineTabelleVorhanden(Database &db)
{
    // Stops at the first table found, so a database holding even one of the four tables is refused
    // as a build target.
    for (const QString &t : Tabellen()) {
        if (TabelleVorhanden(db, t))
            return true;
    }
    return false;
}

// Checks all four tables, the Ersteller column of Projekte and the four Dokumente indexes, and
// returns false at the first missing piece. The Kategorien, Projekte and Voreinstellung indexes
// and ProjekteEI are not checked.
bool IstAktuell(Database &db)
{
    for (const QString &t : Tabellen()) {
        if (!TabelleVorhanden(db, t))
            return false;
    }
    if (!SpalteVorhanden(db, QStringLiteral("Projekte"), QStringLiteral("Ersteller")))
        return false;
    for (const QString &i : DokumenteIndexe()) {
        if (!IndexVorhanden(db, i))
            return false;
    }
    return true;
}

} // namespace DBSchema
