#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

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

// The observable busy flag of the cloud copy, for the sync indicators.
class SyncNotifier : public QObject {
    Q_OBJECT
public:
    bool value() const { return m_value; }
    void setValue(bool value);

Q_SIGNALS:
    void changed(bool syncing);

private:
    bool m_value = false;
};

// Copies the stored record documents to the backend tables and back. One busy flag (the process has
// one SyncService) keeps an upload and a download from overlapping.
class SyncService {
public:
    SyncService(KeyValueStore& store, SupabaseClient& backend, PreferencesService& preferences,
                RestorePointService& restorePoints, LoggingService& logging);
    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    // Records of a record document sent in one request: a large document is read and sent a slice
    // at a time, so it is never held whole (with its backend rows) in memory.
    static constexpr qsizetype kUploadSliceRecords = 5000;
    void setUploadSliceRecords(qsizetype count) { m_uploadSliceRecords = qMax(qsizetype(1), count); }

    SyncNotifier& syncingNotifier() { return m_syncing; }
    bool isSyncing() const { return m_syncing.value(); }

    // Runs `operation` with the busy flag raised, so no upload or download starts while it changes the
    // local records; a sync already running keeps its own flag. The operation's exceptions pass on.
    void runWithSyncBlocked(const std::function<void()>& operation);

    // True when every synced key was sent (or had nothing to send); the moment is then kept as the
    // last upload.
    QCoro::Task<bool> uploadLocalData();
    // True when every table was fetched and written. All keys are written in one transaction at the
    // end, so a failure halfway leaves the local data as it was. A restore point of the local data is
    // written just before; when it cannot be, its BackupError is thrown and nothing is written.
    QCoro::Task<bool> downloadCloudData();
    // Uploads when a synced key's text changed since the last successful upload.
    QCoro::Task<void> autoUploadIfNeeded();

    static bool isSyncedKey(const QString& key);

private:
    class BusyGuard;
    void setIsSyncing(bool syncing) { m_syncing.setValue(syncing); }

    struct PreparedUpload {
        QString table;
        QByteArray rows; // empty: nothing to send
        std::optional<QString> error;
    };
    // Where the upload of one key stands. A record document is read a slice at a time; anything else
    // (text that is not a list of records, a missing key) is read whole in one step.
    struct UploadSteps {
        explicit UploadSteps(const QString& documentKey)
            : key(documentKey) {}
        QString key;
        bool started = false;
        bool finished = false;
        qint64 nextPosition = 0;
        qsizetype recordsRead = 0;
        // Of the text as read, "[" + records joined by "," + "]" for a record document: the same as
        // the hash of the whole text when nothing changed while it was read.
        QCryptographicHash hash{QCryptographicHash::Sha256};
    };

    QHash<QString, QByteArray>& lastPushedJsonHashes() { return m_lastPushedJsonHashes; }
    bool signedIn() const;
    QString currentUserId() const;
    QByteArray storedText(const QString& key) const;
    QStringList uploadKeys() const;
    // The rows of the next part of the key to send; the last part sets `steps.finished`.
    PreparedUpload prepareUpload(UploadSteps& steps, const QString& userId) const;
    QByteArray readNextPart(UploadSteps& steps) const;
    PreparedUpload prepareRows(const QString& key, const QByteArray& text, const QString& userId) const;
    // Logs a key's failure; true when it is the harmless refusal of an administrator's calendar, and
    // then reads the rest of the key for its hash, which counts as sent.
    bool noteUploadFailure(UploadSteps& steps, const QString& error, const QString& userId);
    void recordHashes(const QHash<QString, QByteArray>& sent);
    void noteUploadSuccess();
    static QStringList downloadTables();
    // Writes a restore point, then the fetched tables; the failure of the write, if any. Throws the
    // restore point's BackupError.
    std::optional<QString> saveDownload(const QList<QByteArray>& answers);
    WriteBatch downloadBatch(const QList<QByteArray>& answers) const;
    void noteDownloadFailure(const QString& error);
    bool hasLocalChanges();
    // No value: nothing changed; otherwise whether the upload succeeded.
    void noteAutoUpload(std::optional<bool> uploaded);
    void noteAutoUploadStart();

    KeyValueStore& m_store;
    SupabaseClient& m_backend;
    PreferencesService& m_preferences;
    RestorePointService& m_restorePoints;
    LoggingService& m_logging;
    SyncNotifier m_syncing;
    qsizetype m_uploadSliceRecords = kUploadSliceRecords;
    // What the last successful upload sent, by key (what this run has uploaded so far).
    QHash<QString, QByteArray> m_lastPushedJsonHashes;
};

} // namespace tavoru
