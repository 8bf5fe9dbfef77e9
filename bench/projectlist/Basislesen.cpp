/*
 * Reads query results for benchmark baselines through SQLite's C library and through libpq. Each
 * reader touches every value, sums the bytes of text and blob values, counts the rows, and can
 * collect the first column. SqliteLeser borrows the sqlite3 handle behind a Qt connection. PgLeser
 * opens a libpq connection of its own, through which it can also fill Projekte from an SQLite file
 * with COPY. ServerZeit tunes the Qt session and the PgLeser session alike and sums the processor
 * time of this thread and of both server processes. Built without MV_BENCH_LIBPQ, PgLeser is never
 * connected and its error reads "built without libpq".
 */
#include "Basislesen.h"
#include "Messung.h"

#include "core/DBSchema.h"

#include <QFile>

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>
#include <vector>
#ifdef MV_BENCH_LIBPQ
#include <libpq-fe.h>
#endif

namespace Basislesen {

// True only when built with MV_BENCH_LIBPQ; otherwise every libpq path below is compiled out and
// reports failure.
bool MitLibpq()
{
#ifdef MV_BENCH_LIBPQ
    return true;
#else
    return false;
#endif
}

// --- SQLite ----------------------------------------------------------------

struct SqliteLeser::Daten
{
    sqlite3 *db = nullptr;
};

// The handle is taken only when the Qt driver reports its type as "sqlite3*"; otherwise d->db
// stays null and every Lies returns an untouched Gelesen. The handle is borrowed from the
// connection, so the default destructor leaves it open.
SqliteLeser::SqliteLeser(const Database &db) : d(new Daten)
{
    const QSqlDatabase c = db.connection();
    const QVariant h = c.isValid() && c.driver() ? c.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        d->db = *static_cast<sqlite3 *const *>(h.constData());
}

SqliteLeser::~SqliteLeser() = default;

Gelesen SqliteLeser::Lies(const QString &sql, const QVariantList &werte, QStringList *erste)
{
    Gelesen g;
    if (!d->db)
        return g;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d->db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return g;
    // Keeps the UTF-8 bytes alive until the statement is finalized, because SQLITE_STATIC tells
    // SQLite to use them without copying.
    QList<QByteArray> texte;
    for (int i = 0; i < werte.size(); ++i) {
        const QVariant &w = werte.at(i);
        // Values bind by position: Int and LongLong as 64-bit integers, Double as a double, and
        // everything else as its string form in UTF-8.
        switch (w.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(st, i + 1, w.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, i + 1, w.toDouble());
            break;
        default:
            texte << w.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, texte.last().constData(), int(texte.last().size()), SQLITE_STATIC);
            break;
        }
    }
    const int n = sqlite3_column_count(st);
    g.zeilen = 0;
    int schritt;
    while ((schritt = sqlite3_step(st)) == SQLITE_ROW) {
        // Each value is fetched with the call for its stored type so that SQLite hands over every
        // value; only text and blobs add to bytes. A row holding 7 and "abc" adds 3.
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                sqlite3_column_double(st, c);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(st, c);
                g.bytes += sqlite3_column_bytes(st, c);
                break;
            case SQLITE_TEXT:
                sqlite3_column_text(st, c);
                g.bytes += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
        }
        // The first column is read as text, so SQLite converts an integer there to its decimal
        // form.
        if (erste)
            *erste << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                        sqlite3_column_bytes(st, 0));
        ++g.zeilen;
    }
    // A step that stops with an error marks the whole read as failed with -1 instead of leaving a
    // partial count.
    if (schritt != SQLITE_DONE)
        g.zeilen = -1;
    sqlite3_finalize(st);
    return g;
}

// --- PostgreSQL --------------------------------------------------------------

struct PgLeser::Daten
{
    QString fehler;
#ifdef MV_BENCH_LIBPQ
    PGconn *conn = nullptr;

    // Records the server's message on any unexpected status; fehler keeps only the most recent
    // failure.
    bool ok(PGresult *r, ExecStatusType erwartet)
    {
        const bool gut = PQresultStatus(r) == erwartet;
        if (!gut)
            fehler = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        return gut;
    }
#endif
};

PgLeser::PgLeser(const ServerParams &server) : d(new Daten)
{
#ifdef MV_BENCH_LIBPQ
    const QByteArray host = server.host.toUtf8();
    // A port of 0 or below and an empty password are passed as null, which leaves libpq to use its
    // defaults.
    const QByteArray port = server.port > 0 ? QByteArray::number(server.port) : QByteArray();
    const QByteArray name = server.name.toUtf8();
    const QByteArray user = server.user.toUtf8();
    const QByteArray passwort = server.password.toUtf8();
    const char *schluessel[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char *werte[] = {host.constData(), port.isEmpty() ? nullptr : port.constData(), name.constData(),
                           user.constData(), passwort.isEmpty() ? nullptr : passwort.constData(), nullptr};
    d->conn = PQconnectdbParams(schluessel, werte, 0);
    // A failed connection raises nothing; Verbunden reports it, and Fehler returns libpq's
    // message.
    if (PQstatus(d->conn) != CONNECTION_OK)
        d->fehler = QString::fromUtf8(PQerrorMessage(d->conn)).trimmed();
#else
    Q_UNUSED(server);
    d->fehler = QStringLiteral("built without libpq");
#endif
}

PgLeser::~PgLeser()
{
#ifdef MV_BENCH_LIBPQ
    PQfinish(d->conn);
#endif
}

Gelesen PgLeser::Lies(const QString &sql, const QVariantList &werte, QStringList *erste)
{
    Gelesen g;
#ifdef MV_BENCH_LIBPQ
    if (!Verbunden())
        return g;
    // libpq numbers its placeholders.
    QString text;
    // Placeholders are numbered in order, so "a = ? and b = ?" becomes "a = $1 and b = $2".
    int nummer = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            text += QStringLiteral("$%1").arg(++nummer);
        else
            text += c;
    }
    QList<QByteArray> texte;
    std::vector<const char *> zeiger;
    // Every value is sent as text with no types given, so the server infers them; zeiger points
    // into texte, which lives until after PQexecParams.
    for (const QVariant &w : werte)
        texte << w.toString().toUtf8();
    for (const QByteArray &t : texte)
        zeiger.push_back(t.constData());
    PGresult *r = PQexecParams(d->conn, text.toUtf8().constData(), int(zeiger.size()), nullptr, zeiger.data(),
                               nullptr, nullptr, 0);
    if (!d->ok(r, PGRES_TUPLES_OK)) {
        PQclear(r);
        return g;
    }
    // PQexecParams has already buffered the whole result; the loop only touches each value and
    // sums the lengths.
    const int zeilen = PQntuples(r);
    const int spalten = PQnfields(r);
    for (int z = 0; z < zeilen; ++z) {
        for (int sp = 0; sp < spalten; ++sp) {
            PQgetvalue(r, z, sp);
            g.bytes += PQgetlength(r, z, sp);
        }
        if (erste)
            *erste << QString::fromUtf8(PQgetvalue(r, z, 0), PQgetlength(r, z, 0));
    }
    g.zeilen = zeilen;
    PQclear(r);
#else
    Q_UNUSED(sql);
    Q_UNUSED(werte);
    Q_UNUSED(erste);
#endif
    return g;
}

bool PgLeser::Verbunden() const
{
#ifdef MV_BENCH_LIBPQ
    return PQstatus(d->conn) == CONNECTION_OK;
#else
    return false;
#endif
}

QString PgLeser::Fehler() const
{
    return d->fehler;
}

bool PgLeser::Befehl(const QString &sql)
{
#ifdef MV_BENCH_LIBPQ
    if (!Verbunden())
        return false;
    PGresult *r = PQexec(d->conn, sql.toUtf8().constData());
    const bool gut = d->ok(r, PGRES_COMMAND_OK);
    PQclear(r);
    return gut;
#else
    Q_UNUSED(sql);
    return false;
#endif
}

qint64 PgLeser::ServerProzess() const
{
#ifdef MV_BENCH_LIBPQ
    return Verbunden() ? PQbackendPID(d->conn) : -1;
#else
    return -1;
#endif
}

bool ServerZeit::Setze(Database &db, PgLeser &pg, QString *fehler)
{
    // Both settings go to both sessions, so the program's queries and the reader's run without
    // parallel workers or shared scans; the first failure returns both error texts.
    for (const QString &setzen : {QStringLiteral("set max_parallel_workers_per_gather = 0"),
                                  QStringLiteral("set synchronize_seqscans = off")}) {
        if (!db.exec(setzen) || !pg.Befehl(setzen)) {
            *fehler = QStringLiteral("cannot %1 on the server: %2 %3").arg(setzen, db.errorText(), pg.Fehler());
            return false;
        }
    }
    QSqlQuery q = db.select(QStringLiteral("select pg_backend_pid()"));
    m_programm = q.next() ? q.value(0).toLongLong() : -1;
    m_leser = pg.ServerProzess();
    // A negative time means the server process's counters cannot be read, which happens when the
    // server runs on another machine.
    if (Messung::ProzessMs(m_programm) < 0 || Messung::ProzessMs(m_leser) < 0) {
        *fehler = QStringLiteral("the processor time of the server processes %1 and %2 cannot be read: the server "
                                 "must run on this machine")
                      .arg(m_programm)
                      .arg(m_leser);
        return false;
    }
    return true;
}

double ServerZeit::Jetzt() const
{
    // The difference between two calls is the processor time spent by this thread and by both
    // server processes together.
    return Messung::ProzessorMs() + Messung::ProzessMs(m_programm) + Messung::ProzessMs(m_leser);
}

#ifdef MV_BENCH_LIBPQ
namespace {
// A value in COPY's text form: NULL as \N; backslash, tab and line breaks
// escaped.
void kopierFeld(QByteArray &zeile, sqlite3_stmt *st, int spalte)
{
    // A tab inside "a<TAB>b" becomes backslash-t, so COPY's tab separators and line ends stay
    // unambiguous.
    if (sqlite3_column_type(st, spalte) == SQLITE_NULL) {
        zeile += "\\N";
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, spalte));
    const int n = sqlite3_column_bytes(st, spalte);
    for (int i = 0; i < n; ++i) {
        switch (text[i]) {
        case '\\':
            zeile += "\\\\";
            break;
        case '\t':
            zeile += "\\t";
            break;
        case '\n':
            zeile += "\\n";
            break;
        case '\r':
            zeile += "\\r";
            break;
        default:
            zeile += text[i];
        }
    }
}
} // namespace
#endif

bool PgLeser::KopiereProjekte(const QString &sqlitePfad)
{
#ifdef MV_BENCH_LIBPQ
    if (!Verbunden())
        return false;
    sqlite3 *quelle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(sqlitePfad).constData(), &quelle, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        d->fehler = QStringLiteral("cannot open %1").arg(sqlitePfad);
        sqlite3_close(quelle);
        return false;
    }
    // Every column of a whole item, in the same order on both sides.
    const QByteArray spalten = DBSchema::ProjekteSpalten().join(QStringLiteral(", ")).toUtf8();
    const QByteArray select = "select " + spalten + " from Projekte";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(quelle, select.constData(), -1, &st, nullptr) != SQLITE_OK) {
        d->fehler = QString::fromUtf8(sqlite3_errmsg(quelle));
        sqlite3_close(quelle);
        return false;
    }
    // Text-format COPY expects exactly what kopierFeld writes, with fields separated by tabs and
    // rows ended by LF.
    const QByteArray copy = "COPY Projekte (" + spalten + ") FROM STDIN";
    PGresult *r = PQexec(d->conn, copy.constData());
    bool gut = d->ok(r, PGRES_COPY_IN);
    PQclear(r);
    QByteArray block;
    const int n = sqlite3_column_count(st);
    while (gut && sqlite3_step(st) == SQLITE_ROW) {
        for (int s = 0; s < n; ++s) {
            if (s > 0)
                block += '\t';
            kopierFeld(block, st, s);
        }
        block += '\n';
        // The block is sent once it passes 1 MiB, so memory stays bounded; the remainder is sent
        // after the loop.
        if (block.size() > (1 << 20)) {
            gut = PQputCopyData(d->conn, block.constData(), int(block.size())) == 1;
            block.clear();
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(quelle);
    if (gut && !block.isEmpty())
        gut = PQputCopyData(d->conn, block.constData(), int(block.size())) == 1;
    // A non-null message ends COPY with an error, so after a failure the server rolls back the
    // partial copy.
    if (PQputCopyEnd(d->conn, gut ? nullptr : "aborted") != 1)
        gut = false;
    // Results must be drained until null before the connection accepts another command; any status
    // other than COMMAND_OK marks the copy as failed.
    while ((r = PQgetResult(d->conn)) != nullptr) {
        if (!d->ok(r, PGRES_COMMAND_OK))
            gut = false;
        PQclear(r);
    }
    return gut;
#else
    Q_UNUSED(sqlitePfad);
    d->fehler = QStringLiteral("built without libpq");
    return false;
#endif
}

} // namespace Basislesen
