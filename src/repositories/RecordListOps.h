#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tavoru {

// Small list operations shared by the repositories. Records are matched by their `id`.

template <typename T> QList<T> filtered(const QList<T>& records, const std::function<bool(const T&)>& keep) {
    QList<T> result;
    for (const T& record : records) {
        if (keep(record))
            result.append(record);
    }
    return result;
}

// Replaces the first record with the same id; false when there is none.
template <typename T> bool replaceFirst(QList<T>& records, const T& replacement) {
    for (T& record : records) {
        if (record.id() == replacement.id()) {
            record = replacement;
            return true;
        }
    }
    return false;
}

// Replaces the first record with the same id in place, or appends the record.
template <typename T> void upsert(QList<T>& records, const T& record) {
    if (!replaceFirst(records, record))
        records.append(record);
}

// Replaces the first record with `id` (deleted ones included) by its deleted copy; false when there is none.
template <typename T> bool markFirstDeleted(QList<T>& records, const QString& id) {
    for (T& record : records) {
        if (record.id() == id) {
            record = record.markedDeleted();
            return true;
        }
    }
    return false;
}

// Replaces every record not yet deleted that `matches` by its deleted copy; true if any changed.
template <typename T, typename Predicate> bool markDeletedWhere(QList<T>& records, Predicate matches) {
    bool changed = false;
    for (T& record : records) {
        if (!record.isDeleted() && matches(record)) {
            record = record.markedDeleted();
            changed = true;
        }
    }
    return changed;
}

} // namespace tavoru
