/*
 * Sets up and fills the test database for the project-list tests. Oeffne must run first, because
 * every other helper dereferences GlobaleDaten::Datenbank. Fuege, Kategorie and Dokument each
 * insert one row without committing; FuegeViele commits its rows itself. Zaehle and Titel read the
 * stored rows back. Behalte restates the list filter in plain C++ as a reference result, and
 * LassScheitern installs triggers that make later statements on a table fail.
 */
#pragma once

// Items, categories and documents for the tests of the project list, written
// into the open database GlobaleDaten::Datenbank.
#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Projekt.h"
#include "core/Voreinstellungen.h"
#include "support/TestDb.h"
#include "util/Clock.h"
#include "util/ListenFilter.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace ProjektDaten {

// One row of the table Projekte, with a default for every column, so a test sets only the fields
// it checks.
struct Eintrag
{
    QString id;
    int art = 1;
    int ersteller = 0;
    // A fixed creation time, so stored rows do not depend on the running clock.
    QDateTime erstellt = Clock::naive(QDate(2020, 1, 1), QTime(10, 0));
    // An invalid date is stored as NULL (a missing date).
    std::array<QDateTime, 3> stufen{DBWerte::emptyDate(), DBWerte::emptyDate(), DBWerte::emptyDate()};
    // The five category levels, empty strings by default.
    std::array<QString, 5> kategorie{};
    QString titel;
    QString text;
};

// Noon of that day as a naive time; Tag(2021, 3, 4) gives 2021-03-04 12:00.
inline QDateTime Tag(int y, int m, int d)
{
    return Clock::naive(QDate(y, m, d), QTime(12, 0));
}

// Replaces GlobaleDaten::Datenbank with a fresh database that has the schema. On failure it logs
// the error and returns false, leaving Datenbank null. An existing VorEin is kept but its buffer
// is reset, and the category cache is cleared, so nothing read from an earlier database carries
// over.
inline bool Oeffne(const QTemporaryDir &dir, const QString &name = QStringLiteral("Test.rsd"))
{
    QString fehler;
    GlobaleDaten::Datenbank = TestDb::freshWithSchema(TestDb::engine(), dir.path(), name, &fehler);
    if (!GlobaleDaten::Datenbank) {
        qWarning("%s", qPrintable(fehler));
        return false;
    }
    if (!GlobaleDaten::VorEin)
        GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::VorEin->ResetPuffer();
    GlobaleDaten::KategorienPuffer.clear();
    return true;
}

inline bool Fuege(const Eintrag &e)
{
    Database &db = *GlobaleDaten::Datenbank;
    // Invalid dates become a null QVariant and are stored as NULL.
    auto datum = [&db](const QDateTime &d) { return d.isValid() ? db.dateValue(d) : QVariant(); };
    // The values must follow the order of DBSchema::ProjekteSpalten(); text comes before titel.
    // The caller commits.
    return db.insert(QStringLiteral("Projekte"),
                     DBSchema::ProjekteSpalten(),
                     {e.id, e.art, e.ersteller, datum(e.erstellt), datum(e.stufen[0]), datum(e.stufen[1]),
                      datum(e.stufen[2]), e.kategorie[0], e.kategorie[1], e.kategorie[2], e.kategorie[3],
                      e.kategorie[4], e.text, e.titel});
}

// Items "1000000001" .. with titles "Item <n>", type alternating Error and
// Function.
inline bool FuegeViele(int anzahl, qint64 erste = 1000000001)
{
    // Inserts inside one Work; the first failed insert returns false before w.commit() is reached.
    Database::Work w(*GlobaleDaten::Datenbank);
    for (int i = 0; i < anzahl; ++i) {
        Eintrag e;
        e.id = QString::number(erste + i);
        e.art = 1 + i % 2;
        e.titel = QStringLiteral("Item %1").arg(i);
        if (!Fuege(e))
            return false;
    }
    // The Work is committed first, then the database; && skips the second commit when the first
    // fails.
    return w.commit() && GlobaleDaten::Datenbank->commit();
}

// One category row at level ebene under the number mother; not committed.
inline bool Kategorie(const QString &id, const QString &nummer, const QString &mother, int ebene, const QString &wert)
{
    return GlobaleDaten::Datenbank->insert(
        QStringLiteral("Kategorien"),
        {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"), QStringLiteral("Ebene"),
         QStringLiteral("Wert")},
        {id, nummer, mother, ebene, wert});
}

// A document of Art 3 under item mutter, with empty URL and paths and the text "Notice of
// <titel>".
inline bool Dokument(const QString &id, const QString &mutter, const QString &titel)
{
    return GlobaleDaten::Datenbank->insert(
        QStringLiteral("Dokumente"),
        {QStringLiteral("ID"), QStringLiteral("Art"), QStringLiteral("MotherID"), QStringLiteral("Titel"),
         QStringLiteral("URL"), QStringLiteral("DateiPfadAbs"), QStringLiteral("DateiPfadShell"),
         QStringLiteral("Textfeld")},
        {id, 3, mutter, titel, QString(), QString(), QString(), QStringLiteral("Notice of ") + titel});
}

// The first column of the first row as an int, or -1 when there is no row; a "select count(*) …"
// statement gives its count.
inline int Zaehle(const QString &sql, const QVariantList &werte = {})
{
    QSqlQuery q = GlobaleDaten::Datenbank->select(sql, werte);
    return q.next() ? q.value(0).toInt() : -1;
}

inline QStringList Titel(const QString &wo = QString(), const QVariantList &werte = {})
{
    QStringList out;
    // wo is pasted into the SQL, for example "where Art = ?" with werte {2}; when it is empty,
    // every title is returned in ID order.
    QSqlQuery q = GlobaleDaten::Datenbank->select(QStringLiteral("select Titel from Projekte %1 order by ID").arg(wo), werte);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// An empty stage date: invalid, or in 1715 or earlier.
inline bool Leer(const QDateTime &d)
{
    // 1715-12-31 23:59:59 counts as empty, 1716-01-01 00:00:00 does not.
    return !d.isValid() || d.date().year() <= 1715;
}

// The rule of the filter pop-ups, item by item, as the stored row reads;
// the stage ohneStufe (0 Implementiert .. 2 Getestet) is not looked at.
inline bool Behalte(const Projekt &p, const ListenFilter &f, int ohneStufe = -1)
{
    // An art of 0 keeps every type.
    if (f.art > 0 && p.Art != f.art)
        return false;
    // The filter's creator is one less than the stored value: f.ersteller 1 keeps only rows with
    // Ersteller 2.
    if (f.ersteller > 0 && p.Ersteller != f.ersteller + 1)
        return false;
    const QDateTime stufen[3] = {p.Implementiert, p.Dokumentiert, p.Getestet};
    for (int i = 0; i < 3; ++i) {
        if (i == ohneStufe)
            continue;
        const bool leer = Leer(stufen[i]);
        // Offen keeps only empty stage dates and Erledigt only filled ones; any other setting
        // keeps both.
        if ((f.stufe[std::size_t(i)] == ListenFilter::Stufe::Offen && !leer)
            || (f.stufe[std::size_t(i)] == ListenFilter::Stufe::Erledigt && leer))
            return false;
    }
    for (int i = 0; i < 5; ++i) {
        const QString &nummer = f.kategorie[std::size_t(i)];
        // An empty level puts no condition on that level; the others must match ignoring case.
        if (!nummer.isEmpty() && QString::compare(p.Kategorie[std::size_t(i)], nummer, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A statement on the table fails from now on (insert, update or delete);
// with a condition (SQL on new or old, such as "new.Wert = 'New'") only for
// the rows that meet it.
inline bool LassScheitern(const QString &tabelle, const QString &wann, const QString &bedingung = QString())
{
    Database &db = *GlobaleDaten::Datenbank;
    // A non-empty condition becomes "when (cond) " and is placed in front of the trigger body.
    const QString wenn = bedingung.isEmpty() ? QString() : QStringLiteral("when (%1) ").arg(bedingung);
    // On the server, a plpgsql function raises the error and a row trigger named
    // mv_<table>_<event> calls it.
    if (db.isServer()) {
        return db.exec(QStringLiteral("create or replace function mv_scheitern() returns trigger as $$ "
                                      "begin raise exception 'refused'; end $$ language plpgsql"))
            && db.exec(QStringLiteral("create trigger mv_%1_%2 before %2 on %1 for each row %3execute function mv_scheitern()")
                           .arg(tabelle, wann, wenn))
            && db.commit();
    }
    // In the local file, the trigger aborts the statement with raise(abort, 'refused').
    return db.exec(QStringLiteral("create trigger mv_%1_%2 before %2 on %1 %3begin select raise(abort, 'refused'); end")
                       .arg(tabelle, wann, wenn))
        && db.commit();
}

} // namespace ProjektDaten
