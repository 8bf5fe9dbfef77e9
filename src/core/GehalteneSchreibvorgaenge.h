#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The writes of a local file's open transaction, kept so that they can be
// written again when the engine drops the transaction, and the writes it
// dropped (lost writes) until they are written again or given up. A record
// only: the transaction (Transaktion) decides when a write is kept, taken
// back, lost or written again, and runs every statement itself.
//
//  - keep(): every successful write of the open transaction, in order,
//    while they fit in about 16 MB and all went through the database layer.
//    Rows changed past it (foreignWrites) or writes beyond the limit are
//    counted by their kinds only: from there on the writes cannot be
//    written again.
//  - truncate(): a unit of work taken back drops its writes.
//  - lose(): the engine dropped the transaction; the writes made before a
//    mark (where the outermost open unit began) become lost writes.
//  - rewritten(): the lost writes were written again into a new
//    transaction: they are its kept writes.
class GehalteneSchreibvorgaenge
{
public:
    // What a write changes, as the user names it when a failure loses it.
    // Bookkeeping: the program's own rows (window places, open flags, the
    // ID counter). A delete is named apart from other changes of its table.
    enum class Change {
        Bookkeeping,
        Categories,
        DeletedCategories,
        Creators,
        Settings,
        Documents,
        DeletedDocuments,
        Items,
        DeletedItems,
        Other
    };

    // A failure of the connection: the last one, or the one that lost the
    // writes.
    struct Fehler
    {
        bool error = false;
        QString text, code;
    };

    // A kept write.
    struct Write
    {
        QString sql;
        QVariantList params;
        Change change;
        qint64 size;
        int rows; // rows it changed; -1: not compared (not an insert, update or delete)
    };

    // The failure's text when lost writes were not written again because
    // the file changed since they were dropped.
    static QString konfliktText();

    // The kind of change a write is, by the table it names and whether it
    // deletes.
    static Change changeOf(const QString &sql);
    // The kinds in the order of Change, each once, Bookkeeping never.
    static QList<Change> ordered(const QList<Change> &changes);

    // --- the open transaction ---
    // Keeps a successful write (the rows it changed, -1 when unknown).
    void keep(const QString &sql, const QVariantList &params, Change change, int rows);
    // Rows were changed past the database layer: from here on the writes
    // are not all kept.
    void foreignWrites();
    // Drops the kept writes from mark on (a unit taken back; 0: the
    // transaction ended or a new one began).
    void truncate(int mark);
    // Writes of the open transaction, kept or not: the mark of a unit.
    int writeCount() const { return m_writeCount; }
    // The kinds among the writes of the open transaction.
    QList<Change> keptChanges() const;

    // --- lost writes ---
    // The engine dropped the open transaction with the failure f: the
    // writes before mark become lost writes, the others are gone (they were
    // the open units' own). True when any became lost.
    bool lose(int mark, const Fehler &f);
    bool hasLostWrites() const { return !m_lost.isEmpty() || !m_lostUnkept.isEmpty(); }
    const QList<Write> &lostWrites() const { return m_lost; }
    QList<Change> lostChanges() const;
    // Whether they may be written again (all kept, the file as the drop
    // left it). Once false, they can only be discarded.
    bool lostWritesRetryable() const { return m_lostRetryable; }
    // They were not written again because the file changed since the drop.
    bool conflict() const { return m_conflict; }
    // The failure that lost them (or that kept them from being written
    // again).
    QString lossText() const { return m_lossText; }
    QString lossCode() const { return m_lossCode; }
    // A try to write them again failed with f; they are kept for another.
    void rewriteFailed(const Fehler &f);
    // They cannot be written again: the file's state is not known.
    void notRetryable() { m_lostRetryable = false; }
    // They cannot be written again: the file changed since the drop.
    void conflicted();
    // They were written again: they are the kept writes of the open
    // transaction.
    void rewritten();
    void discardLostWrites();

private:
    // From index m_keptUntil on (when set) the writes were not kept, only
    // their kinds (m_unkeptChanges).
    QList<Write> m_kept;
    qint64 m_keptSize = 0;
    int m_keptUntil = -1;
    int m_writeCount = 0; // writes of the open transaction, kept or not
    QList<Change> m_unkeptChanges;

    QList<Write> m_lost;
    QList<Change> m_lostUnkept; // kinds of lost writes that were not kept
    bool m_lostRetryable = true;
    bool m_conflict = false;
    QString m_lossText;
    QString m_lossCode;
};
