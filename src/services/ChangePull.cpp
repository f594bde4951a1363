#include "ChangePull.h"

#include "KeyValueStore.h"
#include "ReplacedDocument.h"
#include "RestorePointService.h"
#include "SupabaseClient.h"
#include "SyncRows.h"

#include <QSet>

namespace tavoru {

namespace {

// Thrown out of a page's transaction (which then changes nothing) when a local version is about to
// be replaced and no restore point keeps it yet.
struct RestorePointNeeded {};

struct PageResult {
    qsizetype received = 0;
    qsizetype changed = 0;
    qsizetype conflicts = 0;
};

struct LocalRecord {
    QString key;
    qint64 position = 0;
    QByteArray json;
};

// Where the record with `id` is stored now: for a kind kept per group, in the row's group or (when it
// moved) in any other.
std::optional<LocalRecord> findLocal(const KeyValueStore& store, const RecordKind& kind,
                                     const syncrows::CloudRow& row) {
    QStringList keys{kind.documentKey(row.grupoId)};
    if (kind.perGroup) {
        for (const QString& key : store.keys()) {
            if (recordKindOf(key) == &kind && key != keys.first())
                keys.append(key);
        }
    }
    for (const QString& key : keys) {
        const QList<StoredRecord> found = store.records(key, RecordQuery::withIds({row.id}));
        if (!found.isEmpty())
            return LocalRecord{key, found.first().position, found.first().json};
    }
    return std::nullopt;
}

WriteBatch mergeBatch(KeyValueStore& store, const RecordKind& kind, const QList<syncrows::CloudRow>& rows,
                      qint64 generation, bool mayReplaceLocalVersions, PageResult& result) {
    ChangeLog& changes = store.changeLog();
    if (changes.generation() != generation)
        throw SyncSuperseded();
    WriteBatch batch;
    batch.track(ChangeTracking::FromCloud);
    QSet<QString> checkedKeys;
    qint64 newestClock = 0;
    for (const syncrows::CloudRow& row : rows) {
        newestClock = std::max(newestClock, row.clock);
        const std::optional<PendingChange> waiting = changes.pendingChange(kind, row.id);
        // A later edit here wins: it stays to be pushed, and the cloud keeps it when it arrives.
        if (waiting && waiting->clock > row.clock)
            continue;
        const std::optional<LocalRecord> local = findLocal(store, kind, row);
        if (waiting) {
            const bool same = waiting->removed
                                  ? row.removed
                                  : local && !row.removed && syncrows::sameRecord(local->json, row.json);
            if (!same) {
                if (!mayReplaceLocalVersions)
                    throw RestorePointNeeded{};
                ++result.conflicts;
            }
            changes.forget(kind, row.id);
        }
        if (row.removed) {
            if (local) {
                batch.removeRecord(local->key, local->position);
                ++result.changed;
            }
        } else if (local) {
            if (!syncrows::sameRecord(local->json, row.json)) {
                batch.putRecord(local->key, local->position, row.json);
                ++result.changed;
            }
        } else {
            const QString key = kind.documentKey(row.grupoId);
            // A document whose text does not read is set aside before records go into it.
            if (!checkedKeys.contains(key)) {
                setAsideIfUnreadable(store, batch, key);
                checkedKeys.insert(key);
            }
            batch.appendRecord(key, row.json);
            ++result.changed;
        }
    }
    changes.observeClock(newestClock);
    changes.setPullCursor(kind, rows.last().changeSeq);
    result.received = rows.size();
    return batch;
}

} // namespace

ChangePull::ChangePull(KeyValueStore& store, SupabaseClient& backend, RestorePointService& restorePoints,
                       qint64 generation)
    : m_store(store)
    , m_backend(backend)
    , m_restorePoints(restorePoints)
    , m_generation(generation) {}

bool ChangePull::mergePage(const RecordKind& kind, const QByteArray& page, PullOutcome& outcome,
                           bool& restorePointTaken) {
    const QList<syncrows::CloudRow> rows = syncrows::toCloudRows(page);
    // A page that does not move past the cursor would be asked for again and again.
    if (rows.isEmpty() || rows.last().changeSeq <= m_store.changeLog().pullCursor(kind))
        return false;
    for (;;) {
        PageResult result;
        try {
            m_store.writeBuilt(
                [&] { return mergeBatch(m_store, kind, rows, m_generation, restorePointTaken, result); });
        } catch (const RestorePointNeeded&) {
            // The versions about to be replaced stay where the teacher can get them back.
            m_restorePoints.create(RestorePointReason::SyncConflict);
            restorePointTaken = true;
            continue;
        }
        outcome.received += result.received;
        outcome.changed += result.changed;
        if (result.conflicts > 0)
            outcome.conflicts[QString::fromLatin1(kind.table)] += result.conflicts;
        return true;
    }
}

// The coroutine only waits and branches: GCC 12 miscompiles some temporaries inside coroutine bodies.
QCoro::Task<PullOutcome> ChangePull::run(QHash<QString, qint64> heads) {
    PullOutcome outcome;
    bool restorePointTaken = false;
    for (const RecordKind* kind : recordKindsInOrder(&RecordKind::downloadOrder)) {
        const QString table = QString::fromLatin1(kind->table);
        const qint64 head = heads.value(table, 0);
        while (m_store.changeLog().pullCursor(*kind) < head) {
            const QByteArray page = co_await m_backend.selectChangedSince(
                table, m_store.changeLog().pullCursor(*kind), kRowsPerPage);
            if (!mergePage(*kind, page, outcome, restorePointTaken))
                break;
        }
    }
    co_return outcome;
}

} // namespace tavoru
