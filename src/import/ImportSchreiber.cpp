#include "ImportSchreiber.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/FehlerGrund.h"
#include "projectlist/ProjektListe.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Fortschritt.h"
#include "util/Hilfsroutinen.h"
#include "util/StringUtils.h"

#include <QSqlError>
#include <QStringEncoder>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace ImportSchreiber {

namespace {

// A statement run for every row, prepared once. Values are bound by name:
// Qt makes a name of every position it binds, which costs more than the
// rest of the binding. With utf8, texts are bound as their UTF-8 bytes
// (the statement reads them with CAST(... AS TEXT)), written into one
// buffer per value that every row uses again.
struct Anweisung
{
    // Before the query, which holds the bytes bound last.
    std::vector<QByteArray> puffer;
    QStringEncoder kodierer{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QSqlQuery query;
    QStringList namen;
    bool utf8 = false;
    bool ok = true;

    Anweisung(const Database &db, const QString &text, const QStringList &platzhalter, bool alsUtf8)
        : puffer(std::size_t(platzhalter.size())), query(db.connection()), namen(platzhalter), utf8(alsUtf8)
    {
        ok = query.prepare(text);
    }

    bool Fuehre(const QVariantList &werte)
    {
        for (int i = 0; i < werte.size(); ++i) {
            const QVariant &w = werte.at(i);
            if (utf8 && w.typeId() == QMetaType::QString)
                query.bindValue(namen.at(i), Utf8(i, *static_cast<const QString *>(w.constData())));
            else
                query.bindValue(namen.at(i), w);
        }
        return query.exec();
    }

    // The text's bytes in the value's buffer, valid until the value is
    // bound again; null only for the null text (which binds NULL).
    QByteArray Utf8(int i, const QString &text)
    {
        if (text.isNull())
            return QByteArray();
        QByteArray &b = puffer[std::size_t(i)];
        const qsizetype platz = kodierer.requiredSpace(text.size());
        if (b.size() < platz + 1)
            b.resize(std::max(platz + 1, 2 * b.size()));
        char *ende = kodierer.appendToBuffer(b.data(), text);
        return QByteArray::fromRawData(b.constData(), ende - b.constData());
    }
};

// Whether the local file keeps its texts in UTF-8.
bool istUtf8(Database &db)
{
    QSqlQuery q = db.select(QStringLiteral("PRAGMA encoding"));
    return q.next() && q.value(0).toString() == QLatin1String("UTF-8");
}

void Protokolliere(const QString &text, const QSqlError &fehler)
{
    Debug::SchreibeDebug(text + QStringLiteral(": ") + fehler.text().simplified());
}

std::function<void()> &nachKategorien()
{
    static std::function<void()> haken;
    return haken;
}

} // namespace

void SetzeNachKategorien(std::function<void()> haken)
{
    nachKategorien() = std::move(haken);
}

QVariantList Werte(const Database &db, const QString &id, const QStringList &zeile, Kontext &k, bool *kategorien)
{
    using namespace ProjektListe;
    const ImportPruefung::KategorieKette kette = ImportPruefung::Kategorien(zeile, k.kategorien);
    if (kategorien)
        *kategorien = kette.gefunden;
    QVariantList w;
    w.reserve(14); // the columns of DBSchema::ProjekteSpalten()
    w << id;
    w << qMax(1, ImportPruefung::Art(zeile.value(Spalte::Art)));
    const QString erstellerZelle = zeile.value(Spalte::Ersteller);
    const int n = erstellerZelle.isEmpty() ? 0 : ImportPruefung::Ersteller(erstellerZelle, k.ersteller);
    w << (n > 0 ? n + 1 : 0);
    for (int c : {int(Spalte::Erstellt), int(Spalte::Implementiert), int(Spalte::Dokumentiert),
                  int(Spalte::Getestet)}) {
        const QString zelle = zeile.value(c);
        auto it = k.werte.constFind(zelle);
        if (it == k.werte.constEnd()) {
            const std::optional<QDate> tag = k.daten.Lese(zelle);
            it = k.werte.insert(zelle, db.dateValue(tag ? Clock::naive(*tag, k.jetzt.time()) : DBWerte::emptyDate()));
        }
        w << it.value();
    }
    for (const QString &nummer : kette.nummer)
        w << nummer;
    // A null text would bind as NULL: the empty text is a text.
    auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    w << text(zeile.value(Spalte::Text)) << text(zeile.value(Spalte::Titel));
    return w;
}

namespace {

Ergebnis Schreibe(Database &db, const QVector<QStringList> &zeilen, const ProjektListe::ErstellerNamen &ersteller)
{
    Ergebnis e;
    e.zeilen = int(zeilen.size());
    if (zeilen.isEmpty())
        return e;

    // The import ends with nothing stored: every row failed (the unit of
    // work takes back what was written so far), the database's failure
    // logged, or that of a statement run here on the connection itself.
    auto nichts = [&e] {
        e.fehlgeschlagen = e.zeilen;
        e.abgebrochen = true;
        e.kategorieFehlt = 0;
        e.ersteOhneKategorie = 0;
        return e;
    };
    auto nichtsMitGrund = [&] {
        Debug::DBErrorDebug(db);
        return nichts();
    };
    auto nichtsNach = [&](const QSqlQuery &anweisung) {
        Protokolliere(QStringLiteral("Import"), anweisung.lastError());
        db.noteFailure(anweisung.lastError());
        return nichts();
    };

    Fortschritt::Scope fortschritt(QStringLiteral("Importing data..."), 0);
    fortschritt.SetzeRefreshRate(50);

    // The IDs. On a local file they are drawn within the unit: its BEGIN
    // IMMEDIATE is the import's one wait for another program's lock on the
    // file, and the write of the counter then waits for nothing (drawn
    // before the unit, that write would wait for the same lock on its own
    // first, and the import would give up after twice the wait). On the
    // server the counter is advanced in a transaction of its own, committed
    // at once: within the unit its row would stay locked until the import
    // ends, and every other user's new item, document or category would
    // wait for the import.
    const bool server = db.isServer();
    QStringList ids;
    // No IDs (the server could not hand them out): nothing is written.
    auto zieheIds = [&] {
        ids = Hilfsroutinen::GetUniqueIDs(int(zeilen.size()));
        return ids.size() == zeilen.size();
    };
    if (server && !zieheIds())
        return nichts();
    Database::Work work(db);
    if (!work.isActive())
        return nichtsMitGrund();
    if (!server && !zieheIds())
        return nichts();

    // On the server a category delete first takes a share lock on Projekte
    // and then checks that no item uses the category. The lock an insert
    // takes, taken here before the categories are read, keeps the two
    // apart: a delete that has checked already ends first (and the read
    // below sees what it deleted); one that comes later waits for the
    // import and then finds its items.
    if (server && !db.exec(QStringLiteral("lock table Projekte in row exclusive mode")))
        return nichtsMitGrund();
    Kontext kontext;
    kontext.kategorien = ImportPruefung::KategorieSuche(&db);
    if (!kontext.kategorien.Lade())
        return nichtsMitGrund();
    if (nachKategorien())
        nachKategorien()();
    kontext.ersteller = ersteller;
    kontext.jetzt = Clock::now();
    bool kategorienDa = true;
    QVariantList werte = Werte(db, ids.value(0), zeilen.at(0), kontext, &kategorienDa);

    // A local file that keeps its texts in UTF-8 (as every file the program
    // makes does) takes them as UTF-8 bytes: bound as UTF-16, SQLite would
    // convert them character by character. The values of the first row
    // tell which columns take texts.
    const bool utf8 = !server && istUtf8(db);
    const QStringList spalten = DBSchema::ProjekteSpalten();
    QStringList namen;
    QStringList marken;
    for (int i = 0; i < spalten.size(); ++i) {
        // Qt hashes a name of fewer than eight characters many times more
        // slowly on some processors, at every value bound.
        namen << QStringLiteral(":spalte%1").arg(i, 2, 10, QLatin1Char('0'));
        const bool text = werte.value(i).typeId() == QMetaType::QString;
        marken << (utf8 && text ? QStringLiteral("CAST(%1 AS TEXT)").arg(namen.last()) : namen.last());
    }
    Anweisung einfuegen(db, QStringLiteral("insert into Projekte (%1) values (%2)")
                                .arg(spalten.join(QLatin1Char(',')), marken.join(QLatin1Char(','))),
                        namen, utf8);
    if (!einfuegen.ok)
        return nichtsNach(einfuegen.query);

    for (int r = 0; r < zeilen.size(); ++r) {
        if (r > 0)
            werte = Werte(db, ids.value(r), zeilen.at(r), kontext, &kategorienDa);
        if (!kategorienDa) {
            // A category cell names no category now (another user deleted
            // or renamed it since the rows were checked): written, the item
            // would have an empty category where the row names one.
            Debug::SchreibeDebug(QStringLiteral("Import row %1: a category it names no longer exists").arg(r + 1));
            ++e.fehlgeschlagen;
            if (++e.kategorieFehlt == 1)
                e.ersteOhneKategorie = r + 1;
            fortschritt.Bewege();
            continue;
        }
        // On the server a failed statement spoils the whole transaction, so
        // every row is a unit of its own within the import's (a savepoint),
        // taken back alone when the server refuses it; SQLite takes back a
        // failed statement by itself and leaves the transaction as it was,
        // except where it drops the transaction whole (asked after every
        // failed row).
        std::optional<Database::Work> zeile;
        if (server) {
            zeile.emplace(db);
            if (!zeile->isActive())
                return nichtsMitGrund();
        }
        bool gespeichert = einfuegen.Fuehre(werte);
        if (!gespeichert) {
            Protokolliere(QStringLiteral("Import row %1").arg(r + 1), einfuegen.query.lastError());
            db.noteFailure(einfuegen.query.lastError());
        } else if (zeile && !zeile->commitAll()) {
            Debug::DBErrorDebug(db);
            gespeichert = false;
        }
        if (!gespeichert) {
            // Every further row would wait or fail alike; without the
            // transaction (the engine dropped it: SQLite on a full disk),
            // the next row would be stored on its own at once.
            if (db.lockTimedOut() || db.connectionLost() || !db.engineInTransaction())
                return nichts();
            ++e.fehlgeschlagen;
            // The row's unit, when it has one, takes back its insert here.
        }
        fortschritt.Bewege();
    }
    einfuegen.query.finish();
    // The import's end: its outcome is the COMMIT that carries its rows.
    if (!work.commitAll())
        return nichtsMitGrund();
    return e;
}

} // namespace

Ergebnis Importiere(Database &db, const QVector<QStringList> &zeilen,
                    const ProjektListe::ErstellerNamen &ersteller)
{
    Ergebnis e = Schreibe(db, zeilen, ersteller);
    // Asked once the unit of work has ended.
    if (e.fehlgeschlagen > 0 && e.fehlgeschlagen == e.zeilen)
        e.ausfall = FehlerGrund::AusfallVon(db);
    if (e.abgebrochen && e.ausfall == FehlerGrund::Ausfall::Keiner)
        e.grund = FehlerGrund::Text(db);
    return e;
}

QString Meldung(const Ergebnis &ergebnis)
{
    if (ergebnis.ausfall != FehlerGrund::Ausfall::Keiner)
        return FehlerGrund::AusfallText(ergebnis.ausfall, QStringLiteral("the import"));
    if (ergebnis.fehlgeschlagen == 0)
        return QString();
    QString text = StringUtils::ErsetzeText(QStringLiteral("^1 of ^2 rows could not be imported."),
                                            QString::number(ergebnis.fehlgeschlagen),
                                            QString::number(ergebnis.zeilen));
    if (!ergebnis.grund.isEmpty())
        text += QStringLiteral("\n\n") + ergebnis.grund;
    if (ergebnis.kategorieFehlt > 0)
        text += QStringLiteral("\n\n")
                + StringUtils::ErsetzeText(
                    QStringLiteral("Rows naming a category that no longer exists: ^1 (the first is row ^2). "
                                   "Another user has changed the categories since the rows were checked, so "
                                   "these rows were not written. Check the categories, then import these rows "
                                   "again."),
                    QString::number(ergebnis.kategorieFehlt), QString::number(ergebnis.ersteOhneKategorie));
    return text;
}

} // namespace ImportSchreiber
