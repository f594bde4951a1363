#pragma once

#include "DocumentCache.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "KeyValueStore.h"
#include "RecordFormatError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tavoru {

// What a repository does with a stored document it cannot use.
enum class UnreadableDocument {
    ReadsAsEmpty, // schools, groups, students, attendance, calendars
    Fails,        // grades, evidences, traits: the caller sees the failure
};

// Whether `key` holds a set-aside copy of an unusable document rather than a document itself.
bool isSetAsideKey(const QString& key);

namespace detail {
// Sets the unusable text of `key` aside under a side key within `batch` and reports it.
void setAsideUnreadable(WriteBatch& batch, const QString& key, const QByteArray& text, const QString& reason);
QString describeUnreadable(const QString& key, const QString& reason);
// A buffer kept between saves: writing a large document into fresh memory each time costs more in
// page faults than the writing itself.
QByteArray& serializationBuffer();
} // namespace detail

// The stored JSON array document of one kind of record (the key-value store holds one per kind).
// Every operation works on the whole document; parsed documents are shared through DocumentCache.
template <typename T> class RecordDocument {
public:
    // What was stored when the document was read.
    struct Snapshot {
        std::shared_ptr<const QList<T>> records; // empty when unreadable
        bool unreadable = false;
        QByteArray unreadableText; // the text that could not be used, kept to be set aside
        QString reason;
        qsizetype textSize = 0;
    };

    RecordDocument(KeyValueStore& store, QString key, UnreadableDocument policy)
        : m_store(&store)
        , m_key(std::move(key))
        , m_policy(policy) {}

    const QString& key() const { return m_key; }

    // The stored document, never failing on its content (store failures still throw StoreError).
    Snapshot load() const {
        const KeyValueStore& store = *m_store;
        const quint64 revision = store.revision(m_key);
        if (auto cached = DocumentCache::find(store.instanceId(), m_key, revision))
            return *std::static_pointer_cast<const Snapshot>(cached);
        auto snapshot = std::make_shared<Snapshot>(parse(store.value(m_key)));
        DocumentCache::put(store.instanceId(), m_key, revision, snapshot);
        return *snapshot;
    }

    // The stored records. An unusable document is an empty list, or a RecordFormatError when the
    // policy is Fails.
    QList<T> read() const { return checked(load()); }

    // Checks a snapshot against the policy, as read() does.
    QList<T> checked(const Snapshot& snapshot) const {
        if (snapshot.unreadable && m_policy == UnreadableDocument::Fails)
            throw RecordFormatError(detail::describeUnreadable(m_key, snapshot.reason).toStdString());
        return *snapshot.records;
    }

    // Reads the records (as read() does), lets `edit` change them and writes them back when it
    // returns true.
    void modify(const std::function<bool(QList<T>&)>& edit) const {
        const Snapshot before = load();
        QList<T> records = checked(before);
        if (edit(records))
            save(records, before);
    }

    // Writes `records` as the whole document. If `before` found the stored text unusable, that text
    // is first set aside (in the same transaction), so no write ever loses it.
    void save(const QList<T>& records, const Snapshot& before) const {
        QByteArray& text = detail::serializationBuffer();
        text.resize(0);
        text.reserve(before.textSize + 1024);
        JsonWriter writer(text);
        writeRecordArray(writer, records);

        WriteBatch batch;
        if (before.unreadable && !before.unreadableText.isEmpty())
            detail::setAsideUnreadable(batch, m_key, before.unreadableText, before.reason);
        batch.setText(m_key, text);
        KeyValueStore& store = *m_store;
        store.write(batch);

        auto snapshot = std::make_shared<Snapshot>();
        snapshot->records = std::make_shared<const QList<T>>(records);
        snapshot->textSize = text.size();
        DocumentCache::put(store.instanceId(), m_key, store.revision(m_key), std::move(snapshot));
    }

private:
    Snapshot parse(const std::optional<StoreValue>& stored) const {
        Snapshot snapshot;
        snapshot.records = std::make_shared<const QList<T>>();
        if (!stored)
            return snapshot;
        const QByteArray* text = std::get_if<QByteArray>(&*stored);
        if (!text)
            return unreadable(std::move(snapshot), storedValueText(*stored),
                              QStringLiteral("no es un texto"));
        snapshot.textSize = text->size();
        if (text->isEmpty()) {
            if (m_policy == UnreadableDocument::Fails)
                return unreadable(std::move(snapshot), {}, QStringLiteral("documento vacío"));
            return snapshot;
        }
        try {
            snapshot.records = std::make_shared<const QList<T>>(parseRecordArray<T, QList<T>>(*text));
        } catch (const RecordFormatError& error) {
            return unreadable(std::move(snapshot), *text, QString::fromUtf8(error.what()));
        }
        return snapshot;
    }

    static Snapshot unreadable(Snapshot snapshot, QByteArray text, QString reason) {
        snapshot.unreadable = true;
        snapshot.unreadableText = std::move(text);
        snapshot.reason = std::move(reason);
        return snapshot;
    }

    static QByteArray storedValueText(const StoreValue& value) {
        if (const bool* flag = std::get_if<bool>(&value))
            return *flag ? "true" : "false";
        return QByteArray::number(std::get<qint64>(value));
    }

    KeyValueStore* m_store;
    QString m_key;
    UnreadableDocument m_policy;
};

} // namespace tavoru
