#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

namespace tavoru {

class KeyValueStore;
class LoggingService;
class PreferencesService;
class RestorePointService;
class WriteBatch;
class SupabaseClient;

// The observable state of the cloud copy, for the sync indicators: the busy flag, and a signal when
// the number of changes waiting to be pushed may have changed.
class SyncNotifier : public QObject {
    Q_OBJECT
public:
    bool value() const { return m_value; }
    void setValue(bool value);

Q_SIGNALS:
    void changed(bool syncing);
    void pendingChanged();
    // Records edited on two computers were settled by the later edit; `sentence` says so.
    void conflictsSettled(QString sentence);
    // A pull changed the local records: the state holders should read them again.
    void recordsArrived();

private:
    bool m_value = false;
};

// How a two-way sync ended.
struct SyncReport {
    bool complete = false;       // pulled and pushed everything
    qsizetype pulled = 0;        // rows that came down
    qsizetype pulledChanges = 0; // local records they added, changed or removed
    qsizetype pushed = 0;
    // "Se conservó el cambio más reciente de …" when records edited on both computers were settled.
    std::optional<QString> conflicts;
};

// Keeps the local records and the backend's tables in step, sending only what changed. The store
// keeps which records wait to be pushed (ChangeLog); a push sends them, a pull brings down the
// cloud's rows changed since the last pull, and the later edit clock wins on both computers. One busy
// flag (the process has one SyncService) keeps two syncs from overlapping.
class SyncService {
public:
    SyncService(KeyValueStore& store, SupabaseClient& backend, PreferencesService& preferences,
                RestorePointService& restorePoints, LoggingService& logging);
    ~SyncService();
    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    // How long after the last saved edit the automatic sync pushes it.
    static constexpr int kPushDelayMs = 30000;

    SyncNotifier& syncingNotifier() { return m_syncing; }
    bool isSyncing() const { return m_syncing.value(); }

    // Runs `operation` with the busy flag raised, so no sync starts while it changes the local records;
    // a sync already running keeps its own flag. The operation's exceptions pass on.
    void runWithSyncBlocked(const std::function<void()>& operation);

    // Pushes every record waiting to be pushed. True when all were sent; the moment is then kept as the
    // last upload. False when busy, signed out or a kind failed (what was sent stays sent).
    QCoro::Task<bool> uploadLocalData();
    // uploadLocalData after the sync already running (if any) has ended, for a push the teacher waits
    // for (signing out, closing the program).
    QCoro::Task<bool> uploadWhenFree();
    // Offers every local record to the cloud again, for repair: the cloud takes what it lacks and keeps
    // what it has newer. Then pushes like uploadLocalData.
    QCoro::Task<bool> resendEverything();
    // Pulls the cloud's changes, then pushes the local ones.
    QCoro::Task<SyncReport> syncNow();
    // Replaces the local records with the cloud's. All tables are fetched first and written in one
    // transaction, so a failure halfway leaves the local data as it was. A restore point of the local
    // data is written just before; when it cannot be, its BackupError is thrown and nothing is written.
    QCoro::Task<bool> downloadCloudData();
    // The automatic sync (timer, background, start): a two-way sync, with its entry in the sync log.
    QCoro::Task<void> autoUploadIfNeeded();
    // What runs kPushDelayMs after the last saved edit: only the pending changes go up (nothing is
    // asked of the cloud), with the sync-log entry.
    QCoro::Task<void> pushAfterEdit();

    // Changes waiting to be pushed, in all and by backend table.
    qsizetype pendingChangeCount() const;
    QHash<QString, qsizetype> pendingChangesByTable() const;

private:
    class BusyGuard;
    void setIsSyncing(bool syncing) { m_syncing.setValue(syncing); }
    bool signedIn() const;
    QString currentUserId() const;
    void notePushed(bool complete, qint64 generation);
    void notePulled(qint64 generation);
    void noteConflicts(const SyncReport& report);
    void notePendingChanged();
    std::optional<QString> saveDownload(const QList<QByteArray>& answers,
                                        const QHash<QString, qint64>& heads);
    WriteBatch downloadBatch(const QList<QByteArray>& answers) const;
    void noteDownloadFailure(const QString& error);
    // What an automatic sync's entry in the sync log says.
    enum class AutoSyncOutcome { NothingToDo, Done, Failed };
    static AutoSyncOutcome outcomeOf(const SyncReport& report);
    void noteAutoSync(AutoSyncOutcome outcome);
    void noteAutoSyncStart();
    void markEveryRecordPending();
    bool autoSyncEnabled();

    KeyValueStore& m_store;
    SupabaseClient& m_backend;
    PreferencesService& m_preferences;
    RestorePointService& m_restorePoints;
    LoggingService& m_logging;
    SyncNotifier m_syncing;
    // Restarted by every saved edit: the automatic sync pushes a change soon after the teacher stops.
    QTimer m_pushSoon;
};

} // namespace tavoru
