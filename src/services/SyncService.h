#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

namespace tavoru {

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

// Copies the stored record documents to the backend tables and back. One process-wide busy flag
// keeps an upload and a download from overlapping.
class SyncService {
public:
    static SyncNotifier& syncingNotifier();
    static bool isSyncing() { return syncingNotifier().value(); }
    static void setIsSyncing(bool syncing) { syncingNotifier().setValue(syncing); }

    // True when every synced key was sent (or had nothing to send).
    static QCoro::Task<bool> uploadLocalData();
    // True when every table was fetched and written. All keys are written in one transaction at the
    // end, so a failure halfway leaves the local data as it was.
    static QCoro::Task<bool> downloadCloudData();
    // Uploads when a synced key's text changed since the last successful upload.
    static QCoro::Task<void> autoUploadIfNeeded();

    static bool isSyncedKey(const QString& key);
    // Forgets what was uploaded (the state a new run starts with).
    static void resetForTesting();

private:
    struct PreparedUpload {
        QString table;
        QByteArray rows; // empty: nothing to send
        QByteArray hash; // of the stored text as read
        std::optional<QString> error;
    };

    static QHash<QString, QByteArray>& lastPushedJsonHashes();
    static QStringList uploadKeys();
    static PreparedUpload prepareUpload(const QString& key, const QString& userId);
    // Logs a key's failure; true when it is the harmless refusal of an administrator's calendar.
    static bool noteUploadFailure(const QString& key, const QString& error, const QString& userId);
    static void recordHashes(const QHash<QString, QByteArray>& sent);
    static QStringList downloadTables();
    static void writeDownload(const QList<QByteArray>& answers);
    static void noteDownloadFailure(const QString& error);
    static bool hasLocalChanges();
    // No value: nothing changed; otherwise whether the upload succeeded.
    static void noteAutoUpload(std::optional<bool> uploaded);
    static void noteAutoUploadStart();
};

} // namespace tavoru
