#pragma once

#include "BackupService.h"
#include "RestorePointRotation.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavoru {

class KeyValueStore;

struct RestorePoint {
    QString filePath;
    QDateTime created;
    RestorePointReason reason;
    qint64 sizeBytes = 0;
};

// Automatic backups of the whole store, written before every operation that replaces or deletes the
// teacher's local records (cloud download, clearing the local databases, removing the demo school,
// restoring a backup), so none of them can lose records that were never uploaded. They use the
// backup format and live in "respaldos" beside the store file; the newest kKeep are kept.
class RestorePointService {
public:
    static constexpr int kKeep = 10;

    RestorePointService(KeyValueStore& store, QString folder);
    RestorePointService(const RestorePointService&) = delete;
    RestorePointService& operator=(const RestorePointService&) = delete;

    // "<folder of the store file>/respaldos"
    static QString folderFor(const KeyValueStore& store);
    const QString& folder() const { return m_folder; }

    // Writes a restore point of the whole store (creating the folder when missing), then deletes the
    // oldest beyond kKeep; a point that cannot be deleted is left and logged. Throws BackupError with
    // a Spanish reason when the point cannot be written: the caller must then not run its operation.
    RestorePoint create(RestorePointReason reason, const QDateTime& now = QDateTime::currentDateTime());

    // The restore points in the folder, newest first; files with other names are ignored.
    QList<RestorePoint> list() const;

    // Deletes every restore point (at sign-out: they hold the teacher's records, which must not be
    // left for the next account on this computer). A point that cannot be deleted is logged.
    void removeAll();

    // Replaces the whole store with `contents` (a parsed backup file or restore point), after writing
    // a restore point of the current store, which it returns. Throws BackupError; the store is then
    // unchanged.
    RestorePoint restore(const BackupContents& contents, CloudRemovals removals = CloudRemovals::StayInCloud,
                         const QDateTime& now = QDateTime::currentDateTime());

private:
    KeyValueStore& m_store;
    QString m_folder;
};

} // namespace tavoru
