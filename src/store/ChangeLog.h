#pragma once

#include "RecordKinds.h"
#include "StatementCache.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tavoru {

// What a write does to the cloud sync state of the records it changes.
enum class ChangeTracking {
    // The teacher's edits: every record whose text changed waits to be pushed with a new edit clock, and
    // a record removed outright leaves a tombstone that is pushed like an edit.
    Edits,
    // Edits as above, but records removed here stay in the cloud: what was waiting for them is
    // dropped and their kind is pulled again from the start, so they come back at the next sync.
    RemovalsStayInCloud,
    // Records written by the sync itself from the cloud's rows: the sync sets their state.
    FromCloud,
};

// A record waiting to be pushed: its edit clock and its text (for a tombstone, its last text).
struct PendingChange {
    QString id;
    qint64 clock = 0;
    bool removed = false;
    QByteArray json;
    // Where the record was in its list when it changed: changes go up in list order (the cloud gives
    // new rows to other computers in the order they arrived), tombstones last.
    QString doc;
    qint64 position = 0;
};

// The cloud sync state of the record rows, kept in the store's own file and written in the same
// transaction as the records: a crash never loses a pending change. Only records waiting to be
// pushed have a row; a record in step with the cloud has none.
//
// Edit clocks are hybrid logical clocks in microseconds since the epoch: the wall time, but never
// behind an edit clock seen from the cloud or issued before, so a computer whose clock is behind
// still orders its later edits after what it has seen.
//
// RecordTables notes every record row a write touches (its text before the write); the store settles
// them when the write ends. Callers hold the transaction for every call.
class ChangeLog {
public:
    ChangeLog(sqlite3* db, std::function<void(const QString&)> fail);
    ~ChangeLog();
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    void createSchema();
    // Every record with no state waits to be pushed with the oldest clock (0): the cloud then takes
    // what it lacks and keeps what it has. For a file written before records had a sync state, and
    // for a full re-send.
    void markEveryRecordPending();

    // Notes, before a write changes them, the record at `position`, the record(s) with `id`, and
    // every record of a document or of every document; and, after a document was written, the
    // records it now holds that were not noted yet (they were not there before).
    void noteRow(const RecordKind& kind, const QString& doc, qint64 position);
    void noteId(const RecordKind& kind, const QString& id);
    void noteDocument(const RecordKind& kind, const QString& doc);
    void noteNewInDocument(const RecordKind& kind, const QString& doc);
    void noteEverything();
    // Starts noting for a write of the given kind (a write from the cloud notes nothing).
    void beginWrite(ChangeTracking tracking) { m_tracking = tracking; }
    // Compares what was noted with what the records hold now and records the changes as the write's
    // tracking says, then forgets the notes (a rolled-back write drops them with the transaction).
    // True when any record now waits to be pushed because of this write.
    bool settle(qint64 wallClockMs);

    // Records of `kind` waiting to be pushed, in list order after `after` (none: from the first), at
    // most `limit`.
    QList<PendingChange> pending(const RecordKind& kind, const std::optional<PendingChange>& after,
                                 qsizetype limit) const;
    // How many records of each kind (by table) wait to be pushed; kinds with none are left out.
    QHash<QString, qsizetype> pendingCounts() const;
    std::optional<PendingChange> pendingChange(const RecordKind& kind, const QString& id) const;

    // The change is in the cloud: forgotten unless the record was edited again since (its clock moved).
    void acknowledge(const RecordKind& kind, const QString& id, qint64 clock);
    void forget(const RecordKind& kind, const QString& id);
    // Everything waiting is forgotten and every kind is pulled again from the start (after a full
    // download replaced the records, or when the teacher signs out). Starts a new generation.
    void forgetAll();
    // Changes with every forgetAll(): a sync that began in an earlier generation must not write what
    // it brings (the records it worked for are gone, perhaps with the teacher who signed out).
    qint64 generation() const;
    // An edit clock seen from the cloud: later edits here get a greater one.
    void observeClock(qint64 clock);
    qint64 lastClock() const;

    // The greatest change number of the cloud's rows of `kind` that were pulled into this store.
    qint64 pullCursor(const RecordKind& kind) const;
    void setPullCursor(const RecordKind& kind, qint64 changeSeq);

private:
    sqlite3_stmt* statement(const QByteArray& sql) const;
    void run(const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& bind = {});
    qint64 meta(const QByteArray& name) const;
    void setMeta(const QByteArray& name, qint64 value);

    bool noting() const { return m_tracking != ChangeTracking::FromCloud; }

    sqlite3* m_db;
    std::function<void(const QString&)> m_fail;
    ChangeTracking m_tracking = ChangeTracking::Edits;
    StatementCache m_statements;
};

} // namespace tavoru
