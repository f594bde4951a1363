#pragma once

#include "KeyValueStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <vector>

namespace tavoru {

// A backup that cannot be written or read; the message is Spanish and meant for the user.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// What a restore does with the records this computer has that the restored data lacks.
enum class CloudRemovals {
    StayInCloud,     // they stay in the cloud and come back at the next sync
    RemoveFromCloud, // they leave the cloud too, as removals that travel to every computer
};

struct BackupEntry {
    QString key;
    StoreValue value;
};

struct BackupContents {
    QDateTime created;
    std::vector<BackupEntry> entries; // in file order
};

// What a backup holds, for the confirmation before restoring it: schools, groups and students that
// are not deleted.
struct BackupSummary {
    QDateTime created;
    int escuelas = 0;
    int grupos = 0;
    int alumnos = 0;
};

// Backup of the whole key-value store as one UTF-8 JSON file:
//
//   {"formato":"tavoru-respaldo","version":1,"creado":"2025-09-01T10:15:00.000-06:00","claves":[
//   {"clave":"alumnos","tipo":"texto","valor":"[{\"id\":\"…\"}]"},
//   {"clave":"settings_auto_sync_enabled","tipo":"booleano","valor":true},
//   {"clave":"contador","tipo":"entero","valor":42}
//   ]}
//
// - "formato" is always "tavoru-respaldo"; "version" is 1 (an integer); "creado" is the local
//   date-time of creation, ISO-8601 with milliseconds and its UTC offset ("Z" for UTC).
// - "claves" holds every key of the store once, in the store's key order (one entry per line).
//   "tipo" is "texto", "booleano" or "entero"; "valor" is a JSON string, true/false, or an integer
//   from -2^63 to 2^63-1 respectively. Record documents are texts: their exact stored text, as a JSON
//   string, so a restore gives back the same bytes.
// - Restoring accepts exactly these fields: an unknown or repeated field, an empty or repeated key, a
//   value that does not match its type, or a record of a record document's list that does not read
//   as its kind rejects the whole file, and the store is left untouched.
class BackupService {
public:
    BackupService() = delete;

    static constexpr char kFormat[] = "tavoru-respaldo";
    static constexpr int kVersion = 1;
    // The largest backup file read. A teacher with a heavy load has 40–100 MB of documents, which
    // their escaping in the file makes up to about 130 MB: twice that leaves room to grow.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    // The backup text of every key of `store`.
    static QByteArray serialize(const KeyValueStore& store,
                                const QDateTime& created = QDateTime::currentDateTime());
    // Validates the whole text before returning anything, every record of the record documents
    // included. Throws BackupError.
    static BackupContents parse(const QByteArray& text);
    // Reads and parses the file: a regular file of at most kMaxFileBytes (a device, FIFO or folder is
    // refused without waiting on it). Throws BackupError.
    static BackupContents readFile(const QString& filePath);
    // Counts the live records of the three documents; a document that cannot be read counts none.
    static BackupSummary summarize(const BackupContents& contents);

    // Writes the backup of `store` to `filePath`, replacing the file atomically.
    // Returns the number of keys. Throws BackupError.
    static int createBackup(const KeyValueStore& store, const QString& filePath,
                            const QDateTime& created = QDateTime::currentDateTime());
    // Replaces the entire contents of `store` with the backup in `filePath`, in one transaction.
    // Returns the number of keys. Throws BackupError; the store is then unchanged.
    static int restoreBackup(KeyValueStore& store, const QString& filePath);
    // Replaces the entire contents of `store` with `contents`, in one transaction. Throws BackupError;
    // the store is then unchanged.
    static void restoreContents(KeyValueStore& store, const BackupContents& contents,
                                CloudRemovals removals = CloudRemovals::StayInCloud);
    // How many records that go to the cloud `store` holds and `contents` lacks: what a restore would
    // remove from the cloud if asked to.
    static qsizetype recordsNotIn(const KeyValueStore& store, const BackupContents& contents);
};

} // namespace tavoru
