#pragma once

#include "JsonReader.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "RecordFormatError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace tavoru {

// What a repository does with a stored document it cannot use.
enum class UnreadableDocument {
    ReadsAsEmpty, // schools, groups, students, attendance, calendars
    Fails,        // grades, evidences, traits: the caller sees the failure
};

namespace detail {
// Text under a record key that could not be stored as records, and why.
struct UnusableText {
    QByteArray text; // empty when there is nothing worth keeping
    QString reason;
};
// The unusable text `key` holds, or nothing when it holds records or nothing.
std::optional<UnusableText> unusableTextOf(const KeyValueStore& store, const QString& key);
QString describeUnreadable(const QString& key, const QString& reason);
// Sets `text` aside under a side key of `key` within `batch` and reports it.
void setAsideUnreadable(WriteBatch& batch, const QString& key, const QByteArray& text, const QString& reason,
                        const QString& part = {});
// Moves the rows at `positions` of `key`, which cannot be read, aside in one write and reports them.
void setAsideRows(KeyValueStore& store, const QString& key, const QList<StoredRecord>& rows,
                  const QStringList& reasons);
} // namespace detail

// The records of one record document (see RecordKinds.h), read and written a row at a time.
template <typename T> class RecordRows {
public:
    // A record with its place in the document's list.
    struct Found {
        qint64 position = 0;
        T record;
    };
    // The place of a record to be added after the last one.
    static constexpr qint64 kAfterLast = -1;

    RecordRows(KeyValueStore& store, QString key, UnreadableDocument policy)
        : m_store(&store)
        , m_key(std::move(key))
        , m_policy(policy) {}

    const QString& key() const { return m_key; }

    // The records matching `query`, in list order. When the key holds text that is not a list of
    // records, nothing, or a RecordFormatError when the policy is Fails. A row that cannot be read
    // (written by something else) is set aside with a warning and left out.
    QList<Found> find(const RecordQuery& query = {}) const {
        if (const auto unusable = detail::unusableTextOf(*m_store, m_key)) {
            if (m_policy == UnreadableDocument::Fails)
                throw RecordFormatError(detail::describeUnreadable(m_key, unusable->reason).toStdString());
            return {};
        }
        const QList<StoredRecord> rows = m_store->records(m_key, query);
        QList<Found> found;
        found.reserve(rows.size());
        QByteArray array("[");
        for (const StoredRecord& row : rows) {
            if (array.size() > 1)
                array.append(',');
            array.append(row.json);
        }
        array.append(']');
        try {
            // One parse for all rows; the rows one by one only when some row is unreadable.
            const QList<T> records = parseRecordArray<T, QList<T>>(array);
            for (qsizetype i = 0; i < rows.size(); ++i)
                found.append({rows.at(i).position, records.at(i)});
            return found;
        } catch (const RecordFormatError&) {
        }
        QList<StoredRecord> unreadable;
        QStringList reasons;
        for (const StoredRecord& row : rows) {
            try {
                found.append({row.position, T::fromJson(JsonDocument::parse(row.json).object())});
            } catch (const RecordFormatError& error) {
                unreadable.append(row);
                reasons.append(QString::fromUtf8(error.what()));
            }
        }
        detail::setAsideRows(*m_store, m_key, unreadable, reasons);
        return found;
    }

    QList<T> read(const RecordQuery& query = {}) const {
        QList<T> records;
        for (const Found& found : find(query))
            records.append(found.record);
        return records;
    }

    // The first record with `id`, deleted ones included.
    std::optional<Found> findFirst(const QString& id) const {
        const QList<Found> found = find(RecordQuery::withIds({id}));
        if (found.isEmpty())
            return std::nullopt;
        return found.first();
    }

    // Writes every change at its position (kAfterLast: added after the last), all in one transaction.
    // Text under the key that is not a list of records is set aside first, so no write ever loses it.
    void write(const QList<Found>& changes) const {
        if (changes.isEmpty())
            return;
        WriteBatch batch;
        setAsideUnusable(batch);
        QByteArray json;
        for (const Found& change : changes) {
            json.resize(0);
            JsonWriter writer(json);
            change.record.writeJson(writer);
            if (change.position == kAfterLast)
                batch.appendRecord(m_key, json);
            else
                batch.putRecord(m_key, change.position, json);
        }
        m_store->write(batch);
    }

    // Adds the records after the last one.
    void append(const QList<T>& records) const {
        QList<Found> changes;
        for (const T& record : records)
            changes.append({kAfterLast, record});
        write(changes);
    }

    // Replaces the first record with the record's id, or adds it after the last.
    void upsert(const T& record) const {
        const std::optional<Found> stored = findFirst(record.id());
        write({{stored ? stored->position : kAfterLast, record}});
    }

    // Replaces the first record with `id` by `change` of it; false when there is none.
    bool changeFirst(const QString& id, const std::function<T(const T&)>& change) const {
        const std::optional<Found> stored = findFirst(id);
        if (!stored)
            return false;
        write({{stored->position, change(stored->record)}});
        return true;
    }

    // Makes `records` the whole list; only the rows that differ are written.
    void replaceAll(const QList<T>& records) const {
        WriteBatch batch;
        setAsideUnusable(batch);
        batch.replaceRecords(m_key, recordRowsJson(records));
        m_store->write(batch);
    }

private:
    void setAsideUnusable(WriteBatch& batch) const {
        if (const auto unusable = detail::unusableTextOf(*m_store, m_key)) {
            if (!unusable->text.isEmpty())
                detail::setAsideUnreadable(batch, m_key, unusable->text, unusable->reason);
            batch.remove(m_key);
        }
    }

    KeyValueStore* m_store;
    QString m_key;
    UnreadableDocument m_policy;
};

} // namespace tavoru
