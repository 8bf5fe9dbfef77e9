#include "ImportSchreiber.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "projectlist/ProjektListe.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Fortschritt.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ImportSchreiber {

namespace {

// A statement run for every row: prepared once when it takes values (the
// server prepares no savepoint statements).
struct Anweisung
{
    QSqlQuery query;
    QString sql;
    bool ok = true;

    Anweisung(const Database &db, const QString &text, bool vorbereiten)
        : query(db.connection())
    {
        if (vorbereiten)
            ok = query.prepare(text);
        else
            sql = text;
    }

    bool Fuehre(const QVariantList &werte = {})
    {
        if (!sql.isEmpty())
            return query.exec(sql);
        for (int i = 0; i < werte.size(); ++i)
            query.bindValue(i, werte.at(i));
        return query.exec();
    }
};

void Protokolliere(const QString &text, const QSqlError &fehler)
{
    Debug::SchreibeDebug(text + QStringLiteral(": ") + fehler.text().simplified());
}

} // namespace

QVariantList Werte(const Database &db, const QString &id, const QStringList &zeile, Kontext &k)
{
    using namespace ProjektListe;
    const ImportPruefung::KategorieKette kette = ImportPruefung::Kategorien(zeile, k.kategorien);
    QVariantList w;
    w << id;
    w << qMax(1, ImportPruefung::Art(zeile.value(Spalte::Art)));
    const QString erstellerZelle = zeile.value(Spalte::Ersteller);
    const int n = erstellerZelle.isEmpty() ? 0 : ImportPruefung::Ersteller(erstellerZelle, k.ersteller);
    w << (n > 0 ? n + 1 : 0);
    for (int c : {int(Spalte::Erstellt), int(Spalte::Implementiert), int(Spalte::Dokumentiert),
                  int(Spalte::Getestet)}) {
        const std::optional<QDate> tag = k.daten.Lese(zeile.value(c));
        const QDate tagOderLeer = tag ? *tag : QDate();
        auto it = k.werte.constFind(tagOderLeer);
        if (it == k.werte.constEnd())
            it = k.werte.insert(tagOderLeer, db.dateValue(tag ? Clock::naive(*tag, k.jetzt.time())
                                                              : Database::emptyDate()));
        w << it.value();
    }
    for (const QString &nummer : kette.nummer)
        w << nummer;
    // A null text would bind as NULL: the empty text is a text.
    auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    w << text(zeile.value(Spalte::Text)) << text(zeile.value(Spalte::Titel));
    return w;
}

Ergebnis Importiere(Database &db, const QVector<QStringList> &zeilen,
                    const ProjektListe::ErstellerNamen &ersteller)
{
    Ergebnis e;
    e.zeilen = int(zeilen.size());
    if (zeilen.isEmpty())
        return e;

    Fortschritt::Scope fortschritt(QStringLiteral("Importing data..."), 0);
    fortschritt.SetzeRefreshRate(50);

    const QStringList ids = Hilfsroutinen::GetUniqueIDs(int(zeilen.size()));
    // No IDs (the server could not hand them out): nothing is written.
    if (ids.size() != zeilen.size()) {
        e.fehlgeschlagen = e.zeilen;
        return e;
    }
    Database::Work work(db);
    if (!work.isActive()) {
        Debug::DBErrorDebug(db);
        e.fehlgeschlagen = e.zeilen;
        return e;
    }

    const QStringList spalten = DBSchema::ProjekteSpalten();
    QStringList marken;
    for (int i = 0; i < spalten.size(); ++i)
        marken << QStringLiteral("?");
    Anweisung einfuegen(db, QStringLiteral("insert into Projekte (%1) values (%2)")
                                .arg(spalten.join(QLatin1Char(',')), marken.join(QLatin1Char(','))),
                        true);
    const bool lokal = !db.isServer();
    Anweisung sichern(db, QStringLiteral("SAVEPOINT mv_import_zeile"), lokal);
    Anweisung freigeben(db, QStringLiteral("RELEASE SAVEPOINT mv_import_zeile"), lokal);
    Anweisung zurueck(db, QStringLiteral("ROLLBACK TO SAVEPOINT mv_import_zeile"), lokal);
    if (!einfuegen.ok || !sichern.ok || !freigeben.ok || !zurueck.ok) {
        for (const Anweisung *a : {&einfuegen, &sichern, &freigeben, &zurueck}) {
            if (!a->ok)
                Protokolliere(QStringLiteral("Import"), a->query.lastError());
        }
        e.fehlgeschlagen = e.zeilen;
        return e;
    }

    Kontext kontext;
    kontext.ersteller = ersteller;
    kontext.jetzt = Clock::now();
    for (int r = 0; r < zeilen.size(); ++r) {
        const QVariantList werte = Werte(db, ids.value(r), zeilen.at(r), kontext);
        if (!sichern.Fuehre()) {
            Protokolliere(QStringLiteral("Import"), sichern.query.lastError());
            e.fehlgeschlagen = e.zeilen;
            return e;
        }
        if (einfuegen.Fuehre(werte)) {
            freigeben.Fuehre();
        } else {
            Protokolliere(QStringLiteral("Import row %1").arg(r + 1), einfuegen.query.lastError());
            ++e.fehlgeschlagen;
            zurueck.Fuehre();
            freigeben.Fuehre();
        }
        fortschritt.Bewege();
    }
    einfuegen.query.finish();
    if (!work.commit() || !db.commit()) {
        Debug::DBErrorDebug(db);
        e.fehlgeschlagen = e.zeilen;
    }
    return e;
}

QString Meldung(const Ergebnis &ergebnis)
{
    if (ergebnis.fehlgeschlagen == 0)
        return QString();
    return StringUtils::ErsetzeText(QStringLiteral("^1 of ^2 rows could not be imported."),
                                    QString::number(ergebnis.fehlgeschlagen), QString::number(ergebnis.zeilen));
}

} // namespace ImportSchreiber
