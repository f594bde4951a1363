#pragma once

#include "RecordTables.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tavoru {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored value: text (UTF-8), boolean or integer.
using StoreValue = std::variant<QByteArray, bool, qint64>;

// Several writes applied together: all of them or none.
class WriteBatch {
public:
    // Plain values (the teacher's preferences and the program's own keys). A record key (see
    // RecordKinds.h) takes no plain value: applying the batch then throws StoreError.
    WriteBatch& setText(const QString& key, const QByteArray& utf8) { return put(key, StoreValue(utf8)); }
    WriteBatch& setString(const QString& key, const QString& text) { return setText(key, text.toUtf8()); }
    WriteBatch& setBool(const QString& key, bool value) { return put(key, StoreValue(value)); }
    WriteBatch& setInt(const QString& key, qint64 value) { return put(key, StoreValue(value)); }
    WriteBatch& put(const QString& key, StoreValue value);

    // Records of a record document. The key must not hold unreadable text: set that aside first.
    // Stores one record at `position` (see KeyValueStore::records), replacing the record there.
    WriteBatch& putRecord(const QString& key, qint64 position, const QByteArray& json);
    // Stores one record after the last of `key`, wherever the list ends when the batch is applied, so
    // that two processes adding records at once never take the same place.
    WriteBatch& appendRecord(const QString& key, const QByteArray& json);
    WriteBatch& removeRecord(const QString& key, qint64 position);
    // Makes `records` (each one record's JSON object) the whole list, rewriting only the rows that
    // differ. Every one must read as the kind's record, or applying the batch throws StoreError.
    WriteBatch& replaceRecords(const QString& key, const QList<QByteArray>& records);

    // A whole document as text, for backups, cloud sync and `tavoru-cli store` only: under a record
    // key the text's elements become its records (each one that does not read is set aside alone),
    // and text that is not a JSON array, or a value of another type, is kept as it came, for its
    // repository to set aside. Under any other key, a plain value.
    WriteBatch& setDocumentText(const QString& key, const QByteArray& utf8) {
        return putDocument(key, StoreValue(utf8));
    }
    WriteBatch& putDocument(const QString& key, StoreValue value);

    // Removes the key, whatever it holds.
    WriteBatch& remove(const QString& key);
    // Removes every key first; later operations of the batch then fill the empty store.
    WriteBatch& clearAll();
    // What the batch does to the cloud sync state of the records it changes (see ChangeLog.h): by
    // default its changes are the teacher's edits.
    WriteBatch& track(ChangeTracking tracking) {
        m_tracking = tracking;
        return *this;
    }
    bool isEmpty() const { return m_ops.empty() && !m_clearAll; }

private:
    friend class KeyValueStore;
    enum class OpType { Put, PutDocument, Remove, PutRecord, AppendRecord, RemoveRecord, ReplaceRecords };
    struct Op {
        OpType type;
        QString key;
        std::optional<StoreValue> value; // Put, PutDocument
        qint64 position = 0;             // PutRecord, RemoveRecord
        QByteArray json;                 // PutRecord, AppendRecord; ReplaceRecords: the list as an array
    };
    std::vector<Op> m_ops;
    bool m_clearAll = false;
    ChangeTracking m_tracking = ChangeTracking::Edits;
};

// What a key holds.
enum class KeyContent {
    Missing,
    Records, // a record document, kept as rows
    Value,   // a value; under a record key, text that is not a JSON array
};

// The persistent key-value store: one SQLite file (WAL journal, full sync, one transaction per
// write), so a crash or power cut leaves every value as one complete earlier version. A second
// process may use the same file; it waits up to the busy timeout for the other's write to end.
//
// It holds two things under its keys. Plain values (text, boolean, integer) are read with value()
// and its typed forms and written with setText() and its siblings. The record documents (see
// RecordKinds.h) are one row per record, read with records() and written a record at a time
// (WriteBatch::putRecord and its siblings); a repository never handles a whole document.
//
// Backups, cloud sync and `tavoru-cli store` see each record document as one JSON array text
// instead (documentValue(), documentEntries(), WriteBatch::setDocumentText()). A document written
// as text keeps the records of its list that read as its kind; each element that does not is set
// aside alone under setAsideKeyFor(key, place), with a warning. Text that is not a JSON array at all
// is kept as it came, as a value, for its reader to set aside.
class KeyValueStore {
public:
    // Opens or creates the store file, with a table and its indexes for every kind of record (a kind
    // added since the file was written gets its table here). A file written with every record
    // document as one text is converted in one transaction: on failure the file is left as it was.
    // Throws StoreError. A write waits up to `busyTimeoutMs` for another process that holds the
    // file's write lock.
    explicit KeyValueStore(const QString& filePath, int busyTimeoutMs = 15000);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    QString filePath() const { return m_filePath; }

    // Keys, whatever they hold.
    bool contains(const QString& key) const;
    KeyContent content(const QString& key) const;
    // All keys, sorted by their UTF-8 bytes (so "A" < "Z" < "a" < "á").
    QStringList keys() const;
    void remove(const QString& key);
    // A number that changes whenever what `key` holds may have changed, by this object or by another
    // connection to the same file. Lets callers keep data derived from it.
    quint64 revision(const QString& key) const;

    // Plain values; a key that is missing, holds records or holds another type gives nothing.
    // Text is returned with spare capacity past its end, so JSON parsers need not copy it.
    std::optional<StoreValue> value(const QString& key) const;
    std::optional<QByteArray> text(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    void setText(const QString& key, const QByteArray& utf8);
    void setString(const QString& key, const QString& text);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);

    // Records of the record document `key` that match `query`, in list order (empty unless the key
    // holds records).
    QList<StoredRecord> records(const QString& key, const RecordQuery& query = {}) const;

    // Whole documents as text, for backups, cloud sync and `tavoru-cli store` only. What `key` holds,
    // a record document as one JSON array text of its records.
    std::optional<StoreValue> documentValue(const QString& key) const;
    // The same when it is text (a record document always is).
    std::optional<QByteArray> documentText(const QString& key) const;
    // Every key with what it holds as documentValue() gives it, in key order, read as one consistent
    // snapshot (a write by another process is either wholly in it or not at all).
    QList<std::pair<QString, StoreValue>> documentEntries() const;
    void setDocumentText(const QString& key, const QByteArray& utf8);

    // The cloud sync state of the records (which wait to be pushed, edit clocks, pull cursors). Read it
    // at any time; change it only inside writeBuilt's `build`, so it lands with the batch.
    ChangeLog& changeLog() { return *m_changes; }
    const ChangeLog& changeLog() const { return *m_changes; }
    // The wall clock edits are stamped with, in milliseconds since the epoch (the system's by default).
    void setWallClock(std::function<qint64()> nowMs) { m_wallClock = std::move(nowMs); }
    // Called after a write through this object commits records that now wait to be pushed; `owner` names
    // the listener for its removal.
    void addPendingChangesListener(const void* owner, std::function<void()> listener) {
        m_pendingListeners.append({owner, std::move(listener)});
    }
    void removePendingChangesListener(const void* owner) {
        m_pendingListeners.removeIf([owner](const auto& listener) { return listener.first == owner; });
    }

    // Applies the whole batch in one transaction. Throws StoreError; then nothing was changed.
    void write(const WriteBatch& batch);
    // Builds the batch inside its own write transaction and applies it: what `build` reads through
    // this store is what the batch is applied over, and no other process can write in between (a
    // check such as "not yet in the list" then holds when the batch lands). Throws StoreError, or
    // what `build` throws; then nothing was changed.
    void writeBuilt(const std::function<WriteBatch()>& build);

private:
    std::optional<StoreValue> read(const QString& key, bool recordsAsText) const;
    StoreValue columnValue(sqlite3_stmt* statement, int typeColumn, const QString& key) const;
    std::optional<int> storedType(const QString& key) const;
    void apply(const WriteBatch::Op& op);
    void applyToRecords(const WriteBatch::Op& op, const RecordKind& kind);
    void putDocument(const QString& key, const StoreValue& value);
    void markAsRecords(const QString& key);
    void openLayout();
    void exec(const char* sql) const;
    sqlite3_stmt* prepare(const char* sql) const;
    [[noreturn]] void fail(const QString& what) const;
    void noteWrite(const QString& key);
    void reportPendingWarnings();
    void refreshExternalChanges() const;

    QString m_filePath;
    sqlite3* m_db = nullptr;
    std::unique_ptr<ChangeLog> m_changes;
    std::unique_ptr<RecordTables> m_records;
    std::function<qint64()> m_wallClock;
    QList<std::pair<const void*, std::function<void()>>> m_pendingListeners;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_selectType = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_dataVersion = nullptr;
    mutable quint64 m_counter = 0;
    mutable quint64 m_epoch = 0;
    mutable qint64 m_lastDataVersion = -1;
    mutable QHash<QString, quint64> m_lastWrite;
    // Of the write in progress: keys of records set aside, and the warnings to give once it is committed.
    QStringList m_sideWrites;
    QStringList m_pendingWarnings;
};

} // namespace tavoru
