#include "GehalteneSchreibvorgaenge.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The writes of an open transaction are kept up to this many bytes, about.
constexpr qint64 kKeepLimit = 16 * 1024 * 1024;

qint64 sizeOf(const QVariantList &params)
{
    qint64 n = 64; // the statement's text is shared with the caller's
    for (const QVariant &v : params) {
        n += 32;
        if (v.typeId() == QMetaType::QString)
            n += 2 * static_cast<const QString *>(v.constData())->size();
        else if (v.typeId() == QMetaType::QByteArray)
            n += static_cast<const QByteArray *>(v.constData())->size();
    }
    return n;
}

// Whether the statement changes rows whose count the engine tells
// (sqlite3_changes); for any other it keeps the count of the one before.
bool zaehltZeilen(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(?:insert|update|delete|replace)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

} // namespace

QString GehalteneSchreibvorgaenge::konfliktText()
{
    return QStringLiteral("Another program changed the database after it dropped the changes; they were not "
                          "written again.");
}

GehalteneSchreibvorgaenge::Change GehalteneSchreibvorgaenge::changeOf(const QString &sql)
{
    // The table a write names: insert [or ...] into T, replace into T,
    // update [or ...] T, delete from T.
    static const QRegularExpression tabelle(
        QStringLiteral("^\\s*(?:insert\\b.*?\\binto|replace\\s+into|update(?:\\s+or\\s+\\w+)?|delete\\s+from)"
                       "\\s+[\"`\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = tabelle.match(sql);
    if (!m.hasMatch())
        return Change::Other;
    const QStringView name = m.capturedView(1);
    const struct
    {
        const char *name;
        Change change;
    } tabellen[] = {{"Kategorien", Change::Categories},
                    {"Dokumente", Change::Documents},
                    {"Projekte", Change::Items},
                    {"Voreinstellung", Change::Settings}};
    for (const auto &t : tabellen) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.change;
    }
    return Change::Other;
}

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::ordered(const QList<Change> &changes)
{
    QList<Change> out;
    for (int i = int(Change::Categories); i <= int(Change::Other); ++i) {
        if (changes.contains(Change(i)))
            out << Change(i);
    }
    return out;
}

// --- the open transaction ----------------------------------------------------

void GehalteneSchreibvorgaenge::keep(const QString &sql, const QVariantList &params, Change change, int rows)
{
    m_changesSeen = m_db.geaenderteZeilen();
    ++m_writeCount;
    if (change != Change::Bookkeeping)
        m_userWrites = true;
    if (m_keptUntil < 0) {
        const qint64 size = sizeOf(params);
        if (m_keptSize + size <= kKeepLimit) {
            m_kept.append({sql, params, change, size, zaehltZeilen(sql) ? rows : -1});
            m_keptSize += size;
            return;
        }
        m_keptUntil = int(m_kept.size());
    }
    if (!m_unkeptChanges.contains(change))
        m_unkeptChanges << change;
}

void GehalteneSchreibvorgaenge::noteForeignWrites(qint64 changes)
{
    if (changes == m_changesSeen)
        return;
    // Rows changed past exec() (a prepared statement of the caller's own)
    // cannot be written again: from here on the writes are not all kept.
    m_changesSeen = changes;
    if (m_keptUntil < 0)
        m_keptUntil = int(m_kept.size());
    if (!m_unkeptChanges.contains(Change::Other))
        m_unkeptChanges << Change::Other;
    ++m_writeCount;
    m_userWrites = true;
}

void GehalteneSchreibvorgaenge::truncate(int mark)
{
    if (mark < m_writeCount)
        m_writeCount = mark;
    while (m_kept.size() > mark) {
        m_keptSize -= m_kept.constLast().size;
        m_kept.removeLast();
    }
    if (m_keptUntil >= 0 && mark <= m_keptUntil) {
        m_keptUntil = -1;
        m_unkeptChanges.clear();
    }
    if (mark == 0) {
        m_kept.clear();
        m_keptSize = 0;
    }
    m_changesSeen = m_db.geaenderteZeilen();
    recomputeUserWrites();
}

void GehalteneSchreibvorgaenge::unitBegins(bool outermost)
{
    if (outermost)
        m_outerMark = m_writeCount;
}

void GehalteneSchreibvorgaenge::recomputeUserWrites()
{
    m_userWrites = false;
    for (const Write &w : std::as_const(m_kept))
        m_userWrites = m_userWrites || w.change != Change::Bookkeeping;
    for (Change c : std::as_const(m_unkeptChanges))
        m_userWrites = m_userWrites || c != Change::Bookkeeping;
}

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::keptChanges() const
{
    QList<Change> alle = m_unkeptChanges;
    for (const Write &w : m_kept)
        alle << w.change;
    return ordered(alle);
}

// --- a dropped transaction ---------------------------------------------------

bool GehalteneSchreibvorgaenge::dropped(int workDepth, const Fehler &f)
{
    ++m_generation;
    // The writes made before the outermost open unit began were pending;
    // those of the units are their own failure. Units that failed before
    // (void ones) write nothing: all that is kept was pending before them.
    const int mark = workDepth > 0 && m_voidUnits == 0 ? m_outerMark : m_writeCount;
    // Every open unit belonged to the dropped transaction: it has failed.
    m_voidUnits = workDepth;
    m_voidSavepoint = false;
    m_lossText = f.text;
    m_lossCode = f.code;
    const bool complete = m_keptUntil < 0 || m_keptUntil >= mark;
    const QList<Write> earlier = m_kept.mid(0, std::min(qsizetype(mark), m_kept.size()));
    const QList<Change> unkept = complete ? QList<Change>() : m_unkeptChanges;
    m_kept.clear();
    m_keptSize = 0;
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_writeCount = 0;
    m_outerMark = 0;
    m_userWrites = false;
    m_changesSeen = m_db.geaenderteZeilen();
    if (earlier.isEmpty() && unkept.isEmpty())
        return false;
    m_lost += earlier;
    m_lostUnkept += unkept;
    if (!complete)
        m_lostRetryable = false;
    // The file as the drop left it: the writes go again only onto this.
    m_dropVersion = m_db.dateiStand();
    m_db.setzeFehler(f);
    return true;
}

void GehalteneSchreibvorgaenge::openVoidPeriod(bool inTransaction)
{
    // Statements a failed unit still runs past exec() (a caller's own
    // prepared statements) must not reach the file on their own: they run
    // in a transaction that is taken back when the last void unit ends.
    if (m_voidUnits == 0)
        return;
    if (inTransaction)
        m_voidSavepoint = m_db.anweisung(QStringLiteral("SAVEPOINT mv_nichtig"));
    else
        m_voidTransaction = m_db.anweisung(QStringLiteral("BEGIN"));
}

bool GehalteneSchreibvorgaenge::voidUnitEnds()
{
    return --m_voidUnits == 0;
}

void GehalteneSchreibvorgaenge::endVoidPeriod()
{
    if (m_voidSavepoint) {
        m_voidSavepoint = false;
        if (!m_db.inTransaktion()) {
            // Dropped once more meanwhile.
            m_db.pruefeTransaktion();
        } else {
            m_db.anweisung(QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"));
            m_db.anweisung(QStringLiteral("RELEASE SAVEPOINT mv_nichtig"));
        }
    }
    if (m_voidTransaction) {
        m_voidTransaction = false;
        if (m_db.inTransaktion())
            m_db.anweisung(QStringLiteral("ROLLBACK"));
    }
    m_changesSeen = m_db.geaenderteZeilen();
}

void GehalteneSchreibvorgaenge::forgetVoidUnits()
{
    m_voidUnits = 0;
    m_voidSavepoint = false;
    m_voidTransaction = false;
}

// --- lost writes ---------------------------------------------------------------

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::lostChanges() const
{
    QList<Change> alle = m_lostUnkept;
    for (const Write &w : m_lost)
        alle << w.change;
    return ordered(alle);
}

bool GehalteneSchreibvorgaenge::replay()
{
    // The write lock first: from here on no other program commits until
    // this transaction ends, so what is checked below stays true.
    if (!m_db.anweisung(QStringLiteral("BEGIN IMMEDIATE")))
        return replayFailed(false);
    const qint64 stand = m_db.dateiStand();
    if (stand < 0)
        return replayFailed(true);
    if (m_dropVersion >= 0 && stand != m_dropVersion)
        return replayConflict();
    for (const Write &w : std::as_const(m_lost)) {
        int rows = -1;
        if (!m_db.schreibe(w.sql, w.params, rows))
            return replayFailed(true);
        if (w.rows >= 0 && rows != w.rows)
            return replayConflict();
    }
    m_kept = std::exchange(m_lost, {});
    m_keptSize = 0;
    for (const Write &w : std::as_const(m_kept))
        m_keptSize += w.size;
    m_writeCount = int(m_kept.size());
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_lostUnkept.clear();
    m_changesSeen = m_db.geaenderteZeilen();
    recomputeUserWrites();
    return true;
}

bool GehalteneSchreibvorgaenge::replayFailed(bool fileWasHeld)
{
    const Fehler f = m_db.fehler();
    if (m_db.inTransaktion())
        m_db.anweisung(QStringLiteral("ROLLBACK"));
    // While this connection held the write lock nobody else committed: the
    // file is still as the drop left it, though the engine may count the
    // failed replay's own rollback as a new version.
    if (fileWasHeld)
        m_dropVersion = m_db.dateiStand();
    m_db.setzeFehler(f);
    m_lossText = f.text;
    m_lossCode = f.code;
    m_changesSeen = m_db.geaenderteZeilen();
    return false;
}

bool GehalteneSchreibvorgaenge::replayConflict()
{
    if (m_db.inTransaktion())
        m_db.anweisung(QStringLiteral("ROLLBACK"));
    m_conflict = true;
    m_lostRetryable = false;
    m_lossText = konfliktText();
    m_lossCode.clear();
    m_db.setzeFehler({true, m_lossText, QString()});
    m_changesSeen = m_db.geaenderteZeilen();
    return false;
}

void GehalteneSchreibvorgaenge::discardLostWrites()
{
    m_lost.clear();
    m_lostUnkept.clear();
    m_lostRetryable = true;
    m_conflict = false;
    m_dropVersion = -1;
}
