#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

namespace tavoru {

class KeyValueStore;
struct RecordKind;
class RestorePointService;
class SupabaseClient;

// The local records were replaced or cleared (a full download, a sign-out) while a sync ran: what it
// brought is not written.
class SyncSuperseded : public std::runtime_error {
public:
    SyncSuperseded()
        : std::runtime_error("the local records changed hands while the sync ran") {}
};

// How a pull ended.
struct PullOutcome {
    qsizetype received = 0; // rows that came down
    qsizetype changed = 0;  // local records they added, changed or removed (the rest were as here)
    // Records changed on both computers whose local version lost to a later edit, by table; that
    // version is in the restore point written before it was replaced.
    QHash<QString, qsizetype> conflicts;
};

// Brings down the cloud's rows changed since the last pull, by each table's change number, a page at a
// time; each page is merged in one transaction with the new cursor, so a cut pull leaves the store
// consistent and resumes where it stopped. A row replaces the local record unless the record waits to
// be pushed with a later edit clock. Throws BackendError (network, bad answers), BackupError (the
// restore point a conflict needs) or StoreError.
class ChangePull {
public:
    // The hosted backend's row cap.
    static constexpr int kRowsPerPage = 1000;

    // `generation`: the store's sync generation when the sync began (ChangeLog::generation()); a page
    // that arrives in a later one throws SyncSuperseded.
    ChangePull(KeyValueStore& store, SupabaseClient& backend, RestorePointService& restorePoints,
               qint64 generation);

    // `heads`: each table's greatest change number in the cloud; tables already pulled that far are
    // not asked.
    QCoro::Task<PullOutcome> run(QHash<QString, qint64> heads);

private:
    // Merges one page; false when it held no row to continue from.
    bool mergePage(const RecordKind& kind, const QByteArray& page, PullOutcome& outcome,
                   bool& restorePointTaken);

    KeyValueStore& m_store;
    SupabaseClient& m_backend;
    RestorePointService& m_restorePoints;
    qint64 m_generation;
};

} // namespace tavoru
