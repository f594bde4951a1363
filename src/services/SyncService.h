#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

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

    SyncNotifier& syncingNotifier() { return m_syncing; }
    bool isSyncing() const { return m_syncing.value(); }
    void setIsSyncing(bool syncing) { m_syncing.setValue(syncing); }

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
    struct PreparedUpload {
        QString table;
        QByteArray rows; // empty: nothing to send
        QByteArray hash; // of the stored text as read
        std::optional<QString> error;
    };

    QHash<QString, QByteArray>& lastPushedJsonHashes() { return m_lastPushedJsonHashes; }
    bool signedIn() const;
    QString currentUserId() const;
    QByteArray storedText(const QString& key) const;
    QStringList uploadKeys() const;
    PreparedUpload prepareUpload(const QString& key, const QString& userId) const;
    // Logs a key's failure; true when it is the harmless refusal of an administrator's calendar.
    bool noteUploadFailure(const QString& key, const QString& error, const QString& userId);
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
    // What the last successful upload sent, by key (what this run has uploaded so far).
    QHash<QString, QByteArray> m_lastPushedJsonHashes;
};

} // namespace tavoru
