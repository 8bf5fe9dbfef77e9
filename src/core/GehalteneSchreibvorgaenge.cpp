/*
 * Keeps a record of the open transaction's writes and of the writes a dropped transaction lost; no
 * statement runs here. keep and foreignWrites fill the kept list until the size limit or a foreign
 * write, after which only kinds are counted from m_keptUntil on. truncate takes a unit's writes
 * back by its mark, lose moves the writes before a mark into the lost lists, and rewritten makes
 * the lost writes the kept ones again.
 */
#include "GehalteneSchreibvorgaenge.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The writes of an open transaction are kept up to this many bytes, about.
constexpr qint64 kKeepLimit = 16 * 1024 * 1024;

// An estimate, not an exact size: 64, plus 32 per parameter, plus 2 bytes per UTF-16 unit of a
// string or the bytes of a byte array. Example: params ("abc", 5) give 64 + 32 + 6 + 32 = 134.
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
    // Only the first word counts, in any case, after optional white space; a statement that starts
    // with WITH or a comment fails, so keep stores its rows as -1.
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
        QStringLiteral("^\\s*(?:insert\\b.*?\\binto|replace\\s+into|update(?:\\s+or\\s+\\w+)?|(delete)\\s+from)"
                       "\\s+[\"`\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Group 1 is non-empty only for delete; group 2 is the table name after an optional quote,
    // backtick or bracket. Example: "DELETE FROM [Dokumente] WHERE ..." gives DeletedDocuments,
    // and a table not listed gives Other.
    const QRegularExpressionMatch m = tabelle.match(sql);
    if (!m.hasMatch())
        return Change::Other;
    const bool loescht = m.capturedLength(1) > 0;
    const QStringView name = m.capturedView(2);
    // A delete from Voreinstellung counts as Settings; table names compare case-insensitively.
    const struct
    {
        const char *name;
        Change change;
        Change deleted;
    } tabellen[] = {{"Kategorien", Change::Categories, Change::DeletedCategories},
                    {"Dokumente", Change::Documents, Change::DeletedDocuments},
                    {"Projekte", Change::Items, Change::DeletedItems},
                    {"Voreinstellung", Change::Settings, Change::Settings}};
    for (const auto &t : tabellen) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return loescht ? t.deleted : t.change;
    }
    return Change::Other;
}

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::ordered(const QList<Change> &changes)
{
    QList<Change> out;
    // Starts after Bookkeeping and tests each kind once, so Bookkeeping is dropped and duplicates
    // collapse: {Other, Documents, Other} gives {Documents, Other}.
    for (int i = int(Change::Categories); i <= int(Change::Other); ++i) {
        if (changes.contains(Change(i)))
            out << Change(i);
    }
    return out;
}

// --- the open transaction ----------------------------------------------------

void GehalteneSchreibvorgaenge::keep(const QString &sql, const QVariantList &params, Change change, int rows)
{
    // Counted before the limit is checked, so a unit's mark counts unkept writes too.
    ++m_writeCount;
    // Once m_keptUntil is set, no later write is kept even when small: only an unbroken run of
    // writes from the start can be written again.
    if (m_keptUntil < 0) {
        const qint64 size = sizeOf(params);
        if (m_keptSize + size <= kKeepLimit) {
            m_kept.append({sql, params, change, size, zaehltZeilen(sql) ? rows : -1});
            m_keptSize += size;
            return;
        }
        // Example: with kKeepLimit - 100 bytes kept and a write estimated at 134, this write is
        // the first unkept one and only its kind goes to m_unkeptChanges.
        m_keptUntil = int(m_kept.size());
    }
    if (!m_unkeptChanges.contains(change))
        m_unkeptChanges << change;
}

void GehalteneSchreibvorgaenge::foreignWrites()
{
    // Rows changed past the database layer (a prepared statement of the
    // caller's own) cannot be written again: from here on the writes are
    // not all kept.
    if (m_keptUntil < 0)
        m_keptUntil = int(m_kept.size());
    // Each kind is listed once; the rows changed past the layer count as Other.
    if (!m_unkeptChanges.contains(Change::Other))
        m_unkeptChanges << Change::Other;
    ++m_writeCount;
}

void GehalteneSchreibvorgaenge::truncate(int mark)
{
    if (mark < m_writeCount)
        m_writeCount = mark;
    while (m_kept.size() > mark) {
        m_keptSize -= m_kept.constLast().size;
        m_kept.removeLast();
    }
    // A mark at or before the first unkept write takes back every unkept write, so keeping
    // resumes; a later mark leaves m_keptUntil and the kinds, since earlier unkept writes still
    // stand.
    if (m_keptUntil >= 0 && mark <= m_keptUntil) {
        m_keptUntil = -1;
        m_unkeptChanges.clear();
    }
    if (mark == 0) {
        m_kept.clear();
        m_keptSize = 0;
    }
}

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::keptChanges() const
{
    QList<Change> alle = m_unkeptChanges;
    for (const Write &w : m_kept)
        alle << w.change;
    return ordered(alle);
}

// --- lost writes ---------------------------------------------------------------

bool GehalteneSchreibvorgaenge::lose(int mark, const Fehler &f)
{
    m_lossText = f.text;
    m_lossCode = f.code;
    // Complete when every write before mark was kept. Example: with m_keptUntil 5, mark 3 is
    // complete and writes 0 to 2 become lost; mark 8 is not, so the five kept writes and all
    // unkept kinds become lost and the loss stops being retryable.
    const bool complete = m_keptUntil < 0 || m_keptUntil >= mark;
    const QList<Write> earlier = m_kept.mid(0, std::min(qsizetype(mark), m_kept.size()));
    const QList<Change> unkept = complete ? QList<Change>() : m_unkeptChanges;
    // The dropped transaction's record is cleared whether or not anything becomes lost.
    m_kept.clear();
    m_keptSize = 0;
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_writeCount = 0;
    if (earlier.isEmpty() && unkept.isEmpty())
        return false;
    // Appended: writes lost earlier and not yet rewritten or discarded stay first.
    m_lost += earlier;
    m_lostUnkept += unkept;
    if (!complete)
        m_lostRetryable = false;
    return true;
}

QList<GehalteneSchreibvorgaenge::Change> GehalteneSchreibvorgaenge::lostChanges() const
{
    QList<Change> alle = m_lostUnkept;
    for (const Write &w : m_lost)
        alle << w.change;
    return ordered(alle);
}

void GehalteneSchreibvorgaenge::rewriteFailed(const Fehler &f)
{
    // Only the failure changes; the lost writes and the retryable flag stay as they were.
    m_lossText = f.text;
    m_lossCode = f.code;
}

void GehalteneSchreibvorgaenge::conflicted()
{
    m_conflict = true;
    m_lostRetryable = false;
    m_lossText = konfliktText();
    m_lossCode.clear();
}

void GehalteneSchreibvorgaenge::rewritten()
{
    // The exchange leaves m_lost empty; the size is summed anew, and writeCount equals the kept
    // count, so the marks of units begun now fall after them.
    m_kept = std::exchange(m_lost, {});
    m_keptSize = 0;
    for (const Write &w : std::as_const(m_kept))
        m_keptSize += w.size;
    m_writeCount = int(m_kept.size());
    m_keptUntil = -1;
    m_unkeptChanges.clear();
    m_lostUnkept.clear();
}

void GehalteneSchreibvorgaenge::discardLostWrites()
{
    m_lost.clear();
    m_lostUnkept.clear();
    // Both flags go back to their start values, so a later loss begins retryable.
    m_lostRetryable = true;
    m_conflict = false;
}
